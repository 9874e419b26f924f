// The card payment links: TCieloCheckout over TTalvorenCheckoutConn, with a
// loopback HTTPS peer that plays the checkout API and its token service.
#include <map>
#include <string>

#include "api_apoio.h"
#include "banking/api/Cielo_API_Checkout.h"
#include "banking/api/TalvorenCheckout_API_Conn.h"
#include "platform/net/json.h"

namespace apiteste {
namespace {

using korva::TCieloCheckout;

const char* const kBase = "/api/public";

class Checkout : public Loja {
protected:
    void SetUp() override {
        Loja::SetUp();
        Api(3, "Cielo Checkout", peer.BaseUrl() + kBase + "/", "client-id-77", "client-secret-99");
        Executa("UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = 'tok-valido', VALIDADE_TOKEN = :v",
                {{"v", rtl::Variant::FromDateTime(rtl::IncDay(relogio.Now(), 1))}});
        const std::pair<const char*, const char*> recursos[] = {
            {"Token", "v2/token"},
            {"CriarLinkPagamento", "v1/products"},
            {"ConsultarLinkPagamento", "v1/products"},
            {"AtualizarLinkPagamento", "v1/products"},
            {"ExcluirLinkPagamento", "v1/products"},
            {"ConsultarPagamentoIDLink", "v1/products"},
            {"ConsultarPagamentoCheckoutOrderNumber", "v2/orders"},
            {"CapturarTransacao", "v2/orders"},
            {"CancelarTransacao", "v2/orders"},
        };
        int id = 30;
        for (const auto& [nome, servico] : recursos) Recurso(++id, 3, nome, servico);
        Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_INTEGRACAO_API,"
                " ID_INTEGRACAO_API, PERC_PRE_AUTORIZACAO) VALUES (71, 'CARTAO LINK', 1, 3, 10)");
        Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_INTEGRACAO_API,"
                " ID_INTEGRACAO_API) VALUES (72, 'BOLETO', 0, 3)");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO, PESO_LIQUIDO)"
                " VALUES (1, 88010, 'PICANHA BOVINA RESFRIADA', 1.2)");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA,"
                " ID_LINK, ORDER_NUMBER_LINK, CARTAO_SITUACAO, SITUACAO) VALUES (5001, 880, 71, 1, 'lnk-1', 'ord-77',"
                " 'P', 'E')");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " QUANTIDADE, PRECO_UNITARIO, TIPO_UNIDADE) VALUES (1, 5001, 1, 10, 10, 'U')");
        // The link was created for 100,00, valid for a week.
        Executa("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
                " OPERACAO, DATA, VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (0, 5001, 'A', :d, :v, 100, 1)",
                {{"d", rtl::Variant::FromDateTime(rtl::IncDay(relogio.Now(), -1))},
                 {"v", rtl::Variant::FromDateTime(rtl::IncDay(relogio.Now(), 6))}});
        peer.SetScript([this](const peers::RecordedRequest& r) { return Responde(r); });
    }

    // The checkout's answers, by method and path; a test sets what differs.
    peers::Reply Responde(const peers::RecordedRequest& r) {
        const std::string chave = r.Method + " " + r.Path;
        auto it = respostas.find(chave);
        if (it != respostas.end()) return it->second;
        if (chave == std::string("POST ") + kBase + "/v2/token")
            return {200, R"({"access_token":"tok-novo","token_type":"bearer","expires_in":1200})", "application/json"};
        return {404, "", "application/json"};
    }

    void TituloDaNota(double valor) {
        Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (1, :v)",
                {{"v", rtl::Variant(valor)}});
        Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO,"
                " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (1, 1, 5001)");
    }
    std::string Pedido(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5001");
    }
    std::string Ultimo(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO"
                     " ORDER BY ID_HISTORICO_TRANSACAO_CARTAO DESC");
    }
    int Historicos() { return Contagem("SELECT COUNT(*) FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO"); }

    std::map<std::string, peers::Reply> respostas;
};

