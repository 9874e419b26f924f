// The access-key texts of the e-document screens: the key written in navy
// under a hand cursor, whose click opens the pop-up "Copiar Chave Acesso";
// the entry copies the key of the text (or key field) that opened it.
#pragma once

#include <string>

namespace db {
class DataSource;
}
namespace ui {
class Component;
class Control;
class DBText;
class MenuItem;
class PopupMenu;
}  // namespace ui

namespace korva {

// The pop-up with its one entry "Copiar Chave Acesso" (named `nomeItem`).
ui::PopupMenu* MenuChaveAcesso(ui::Component* dono, const std::string& nome, const std::string& nomeItem,
                               ui::MenuItem*& item);

// The key of `campo` of `fonte` as a text at l, t, w, with `menu` as its
// pop-up (a right-click opens it too).
ui::DBText* TextoChaveAcesso(ui::Component* dono, ui::Control* pai, const std::string& nome, db::DataSource* fonte,
                             const std::string& campo, int l, int t, int w, ui::PopupMenu* menu);

// Puts on the clipboard, trimmed, the key shown by the data control that
// opened `menu`; nothing when its dataset has no row.
void copiarChaveAcesso(const ui::PopupMenu& menu);

}  // namespace korva
