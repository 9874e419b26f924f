// The re-login dialog (see U_Login_Confirmacao.h).
#include "frame/forms/U_Login_Confirmacao.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Dialogos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace korva {

TF_Login_Confirmacao* F_Login_Confirmacao = nullptr;

TF_Login_Confirmacao::TF_Login_Confirmacao(ui::Component* owner) : TFilter(owner) {
    Name = "F_Login_Confirmacao";
    Caption = "Login";
    SetBounds(0, 0, 330, 190);
    // Enter belongs to the password (it confirms), not to the focus rule.
    EnterRule = ui::EnterKeyRule::None;

    Image1 = desenho::Cria<ui::Image>(this, this, "Image1");
    Image1->SetBounds(12, 50, 48, 48);
    Label3 = desenho::Cria<ui::Label>(this, this, "Label3");
    Label3->Caption = "Digite o nome do usuário e a senha";
    Label3->SetBounds(72, 46, 240, 16);
    Label1 = desenho::Cria<ui::Label>(this, this, "Label1");
    Label1->Caption = "Usuário";
    Label1->SetBounds(72, 76, 60, 16);
    Usuario = desenho::Cria<ui::Edit>(this, this, "Usuario");
    Usuario->SetBounds(136, 72, 170, 21);
    Usuario->CharCase = ui::CharCase::ecUpperCase;
    Usuario->AutoSelect = false;
    Usuario->TabOrder = 0;
    Label2 = desenho::Cria<ui::Label>(this, this, "Label2");
    Label2->Caption = "Senha";
    Label2->SetBounds(72, 108, 60, 16);
    Senha = desenho::Cria<ui::Edit>(this, this, "Senha");
    Senha->SetBounds(136, 104, 170, 21);
    Senha->CharCase = ui::CharCase::ecLowerCase;
    Senha->PasswordChar = '*';
    Senha->AutoSelect = false;
    Senha->TabOrder = 1;

    PopupMenu1 = desenho::Cria<ui::PopupMenu>(this, nullptr, "PopupMenu1");
    Ok1 = PopupMenu1->AddItem("Ok1", "Ok", ui::VK_RETURN);
    Cancel1 = PopupMenu1->AddItem("Cancel1", "Cancel", ui::VK_ESCAPE,
                                  [this](ui::Component* s) { B_CancelaClick(s); });

    Query1 = std::make_unique<db::Query>("Data_Base");
    Query1->Name = "Query1";
    Query1->SQL.SetText("SELECT /*PRG #4760*/ * FROM DUAL");
    Database_Login = std::make_unique<db::Database>("Database_Senha", "ORACLE");
    Database_Login->LoginPrompt = false;

    OnShow = ui::Bind(this, &TF_Login_Confirmacao::FormShow);
    OnActivate = ui::Bind(this, &TF_Login_Confirmacao::FormActivate);
    OnClose = [this](ui::Component*, ui::CloseAction&) { Database_Login->Close(); };
    Usuario->OnExit = ui::Bind(this, &TF_Login_Confirmacao::UsuarioExit);
    Usuario->OnKeyDown = ui::Bind(this, &TF_Login_Confirmacao::EditKeyDown);
    Senha->OnKeyDown = ui::Bind(this, &TF_Login_Confirmacao::EditKeyDown);
}

TF_Login_Confirmacao::~TF_Login_Confirmacao() {
    Database_Login->Close();
    if (F_Login_Confirmacao == this) F_Login_Confirmacao = nullptr;
}

void TF_Login_Confirmacao::FormShow(ui::Component*) { Query1->Open(); }

void TF_Login_Confirmacao::FormActivate(ui::Component*) { Usuario->Text = UsuarioBanco(); }

void TF_Login_Confirmacao::B_OKClick(ui::Component*) {
    try {
        Query1->Open();
        Database_Login->Close();
        CopiaParametrosSessao(*Database_Login);
        Database_Login->Params.SetValues("USER NAME", Usuario->Text());
        Database_Login->Params.SetValues("PASSWORD", Senha->Text());
        Database_Login->Open();
    } catch (const rtl::Exception&) {
        Database_Login->Close();
    }
    // The typed password is no longer needed once the server answered.
    Database_Login->Params.SetValues("PASSWORD", "");
    if (Database_Login->Connected()) {
        current_user = Usuario->Text();
        conectou = true;
        ModalResult = ui::mrOk;  // closing disconnects the second session
        if (!Modal()) Database_Login->Close();
        return;
    }
    conectou = false;
    ui::MessageDlg("Senha e usuário não combinam !", ui::MsgDlgType::mtError, ui::mbOK);
    if (Senha->CanFocus()) Senha->SetFocus();
}

void TF_Login_Confirmacao::B_CancelaClick(ui::Component*) {
    conectou = false;
    ModalResult = ui::mrCancel;
}

void TF_Login_Confirmacao::UsuarioExit(ui::Component*) { Usuario->Text = rtl::UpperCase(Usuario->Text()); }

void TF_Login_Confirmacao::EditKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState) {
    if (Key == ui::VK_ESCAPE) {
        Key = 0;
        B_CancelaClick(Sender);
    } else if (Key == ui::VK_RETURN && Sender == Senha) {
        Key = 0;
        B_OKClick(Sender);
    }
}

void TF_Login_Confirmacao::FormKeyPress(ui::Component*, char32_t&) {}

bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
    db::Query q("Data_Base");
    q.SQL.SetText(
        "SELECT NVL(PERMITE_CLIENTE_DEV_ROMANEIO, 0) PERMITE FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
    q.ParamByName("USUARIO").SetAsString(Usuario->Text());
    q.Open();
    return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

}  // namespace korva