TEST_F(Checkout, TheInvoiceTotalChoosesTheCaptureOrRefusesItUnsent) {
    struct Caso {
        double nota;
        const char* parametro;  // "" when refused before any request
        const char* valorHistorico;
    };
    const Caso casos[] = {
        {100.00, "", "100"},
        {95.50, "amount=9550", "95,5"},
        {100.01, nullptr, nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nota);
        Executa("DELETE FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER");
        Executa("DELETE FROM KORVA_FIN.TITULO_RECEBER");
        Executa("DELETE FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE ID_HISTORICO_TRANSACAO_CARTAO <> 0");
        Executa("UPDATE KORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'P'");
        TituloDaNota(caso.nota);
        respostas[std::string("PUT ") + kBase + "/v2/orders/ord-77/capture"] = {200, R"({"status":2})",
                                                                                 "application/json"};
        const size_t antes = peer.RequestCount();
        TCieloCheckout checkout;
        std::string retorno;
        const std::string r = checkout.CapturarTransacao("5001", retorno);
        if (!caso.parametro) {
            EXPECT_EQ(r, "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, "
                         "Verifique.");
            EXPECT_EQ(peer.RequestCount(), antes);
            EXPECT_EQ(Historicos(), 1);
            continue;
        }
        EXPECT_EQ(r, "OK");
        ASSERT_EQ(peer.RequestCount(), antes + 1);
        const peers::RecordedRequest pedido = peer.LastRequest();
        EXPECT_EQ(pedido.Method, "PUT");
        EXPECT_EQ(pedido.Path, std::string(kBase) + "/v2/orders/ord-77/capture");
        EXPECT_EQ(pedido.Target.substr(pedido.Target.find('?') == std::string::npos ? pedido.Target.size()
                                                                                     : pedido.Target.find('?') + 1),
                  caso.parametro);
        EXPECT_EQ(pedido.Header("Authorization"), "Bearer tok-valido");
        EXPECT_EQ(pedido.Header("Content-Type"), "application/json");
        EXPECT_EQ(pedido.Body, "{}");
        EXPECT_EQ(retorno, R"({"status":2})");
        EXPECT_EQ(Pedido("CARTAO_SITUACAO"), "A");
        EXPECT_EQ(Ultimo("OPERACAO"), "V");
        EXPECT_EQ(Ultimo("STATUS"), "2");
        EXPECT_EQ(Ultimo("VALOR"), caso.valorHistorico);
        EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC"),
                  "Integração Concluida");
        EXPECT_EQ(Valor("SELECT IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC"),
                  "ALTERAÇÃO");
    }
}

TEST_F(Checkout, ACaptureStillInProcessingWritesNothing) {
    TituloDaNota(100);
    respostas[std::string("PUT ") + kBase + "/v2/orders/ord-77/capture"] = {200, R"({"status":1})",
                                                                             "application/json"};
    TCieloCheckout checkout;
    std::string retorno;
    EXPECT_EQ(checkout.CapturarTransacao("5001", retorno), "Erro ao capturar a transação: Transação em processamento");
    EXPECT_EQ(Historicos(), 1);
    EXPECT_EQ(Pedido("CARTAO_SITUACAO"), "P");
}

