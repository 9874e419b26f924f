// The MDF-e sheet's progress log after a batch of the demo's three
// manifests in which the authority fails on the second, saved as a PNG for
// a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/loja.h"
#include "support/telas_qt.h"

using namespace korva;

namespace {

class TelaMDFe : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaMDFe, TheLogAfterTheThreeManifestBatch) {
    namespace fs = std::filesystem;
    ui::HeadlessRunner runner;
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    auto database = std::make_unique<db::Database>("Data_Base", "ORACLE");
    database->Adopt(conn.get());
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    const fs::path pasta = fs::path(::testing::TempDir()) / "korva-mdfe-shot";
    fs::create_directories(pasta);
    peers::SefazTeste sefaz(std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas");
    sefaz.Start();
    sefaz.EscreveConfiguracao((pasta / "mdfeConfig.ini").string(), "MDFe", "PR");
    sefaz.MDFe.FalhaPorChave = {"41190876676436000167580010000500011000437568"};

    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
    motor->fncSetIdentificador("Ex_F_Nota_Entrada_Novo");
    std::string arquivo;
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        auto& tela = static_cast<TF_eDoc_Nativo&>(f);
        tela.spdMDFe->LoadConfig((pasta / "mdfeConfig.ini").string());
        tela.spdMDFe->SenhaCertificado = peers::SharedPki().P12Password;
        tela.spdMDFe->DiretorioXmlDestinatario = (pasta / "xml").string();
        LimpaClausulaIn(16);
        for (int id : {43755, 43756, 43757}) InsereClausulaIn(16, rtl::Variant(id));
        tela.Q_MDFe->Close();
        tela.Q_MDFe->Open();
        tela.TabSheetMDFe->TabVisible = true;
        tela.PageControl1->ActivePage = tela.TabSheetMDFe;
        tela.enviarMDFe(*tela.selecionarMDFe());
        arquivo = teste::SalvaTela(f, "edoc_nativo_mdfe_lote.png");
        f.Close();
    });
    F_eDoc_Nativo->gerenciarNFe(9301);
    EXPECT_FALSE(arquivo.empty());
    if (F_eDoc_Nativo) F_eDoc_Nativo->Free();
    limpaParametrosEdoc();
}

// The sheet as gerenciarMDFe opens it on the demo's manifests: all marked,
// the MDF-e buttons, the modes and the service status of the authority.
TEST_F(TelaMDFe, TheSheetOpenedOnTheDemoManifests) {
    namespace fs = std::filesystem;
    ui::HeadlessRunner runner;
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    auto database = std::make_unique<db::Database>("Data_Base", "ORACLE");
    database->Adopt(conn.get());
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    const fs::path pasta = fs::path(::testing::TempDir()) / "korva-mdfe-folha";
    fs::create_directories(pasta);
    peers::SefazTeste sefaz(std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas");
    sefaz.Start();
    sefaz.EscreveConfiguracao((pasta / "mdfeConfig.ini").string(), "MDFe", "PR");

    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
    F_eDoc_Nativo->spdMDFe->LoadConfig((pasta / "mdfeConfig.ini").string());
    F_eDoc_Nativo->spdMDFe->SenhaCertificado = peers::SharedPki().P12Password;
    LimpaClausulaIn(16);
    for (int id : {43755, 43756, 43757}) InsereClausulaIn(16, rtl::Variant(id));
    std::string arquivo;
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        arquivo = teste::SalvaTela(f, "edoc_nativo_mdfe_folha.png");
        f.Close();
    });
    motor->gerenciarMDFe();
    EXPECT_FALSE(arquivo.empty());
    if (F_eDoc_Nativo) F_eDoc_Nativo->Free();
    limpaParametrosEdoc();
}

}  // namespace
