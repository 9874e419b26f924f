// The product-reclassification webhook: the sources read in the host's
// session, the document posted to the loopback API and the call's log.
#include <string>

#include "api_apoio.h"
#include "banking/api/Webhooks_API_Reclassificacao.h"
#include "frame/U_KORVA.h"
#include "platform/net/json.h"

namespace apiteste {
namespace {

using korva::TReclassificacao;

class Reclassificacao : public Loja {
protected:
    void SetUp() override {
        Loja::SetUp();
        Api(1, "TalvorenWebhooks", peer.BaseUrl() + "/talvoren");
        Recurso(11, 1, "Reclassificacao", "webhooks/reclassificacao");
        peer.SetScript([](const peers::RecordedRequest&) {
            return peers::Reply{200, R"({"status":"OK","message":"Reclassificação recebida"})", "application/json"};
        });
        // Materials with an EFD item type: the carcass 88001 and its cut 88010.
        Executa("INSERT INTO KORVA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (1, '04', 'Produto Acabado')");
        for (int m : {88001, 88010, 88020})
            Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, ID_TIPO_ITEM_EFD) VALUES (:m, 'CORTE', 1)",
                    {{"m", rtl::Variant(m)}});
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO) VALUES (1, 88001, 'CARCACA')");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO, APURACAO_QUANTIDADE_EXPEDIDA)"
                " VALUES (2, 88010, 'PICANHA', 1)");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO) VALUES (3, 88020, 'ALCATRA')");
        Executa("INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_ITEM, QUANTIDADE)"
                " VALUES (1, 1, 2, 2)");
    }

    // Incoming invoice 12345 of supplier 310 (entity 5310), its carcass item,
    // and the reception of its cuts.
    void NotaComRecepcao(int materialRecebido) {
        Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (310, 5310, 'FRIGO')");
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                " DATA_ENTRADA, NOTA_ENTRADA, SERIE) VALUES (12345, 1, 310, :d, 4521, '1')",
                {{"d", rtl::Variant::FromDateTime(rtl::EncodeDateTime(2026, 3, 10, 8, 15, 0, 0))}});
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL)"
                " VALUES (1, 12345, 88001)");
        Executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE,"
                " NUMERO_NOTA_ENTRADA, SERIE) VALUES (1, 1, 5310, 4521, '1')");
        Executa("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                " CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO) VALUES (1, 1, :m, 3, 4, 120.5)",
                {{"m", rtl::Variant(materialRecebido)}});
        Executa("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                " CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO) VALUES (2, 1, :m, 3, 0, 80)",
                {{"m", rtl::Variant(materialRecebido)}});
    }
};

TEST_F(Reclassificacao, ADisabledWebhookAnswersOkWithoutRequest) {
    Executa("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO");
    NotaComRecepcao(88010);
    EXPECT_FALSE(korva::IntegracaoHabilitada("TalvorenWebhooks", "Reclassificacao"));
    TReclassificacao r;
    EXPECT_EQ(r.Post_Reclassificacao("12345", "I", "NF", "N"), "OK");
    EXPECT_EQ(peer.RequestCount(), 0u);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG"), 0);
}

TEST_F(Reclassificacao, AnInvoiceDeletionPostsTheDocumentAndLogsItUnderItsKey) {
    NotaComRecepcao(88010);
    ASSERT_TRUE(korva::IntegracaoHabilitada("TalvorenWebhooks", "Reclassificacao"));
    TReclassificacao r;
    EXPECT_EQ(r.Post_Reclassificacao("12345", "D", "NF", "N"), "OK");
    ASSERT_EQ(peer.RequestCount(), 1u);
    const peers::RecordedRequest pedido = peer.LastRequest();
    EXPECT_EQ(pedido.Method, "POST");
    EXPECT_EQ(pedido.Path, "/talvoren/webhooks/reclassificacao");
    EXPECT_EQ(pedido.Header("Authorization"), "Basic aW50ZWdyYWRvcjpzM25oYS1hcGk=");
    EXPECT_EQ(pedido.Body,
              R"({"documento":"Reclassificacao","operacao":"delete","id_integracao":12345,)"
              R"("dados":{"codigo_empresa":1,"data":"2026-03-10 08:15:00","documento":"NE12345","itens":[)"
              R"({"codigo_produto_origem":"88001","codigo_almoxarifado_origem":3,"id_endereco_origem":" ",)"
              R"("codigo_produto_destino":"88010","codigo_almoxarifado_destino":3,"id_endereco_destino":" ",)"
              R"("quantidade":5,"peso":200.5}]}})");
    EXPECT_EQ(Valor("SELECT IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '12345'"), "EXCLUSÃO");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '12345'"), "Integração Concluida");
}

