// The first-generation OK/Cancel dialog base.
#include "frame/forms/C_Filter.h"

namespace korva {

TFilter::TFilter(ui::Component* owner) : ui::Form(owner) {
    Name = "Filter";
    Caption = "Filter";
    SetBounds(0, 0, 480, 300);
    Position = ui::FormPosition::poScreenCenter;
    BorderStyle = ui::FormBorderStyle::bsSingle;
    KeyPreview = true;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::Filter);
    Color = ui::clBtnFace;
    MontaBarraFerramentas(*this, this);
    B_OK = CriaBotaoBarra(this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(this, ToolBar1, "B_Cancela", "&Cancela", "");

    B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
    OnKeyPress = [this](ui::Component* s, char32_t& k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(ui::Component*) { Close(); }
void TFilter::B_CancelaClick(ui::Component*) { Close(); }
void TFilter::FormKeyPress(ui::Component*, char32_t&) {}

}  // namespace korva
