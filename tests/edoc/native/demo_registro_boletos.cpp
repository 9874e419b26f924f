// The demo's load 8020 sent as a clerk sends it, on the demo's own services
// as the host starts them: "Selecionar Todos" and "Envia" on the load tab
// have NF-e 803 authorised and, its receivable being on a "PG" account,
// number the slip, register it at the demo's slip-registration service and
// show the document the service hands back; the accounts of the other
// remittance types are told apart by the same routine.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "banking/U_PlugBoleto.h"
#include "banking/api/Integracao_API.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/autoridade_demo.h"
#include "host/sandbox/registro_boletos_demo.h"
#include "platform/db/database.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "tests/edoc/native/base_nativa.h"
#include "tests/edoc/native/demo_nativa.h"

namespace registro_demo {

class RegistroBoletosDemo : public base_nativa::DemoNativa {
protected:
    void SetUp() override {
        DemoNativa::SetUp();
        salvo = korva::ConfiguracaoPlugBoleto();
        registro = sandbox::IniciaRegistroBoletosDemo(*loja, autoridade->Pki());
        // The library's settings were read before the host would set them.
        korva::RecarregaConfiguracaoPlugBoleto();
        anterior = korva::DefineExecutorArquivo([this](const std::string& verbo, const std::string& arquivo) {
            std::ifstream f(arquivo, std::ios::binary);
            entregues.push_back({verbo, std::string(std::istreambuf_iterator<char>(f), {})});
        });
    }
    void TearDown() override {
        korva::DefineExecutorArquivo(anterior);
        registro->Stop();
        for (const char* v : {"KORVA_PLUGBOLETO_URL_PRODUCAO", "KORVA_PLUGBOLETO_URL_HOMOLOGACAO",
                              "KORVA_PLUGBOLETO_URL_IMPRESSAO_PRODUCAO", "KORVA_PLUGBOLETO_URL_IMPRESSAO_HOMOLOGACAO",
                              "KORVA_PLUGBOLETO_CNPJ_SH", "KORVA_PLUGBOLETO_TOKEN_SH", "KORVA_PLUGBOLETO_CA"})
            unsetenv(v);
        korva::ConfiguracaoPlugBoleto() = salvo;
        korva::TServicosPlugBoleto::SetProducao("");
        DemoNativa::TearDown();
    }
    // "Selecionar Todos" and "Envia" on load 8020's tab, as a caller opens it:
    // the log's lines with their colours.
    std::vector<std::pair<std::string, ui::TColor>> EnviaCarga() { return base_nativa::EnviaCarga(runner, *loja, 8020); }

    std::unique_ptr<sandbox::RegistroBoletosDemo> registro;
    korva::TConfiguracaoPlugBoleto salvo;
    korva::ExecutorArquivo anterior;
    std::vector<std::pair<std::string, std::string>> entregues;
};

TEST_F(RegistroBoletosDemo, EnviaOnLoad8020RegistersTheSlipAtTheDemosRegistrationService) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    const auto linhas = EnviaCarga();
    const std::string log = base_nativa::TextoDoLog(linhas);

    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8021"), "A") << log;
    for (const auto& l : linhas) EXPECT_NE(l.second, ui::clRed) << l.first << "\n" << log;
    const std::string nosso =
        Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 80211");
    EXPECT_FALSE(nosso.empty()) << log;
    const std::vector<std::string> passos = {
        "NFe: 000000803 : Autorizado o uso da NF-e",
        "Integração PlugBoleto. Incluindo boletos, Aguarde...",
        "Boleto com título nosso número " + nosso + " foi incluído.",
        "Integração PlugBoleto. Processando boletos...",
    };
    ASSERT_EQ(base_nativa::PassoFaltando(linhas, passos), "") << log;
    // Not the e-mail path of the accounts without a remittance type.
    for (const auto& l : linhas) EXPECT_NE(l.first, "Iniciando geração e envio dos Boletos...") << log;

    // The slip was numbered, then registered once with Santander's number and
    // its nosso-número, under the software house's token of this run.
    EXPECT_TRUE(registro->Violacoes().empty()) << registro->Violacoes().front();
    const auto registrados = registro->Registrados();
    ASSERT_EQ(registrados.size(), 1u) << log;
    EXPECT_EQ(registrados[0].banco, "33") << registrados[0].corpo;
    EXPECT_EQ(registrados[0].nossoNumero, nosso) << registrados[0].corpo;
    EXPECT_EQ(registrados[0].ambiente, "homologacao");
    EXPECT_NE(registrados[0].corpo.find("640"), std::string::npos) << registrados[0].corpo;
    for (const auto& r : registro->Requests()) EXPECT_EQ(r.Header("token-sh"), registro->TokenSh()) << r.Path;
    // The title keeps its registration and the service's document, which goes to the printer.
    EXPECT_EQ(Valor("SELECT ID_INTEGRACAO_PLUGBOLETO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 80211"),
              registrados[0].id);
    EXPECT_EQ(registro->Impressos().size(), 1u);
    const std::string arquivo =
        Valor("SELECT NOME_ARQUIVO FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 80211");
    EXPECT_NE(arquivo.find("_" + registrados[0].id + ".pdf"), std::string::npos) << arquivo;
    ASSERT_EQ(entregues.size(), 1u) << log;
    EXPECT_EQ(entregues[0].first, "print");
    EXPECT_EQ(entregues[0].second.rfind("%PDF-", 0), 0u);
    EXPECT_NE(entregues[0].second.find("/Count 1 "), std::string::npos);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (9, 10, 12, 13)"), "0");
}

// The demo's accounts, one of each remittance type as the send tells them apart.
TEST_F(RegistroBoletosDemo, TheDemosAccountsCoverEveryRemittanceType) {
    const std::vector<std::pair<int, std::string>> contas = {{701, "SM"}, {8021, "PG"}, {8022, "PM"}, {8023, "PA"}};
    for (const auto& [conta, tipo] : contas) EXPECT_EQ(korva::tipoRemessaConta(rtl::Variant(conta)), tipo) << conta;
}

}  // namespace registro_demo
