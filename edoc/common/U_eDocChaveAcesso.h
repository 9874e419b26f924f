// The access-key texts of the e-document screens: the key written in navy
// under a hand cursor, whose click opens the pop-up "Copiar Chave Acesso";
// the entry copies the key of the text (or key field) that opened it. And
// the key's renewal, which both screens run before a send.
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

// After the emission form, number, series or date of a document ("NFE",
// "CTE", "MDFE") changed: the store builds its key again from its fields
// (KORVA.PKG_CHAVE_ACESSO.ATUALIZAR_CHAVE), in the caller's transaction;
// answers the key now stored.
std::string atualizarChaveAcesso(const std::string& documento, double id);

// The emission form stored on a CT-e or an MDF-e ("CTE", "MDFE"): the form,
// the moment the document entered that contingency (the server's time when
// the form changes, kept while it stays) and the clerk's reason, both empty
// in normal emission (form 1); then its key follows the form. In the
// caller's transaction; answers the key now stored.
std::string gravarFormaEmissaoTransporte(const std::string& documento, double id, int forma,
                                         const std::string& motivo);

// A CT-e or MDF-e back in typing ("D"), in normal emission with its key.
void voltarDigitacaoTransporte(const std::string& documento, double id);

}  // namespace korva
