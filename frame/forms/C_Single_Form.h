// The first-generation base of plain screens: the toolbar with its Sair
// button, the pop-up menu whose Esc item runs that button, key preview and
// the Enter rule of this base.
#pragma once

#include "frame/forms/C_Global_Form.h"
#include "platform/ui/menus.h"

namespace korva {

// What both plain bases build alike.
namespace detalhe {
// The pop-up menu whose Esc item (captioned `legenda`) runs Sair, and the
// handlers of Sair and of the form's create, show, destroy and key events.
template <class F>
void CriaMenuSair(F* f, const char* legenda) {
    f->PopupMenu3 = new ui::PopupMenu(f);
    f->PopupMenu3->Name = "PopupMenu3";
    f->Sair1 = f->PopupMenu3->AddItem("Sair1", legenda, ui::TextToShortCut("Esc"));
    f->PopupMenu = f->PopupMenu3;

    f->B_Sair->OnClick = [f](ui::Component* s) { f->B_SairClick(s); };
    f->Sair1->OnClick = [f](ui::Component* s) { f->Sair1Click(s); };
    f->OnCreate = [f](ui::Component* s) { f->FormCreate(s); };
    f->OnShow = [f](ui::Component* s) { f->FormShow(s); };
    f->OnDestroy = [f](ui::Component* s) { f->FormDestroy(s); };
    f->OnKeyPress = [f](ui::Component* s, char32_t& k) { f->FormKeyPress(s, k); };
}
}  // namespace detalhe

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
