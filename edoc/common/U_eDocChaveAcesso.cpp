#include "edoc/common/U_eDocChaveAcesso.h"

#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"

namespace korva {

ui::PopupMenu* MenuChaveAcesso(ui::Component* dono, const std::string& nome, const std::string& nomeItem,
                               ui::MenuItem*& item) {
    auto* menu = desenho::Cria<ui::PopupMenu>(dono, nullptr, nome);
    item = menu->AddItem(nomeItem, "Copiar Chave Acesso");
    return menu;
}

ui::DBText* TextoChaveAcesso(ui::Component* dono, ui::Control* pai, const std::string& nome, db::DataSource* fonte,
                             const std::string& campo, int l, int t, int w, ui::PopupMenu* menu) {
    ui::DBText* texto = desenho::Texto(dono, pai, nome, fonte, campo, l, t, w);
    texto->Font.Color = ui::clNavy;
    texto->Cursor = ui::crHandPoint;
    texto->Hint = "Clique para copiar a chave de acesso";
    texto->PopupMenu = menu;
    return texto;
}

void copiarChaveAcesso(const ui::PopupMenu& menu) {
    const db::Field* campo = nullptr;
    if (const auto* texto = dynamic_cast<const ui::DBText*>(menu.PopupComponent))
        campo = texto->Field();
    else if (const auto* edicao = dynamic_cast<const ui::DBEdit*>(menu.PopupComponent))
        campo = edicao->Field();
    if (!campo || !ComLinha(campo->DataSet())) return;
    ui::Clipboard().SetAsText(TextoAparado(campo));
}

}  // namespace korva
