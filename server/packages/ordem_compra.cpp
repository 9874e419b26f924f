// Stand-ins of the server routines around purchase orders that the invoice
// editor calls: the rate of an index at a date (KORVA_FIN.VALOR_INDICE), the
// payment terms of an order as one text
// (KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO) and the invoice
// items of one delivered order (KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA
// with the order's year and number), and the approval level of an order
// (KORVA_MAT.TIPO_ALCADA, KORVA_MAT.SEQUENCIAL_ALCADA). They write in the
// caller's transaction.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

// The last rate of the index on or before the date; Null without one.
Variant ValorIndice(Session& s, const Variant& indice, const Variant& data) {
    if (indice.IsNullOrEmpty()) return rtl::Null();
    auto r = s.Execute(
        "SELECT C.VALOR FROM KORVA_FIN.COTACAO_INDICE C WHERE C.CODIGO_INDICE = :i"
        "   AND C.DATA_COTACAO = (SELECT MAX(X.DATA_COTACAO) FROM KORVA_FIN.COTACAO_INDICE X"
        "                          WHERE X.CODIGO_INDICE = :i AND X.DATA_COTACAO <= :d)",
        {{"i", indice}, {"d", data}});
    return r.rows.empty() ? rtl::Null() : r.rows[0][0];
}

// The payment forms of the order's quotation for its supplier, by due date,
// joined by " / "; Null without any.
Variant ConcatenaFormaPagamento(Session& s, const Variant& numero, const Variant& ano) {
    auto r = s.Execute(
        "SELECT F.DESCRICAO FROM KORVA_MAT.ORDEM_COMPRA O"
        "  JOIN KORVA_MAT.PAGAMENTO_COMPRA P ON P.ANO_COTACAO = O.ANO_COTACAO AND P.PROCESSO = O.PROCESSO"
        "       AND P.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR"
        "  JOIN KORVA_MAT.FORMA_PAGAMENTO F ON F.CODIGO_FORMA_PAGAMENTO = P.CODIGO_FORMA_PAGAMENTO"
        " WHERE O.NUMERO_ORDEM_COMPRA = :n AND O.ANO_ORDEM_COMPRA = :a"
        " ORDER BY P.DATA_VENCIMENTO, P.ID_PAGAMENTO_COMPRA",
        {{"n", numero}, {"a", ano}});
    std::string texto;
    for (const auto& l : r.rows) {
        if (l[0].IsNullOrEmpty()) continue;
        if (!texto.empty()) texto += " / ";
        texto += l[0].AsString();
    }
    return texto.empty() ? rtl::Null() : Variant(texto);
}