TEST_F(Reclassificacao, SourcesWithoutRowsOrItemsAreToldApart) {
    // Only the carcass itself was received: the same material on both sides.
    NotaComRecepcao(88001);
    TReclassificacao r;
    EXPECT_EQ(r.Post_Reclassificacao("12345", "I", "NF", "N"),
              "Não foi encontrado o item para a Reclassificacao informada: 12345");
    // No source of that id and kind: nothing to send.
    EXPECT_EQ(r.Post_Reclassificacao("999", "I", "NF", "N"), "OK");
    EXPECT_EQ(r.Post_Reclassificacao("12345", "I", "OP", "N"), "OK");
    EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(Reclassificacao, TheApisRefusalIsTheResult) {
    NotaComRecepcao(88010);
    peer.SetScript([](const peers::RecordedRequest&) {
        return peers::Reply{200, R"({"status":"Erro","message":"Produto 88010 sem cadastro no estoque"})",
                            "application/json"};
    });
    TReclassificacao r;
    EXPECT_EQ(r.Post_Reclassificacao("12345", "I", "NF", "N"), "Produto 88010 sem cadastro no estoque");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 1"), 1);
}

TEST_F(Reclassificacao, ALoadOfTwoOrdersSendsTheFirstOrderWithTheWholeLoadsItems) {
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO) VALUES (70, 8812)");
    Executa("INSERT INTO KORVA_VEN.ENTRADA_ESTOQUE (ID_ENTRADA_ESTOQUE, SEQUENCIAL_PRODUTO) VALUES (1, 2)");
    Executa("INSERT INTO KORVA_VEN.ENTRADA_ESTOQUE (ID_ENTRADA_ESTOQUE, SEQUENCIAL_PRODUTO) VALUES (2, 3)");
    const struct {
        int pedido, empresa, dia, entrada;
    } pedidos[] = {{501, 2, 12, 1}, {502, 1, 11, 2}};
    int lote = 0;
    for (const auto& p : pedidos) {
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_ROMANEIO)"
                " VALUES (:p, :e, :d, 70)",
                {{"p", rtl::Variant(p.pedido)},
                 {"e", rtl::Variant(p.empresa)},
                 {"d", rtl::Variant::FromDateTime(rtl::EncodeDate(2026, 3, p.dia))}});
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " ID_ENTRADA_ESTOQUE) VALUES (:p, :p, 1, :e)",
                {{"p", rtl::Variant(p.pedido)}, {"e", rtl::Variant(p.entrada)}});
        for (int i = 0; i < 2; ++i)
            Executa("INSERT INTO KORVA_VEN.LOTE_ITEM_PEDIDO (ID_LOTE_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO,"
                    " SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO) VALUES (:l, :p, 1, 5, 10.25)",
                    {{"l", rtl::Variant(++lote)}, {"p", rtl::Variant(p.pedido)}});
    }
    TReclassificacao r;
    EXPECT_EQ(r.Post_Reclassificacao("70", "I", "FAT", "N"), "OK");
    const net::Json corpo = net::ParseJson(peer.LastRequest().Body);
    EXPECT_EQ(corpo["operacao"], "insert");
    EXPECT_EQ(corpo["dados"]["documento"], "ROM8812");
    EXPECT_EQ(corpo["dados"]["codigo_empresa"], 1);  // the earlier order
    ASSERT_EQ(corpo["dados"]["itens"].size(), 2u);
    EXPECT_EQ(corpo["dados"]["itens"][0]["codigo_produto_destino"], 88010);
    EXPECT_EQ(corpo["dados"]["itens"][1]["codigo_produto_destino"], 88020);
    EXPECT_EQ(corpo["dados"]["itens"][1]["quantidade"], 2);
    EXPECT_EQ(corpo["dados"]["itens"][1]["peso"], 20.5);
}

