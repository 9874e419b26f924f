// Stand-in of KORVA_VEN.PKG_SUPPLIER_PAY, through which the database server
// passes a sale's pre-authorisation, billing, slips and cancellation to the
// receivables service Supplier Pay. The exchange with the service is not
// modelled: each call is recorded in KORVA.CHAMADA_PROCEDIMENTO (in the
// caller's transaction, never committed here), a refusal listed in
// KORVA_VEN.SUPPLIER_PAY_RECUSA for the invoice's order is raised as the
// service's application error, and an accepted cancellation marks the
// invoice as cancelled there.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

void RegisterSupplierPay() {
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    for (const char* nome : {"REVALIDARPREAUTORIZACAO", "ENVIARFATURAMENTO", "SOLICITARBOLETOS", "CANCELARFATURAMENTO"}) {
        const std::string procedimento = nome;
        ora::RegisterProcedure(
            "KORVA_VEN.PKG_SUPPLIER_PAY." + procedimento, {{"P_ID_NOTA_FISCAL"}},
            [procedimento](Session& s, Args& a) {
                s.Execute("INSERT INTO KORVA.CHAMADA_PROCEDIMENTO (PROCEDIMENTO, ARGUMENTO, DATA_CHAMADA)"
                          " VALUES (:p, :a, SYSDATE)",
                          {{"p", Variant("KORVA_VEN.PKG_SUPPLIER_PAY." + procedimento)}, {"a", a[0]}});
                auto recusa = s.Execute(
                    "SELECT R.MENSAGEM FROM KORVA_VEN.SUPPLIER_PAY_RECUSA R"
                    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO"
                    " WHERE NS.ID_NOTA_FISCAL = :n AND UPPER(R.PROCEDIMENTO) = :p",
                    {{"n", a[0]}, {"p", Variant(procedimento)}});
                if (!recusa.rows.empty())
                    ora::RaiseApplicationError(-20950, recusa.rows[0][0].IsNullOrEmpty() ? std::string("Supplier Pay")
                                                                                          : recusa.rows[0][0].AsString());
                if (procedimento == "CANCELARFATURAMENTO")
                    s.Execute("UPDATE KORVA_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = SYSDATE"
                              " WHERE ID_NOTA_FISCAL = :n",
                              {{"n", a[0]}});
                return Variant();
            });
    }
}

}  // namespace server::packages
