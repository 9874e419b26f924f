// TReclassificacao: the four sources of a reclassification and the post.
#include "banking/api/Webhooks_API_Reclassificacao.h"

#include <cmath>

#include "banking/api/Webhooks_API_Conn.h"
#include "platform/db/query.h"
#include "platform/net/json_dataset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// A reclassification order's origin (PO, MO) and destination (I, PI, MI)
// products and its entry lots (L), from its order O and its table T; the
// header's check and the items' rows join them alike.
const char* const kProdutosDaOrdem =
    "  JOIN KORVA_VEN.PRODUTO PO ON PO.SEQUENCIAL_PRODUTO = O.SEQUENCIAL_PRODUTO\n"
    "  JOIN KORVA_MAT.MATERIAL MO ON MO.CODIGO_MATERIAL = PO.CODIGO_MATERIAL\n"
    "  JOIN KORVA_PCP.ITEM_PCP I ON I.ID_TABELA_PCP = T.ID_TABELA_PCP\n"
    "  JOIN KORVA_VEN.PRODUTO PI ON PI.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "  JOIN KORVA_MAT.MATERIAL MI ON MI.CODIGO_MATERIAL = PI.CODIGO_MATERIAL\n"
    "  JOIN KORVA_PCP.LOTE_ENTRADA L ON L.ID_TABELA_PCP = T.ID_TABELA_PCP";

// One row per source document: a production order of reclassification, an
// incoming invoice, the orders of a load, a production order with deboning.
const char* const kCabecalho[] = {
    "SELECT * FROM (",
    "SELECT T.CODIGO_EMPRESA, T.DATA_CRIACAO DATA, 'OP' || TO_CHAR(T.ID_TABELA_PCP) DOCUMENTO",
    "  FROM KORVA_PCP.TABELA_PCP T",
    " WHERE :tipo = 'OP' AND T.ID_TABELA_PCP = :id_reclassificacao AND T.OPERACAO = 'C'",
    "   AND EXISTS (SELECT 1 FROM KORVA_PCP.ORDEM_PRODUCAO O",
    kProdutosDaOrdem,
    "                WHERE O.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO",
    "                  AND MO.ID_TIPO_ITEM_EFD IS NOT NULL AND MI.ID_TIPO_ITEM_EFD IS NOT NULL)",
    "UNION ALL",
    "SELECT N.CODIGO_EMPRESA, N.DATA_ENTRADA DATA, 'NE' || TO_CHAR(N.SEQUENCIAL_NOTA_ENTRADA) DOCUMENTO",
    "  FROM KORVA_MAT.NOTA_ENTRADA N",
    " WHERE :tipo = 'NF' AND N.SEQUENCIAL_NOTA_ENTRADA = :id_reclassificacao",
    "   AND EXISTS (SELECT 1 FROM KORVA_MAT.FORNECEDOR F",
    "                 JOIN KORVA_VEN.RECEPCAO_PRODUTO R ON R.ID_ENTIDADE = F.ID_ENTIDADE",
    "                 JOIN KORVA_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO",
    "                 JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = IR.CODIGO_MATERIAL",
    "                WHERE F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
    "                  AND R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE",
    "                  AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA IE",
    "                               WHERE IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
    "                                 AND (IE.CODIGO_MATERIAL = P.CODIGO_MATERIAL",
    "                                      OR IE.CODIGO_MATERIAL IN (SELECT PP.CODIGO_MATERIAL",
    "                                           FROM KORVA_VEN.COMPOSICAO C",
    "                                           JOIN KORVA_VEN.PRODUTO PP ON PP.SEQUENCIAL_PRODUTO ="
    " C.SEQUENCIAL_PRODUTO",
    "                                          WHERE C.SEQUENCIAL_PRODUTO_ITEM = P.SEQUENCIAL_PRODUTO))))",
    "UNION ALL",
    "SELECT P.CODIGO_EMPRESA, P.DATA_EMISSAO DATA, 'ROM' || TO_CHAR(R.NUMERO_ROMANEIO) DOCUMENTO",
    "  FROM KORVA_VEN.PEDIDO P",
    "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO",
    " WHERE :tipo = 'FAT' AND P.SEQUENCIAL_ROMANEIO = :id_reclassificacao",
    "   AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO I",
    "                 JOIN KORVA_VEN.ENTRADA_ESTOQUE E ON E.ID_ENTRADA_ESTOQUE = I.ID_ENTRADA_ESTOQUE",
    "                 JOIN KORVA_VEN.LOTE_ITEM_PEDIDO L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
    "                 JOIN KORVA_VEN.PRODUTO PL ON PL.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO",
    "                 JOIN KORVA_MAT.MATERIAL ML ON ML.CODIGO_MATERIAL = PL.CODIGO_MATERIAL",
    "                WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND ML.ID_TIPO_ITEM_EFD IS NOT NULL)",
    "UNION ALL",
    "SELECT T.CODIGO_EMPRESA, T.DATA_CRIACAO DATA, 'EP' || TO_CHAR(T.ID_TABELA_PCP) DOCUMENTO",
    "  FROM KORVA_PCP.TABELA_PCP T",
    " WHERE :tipo = 'EP' AND T.ID_TABELA_PCP = :id_reclassificacao",
    "   AND EXISTS (SELECT 1 FROM KORVA_PCP.PESAGEM_DESOSSA D",
    "                 JOIN KORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = D.SEQUENCIAL_PRODUTO",
    "                WHERE D.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO)",
    ") ORDER BY DATA, DOCUMENTO",
};

