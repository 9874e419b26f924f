// Stand-ins of the server routines that generate what an incoming invoice
// still lacks: its items from the purchase orders it delivers
// (KORVA_MAT.PKG_ITEM_ENTRADA), the cost distribution of a freight invoice from the invoices it carried
// (KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO) and a distribution from a distribution
// table (KORVA_GER.PKG_TABELA_RATEIO_ITEM). They write in the caller's
// transaction and commit nothing themselves: the caller's block decides.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

// The next key of a table whose keys the server hands out itself.
Variant ProximaChave(Session& s, const std::string& tabela, const std::string& coluna) {
    auto r = s.Execute("SELECT NVL(MAX(" + coluna + "), 0) + 1 FROM " + tabela);
    return r.rows[0][0];
}

Variant Cabecalho(Session& s, const Variant& chave, const char* coluna) {
    auto r = s.Execute(
        std::string("SELECT N.") + coluna + " FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :k",
        {{"k", chave}});
    return r.rows.empty() ? rtl::Null() : r.rows[0][0];
}

Variant EhFrete(Session& s, const Variant& chave) {
    auto r = s.Execute(
        "SELECT NVL(C.FRETE, 0) FROM KORVA_MAT.NOTA_ENTRADA N"
        "  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :k",
        {{"k", chave}});
    return r.rows.empty() ? Variant(0LL) : r.rows[0][0];
}

// One item for each purchase-order item the invoice delivers whose material
// it does not carry yet, at the order's quantity and price, under the
// invoice's first tax-line operation code, in the first active warehouse
// stocking the material for the invoice's company.
void GeraItemEntrada(Session& s, const Variant& chave) {
    auto natureza = s.Execute(
        "SELECT MIN(CODIGO_NATUREZA_OPERACAO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
        {{"k", chave}});
    const Variant cfop = natureza.rows.empty() ? rtl::Null() : natureza.rows[0][0];
    auto pedidos = s.Execute(
        "SELECT IC.CODIGO_MATERIAL, IC.QUANTIDADE, IC.UNIDADE, IC.VALOR_UNITARIO,"
        "       ROUND(NVL(IC.QUANTIDADE, 0) * NVL(IC.VALOR_UNITARIO, 0), 2),"
        "       (SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.NOTA_ENTRADA N"
        "         WHERE N.SEQUENCIAL_NOTA_ENTRADA = OCE.SEQUENCIAL_NOTA_ENTRADA"
        "           AND E.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND E.CODIGO_MATERIAL = IC.CODIGO_MATERIAL"
        "           AND NVL(E.ATIVO, 1) = 1)"
        "  FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OCE"
        "  JOIN KORVA_MAT.ITEM_COMPRA IC ON IC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA"
        "       AND IC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA"
        " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :k"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = :k"
        "                      AND I.CODIGO_MATERIAL = IC.CODIGO_MATERIAL)"
        " ORDER BY IC.ANO_ORDEM_COMPRA, IC.NUMERO_ORDEM_COMPRA, IC.ITEM",
        {{"k", chave}});
    for (const auto& p : pedidos.rows)
        s.Execute(
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL,"
            " CODIGO_NATUREZA_OPERACAO, CODIGO_ALMOXARIFADO)"
            " VALUES (:id, :k, :mat, :qtd, :un, :unit, :valor, :valor, :nat, :almox)",
            {{"id", ProximaChave(s, "KORVA_MAT.ITEM_ENTRADA", "SEQUENCIAL_ITEM_ENTRADA")},
             {"k", chave},
             {"mat", p[0]},
             {"qtd", p[1]},
             {"un", p[2]},
             {"unit", p[3]},
             {"valor", p[4]},
             {"nat", cfop},
             {"almox", p[5]}});
}

