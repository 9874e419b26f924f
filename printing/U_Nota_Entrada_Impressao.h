// TF_Nota_Entrada_Impressao "Impressão": before an incoming invoice prints,
// the user confirms or changes its customer, carrier and rural property.
// The dialog works on the current row of the register's `Q_Nota_Entrada`
// (cached updates): OK writes the choices into the row, posts it and
// applies it; Cancel leaves the invoice as it was. The settings value
// `calculo_faturamento` decides which controls show and which property
// table the property comes from.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Filter.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace db {
class DataSource;
class Query;
}

namespace korva {

class IRegistroNotaEntrada;

class __attribute__((visibility("default"))) TF_Nota_Entrada_Impressao : public TFilter {
public:
    // `registro`: the invoice form whose current row prints.
    TF_Nota_Entrada_Impressao(ui::Component* owner, IRegistroNotaEntrada* registro);
    ~TF_Nota_Entrada_Impressao() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Impressao"; }

    ui::Label* lbCliente;
    ui::DBEdit* edCliente;
    ui::SpeedButton* btnCliente;
    ui::DBText* lbNomeCliente;
    ui::Label* lbTransportadora;
    ui::DBEdit* edTransportadora;
    ui::SpeedButton* btnTransportadora;
    ui::Label* lbNomeTransportadora;
    ui::Label* lbPropriedade;
    ui::Edit* edPropriedade;
    ui::SpeedButton* btnPropriedade;
    ui::Label* lbNomePropriedade;
    std::unique_ptr<db::DataSource> DS_Nota_Entrada;

    void FormShow(ui::Component* Sender);
    void edClienteExit(ui::Component* Sender);
    void btnClienteClick(ui::Component* Sender);
    void edTransportadoraExit(ui::Component* Sender);
    void btnTransportadoraClick(ui::Component* Sender);
    void edPropriedadeExit(ui::Component* Sender);
    void btnPropriedadeClick(ui::Component* Sender);
    void B_OKClick(ui::Component* Sender) override;
    void B_CancelaClick(ui::Component* Sender) override;

private:
    db::Query& Nota() const;
    // The row in edit (the lookups and exits write into it).
    void EmEdicao();
    bool MetodoA() const { return modo_ == "METODO_A"; }
    bool MetodoC() const { return modo_ == "METODO_C"; }

    IRegistroNotaEntrada* registro_;
    std::string modo_;
    // The row edit this dialog started (Cancel takes it back).
    bool iniciouEdicao_ = false;
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_Impressao* F_Nota_Entrada_Impressao;

}  // namespace korva
