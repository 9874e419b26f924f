// The "5" generation's base of plain screens: Sair with its glyph above the
// caption, the pop-up menu whose Esc item runs it, key preview and the Enter
// rule that leaves Enter to memos and grids.
#pragma once

#include "frame/forms/C_Global_Form5.h"
#include "frame/forms/C_Single_Form.h"
#include "platform/ui/menus.h"

namespace korva {

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(ui::Component* owner);
    const char* ClassName() const override { return "TF_Single_Form5"; }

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
    // Closes the screen.
    virtual void B_SairClick(ui::Component* Sender);
    // Clicks B_Sair (Esc), so a subclass's B_SairClick runs too.
    void Sair1Click(ui::Component* Sender);
};

}  // namespace korva