TEST_F(Checkout, AnExpiredTokenIsRenewedFirstAndARefusedRenewalFailsTheOperation) {
    TituloDaNota(100);
    respostas[std::string("PUT ") + kBase + "/v2/orders/ord-77/capture"] = {200, R"({"status":7})",
                                                                             "application/json"};
    Executa("UPDATE KORVA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = :v",
            {{"v", rtl::Variant::FromDateTime(rtl::IncSecond(relogio.Now(), -1))}});
    TCieloCheckout checkout;
    std::string retorno;
    EXPECT_EQ(checkout.CapturarTransacao("5001", retorno), "OK");
    const auto pedidos = peer.Requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Method, "POST");
    EXPECT_EQ(pedidos[0].Path, std::string(kBase) + "/v2/token");
    EXPECT_EQ(pedidos[0].Header("Authorization"), "Basic Y2xpZW50LWlkLTc3OmNsaWVudC1zZWNyZXQtOTk=");
    EXPECT_EQ(pedidos[1].Header("Authorization"), "Bearer tok-novo");
    EXPECT_EQ(Valor("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API"), "tok-novo");
    EXPECT_EQ(Valor("SELECT TO_CHAR(VALIDADE_TOKEN, 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_MAT.INTEGRACAO_API"),
              "14/03/2026 10:50:00");
    // The token's call leaves no log row: only the capture is logged, and no
    // row holds a token.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG"), 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE JSON_RETORNO LIKE '%tok-%'"
                       " OR MENSAGEM_RETORNO LIKE '%tok-%' OR JSON_ENVIO LIKE '%tok-%'"),
              0);

    relogio.AdvanceSeconds(1201);
    respostas[std::string("POST ") + kBase + "/v2/token"] = {401, R"({"error":"invalid_client"})", "application/json"};
    EXPECT_EQ(checkout.CapturarTransacao("5001", retorno), "Falha ao gerar novo token.");
    EXPECT_EQ(peer.RequestCount(), 3u);  // the refused renewal only
}

TEST_F(Checkout, ACancellationAnsweredVoidedRecordsIt) {
    TituloDaNota(95.5);
    respostas[std::string("PUT ") + kBase + "/v2/orders/ord-77/void"] = {200, R"({"status":5})", "application/json"};
    TCieloCheckout checkout;
    std::string retorno;
    EXPECT_EQ(checkout.CancelarTransacao("5001", retorno), "OK");
    EXPECT_EQ(peer.LastRequest().Target, std::string(kBase) + "/v2/orders/ord-77/void?amount=9550");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO"), "C");
    EXPECT_EQ(Ultimo("OPERACAO"), "C");
    EXPECT_EQ(Ultimo("STATUS"), "5");
    // Once cancelled, it is not sent again.
    EXPECT_EQ(checkout.CancelarTransacao("5001", retorno), "A Transação já está cancelado no sistema Cielo, Verifique.");
    EXPECT_EQ(peer.RequestCount(), 1u);
}

