// The stores tests work on, copies of the build's templates
// (tests/support/CMakeLists.txt): what a new store gets from the schema (and
// the demo data, written at the SYSDATE of the moment), without running the
// scripts for every test. The template of a day the build has none of yet
// (a test's own clock) is made by the first test that needs it. Private
// in-memory stores, or a new store file where a test needs one by name.
// Where no template can be had, the store is made from the scripts.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/store.h"
#include "server/store_template.h"

namespace teste {

// The folder of templates: KORVA_STORE_TEMPLATES when set (made when
// missing), else "store_templates" in the build tree the running test
// program lives in. Empty when there is none.
inline std::string PastaModelos() {
    std::error_code ec;
    if (const char* p = getenv("KORVA_STORE_TEMPLATES"); p && *p) {
        std::filesystem::create_directories(p, ec);
        return ec ? std::string() : std::string(p);
    }
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (std::filesystem::path d = exe.parent_path(); d.has_relative_path(); d = d.parent_path())
        if (std::filesystem::exists(d / "store_templates" / "made.stamp", ec)) return (d / "store_templates").string();
    return {};
}

inline std::unique_ptr<ora::OracleConnection> CopiaDoModelo(bool demo, const db::ConnectionParams& params,
                                                            const std::string& arquivo) {
    static const std::string pasta = PastaModelos();
    const std::string modelo = pasta.empty() ? std::string() : server::TemplateOfToday(pasta, demo);
    if (!modelo.empty()) return server::OpenStoreCopy(modelo, params, arquivo);
    auto conn = arquivo == ":memory:" ? server::OpenStore(arquivo, params) : server::CreateStore(arquivo, params);
    if (demo) server::LoadDemoData(*conn);
    return conn;
}

// A store with the schema and no rows beyond its seed rows.
inline std::unique_ptr<ora::OracleConnection> LojaVazia(const db::ConnectionParams& params = {}) {
    return CopiaDoModelo(false, params, ":memory:");
}

// A store with the schema and the demo data.
inline std::unique_ptr<ora::OracleConnection> LojaDemo(const db::ConnectionParams& params = {{"USER NAME", "DEMO"}}) {
    return CopiaDoModelo(true, params, ":memory:");
}

// The same as new store files (which must not exist yet).
inline std::unique_ptr<ora::OracleConnection> ArquivoVazio(const std::string& arquivo,
                                                           const db::ConnectionParams& params = {}) {
    return CopiaDoModelo(false, params, arquivo);
}
inline std::unique_ptr<ora::OracleConnection> ArquivoDemo(const std::string& arquivo,
                                                          const db::ConnectionParams& params = {}) {
    return CopiaDoModelo(true, params, arquivo);
}

}  // namespace teste
