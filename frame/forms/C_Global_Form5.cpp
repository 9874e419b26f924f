// The "5" generation's plain base.
#include "frame/forms/C_Global_Form5.h"

namespace korva {

TF_Global_Form5::TF_Global_Form5(ui::Component* owner) : ui::Form(owner) {
    Name = "F_Global_Form5";
    Caption = "F_Global_Form5";
    SetBounds(0, 0, 640, 400);
    Color = ui::clBtnFace;
    MontaBarraFerramentas(*this, this);

    Panel_Separator_1 = new ui::Panel(this);
    Panel_Separator_1->Name = "Panel_Separator_1";
    Panel_Separator_1->Parent = ToolBar1;
    Panel_Separator_1->Caption = "";
    Panel_Separator_1->SetBounds(0, 0, 1, ToolBar1->ButtonHeight());
    Panel_Separator_1->Color = ui::clWhite;
    Panel_Separator_1->BevelOuter = ui::BevelCut::bvNone;
}

}  // namespace korva
