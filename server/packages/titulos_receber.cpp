// Stand-in of KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS: what has
// been received on a receivable, from its row.
#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

void RegisterTitulosReceber() {
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS", {{"P_SEQUENCIAL_TITULO_RECEBER"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NVL(VALOR_PAGO, 0) FROM KORVA_FIN.TITULO_RECEBER"
                               " WHERE SEQUENCIAL_TITULO_RECEBER = :t",
                               {{"t", a[0]}});
            return r.rows.empty() ? Variant(0) : r.rows[0][0];
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
