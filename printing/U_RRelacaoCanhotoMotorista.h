// TF_RRelacaoCanhotoMotorista: the drivers' list of delivery stubs
// ("Relação de Canhotos Motorista"). Per load, one block per outgoing NF-e
// with its client, amount, delivery address and agent, and the stub frame
// with the access key as a Code 128 bar code where the signed stub is
// pasted; by default only the invoices whose stub has not come back.
//
// The in-process e-document screen runs it without showing it: carregaFShow
// and VisualizaImprimeCanhoto with tela 1 for the load and date of the first
// selected invoice.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Print_Form5.h"

namespace db {
class DataSource;
class Query;
}
namespace ui {
class CheckBox;
class DateEdit;
class DBLookupComboBox;
class Label;
class SpeedButton;
}
namespace report {
class DatasetSource;
}

namespace korva {

class TNumEdit;

class __attribute__((visibility("default"))) TF_RRelacaoCanhotoMotorista : public TF_Print_Form5 {
public:
    explicit TF_RRelacaoCanhotoMotorista(ui::Component* owner);
    ~TF_RRelacaoCanhotoMotorista() override;
    const char* ClassName() const override { return "TF_RRelacaoCanhotoMotorista"; }

    ui::DBLookupComboBox* cmbEmpresa;
    ui::DateEdit* edtDataInicial;
    ui::DateEdit* edtDataFinal;
    TNumEdit* edtRomaneio;
    ui::SpeedButton* btnRomaneio;
    ui::Label* txtRomaneio;
    TNumEdit* edtEspecie;
    ui::SpeedButton* btnEspecie;
    ui::Label* txtExpecie;
    ui::CheckBox* ckbCanhosPendentes;

    db::Query* Q_Empresas;
    db::Query* Q_Relatorio;

    void carregaFShow();
    void VisualizaImprimeCanhoto(int tela, ui::Component* Sender, int codigo_empresa, int sequencial_romenio,
                                 const std::string& dt_ini, const std::string& dt_fim);
    void B_VisualizaClick(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void btnRomaneioClick(ui::Component* Sender);
    void btnEspecieClick(ui::Component* Sender);
    void edtRomaneioExit(ui::Component* Sender);
    void edtEspecieExit(ui::Component* Sender);
    void ppRelatorioBeforePrint();
    void ppDetailBand1BeforePrint();

private:
    void MontaRelatorio();
    int Empresa() const;
    std::unique_ptr<db::DataSource> dsEmpresas_;
    std::unique_ptr<TppReport> relatorio_;
    std::unique_ptr<report::DatasetSource> fonte_;
    bool logoCarregado_ = false;
};

}  // namespace korva
