// The "5" generation's plain base: the common toolbar with a 1-pixel white
// separator panel inside the tool bar. No code of its own.
#pragma once

#include "frame/forms/C_Global_Form.h"

namespace korva {

class TF_Global_Form5 : public ui::Form, public BarraFerramentas {
public:
    explicit TF_Global_Form5(ui::Component* owner);
    const char* ClassName() const override { return "TF_Global_Form5"; }

    ui::Panel* Panel_Separator_1;
};

}  // namespace korva
