// The library's error box: every exception that reaches the application's
// message loop is shown here with the server's readable text, keeping the
// technical text for copying. Errors of the server's accounting integration
// (marked "CTB_ONLINE") list the posting's inconsistencies instead.
#pragma once

#include <exception>
#include <string>

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Erro : public ui::Form {
public:
    explicit TF_Erro(ui::Component* owner);
    const char* ClassName() const override { return "TF_Erro"; }

    ui::Image* Image1;
    ui::Image* Image2;
    ui::Memo* Memo1;
    ui::SpeedButton* SpeedButton1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Copiarinformaestcnicas1;
    ui::MenuItem* Fechar1;

    // The exception's own message of the last error shown.
    std::string sMensagemTecnica;

    // The application's exception handler.
    void Translate(ui::Component* Sender, const std::exception& E);
    void SpeedButton1Click(ui::Component* Sender);
    void Copiarinformaestcnicas1Click(ui::Component* Sender);
};

extern TF_Erro* F_Erro;

}  // namespace korva