// The reclassified items of the same sources; only rows whose origin and
// destination products differ. Addresses are not kept: one blank.
const char* const kItens[] = {
    "SELECT * FROM (",
    "SELECT PO.CODIGO_MATERIAL CODIGO_PRODUTO_ORIGEM, L.CODIGO_ALMOXARIFADO CODIGO_ALMOXARIFADO_ORIGEM,",
    "       ' ' ID_ENDERECO_ORIGEM, PI.CODIGO_MATERIAL CODIGO_PRODUTO_DESTINO,",
    "       L.CODIGO_ALMOXARIFADO CODIGO_ALMOXARIFADO_DESTINO, ' ' ID_ENDERECO_DESTINO,",
    "       COUNT(L.ID_LOTE_ENTRADA) QUANTIDADE, SUM(NVL(L.PESO, 0)) PESO",
    "  FROM KORVA_PCP.TABELA_PCP T",
    "  JOIN KORVA_PCP.ORDEM_PRODUCAO O ON O.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO",
    kProdutosDaOrdem,
    " WHERE :tipo = 'OP' AND T.ID_TABELA_PCP = :id_reclassificacao AND T.OPERACAO = 'C'",
    "   AND MO.ID_TIPO_ITEM_EFD IS NOT NULL AND MI.ID_TIPO_ITEM_EFD IS NOT NULL",
    "   AND PO.CODIGO_MATERIAL <> PI.CODIGO_MATERIAL",
    " GROUP BY PO.CODIGO_MATERIAL, PI.CODIGO_MATERIAL, L.CODIGO_ALMOXARIFADO",
    "UNION ALL",
    "SELECT TO_CHAR(X.MATERIAL_ORIGEM), X.CODIGO_ALMOXARIFADO, ' ', TO_CHAR(X.CODIGO_MATERIAL),",
    "       X.CODIGO_ALMOXARIFADO, ' ', SUM(X.QUANTIDADE), SUM(X.PESO)",
    "  FROM (SELECT IR.CODIGO_MATERIAL, IR.CODIGO_ALMOXARIFADO, NVL(IR.PESO, 0) PESO,",
    "               CASE WHEN NVL(P.COMPOSICAO_CARGA, 0) = 1",
    "                    THEN (SELECT NVL(SUM(C.QUANTIDADE), 0) FROM KORVA_VEN.COMPOSICAO C",
    "                           WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)",
    "                    WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 0 OR NVL(IR.QUANTIDADE, 0) = 0 THEN 1",
    "                    ELSE IR.QUANTIDADE END QUANTIDADE,",
    "               (SELECT MAX(IE.CODIGO_MATERIAL) FROM KORVA_MAT.ITEM_ENTRADA IE",
    "                 WHERE IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
    "                   AND (IE.CODIGO_MATERIAL = P.CODIGO_MATERIAL",
    "                        OR IE.CODIGO_MATERIAL IN (SELECT PP.CODIGO_MATERIAL FROM KORVA_VEN.COMPOSICAO C",
    "                             JOIN KORVA_VEN.PRODUTO PP ON PP.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO",
    "                            WHERE C.SEQUENCIAL_PRODUTO_ITEM = P.SEQUENCIAL_PRODUTO))) MATERIAL_ORIGEM",
    "          FROM KORVA_MAT.NOTA_ENTRADA N",
    "          JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
    "          JOIN KORVA_VEN.RECEPCAO_PRODUTO R ON R.ID_ENTIDADE = F.ID_ENTIDADE",
    "               AND R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE",
    "          JOIN KORVA_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO",
    "          JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = IR.CODIGO_MATERIAL",
    "         WHERE :tipo = 'NF' AND N.SEQUENCIAL_NOTA_ENTRADA = :id_reclassificacao) X",
    " WHERE X.MATERIAL_ORIGEM IS NOT NULL AND X.MATERIAL_ORIGEM <> X.CODIGO_MATERIAL",
    " GROUP BY X.MATERIAL_ORIGEM, X.CODIGO_MATERIAL, X.CODIGO_ALMOXARIFADO",
    "UNION ALL",
    "SELECT PL.CODIGO_MATERIAL, L.CODIGO_ALMOXARIFADO, ' ', PE.CODIGO_MATERIAL, L.CODIGO_ALMOXARIFADO, ' ',",
    "       COUNT(L.ID_LOTE_ITEM_PEDIDO), SUM(NVL(L.PESO, 0))",
    "  FROM KORVA_VEN.PEDIDO P",
    "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
    "  JOIN KORVA_VEN.ENTRADA_ESTOQUE E ON E.ID_ENTRADA_ESTOQUE = I.ID_ENTRADA_ESTOQUE",
    "  JOIN KORVA_VEN.PRODUTO PE ON PE.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO",
    "  JOIN KORVA_VEN.LOTE_ITEM_PEDIDO L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
    "  JOIN KORVA_VEN.PRODUTO PL ON PL.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO",
    "  JOIN KORVA_MAT.MATERIAL ML ON ML.CODIGO_MATERIAL = PL.CODIGO_MATERIAL",
    " WHERE :tipo = 'FAT' AND P.SEQUENCIAL_ROMANEIO = :id_reclassificacao",
    "   AND ML.ID_TIPO_ITEM_EFD IS NOT NULL AND PL.CODIGO_MATERIAL <> PE.CODIGO_MATERIAL",
    " GROUP BY PL.CODIGO_MATERIAL, PE.CODIGO_MATERIAL, L.CODIGO_ALMOXARIFADO",
    "UNION ALL",
    "SELECT TO_CHAR(PC.CODIGO_MATERIAL), M.CODIGO_ALMOXARIFADO, ' ', PD.CODIGO_MATERIAL, M.CODIGO_ALMOXARIFADO, ' ',",
    "       COUNT(M.ID_MOVIMENTO_ORDEM_PRODUCAO), SUM(M.PESO)",
    "  FROM KORVA_PCP.TABELA_PCP T",
    "  JOIN KORVA_PCP.MOVIMENTO_ORDEM_PRODUCAO M ON M.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO",
    "  JOIN KORVA_PCP.TIPO_MOVIMENTO TM ON TM.ID_TIPO_MOVIMENTO = M.ID_TIPO_MOVIMENTO",
    "  JOIN KORVA_VEN.PRODUTO PD ON PD.SEQUENCIAL_PRODUTO = M.SEQUENCIAL_PRODUTO",
    "  JOIN KORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = M.SEQUENCIAL_PRODUTO",
    "  JOIN KORVA_VEN.PRODUTO PC ON PC.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_ITEM",
    " WHERE :tipo = 'EP' AND T.ID_TABELA_PCP = :id_reclassificacao",
    "   AND TM.CLASSIFICACAO = 'R' AND M.OPERACAO = 'S' AND M.QUANTIDADE > 0 AND M.PESO > 0",
    "   AND EXISTS (SELECT 1 FROM KORVA_PCP.PESAGEM_DESOSSA D",
    "                WHERE D.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO AND D.SEQUENCIAL_PRODUTO = M.SEQUENCIAL_PRODUTO)",
    "   AND PC.CODIGO_MATERIAL <> PD.CODIGO_MATERIAL",
    " GROUP BY PC.CODIGO_MATERIAL, PD.CODIGO_MATERIAL, M.CODIGO_ALMOXARIFADO",
    ") ORDER BY CODIGO_PRODUTO_ORIGEM, CODIGO_PRODUTO_DESTINO",
};

