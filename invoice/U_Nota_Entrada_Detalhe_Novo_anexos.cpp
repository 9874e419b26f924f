// The invoice editor's attachments. A row stores the file's name alone and
// its content as a binary object; opening an attachment writes its content
// to a private temporary copy the library owns and hands only that copy to
// the desktop, never a path read from the database.
#include <string>

#include "frame/U_KORVA.h"
#include "invoice/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Wires the attachment buttons, grid and query to their handlers, then creates the row dialog
// those handlers use, so it must run before any of them fires. Adding, changing or deleting goes
// through the dialog and ends by reopening the query. A post is checked in BeforePost; AfterPost
// then applies the row and uploads the chosen file in a separate UPDATE. The dialog's
// arquivoAnexado carries the file's path from one step to the other. A double click on the grid
// takes the reverse path, from the stored content to a copy on disk.
void TF_Nota_Entrada_Detalhe_Novo::LigaAnexos() {
    B_AdicionaAnexos->OnClick = [this](ui::Component* s) { B_AdicionaAnexosClick(s); };
    B_ModificaAnexos->OnClick = [this](ui::Component* s) { B_ModificaAnexosClick(s); };
    B_ExcluiAnexos->OnClick = [this](ui::Component* s) { B_ExcluiAnexosClick(s); };
    GrAnexos->OnDblClick = [this](ui::Component*) { AbreAnexo(); };
    Q_NotaEntradaAnexos->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName("ID_NOTA_ENTRADA_ANEXOS").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_NOTA_ENTRADA_ANEXOS"));
        d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
        d.FieldByName("TIPO").SetAsString("N");
        d.FieldByName("ORIGEM").SetAsString("Nota Entrada");
    };
    Q_NotaEntradaAnexos->BeforePost = [this](db::Dataset& d) { Q_NotaEntradaAnexosBeforePost(d); };
    Q_NotaEntradaAnexos->AfterPost = [this](db::Dataset& d) { Q_NotaEntradaAnexosAfterPost(d); };
    F_Nota_Entrada_Detalhe_Anexos_Novo = new TF_Nota_Entrada_Detalhe_Anexos_Novo(this, this);
}

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosBeforePost(db::Dataset& d) {
    // Trim makes a name of spaces count as empty. With both fields blank, the user sees only this
    // message, because Abort leaves the handler before the description is tested.
    if (rtl::Trim(d.FieldByName("NOME_ARQUIVO").AsString()).empty()) {
        ui::MessageDlg("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.",
                       ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (rtl::Trim(d.FieldByName("DESCRICAO").AsString()).empty()) {
        ui::MessageDlg(
            "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.",
            ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosAfterPost(db::Dataset& d) {
    // The row has to reach the table first: the UPDATE below finds it by ID and would match
    // nothing while a new row was still a pending cached update.
    if (Q_NotaEntradaAnexos->UpdatesPending()) {
        Q_NotaEntradaAnexos->ApplyUpdates();
        Q_NotaEntradaAnexos->CommitUpdates();
    }
    // A reference, not a copy, so the clear at the end empties the dialog's own field. Otherwise
    // the next post, perhaps of another row, would upload this file again.
    std::string& arquivo = F_Nota_Entrada_Detalhe_Anexos_Novo->arquivoAnexado;
    // No file was chosen, as when only the description changes; the stored content stays as it is.
    if (arquivo.empty()) return;
    const std::string conteudo = rtl::ReadFileBytes(arquivo);
    db::Query grava("Data_Base");
    grava.SQL.Add("UPDATE KORVA_MAT.NOTA_ENTRADA_ANEXOS SET ARQUIVO = :arquivo");
    grava.SQL.Add(" WHERE ID_NOTA_ENTRADA_ANEXOS = :id_nota_entrada_anexos");
    grava.ParamByName("arquivo").SetAsBlob(rtl::Bytes(conteudo.begin(), conteudo.end()));
    grava.ParamByName("id_nota_entrada_anexos").Value = d.FieldByName("ID_NOTA_ENTRADA_ANEXOS").Value();
    grava.ExecSQL();
    arquivo.clear();
}

void TF_Nota_Entrada_Detalhe_Novo::B_AdicionaAnexosClick(ui::Component*) {
    if (!B_AdicionaAnexos->Enabled()) return;
    GravaCabecalhoLista();
    // Reopened after the header step and before the insert, since a new row takes its
    // SEQUENCIAL_NOTA_ENTRADA from Chave().
    ReabreComChave(Q_NotaEntradaAnexos);
    F_Nota_Entrada_Detalhe_Anexos_Novo->NovoRegistro(Q_NotaEntradaAnexos);
    ReabreComChave(Q_NotaEntradaAnexos);
}

void TF_Nota_Entrada_Detalhe_Novo::B_ModificaAnexosClick(ui::Component*) {
    // The order counts: Active is tested before IsEmpty, and both before TIPO is read from the
    // current row.
    if (!B_ModificaAnexos->Enabled() || !Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty()) return;
    // A payable's attachment belongs to the payable.
    if (Q_NotaEntradaAnexos->FieldByName("TIPO").AsString() != "N") return;
    F_Nota_Entrada_Detalhe_Anexos_Novo->AlteraRegistro(Q_NotaEntradaAnexos);
    ReabreComChave(Q_NotaEntradaAnexos);
}

void TF_Nota_Entrada_Detalhe_Novo::B_ExcluiAnexosClick(ui::Component*) {
    if (!B_ExcluiAnexos->Enabled() || !Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty()) return;
    // Same rule as for changing: a row of another TIPO can be opened from the grid but not deleted
    // here.
    if (Q_NotaEntradaAnexos->FieldByName("TIPO").AsString() != "N") return;
    F_Nota_Entrada_Detalhe_Anexos_Novo->ExcluiRegistro(Q_NotaEntradaAnexos);
    ReabreComChave(Q_NotaEntradaAnexos);
}

void TF_Nota_Entrada_Detalhe_Novo::AbreAnexo() {
    db::Query& anexos = *Q_NotaEntradaAnexos;
    if (!anexos.Active() || anexos.IsEmpty()) return;
    // The list mixes rows of two tables. TIPO picks the table, and the ID_NOTA_ENTRADA_ANEXOS
    // column carries the key for either one, so the same parameter serves both statements.
    const bool daNota = anexos.FieldByName("TIPO").AsString() == "N";
    db::Query q("Data_Base");
    q.SQL.Add(daNota ? "SELECT /*PRG #1754*/ ARQUIVO FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :id"
                     : "SELECT /*PRG #1754*/ ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :id");
    q.ParamByName("id").Value = anexos.FieldByName("ID_NOTA_ENTRADA_ANEXOS").Value();
    q.Open();
    // A row that no longer exists and a row saved without content get the same warning.
    if (q.IsEmpty() || q.FieldByName("ARQUIVO").IsNull()) {
        ui::MessageDlg("Arquivo não encontrado no anexo!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    // The stored name only gives the copy its name (and so its type): its
    // folder parts are dropped, and the copy lives in a folder of its own in
    // the library's private temporary folder.
    std::string nome = rtl::ExtractFileName(rtl::StringReplace(anexos.FieldByName("NOME_ARQUIVO").AsString(), "\\",
                                                               "/", rtl::rfReplaceAll));
    // "C:\docs\nota.pdf" has become "nota.pdf" by now, while "docs\" leaves an empty name. That
    // case, "." and ".." cannot name a file, so "anexo" replaces them.
    if (nome.empty() || nome == "." || nome == "..") nome = "anexo";
    // TIPO "N" with ID 15 gives "anexos/N15". The prefix keeps equal IDs of the two tables apart,
    // and the ID keeps attachments with the same file name from overwriting each other.
    const std::string pasta = rtl::SafeJoin(rtl::TempFolder(), "anexos/" + anexos.FieldByName("TIPO").AsString() +
                                                                   anexos.FieldByName("ID_NOTA_ENTRADA_ANEXOS").AsString());
    rtl::ForceDirectories(pasta);
    const std::string copia = rtl::SafeJoin(pasta, nome);
    const rtl::Bytes conteudo = q.FieldByName("ARQUIVO").AsBytes();
    rtl::WriteFileBytes(copia, std::string(conteudo.begin(), conteudo.end()));
    // The copy must outlive this call, because the program that opens it may still be reading it.
    if (!AbreArquivo(copia)) ui::MessageDlg("Não foi possível abrir o anexo!", ui::MsgDlgType::mtWarning, ui::mbOK);
}

}  // namespace korva
