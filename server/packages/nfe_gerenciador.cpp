// Stand-ins of the server routines the e-document manager screen calls
// around an issued document: the date a technical note of the national
// layout comes into force (KORVA_PDV.DATAVIGENCIANOTATECNICA, from the
// table of force dates), and the database side of an NF-e and a CT-e
// cancellation, which record the call with its arguments and write the
// cancellation's data on the document (the situation letter is the
// manager's answer to write); the early-slaughter map number of a cattle
// settlement; the state of a fleet plate; the transmission steps of an NF-e (denial,
// carrier rule, emission form) and the regeneration of its data.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "server/packages/chave_acesso.h"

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

    // The early-slaughter incentive map of a cattle settlement (its number
    // on the state's programme); Null when the settlement has none.
    ora::RegisterFunction(
        "KORVA_PEC.PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE", {{"P_ID_ACERTO"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NUMERO_MAPA_INCENTIVO_PRECOCE FROM KORVA_PEC.ACERTO WHERE ID_ACERTO = :id",
                               {{"id", a[0]}});
            return r.rows.empty() ? rtl::Null() : r.rows[0][0];
        },
        ora::ValueKind::Text);

    // The state of a fleet plate, written with or without "-" and blanks;
    // Null for a plate the fleet does not know.
    ora::RegisterFunction(
        "KORVA_FRO.PKG_EQUIPAMENTO.UF_PLACA", {{"P_PLACA"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT MAX(UF_PLACA) FROM KORVA_FRO.EQUIPAMENTO"
                               " WHERE REPLACE(REPLACE(UPPER(NUMERO_PLACA), '-', ''), ' ', '') ="
                               "       REPLACE(REPLACE(UPPER(:p), '-', ''), ' ', '')",
                               {{"p", a[0]}});
            return r.rows.empty() ? rtl::Null() : r.rows[0][0];
        },
        ora::ValueKind::Text);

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

    // The transmission steps of an NF-e: the denial, the carrier rule
    // (a freight by issuer, recipient or third party names its carrier)
    // and the emission form with its contingency reason.
    ora::RegisterProcedure("KORVA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE", {{"P_ID_NOTA_FISCAL"}},
                           [](Session& s, Args& a) {
                               s.Execute("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'G' WHERE ID_NOTA_FISCAL = :id",
                                         {{"id", a[0]}});
                               return Variant();
                           });
    ora::RegisterProcedure(
        "KORVA_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA", {{"P_ID_NOTA_FISCAL"}}, [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NUMERO_DOCUMENTO, MODALIDADE_FRETE, SEQUENCIAL_TRANSPORTADORA"
                               "  FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :id",
                               {{"id", a[0]}});
            if (r.rows.empty()) return Variant();
            const Variant& modalidade = r.rows[0][1];
            if (!modalidade.IsNullOrEmpty() && modalidade.AsInteger() >= 0 && modalidade.AsInteger() <= 2 &&
                r.rows[0][2].IsNullOrEmpty())
                ora::RaiseApplicationError(-20001, "NF-e " + r.rows[0][0].AsString() +
                                                       ": a modalidade de frete " + modalidade.AsString() +
                                                       " exige a transportadora.");
            return Variant();
        });
    // The emission form picked for the note, with the clerk's reason and the
    // moment the note entered that contingency (the server's time when the
    // form changes; kept while it stays); both empty in normal emission. The
    // note's key and Id follow the form (KORVA.PKG_CHAVE_ACESSO).
    ora::RegisterProcedure(
        "KORVA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO", {{"P_ID_NOTA"}, {"P_FORMA_EMISSAO"}, {"P_JUSTIFICATIVA"}},
        [](Session& s, Args& a) {
            const bool contingencia = !a[1].IsNullOrEmpty() && a[1].AsInteger() != 1;
            Variant entrada = rtl::Null();
            if (contingencia) {
                auto r = s.Execute("SELECT CASE WHEN NVL(FORMA_EMISSAO, 1) = :f THEN CONTINGENCIA_DATA END, SYSDATE"
                                   "  FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :id",
                                   {{"f", a[1]}, {"id", a[0]}});
                if (!r.rows.empty()) entrada = r.rows[0][0].IsNullOrEmpty() ? r.rows[0][1] : r.rows[0][0];
            }
            s.Execute("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = :f, JUSTIFICATIVA_CONTINGENCIA = :j,"
                      " CONTINGENCIA_DATA = :d WHERE ID_NOTA_FISCAL = :id",
                      {{"f", a[1]}, {"j", contingencia ? a[2] : rtl::Null()}, {"d", entrada}, {"id", a[0]}});
            AtualizaChaveAcesso(s, "NFE", a[0]);
            return Variant();
        });
    // The regeneration of a note's data and of its items: each call is
    // recorded with the replication mode it ran in.
    auto geracao = [](const char* rotina) {
        return [rotina](Session& s, Args& a) {
            auto m = s.Execute("SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL", {});
            s.Execute("INSERT INTO KORVA_NFE.NOTA_FISCAL_GERACAO (ROTINA, CHAVE, ORIGEM, REPLICACAO)"
                      " VALUES (:r, :c, :o, :m)",
                      {{"r", Variant(std::string(rotina))}, {"c", a[0]}, {"o", a[1]}, {"m", m.rows[0][0]}});
            return Variant();
        };
    };
    ora::RegisterProcedure("KORVA_NFE.PKG_NOTA_FISCAL.GERAR_NFE", {{"P_SEQUENCIAL"}, {"P_ORIGEM"}, {"P_GERAR"}},
                           geracao("GERAR_NFE"));
    ora::RegisterProcedure("KORVA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE", {{"P_ITEM"}, {"P_ORIGEM"}, {"P_GERAR"}},
                           geracao("GERAR_ITEM_NFE"));

    // The item number, in a note, of the item of that product code (the
    // first one); Null when the note has none.
    ora::RegisterFunction(
        "KORVA_NFE.PKG_ITEM_NOTA.NITEMNFE", {{"P_ID_NOTA_FISCAL"}, {"P_CODIGO"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT MIN(NUMERO_ITEM) FROM KORVA_NFE.ITEM_NOTA"
                               " WHERE ID_NOTA_FISCAL = :id AND CODIGO_PRODUTO = :c",
                               {{"id", a[0]}, {"c", a[1]}});
            return r.rows.empty() ? rtl::Null() : r.rows[0][0];
        },
        ora::ValueKind::Number);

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
