// What the tests that drive the library as the host does share: the built
// library, loaded once per test program, and a quick look into the store.
// Programs that include this define KORVA_LIBRARY_FILE (see their CMakeLists).
#pragma once

#include <dlfcn.h>

#include <string>

#include "platform/oracle/driver.h"
#include "platform/rtl/variant.h"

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

}  // namespace teste
