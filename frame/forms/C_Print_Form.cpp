// The first-generation print-options base and the guard both bases share.
#include "frame/forms/C_Print_Form.h"

#include "frame/U_KORVA.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

void ExecutaProtegido(ui::Form& form, bool& BotaoClicado, const ui::NotifyEvent& handler, ui::Component* Sender) {
    form.DefocusControl();
    if (BotaoClicado) rtl::Abort();
    rtl::Restore clicado(BotaoClicado, true);
    if (handler) handler(Sender);
}

void GuardaImpressao::Arma(ComponentesImpressao& c, ui::NotifyEvent visualiza, ui::NotifyEvent imprime) {
    EventoVisualizaFilho = c.B_Visualiza->OnClick;
    EventoImprimeFilho = c.B_Imprime->OnClick;
    c.B_Visualiza->OnClick = std::move(visualiza);
    c.B_Imprime->OnClick = std::move(imprime);
    BotaoClicado = false;
}

void GuardaImpressao::Visualiza(ui::Form& form, ui::Component* Sender) {
    ExecutaProtegido(form, BotaoClicado, EventoVisualizaFilho, Sender);
}

void GuardaImpressao::Imprime(ui::Form& form, ui::Component* Sender) {
    ExecutaProtegido(form, BotaoClicado, EventoImprimeFilho, Sender);
}

TF_Print_Form::TF_Print_Form(ui::Component* owner) : ui::Form(owner) {
    Name = "F_Print_Form";
    Caption = "Relatorio";
    detalhe::MontaJanelaImpressao(this, 420, BaseTeclaEnter::Print_Form);
    B_Visualiza = CriaBotaoBarra(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibe o relatório no vídeo");
    B_Imprime = CriaBotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprime o relatório");
    ToolButton1 = CriaDivisorBarra(this, ToolBar1, "ToolButton1");
    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fecha a tela");

    detalhe::CriaComandosImpressao(this);
}

void TF_Print_Form::FormCreate(ui::Component*) {
    ui::Application->ProcessMessages();
    Guarda.Arma(
        *this, [this](ui::Component* s) { VisualizaProtegido(s); }, [this](ui::Component* s) { ImprimeProtegido(s); });
}

void TF_Print_Form::FormShow(ui::Component*) {
    const bool pode = VerificaPermissao("print", Name());
    B_Imprime->Enabled = pode;
    B_Visualiza->Enabled = pode;
}

void TF_Print_Form::VisualizaProtegido(ui::Component* Sender) { Guarda.Visualiza(*this, Sender); }
void TF_Print_Form::ImprimeProtegido(ui::Component* Sender) { Guarda.Imprime(*this, Sender); }

void TF_Print_Form::B_VisualizaClick(ui::Component*) {}
void TF_Print_Form::B_ImprimeClick(ui::Component*) {}
void TF_Print_Form::B_SairClick(ui::Component*) { Close(); }
void TF_Print_Form::FormKeyPress(ui::Component*, char32_t&) {}

}  // namespace korva
