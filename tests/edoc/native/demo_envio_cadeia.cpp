// The demo's load 8010 sent as a clerk sends it, on the demo's own services
// as the host starts them: "Selecionar Todos" and "Envia" on the load tab
// run Supplier Pay's pre-authorisation check, the NF-e at the demo's tax
// authority, Supplier Pay's billing and slip request, the slip e-mailed
// through the demo's mail server, and the trip reported to the demo's
// trip-monitoring service; what each service received is checked.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "banking/api/Integracao_API.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/autoridade_demo.h"
#include "host/sandbox/cartao_demo.h"
#include "host/sandbox/monitoramento_demo.h"
#include "host/sandbox/smtp.h"
#include "platform/db/database.h"
#include "platform/report/test_support.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/xml/xml.h"
#include "support/loja.h"
#include "tests/edoc/native/base_nativa.h"
#include "tests/edoc/native/demo_nativa.h"

namespace cadeia_demo {

class EnvioCadeiaDemo : public base_nativa::DemoNativa {
protected:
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
    // "Selecionar Todos" and "Envia" on load 8010's tab, as a caller opens it:
    // the log's lines with their colours.
    std::vector<std::pair<std::string, ui::TColor>> EnviaCarga() { return base_nativa::EnviaCarga(runner, *loja, 8010); }
    // The service's refusal of one step for the load's order.
    void Recusa(const std::string& procedimento, const std::string& mensagem) {
        loja->Prepare("INSERT INTO KORVA_VEN.SUPPLIER_PAY_RECUSA (PROCEDIMENTO, SEQUENCIAL_PEDIDO, MENSAGEM) VALUES ('" +
                      procedimento + "', 8011, '" + mensagem + "')")
            ->Execute();
    }
    std::vector<std::string> Chamadas() {
        std::vector<std::string> chamadas;
        auto st = loja->Prepare("SELECT PROCEDIMENTO FROM KORVA.CHAMADA_PROCEDIMENTO"
                                " WHERE PROCEDIMENTO LIKE 'KORVA_VEN.PKG_SUPPLIER_PAY.%' AND ARGUMENTO = 8011");
        st->Execute();
        while (st->Fetch())
            chamadas.push_back(st->Value(0).AsString().substr(std::string("KORVA_VEN.PKG_SUPPLIER_PAY.").size()));
        return chamadas;
    }
    static bool Tem(const std::vector<std::pair<std::string, ui::TColor>>& linhas, const std::string& texto,
                    ui::TColor cor) {
        for (const auto& l : linhas)
            if (l.first == texto && l.second == cor) return true;
        return false;
    }

    std::unique_ptr<sandbox::MonitoramentoViagemDemo> monitoramento;
    std::unique_ptr<sandbox::CheckoutCartaoDemo> checkout;    // The slips the send prints go to a printer of the machine's.
    report_test::CupsStandIn impressora;
};

TEST_F(EnvioCadeiaDemo, EnviaOnLoad8010RunsTheWholeChainOnTheDemosServices) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    const auto linhas = EnviaCarga();
    const std::string log = base_nativa::TextoDoLog(linhas);

    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8011"), "A") << log;
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8012"), "A") << log;
    for (const auto& l : linhas) EXPECT_NE(l.second, ui::clRed) << l.first << "\n" << log;
    // The steps in their order.
    const std::vector<std::string> passos = {
        "Supplier Pay - Validando Pré-Autorizações...NFE 801",
        "Supplier Pay - Pré-Autorizações - Ok",
        "Supplier Pay - Enviando Faturamento ...NFE 801",
        "Supplier Pay - Faturamento OK",
        "Supplier Pay - Solicitando Boletos ...NFE 801",
        "Supplier Pay - Boletos Ok",
        "Integração Vendas Cartão - Atualizando valor da transação ...NFE 802",
        "Integração Vendas Cartão - Transação OK",
        "Iniciando geração e envio dos Boletos...",
        "Geração dos Boletos Concluída...",
        "Iniciando o envio do XML da Viagem... Romaneio: 8010",
        "Envio do XML Concluído!",
        "801 - Viagem importada com sucesso",
    };
    ASSERT_EQ(base_nativa::PassoFaltando(linhas, passos), "") << log;
    // Note 801's slips, merged into one print job.
    EXPECT_EQ(impressora.Jobs(), 1);
    EXPECT_EQ(impressora.Data().substr(0, 5), "%PDF-");
    // Supplier Pay heard of the invoice three times, in that order.
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"REVALIDARPREAUTORIZACAO", "ENVIARFATURAMENTO", "SOLICITARBOLETOS"}));
    // The authority holds the authorised note under its key.
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8011");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8011"),
              autoridade->Sefaz().ProtocoloDe(chave));
    // The slip went to the customer's finance address with its file.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 80111"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE TABELA = 'KORVA_FIN.TITULO_RECEBER' AND CHAVE = '80111'"
                    " AND DESTINATARIO = 'financeiro@atacadaooeste.com.br'"),
              "1");
    // The card payment was captured once, for the note's amount as pre-authorised.
    EXPECT_EQ(checkout->Capturados(), (std::vector<std::string>{"ord-demo-8012"}));
    for (const auto& r : checkout->Requests()) {
        if (r.Method == "PUT") {
            EXPECT_EQ(r.Target, "/api/public/v2/orders/ord-demo-8012/capture");
        }
    }
    EXPECT_EQ(Valor("SELECT CARTAO_SITUACAO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 8012"), "A");
    // The trip service received the load once, with its carrier's driver.
    EXPECT_TRUE(monitoramento->Violacoes().empty()) << monitoramento->Violacoes().front();
    const auto viagens = monitoramento->Viagens();
    ASSERT_EQ(viagens.size(), 1u);
    ASSERT_EQ(viagens.count("8010"), 1u);
    EXPECT_EQ(viagens.at("8010").first, 801);
    const xml::Document viagem = xml::Document::Parse(viagens.at("8010").second);
    EXPECT_EQ(viagem.Root().ChildText("Motorista"), "VALDECIR ANTONIO ZANELLA");
    EXPECT_EQ(viagem.Root().ChildText("Placa"), "QJF5C21");
    for (const char* numero : {"<Numero>801</Numero>", "<Numero>802</Numero>"})
        EXPECT_NE(viagem.Root().Child("Entregas").ToString().find(numero), std::string::npos)
            << viagens.at("8010").second;
    EXPECT_EQ(Valor("SELECT STATUS_MONITORAMENTO || '|' || PROTOCOLO_ENVIO_MONI FROM KORVA_VEN.ROMANEIO"
                    " WHERE SEQUENCIAL_ROMANEIO = 8010"),
              "A|801");
}

