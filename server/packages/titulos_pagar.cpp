// Stand-ins of the server routines the payable detail reads of a payable:
// its updated value at a date, from the store's row.
#include <cmath>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

void RegisterTitulosPagar() {
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;
    auto numero = [](const Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); };

    // What is still to pay of the payable: its value with its expenses, less
    // its rebate and what was paid; nothing once it is settled.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO", {{"P_SEQUENCIAL_TITULO_PAGAR"}, {"P_DATA"}},
        [numero](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT VALOR, DESPESAS, ABATIMENTO, VALOR_PAGO, DATA_BAIXA FROM KORVA_FIN.TITULO_PAGAR"
                " WHERE SEQUENCIAL_TITULO_PAGAR = :t",
                {{"t", a[0]}});
            if (r.rows.empty() || !r.rows[0][4].IsNullOrEmpty()) return Variant(0.0);
            const auto& l = r.rows[0];
            return Variant(std::round((numero(l[0]) + numero(l[1]) - numero(l[2]) - numero(l[3])) * 100.0) / 100.0);
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
