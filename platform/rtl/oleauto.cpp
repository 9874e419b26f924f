// The registry of late-bound automation classes.
#include "platform/rtl/oleauto.h"

#include <map>
#include <mutex>

namespace rtl {

namespace {

std::mutex& Trava() {
    static std::mutex m;
    return m;
}

std::map<std::string, OleFactory>& Classes() {
    static std::map<std::string, OleFactory> c;
    return c;
}

}  // namespace

OleFactory RegisterOleClass(const std::string& progId, OleFactory factory) {
    std::lock_guard<std::mutex> l(Trava());
    auto& c = Classes();
    OleFactory anterior;
    if (auto it = c.find(progId); it != c.end()) {
        anterior = std::move(it->second);
        c.erase(it);
    }
    if (factory) c[progId] = std::move(factory);
    return anterior;
}

bool OleClassRegistered(const std::string& progId) {
    std::lock_guard<std::mutex> l(Trava());
    return Classes().count(progId) > 0;
}

std::shared_ptr<OleObject> CreateOleObject(const std::string& progId) {
    OleFactory f;
    {
        std::lock_guard<std::mutex> l(Trava());
        auto it = Classes().find(progId);
        if (it != Classes().end()) f = it->second;
    }
    if (!f) throw EOleError("O componente \"" + progId + "\" não está instalado nesta estação.");
    auto o = f();
    if (!o) throw EOleError("O componente \"" + progId + "\" não pôde ser criado.");
    return o;
}

}  // namespace rtl
