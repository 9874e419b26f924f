// The in-process screen's progress log after "Envia" sent the demo's note
// in typing to the loopback tax authority (the module the demo's authority
// runs), saved as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "host/sandbox/autoridade_demo.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/db/database.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/loja.h"
#include "support/telas_qt.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

class TelaEnvio : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaEnvio, TheLogAfterTheDemoNoteIsSentAndAuthorised) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    std::string modelo = (fs::temp_directory_path() / "korva-shot-envio-XXXXXX").string();
    const fs::path pasta = mkdtemp(modelo.data());
    peers::SefazTeste sefaz{std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas"};
    sefaz.PastaXmlDestinatario = (pasta / "xml").string();
    sefaz.Start();
    sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
    definePastaConfiguracaoEdoc(pasta.string());

    ui::HeadlessRunner runner;
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    auto database = std::make_unique<db::Database>("Data_Base", "ORACLE");
    database->Adopt(conn.get());
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    // As the demo's authority sets it for the companies that send to it.
    conn->Prepare("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_NFE = 'Korva 4.00' WHERE CODIGO_EMPRESA = 1")
        ->Execute();
    sandbox::PreparaMunicipios(*conn);
    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
    motor->fncSetIdentificador("Ex_F_Nota_Entrada_Novo");
    std::string arquivo, log;
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        auto& tela = static_cast<TF_eDoc_Nativo&>(f);
        tela.spdNFe->LoadConfig((pasta / "nfeConfig.ini").string());
        tela.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
        ui::Application->UserClick(tela.btnEnvia);
        log = tela.RichProgresso->Text();
        arquivo = teste::SalvaTela(f, "edoc_nativo_envio.png");
        f.Close();
    });
    F_eDoc_Nativo->gerenciarNFe(9301);
    EXPECT_FALSE(arquivo.empty());
    EXPECT_NE(log.find("NFe: 000000301 : Autorizado o uso da NF-e"), std::string::npos) << log;
    if (F_eDoc_Nativo) F_eDoc_Nativo->Free();
    limpaParametrosEdoc();
    definePastaConfiguracaoEdoc("");
    database.reset();
    conn.reset();
    std::error_code ec;
    fs::remove_all(pasta, ec);
}

}  // namespace
