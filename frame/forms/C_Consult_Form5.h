// The "5" generation's base of query screens: search, details, print and
// chart commands after Sair, a print dialog, and title-click ordering.
#pragma once

#include "frame/forms/C_Single_Form5.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(ui::Component* owner);
    const char* ClassName() const override { return "TF_Consult_Form5"; }

    ui::ToolButton* ToolButton1;
    ui::SpeedButton* B_Localiza;
    // No handler in the base: subclasses bind their own.
    ui::SpeedButton* b_detalhe;
    ui::SpeedButton* b_imprime;
    ui::SpeedButton* b_grafico;
    ui::PrintDialog* PrintDialog1;

    // Takes the focus away from the active control so its pending edit and
    // exit check run; subclasses search after calling it.
    virtual void B_LocalizaClick(ui::Component* Sender);
    // Orders the column's grid query by the clicked column.
    void CliqueTitulo(ui::Column* Column);
};

}  // namespace korva
