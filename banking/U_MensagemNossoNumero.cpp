// The nosso-número range warning and ExibirMensagemNossoNumero, which shows it.
#include "banking/U_MensagemNossoNumero.h"

#include "banking/U_EdocImpressaoBoleto.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

// Refers to the warning currently open and owns nothing. ExibirMensagemNossoNumero sets it, and
// the form's destructor clears it.
TF_MensagemNossoNumero* F_MensagemNossoNumero = nullptr;

TF_MensagemNossoNumero::TF_MensagemNossoNumero(ui::Component* owner) : TF_Single_Form5(owner) {
    Name = "F_MensagemNossoNumero";
    Caption = "Limite da Faixa de Nosso Número atingido ...";
    SetBounds(0, 0, 469 + kFrameWidth, 225 + kFrameHeight);
    Position = ui::FormPosition::poScreenCenter;
    BorderStyle = ui::FormBorderStyle::bsDialog;

    lblMensagem = new ui::Label(this);
    lblMensagem->Parent = this;
    lblMensagem->Name = "lblMensagem";
    lblMensagem->Caption = "";
    // With automatic sizing off, the label keeps its fixed box and a long text wraps inside it.
    // The caption stays empty until ExibirMensagemNossoNumero fills it.
    lblMensagem->AutoSize = false;
    lblMensagem->SetBounds(5, 51, 455, 123);
    lblMensagem->Alignment = ui::Alignment::taCenter;
    lblMensagem->WordWrap = true;
    lblMensagem->Font.Color = ui::clRed;
    lblMensagem->Font.Style = ui::fsBold;
    lblMensagem->Font.Name = "MS Sans Serif";
    lblMensagem->Font.Size = 9;

    Label1 = new ui::Label(this);
    Label1->Parent = this;
    Label1->Name = "Label1";
    Label1->AutoSize = false;
    Label1->SetBounds(10, 173, 441, 39);
    Label1->Alignment = ui::Alignment::taCenter;
    Label1->Caption =
        "Observação: Caso não deseje visualizar esta mensagem até que se atualize\n"
        "a Faixa de números válidos, acesse o cadastro de Contas Correntes\n"
        "e desmarque a opção de \"Exibir aviso de término da faixa\".";

    // The exit button comes from the base form; just its caption is changed here.
    B_Sair->Caption = "&Ok";
}

TF_MensagemNossoNumero::~TF_MensagemNossoNumero() {
    // The comparison keeps the destruction of one form from clearing a pointer that already refers
    // to another.
    if (F_MensagemNossoNumero == this) F_MensagemNossoNumero = nullptr;
}

void ExibirMensagemNossoNumero(const std::string& texto, const rtl::Variant& seqNumeroConta) {
    F_MensagemNossoNumero = ui::Create<TF_MensagemNossoNumero>(ui::Application);
    TF_MensagemNossoNumero* f = F_MensagemNossoNumero;
    // Frees the form whether ShowModal returns or throws. The local f is captured, so the release
    // does not depend on the global pointer, which the destructor clears.
    rtl::ScopeExit libera([f] { f->Free(); });
    f->SeqNumeroConta = seqNumeroConta;
    f->lblMensagem->Caption = texto;
    f->ShowModal();
}

}  // namespace korva
