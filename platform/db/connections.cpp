// The registry of named connections.
#include "platform/db/connections.h"

#include <map>
#include <mutex>

#include "platform/db/driver.h"
#include "platform/db/internal.h"
#include "platform/rtl/strings.h"

namespace db {

namespace {

struct RegistroConexoes {
    std::mutex m;
    std::map<std::string, Database*> porNome;  // upper-case names
};

RegistroConexoes& Registro() {
    static RegistroConexoes r;
    return r;
}

}  // namespace

void RegisterConnection(const std::string& name, Database& database) {
    RegistroConexoes& r = Registro();
    std::lock_guard<std::mutex> l(r.m);
    r.porNome[rtl::AsciiUpperCase(name)] = &database;
}

void UnregisterConnection(const std::string& name) {
    RegistroConexoes& r = Registro();
    std::lock_guard<std::mutex> l(r.m);
    r.porNome.erase(rtl::AsciiUpperCase(name));
}

Database* FindConnection(const std::string& name) {
    RegistroConexoes& r = Registro();
    std::lock_guard<std::mutex> l(r.m);
    auto i = r.porNome.find(rtl::AsciiUpperCase(name));
    return i == r.porNome.end() ? nullptr : i->second;
}

namespace internal {
void ForgetConnection(const Database* database) {
    RegistroConexoes& r = Registro();
    std::lock_guard<std::mutex> l(r.m);
    for (auto i = r.porNome.begin(); i != r.porNome.end();) i = i->second == database ? r.porNome.erase(i) : std::next(i);
}
}  // namespace internal

Database& ConnectionByName(const std::string& name) {
    Database* d = FindConnection(name);
    if (!d) throw EDatabaseError("A conexão \"" + name + "\" não está registrada.");
    return *d;
}

}  // namespace db
