// The "5" generation's OK/Cancel dialog base.
#include "frame/forms/C_Filter5.h"

namespace korva {

TFilter5::TFilter5(ui::Component* owner) : ui::Form(owner) {
    Name = "Filter5";
    Caption = "Filter5";
    SetBounds(0, 0, 480, 300);
    KeyPreview = true;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::Filter5);
    Color = ui::clBtnFace;
    MontaBarraFerramentas(*this, this);
    SpeedButton2 = CriaBotaoBarra(this, ToolBar1, "SpeedButton2", "&OK", "");
    SpeedButton1 = CriaBotaoBarra(this, ToolBar1, "SpeedButton1", "&Cancela", "");

    SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
    SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
    OnKeyPress = [this](ui::Component* s, char32_t& k) { FormKeyPress(s, k); };
}

void TFilter5::SpeedButton2Click(ui::Component*) {
    DefocusControl();
    ModalResult = ui::mrOk;
}

void TFilter5::SpeedButton1Click(ui::Component*) {
    DefocusControl();
    ModalResult = ui::mrCancel;
}

void TFilter5::FormKeyPress(ui::Component*, char32_t&) {}

}  // namespace korva
