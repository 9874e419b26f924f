// Stand-ins of the stored functions behind an item's purchase unit: the
// conversion factor of a purchase unit into the material's stock unit
// (KORVA_MAT.F_FATOR_CONVERSAO_COMPRA: 1 for the stock unit itself, the
// material's factor for a unit it has, null otherwise) and the unit to
// propose for a material on an invoice (KORVA_MAT.F_UNIDADE_COMPRA: the unit
// of the purchase-order item the invoice delivers, else the stock unit).
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

Variant FatorConversaoCompra(Session& s, const Variant& material, const Variant& unidade) {
    if (material.IsNullOrEmpty() || unidade.IsNullOrEmpty()) return rtl::Null();
    auto estoque = s.Execute("SELECT CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :m",
                             {{"m", material}});
    if (!estoque.rows.empty() && !estoque.rows[0][0].IsNullOrEmpty() &&
        estoque.rows[0][0].AsString() == unidade.AsString())
        return Variant(1LL);
    auto fator = s.Execute(
        "SELECT FATOR FROM KORVA_MAT.MATERIAL_UNIDADE WHERE CODIGO_MATERIAL = :m AND CODIGO_UNIDADE_MEDIDA = :u",
        {{"m", material}, {"u", unidade}});
    return fator.rows.empty() ? rtl::Null() : fator.rows[0][0];
}

Variant UnidadeCompra(Session& s, const Variant& nota, const Variant& material) {
    auto pedido = s.Execute(
        "SELECT MIN(IC.UNIDADE) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OCE"
        "  JOIN KORVA_MAT.ITEM_COMPRA IC ON IC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA"
        "   AND IC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA"
        " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :n AND IC.CODIGO_MATERIAL = :m",
        {{"n", nota}, {"m", material}});
    if (!pedido.rows.empty() && !pedido.rows[0][0].IsNullOrEmpty()) return pedido.rows[0][0];
    auto estoque = s.Execute("SELECT CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :m",
                             {{"m", material}});
    return estoque.rows.empty() ? rtl::Null() : estoque.rows[0][0];
}

}  // namespace

void RegisterUnidadeCompra() {
    ora::RegisterFunction("KORVA_MAT.F_FATOR_CONVERSAO_COMPRA", {{"P_CODIGO_MATERIAL"}, {"P_UNIDADE"}},
                          [](Session& s, Args& a) { return FatorConversaoCompra(s, a[0], a[1]); },
                          ora::ValueKind::Number);
    ora::RegisterFunction("KORVA_MAT.F_UNIDADE_COMPRA", {{"P_SEQUENCIAL_NOTA_ENTRADA"}, {"P_CODIGO_MATERIAL"}},
                          [](Session& s, Args& a) { return UnidadeCompra(s, a[0], a[1]); }, ora::ValueKind::Text);
}

}  // namespace server::packages
