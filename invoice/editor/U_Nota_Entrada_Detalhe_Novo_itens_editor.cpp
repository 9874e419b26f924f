// The invoice editor's add and change item commands: both open the item
// editor "Detalhes Item Entrada" on the items dataset, through the registry
// the items' folder fills, and read the items again afterwards.
#include "frame/U_KORVA.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_editor_item.h"
#include "platform/rtl/exception.h"

namespace korva {

namespace {

IEditorItem& Editor(IEditorItem* e) {
    if (!e) throw rtl::Exception("O editor de itens da nota de entrada não está disponível nesta versão da biblioteca.");
    return *e;
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaEditorItem() {
    // Created once with this form, and released with it.
    EditorItem = NovoEditorItem(this);
    b_add_item->OnClick = [this](ui::Component* s) { b_add_itemClick(s); };
    b_modifica_item->OnClick = [this](ui::Component* s) { b_modifica_itemClick(s); };
}

void TF_Nota_Entrada_Detalhe_Novo::b_add_itemClick(ui::Component*) {
    if (!b_add_item->Enabled()) return;
    IEditorItem& editor = Editor(EditorItem);
    // The header is stored first, so the new item has its invoice's key.
    if (!Editando() && !Inserindo()) MainTable->Edit();
    Grava();
    MainTable->Edit();
    editor.NovoItem(Q_Item_Entrada);
    ReabreComChave(Q_Item_Entrada);
}

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_itemClick(ui::Component*) {
    if (!b_modifica_item->Enabled()) return;
    if (!Q_Item_Entrada->Active() || Q_Item_Entrada->IsEmpty()) return;
    IEditorItem& editor = Editor(EditorItem);
    vImportacaoSilenciosa = false;
    editor.AlteraItem(Q_Item_Entrada);
    ReabreComChave(Q_Item_Entrada);
}

}  // namespace korva
