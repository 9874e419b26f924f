// The justification dialog of a divergence write-off.
#include "invoice/register/U_Consulta_Divergencia_Baixar.h"

#include "platform/rtl/exception.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Consulta_Divergencia_Baixar* F_Consulta_Divergencia_Baixar = nullptr;

TF_Consulta_Divergencia_Baixar::TF_Consulta_Divergencia_Baixar(ui::Component* owner) : TFilter(owner) {
    Name = "F_Consulta_Divergencia_Baixar";
    Caption = "Informe uma Justificativa...";
    SetBounds(0, 0, 480, 220);
    Memo1 = new ui::Memo(this);
    Memo1->Name = "Memo1";
    Memo1->Parent = this;
    Memo1->Align = ui::Align::alClient;
    Memo1->MaxLength = 250;
    PopupMenu1 = new ui::PopupMenu(this);
    PopupMenu1->Name = "PopupMenu1";
    // Hidden: it gives Esc to the cancel button.
    Cancela1 = PopupMenu1->AddItem("Cancela1", "&Cancela", ui::TextToShortCut("Esc"));
    Cancela1->Visible = false;
    Cancela1->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
    PopupMenu = PopupMenu1;
}

TF_Consulta_Divergencia_Baixar::~TF_Consulta_Divergencia_Baixar() {
    if (F_Consulta_Divergencia_Baixar == this) F_Consulta_Divergencia_Baixar = nullptr;
}

void TF_Consulta_Divergencia_Baixar::B_OKClick(ui::Component*) {
    // Blanks are a justification too: only an empty text is refused.
    if (Memo1->Text().empty()) {
        ui::MessageDlg("Justificativa inválida !", ui::MsgDlgType::mtError, ui::mbOK);
        if (Memo1->CanFocus()) Memo1->SetFocus();
        rtl::Abort();
    }
    ModalResult = ui::mrOk;
}

void TF_Consulta_Divergencia_Baixar::B_CancelaClick(ui::Component*) { ModalResult = ui::mrCancel; }

}  // namespace korva
