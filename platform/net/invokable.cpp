// SOAP registries (see invokable.h). Modules register during static
// initialisation, so the tables are function-local statics.
#include "platform/net/invokable.h"

#include <mutex>

#include "platform/rtl/strings.h"

namespace net {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<InvokableInterface> interfaces;
    std::vector<RemotableType> types;
};

Registry& Reg() {
    static Registry r;
    return r;
}

template <class T, class Key>
T* FindIn(std::vector<T>& list, Key key) {
    for (T& e : list)
        if (key(e)) return &e;
    return nullptr;
}

}  // namespace

const InvokableMethod* InvokableInterface::FindMethod(const std::string& name) const {
    for (const InvokableMethod& m : Methods)
        if (m.Name == name) return &m;
    return nullptr;
}

std::string InvokableInterface::SoapActionOf(const std::string& operation) const {
    return rtl::StringReplace(SoapAction, "%operationName%", operation, rtl::rfReplaceAll);
}

void RegisterInterface(InvokableInterface entry) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    InvokableInterface* old =
        FindIn(r.interfaces, [&](const InvokableInterface& e) { return rtl::SameText(e.Name, entry.Name); });
    if (old) *old = std::move(entry);
    else r.interfaces.push_back(std::move(entry));
}

const InvokableInterface* FindInterface(const std::string& name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return FindIn(r.interfaces, [&](const InvokableInterface& e) { return rtl::SameText(e.Name, name); });
}

const InvokableInterface* FindInterfaceByGuid(const std::string& guid) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return FindIn(r.interfaces, [&](const InvokableInterface& e) { return rtl::SameText(e.Guid, guid); });
}

void RegisterRemotable(RemotableType entry) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    RemotableType* old = FindIn(r.types, [&](const RemotableType& e) { return rtl::SameText(e.Name, entry.Name); });
    if (old) *old = std::move(entry);
    else r.types.push_back(std::move(entry));
}

const RemotableType* FindRemotable(const std::string& name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return FindIn(r.types, [&](const RemotableType& e) { return rtl::SameText(e.Name, name); });
}

}  // namespace net
