// Stand-ins of the batch routines of an incoming-invoice item: the product
// quantity in the material's stock unit, and the batches proposed for an
// item that has none yet.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

double NumeroLote(const Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }

}  // namespace

void RegisterLoteValidade() {
    // A product's quantity in its material's stock unit: a product sold in
    // boxes counts its pieces per box; one in the stock unit counts as is.
    ora::RegisterFunction(
        "KORVA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA", {{"P_SEQUENCIAL_PRODUTO"}, {"P_QUANTIDADE"}},
        [](Session& s, Args& a) {
            if (a[1].IsNull()) return rtl::Null();
            auto r = s.Execute("SELECT P.QUANTIDADE_CAIXA, P.CODIGO_UNIDADE_MEDIDA, M.CODIGO_UNIDADE_MEDIDA"
                               "  FROM KORVA_VEN.PRODUTO P"
                               "  LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"
                               " WHERE P.SEQUENCIAL_PRODUTO = :p",
                               {{"p", a[0]}});
            const double quantidade = NumeroLote(a[1]);
            if (r.rows.empty()) return Variant(quantidade);
            const double caixa = NumeroLote(r.rows[0][0]);
            const bool mesmaUnidade = r.rows[0][1].IsNullOrEmpty() || r.rows[0][2].IsNullOrEmpty() ||
                                      r.rows[0][1].AsString() == r.rows[0][2].AsString();
            return Variant(mesmaUnidade || caixa <= 0 ? quantidade : quantidade * caixa);
        },
        ora::ValueKind::Number);
    // Proposes the batches of an item without any: one batch of the
    // material's product in its stock unit for the item's whole stock
    // quantity, to be completed with expiry and batch number. An item that
    // already has batches, or a material without such a product, gets none.
    ora::RegisterProcedure(
        "KORVA_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE", {{"P_SEQUENCIAL_ITEM"}, {"P_CODIGO_MATERIAL"}},
        [](Session& s, Args& a) {
            auto existentes = s.Execute("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = :i",
                                        {{"i", a[0]}});
            if (NumeroLote(existentes.rows[0][0]) > 0) return Variant();
            auto item = s.Execute("SELECT QUANTIDADE_UND FROM KORVA_MAT.ITEM_ENTRADA"
                                  " WHERE SEQUENCIAL_ITEM_ENTRADA = :i AND CODIGO_MATERIAL = :m",
                                  {{"i", a[0]}, {"m", a[1]}});
            if (item.rows.empty() || NumeroLote(item.rows[0][0]) <= 0) return Variant();
            auto produto = s.Execute("SELECT P.SEQUENCIAL_PRODUTO FROM KORVA_VEN.PRODUTO P"
                                     "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"
                                     " WHERE P.CODIGO_MATERIAL = :m"
                                     "   AND NVL(P.CODIGO_UNIDADE_MEDIDA, M.CODIGO_UNIDADE_MEDIDA) = M.CODIGO_UNIDADE_MEDIDA"
                                     " ORDER BY P.SEQUENCIAL_PRODUTO",
                                     {{"m", a[1]}});
            if (produto.rows.empty()) return Variant();
            auto chave = s.Execute("SELECT KORVA_MAT.SQ_LOTE_VALIDADE.NEXTVAL FROM DUAL");
            s.Execute("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA,"
                      " SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (:id, :i, :p, :q)",
                      {{"id", chave.rows[0][0]}, {"i", a[0]}, {"p", produto.rows[0][0]}, {"q", item.rows[0][0]}});
            return Variant();
        });
}

}  // namespace server::packages
