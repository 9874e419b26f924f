// Stand-ins of the server routines the payment receipts read: the net
// amount of a payable, the texts that join the numbers, dates and remarks
// of a party's selected payables (the session's key list 0), and the
// formatting of CPF numbers and state registrations.
#include <cmath>
#include <string>
#include <vector>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace server::packages {

namespace {

using rtl::Variant;

double NumeroRecibo(const Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }
double DiaRecibo(const Variant& v) { return std::floor(v.AsFloat()); }

// Puts the digits into a mask of '#'; digits of another count stay as typed.
Variant Mascara(const Variant& valor, const std::string& mascara) {
    if (valor.IsNullOrEmpty()) return rtl::Null();
    const std::string texto = valor.AsString();
    const std::string d = rtl::OnlyDigits(texto);
    size_t n = 0;
    for (char c : mascara) n += c == '#';
    if (d.size() != n) return Variant(texto);
    std::string out;
    size_t i = 0;
    for (char c : mascara) out += c == '#' ? d[i++] : c;
    return Variant(out);
}

// State registrations of the states the company works in; others as stored.
struct MascaraInscricao {
    const char* uf;
    const char* mascara;
};
const MascaraInscricao kInscricoes[] = {
    {"PR", "########-##"}, {"RS", "###/#######"}, {"SC", "###.###.###"}, {"SP", "###.###.###.###"},
};

// The net amount of a payable, by the rule of the payable screen, on the
// day it was settled or, while open, on the server's day: the value less
// the rebate, plus the fine and the daily interest after the original due
// date and the fixed interest, less the discount up to its deadline and the
// daily discount before the due date, plus the slip fee.
Variant ValorLiquidoPagar(ora::Session& s, const Variant& chave) {
    auto r = s.Execute(
        "SELECT VALOR, ABATIMENTO, MULTA, MORA_DIARIA, VALOR_JUROS, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO,"
        " DESCONTO_DIARIO, DATA_VENCIMENTO_ORIGINAL, DATA_BAIXA, TAXA_BOLETO, TRUNC(SYSDATE)"
        " FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k",
        {{"k", chave}});
    if (r.rows.empty()) return rtl::Null();
    const auto& t = r.rows[0];
    const double dia = t[10].IsNullOrEmpty() ? DiaRecibo(t[12]) : DiaRecibo(t[10]);
    const double valor = NumeroRecibo(t[0]), abatimento = NumeroRecibo(t[1]);
    const double base = abatimento > 0 ? valor - abatimento : valor;
    double multa = 0, juros = 0, diario = 0;
    if (!t[9].IsNullOrEmpty()) {
        const double original = DiaRecibo(t[9]);
        double referencia = original;
        // On a Monday a weekend due date is not late yet.
        if (rtl::DayOfWeek(rtl::TDateTime(dia)) == 2) {
            const int semana = rtl::DayOfWeek(rtl::TDateTime(referencia));
            if (semana == 7) referencia += 2;
            if (semana == 1) referencia += 1;
        }
        const double atraso = dia - referencia;
        if (atraso > 0 && NumeroRecibo(t[2]) > 0) multa = NumeroRecibo(t[2]);
        if (atraso > 0 && NumeroRecibo(t[3]) > 0) juros = atraso * NumeroRecibo(t[3]);
        if (original - dia > 0 && NumeroRecibo(t[8]) > 0) diario = NumeroRecibo(t[8]) * (original - dia);
    }
    const double fixo = NumeroRecibo(t[4]) > 0 ? NumeroRecibo(t[4]) : 0;
    double desconto = 0;
    if (!t[7].IsNullOrEmpty() && DiaRecibo(t[7]) - dia >= 0 && NumeroRecibo(t[5]) > 0)
        desconto = (t[6].IsNullOrEmpty() || t[6].AsString() != "V") ? NumeroRecibo(t[5]) / 100 * valor : NumeroRecibo(t[5]);
    const double bruto = base + multa + juros + fixo;
    double liquido;
    if (abatimento <= 0)
        liquido = bruto - desconto - diario;
    else
        liquido = desconto > 0 ? bruto - desconto : bruto - diario;
    return Variant(std::round((liquido + NumeroRecibo(t[11])) * 100.0) / 100.0);
}

// The selected payables (key list 0) of a party in their key order: those
// with a payment on the date when one is given. The party is a customer
// ("C") or a supplier ("F"); an empty kind takes either.
ora::QueryResult TitulosParte(ora::Session& s, const Variant& parte, const Variant& data, const Variant& tipo,
                              const std::string& colunas) {
    return s.Execute(
        "SELECT " + colunas +
            " FROM KORVA_FIN.V_TITULO_PAGAR T"
            " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0)"
            "   AND T.CODIGO_PARTE = :p AND (:tp IS NULL OR T.TIPO_PARTE = :tp)"
            "   AND (:d IS NULL OR EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO P"
            "        WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
            "          AND TRUNC(P.DATA_PAGAMENTO) = TRUNC(:d)))"
            " ORDER BY T.SEQUENCIAL_TITULO_PAGAR",
        {{"p", parte}, {"d", data}, {"tp", tipo}});
}

using ora::Session;
using Args = std::vector<Variant>;

// One of the joined texts: the column of each payable, empty ones left out.
void RegistraConcatena(const std::string& nome, const std::string& coluna, const std::string& separador) {
    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_PAGAR." + nome,
        {{"P_CODIGO_FORNECEDOR"}, {"P_DATA", ora::ArgMode::In, true}, {"P_TIPO_PARTE", ora::ArgMode::In, true}},
        [coluna, separador](Session& s, Args& a) {
            auto r = TitulosParte(s, a[0], a[1], a[2], coluna);
            std::string texto;
            for (const auto& row : r.rows) {
                if (row[0].IsNullOrEmpty()) continue;
                texto += (texto.empty() ? "" : separador) + row[0].AsString();
            }
            return texto.empty() ? rtl::Null() : Variant(texto);
        },
        ora::ValueKind::Text);
}

}  // namespace

