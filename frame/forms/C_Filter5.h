// The "5" generation's OK/Cancel dialog base: OK and Cancel first take the
// focus from the active control (so its exit check runs and may refuse),
// then end the modal run with mrOk or mrCancel.
#pragma once

#include "frame/forms/C_Global_Form.h"

namespace korva {

class TFilter5 : public ui::Form, public BarraFerramentas {
public:
    explicit TFilter5(ui::Component* owner);
    const char* ClassName() const override { return "TFilter5"; }

    ui::SpeedButton* SpeedButton2;  // OK
    ui::SpeedButton* SpeedButton1;  // Cancela

    virtual void SpeedButton2Click(ui::Component* Sender);
    virtual void SpeedButton1Click(ui::Component* Sender);
    // Runs before the form's Enter rule (which this base sets); nothing of its own.
    virtual void FormKeyPress(ui::Component* Sender, char32_t& Key);
};

}  // namespace korva
