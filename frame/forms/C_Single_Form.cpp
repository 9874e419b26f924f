// The first-generation plain screen base.
#include "frame/forms/C_Single_Form.h"

#include "platform/ui/application.h"

namespace korva {

TF_Single_Form::TF_Single_Form(ui::Component* owner) : TF_Global_Form(owner) {
    Name = "F_Single_Form";
    Caption = "F_Single_Form";
    BorderStyle = ui::FormBorderStyle::bsSizeable;
    BorderIcons = ui::biSystemMenu | ui::biMinimize;
    // Key preview lets the form see keys before the focused control does.
    KeyPreview = true;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::Single_Form);

    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Cerra la pantalla");
    // Must follow the creation of B_Sair, because the helper assigns that button's OnClick. The
    // handlers it installs call virtual methods, so subclass overrides run.
    detalhe::CriaMenuSair(this, "&Salir");
}

void TF_Single_Form::FormCreate(ui::Component*) { ui::Application->ProcessMessages(); }
void TF_Single_Form::FormShow(ui::Component*) {}
void TF_Single_Form::FormDestroy(ui::Component*) {}
void TF_Single_Form::FormKeyPress(ui::Component*, char32_t&) {}

// Closing is left to the inherited handler.
void TF_Single_Form::B_SairClick(ui::Component* Sender) { TF_Global_Form::B_SairClick(Sender); }

void TF_Single_Form::Sair1Click(ui::Component*) { B_Sair->Click(); }

}  // namespace korva
