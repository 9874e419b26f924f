// "Detalhes da Distribuição Financeira": one financial-distribution line of
// an item (account, cost object, asset, fuel data, value), on the current row
// of the item editor's Q_Objeto_Custo_Empenho. The line's checks before it is
// stored belong to the item editor.
#pragma once

#include <string>

#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Distribuicao.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace db {
class DataSource;
class Query;
}

namespace korva {

class TF_Nota_Entrada_Detalhe_Item_Novo;

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo
    : public TF_Nota_Entrada_Detalhe_Item_Distribuicao {
public:
    TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(TF_Nota_Entrada_Detalhe_Item_Novo* item, db::DataSource* linhas,
                                                          db::DataSource* totais);
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo"; }

    ui::DBText* DBTextDistribuido;
    ui::DBText* DBTextADistribuir;
    ui::DBText* DBText2;
    ui::DBText* DBText1;
    ui::DBText* DBText5;
    ui::GroupBox* grpManutencaoIndustrial;
    ui::DBEdit* DBEditQTOS;
    ui::DBEdit* DBEditNROS;
    ui::SpeedButton* b_pesquisaOrdemServicoFrotas;
    ui::DBText* DBTextDescOS;
    ui::GroupBox* gpOrdemServicoFrotas;
    ui::DBEdit* DBEdit5;
    ui::DBEdit* DBEdit6;
    ui::SpeedButton* b_OrdemServicoFrotas;
    ui::DBText* DBText6;
    ui::GroupBox* gpbFrotas;
    ui::DBEdit* edtQuantidadeComb;
    ui::DBEdit* edtKMAtual;
    int plano_contas_unificado = 0;
    // What the account rule last read: the account's cost-centre switch, its
    // number of allowed cost objects and its accounting account.
    int possui_centro_custo = 0, possui_objeto_custo = 0;
    double codigo_conta_contabil = 0;

    void FormShow(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void verifica_conta_contabil(double codigo_empenho);
    void Atualiza_Valores();
    void DBEdit2Exit(ui::Component* Sender) override;
    void DBEdit1Exit(ui::Component* Sender) override;
    void DBEdit4Exit(ui::Component* Sender) override;
    void b_empenhoClick(ui::Component* Sender) override;
    void b_objeto_custoClick(ui::Component* Sender) override;
    void b_equipamentoClick(ui::Component* Sender) override;
    void b_pesquisaOrdemServicoFrotasClick(ui::Component* Sender);
    void DBEditNROSExit(ui::Component* Sender);
    void b_OrdemServicoFrotasClick(ui::Component* Sender);
    void DBEdit6Exit(ui::Component* Sender);

private:
    TF_Nota_Entrada_Detalhe_Item_Novo* item_;
    // The accounts the line may take in the current mode, and the cost objects.
    std::string SqlContas(bool pesquisa) const;
    std::string SqlObjetos() const;
    // Binds what the statements of this dialog name.
    void LigaParametros(db::Query& q) const;
    db::Query* Q_ContaContabil;
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo*
    F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;

}  // namespace korva
