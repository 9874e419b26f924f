// The "5" generation's plain screen base.
#include "frame/forms/C_Single_Form5.h"

#include "platform/ui/application.h"

namespace korva {

TF_Single_Form5::TF_Single_Form5(ui::Component* owner) : TF_Global_Form5(owner) {
    Name = "F_Single_Form5";
    Caption = "F_Single_Form5";
    BorderStyle = ui::FormBorderStyle::bsSizeable;
    // Without key preview the focused control would receive keys ahead of FormKeyPress.
    KeyPreview = true;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::Single_Form5);

    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
    B_Sair->Layout = ui::ButtonLayout::blGlyphTop;
    // B_Sair has to exist by now: the helper dereferences it to attach the click handler.
    detalhe::CriaMenuSair(this, "&Sair");
}

void TF_Single_Form5::FormCreate(ui::Component*) { ui::Application->ProcessMessages(); }
void TF_Single_Form5::FormShow(ui::Component*) {}
void TF_Single_Form5::FormDestroy(ui::Component*) {}
void TF_Single_Form5::FormKeyPress(ui::Component*, char32_t&) {}
void TF_Single_Form5::B_SairClick(ui::Component*) { Close(); }
// Going through Click() gives Esc and the mouse the same path, by way of OnClick to the virtual
// B_SairClick.
void TF_Single_Form5::Sair1Click(ui::Component*) { B_Sair->Click(); }

}  // namespace korva
