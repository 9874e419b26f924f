// "Gerar Parcelas Contas Pagar": turns the payable open in the payable
// detail dialog into a series of further payables, each a copy of it with
// its own key, number, due date and value, and with its cost rows copied and
// adjusted to that value. Every number is checked before anything is
// written, and the whole series (payables and cost rows) is written in one
// transaction: all instalments or none.
#pragma once

#include <string>
#include <vector>

#include "frame/forms/C_Single_Form.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Titulo_Pagar_Detalhe;

// The number of instalment `i` (1, 2, ...) of a source payable's number:
// "/" read as "-", the text before the first "-" as prefix, the part up to
// the second "-" as the instalment (its number + i, or i when it is no whole
// number), the rest after the second "-" as suffix ("1234/1/A", 1 ->
// "1234-2/A"; "1234", 1 -> "-1235"; "NF-A", 2 -> "NF-2").
__attribute__((visibility("default"))) std::string NumeroParcela(const std::string& numeroOrigem, int i);

class __attribute__((visibility("default"))) TF_GerarParcelasContasPagar : public TF_Single_Form {
public:
    explicit TF_GerarParcelasContasPagar(ui::Component* owner);
    ~TF_GerarParcelasContasPagar() override;
    const char* ClassName() const override { return "TF_GerarParcelasContasPagar"; }

    // The dialog it works for (its MainTable's current row is the source);
    // the global payable detail when not set.
    TF_Titulo_Pagar_Detalhe* Detalhe = nullptr;

    ui::Label* Label1;
    ui::Edit* Edit1;        // "Parcelas"
    ui::Label* Label2;
    ui::Label* Label7;      // the instalment value
    ui::Label* Label5;      // contract labels, hidden by the detail dialog
    ui::Label* Label8;
    ui::Label* Label6;
    ui::Label* DBText1;
    ui::RadioGroup* AdrockRadioGroup1;  // "Data Fixa", "Dia Fixo", "Projeção Dias"
    ui::DateEdit* cxDateEdit1;
    ui::Label* Label3;
    ui::Edit* Edit2;        // "Prazo"
    ui::Edit* edtDiaFixo;
    ui::RadioGroup* cxRadioGroup1;  // "Manter  Origem", "Previsão"
    ui::Panel* Panel2;
    ui::Label* Label9;
    ui::Edit* EditEmpresaLocal;
    ui::SpeedButton* B_Local;
    ui::Label* Label10;
    ui::Label* Label11;
    ui::DateEdit* cxDateEdit2;
    ui::Button* B_OK;

    double v_new_sequencial = 0;
    std::string v_numero_titulo;

    void FormShow(ui::Component* Sender) override;
    void AdrockRadioGroup1Click(ui::Component* Sender);
    void cxRadioGroup1Click(ui::Component* Sender);
    void B_LocalClick(ui::Component* Sender);
    void EditEmpresaLocalExit(ui::Component* Sender);
    void Edit1Exit(ui::Component* Sender);
    void B_OKClick(ui::Component* Sender);
    // The source's cost rows copied to the new payable, the last one taking
    // the difference so that they sum to `valor`; nothing when the new
    // payable already has cost rows.
    void CopiaCustosParcela(double novo, double origem, double valor);

private:
    TF_Titulo_Pagar_Detalhe& Dialogo() const;
};

extern TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar;

}  // namespace korva
