// "Detalhes Imposto": one row of the invoice's other taxes (withholdings and
// every tax the summary does not compute), in place, on the invoice editor's
// Q_Outra_Tributacao. The tax type must be one of the company's country
// allowed for the invoice's category; a fixed-rate type sets its rate; a type
// of the annual withholding return asks for its retention code; the value
// stays rate x base unless the clerk unlocks it.
#pragma once

#include <string>

#include "frame/forms/C_DetailGrid2.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(ui::Component* owner);
    ~TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo"; }

    ui::Panel* Panel1;
    ui::DBEdit* DBEdit4;  // CODIGO_TIPO_IMPOSTO
    ui::SpeedButton* b_imposto;
    ui::DBText* DBText3;  // NOME_IMPOSTO
    ui::Panel* PanelCodigoRetencao;
    ui::DBEdit* DBEdit5;  // CODIGO_RETENCAO
    ui::SpeedButton* b_CodigoRetencao;
    ui::DBText* DBText1;  // DESCRICAO_CODIGO_RETENCAO
    ui::Panel* Panel3;
    ui::DBEdit* DBEdit1;  // BASE_CALCULO
    ui::DBEdit* DBEdit2;  // ALIQUOTA
    ui::DBEdit* DBEdit3;  // IMPOSTO_CREDITADO
    ui::DBCheckBox* chkLiberadoImposto;

    void FormShow(ui::Component* Sender) override;
    void DBEdit1Exit(ui::Component* Sender);
    void DBEdit2Exit(ui::Component* Sender);
    void b_impostoClick(ui::Component* Sender);
    void DBEdit4Exit(ui::Component* Sender);
    void DBEdit5Exit(ui::Component* Sender);
    void b_CodigoRetencaoClick(ui::Component* Sender);
    void chkLiberadoImpostoClick(ui::Component* Sender);

private:
    void SaidaValor(ui::DBEdit* campo, double& antigo, double& novo);
    double baseCalculo_Old = 0, baseCalculo_New = 0;
    double aliquota_Old = 0, aliquota_New = 0;
    // Moving the focus from inside an exit leaves the field again: once is enough.
    bool saindo_ = false;
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo* F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;

// The statement of the tax types an incoming invoice may carry as other
// taxes: those of the country (:codigo_pais) usable on entries, allowed for
// the category (:categoria), outside the codes the tax summary keeps (by
// the freight flag :frete). `colunas` is the select list over TIPO_IMPOSTO T.
std::string SqlTiposImpostoPermitidos(const std::string& colunas);

}  // namespace korva
