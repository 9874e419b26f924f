// Stand-ins of the server routines the receivables' slips read: the
// instalment of a title (KORVA_FIN.PARCELA), an amount in words
// (KORVA.EXTENSO), the beneficiary code as a bank's remittance writes it
// (KORVA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE), the value of a title
// updated to a date (KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO) and the
// nosso-número of a title (KORVA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO).
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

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

    // A new nosso-número for a receivable: the next number of the bank's
    // sequence (TIPO_NUMERACAO_BOLETO "B", the default) or of the account's
    // ("C"), written on the title as NUMERO_TITULO_BANCO. The numbering bank
    // and account are the correspondent ones when the title is collected
    // through a correspondent, else the title's bank and its account (the
    // title's own, or the bank's default one).
    ora::RegisterProcedure(
        "KORVA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO", {{"P_SEQUENCIAL_TITULO_RECEBER"}},
        [](Session& s, Args& a) {
            auto t = s.Execute(
                "SELECT T.CODIGO_BANCO, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE),"
                "       T.BANCO_CORRESPONDENTE, T.SEQ_CONTA_CORRESPONDENTE"
                "  FROM KORVA_FIN.TITULO_RECEBER T"
                "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"
                " WHERE T.SEQUENCIAL_TITULO_RECEBER = :t",
                {{"t", a[0]}});
            if (t.rows.empty()) throw std::runtime_error("ORA-20001: Título a receber inexistente!");
            const bool correspondente = !t.rows[0][2].IsNullOrEmpty();
            const Variant banco = correspondente ? t.rows[0][2] : t.rows[0][0];
            const Variant conta = correspondente ? t.rows[0][3] : t.rows[0][1];
            auto b = s.Execute("SELECT NVL(TIPO_NUMERACAO_BOLETO, 'B') FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :b",
                               {{"b", banco}});
            if (b.rows.empty()) throw std::runtime_error("ORA-20002: Banco do título não cadastrado!");
            const bool porConta = b.rows[0][0].AsString() == "C";
            if (porConta && conta.IsNullOrEmpty())
                throw std::runtime_error("ORA-20003: Título sem conta corrente para a numeração do nosso número!");
            // The counter row is locked by its update before it is read back.
            if (porConta) {
                s.Execute("UPDATE KORVA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = NVL(NUMERO_BOLETO, 0) + 1"
                          " WHERE SEQUENCIAL_CONTA_CORRENTE = :c",
                          {{"c", conta}});
            } else {
                s.Execute("UPDATE KORVA_FIN.BANCO SET NUMERO_BOLETO = NVL(NUMERO_BOLETO, 0) + 1 WHERE CODIGO_BANCO = :b",
                          {{"b", banco}});
            }
            auto n = porConta ? s.Execute("SELECT NUMERO_BOLETO FROM KORVA_FIN.CONTA_CORRENTE"
                                          " WHERE SEQUENCIAL_CONTA_CORRENTE = :c",
                                          {{"c", conta}})
                              : s.Execute("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :b",
                                          {{"b", banco}});
            if (n.rows.empty())
                throw std::runtime_error("ORA-20003: Título sem conta corrente para a numeração do nosso número!");
            const std::string numero = std::to_string(static_cast<long long>(Num(n.rows[0][0])));
            s.Execute("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :n WHERE SEQUENCIAL_TITULO_RECEBER = :t",
                      {{"n", Variant(numero)}, {"t", a[0]}});
            return Variant();
        });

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
