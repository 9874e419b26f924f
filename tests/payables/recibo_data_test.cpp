// The receipts' payment-date prompt driven as a clerk answers it: OK with
// the date left empty is refused and the prompt stays open on the date;
// OK with a date closes it; "&Cancela" closes it without one.
#include <gtest/gtest.h>

#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/headless.h"

namespace pagarteste {
namespace {

TEST(DataPagamentoRecibo, AnEmptyDateIsRefusedAndTheChosenDateCloses) {
    ui::HeadlessRunner runner;
    auto* prompt = ui::Create<korva::TF_Titulo_Pagar_DataPagamento>(nullptr);
    int vezes = 0;
    runner.OnForm("TF_Titulo_Pagar_DataPagamento", [&](ui::Form&) {
        ++vezes;
        prompt->data_pagamento->Date = rtl::TDateTime(0);
        ui::Application->UserClick(prompt->B_OK);
        EXPECT_EQ(prompt->ModalResult(), ui::mrNone);
        EXPECT_EQ(prompt->ActiveControl(), prompt->data_pagamento);
        prompt->data_pagamento->Date = rtl::EncodeDate(2026, 3, 14);
        ui::Application->UserClick(prompt->B_OK);
    });
    EXPECT_EQ(prompt->ShowModal(), ui::mrOk);
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Informe uma data válida !"});
    // The prompt keeps the last date for the next receipt.
    EXPECT_EQ(prompt->data_pagamento->Date(), rtl::EncodeDate(2026, 3, 14));

    runner.ClearRecord();
    runner.OnForm("TF_Titulo_Pagar_DataPagamento", [&](ui::Form&) { ui::Application->UserClick(prompt->B_Cancela); });
    EXPECT_NE(prompt->ShowModal(), ui::mrOk);
    EXPECT_TRUE(runner.MessageTexts().empty());
    prompt->Free();
}

}  // namespace
}  // namespace pagarteste
