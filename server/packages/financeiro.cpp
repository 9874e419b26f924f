// Stand-ins of the financial packages the frame calls: whether the due date
// of a payable was released to a user (a row of the release table).
#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

void RegisterFinanceiro() {
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    // 1 when the release table holds the company, supplier, title, user and
    // due date (by day), 0 otherwise.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR",
        {{"P_CODIGO_EMPRESA"}, {"P_CODIGO_FORNECEDOR"}, {"P_NUMERO_TITULO"}, {"P_USUARIO_LIBERADO"},
         {"P_DATA_VENCIMENTO"}},
        [](Session& s, Args& a) {
            for (const Variant& v : a)
                if (v.IsNull()) return Variant(0);
            auto r = s.Execute(
                "SELECT COUNT(*) FROM KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR L"
                " WHERE L.CODIGO_EMPRESA = :e AND L.CODIGO_FORNECEDOR = :f AND L.NUMERO_TITULO = :t"
                " AND UPPER(L.USUARIO_LIBERADO) = UPPER(:u) AND TRUNC(L.DATA_VENCIMENTO) = TRUNC(:d)",
                {{"e", a[0]}, {"f", a[1]}, {"t", a[2]}, {"u", a[3]}, {"d", a[4]}});
            return Variant(r.rows[0][0].AsInteger() > 0 ? 1 : 0);
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
