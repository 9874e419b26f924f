// The pending-slips alert: "Sim" prints the ready slips and produces and
// prints the pending ones, "Não" prints the ready ones only, "Cancela" does
// nothing. Each button keeps its answer and closes the form.
#include "banking/U_eDoc_MensagemBoleto.h"

namespace korva {

// Asks how to deal with pending slips and hands back one of three answers. The constructor builds
// the text and the buttons from a small table and puts each button's modal result in its Tag.
// BotaoClick, shared by the three buttons, copies that Tag to RespostaTela and to the form's
// ModalResult, which ends the modal showing.
TF_eDoc_MensagemBoleto* F_eDoc_MensagemBoleto = nullptr;

TF_eDoc_MensagemBoleto::TF_eDoc_MensagemBoleto(ui::Component* owner) : ui::Form(owner) {
    Name = "F_eDoc_MensagemBoleto";
    Caption = "Alerta";
    // Without border icons the title bar offers no close button, which leads the user to one of
    // the three answers.
    BorderIcons = 0;
    Position = ui::FormPosition::poScreenCenter;
    // The frame is added to the size, so the inner area keeps 709 by 257; the bottom panel takes
    // 71 of that height and leaves 186 for the text.
    SetBounds(0, 0, 709 + kFrameWidth, 257 + kFrameHeight);
    Font.Name = "Tahoma";

    Panel2 = new ui::Panel(this);
    Panel2->Parent = this;
    Panel2->Name = "Panel2";
    Panel2->Caption = "";
    Panel2->Align = ui::Align::alBottom;
    Panel2->Height = 71;

    Panel1 = new ui::Panel(this);
    Panel1->Parent = this;
    Panel1->Name = "Panel1";
    Panel1->Caption = "";
    Panel1->Align = ui::Align::alClient;

    Label1 = new ui::Label(this);
    Label1->Parent = Panel1;
    Label1->Name = "Label1";
    Label1->AutoSize = false;
    Label1->Align = ui::Align::alClient;
    Label1->WordWrap = true;
    Label1->Font.Color = ui::clNavy;
    Label1->Font.Name = "Tahoma";
    Label1->Font.Size = 12;
    Label1->Caption =
        "As notas selecionadas possuem Boletos Pendentes. \n"
        "Deseja Imprimir Boletos Prontos, Gerar e Imprimir Boletos Pendentes?\n"
        "\n"
        " Sim = Imprime Boletos Prontos, Gera e Imprime Boletos Pendentes\n"
        " Não = Imprime Boletos Prontos e Gera Boletos Pendentes Posteriormente\n"
        " Cancela = Cancela Operação. Não Gera e Não Imprime.";

    // Each row names the member that receives its button, so a row added here also needs a member
    // in the class. The tab order follows the order of the rows.
    const struct {
        ui::Button** membro;
        const char* nome;
        const char* texto;
        int esquerda;
        ui::ModalResult resultado;
        const char* dica;
    } botoes[] = {
        {&btnSim, "btnSim", "Sim", 112, ui::mrYes,
         "Imprimir Boletos já gerados anteriormente, executar automaticamente o processo do botão \"Gerar Boleto\" e "
         "Imprimir Boletos Pendentes (se o processo for bem sucedido)"},
        {&btnNao, "btnNao", "Não", 292, ui::mrNo, "Imprimir Boletos Prontos"},
        {&btnCancela, "btnCancela", "Cancela", 469, ui::mrCancel,
         "Cancelar a Operação. Não Gerar e Não Imprimir boletos. Fechar tela"},
    };
    int ordem = 0;
    for (const auto& b : botoes) {
        auto* botao = new ui::Button(this);
        botao->Parent = Panel2;
        botao->Name = b.nome;
        botao->Caption = b.texto;
        botao->SetBounds(b.esquerda, 24, 113, 25);
        botao->Font.Style = ui::fsBold;
        botao->Hint = b.dica;
        botao->ShowHint = true;
        // BotaoClick relies on this Tag to tell the buttons apart.
        botao->Tag = static_cast<int>(b.resultado);
        botao->TabOrder = ordem++;
        botao->OnClick = [this](ui::Component* s) { BotaoClick(s); };
        *b.membro = botao;
    }
}

// Clears the global only when it points to this form, so that destroying a second instance leaves
// the first one reachable.
TF_eDoc_MensagemBoleto::~TF_eDoc_MensagemBoleto() {
    if (F_eDoc_MensagemBoleto == this) F_eDoc_MensagemBoleto = nullptr;
}

void TF_eDoc_MensagemBoleto::BotaoClick(ui::Component* Sender) {
    RespostaTela = Sender->Tag;
    // The form held in the global instance closes, as its callers expect.
    ui::Form* alvo = F_eDoc_MensagemBoleto ? F_eDoc_MensagemBoleto : this;
    alvo->ModalResult = static_cast<ui::ModalResult>(RespostaTela);
}

}  // namespace korva
