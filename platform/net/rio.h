// The remote-interface caller of the SOAP registries: an operation of a
// registered invokable interface sent as a SOAP 1.1 RPC/encoded call (the
// interface's namespace on the operation element, its SOAP action in the
// SOAPAction header) over the HTTP client, and the reading of the remotable
// types of the answer, inline or as multi-referenced elements (href/id).
//
// The endpoint is either a URL or a WSDL document whose service and port
// name the address. Every endpoint must be https: the peer is verified by
// the client's TLS settings, as for every other peer.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/http.h"
#include "platform/net/invokable.h"
#include "platform/net/soap.h"

namespace net {

// The properties of one remotable object as the answer wrote them (text),
// in the order of the type's registration; a property missing from the
// answer is empty.
using RemotableValues = std::vector<std::pair<std::string, std::string>>;

class HttpRio {
public:
    HttpRio();                             // with an HTTP client of its own
    explicit HttpRio(HttpClient& http);    // on the caller's client
    ~HttpRio();
    HttpRio(const HttpRio&) = delete;
    HttpRio& operator=(const HttpRio&) = delete;

    // URL mode: the SOAP endpoint.
    std::string URL;
    // WSDL mode (when WSDLLocation is set): the document read once, the
    // address of its service/port used as the endpoint.
    std::string WSDLLocation;
    std::string Service;
    std::string Port;

    HttpClient& Http() { return *http_; }

    // The endpoint the next call goes to; raises ENetError when none is
    // set, when it is not https or when the WSDL names no such port.
    std::string Endpoint();

    // Calls `operation` of `intf` with one text per registered parameter, in
    // order, typed by the registration ("string", "integer", "byte"). The
    // operation's response element is the answer's payload.
    SoapResponse Invoke(const InvokableInterface& intf, const std::string& operation,
                        const std::vector<std::string>& values);

private:
    std::unique_ptr<HttpClient> own_;
    HttpClient* http_;
    std::string wsdlEndpoint_;
    std::string wsdlRead_;  // the WSDLLocation wsdlEndpoint_ came from
};

// The result element of an RPC answer (the response element's first child element).
xml::Node RpcResult(const SoapResponse& answer);
// The text of a simple result (the referenced element's text when it is an href).
std::string RpcText(const SoapResponse& answer, xml::Node value);
// The elements of an array of a registered remotable class: one entry per
// item, its properties by the element type's registration.
std::vector<RemotableValues> ReadRemotableArray(const SoapResponse& answer, xml::Node array,
                                                const RemotableType& arrayType);

}  // namespace net
