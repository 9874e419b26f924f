// The re-login dialog: a person confirms an action with a database user and
// password, proved by opening a second connection to the same server with
// them; the connection is closed again when the dialog closes, and the
// password lives only in that connection's parameters.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Filter.h"

namespace db {
class Database;
class Query;
}  // namespace db
namespace ui {
class Edit;
class Image;
class Label;
class MenuItem;
class PopupMenu;
}  // namespace ui

namespace korva {

class TF_Login_Confirmacao : public TFilter {
public:
    explicit TF_Login_Confirmacao(ui::Component* owner);
    ~TF_Login_Confirmacao() override;
    const char* ClassName() const override { return "TF_Login_Confirmacao"; }

    ui::Image* Image1;
    ui::Label* Label3;  // "Digite o nome do usuário e a senha"
    ui::Label* Label1;  // "Usuário"
    ui::Label* Label2;  // "Senha"
    ui::Edit* Usuario;
    ui::Edit* Senha;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Ok1;
    ui::MenuItem* Cancel1;
    std::unique_ptr<db::Query> Query1;
    std::unique_ptr<db::Database> Database_Login;

    bool conectou = false;     // the last OK logged in
    std::string current_user;  // the user that logged in
    int codigo_user = 0;       // not used

    void FormShow(ui::Component* Sender);
    void FormActivate(ui::Component* Sender);
    void B_OKClick(ui::Component* Sender) override;
    void B_CancelaClick(ui::Component* Sender) override;
    void UsuarioExit(ui::Component* Sender);
    void EditKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);
    void FormKeyPress(ui::Component* Sender, char32_t& Key) override;
    // True when the typed user's employee row allows returns of customers
    // on load lists (KORVA_RH.FUNCIONARIO.PERMITE_CLIENTE_DEV_ROMANEIO = 1).
    bool permiteClienteDevRomaneio();
};

extern TF_Login_Confirmacao* F_Login_Confirmacao;

}  // namespace korva
