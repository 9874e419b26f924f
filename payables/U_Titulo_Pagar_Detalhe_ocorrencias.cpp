// The payable detail's occurrence history: its cached rows, their defaults,
// the permission and complement checks of a save, the audit text, the
// deletion rules (generated occurrences stay; occurrences that update the
// payable go in reverse order of creation), the add and delete commands
// and the remark pop-up of the grid.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using namespace desenho;

// Both joins are LEFT, so a history row still shows when its type is gone or when no logistics
// occurrence is linked; DESCRICAO_OCORRENCIA or ID_OCORRENCIA_LOGISTICA is then null.
// CODIGO_OCORRENCIA is aliased to ID_OCORRENCIA_PAGAR because the update statements and the event
// handlers use that name. The sort is by creation time, then id, the same order the deletion rule
// uses to decide which occurrence came last.
const char* const kHistoricoOcorrencia =
    "SELECT /*PRG #4043*/ H.ID_HISTORICO_OCORRENCIA, H.CODIGO_OCORRENCIA ID_OCORRENCIA_PAGAR,\n"
    "       H.SEQUENCIAL_TITULO_PAGAR, H.DATA, H.USUARIO, H.COMPLEMENTO, H.OBSERVACAO, H.DATA_CRIACAO,\n"
    "       H.SEQUENCIAL_NOTA_ENTRADA, H.ORIGEM, O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO,\n"
    "       SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, L.ID_OCORRENCIA_LOGISTICA\n"
    "  FROM KORVA_FIN.HISTORICO_OCORRENCIA H\n"
    "  LEFT JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
    "  LEFT JOIN KORVA_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA\n"
    " WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " ORDER BY H.DATA_CRIACAO, H.ID_HISTORICO_OCORRENCIA";

// PERMISSAO_USUARIO of the type and its description; false when no type has the code.
bool LeTipo(const rtl::Variant& codigo, int& permissao, std::string& descricao, int& atualiza) {
    auto q = ConsultaAberta(
        "SELECT /*PRG #4043*/ DESCRICAO, NVL(ATUALIZA_TITULO, 0) ATUALIZA_TITULO,\n"
        "       KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(CODIGO_OCORRENCIA) PERMISSAO\n"
        "  FROM KORVA_FIN.OCORRENCIA_PAGAR WHERE CODIGO_OCORRENCIA = :codigo",
        {{"codigo", codigo}});
    // On an unknown code the three outputs keep the caller's values, so callers must test the
    // result before trusting them.
    if (q->IsEmpty()) return false;
    permissao = q->FieldByName("PERMISSAO").AsInteger();
    descricao = Texto(q->FieldByName("DESCRICAO"));
    atualiza = q->FieldByName("ATUALIZA_TITULO").AsInteger();
    return true;
}

// Moves focus only while the entry dialog exists and is on screen, so the save checks can call it
// whatever triggered the post.
void FocaOcorrencia() {
    if (F_Titulo_Pagar_Detalhe_Ocorrencia && F_Titulo_Pagar_Detalhe_Ocorrencia->Visible())
        FocaControle(F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1);
}

// A null date becomes an empty string, so an unpaid payable reads "Baixa: " with nothing after it
// in the audit text.
std::string DataExibida(const db::Field& f) {
    return f.IsNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", f.AsDateTime());
}

// Null counts as zero here, unlike a null date: a missing VALOR_PAGO is written as zero with two
// decimals.
std::string Valor(const db::Field& f) { return rtl::FormatFloat("###,###,##0.00", f.IsNull() ? 0.0 : f.AsFloat()); }

}  // namespace

