// The card payments of a load's notes on the manager screen's load tab: the
// pre-authorisation of each authorised card-paid note checked through the
// checkout client (against a loopback HTTPS peer playing the checkout API,
// whose answer the client records in the order's card history), its
// capture, each failure putting that note back into processing and the next
// order going on.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <map>

#include "banking/api/Integracao_API.h"
#include "platform/rtl/datetime.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class Cartao : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
        TelaGerenciador::SetUp();
        // The checkout opens its own session from the host's parameters.
        database->Params.SetValues("USER NAME", "DEMO");
        database->Params.SetValues("DEFAULT COMPANY", "1");
        salvo = ConfiguracaoIntegracaoApi();
        ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
        ConfiguracaoIntegracaoApi().TimeoutMs = 20000;
        checkout.SetScript([this](const peers::RecordedRequest& r) {
            auto it = respostas.find(r.Method + " " + r.Path);
            return it != respostas.end() ? it->second : peers::Reply(404, "");
        });
        checkout.Start();
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN,"
                " VALIDADE_TOKEN) VALUES (97, 'Cielo Checkout', '" + checkout.BaseUrl() +
                "/api/public/', 'client-id', 'client-secret', 'tok-valido', SYSDATE + 1)");
        int recurso = 970;
        for (const char* nome : {"Token", "ConsultarPagamentoCheckoutOrderNumber", "CapturarTransacao"})
            Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                    " STORED_PROCEDURE) VALUES (" + std::to_string(++recurso) + ", 97, '" + nome + "', '" +
                    (std::string(nome) == "Token" ? "v2/token" : "v2/orders") + "')");
        Romaneio(97001, 2, 97101);
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME) VALUES (97001, 'BOUTIQUE DE CARNES LTDA')");
        Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API,"
                " ID_INTEGRACAO_API) VALUES (97001, 'CARTAO LINK', 'CT', 1, 97)");
        for (int i = 0; i < 2; ++i) {
            const std::string pedido = std::to_string(97201 + i), nota = std::to_string(97101 + i);
            Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA,"
                    " ID_LINK, ORDER_NUMBER_LINK, CARTAO_SITUACAO, SITUACAO) VALUES (" + pedido + ", " + pedido +
                    ", 97001, 1, 'lnk-" + pedido + "', 'ord-" + pedido + "', 'P', 'E')");
            Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET CODIGO_CLIENTE = 97001, SEQUENCIAL_PEDIDO = " + pedido +
                    ", ESPECIE = 'NFE' WHERE SEQUENCIAL_NOTA_SAIDA = " + nota);
            Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET VALOR_TOTAL = 1500 WHERE ID_NOTA_FISCAL = " + nota);
            Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, " + nota + ")");
        }
    }
    void TearDown() override {
        checkout.Stop();
        ConfiguracaoIntegracaoApi() = salvo;
        TelaGerenciador::TearDown();
        unsetenv("KORVA_ROLE_PASSWORD");
    }
public:
    // The checkout's answer to the query of the order's payment: its state,
    // the amount in cents and when it was finished (days before now).
    void Pagamento(int pedido, const std::string& status, long centavos, double diasAtras) {
        const std::string fim = rtl::DateToISO8601(rtl::Now() - diasAtras, 0);
        respostas["GET /api/public/v2/orders/ord-" + std::to_string(pedido)] = peers::Reply(
            200,
            "{\"cart\":{\"items\":[{\"unitPrice\":" + std::to_string(centavos) + "}]},\"payment\":{\"status\":\"" +
                status + "\",\"brand\":\"Visa\",\"authorizationCode\":\"A1\",\"createdDate\":\"" + fim +
                "\",\"finishedDate\":\"" + fim + "\"}}",
            "application/json");
    }
    // A payment state of the order recorded earlier.
    void Historico(int id, int pedido, int status, double valor, const std::string& vigencia = "SYSDATE + 5",
                   const std::string& operacao = "F") {
        Executa("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
                " OPERACAO, DATA, VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (" +
                std::to_string(id) + ", " + std::to_string(pedido) + ", '" + operacao + "', SYSDATE - 1 + " +
                std::to_string(id % 100) + "/1440, " + vigencia + ", " + std::to_string(valor) + ", " +
                std::to_string(status) + ")");
    }
