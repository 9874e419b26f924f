// TF_eDocValidaNumeroNota ("Formulário de Confirmação"): before the
// e-document screens print the selected notes on pre-printed forms, the
// user types the number of the first note; printing goes on only when the
// dialog closes with OK, that is when the typed number is the expected one.
#pragma once

#include "frame/forms/C_Filter5.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_eDocValidaNumeroNota : public TFilter5 {
public:
    explicit TF_eDocValidaNumeroNota(ui::Component* owner);
    ~TF_eDocValidaNumeroNota() override;
    const char* ClassName() const override { return "TF_eDocValidaNumeroNota"; }

    ui::GroupBox* GroupBox1;
    ui::Label* Label1;
    ui::Edit* Edit1;
    // The number expected: the first selected note's numero_documento.
    double v_numero_nota = 0;

    void SpeedButton2Click(ui::Component* Sender) override;
};

extern TF_eDocValidaNumeroNota* F_eDocValidaNumeroNota;

}  // namespace korva
