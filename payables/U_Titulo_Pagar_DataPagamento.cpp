// The receipts' payment-date prompt: OK closes with the OK result.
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
    DateEdit1 = new ui::DateEdit(this);
    DateEdit1->Parent = this;
    DateEdit1->Name = "DateEdit1";
    DateEdit1->SetBounds(12, 60, 110, 21);
}

void TF_Titulo_Pagar_DataPagamento::B_OKClick(ui::Component* Sender) {
    ModalResult = ui::mrOk;
    TFilter::B_OKClick(Sender);
}

}  // namespace korva
