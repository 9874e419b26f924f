// Stand-ins of the expedition routines the box transfer calls: an order
// item recomputed from its shipped boxes (KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.
// ATUALIZA_ITEM_PEDIDO), the reception-consistency rows of a box that moved
// to another order (ATUALIZA_CONSIST_ITEM_RECEPCAO), and whether a material
// is a virtual composition (KORVA_MAT.COMPOSICAO_VIRTUAL). Each reads and
// writes the store's real rows.
#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

void RegisterExpedicao() {
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    // The item's shipped quantity and weight are those of its boxes.
    ora::RegisterProcedure(
        "KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO", {{"P_SEQUENCIAL_ITEM_PEDIDO"}}, [](Session& s, Args& a) {
            s.Execute("UPDATE KORVA_VEN.ITEM_PEDIDO I"
                      "   SET QUANTIDADE_EXPEDIDA = (SELECT NVL(SUM(NVL(L.QUANTIDADE, 1)), 0)"
                      "                               FROM KORVA_VEN.ITEM_PEDIDO_LOTE L"
                      "                              WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO),"
                      "       QUANTIDADE_PESO = (SELECT NVL(SUM(L.PESO), 0) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L"
                      "                           WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)"
                      " WHERE I.SEQUENCIAL_ITEM_PEDIDO = :item",
                      {{"item", a[0]}});
            return Variant();
        });

    // The expected box follows it to the order it now belongs to.
    ora::RegisterProcedure(
        "KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO", {{"P_ID_ITEM_PEDIDO_LOTE"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT L.NUMERO_CAIXA, I.SEQUENCIAL_PEDIDO FROM KORVA_VEN.ITEM_PEDIDO_LOTE L"
                               "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO"
                               " WHERE L.ID_ITEM_PEDIDO_LOTE = :id",
                               {{"id", a[0]}});
            if (r.rows.empty() || r.rows[0][0].IsNullOrEmpty()) return Variant();
            s.Execute("UPDATE KORVA_VEN.CONSISTENCIA_ITEM_RECEPCAO SET SEQUENCIAL_PEDIDO = :pedido"
                      " WHERE NUMERO_CAIXA = :caixa",
                      {{"pedido", r.rows[0][1]}, {"caixa", r.rows[0][0]}});
            return Variant();
        });

    ora::RegisterFunction(
        "KORVA_MAT.COMPOSICAO_VIRTUAL", {{"P_CODIGO_MATERIAL"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NVL(COMPOSICAO_VIRTUAL, 0) FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :m",
                               {{"m", a[0]}});
            return Variant(r.rows.empty() || r.rows[0][0].IsNullOrEmpty() ? 0 : r.rows[0][0].AsInteger());
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
