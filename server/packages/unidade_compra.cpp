// Stand-in of KORVA_MAT.F_UNIDADE_COMPRA: the purchase unit to propose for a
// material on an incoming invoice. The unit the same supplier's last stored
// item of that material came in, else the material's own unit.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

void RegisterUnidadeCompra() {
    ora::RegisterFunction(
        "KORVA_MAT.F_UNIDADE_COMPRA", {{"SEQUENCIAL_NOTA_ENTRADA#"}, {"CODIGO_MATERIAL#"}},
        [](ora::Session& s, std::vector<rtl::Variant>& a) -> rtl::Variant {
            if (a[1].IsNull()) return rtl::Null();
            auto anterior = s.Execute(
                "SELECT I.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.ITEM_ENTRADA I"
                " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
                " WHERE I.CODIGO_MATERIAL = :m AND I.CODIGO_UNIDADE_MEDIDA IS NOT NULL"
                "   AND I.SEQUENCIAL_NOTA_ENTRADA <> NVL(:n, -1)"
                "   AND N.CODIGO_FORNECEDOR = (SELECT X.CODIGO_FORNECEDOR FROM KORVA_MAT.NOTA_ENTRADA X"
                "                               WHERE X.SEQUENCIAL_NOTA_ENTRADA = :n)"
                " ORDER BY N.DATA_ENTRADA DESC, I.SEQUENCIAL_ITEM_ENTRADA DESC",
                {{"m", a[1]}, {"n", a[0]}});
            if (!anterior.rows.empty()) return anterior.rows[0][0];
            auto proprio = s.Execute("SELECT CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :m",
                                     {{"m", a[1]}});
            return proprio.rows.empty() ? rtl::Null() : proprio.rows[0][0];
        },
        ora::ValueKind::Text);
}

}  // namespace server::packages