// Supplier Pay refusing the pre-authorisation stops the send before the
// note goes; refusing the billing puts the authorised note back into
// processing, in red, and a note in processing asks for no slips.
TEST_F(EnvioCadeiaDemo, SupplierPaysRefusalsStopTheSendOrSendTheNoteBackToProcessing) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio{relogio};
    Recusa("REVALIDARPREAUTORIZACAO", "Pré-autorização vencida na Supplier Pay");
    auto linhas = EnviaCarga();
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8011"), "D");
    EXPECT_TRUE(Tem(linhas, "Pré-autorização vencida na Supplier Pay", ui::clRed));
    EXPECT_FALSE(Tem(linhas, "Montando lote de envio NFe...", ui::clBlack));
    // The refused call left nothing on the server, and nothing else was called.
    EXPECT_TRUE(Chamadas().empty());
    EXPECT_TRUE(monitoramento->Requests().empty());

    loja->Prepare("DELETE FROM KORVA_VEN.SUPPLIER_PAY_RECUSA")->Execute();
    loja->Prepare("DELETE FROM KORVA.CHAMADA_PROCEDIMENTO")->Execute();
    Recusa("ENVIARFATURAMENTO", "Faturamento recusado pela Supplier Pay");
    linhas = EnviaCarga();
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8011"), "P");
    EXPECT_TRUE(Tem(linhas, "NFe: 000000801 : Autorizado o uso da NF-e", ui::clGreen));
    EXPECT_TRUE(Tem(linhas, "Faturamento recusado pela Supplier Pay", ui::clRed));
    EXPECT_FALSE(Tem(linhas, "Supplier Pay - Faturamento OK", ui::clGreen));
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"REVALIDARPREAUTORIZACAO"}));
}

}  // namespace cadeia_demo

namespace cadeia_demo {

// "Monitoramento" on the load tab sends the load's trip to the demo's
// trip-monitoring service only after the user confirms, and once: a trip
// already reported is not sent again.
TEST_F(EnvioCadeiaDemo, MonitoramentoSendsTheTripOnlyWhenConfirmedAndOnce) {
    // The load's invoices authorised (as after their send).
    loja->Prepare("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (8011, 8012)")->Execute();
    for (int resposta : {ui::mrNo, ui::mrYes, ui::mrYes}) {
        // The screen frees itself when it closes: the register asks for a new one.
        runner.Answer("Confirma o envio do XML Viagem para Monitoramento?", resposta);
        base_nativa::NaTelaDaCarga(runner, *loja, 8010, [&](korva::TF_eDoc_Nativo& tela) {
            EXPECT_TRUE(tela.BtnMonitoramento->Visible());
            EXPECT_TRUE(tela.BtnMonitoramento->Enabled());
            ui::Application->UserClick(tela.b_SelecionarTodos);
            ui::Application->UserClick(tela.BtnMonitoramento);
        });
        // No sends nothing; the first Yes reports the trip; the second finds it reported.
        EXPECT_EQ(monitoramento->Requests().size(), resposta == ui::mrNo ? 0u : 1u);
    }
    EXPECT_TRUE(monitoramento->Violacoes().empty());
    EXPECT_EQ(monitoramento->Viagens().count("8010"), 1u);
    EXPECT_EQ(Valor("SELECT STATUS_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 8010"), "A");
}

}  // namespace cadeia_demo