void InsereCusto(Session& s, const Variant& chave, const Variant& empenho, const Variant& objeto, const Variant& valor,
                 const char* origem) {
    s.Execute(
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO,"
        " CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) VALUES (:id, :k, :emp, :obj, :valor, :origem)",
        {{"id", ProximaChave(s, "KORVA_MAT.NOTA_ENTRADA_CUSTO", "ID_NOTA_ENTRADA_CUSTO")},
         {"k", chave},
         {"emp", empenho},
         {"obj", objeto},
         {"valor", valor},
         {"origem", Variant(std::string(origem))}});
}

// A freight invoice without a generated distribution charges each carried
// invoice's freight to that invoice's first distribution row (or to the
// freight invoice's own commitment and cost object).
void GeraCustoNotaFrete(Session& s, const Variant& chave) {
    if (EhFrete(s, chave).AsInteger() != 1) return;
    auto gerado = s.Execute(
        "SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = :k AND ORIGEM = 'A'",
        {{"k", chave}});
    if (gerado.rows[0][0].AsInteger() > 0) return;
    const Variant empenho = Cabecalho(s, chave, "CODIGO_EMPENHO");
    const Variant objeto = Cabecalho(s, chave, "CODIGO_OBJETO_CUSTO");
    auto carregadas = s.Execute(
        "SELECT FN.VALOR_FRETE,"
        "       (SELECT MIN(C.CODIGO_EMPENHO) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO C"
        "         WHERE C.SEQUENCIAL_NOTA_ENTRADA = FN.SEQUENCIAL_NOTA_ENTRADA),"
        "       (SELECT MIN(C.CODIGO_OBJETO_CUSTO) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO C"
        "         WHERE C.SEQUENCIAL_NOTA_ENTRADA = FN.SEQUENCIAL_NOTA_ENTRADA)"
        "  FROM KORVA_MAT.FRETE_NOTA_ENTRADA FN WHERE FN.SEQUENCIAL_NOTA_FRETE = :k"
        " ORDER BY FN.SEQUENCIAL_NOTA_ENTRADA",
        {{"k", chave}});
    for (const auto& c : carregadas.rows)
        InsereCusto(s, chave, c[1].IsNullOrEmpty() ? empenho : c[1], c[1].IsNullOrEmpty() ? objeto : c[2], c[0], "A");
}

// The invoice's total shared by the table's percentages, the rounding
// residue on the last share.
void IncluirNotaEntradaCusto(Session& s, const Variant& tabela, const Variant& chave) {
    const Variant totalNota = Cabecalho(s, chave, "VALOR_TOTAL");
    const double total = totalNota.IsNullOrEmpty() ? 0 : totalNota.AsFloat();
    auto partes = s.Execute(
        "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, NVL(PERCENTUAL, 0) FROM KORVA_GER.TABELA_RATEIO_ITEM"
        " WHERE ID_TABELA_RATEIO = :t ORDER BY CODIGO_EMPENHO",
        {{"t", tabela}});
    double distribuido = 0;
    for (size_t i = 0; i < partes.rows.size(); ++i) {
        const auto& p = partes.rows[i];
        double valor = static_cast<double>(static_cast<long long>(total * p[2].AsFloat() + 0.5)) / 100.0;
        if (i + 1 == partes.rows.size())
            valor = static_cast<double>(static_cast<long long>((total - distribuido) * 100 + 0.5)) / 100.0;
        distribuido += valor;
        InsereCusto(s, chave, p[0], p[1], Variant(valor), "T");
    }
}

}  // namespace

void RegisterGeracaoEntrada() {
    ora::RegisterProcedure("KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
                           [](Session& s, Args& a) {
                               GeraItemEntrada(s, a[0]);
                               return Variant();
                           });
    ora::RegisterProcedure("KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
                           [](Session& s, Args& a) {
                               GeraCustoNotaFrete(s, a[0]);
                               return Variant();
                           });
    ora::RegisterProcedure("KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO",
                           {{"P_ID_TABELA_RATEIO"}, {"P_SEQUENCIAL_NOTA_ENTRADA"}}, [](Session& s, Args& a) {
                               IncluirNotaEntradaCusto(s, a[0], a[1]);
                               return Variant();
                           });
}

}  // namespace server::packages
