// TF_eDoc_MensagemBoleto: the three-answer alert the in-process e-document
// screen shows before printing the slips of invoices that still have
// slips to produce. Its caller shows it modally and reads RespostaTela.
#pragma once

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_eDoc_MensagemBoleto : public ui::Form {
public:
    explicit TF_eDoc_MensagemBoleto(ui::Component* owner);
    ~TF_eDoc_MensagemBoleto() override;
    const char* ClassName() const override { return "TF_eDoc_MensagemBoleto"; }

    ui::Panel* Panel1;
    ui::Label* Label1;
    ui::Panel* Panel2;
    ui::Button* btnSim;
    ui::Button* btnNao;
    ui::Button* btnCancela;
    // The modal result of the button pressed.
    int RespostaTela = 0;

    void BotaoClick(ui::Component* Sender);
};

extern TF_eDoc_MensagemBoleto* F_eDoc_MensagemBoleto;

}  // namespace korva
