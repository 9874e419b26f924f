// "Informe a data": the OK/Cancel dialog of the payment receipts, which asks
// for the payment date a receipt refers to, and the home of the receipts:
// their datasets, the amount-in-words component and the six A4 layouts.
// The payables form creates one when it is created (owned by it) and frees
// it with itself; its "&Recibo" command chooses the layout by the setting
// IMPRIME_RECIBO_PAGAR and shows the receipt in the report preview.
//   U_Titulo_Pagar_DataPagamento.cpp   the prompt and its datasets
//   U_Titulo_Pagar_Recibo.cpp          the command of the payables form
//   U_Titulo_Pagar_Recibo_layouts.cpp  the six layouts and their handlers
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Filter.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/rtl/extenso.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace report {
class DatasetSource;
}

namespace korva {

// The receipt layouts by the setting's value; any other value is layout A.
enum class LayoutRecibo { A, B, C, D, E, F };
LayoutRecibo LayoutDoRecibo(const std::string& configuracao);

// The "referente" text of layouts C and D from the first payment of the day:
// total, final or partial by the payable's settlement date and its count of
// paying settlements; empty without a row or a count.
std::string TextoReferente(int qtd_baixas, const rtl::Variant& data_baixa, const rtl::Variant& data_pagamento);

class TF_Titulo_Pagar_DataPagamento : public TFilter {
public:
    explicit TF_Titulo_Pagar_DataPagamento(ui::Component* owner);
    ~TF_Titulo_Pagar_DataPagamento() override;
    const char* ClassName() const override { return "TF_Titulo_Pagar_DataPagamento"; }

    ui::Label* Label1;         // "Data Pagamento"
    ui::DateEdit* data_pagamento;   // keeps the last date entered

    // Datasets of the receipts (the selected payables are key list 0).
    db::Query* Q_Empresa_Report;
    db::Query* Q_Firma;
    db::Query* Q_Recibo;
    db::Query* Q_Pagamento;
    db::Query* Q_HistoricoPagamento;
    db::Query* Q_FormaPagamento;
    db::Query* Q_Recibo_layoutA;
    rtl::TExtenso Extenso1;
    double v_valor_titulo = 0;
    // The layout of the receipt being printed (Q_Recibo's date follows it).
    LayoutRecibo layout = LayoutRecibo::A;

    // The six layouts, built on first use.
    TppReport* ppReport1();   // B
    TppReport* ppReport2();   // C
    TppReport* ppReport3();   // D
    TppReport* ppReport4();   // A
    TppReport* ppReport5();   // E
    TppReport* ppRLayout_F(); // F
    TppReport* Relatorio(LayoutRecibo l);

    // An empty date is refused and the prompt stays open on it.
    void B_OKClick(ui::Component* Sender) override;
    void Q_ReciboBeforeOpen(db::Dataset& DataSet);
    void Q_FormaPagamentoBeforeOpen(db::Dataset& DataSet);

    // Report handlers.
    void ppReport1BeforePrint(TppReport& r);
    void ppReport2BeforePrint(TppReport& r);
    void ppReport3BeforePrint(TppReport& r);
    void ppReport4BeforePrint(TppReport& r);
    void ppReport5BeforePrint(TppReport& r);
    void ppRLayout_FBeforePrint(TppReport& r);
    void ppDetailBand3BeforePrint(TppReport& r);       // B
    void ppDetailBand1BeforePrint(TppReport& r);       // C
    void ppGroupHeaderBand2BeforePrint(TppReport& r);  // D
    void ppGroupHeaderBand4BeforePrint(TppReport& r);  // A
    void ppDetailBand5BeforePrint(TppReport& r);       // E
    void ppDetailBand6BeforePrint(TppReport& r);       // F

    // Reopens the party's paid amount (0 rows: nothing paid).
    double ReabrePagamento(const rtl::Variant& parte, const rtl::Variant& tipo);

private:
    void MontaLayout(LayoutRecibo l);
    // Reopens the party's payments of the day; sets v_valor_titulo to their
    // total and answers the "referente" text.
    std::string ReabreHistorico();
    void PreencheEmpresa(TppReport& r);
    std::unique_ptr<TppReport> relatorios_[6];
    std::unique_ptr<report::DatasetSource> fonteRecibo_, fonteLayoutA_;
};

extern TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento;

}  // namespace korva
