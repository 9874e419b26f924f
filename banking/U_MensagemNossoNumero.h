// TF_MensagemNossoNumero: the modal warning that an account's nosso-número
// range has run out or is about to, with the hint on where to switch the
// early warning off.
#pragma once

#include "frame/forms/C_Single_Form5.h"
#include "platform/rtl/variant.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_MensagemNossoNumero : public TF_Single_Form5 {
public:
    explicit TF_MensagemNossoNumero(ui::Component* owner);
    ~TF_MensagemNossoNumero() override;
    const char* ClassName() const override { return "TF_MensagemNossoNumero"; }

    ui::Label* lblMensagem;
    ui::Label* Label1;
    rtl::Variant SeqNumeroConta;
};

extern TF_MensagemNossoNumero* F_MensagemNossoNumero;

}  // namespace korva
