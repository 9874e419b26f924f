// Stand-ins of the server routines that undo a billing while its documents
// were not transmitted: an order of a load (KORVA_VEN.PKG_NOTA_SAIDA.
// DESFAZER_FATURAMENTO removes the order's exit notes of that load with
// their electronic documents) and a CT-e (KORVA_FIS.PKG_CTE.DESFATURAR_CTE
// removes the CT-e and takes its orders off the trip; DESFATURAR_CTE_ROMANEIO,
// for the CT-e of a load, removes the CT-e and leaves the load's orders on
// the trip without a CT-e). An unknown order or CT-e is refused; nothing is
// committed here.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

std::string Texto(const Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }

// The CT-e and the rows that hang on it.
void ApagaCTe(Session& s, const Variant& idCte) {
    auto r = s.Execute("SELECT 1 FROM KORVA_FIS.CTE WHERE ID_CTE = :id", {{"id", idCte}});
    if (r.rows.empty()) ora::RaiseApplicationError(-20001, "CTe " + Texto(idCte) + " não encontrado.");
    for (const char* tabela : {"CTE_DOCUMENTO", "CTE_CARGA", "CTE_COMPLEMENTO", "CTE_VALE_PEDAGIO", "CTE_VEICULO",
                               "CTE_MOTORISTA", "CTE_SEGURO", "CTE_DOCANTERIOR"})
        s.Execute(std::string("DELETE FROM KORVA_FIS.") + tabela + " WHERE ID_CTE = :id", {{"id", idCte}});
    s.Execute("DELETE FROM KORVA_FIS.CTE WHERE ID_CTE = :id", {{"id", idCte}});
}

}  // namespace

void RegisterDesfaturamento() {
    ora::RegisterProcedure(
        "KORVA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO", {{"P_SEQUENCIAL_ROMANEIO"}, {"P_SEQUENCIAL_PEDIDO"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_SAIDA NS"
                               " WHERE NS.SEQUENCIAL_ROMANEIO = :r AND NS.SEQUENCIAL_PEDIDO = :p",
                               {{"r", a[0]}, {"p", a[1]}});
            if (r.rows.empty())
                ora::RaiseApplicationError(-20001, "Pedido " + Texto(a[1]) + " não faturado no romaneio " +
                                                       Texto(a[0]) + ".");
            for (const auto& linha : r.rows) {
                if (!linha[1].IsNullOrEmpty()) {
                    s.Execute("DELETE FROM KORVA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :id", {{"id", linha[1]}});
                    s.Execute("DELETE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :id", {{"id", linha[1]}});
                }
                s.Execute("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :ns", {{"ns", linha[0]}});
            }
            return Variant();
        });

    ora::RegisterProcedure("KORVA_FIS.PKG_CTE.DESFATURAR_CTE", {{"P_ID_CTE_VIAGEM"}, {"P_ID_CTE"}},
                           [](Session& s, Args& a) {
                               ApagaCTe(s, a[1]);
                               s.Execute("DELETE FROM KORVA_FIS.CTE_VIAGEM_PEDIDO"
                                         " WHERE ID_CTE_VIAGEM = :v AND ID_CTE = :id",
                                         {{"v", a[0]}, {"id", a[1]}});
                               return Variant();
                           });

    ora::RegisterProcedure("KORVA_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO", {{"P_SEQUENCIAL_ROMANEIO"}, {"P_ID_CTE"}},
                           [](Session& s, Args& a) {
                               ApagaCTe(s, a[1]);
                               s.Execute("UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO SET ID_CTE = NULL WHERE ID_CTE = :id",
                                         {{"id", a[1]}});
                               return Variant();
                           });
}

}  // namespace server::packages
