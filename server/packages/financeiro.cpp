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
    // The accounting account (its CONTA) a destination of a payable posts to:
    // the commitment's account for the company and cost object, else, for a
    // commitment without cost object or under the unified chart (where the
    // commitment code is itself an account), the commitment's own code when
    // it is an account of the company or of the head office it is a branch
    // of; Null when none.
    ora::RegisterFunction(
        "KORVA_FIN.PROCURA_CONTA_EMPENHO", {{"P_CODIGO_EMPENHO"}, {"P_CODIGO_EMPRESA"}, {"P_CODIGO_OBJETO_CUSTO"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull() || a[1].IsNull()) return Variant();
            auto r = s.Execute(
                "SELECT MIN(EC.CODIGO_CONTA_CONTABIL) FROM KORVA_GER.EMPENHO_CONTA EC"
                " WHERE EC.CODIGO_EMPRESA = :e AND EC.CODIGO_EMPENHO = :c"
                "   AND (EC.CODIGO_OBJETO_CUSTO = :o OR :o IS NULL)",
                {{"e", a[1]}, {"c", a[0]}, {"o", a[2]}});
            if (!r.rows.empty() && !r.rows[0][0].IsNull()) return r.rows[0][0];
            r = s.Execute(
                "SELECT MIN(C.CONTA) FROM KORVA_FIS.CONTA_CONTABIL C"
                " WHERE C.CONTA = :c AND (C.CODIGO_EMPRESA = :e OR C.CODIGO_EMPRESA IN"
                "       (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :e))",
                {{"e", a[1]}, {"c", a[0]}});
            return r.rows.empty() ? Variant() : r.rows[0][0];
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
