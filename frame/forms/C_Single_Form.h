// The first-generation base of plain screens: the toolbar with its Sair
// button, the pop-up menu whose Esc item runs that button, key preview and
// the Enter rule of this base.
#pragma once

#include "frame/forms/C_Global_Form.h"
#include "platform/ui/menus.h"

namespace korva {

class TF_Single_Form : public TF_Global_Form {
public:
    explicit TF_Single_Form(ui::Component* owner);
    const char* ClassName() const override { return "TF_Single_Form"; }

    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;

    // Lets the application process its pending messages.
    virtual void FormCreate(ui::Component* Sender);
    // For subclasses to call through inherited; no effect of their own.
    virtual void FormShow(ui::Component* Sender);
    virtual void FormDestroy(ui::Component* Sender);
    // Runs before the form's Enter rule (which this base sets); nothing of its own.
    virtual void FormKeyPress(ui::Component* Sender, char32_t& Key);
    void B_SairClick(ui::Component* Sender) override;
    // Clicks B_Sair (Esc), so a subclass's B_SairClick runs too.
    void Sair1Click(ui::Component* Sender);
};

}  // namespace korva