void RegisterRecibosPagar() {
    ora::RegisterFunction(
        "KORVA_FIN.VALOR_LIQUIDO_PAGAR", {{"P_SEQUENCIAL_TITULO_PAGAR"}},
        [](Session& s, Args& a) { return ValorLiquidoPagar(s, a[0]); }, ora::ValueKind::Number);

    RegistraConcatena("CONCATENA_NUMERO_TITULO", "T.NUMERO_TITULO", ", ");
    RegistraConcatena("CONCATENA_DATA_EMISSAO", "TO_CHAR(T.DATA_EMISSAO, 'DD/MM/YYYY')", ", ");
    RegistraConcatena("CONCATENA_DATA_VENCIMENTO", "TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY')", ", ");
    RegistraConcatena("CONCATENA_OBS_TITULO_RECIBO", "T.OBSERVACAO", "; ");

    // KORVA.FORMATA_CPF: eleven digits as 000.000.000-00; other text as it is.
    ora::RegisterFunction(
        "KORVA.FORMATA_CPF", {{"P_CPF"}}, [](Session&, Args& a) { return Mascara(a[0], "###.###.###-##"); },
        ora::ValueKind::Text);

    // KORVA.FORMATA_RG_INSCRICAO: a legal person's state registration with
    // the punctuation of its state; an identity card (natural person) or a
    // registration of another state as stored.
    ora::RegisterFunction(
        "KORVA.FORMATA_RG_INSCRICAO", {{"P_INSCRICAO"}, {"P_TIPO_PESSOA"}, {"P_UF"}},
        [](Session&, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            if (a[1].IsNullOrEmpty() || a[1].AsString() != "J" || a[2].IsNullOrEmpty()) return Variant(a[0].AsString());
            for (const MascaraInscricao& m : kInscricoes)
                if (a[2].AsString() == m.uf) return Mascara(a[0], m.mascara);
            return Variant(a[0].AsString());
        },
        ora::ValueKind::Text);
}

}  // namespace server::packages
