// The attachment row dialog of the invoice editor.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Anexos_Novo.h"

#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/paths.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Anexos_Novo* F_Nota_Entrada_Detalhe_Anexos_Novo = nullptr;

TF_Nota_Entrada_Detalhe_Anexos_Novo::TF_Nota_Entrada_Detalhe_Anexos_Novo(ui::Component* owner,
                                                                         TF_Nota_Entrada_Detalhe_Novo* editor)
    : TF_DetailGrid5(owner) {
    using namespace desenho;
    Name = "F_Nota_Entrada_Detalhe_Anexos_Novo";
    Caption = "Detalhes Anexos";
    SetBounds(0, 0, 560, 260);
    db::DataSource* ds = editor->FonteDe(editor->Q_NotaEntradaAnexos);
    ui::Panel* painel = Painel(this, this, "Panel1", ui::Align::alClient, 0);
    Rotulo(this, painel, "Label1", "Arquivo", 12, 12);
    edtArquivo = Campo(this, painel, "edtArquivo", ds, "NOME_ARQUIVO", 12, 28, 480);
    edtArquivo->ReadOnly = true;
    edtArquivo->Color = ui::clMenu;
    B_Anexo = Botao(this, painel, "B_Anexo", "...", "Escolhe o arquivo (F3)", 494, 27);
    Rotulo(this, painel, "Label2", "Descrição", 12, 58);
    edtDescricao = Cria<ui::DBMemo>(this, painel, "edtDescricao");
    edtDescricao->DataSource = ds;
    edtDescricao->DataField = "DESCRICAO";
    edtDescricao->MaxLength = 250;
    edtDescricao->SetBounds(12, 74, 506, 100);
    OpenDialogAnexo = new ui::OpenDialog(this);
    OpenDialogAnexo->Name = "OpenDialogAnexo";
    OpenDialogAnexo->Filter = "*.*";
    B_Anexo->OnClick = [this](ui::Component* s) { B_AnexoClick(s); };
    edtArquivo->SearchButton = B_Anexo;
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::FormShow(ui::Component* Sender) {
    arquivoAnexado.clear();
    FirstTabField = edtArquivo;
    TF_DetailGrid5::FormShow(Sender);
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::B_AnexoClick(ui::Component*) {
    if (!OpenDialogAnexo->Execute()) return;
    arquivoAnexado = OpenDialogAnexo->FileName();
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    // The local folder is never stored: only the file's own name.
    MainTable->FieldByName("NOME_ARQUIVO").SetAsString(rtl::ExtractFileName(arquivoAnexado));
    if (edtDescricao->CanFocus()) edtDescricao->SetFocus();
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::B_NovoClick(ui::Component* Sender) {
    if (edtArquivo->CanFocus()) edtArquivo->SetFocus();
    TF_DetailGrid5::B_NovoClick(Sender);
}

}  // namespace korva