// Expects the history query, the payable's data source, the tab sheet and the two occurrence
// buttons to exist already, since it dereferences or passes them without a test.
void TF_Titulo_Pagar_Detalhe::ProjetaOcorrencias() {
    Q_HistoricoOcorrencia->SQL.SetText(kHistoricoOcorrencia);
    // With cached updates, a post or delete changes the client's rows first; the statements below
    // reach the server when the cache is applied.
    Q_HistoricoOcorrencia->CachedUpdates = true;
    Q_HistoricoOcorrencia->UpdateObject = &Upd_HistoricoOcorrencia;
    Upd_HistoricoOcorrencia.Name = "Upd_HistoricoOcorrencia";
    // The server applies what a payable-updating type changes when the row
    // is stored and reverts it when the row is deleted.
    Upd_HistoricoOcorrencia.InsertSQL.SetText(
        "BEGIN /*PRG #4043*/ KORVA_FIN.PKG_OCORRENCIA_PAGAR.INSERE_HISTORICO(:ID_HISTORICO_OCORRENCIA,"
        " :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO,"
        " :DATA_CRIACAO); END;");
    // An edit is a plain UPDATE and does not go through the package as insert and delete do.
    // DATA_CRIACAO is left out of the SET list, so editing an occurrence never changes its place
    // in the deletion order. The row is found by its OLD_ key value.
    Upd_HistoricoOcorrencia.ModifySQL.SetText(
        "UPDATE /*PRG #4043*/ KORVA_FIN.HISTORICO_OCORRENCIA\n"
        "   SET CODIGO_OCORRENCIA = :ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,\n"
        "       DATA = :DATA, USUARIO = :USUARIO, COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO\n"
        " WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
    Upd_HistoricoOcorrencia.DeleteSQL.SetText(
        "BEGIN /*PRG #4043*/ KORVA_FIN.PKG_OCORRENCIA_PAGAR.EXCLUI_HISTORICO(:OLD_ID_HISTORICO_OCORRENCIA); END;");
    // Must be created before the grid and the entry dialog, because both receive the raw pointer;
    // ownership stays with this form.
    DS_HistoricoOcorrencia = std::make_unique<db::DataSource>(Q_HistoricoOcorrencia);
    DS_HistoricoOcorrencia->Name = "DS_HistoricoOcorrencia";
    Q_HistoricoOcorrencia->AfterInsert = [this](db::Dataset& d) { Q_HistoricoOcorrenciaAfterInsert(d); };
    Q_HistoricoOcorrencia->BeforePost = [this](db::Dataset& d) { Q_HistoricoOcorrenciaBeforePost(d); };
    Q_HistoricoOcorrencia->AfterPost = [this](db::Dataset& d) { Q_HistoricoOcorrenciaAfterPost(d); };
    Q_HistoricoOcorrencia->BeforeDelete = [this](db::Dataset& d) { Q_HistoricoOcorrenciaBeforeDelete(d); };

    DBGridOcorrencia = Grade(this, TabSheet5, "DBGridOcorrencia", DS_HistoricoOcorrencia.get(),
                             {{"ID_HISTORICO_OCORRENCIA", "Id", 50}, {"DATA", "Data", 76}, {"USUARIO", "Usuário", 80},
                              {"ID_OCORRENCIA_PAGAR", "Ocorrência", 66}, {"DESCRICAO_OCORRENCIA", "Descrição", 200},
                              {"COMPLEMENTO", "Complemento", 100}, {"OBSERVACAO_MOSTRAR", "Observação", 260}});
    // Rows are added and removed through the entry dialog, not typed into the grid.
    DBGridOcorrencia->ReadOnly = true;
    PopupMenuOcorrencia = new ui::PopupMenu(this);
    PopupMenuOcorrencia->Name = "PopupMenuOcorrencia";
    Adiciona2 = PopupMenuOcorrencia->AddItem("Adiciona2", "&Adiciona", ui::TextToShortCut("Ins"));
    Exclui2 = PopupMenuOcorrencia->AddItem("Exclui2", "&Exclui", ui::TextToShortCut("Ctrl+Del"));
    // Menu items and buttons share the same handlers, and those test the buttons' Enabled state,
    // so disabling a button also blocks its menu item and shortcut.
    Adiciona2->OnClick = [this](ui::Component* s) { b_add_ocorrenciaClick(s); };
    Exclui2->OnClick = [this](ui::Component* s) { b_del_ocorrenciaClick(s); };
    DBGridOcorrencia->PopupMenu = PopupMenuOcorrencia;
    DBGridOcorrencia->OnCellClick = [this](ui::Column* coluna) {
        if (!coluna || coluna->Index() != 4 || !Q_HistoricoOcorrencia->Active()) return;
        // Reads the shortened column, so the pop-up shows at most the first 250 characters of the
        // remark.
        const std::string observacao = Texto(Q_HistoricoOcorrencia->FieldByName("OBSERVACAO_MOSTRAR"));
        if (observacao.empty()) return;
        // Created without an owner, so it has to be freed by hand after the modal call.
        auto* popup = new TF_Titulo_Pagar_Ocorrencia(nullptr);
        popup->mObservacao->Lines.Add(observacao);
        popup->ShowModal();
        popup->Free();
        if (Q_HistoricoOcorrencia->State() == db::dsBrowse) Q_HistoricoOcorrencia->Edit();
    };
    b_adiciona_ocorrencia->OnClick = [this](ui::Component* s) { b_add_ocorrenciaClick(s); };
    b_exclui_ocorrencia->OnClick = [this](ui::Component* s) { b_del_ocorrenciaClick(s); };
    // The entry dialog belongs to the application and edits this dialog's rows.
    if (F_Titulo_Pagar_Detalhe_Ocorrencia) F_Titulo_Pagar_Detalhe_Ocorrencia->Free();
    // The cast yields null if the payable's data set is not a db::Query. The dialog is built anew
    // so that it is bound to the data source created above rather than to an earlier one.
    F_Titulo_Pagar_Detalhe_Ocorrencia = new TF_Titulo_Pagar_Detalhe_Ocorrencia(
        ui::Application, DS_HistoricoOcorrencia.get(), dynamic_cast<db::Query*>(DS_TituloPagar->DataSet()));
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterInsert(db::Dataset& d) {
    // The server clock is read once, so both dates come from the same instant: an insert on 14
    // March at 15:20 gets DATA 14 March without a time and DATA_CRIACAO with 15:20. The full time
    // matters because it decides the deletion order.
    const rtl::TDateTime agora = DataHoraServidor();
    d.FieldByName("ID_HISTORICO_OCORRENCIA").SetAsFloat(ProximoSequencial("KORVA_FIN.SQ_HISTORICO_OCORRENCIA"));
    d.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    d.FieldByName("USUARIO").SetAsString(UsuarioBanco());
    d.FieldByName("DATA").SetAsDateTime(rtl::DateOf(agora));
    d.FieldByName("DATA_CRIACAO").SetAsDateTime(agora);
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforePost(db::Dataset& d) {
    int permissao = 1, atualiza = 0;
    std::string descricao;
    // Only a type that exists and answers 0 is refused. A code with no type row passes this test
    // and goes on to the complement check.
    if (LeTipo(d.FieldByName("ID_OCORRENCIA_PAGAR").Value(), permissao, descricao, atualiza) && permissao == 0) {
        ui::MessageDlg(TextoOcorrenciaNaoPermitida(descricao), ui::MsgDlgType::mtError, ui::mbOK);
        FocaOcorrencia();
        // EAbort cancels the post without a second message, as the user has already been told why.
        throw rtl::EAbort();
    }
    // The value is trimmed first, so a complement made only of spaces counts as missing.
    if (rtl::Trim(Texto(d.FieldByName("COMPLEMENTO"))).empty()) {
        ui::MessageDlg("Por Favor informe o Complemento!", ui::MsgDlgType::mtWarning, ui::mbOK);
        FocaOcorrencia();
        throw rtl::EAbort();
    }
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterPost(db::Dataset&) {
    // The audit text describes the current row of the payables list, not this dialog's own table;
    // without an open list, the previous Log_Korva stays as it is.
    if (!F_Titulo_Pagar || !F_Titulo_Pagar->Q_TituloPagar || !F_Titulo_Pagar->Q_TituloPagar->Active()) return;
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    F_Titulo_Pagar->Log_Korva = "Chave: " + Texto(t.FieldByName("SEQUENCIAL_TITULO_PAGAR")) +
                                "; Emissao: " + DataExibida(t.FieldByName("DATA_EMISSAO")) +
                                "; Vencimento: " + DataExibida(t.FieldByName("DATA_VENCIMENTO")) +
                                "; Valor: " + Valor(t.FieldByName("VALOR")) +
                                "; Baixa: " + DataExibida(t.FieldByName("DATA_BAIXA")) +
                                "; Valor Pago: " + Valor(t.FieldByName("VALOR_PAGO")) +
                                "; Local de cobrança: " + Texto(t.FieldByName("CODIGO_EMPRESA_LOCAL"));
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& d) {
    // All three conditions must hold for the row to count as generated. The rfind call with
    // position 0 is a starts-with test: "(CVF) prazo" matches, "prazo (CVF)" does not.
    if (!d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull() && Texto(d.FieldByName("ORIGEM")) == "A" &&
        Texto(d.FieldByName("OBSERVACAO")).rfind("(CVF)", 0) == 0)
        Recusa("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias "
               "Fixo. Por favor verifique.",
               ui::MsgDlgType::mtError);
    int permissao = 1, atualiza = 0;
    std::string descricao;
    // The order rule concerns only types that update the payable; other types, and codes without a
    // type row, may be deleted in any order. The permission read here is not used, because the
    // delete command has already tested it.
    if (!LeTipo(d.FieldByName("ID_OCORRENCIA_PAGAR").Value(), permissao, descricao, atualiza) || atualiza != 1) return;
    // Counts the payable's other updating occurrences created after this one, with the id breaking
    // ties. With A created at 10:00 and B at 10:05, deleting A counts 1 and is refused, while
    // deleting B counts 0 and goes ahead. If ids 7 and 8 share the same time, 8 is the later. The
    // count looks at rows stored on the server, not at the local cache.
    const double posteriores = Numero(ValorConsulta(
        "SELECT /*PRG #4043*/ COUNT(*) QTDE FROM KORVA_FIN.HISTORICO_OCORRENCIA H\n"
        "  JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :titulo AND O.ATUALIZA_TITULO = 1\n"
        "   AND H.ID_HISTORICO_OCORRENCIA <> :id\n"
        "   AND (H.DATA_CRIACAO > :criacao OR (H.DATA_CRIACAO = :criacao AND H.ID_HISTORICO_OCORRENCIA > :id))",
        {{"titulo", d.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()},
         {"id", d.FieldByName("ID_HISTORICO_OCORRENCIA").Value()},
         {"criacao", d.FieldByName("DATA_CRIACAO").Value()}}));
    if (posteriores > 0)
        Recusa("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser "
               "excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser "
               "excluída.",
               ui::MsgDlgType::mtError);
}

void TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick(ui::Component*) {
    if (!b_adiciona_ocorrencia->Enabled()) return;
    db::Query& t = *MainTable;
    // Saves pending changes before the occurrence is entered: a new payable in any case, one being
    // edited only while it has no DATA_BAIXA.
    if ((t.FieldByName("DATA_BAIXA").IsNull() && t.State() == db::dsEdit) || t.State() == db::dsInsert) Gravar();
    F_Titulo_Pagar_Detalhe_Ocorrencia->NovoRegistro(Q_HistoricoOcorrencia);
    RecarregaTituloEmEdicao();
    // The key is bound again and the query reopened, so the grid shows the stored rows with the
    // joined columns, such as the type's description, filled in.
    Q_HistoricoOcorrencia->Close();
    Q_HistoricoOcorrencia->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    Q_HistoricoOcorrencia->Open();
}

void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick(ui::Component*) {
    if (!b_exclui_ocorrencia->Enabled() || !Q_HistoricoOcorrencia->Active() || Q_HistoricoOcorrencia->IsEmpty()) return;
    {
        auto q = ConsultaAberta(
            "SELECT /*PRG #4043*/ NVL(PERMITE_EXCLUIR_OCORRENCIA, 0) PERMITE  FROM KORVA_RH.FUNCIONARIO WHERE"
            " USERNAME = :u",
            {{"u", rtl::Trim(UsuarioBanco())}});
        // This right belongs to the user and is separate from the permission on the type tested
        // next. Here a missing record refuses: no row for the user name, a null or a 0 all block
        // the deletion.
        if (q->IsEmpty() || q->FieldByName("PERMITE").AsInteger() == 0)
            Recusa("Usuário não possui permissão para excluir a Ocorrência !", ui::MsgDlgType::mtInformation);
        int permissao = 1, atualiza = 0;
        std::string descricao;
        if (LeTipo(Q_HistoricoOcorrencia->FieldByName("ID_OCORRENCIA_PAGAR").Value(), permissao, descricao, atualiza) &&
            permissao == 0)
            Recusa("Operação não permitida! Usuário: \"" + UsuarioBanco() +
                       "\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!",
                   ui::MsgDlgType::mtError);
    }
    db::Query& t = *MainTable;
    // Comes after the permission checks, so a user without the right does not cause a save. Unlike
    // the add command, it does not save a payable still being inserted.
    if (t.FieldByName("DATA_BAIXA").IsNull() && t.State() == db::dsEdit) Gravar();
    const db::Field& logistica = Q_HistoricoOcorrencia->FieldByName("ID_OCORRENCIA_LOGISTICA");
    // Null and 0 both mean that no logistics occurrence owns the row; a value such as 42 refuses
    // the deletion and is quoted in the message.
    if (!logistica.IsNull() && logistica.AsFloat() > 0)
        Recusa("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (" + logistica.AsString() +
                   "). Por favor, efetue a exclusão pela tela de Ocorrência de Logística.",
               ui::MsgDlgType::mtInformation);
    // The rules on generated occurrences and on deletion order are not tested in this method; they
    // run in the BeforeDelete handler when the data set deletes the row.
    F_Titulo_Pagar_Detalhe_Ocorrencia->ExcluiRegistro(Q_HistoricoOcorrencia);
    RecarregaTituloEmEdicao();
}

// The server may have changed the payable: the screen shows the stored
// row again, and the payable is back in edit.
void TF_Titulo_Pagar_Detalhe::RecarregaTituloEmEdicao() {
    RecarregaTitulo();
    db::Query& t = *MainTable;
    // Edit is called only if the reload did not leave the table in an editing state, and it must
    // follow the reload so that editing starts from the stored values.
    if (!t.Editing()) t.Edit();
}

}  // namespace korva