TEST_F(Checkout, AnOrderWhoseSpeciesIsNoCardCheckoutIsRefusedUnsent) {
    Executa("UPDATE KORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 72");
    Executa("UPDATE KORVA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = NULL");
    TCieloCheckout checkout;
    std::string retorno;
    using Operacao = std::string (TCieloCheckout::*)(const std::string&, std::string&);
    const Operacao operacoes[] = {&TCieloCheckout::CapturarTransacao, &TCieloCheckout::CriarLinkPagamento,
                                  &TCieloCheckout::ExcluirLinkPagamento};
    for (Operacao operacao : operacoes) {
        const std::string r = (checkout.*operacao)("5001", retorno);
        EXPECT_EQ(r, "Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    }
    EXPECT_EQ(checkout.CapturarTransacao("9999", retorno), "Pedido não foi encontrado, Verifique.");
    EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(Checkout, AnEmpty404PastTheAuthorisationsValidityRecordsTheLinkAsExpired) {
    Executa("UPDATE KORVA_VEN.HISTORICO_TRANSACAO_CARTAO SET VIGENCIA_AUTORIZACAO = :v",
            {{"v", rtl::Variant::FromDateTime(rtl::IncDay(relogio.Now(), -1))}});
    TCieloCheckout checkout;
    std::string retorno;
    EXPECT_EQ(checkout.ConsultarPagamentoIDLink("5001", retorno), "OK");
    EXPECT_EQ(peer.LastRequest().Method, "GET");
    EXPECT_EQ(peer.LastRequest().Path, std::string(kBase) + "/v1/products/lnk-1/payments");
    EXPECT_EQ(net::JsonString(net::ParseJson(retorno), "orders[0].payment.status"), "EXPIRED");
    EXPECT_EQ(Pedido("SITUACAO"), "C");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO"), "C");
    EXPECT_EQ(Ultimo("OPERACAO"), "C");
    EXPECT_EQ(Ultimo("VALOR"), "0");
    EXPECT_EQ(Ultimo("STATUS"), "4");

    // While the authorisation holds, the same answer is a failure.
    Executa("UPDATE KORVA_VEN.HISTORICO_TRANSACAO_CARTAO SET VIGENCIA_AUTORIZACAO = :v",
            {{"v", rtl::Variant::FromDateTime(rtl::IncDay(relogio.Now(), 1))}});
    const int antes = Historicos();
    const std::string r = checkout.ConsultarPagamentoIDLink("5001", retorno);
    EXPECT_EQ(net::JsonString(net::ParseJson(r), "message"), "Erro ao executar ");
    EXPECT_EQ(Historicos(), antes);
}

TEST_F(Checkout, APaidOrderWithoutCartItemsRecordsZero) {
    respostas[std::string("GET ") + kBase + "/v2/orders/ord-77"] = {
        200,
        R"({"cart":{"items":[]},"payment":{"status":"Paid","brand":"Visa","authorizationCode":"A1B2",)"
        R"("createdDate":"2026-03-13T14:00:00Z","finishedDate":"2026-03-13T14:05:00Z"}})",
        "application/json"};
    TCieloCheckout checkout;
    std::string retorno;
    EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber("5001", retorno), "OK");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO"), "A");
    EXPECT_EQ(Ultimo("OPERACAO"), "F");
    EXPECT_EQ(Ultimo("VALOR"), "0");
    EXPECT_EQ(Ultimo("STATUS"), "2");
    EXPECT_EQ(Ultimo("BANDEIRA"), "Visa");
    EXPECT_EQ(Ultimo("CODIGO_AUTORIZACAO"), "A1B2");
    EXPECT_EQ(Valor("SELECT TO_CHAR(VIGENCIA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI') FROM"
                    " KORVA_VEN.HISTORICO_TRANSACAO_CARTAO ORDER BY ID_HISTORICO_TRANSACAO_CARTAO DESC"),
              "28/03/2026 14:05");
}

TEST_F(Checkout, ALinkIsCreatedWithTheProductObjectAndRecordedOnTheOrder) {
    Executa("UPDATE KORVA_VEN.PEDIDO SET ID_LINK = NULL, ORDER_NUMBER_LINK = NULL, CARTAO_SITUACAO = NULL");
    Executa("DELETE FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO");
    respostas[std::string("POST ") + kBase + "/v1/products"] = {
        201, R"({"id":"9f1c-77","shortUrl":"https://cielolink.invalid/AbC1","price":11000})", "application/json"};
    TCieloCheckout checkout;
    std::string retorno;
    EXPECT_EQ(checkout.CriarLinkPagamento("5001", retorno), "OK");
    const peers::RecordedRequest pedido = peer.LastRequest();
    EXPECT_EQ(pedido.Method, "POST");
    EXPECT_EQ(pedido.Body,
              R"x({"Type":"Asset","name":"Pedido (880)","description":"PICANHA BOVINA RESFR -     12,000(KG) - )x"
              R"x(     R$100,00|","showDescription":"true","price":"11000","weight":"12000",)x"
              R"x("shipping":{"type":"Free"},"SoftDescriptor":"Pedido880"})x");
    EXPECT_EQ(Pedido("ID_LINK"), "9f1c-77");
    EXPECT_EQ(Pedido("URL_LINK"), "https://cielolink.invalid/AbC1");
    EXPECT_EQ(Pedido("SITUACAO"), "E");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO"), "P");
    EXPECT_EQ(Ultimo("OPERACAO"), "A");
    EXPECT_EQ(Ultimo("VALOR"), "110");
    EXPECT_EQ(Ultimo("LINK_PREAUTORIZACAO"), "https://cielolink.invalid/AbC1");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE TABELA = 'KORVA_VEN.PEDIDO' AND CHAVE = '5001'"),
              1);
}

