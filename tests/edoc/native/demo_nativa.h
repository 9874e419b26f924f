// What the tests on the demo's own data share: the demo store working for
// company 1, its tax authority started with its PKI as the host starts it,
// the library's integration calls trusting that PKI, and a folder of the
// test's own where the authority writes the components' settings files and
// the library is pointed, so that the tests of a program run at once. A
// test that needs more of the demo's services starts them after SetUp and
// stops them before TearDown.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "banking/api/Integracao_API.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/autoridade_demo.h"
#include "platform/db/database.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "tests/edoc/native/base_nativa.h"

namespace base_nativa {

// The first column of the first row of `sql`; "" for no row or a null.
inline std::string ValorDe(ora::OracleConnection& loja, const std::string& sql) {
    auto st = loja.Prepare(sql);
    st->Execute();
    if (!st->Fetch()) return "";
    const rtl::Variant v = st->Value(0);
    return v.IsNullOrEmpty() ? "" : v.AsString();
}

// The first of `passos` the log's lines do not hold in that order (other
// lines may come between); "" when they hold them all.
inline std::string PassoFaltando(const std::vector<std::pair<std::string, ui::TColor>>& linhas,
                                 const std::vector<std::string>& passos) {
    size_t de = 0;
    for (const std::string& p : passos) {
        while (de < linhas.size() && linhas[de].first != p) ++de;
        if (de == linhas.size()) return p;
        ++de;
    }
    return {};
}

// The log's lines as one text, for a failure's message.
inline std::string TextoDoLog(const std::vector<std::pair<std::string, ui::TColor>>& linhas) {
    std::string log;
    for (const auto& l : linhas) log += l.first + "\n";
    return log;
}

class DemoNativa : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (std::filesystem::temp_directory_path() / "korva-demo-nativa-XXXXXX").string();
        pasta = ::mkdtemp(modelo.data());
        korva::definePastaConfiguracaoEdoc(pasta.string());
        // Any value does for the demo store's role, as for scripts/demo.
        setenv("KORVA_ROLE_PASSWORD", "KORVADEMO", 1);
        loja = teste::LojaDemo();
        autoridade = std::make_unique<sandbox::AutoridadeDemo>(*loja, pasta, pasta);
        autoridade->Start();
        // The library's setting was read before the host would set it.
        salvoApi = korva::ConfiguracaoIntegracaoApi();
        korva::ConfiguracaoIntegracaoApi().CaBundleFile = autoridade->Pki().CaCert.string();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(loja.get());
        loja->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    }
    void TearDown() override {
        FechaTelasNativas();
        database.reset();
        korva::ConfiguracaoIntegracaoApi() = salvoApi;
        autoridade.reset();
        korva::definePastaConfiguracaoEdoc("");
        unsetenv("KORVA_ROLE_PASSWORD");
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    }
    std::string Valor(const std::string& sql) { return ValorDe(*loja, sql); }

    std::filesystem::path pasta;
    std::unique_ptr<ora::OracleConnection> loja;
    std::unique_ptr<sandbox::AutoridadeDemo> autoridade;
    std::unique_ptr<db::Database> database;
    korva::TConfiguracaoIntegracaoApi salvoApi;
    ui::HeadlessRunner runner;
};

}  // namespace base_nativa
