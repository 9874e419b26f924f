// "Detalhes da Distribuição Financeira" of the supplier-XML mapping screen
// when its category distributes trip expenses: value, trip, account, cost
// object, vehicle, quantity and deductions of the screen's current
// in-memory distribution row. It never writes to the database: "Grava"
// checks the row and copies what the screen's own columns show; "Sair"
// drops the row. The screen posts the row afterwards.
#pragma once

#include <string>

#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Distribuicao.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3 : public TF_Nota_Entrada_Detalhe_Item_Distribuicao_Viagem {
public:
    // `linhas` is the screen's distribution data source; `empresa` the company of its invoice.
    TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3(ui::Component* owner, db::DataSource* linhas, double empresa);
    ~TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3"; }

    ui::DBText* DBTextDistribuido;
    ui::DBText* DBTextADistribuir;
    ui::Label* lblConta;
    ui::DBText* DBText2;
    ui::Label* lblObjeto;
    ui::DBText* DBText1;
    ui::Label* lblBem;
    ui::DBText* DBText5;
    ui::Label* lblQuantidade;
    int plano_contas_unificado = 0;

    void FormShow(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;
    void B_SairClick(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void dbeIdViagemExit(ui::Component* Sender) override;
    void btnViagemClick(ui::Component* Sender) override;
    void DBEdit2Exit(ui::Component* Sender) override;
    void DBEdit1Exit(ui::Component* Sender) override;
    void DBEdit4Exit(ui::Component* Sender) override;
    void b_empenhoClick(ui::Component* Sender) override;
    void b_objeto_custoClick(ui::Component* Sender) override;
    void b_equipamentoClick(ui::Component* Sender) override;

private:
    db::DataSource* linhas_;
    double empresa_;
    db::Dataset& Linha() const;
    void EditaLinha();
    void LigaViagem(bool ligado);
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3*
    F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3;

}  // namespace korva
