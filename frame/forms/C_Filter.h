// The first-generation OK/Cancel dialog base: both buttons just close;
// subclasses set their own result.
#pragma once

#include "frame/forms/C_Global_Form.h"

namespace korva {

class TFilter : public ui::Form, public BarraFerramentas {
public:
    explicit TFilter(ui::Component* owner);
    const char* ClassName() const override { return "TFilter"; }

    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;

    virtual void B_OKClick(ui::Component* Sender);
    virtual void B_CancelaClick(ui::Component* Sender);
    // Runs before the form's Enter rule (which this base sets); nothing of its own.
    virtual void FormKeyPress(ui::Component* Sender, char32_t& Key);
};

}  // namespace korva