protected:
    void Titulo(int id, int pedido, double valor) {
        Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (" + std::to_string(id) +
                ", " + std::to_string(valor) + ")");
        Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
                " SEQUENCIAL_PEDIDO) VALUES (" + std::to_string(id) + ", " + std::to_string(id) + ", " +
                std::to_string(pedido) + ")");
    }
    std::string Situacao(int nota) {
        return Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(nota));
    }
    // The log lines of one run on the shown load tab, with their colours.
    std::vector<std::pair<std::string, ui::TColor>> Executa(void (TF_eDoc::*passo)()) {
        std::vector<std::pair<std::string, ui::TColor>> linhas;
        // The screen lets go of its loads when it closes.
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 97001)");
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            e.RichProgresso->Clear();
            (e.*passo)();
            for (const auto& l : e.RichProgresso->AllLines()) linhas.emplace_back(l.Text, l.Color);
            f.Close();
        });
        tela->gerenciarRomaneio();
        return linhas;
    }
    using TelaGerenciador::Executa;

public:
    peers::LoopbackPeer checkout{peers::TlsOptions{peers::SharedPki().ServerCert.string(),
                                                   peers::SharedPki().ServerKey.string(), ""}};
    std::map<std::string, peers::Reply> respostas;
    TConfiguracaoIntegracaoApi salvo;
};

using Linhas = std::vector<std::pair<std::string, ui::TColor>>;
const std::string kConsulta = "Integração Vendas Cartão - Consultando Pagamento ...";

}  // namespace

TEST_F(Cartao, EachPreAuthorisationIsCheckedAndAFailingOneSendsItsNoteBackToProcessing) {
    struct Caso {
        const char* nome;
        std::function<void(Cartao&)> preparo;
        std::string situacao;
        std::string vermelha;
    } casos[] = {
        {"nothing recorded", [](Cartao& t) { t.Pagamento(97201, "Pending", 150000, 0.1); }, "P",
         "A Pré Autorização do Cartão de Crédito do Pedido 97201 expirou!"},
        {"validity over", [](Cartao& t) { t.Pagamento(97201, "Authorized", 150000, 20); }, "P",
         "A Pré Autorização do Cartão de Crédito do Pedido 97201 expirou!"},
        // Paid (status 2) does not make an expired pre-authorisation good.
        {"paid, validity over", [](Cartao& t) { t.Pagamento(97201, "Paid", 150000, 20); }, "P",
         "A Pré Autorização do Cartão de Crédito do Pedido 97201 expirou!"},
        {"an earlier state not paid", [](Cartao& t) {
             t.Historico(1, 97201, 5, 1500);
             t.Pagamento(97201, "Pending", 150000, 0.1);
         }, "P", "A Pré Autorização do Cartão de Crédito do Pedido 97201 está com status (Cancelado)"},
        {"denied", [](Cartao& t) {
             t.Historico(1, 97201, 3, 1500);
             t.Pagamento(97201, "Pending", 150000, 0.1);
         }, "P",
         "A Pré Autorização do Cartão de Crédito do Pedido 97201 está com status (Negado)"},
        {"authorised, same amount", [](Cartao& t) { t.Pagamento(97201, "Authorized", 150000, 0.1); }, "A", ""},
        {"paid, one cent short", [](Cartao& t) { t.Pagamento(97201, "Paid", 149999, 0.1); }, "P",
         "O Valor da Nota Fiscal (1.500,00) ultrapassa o valor Pré Autorizado no Cartão de Crédito (1.499,99)"},
        {"the checkout fails", [](Cartao& t) {
             t.respostas["GET /api/public/v2/orders/ord-97201"] = peers::Reply(500, "{\"message\":\"Erro interno\"}",
                                                                             "application/json");
         }, "P", "*"},
    };
    for (const Caso& c : casos) {
        Executa("DELETE FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO");
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (97101, 97102)");
        respostas.clear();
        c.preparo(*this);
        // The second order is always in order: the first one's failure does not stop it.
        Pagamento(97202, "Authorized", 150000, 0.1);
        const Linhas linhas = Executa(&TF_eDoc::consultarPagamentosCartao);
        const std::string vermelha = c.vermelha == "*" && linhas.size() > 1 ? linhas[1].first : c.vermelha;
        Linhas esperadas{{kConsulta + "NFE 5000", ui::clBlack}};
        if (!vermelha.empty()) esperadas.emplace_back(vermelha, ui::clRed);
        esperadas.emplace_back(kConsulta + "NFE 5001", ui::clBlack);
        EXPECT_EQ(linhas, esperadas) << c.nome;
        if (c.vermelha == "*") { EXPECT_FALSE(vermelha.empty()); }
        EXPECT_EQ(Situacao(97101), c.situacao) << c.nome;
        EXPECT_EQ(Situacao(97102), "A") << c.nome;
    }
}

