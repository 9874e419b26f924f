// Stand-ins of the fiscal packages the frame's tax helpers call: whether the
// consumption-tax reform is in force on a date (from the start date in the
// system settings) and whether a product falls under single-phase fuel
// taxation (its ANP code has an ad-rem rate row).
#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

void RegisterFiscal() {
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    // 1 from the settings' INICIO_REFORMA_TRIBUTARIA on, 0 before it or when unset.
    ora::RegisterFunction(
        "KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.REFORMA_TRIBUTARIA_ATIVA", {{"P_DATA_REFERENCIA"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT CASE WHEN C.INICIO_REFORMA_TRIBUTARIA IS NOT NULL"
                " AND TRUNC(NVL(:d, SYSDATE)) >= TRUNC(C.INICIO_REFORMA_TRIBUTARIA) THEN 1 ELSE 0 END"
                " FROM KORVA.CONFIG_KORVA C",
                {{"d", a[0]}});
            return r.rows.empty() ? Variant(0) : r.rows[0][0];
        },
        ora::ValueKind::Number);

    // 1 when the product's ANP code is among the single-phase fuels, else 0.
    // The type (entry or exit) does not change the answer here.
    ora::RegisterFunction(
        "KORVA_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL.PRODUTO_TRIBUTACAO_MONOFASICA", {{"P_SEQUENCIAL_PRODUTO"}, {"P_TIPO"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull()) return Variant(0);
            auto r = s.Execute(
                "SELECT COUNT(*) FROM KORVA_VEN.PRODUTO P"
                " INNER JOIN KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC C ON C.CODIGO_PRODUTO_ANP = P.CODIGO_PRODUTO_ANP"
                " WHERE P.SEQUENCIAL_PRODUTO = :p",
                {{"p", a[0]}});
            return Variant(r.rows[0][0].AsInteger() > 0 ? 1 : 0);
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
