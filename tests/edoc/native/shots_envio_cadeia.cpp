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
#include "platform/report/test_support.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/loja.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"
#include "tests/edoc/native/demo_nativa.h"

namespace {

class TelaEnvioCadeia : public base_nativa::DemoNativa {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        DemoNativa::SetUp();
        monitoramento = sandbox::IniciaMonitoramentoViagemDemo(*loja, autoridade->Pki());
        checkout = sandbox::IniciaCheckoutCartaoDemo(*loja, autoridade->Pki());
    }
    void TearDown() override {
        checkout->Stop();
        monitoramento->Stop();
        DemoNativa::TearDown();
    }

    rtl::TestClock relogio{rtl::SystemClock().Now()};
    rtl::ScopedClock usaRelogio{relogio};
    std::unique_ptr<sandbox::MonitoramentoViagemDemo> monitoramento;
    std::unique_ptr<sandbox::CheckoutCartaoDemo> checkout;    // The slips the send prints go to a printer of the machine's.
    report_test::CupsStandIn impressora;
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
