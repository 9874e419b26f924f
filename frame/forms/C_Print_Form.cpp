// The first-generation print-options base and the guard both bases share.
#include "frame/forms/C_Print_Form.h"

#include "frame/U_KORVA.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"

namespace korva {

void ExecutaProtegido(ui::Form& form, bool& BotaoClicado, const ui::NotifyEvent& handler, ui::Component* Sender) {
    form.DefocusControl();
    if (BotaoClicado) rtl::Abort();
    BotaoClicado = true;
    try {
        if (handler) handler(Sender);
    } catch (...) {
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

TF_Print_Form::TF_Print_Form(ui::Component* owner) : ui::Form(owner) {
    Name = "F_Print_Form";
    Caption = "Relatorio";
    SetBounds(0, 0, 420, 260);
    BorderStyle = ui::FormBorderStyle::bsSingle;
    BorderIcons = ui::biSystemMenu;
    Position = ui::FormPosition::poScreenCenter;
    KeyPreview = true;
    Color = ui::clBtnFace;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::Print_Form);

    BarraFerramentas b = CriaBarraFerramentas(this);
    Panel_ToolBar = b.Panel_ToolBar;
    Panel_TopToolBar = b.Panel_TopToolBar;
    ToolBar1 = b.ToolBar1;
    Bevel_Panel = b.Bevel_Panel;
    B_Visualiza = CriaBotaoBarra(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibe o relatório no vídeo");
    B_Imprime = CriaBotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprime o relatório");
    ToolButton1 = CriaDivisorBarra(this, ToolBar1, "ToolButton1");
    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fecha a tela");

    PrintDialog1 = new ui::PrintDialog(this);
    PrintDialog1->Name = "PrintDialog1";
    PopupMenu1 = new ui::PopupMenu(this);
    PopupMenu1->Name = "PopupMenu1";
    Visualiza1 = PopupMenu1->AddItem("Visualiza1", "&Visualiza", ui::TextToShortCut("Ctrl+L"));
    Imprime1 = PopupMenu1->AddItem("Imprime1", "&Imprime", ui::TextToShortCut("Ctrl+P"));
    Sair1 = PopupMenu1->AddItem("Sair1", "&Sair", ui::TextToShortCut("Esc"));
    PopupMenu = PopupMenu1;

    B_Visualiza->OnClick = [this](ui::Component* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
    OnCreate = [this](ui::Component* s) { FormCreate(s); };
    OnShow = [this](ui::Component* s) { FormShow(s); };
    OnKeyPress = [this](ui::Component* s, char32_t& k) { FormKeyPress(s, k); };
}

void TF_Print_Form::FormCreate(ui::Component*) {
    ui::Application->ProcessMessages();
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](ui::Component* s) { VisualizaProtegido(s); };
    B_Imprime->OnClick = [this](ui::Component* s) { ImprimeProtegido(s); };
    BotaoClicado = false;
}

void TF_Print_Form::FormShow(ui::Component*) {
    const bool pode = VerificaPermissao("print", Name());
    B_Imprime->Enabled = pode;
    B_Visualiza->Enabled = pode;
}

void TF_Print_Form::VisualizaProtegido(ui::Component* Sender) {
    ExecutaProtegido(*this, BotaoClicado, EventoVisualizaFilho, Sender);
}

void TF_Print_Form::ImprimeProtegido(ui::Component* Sender) {
    ExecutaProtegido(*this, BotaoClicado, EventoImprimeFilho, Sender);
}

void TF_Print_Form::B_VisualizaClick(ui::Component*) {}
void TF_Print_Form::B_ImprimeClick(ui::Component*) {}
void TF_Print_Form::B_SairClick(ui::Component*) { Close(); }
void TF_Print_Form::FormKeyPress(ui::Component*, char32_t&) {}

}  // namespace korva
