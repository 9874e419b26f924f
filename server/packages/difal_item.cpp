// Stand-ins of KORVA_MAT.PKG_ITEM_ENTRADA's differential-rate functions:
// the DIFAL base and value of an item by its calculation form. "U" (single
// base, "por fora"): the base is the goods value and the value is base x
// differential / 100. "D" (double base, "por dentro"): the goods value less
// the origin state's ICMS, grossed up by the internal rate, and the value is
// the internal ICMS of that base less the origin ICMS. A base the user
// unlocked comes back as typed. CALCULA_DIFAL_CTE: 1 when a transport
// document's service starts in a state other than the company's (the
// freight's origin city), so the taker owes the rate differential; else 0.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/strings.h"

namespace server::packages {

namespace {

double N(const rtl::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

}  // namespace

void RegisterDifalItem() {
    ora::RegisterFunction(
        "KORVA_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA",
        {{"P_FORMA_CALCULO"}, {"P_VALOR_MERCADORIA"}, {"P_DIFERENCIAL_ALIQUOTA"}, {"P_ALIQUOTA_ORIGEM"},
         {"P_ALIQUOTA_INTERNA"}, {"P_LIBERA_BASE"}, {"P_BASE_DIGITADA"}},
        [](ora::Session&, std::vector<rtl::Variant>& a) -> rtl::Variant {
            if (N(a[5]) == 1) return a[6].IsNull() ? rtl::Variant(0.0) : a[6];
            const std::string forma = a[0].IsNull() ? "U" : rtl::Trim(a[0].AsString());
            const double mercadoria = N(a[1]), origem = N(a[3]), interna = N(a[4]);
            if (forma == "D" && interna < 100) return (mercadoria - mercadoria * origem / 100) / (1 - interna / 100);
            return mercadoria;
        },
        ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA",
        {{"P_FORMA_CALCULO"}, {"P_VALOR_MERCADORIA"}, {"P_BASE"}, {"P_DIFERENCIAL_ALIQUOTA"}, {"P_ALIQUOTA_INTERNA"},
         {"P_ALIQUOTA_ORIGEM"}},
        [](ora::Session&, std::vector<rtl::Variant>& a) -> rtl::Variant {
            const std::string forma = a[0].IsNull() ? "U" : rtl::Trim(a[0].AsString());
            const double mercadoria = N(a[1]), base = N(a[2]), diferencial = N(a[3]), interna = N(a[4]),
                         origem = N(a[5]);
            if (forma == "D") return base * interna / 100 - mercadoria * origem / 100;
            return base * diferencial / 100;
        },
        ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](ora::Session& s, std::vector<rtl::Variant>& a) -> rtl::Variant {
            if (a[0].IsNull()) return rtl::Variant(0.0);
            auto r = s.Execute(
                "SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA N"
                " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
                " INNER JOIN KORVA_FIN.CIDADE C ON C.CODIGO_CIDADE = N.ORIGEM_FRETE"
                " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :n AND C.UF <> E.UF",
                {{"n", a[0]}});
            return rtl::Variant(!r.rows.empty() && N(r.rows[0][0]) > 0 ? 1.0 : 0.0);
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
