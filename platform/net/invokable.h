// The SOAP registries: invokable interfaces (name, GUID, namespace,
// encoding, SOAP action and operations) and remotable types (classes and
// arrays with their XML namespace and external name), registered by the
// modules that call a service at start-up and read by the SOAP client side
// to build envelopes. Registering a name again replaces its entry.
#pragma once

#include <string>
#include <vector>

namespace net {

struct InvokableParam {
    std::string Name;
    std::string Type;  // "string", "integer", or a remotable type's name
};

struct InvokableMethod {
    std::string Name;
    std::vector<InvokableParam> Params;
    std::string ReturnType;  // empty: none
};

struct InvokableInterface {
    std::string Name;
    std::string Guid;       // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    std::string Namespace;
    std::string Encoding;
    // May hold "%operationName%", replaced by the operation's name.
    std::string SoapAction;
    std::vector<InvokableMethod> Methods;
    const InvokableMethod* FindMethod(const std::string& name) const;
    std::string SoapActionOf(const std::string& operation) const;
};

struct RemotableProperty {
    std::string Name;
    std::string Type;
};

struct RemotableType {
    std::string Name;
    std::string Namespace;
    std::string ExternalName;
    std::vector<RemotableProperty> Properties;  // classes, in order
    std::string ElementType;                    // arrays: the element's type name
};

void RegisterInterface(InvokableInterface entry);
// nullptr when none is registered under that name / GUID (any letter case).
const InvokableInterface* FindInterface(const std::string& name);
const InvokableInterface* FindInterfaceByGuid(const std::string& guid);

void RegisterRemotable(RemotableType entry);
const RemotableType* FindRemotable(const std::string& name);

}  // namespace net
