// "Distribuição Financiera de Despesa": the supplier's free trip expenses,
// ticked and valued by the clerk, become distribution lines of the item
// being edited; each expense is linked to its line and is not offered again.
// Lines and links are written together in one transaction.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_EntryGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace db {
class DataSource;
}

namespace korva {

class TF_Nota_Entrada_Detalhe_Item_Novo;

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Item_Despesa_Novo : public TF_EntryGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(TF_Nota_Entrada_Detalhe_Item_Novo* item);
    ~TF_Nota_Entrada_Detalhe_Item_Despesa_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Item_Despesa_Novo"; }

    db::Query* Q_ViagemDespesa;
    db::UpdateSql UpdateSQL1;  // writes back only the expense's link to its line
    std::unique_ptr<db::DataSource> ds_ViagemDespesa;

    ui::SpeedButton* btnGravar;
    ui::SpeedButton* btnLocalizar;
    ui::Panel* Panel2;
    ui::ComboBox* ComboCampo;
    ui::ComboBox* ComboBox2;  // operator
    ui::Edit* edPesquisa;
    ui::Grid* grdClientes;
    ui::GridBandedTableView* grdClientesDBBandedTableView1;
    ui::Panel* pnlBotoesSelecao;
    ui::Label* lblTotal;
    ui::SpeedButton* btnInverterTodosImportar;
    ui::SpeedButton* btnDesmarcarTodosImportar;
    ui::SpeedButton* btnMarcarTodosImportar;

    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void edPesquisaExit(ui::Component* Sender);
    void btnLocalizarClick(ui::Component* Sender);
    void btnMarcarTodosImportarClick(ui::Component* Sender);
    void btnDesmarcarTodosImportarClick(ui::Component* Sender);
    void btnInverterTodosImportarClick(ui::Component* Sender);
    void btnGravarClick(ui::Component* Sender);
    void Q_ViagemDespesaAfterOpen(db::Dataset& DataSet);
    void ds_ViagemDespesaUpdateData(db::Dataset& DataSet);
    // Applies a search condition to the list; the value the condition names
    // (kValorPesquisa) is bound, never written into the statement.
    void AplicaFiltro(const std::string& Condicao);
    // The comparison for one operator over the field searched; the value
    // goes into the bound parameter.
    std::string Predicado(const std::string& operador, const std::string& valor);

    static constexpr const char* kValorPesquisa = "VALOR_PESQUISA";

private:
    TF_Nota_Entrada_Detalhe_Item_Novo* item_;
    std::string campoPesquisa_;     // the field the next Predicado compares
    std::string valorPesquisa_;     // what the condition's parameter takes
    void Percorre(const std::function<void(db::Dataset&)>& passo);
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_Detalhe_Item_Despesa_Novo*
    F_Nota_Entrada_Detalhe_Item_Despesa_Novo;

}  // namespace korva
