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
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

class TelaEnvio : public base_nativa::BaseNativa {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        BaseNativa::SetUp();
        std::string modelo = (fs::temp_directory_path() / "korva-shot-envio-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.PastaXmlDestinatario = (pasta / "xml").string();
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        definePastaConfiguracaoEdoc(pasta.string());
    }
    void TearDown() override {
        BaseNativa::TearDown();
        definePastaConfiguracaoEdoc("");
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    // The test certificate is valid from when it was made: the clock starts now.
    rtl::TestClock relogio{rtl::SystemClock().Now()};
    rtl::ScopedClock usaRelogio{relogio};
    fs::path pasta;
    peers::SefazTeste sefaz{std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas"};
};

TEST_F(TelaEnvio, TheLogAfterTheDemoNoteIsSentAndAuthorised) {
    // As the demo's authority sets it for the companies that send to it.
    Executa("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_NFE = 'Korva 4.00' WHERE CODIGO_EMPRESA = 1");
    sandbox::PreparaMunicipios(*conn);
    std::string arquivo, log;
    NaTela(9301, [&](TF_eDoc_Nativo& tela) {
        tela.spdNFe->LoadConfig((pasta / "nfeConfig.ini").string());
        tela.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
        ui::Application->UserClick(tela.btnEnvia);
        log = tela.RichProgresso->Text();
        arquivo = teste::SalvaTela(tela, "edoc_nativo_envio.png");
    });
    EXPECT_FALSE(arquivo.empty());
    EXPECT_NE(log.find("NFe: 000000301 : Autorizado o uso da NF-e"), std::string::npos) << log;
}

}  // namespace
