// Stand-ins of the server routines the receivables' slips read: the
// instalment of a title (KORVA_FIN.PARCELA), an amount in words
// (KORVA.EXTENSO), the beneficiary code as a bank's remittance writes it
// (KORVA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE) and the value of a title
// updated to a date (KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO).
#include <cmath>
#include <cstdio>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/strings.h"

namespace server::packages {

namespace {

double Num(const rtl::Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }

double Arredonda2Boleto(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

void RegisterBoletos() {
    using ora::ArgMode;
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    // The instalment of a receivable as three digits: its place, by due date
    // and key, among the receivables of the same invoice (or order, before
    // invoicing) of its first relationship row; "001" for a title alone.
    ora::RegisterFunction(
        "KORVA_FIN.PARCELA", {{"P_SEQUENCIAL_TITULO_RECEBER"}},
        [](Session& s, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            auto rel = s.Execute(
                "SELECT SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER"
                " WHERE SEQUENCIAL_TITULO_RECEBER = :t ORDER BY ID_RELACIONAMENTO",
                {{"t", a[0]}});
            long long posicao = 1;
            if (!rel.rows.empty()) {
                const bool porNota = !rel.rows[0][0].IsNullOrEmpty();
                auto irmaos = s.Execute(
                    std::string("SELECT T.SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.TITULO_RECEBER T"
                                " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER"
                                "   FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.") +
                        (porNota ? "SEQUENCIAL_NOTA_SAIDA" : "SEQUENCIAL_PEDIDO") +
                        " = :k) ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER",
                    {{"k", porNota ? rel.rows[0][0] : rel.rows[0][1]}});
                for (size_t i = 0; i < irmaos.rows.size(); ++i)
                    if (Num(irmaos.rows[i][0]) == Num(a[0])) posicao = static_cast<long long>(i) + 1;
            }
            char buf[24];
            std::snprintf(buf, sizeof buf, "%03lld", posicao);
            return Variant(std::string(buf));
        },
        ora::ValueKind::Text);

    // KORVA.EXTENSO: an amount in words in reais and centavos.
    ora::RegisterFunction(
        "KORVA.EXTENSO", {{"P_VALOR"}},
        [](Session&, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            return Variant(rtl::ValorPorExtenso(Arredonda2Boleto(a[0].AsFloat())));
        },
        ora::ValueKind::Text);

    // The beneficiary code (code and digit run together) as the remittance
    // writes it: blanks and punctuation removed; a code without digits stays.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE", {{"P_CODIGO_BANCO"}, {"P_CODIGO_CEDENTE"}},
        [](Session&, Args& a) {
            if (a[1].IsNullOrEmpty()) return rtl::Null();
            const std::string codigo = rtl::Trim(a[1].AsString());
            const std::string digitos = rtl::OnlyDigits(codigo);
            return Variant(digitos.empty() ? codigo : digitos);
        },
        ora::ValueKind::Text);

    // The open value of a receivable updated to a date: after the due date
    // the fine (percent of the value) and the daily interest for each day late.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO", {{"P_SEQUENCIAL_TITULO_RECEBER"}, {"P_DATA", ArgMode::In, true}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT VALOR, VALOR_PAGO, DATA_BAIXA, DATA_VENCIMENTO, MULTA, MORA_DIARIA"
                "  FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :r",
                {{"r", a[0]}});
            if (r.rows.empty() || !r.rows[0][2].IsNullOrEmpty()) return Variant(0.0);
            const auto& t = r.rows[0];
            double valor = Num(t[0]) - Num(t[1]);
            if (!a[1].IsNullOrEmpty() && !t[3].IsNullOrEmpty()) {
                const double dias = std::floor(a[1].AsFloat()) - std::floor(t[3].AsFloat());
                if (dias > 0) valor += Num(t[0]) * Num(t[4]) / 100.0 + Num(t[5]) * dias;
            }
            return Variant(Arredonda2Boleto(valor));
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
