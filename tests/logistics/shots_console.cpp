// The trip-monitoring console on screen: the demo's invoiced load of the
// Paraná branch (4711) after its Envia against the loopback Trafegus,
// Unidade Três's load (4761) after its Envia against the loopback ApisulLog
// and Unidade Cinco's (4781) after its Envia against the loopback Ravex,
// saved where a person looks at them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "banking/api/Integracao_API.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/database.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "support/peer_apisul.h"
#include "support/peer_ravex.h"
#include "support/peer_trafegus.h"
#include "support/telas_qt.h"

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace {

class TelaConsole : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_logistics_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        korva::ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
        korva::ConfiguracaoTrafegus().CodigoAplicacao = trafegus.CodigoAplicacao;
        trafegus.Start();
        // The installation's address and password of the demo's Trafegus API.
        conn->Prepare("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = '" + trafegus.Url() + "', USUARIO = '" +
                      trafegus.Usuario + "', SENHA = '" + trafegus.Senha + "' WHERE ID_INTEGRACAO_API = 910")
            ->Execute();
        trafegus.Veiculos.insert("BRA2E19");
        trafegus.Transportadores.insert("08.765.432/0001-10");
    }
    void TearDown() override {
        trafegus.Stop();
        korva::ConfiguracaoIntegracaoApi().CaBundleFile.clear();
        korva::ConfiguracaoTrafegus().CodigoAplicacao.clear();
        database.reset();
        conn.reset();
    }
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    teste::PeerTrafegus trafegus;
    teste::PeerApisul apisul;
};

TEST_F(TelaConsole, TheDemoLoadAfterItsEnviaWithANewDriverAndAssistant) {
    using korva::F_IntegracaoMonitoramentoViagens;
    F_IntegracaoMonitoramentoViagens = ui::Create<korva::TF_IntegracaoMonitoramentoViagens>(ui::Application);
    korva::TF_IntegracaoMonitoramentoViagens* c = F_IntegracaoMonitoramentoViagens;
    c->vCodigoEmpresa = 2;
    c->vSequencialRomaneio = 4711;
    c->FormShow(c);
    c->btn_EnviaClick(c);
    EXPECT_TRUE(c->vViagemFaturada);
    EXPECT_TRUE(trafegus.Violacoes().empty());
    teste::SalvaTela(*c, "console_monitoramento_trafegus.png");
    c->Hide();
    c->Free();
}

TEST_F(TelaConsole, TheApisulLoadAfterItsEnviaWithTheSMPRegistered) {
    apisul.Start();
    // The installation's address, password and token of the demo's ApisulLog API.
    conn->Prepare("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = '" + apisul.Url() +
                  "', SENHA = 'S3nha-Apisul', TOKEN = '" + std::to_string(apisul.Token) +
                  "' WHERE ID_INTEGRACAO_API = 920")
        ->Execute();
    using korva::F_IntegracaoMonitoramentoViagens;
    F_IntegracaoMonitoramentoViagens = ui::Create<korva::TF_IntegracaoMonitoramentoViagens>(ui::Application);
    korva::TF_IntegracaoMonitoramentoViagens* c = F_IntegracaoMonitoramentoViagens;
    c->vCodigoEmpresa = 3;
    c->vSequencialRomaneio = 4761;
    c->FormShow(c);
    ui::Application->UserClick(c->btn_Envia);
    EXPECT_TRUE(c->vViagemFaturada) << c->memoRetorno->Text();
    EXPECT_TRUE(apisul.Violacoes().empty());
    EXPECT_EQ(apisul.Operacoes(), (std::vector<std::string>{"InsereSMP"}));
    teste::SalvaTela(*c, "console_monitoramento_apisul.png");
    c->Hide();
    c->Free();
    apisul.Stop();
}

TEST_F(TelaConsole, TheDemoRavexLoadAfterItsEnviaWithItsDeliveriesInvoicesAndItems) {
    teste::PeerRavex ravex;
    ravex.Start();
    conn->Prepare("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = '" + ravex.Url() + "', USUARIO = '" + ravex.Usuario +
                  "', SENHA = '" + ravex.Senha + "' WHERE ID_INTEGRACAO_API = 940")
        ->Execute();
    using korva::F_IntegracaoMonitoramentoViagens;
    F_IntegracaoMonitoramentoViagens = ui::Create<korva::TF_IntegracaoMonitoramentoViagens>(ui::Application);
    korva::TF_IntegracaoMonitoramentoViagens* c = F_IntegracaoMonitoramentoViagens;
    c->vCodigoEmpresa = 5;
    c->vSequencialRomaneio = 4781;
    c->FormShow(c);
    c->Show();
    ui::Application->UserClick(c->btn_Envia);
    EXPECT_TRUE(c->vViagemFaturada);
    EXPECT_TRUE(ravex.Violacoes().empty());
    // Trip, two deliveries, two invoices, one item each.
    EXPECT_EQ(ravex.Registros.size(), 7u) << c->memoRetorno->Text();
    teste::SalvaTela(*c, "console_monitoramento_ravex.png");
    c->Hide();
    c->Free();
    ravex.Stop();
}

}  // namespace
