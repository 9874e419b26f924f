// "Informe a data": the OK/Cancel dialog of the payment receipts, which asks
// for the payment date a receipt refers to. The payables form creates one
// when it is created (owned by it) and frees it with itself.
#pragma once

#include "frame/forms/C_Filter.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Titulo_Pagar_DataPagamento : public TFilter {
public:
    explicit TF_Titulo_Pagar_DataPagamento(ui::Component* owner);
    const char* ClassName() const override { return "TF_Titulo_Pagar_DataPagamento"; }

    ui::Label* Label1;         // "Data Pagamento"
    ui::DateEdit* data_pagamento;   // keeps the last date entered

    // An empty date is refused and the prompt stays open on it.
    void B_OKClick(ui::Component* Sender) override;
};

extern TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento;

}  // namespace korva
