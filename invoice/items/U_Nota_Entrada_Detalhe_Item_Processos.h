// "Valores não retidos por Processos Administrativos/Judiciais": the
// suspension processes that leave part of one retention of an item (kind
// "P" principal or "A" additional) unretained, with the amount of each.
// Rows are written and committed as each is posted or deleted.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace db {
class UpdateSql;
}

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Item_Processos : public TF_Single_Form5 {
public:
    TF_Nota_Entrada_Detalhe_Item_Processos(ui::Component* AOwner, double pSequencialItemEntrada,
                                           const std::string& pTipo, double pCodigoEmpresa);
    ~TF_Nota_Entrada_Detalhe_Item_Processos() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Item_Processos"; }

    db::Query* qryItemProcesso;
    std::unique_ptr<db::UpdateSql> updItemProcesso;
    db::DataSource* dsItemProcesso;
    ui::DBGrid* grdProcessosItemEntrada;
    ui::SpeedButton* b_add_obj_custo_empenho;  // "Adiciona"
    ui::SpeedButton* b_exc_obj_custo_empenho;  // "Exclui   "
    ui::Label* lblTotal;                       // the footer sum of "Valor Retido"

    // The sum of the amounts of every row.
    double valorTotalDosProcessos();

    void FormShow(ui::Component* Sender) override;
    void B_SairClick(ui::Component* Sender) override;
    void b_add_obj_custo_empenhoClick(ui::Component* Sender);
    void b_exc_obj_custo_empenhoClick(ui::Component* Sender);
    void grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick(ui::Component* Sender);
    void qryItemProcessoAfterOpen(db::Dataset& DataSet);
    void qryItemProcessoAfterInsert(db::Dataset& DataSet);
    void qryItemProcessoBeforePost(db::Dataset& DataSet);
    void qryItemProcessoAfterPost(db::Dataset& DataSet);

private:
    // Writes the pending change and commits it.
    void Aplica();
    void Totaliza();
    std::unique_ptr<db::DataSource> fonte_;
    double FSequencialItemEntrada;
    double FCodigoEmpresa;
    std::string FTipo;
};

}  // namespace korva
