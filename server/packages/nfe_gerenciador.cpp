// Stand-ins of the server routines the e-document manager screen calls
// around an issued document: the date a technical note of the national
// layout comes into force (KORVA_PDV.DATAVIGENCIANOTATECNICA, from the
// table of force dates), and the database side of an NF-e and a CT-e
// cancellation, which record the call with its arguments and write the
// cancellation's data on the document (the situation letter is the
// manager's answer to write).
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

std::string Usuario(Session& s) {
    auto r = s.Execute("SELECT KORVA.PKG_KORVA.GET_USUARIO FROM DUAL", {});
    return r.rows.empty() || r.rows[0][0].IsNullOrEmpty() ? std::string() : r.rows[0][0].AsString();
}

}  // namespace

void RegisterNFeGerenciador() {
    // The force date of a note code and version for the company, model
    // (default "55") and environment letter: the company's own row first,
    // then the row for every company; Null when the note has no date.
    ora::RegisterFunction(
        "KORVA_PDV.DATAVIGENCIANOTATECNICA",
        {{"P_CODIGO_NOTA"}, {"P_CODIGO_EMPRESA"}, {"P_MODELO", ora::ArgMode::In, true}, {"P_VERSAO"}, {"P_AMBIENTE"}},
        [](Session& s, Args& a) {
            const Variant modelo = a[2].IsNullOrEmpty() ? Variant(std::string("55")) : a[2];
            auto r = s.Execute(
                "SELECT DATA_VIGENCIA FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA"
                " WHERE CODIGO_NOTA = :n AND VERSAO = :v AND MODELO = :m AND AMBIENTE = UPPER(:a)"
                "   AND (CODIGO_EMPRESA = :e OR CODIGO_EMPRESA IS NULL)"
                " ORDER BY DECODE(CODIGO_EMPRESA, NULL, 1, 0)",
                {{"n", a[0]}, {"v", a[3]}, {"m", modelo}, {"a", a[4]}, {"e", a[1]}});
            return r.rows.empty() ? rtl::Null() : r.rows[0][0];
        },
        ora::ValueKind::Date);

    ora::RegisterProcedure(
        "KORVA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE",
        {{"ID_NOTA_FISCAL"}, {"REIMPRIME_NOTA"}, {"JUSTIFICATIVA"}, {"DATA_CANCELAMENTO"}, {"MOTIVO_CANCELAMENTO"},
         {"ID_RECEPCAO_FISICA"}, {"SEQUENCIA_PEDIDO_DESTINO"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :id", {{"id", a[0]}});
            if (r.rows.empty())
                ora::RaiseApplicationError(-20001, "Nota fiscal " + (a[0].IsNull() ? std::string() : a[0].AsString()) +
                                                       " não encontrada.");
            const Variant usuario(Usuario(s));
            s.Execute("INSERT INTO KORVA_NFE.NOTA_FISCAL_CANCELAMENTO (ID_NOTA_FISCAL, REIMPRIME_NOTA, JUSTIFICATIVA,"
                      " DATA_CANCELAMENTO, MOTIVO_CANCELAMENTO, ID_RECEPCAO_FISICA, SEQUENCIA_PEDIDO_DESTINO, USUARIO)"
                      " VALUES (:id, :r, :j, :d, :m, :rf, :pd, :u)",
                      {{"id", a[0]}, {"r", a[1]}, {"j", a[2]}, {"d", a[3]}, {"m", a[4]}, {"rf", a[5]}, {"pd", a[6]},
                       {"u", usuario}});
            s.Execute("UPDATE KORVA_NFE.NOTA_FISCAL SET JUSTIFICATIVA_CANCELAMENTO = :j, DATA_CANCELAMENTO_NFE = :d,"
                      " USUARIO_CANCELAMENTO = :u WHERE ID_NOTA_FISCAL = :id",
                      {{"j", a[2]}, {"d", a[3]}, {"u", usuario}, {"id", a[0]}});
            return Variant();
        });

    ora::RegisterProcedure(
        "KORVA_FIS.PKG_CTE.CANCELAR_CTE", {{"P_ID_CTE"}, {"P_DATA_CANCELAMENTO"}, {"P_TIPO"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT 1 FROM KORVA_FIS.CTE WHERE ID_CTE = :id", {{"id", a[0]}});
            if (r.rows.empty())
                ora::RaiseApplicationError(-20001, "CTe " + (a[0].IsNull() ? std::string() : a[0].AsString()) +
                                                       " não encontrado.");
            s.Execute("INSERT INTO KORVA_FIS.CTE_CANCELAMENTO (ID_CTE, DATA_CANCELAMENTO, TIPO, USUARIO)"
                      " VALUES (:id, :d, :t, :u)",
                      {{"id", a[0]}, {"d", a[1]}, {"t", a[2]}, {"u", Variant(Usuario(s))}});
            return Variant();
        });
}

}  // namespace server::packages