TEST_F(Cartao, WithoutAuthorisedCardPaidNotesNothingIsCheckedOrLogged) {
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL IN (97101, 97102)");
    EXPECT_TRUE(Executa(&TF_eDoc::consultarPagamentosCartao).empty());
    EXPECT_TRUE(Executa(&TF_eDoc::capturarTransacoesCartao).empty());
    EXPECT_EQ(Situacao(97101), "D");
}

TEST_F(Cartao, AFailedCaptureSendsItsNoteBackToProcessingAndTheNextOrderIsCaptured) {
    respostas["PUT /api/public/v2/orders/ord-97202/capture"] = peers::Reply(200, "{\"status\":2}", "application/json");
    // The first order's invoice is above the amount sent for payment.
    Historico(97901, 97201, 7, 1500, "SYSDATE + 5", "A");
    Titulo(97301, 97201, 1650);
    Historico(97902, 97202, 7, 1500, "SYSDATE + 5", "A");
    Titulo(97302, 97202, 1500);
    const Linhas linhas = Executa(&TF_eDoc::capturarTransacoesCartao);
    const std::string atualiza = "Integração Vendas Cartão - Atualizando valor da transação ...";
    EXPECT_EQ(linhas, (Linhas{{atualiza + "NFE 5000", ui::clBlack},
                              {"O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de "
                               "Crédito, Verifique.",
                               ui::clRed},
                              {atualiza + "NFE 5001", ui::clBlack},
                              {"Integração Vendas Cartão - Transação OK", ui::clGreen}}));
    EXPECT_EQ(Situacao(97101), "P");
    EXPECT_EQ(Situacao(97102), "A");
    // Only the second order reached the checkout, captured in full.
    std::vector<std::string> capturas;
    for (const auto& r : checkout.Requests())
        if (r.Path.find("/capture") != std::string::npos) capturas.push_back(r.Method + " " + r.Target);
    EXPECT_EQ(capturas, (std::vector<std::string>{"PUT /api/public/v2/orders/ord-97202/capture"}));
}

// The checkout refusing a capture: its text in red, that note back into
// processing, and the next order still captured.
TEST_F(Cartao, ACaptureTheCheckoutRefusesIsRedAndTheNextOrderIsStillCaptured) {
    respostas["PUT /api/public/v2/orders/ord-97201/capture"] =
        peers::Reply(400, "{\"code\":\"CAP-9\",\"message\":\"Erro X\"}", "application/json");
    respostas["PUT /api/public/v2/orders/ord-97202/capture"] = peers::Reply(200, "{\"status\":2}", "application/json");
    for (int i = 0; i < 2; ++i) {
        Historico(97911 + i, 97201 + i, 7, 1500, "SYSDATE + 5", "A");
        Titulo(97311 + i, 97201 + i, 1500);
    }
    const Linhas linhas = Executa(&TF_eDoc::capturarTransacoesCartao);
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[0], (std::pair<std::string, ui::TColor>{
                             "Integração Vendas Cartão - Atualizando valor da transação ...NFE 5000", ui::clBlack}));
    EXPECT_EQ(linhas[1].second, ui::clRed);
    EXPECT_NE(linhas[1].first.find("Erro X"), std::string::npos) << linhas[1].first;
    EXPECT_EQ(linhas[3], (std::pair<std::string, ui::TColor>{"Integração Vendas Cartão - Transação OK", ui::clGreen}));
    EXPECT_EQ(Situacao(97101), "P");
    EXPECT_EQ(Situacao(97102), "A");
    std::vector<std::string> capturas;
    for (const auto& r : checkout.Requests())
        if (r.Path.find("/capture") != std::string::npos) capturas.push_back(r.Path);
    EXPECT_EQ(capturas, (std::vector<std::string>{"/api/public/v2/orders/ord-97201/capture",
                                                  "/api/public/v2/orders/ord-97202/capture"}));
}