template <size_t N>
void Monta(db::Query& q, const char* const (&linhas)[N]) {
    for (const char* l : linhas) q.SQL.Add(l);
}

// The dataset converter writes whole numbers as JSON integers.
net::Json LinhaJson(const db::Dataset& ds) {
    net::Json j = net::DatasetRowToJson(ds);
    for (auto& [nome, valor] : j.items()) {
        (void)nome;
        if (valor.is_number_float()) {
            const double v = valor.get<double>();
            if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) valor = static_cast<int64_t>(v);
        }
    }
    return j;
}

}  // namespace

TReclassificacao::TReclassificacao()
    : TReclassificacao_(std::make_unique<db::Query>("Data_Base")),
      TItemReclassificacao_(std::make_unique<db::Query>("Data_Base")) {
    Monta(*TReclassificacao_, kCabecalho);
    Monta(*TItemReclassificacao_, kItens);
}

TReclassificacao::~TReclassificacao() = default;

std::string TReclassificacao::Post_Reclassificacao(const std::string& AId_Reclassificacao,
                                                   const std::string& AOperacao,
                                                   const std::string& ATipoReclassificacao,
                                                   const std::string& AJsonRetorno) {
    TConexao conexao;  // connects now; a failure to connect is the caller's
    if (!conexao.RecursoHabilitado("TalvorenWebhooks", "Reclassificacao")) return "OK";
    try {
        const double id = rtl::StrToFloatDef(rtl::Trim(AId_Reclassificacao), 0, rtl::FormatSettings::Invariant());
        for (db::Query* q : {TReclassificacao_.get(), TItemReclassificacao_.get()}) {
            q->Close();
            q->ParamByName("id_reclassificacao").SetAsFloat(id);
            q->ParamByName("tipo").SetAsString(ATipoReclassificacao);
        }
        TReclassificacao_->Open();
        if (TReclassificacao_->Eof()) return "OK";
        TItemReclassificacao_->Open();
        if (TItemReclassificacao_->Eof())
            return "Não foi encontrado o item para a Reclassificacao informada: " + AId_Reclassificacao;

        const std::string servico = conexao.RetornaNomeServico("TalvorenWebhooks", "Reclassificacao");
        net::Json dados = LinhaJson(*TReclassificacao_);
        net::Json itens = net::Json::array();
        for (; !TItemReclassificacao_->Eof(); TItemReclassificacao_->Next())
            itens.push_back(LinhaJson(*TItemReclassificacao_));
        dados["itens"] = itens;
        net::Json corpo = net::Json::object();
        corpo["documento"] = "Reclassificacao";
        corpo["operacao"] = conexao.RetornaOperacao(AOperacao);
        corpo["id_integracao"] = net::ParseJson(rtl::Trim(AId_Reclassificacao));
        corpo["dados"] = dados;

        int status = 0;
        return conexao.RequestJson("TalvorenWebhooks", "I", servico, AId_Reclassificacao, corpo, status, AOperacao,
                                   AJsonRetorno);
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace korva
