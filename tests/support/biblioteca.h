// What the tests that drive the library as the host does share: the built
// library, loaded once per test program, and a quick look into the store.
// Programs that include this define KORVA_LIBRARY_FILE (see their CMakeLists).
#pragma once

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/oracle/driver.h"
#include "platform/rtl/variant.h"
#include "server/store.h"
#include "support/loja.h"

namespace teste {

// The library the host loads; null when it cannot be loaded (dlerror() says why).
inline void* Biblioteca() {
    static void* handle = dlopen(KORVA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The first column of the first row as text ("" for none or Null).
inline std::string PrimeiroValor(ora::OracleConnection& conn, const std::string& sql) {
    auto st = conn.Prepare(sql);
    st->Execute();
    if (!st->Fetch()) return "";
    rtl::Variant v = st->Value(0);
    return v.IsNullOrEmpty() ? "" : v.AsString();
}

// The host's start on a demo store of its own: the demo data, company 1, the
// connection handed to the library and the register opened modeless (the
// application's form "F_Nota_Entrada_Novo"). `antes` runs on the store
// before the hand-over, as the host starts its demo services there. Null
// when the library is missing.
inline std::unique_ptr<ora::OracleConnection> AbreRegistroDemo(
    const std::function<void(ora::OracleConnection&)>& antes = {}) {
    void* biblioteca = Biblioteca();
    if (!biblioteca) return nullptr;
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    if (antes) antes(*conn);
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    return conn;
}

}  // namespace teste
