// Stand-in of the stored function that converts an item's purchase unit into
// the material's stock unit (KORVA_MAT.F_FATOR_CONVERSAO_COMPRA): 1 for the
// stock unit itself, the material's factor for a unit it has, null otherwise.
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

}  // namespace

void RegisterFatorConversaoCompra() {
    ora::RegisterFunction("KORVA_MAT.F_FATOR_CONVERSAO_COMPRA", {{"P_CODIGO_MATERIAL"}, {"P_UNIDADE"}},
                          [](Session& s, Args& a) { return FatorConversaoCompra(s, a[0], a[1]); },
                          ora::ValueKind::Number);
}

}  // namespace server::packages
