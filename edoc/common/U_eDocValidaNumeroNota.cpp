// The first-number check before printing on pre-printed forms.
#include "edoc/common/U_eDocValidaNumeroNota.h"

#include "frame/forms/U_Desenho.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_eDocValidaNumeroNota* F_eDocValidaNumeroNota = nullptr;

TF_eDocValidaNumeroNota::TF_eDocValidaNumeroNota(ui::Component* owner) : TFilter5(owner) {
    Name = "F_eDocValidaNumeroNota";
    Caption = "Formulário de Confirmação";
    SetBounds(0, 0, 360, 170);
    Position = ui::FormPosition::poScreenCenter;
    GroupBox1 = desenho::Cria<ui::GroupBox>(this, this, "GroupBox1", 16, 40, 320, 70);
    GroupBox1->Caption = "Informe o Número da Nota";
    Label1 = desenho::Rotulo(this, GroupBox1, "Label1", "Número", 16, 28);
    Edit1 = desenho::Cria<ui::Edit>(this, GroupBox1, "Edit1", 72, 24, 150, 21);
}

TF_eDocValidaNumeroNota::~TF_eDocValidaNumeroNota() {
    if (F_eDocValidaNumeroNota == this) F_eDocValidaNumeroNota = nullptr;
}

void TF_eDocValidaNumeroNota::SpeedButton2Click(ui::Component* Sender) {
    const std::string digitado = Edit1->Text();
    if (digitado.empty()) {
        ui::MessageDlg("É necessário informar o número da Nota!", ui::MsgDlgType::mtError, ui::mbOK);
        Edit1->SetFocus();
        return;
    }
    // Compared as numbers: "0010" is note 10. A text that is no number
    // raises the conversion error and the dialog stays open.
    if (rtl::StrToFloat(digitado) != v_numero_nota) {
        ui::MessageDlg("O Número de Documento informado (" + digitado +
                           ") não corresponde com a Sequencia correta de Numeração das Notas (" +
                           rtl::FloatToStr(v_numero_nota) + "). Por favor, verifique!",
                       ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    TFilter5::SpeedButton2Click(Sender);
}

}  // namespace korva