// One invoice item per pending item of the order (quantity not yet
// received), at the order's unit price in the order's index converted at
// the invoice's issue date, in the first active warehouse stocking the
// material for the invoice's company. Items already generated from the order
// are not generated again.
void GeraItemOrdem(Session& s, const Variant& nota, const Variant& ano, const Variant& ordem) {
    auto cabecalho = s.Execute(
        "SELECT N.DATA_EMISSAO, O.CODIGO_INDICE, (SELECT MIN(T.CODIGO_NATUREZA_OPERACAO)"
        "   FROM KORVA_MAT.TRIBUTACAO_ENTRADA T WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"
        "  FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_MAT.ORDEM_COMPRA O"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :k AND O.ANO_ORDEM_COMPRA = :a AND O.NUMERO_ORDEM_COMPRA = :o",
        {{"k", nota}, {"a", ano}, {"o", ordem}});
    if (cabecalho.rows.empty())
        ora::RaiseApplicationError(20001, "Ordem de compra " + ano.AsString() + "/" + ordem.AsString() +
                                              " ou nota de entrada inexistente.");
    const Variant taxa = ValorIndice(s, cabecalho.rows[0][1], cabecalho.rows[0][0]);
    const double fator = taxa.IsNullOrEmpty() || taxa.AsFloat() == 0 ? 1.0 : taxa.AsFloat();
    auto itens = s.Execute(
        "SELECT IC.CODIGO_MATERIAL, NVL(IC.QUANTIDADE, 0) - NVL(IC.QUANTIDADE_RECEBIDA, 0), IC.UNIDADE,"
        "       NVL(IC.VALOR_UNITARIO, 0),"
        "       (SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.NOTA_ENTRADA N"
        "         WHERE N.SEQUENCIAL_NOTA_ENTRADA = :k AND E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
        "           AND E.CODIGO_MATERIAL = IC.CODIGO_MATERIAL AND NVL(E.ATIVO, 1) = 1)"
        "  FROM KORVA_MAT.ITEM_COMPRA IC"
        " WHERE IC.ANO_ORDEM_COMPRA = :a AND IC.NUMERO_ORDEM_COMPRA = :o"
        "   AND NVL(IC.QUANTIDADE, 0) > NVL(IC.QUANTIDADE_RECEBIDA, 0)"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :k"
        "                      AND I.CODIGO_MATERIAL = IC.CODIGO_MATERIAL)"
        " ORDER BY IC.ITEM",
        {{"k", nota}, {"a", ano}, {"o", ordem}});
    for (const auto& p : itens.rows) {
        const double unitario = p[3].AsFloat() * fator;
        const double valor = static_cast<double>(static_cast<long long>(p[1].AsFloat() * unitario * 100 + 0.5)) / 100;
        auto chave = s.Execute("SELECT NVL(MAX(SEQUENCIAL_ITEM_ENTRADA), 0) + 1 FROM KORVA_MAT.ITEM_ENTRADA");
        s.Execute(
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL,"
            " CODIGO_NATUREZA_OPERACAO, CODIGO_ALMOXARIFADO)"
            " VALUES (:id, :k, :mat, :qtd, :un, :unit, :valor, :valor, :nat, :almox)",
            {{"id", chave.rows[0][0]},
             {"k", nota},
             {"mat", p[0]},
             {"qtd", p[1]},
             {"un", p[2]},
             {"unit", Variant(unitario)},
             {"valor", Variant(valor)},
             {"nat", cabecalho.rows[0][2]},
             {"almox", p[4]}});
    }
}

// A column of the order (year, number); Null for an order that is not there.
Variant ColunaOrdem(Session& s, const char* coluna, const Variant& ano, const Variant& numero) {
    auto r = s.Execute(std::string("SELECT ") + coluna +
                           " FROM KORVA_MAT.ORDEM_COMPRA WHERE ANO_ORDEM_COMPRA = :a AND NUMERO_ORDEM_COMPRA = :n",
                       {{"a", ano}, {"n", numero}});
    return r.rows.empty() ? rtl::Null() : r.rows[0][0];
}

}  // namespace

void RegisterOrdemCompra() {
    // The approval level of an order: its kind ('N' normal, 'E' special)
    // and its number, as the order was approved.
    ora::RegisterFunction(
        "KORVA_MAT.TIPO_ALCADA", {{"P_ANO_ORDEM_COMPRA"}, {"P_NUMERO_ORDEM_COMPRA"}},
        [](Session& s, Args& a) { return ColunaOrdem(s, "TIPO_ALCADA", a[0], a[1]); }, ora::ValueKind::Text);
    ora::RegisterFunction(
        "KORVA_MAT.SEQUENCIAL_ALCADA", {{"P_ANO_ORDEM_COMPRA"}, {"P_NUMERO_ORDEM_COMPRA"}},
        [](Session& s, Args& a) { return ColunaOrdem(s, "SEQUENCIAL_ALCADA", a[0], a[1]); }, ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA_FIN.VALOR_INDICE", {{"P_CODIGO_INDICE"}, {"P_DATA"}},
        [](Session& s, Args& a) { return ValorIndice(s, a[0], a[1]); }, ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO", {{"P_NUMERO_ORDEM_COMPRA"}, {"P_ANO_ORDEM_COMPRA"}},
        [](Session& s, Args& a) { return ConcatenaFormaPagamento(s, a[0], a[1]); }, ora::ValueKind::Text);
    ora::RegisterProcedure("KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA",
                           {{"P_SEQUENCIAL_NOTA_ENTRADA"}, {"P_ANO_ORDEM_COMPRA"}, {"P_NUMERO_ORDEM_COMPRA"}},
                           [](Session& s, Args& a) {
                               GeraItemOrdem(s, a[0], a[1], a[2]);
                               return Variant();
                           });
}

}  // namespace server::packages
