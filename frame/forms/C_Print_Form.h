// The first-generation base of print-options dialogs: Visualiza (preview)
// and Imprime (print) commands whose handlers the subclass writes, guarded
// so that a second click while the first is still running is ignored.
#pragma once

#include "frame/forms/C_Global_Form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"

namespace korva {

// The click guard of the print bases: takes the focus from the active
// control (its exit check runs and may refuse), ends silently while a
// guarded command is running, else runs the handler with the flag set and
// clears it afterwards whatever happened.
void ExecutaProtegido(ui::Form& form, bool& BotaoClicado, const ui::NotifyEvent& handler, ui::Component* Sender);

class TF_Print_Form : public ui::Form {
public:
    explicit TF_Print_Form(ui::Component* owner);
    const char* ClassName() const override { return "TF_Print_Form"; }

    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Bevel* Bevel_Panel;
    ui::SpeedButton* B_Visualiza;
    ui::SpeedButton* B_Imprime;
    ui::ToolButton* ToolButton1;
    ui::SpeedButton* B_Sair;
    ui::PrintDialog* PrintDialog1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Visualiza1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* Sair1;

    // The subclass's commands (empty here). They may be overridden or bound
    // to the buttons in the subclass's constructor: creation wraps whatever
    // handler the buttons hold in the guard.
    virtual void B_VisualizaClick(ui::Component* Sender);
    virtual void B_ImprimeClick(ui::Component* Sender);
    virtual void B_SairClick(ui::Component* Sender);
    virtual void FormCreate(ui::Component* Sender);
    // Enables the commands the user may run ("print" permission).
    virtual void FormShow(ui::Component* Sender);
    // Runs before the form's Enter rule; nothing of its own.
    virtual void FormKeyPress(ui::Component* Sender, char32_t& Key);

    void VisualizaProtegido(ui::Component* Sender);
    void ImprimeProtegido(ui::Component* Sender);

private:
    bool BotaoClicado = false;
    ui::NotifyEvent EventoVisualizaFilho;
    ui::NotifyEvent EventoImprimeFilho;
};

}  // namespace korva