TEST_F(Reclassificacao, ProductionOrdersOfReclassificationAndOfDeboning) {
    // Order 40 reclassifies the carcass into the cut through three entry
    // batches; order 41 debones the cut, whose composition holds the rump.
    Executa("INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO) VALUES (400, 1)");
    Executa("INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, OPERACAO, DATA_CRIACAO,"
            " ID_ORDEM_PRODUCAO) VALUES (40, 1, 'C', :d, 400)",
            {{"d", rtl::Variant::FromDateTime(rtl::EncodeDate(2026, 3, 9))}});
    Executa("INSERT INTO KORVA_PCP.ITEM_PCP (ID_ITEM_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (1, 40, 2)");
    for (int l = 1; l <= 3; ++l)
        Executa("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, CODIGO_ALMOXARIFADO, PESO)"
                " VALUES (:l, 40, 7, 15)",
                {{"l", rtl::Variant(l)}});
    Executa("INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO) VALUES (410, 2)");
    Executa("INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, OPERACAO, DATA_CRIACAO,"
            " ID_ORDEM_PRODUCAO) VALUES (41, 1, 'P', :d, 410)",
            {{"d", rtl::Variant::FromDateTime(rtl::EncodeDate(2026, 3, 9))}});
    Executa("INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_ITEM, QUANTIDADE)"
            " VALUES (2, 2, 3, 1)");
    Executa("INSERT INTO KORVA_PCP.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, SEQUENCIAL_PRODUTO, PESO)"
            " VALUES (1, 410, 2, 30)");
    Executa("INSERT INTO KORVA_PCP.TIPO_MOVIMENTO (ID_TIPO_MOVIMENTO, DESCRICAO, CLASSIFICACAO) VALUES (9, 'RECLASS', 'R')");
    const double pesos[] = {12.5, 7.5, 0};  // a movement without weight does not count
    for (int m = 0; m < 3; ++m)
        Executa("INSERT INTO KORVA_PCP.MOVIMENTO_ORDEM_PRODUCAO (ID_MOVIMENTO_ORDEM_PRODUCAO, ID_ORDEM_PRODUCAO,"
                " ID_TIPO_MOVIMENTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, OPERACAO, QUANTIDADE, PESO)"
                " VALUES (:m, 410, 9, 2, 8, 'S', 1, :p)",
                {{"m", rtl::Variant(m + 1)}, {"p", rtl::Variant(pesos[m])}});
    TReclassificacao r;
    EXPECT_EQ(r.Post_Reclassificacao("40", "I", "OP", "N"), "OK");
    net::Json corpo = net::ParseJson(peer.LastRequest().Body);
    EXPECT_EQ(corpo["dados"]["documento"], "OP40");
    EXPECT_EQ(corpo["dados"]["itens"].dump(),
              R"([{"codigo_produto_origem":88001,"codigo_almoxarifado_origem":7,"id_endereco_origem":" ",)"
              R"("codigo_produto_destino":88010,"codigo_almoxarifado_destino":7,"id_endereco_destino":" ",)"
              R"("quantidade":3,"peso":45}])");
    // The deboning order is no reclassification order ('C'), and the other way round.
    EXPECT_EQ(r.Post_Reclassificacao("41", "I", "OP", "N"), "OK");
    EXPECT_EQ(peer.RequestCount(), 1u);
    EXPECT_EQ(r.Post_Reclassificacao("41", "U", "EP", "N"), "OK");
    corpo = net::ParseJson(peer.LastRequest().Body);
    EXPECT_EQ(corpo["operacao"], "update");
    EXPECT_EQ(corpo["dados"]["documento"], "EP41");
    EXPECT_EQ(corpo["dados"]["itens"].dump(),
              R"([{"codigo_produto_origem":"88020","codigo_almoxarifado_origem":8,"id_endereco_origem":" ",)"
              R"("codigo_produto_destino":88010,"codigo_almoxarifado_destino":8,"id_endereco_destino":" ",)"
              R"("quantidade":2,"peso":20}])");
}

}  // namespace
}  // namespace apiteste
