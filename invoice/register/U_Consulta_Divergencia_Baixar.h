// "Informe uma Justificativa...": the justification of a divergence
// write-off. The caller shows it modally and reads Memo1 on mrOk.
#pragma once

#include "frame/forms/C_Filter.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Consulta_Divergencia_Baixar : public TFilter {
public:
    explicit TF_Consulta_Divergencia_Baixar(ui::Component* owner);
    ~TF_Consulta_Divergencia_Baixar() override;
    const char* ClassName() const override { return "TF_Consulta_Divergencia_Baixar"; }

    ui::Memo* Memo1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Cancela1;

    void B_OKClick(ui::Component* Sender) override;
    void B_CancelaClick(ui::Component* Sender) override;
};

extern TF_Consulta_Divergencia_Baixar* F_Consulta_Divergencia_Baixar;

}  // namespace korva
