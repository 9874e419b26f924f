// The in-process screen's load tab after "Envia" on the demo's load 8010,
// sent on the demo's own services as the host starts them (tax authority,
// mail server, card checkout, trip-monitoring service; Supplier Pay on the
// database server): the progress log of the whole chain saved as a PNG for a person
// to look at.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "banking/api/Integracao_API.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/autoridade_demo.h"
#include "host/sandbox/cartao_demo.h"
#include "host/sandbox/monitoramento_demo.h"
#include "platform/db/database.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/loja.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

namespace {

namespace fs = std::filesystem;

class TelaEnvioCadeia : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-shot-cadeia-XXXXXX").string();
        pasta = ::mkdtemp(modelo.data());
        korva::definePastaConfiguracaoEdoc(pasta.string());
        // Any value does for the demo store's role, as for scripts/demo.
        setenv("KORVA_ROLE_PASSWORD", "KORVADEMO", 1);
        loja = teste::LojaDemo();
        autoridade = std::make_unique<sandbox::AutoridadeDemo>(*loja, pasta, pasta);
        autoridade->Start();
        monitoramento = sandbox::IniciaMonitoramentoViagemDemo(*loja, autoridade->Pki());
        checkout = sandbox::IniciaCheckoutCartaoDemo(*loja, autoridade->Pki());
        salvo = korva::ConfiguracaoIntegracaoApi();
        korva::ConfiguracaoIntegracaoApi().CaBundleFile = autoridade->Pki().CaCert.string();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(loja.get());
        loja->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    }
    void TearDown() override {
        base_nativa::FechaTelasNativas();
        database.reset();
        korva::ConfiguracaoIntegracaoApi() = salvo;
        checkout->Stop();
        monitoramento->Stop();
        autoridade.reset();
        korva::definePastaConfiguracaoEdoc("");
        unsetenv("KORVA_ROLE_PASSWORD");
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    rtl::TestClock relogio{rtl::SystemClock().Now()};
    rtl::ScopedClock usaRelogio{relogio};
    fs::path pasta;
    std::unique_ptr<ora::OracleConnection> loja;
    std::unique_ptr<sandbox::AutoridadeDemo> autoridade;
    std::unique_ptr<sandbox::MonitoramentoViagemDemo> monitoramento;
    std::unique_ptr<sandbox::CheckoutCartaoDemo> checkout;
    std::unique_ptr<db::Database> database;
    korva::TConfiguracaoIntegracaoApi salvo;
    ui::HeadlessRunner runner;
};

TEST_F(TelaEnvioCadeia, TheLogAfterTheDemoLoadIsSentThroughTheWholeChain) {
    std::string arquivo, log;
    base_nativa::NaTelaDaCarga(runner, *loja, 8010, [&](korva::TF_eDoc_Nativo& tela) {
        ui::Application->UserClick(tela.b_SelecionarTodos);
        ui::Application->UserClick(tela.btnEnvia);
        log = tela.RichProgresso->Text();
        for (const auto& l : tela.RichProgresso->AllLines()) EXPECT_NE(l.Color, ui::clRed) << l.Text;
        // Taller than the screen's own size, so that the log shows the whole run.
        tela.Height = tela.Height() + 360;
        arquivo = teste::SalvaTela(tela, "edoc_nativo_envio_cadeia_8010.png");
    });
    EXPECT_FALSE(arquivo.empty());
    EXPECT_NE(log.find("801 - Viagem importada com sucesso"), std::string::npos) << log;
}

}  // namespace
