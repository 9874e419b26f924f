// Stand-ins of the server routines the invoice's payables call: the payable
// number of an invoice, the cost rows of a new payable, the open amounts of
// receivables and advances. Each reads and writes the store's real rows.
#include <cmath>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

double NumeroTitulo(const rtl::Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }

double Arredonda2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

void RegisterTitulos() {
    using ora::ArgMode;
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    // The payable number of an invoice: its number, " a " and the complement
    // number when the invoice has one; with the company's complement switch
    // set, "/" and the instalment's position among the invoice's payables.
    ora::RegisterProcedure(
        "KORVA_FIN.COMPLEMENTO_TITULO",
        {{"P_SEQUENCIAL_NOTA_ENTRADA"},
         {"P_COMPLEMENTO_TITULO"},
         {"P_NUMERO_COMPLEMENTO", ArgMode::In, true},
         {"P_COMPLEMENTO_TITULO_NUMERO", ArgMode::Out}},
        [](Session& s, Args& a) {
            auto n = s.Execute("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                               {{"k", a[0]}});
            if (n.rows.empty()) throw std::runtime_error("ORA-20001: Nota de entrada inexistente!");
            std::string numero = n.rows[0][0].IsNullOrEmpty()
                                     ? std::string()
                                     : std::to_string(static_cast<long long>(NumeroTitulo(n.rows[0][0])));
            if (!a[2].IsNullOrEmpty() && NumeroTitulo(a[2]) != 0)
                numero += " a " + std::to_string(static_cast<long long>(NumeroTitulo(a[2])));
            if (!a[1].IsNullOrEmpty() && a[1].AsString() != "N" && a[1].AsString() != "0") {
                auto c = s.Execute("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                                   {{"k", a[0]}});
                numero += "/" + std::to_string(c.rows[0][0].AsInteger() + 1);
            }
            a[3] = Variant(numero);
            return Variant();
        });

    // The cost rows of a new payable: its value spread over the invoice's
    // cost distribution by each row's share, the last row taking the
    // rounding rest. An invoice without a distribution gives none.
    ora::RegisterProcedure(
        "KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR",
        {{"P_SEQUENCIAL_NOTA_ENTRADA"}, {"P_SEQUENCIAL_TITULO_PAGAR"}, {"P_DATA_VENCIMENTO", ArgMode::In, true}},
        [](Session& s, Args& a) {
            auto t = s.Execute("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :t",
                               {{"t", a[1]}});
            if (t.rows.empty()) throw std::runtime_error("ORA-20001: Título a pagar inexistente!");
            const double valor = NumeroTitulo(t.rows[0][0]);
            auto c = s.Execute(
                "SELECT CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR FROM KORVA_MAT.NOTA_ENTRADA_CUSTO"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = :k ORDER BY ID_NOTA_ENTRADA_CUSTO",
                {{"k", a[0]}});
            double total = 0;
            for (const auto& r : c.rows) total += NumeroTitulo(r[2]);
            if (c.rows.empty() || total == 0) return Variant();
            s.Execute("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :t", {{"t", a[1]}});
            double lancado = 0;
            for (size_t i = 0; i < c.rows.size(); ++i) {
                const double parte =
                    i + 1 == c.rows.size() ? Arredonda2(valor - lancado) : Arredonda2(valor * NumeroTitulo(c.rows[i][2]) / total);
                lancado += parte;
                // Each row with its own key, as the payable's cost-row screens keep them.
                s.Execute(
                    "INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,"
                    " CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR)"
                    " VALUES (KORVA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :t, :o, :e, :v)",
                    {{"t", a[1]}, {"o", c.rows[i][0]}, {"e", c.rows[i][1]}, {"v", Variant(parte)}});
            }
            return Variant();
        });

    // What is still to be received of a receivable: its value less what was
    // received; nothing once it is settled. The date (optional) does not
    // change what is open.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO",
        {{"P_SEQUENCIAL_TITULO_RECEBER"}, {"P_DATA", ArgMode::In, true}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT VALOR, VALOR_PAGO, DATA_BAIXA FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :r",
                {{"r", a[0]}});
            if (r.rows.empty() || !r.rows[0][2].IsNullOrEmpty()) return Variant(0.0);
            return Variant(Arredonda2(NumeroTitulo(r.rows[0][0]) - NumeroTitulo(r.rows[0][1])));
        },
        ora::ValueKind::Number);

    // The part of an advance already offset against receivables: the open
    // amounts of the invoices' offset rows that name it as their payable.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO", {{"P_SEQUENCIAL_TITULO_PAGAR"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT NVL(SUM(NVL(R.VALOR_PAGO, 0)), 0) FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO C"
                "  JOIN KORVA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = C.SEQUENCIAL_TITULO_RECEBER"
                " WHERE C.SEQUENCIAL_TITULO_PAGAR = :t AND C.ID_TRANSACAO_LIQUIDACAO IS NOT NULL",
                {{"t", a[0]}});
            return Variant(NumeroTitulo(r.rows[0][0]));
        },
        ora::ValueKind::Number);

    // 1 when the invoice is related to other incoming invoices of the store
    // (its cost accounts then come from theirs), else 0.
    ora::RegisterFunction(
        "KORVA_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = :k AND NOTA_ENTRADA_RELACIONADA IS NOT NULL",
                {{"k", a[0]}});
            return Variant(r.rows[0][0].AsInteger() > 0 ? 1 : 0);
        },
        ora::ValueKind::Number);

    // What the supplier has reimbursed of an advance.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO", {{"P_SEQUENCIAL_ADIANTAMENTO"}},
        [](Session& s, Args& a) {
            if (a[0].IsNullOrEmpty()) return Variant(0.0);
            auto r = s.Execute(
                "SELECT NVL(VALOR_RESSARCIMENTO, 0) FROM KORVA_FIN.ADIANTAMENTO_FORNECEDOR"
                " WHERE SEQUENCIAL_ADIANTAMENTO = :a",
                {{"a", a[0]}});
            return Variant(r.rows.empty() ? 0.0 : NumeroTitulo(r.rows[0][0]));
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
