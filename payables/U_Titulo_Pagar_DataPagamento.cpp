// The receipts' payment-date prompt: OK closes with the OK result once a
// date is given.
#include "payables/U_Titulo_Pagar_DataPagamento.h"

namespace korva {

TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento = nullptr;

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(ui::Component* owner) : TFilter(owner) {
    Name = "F_Titulo_Pagar_DataPagamento";
    Caption = "Informe a data";
    SetBounds(0, 0, 260, 120);
    Position = ui::FormPosition::poScreenCenter;
    Label1 = new ui::Label(this);
    Label1->Parent = this;
    Label1->Name = "Label1";
    Label1->Caption = "Data Pagamento";
    Label1->SetBounds(12, 44, 100, 13);
    data_pagamento = new ui::DateEdit(this);
    data_pagamento->Parent = this;
    data_pagamento->Name = "data_pagamento";
    data_pagamento->SetBounds(12, 60, 110, 21);
}

void TF_Titulo_Pagar_DataPagamento::B_OKClick(ui::Component*) {
    if (data_pagamento->IsEmpty()) {
        ui::MessageDlg("Informe uma data válida !", ui::MsgDlgType::mtError, ui::mbOK);
        if (data_pagamento->CanFocus()) data_pagamento->SetFocus();
        return;
    }
    // Not the base OK: its close would end the modal run with Cancel.
    ModalResult = ui::mrOk;
}

}  // namespace korva
