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

// The commands both print-options bases have under the same names.
struct ComponentesImpressao : BarraFerramentas {
    ui::SpeedButton* B_Visualiza = nullptr;
    ui::SpeedButton* B_Imprime = nullptr;
    ui::ToolButton* ToolButton1 = nullptr;
    ui::SpeedButton* B_Sair = nullptr;
    ui::PrintDialog* PrintDialog1 = nullptr;
    ui::PopupMenu* PopupMenu1 = nullptr;
    ui::MenuItem* Visualiza1 = nullptr;
    ui::MenuItem* Imprime1 = nullptr;
    ui::MenuItem* Sair1 = nullptr;
};

// The guard of the print commands: creation puts the handlers the buttons
// hold behind ExecutaProtegido, so a click while a command runs is refused.
class GuardaImpressao {
public:
    // Keeps the buttons' handlers and gives the buttons `visualiza` and
    // `imprime` (the form's guarded commands) instead.
    void Arma(ComponentesImpressao& c, ui::NotifyEvent visualiza, ui::NotifyEvent imprime);
    void Visualiza(ui::Form& form, ui::Component* Sender);
    void Imprime(ui::Form& form, ui::Component* Sender);

private:
    bool BotaoClicado = false;
    ui::NotifyEvent EventoVisualizaFilho;
    ui::NotifyEvent EventoImprimeFilho;
};

// What both print-options bases build alike.
namespace detalhe {
// The fixed dialog's frame and the toolbar.
template <class F>
void MontaJanelaImpressao(F* f, int largura, BaseTeclaEnter base) {
    f->SetBounds(0, 0, largura, 260);
    f->BorderStyle = ui::FormBorderStyle::bsSingle;
    f->BorderIcons = ui::biSystemMenu;
    f->Position = ui::FormPosition::poScreenCenter;
    f->KeyPreview = true;
    f->Color = ui::clBtnFace;
    f->EnterRule = RegraTeclaEnter(base);
    MontaBarraFerramentas(*f, f);
}
// The print dialog, the pop-up menu of the commands, and the handlers of
// the buttons and of the form's create, show and key events.
template <class F>
void CriaComandosImpressao(F* f) {
    f->PrintDialog1 = new ui::PrintDialog(f);
    f->PrintDialog1->Name = "PrintDialog1";
    f->PopupMenu1 = new ui::PopupMenu(f);
    f->PopupMenu1->Name = "PopupMenu1";
    f->Visualiza1 = f->PopupMenu1->AddItem("Visualiza1", "&Visualiza", ui::TextToShortCut("Ctrl+L"));
    f->Imprime1 = f->PopupMenu1->AddItem("Imprime1", "&Imprime", ui::TextToShortCut("Ctrl+P"));
    f->Sair1 = f->PopupMenu1->AddItem("Sair1", "&Sair", ui::TextToShortCut("Esc"));
    f->PopupMenu = f->PopupMenu1;

    f->B_Visualiza->OnClick = [f](ui::Component* s) { f->B_VisualizaClick(s); };
    f->B_Imprime->OnClick = [f](ui::Component* s) { f->B_ImprimeClick(s); };
    f->B_Sair->OnClick = [f](ui::Component* s) { f->B_SairClick(s); };
    f->OnCreate = [f](ui::Component* s) { f->FormCreate(s); };
    f->OnShow = [f](ui::Component* s) { f->FormShow(s); };
    f->OnKeyPress = [f](ui::Component* s, char32_t& k) { f->FormKeyPress(s, k); };
}
}  // namespace detalhe

class TF_Print_Form : public ui::Form, public ComponentesImpressao {
public:
    explicit TF_Print_Form(ui::Component* owner);
    const char* ClassName() const override { return "TF_Print_Form"; }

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
    GuardaImpressao Guarda;
};

}  // namespace korva
