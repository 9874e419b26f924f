// Stand-ins of the point-of-sale schema's functions. FORMAT_VALOR_NFCE: a
// value as the NFC-e and CF-e texts write it, rounded to the decimals asked
// for, with "." as the decimal separator and no grouping ("1234.50").
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

void RegisterPdv() {
    using Args = std::vector<rtl::Variant>;
    ora::RegisterFunction(
        "KORVA_PDV.FORMAT_VALOR_NFCE", {{"P_VALOR"}, {"P_CASAS"}},
        [](ora::Session&, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            const int casas = a.size() > 1 && !a[1].IsNullOrEmpty() ? static_cast<int>(a[1].AsFloat()) : 2;
            const double escala = std::pow(10.0, casas);
            // Half away from zero, as the server's ROUND does.
            const double v = std::round(a[0].AsFloat() * escala + (a[0].AsFloat() >= 0 ? 1e-9 : -1e-9)) / escala;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*f", casas < 0 ? 0 : casas, v == 0 ? 0.0 : v);
            return rtl::Variant(std::string(buf));
        },
        ora::ValueKind::Text);
}

}  // namespace server::packages
