// Stand-ins of the point-of-sale schema's functions. FORMAT_VALOR_NFCE: a
// value as the NFC-e and CF-e texts write it, rounded to the decimals asked
// for, with "." as the decimal separator and no grouping ("1234.50").
// FORMAT_DATE_NFCE: a date of the server as the NFC-e's issue time, the
// instant written in the zone of the issuer's state P_UF (Brasília's when
// none is given) with its offset ("2025-03-05T10:20:30-03:00").
// FORMAT_DATE_PDV: a date and time text ("dd/mm/yyyy hh:nn:ss") as a date. SO_NUMERO: the digits of a text. DESCRICAO_SITUACAO:
// the name of a coupon's situation letter. RETORNA_FORMA_PGTO_NFCE: the
// payment indicator of a coupon on the 3.10 layout (1 when a receipt is on
// store credit, code "05"; 0 otherwise).
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/timezone.h"
#include "server/packages/fuso_horario.h"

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

    ora::RegisterFunction(
        "KORVA_PDV.FORMAT_DATE_NFCE", {{"P_DATA"}, {"P_UF", ora::ArgMode::In, true}},
        [](ora::Session&, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            const std::string uf = a.size() > 1 && !a[1].IsNullOrEmpty() ? a[1].AsString() : std::string();
            return rtl::Variant(rtl::LocalToISO8601InZone(a[0].AsDateTime(), ZonaHorariaUF(uf)));
        },
        ora::ValueKind::Text);

    ora::RegisterFunction(
        "KORVA_PDV.FORMAT_DATE_PDV", {{"P_DATA"}},
        [](ora::Session&, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            return rtl::Variant::FromDateTime(rtl::StrToDateTime(a[0].AsString()));
        },
        ora::ValueKind::Date);

    ora::RegisterFunction(
        "KORVA_PDV.SO_NUMERO", {{"P_TEXTO"}},
        [](ora::Session&, Args& a) {
            if (a[0].IsNull()) return rtl::Null();
            const std::string d = rtl::OnlyDigits(a[0].AsString());
            return d.empty() ? rtl::Null() : rtl::Variant(d);
        },
        ora::ValueKind::Text);

    ora::RegisterFunction(
        "KORVA_PDV.DESCRICAO_SITUACAO", {{"P_SITUACAO"}},
        [](ora::Session&, Args& a) {
            static const struct {
                const char* letra;
                const char* descricao;
            } kSituacoesCupom[] = {{"D", "Digitação"},  {"P", "Em Processamento"}, {"A", "Autorizada"},
                                   {"G", "Denegada"},   {"C", "Cancelada"},        {"B", "Não Transmitida"}};
            const std::string letra = a[0].IsNullOrEmpty() ? std::string() : a[0].AsString();
            for (const auto& s : kSituacoesCupom)
                if (letra == s.letra) return rtl::Variant(std::string(s.descricao));
            return letra.empty() ? rtl::Null() : rtl::Variant(letra);
        },
        ora::ValueKind::Text);

    ora::RegisterFunction(
        "KORVA_PDV.RETORNA_FORMA_PGTO_NFCE", {{"P_ID_CUPOM"}},
        [](ora::Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT COUNT(*) FROM KORVA_PDV.CUPOM_RECEBIMENTO R"
                "  JOIN KORVA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO"
                " WHERE R.ID_CUPOM = :c AND F.CODIGO_FORMA_PGTO_SEFAZ = '05'",
                {{"c", a[0]}});
            return rtl::Variant(std::string(!r.rows.empty() && r.rows[0][0].AsInteger() > 0 ? "1" : "0"));
        },
        ora::ValueKind::Text);
}

}  // namespace server::packages