TEST_F(Checkout, DeletingALinkWhoseResourceIsDisabledStillClearsTheOrder) {
    Executa("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'ExcluirLinkPagamento'");
    TCieloCheckout checkout;
    std::string retorno;
    EXPECT_EQ(checkout.ExcluirLinkPagamento("5001", retorno), "OK");
    EXPECT_EQ(peer.RequestCount(), 0u);
    EXPECT_EQ(Pedido("ID_LINK"), "");
    EXPECT_EQ(Pedido("CARTAO_SITUACAO"), "C");
    EXPECT_EQ(Ultimo("OPERACAO"), "C");
    EXPECT_EQ(Ultimo("STATUS"), "5");
}

TEST_F(Checkout, PaymentStatusTextsGiveTheirCodes) {
    const std::pair<const char*, int> casos[] = {{"PENDING", 1}, {"Pago", 2},           {"denied", 3},
                                                 {"Expirado", 4}, {"VOIDED", 5},        {"Anulado", 5},
                                                 {"Não Finalizado", 6}, {"Authorized", 7}, {"chargeback", 8},
                                                 {"REFUNDED", 0}, {"", 0}};
    for (const auto& [texto, codigo] : casos) EXPECT_EQ(TCieloCheckout::CodigoStatusPagamento(texto), codigo) << texto;
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(R"({"a":{"B":[{"c":"x"}]},"c":"y"})", " C "), "y");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(R"({"a":{"B":[{"c":"x"}]}})", "c"), "x");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString("não é json", "c"), "");
}

TEST_F(Checkout, AnApiWithoutUrlIsLoggedAsAServerFailure) {
    Executa("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = NULL");
    korva::TTalvorenCheckoutConn conexao;
    int status = 0;
    std::string retorno;
    const std::string r = conexao.RequestJson("3", "G", "v2/orders", "ConsultarPagamentoCheckoutOrderNumber", "5001",
                                              net::Json::object(), "ord-77", status, retorno, "G",
                                              korva::TAutenticacao::OAUTH2, false, true);
    const std::string esperado = R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})";
    EXPECT_EQ(r, esperado);
    EXPECT_EQ(retorno, esperado);
    EXPECT_EQ(status, 500);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG"), "Integração Pendente (Servidor)");
    EXPECT_EQ(Valor("SELECT IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG"), "CONSULTA");
    // Under no resource nothing is logged.
    conexao.RequestJson("3", "G", "v2/orders", "", "5001", net::Json::object(), "", status, retorno, "G",
                        korva::TAutenticacao::OAUTH2, false, true);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG"), 1);
}

TEST_F(Checkout, WhileTheHostHoldsTheWriteLockTheOperationReportsIt) {
    TituloDaNota(100);
    respostas[std::string("PUT ") + kBase + "/v2/orders/ord-77/capture"] = {200, R"({"status":2})",
                                                                             "application/json"};
    database->StartTransaction();
    Executa("UPDATE KORVA_VEN.PEDIDO SET DATA_ALTERACAO = SYSDATE");
    TCieloCheckout checkout;
    std::string retorno;
    const std::string r = checkout.CapturarTransacao("5001", retorno);
    EXPECT_NE(r.find("ORA-00054"), std::string::npos) << r;
    EXPECT_TRUE(database->InTransaction());
    database->Rollback();
    EXPECT_EQ(Historicos(), 1);
    EXPECT_EQ(Pedido("DATA_ALTERACAO"), "");
}

}  // namespace
}  // namespace apiteste
