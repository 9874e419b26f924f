// "Valores não retidos por Processos Administrativos/Judiciais": the
// amounts of one item's social-security retention (principal "P" or
// additional "A") that a suspension process covers. Rows are written as they
// are posted or deleted, each in a transaction of its own; a delete is asked
// first. The processes offered are those of the company or of its head office.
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
    TF_Nota_Entrada_Detalhe_Item_Processos(ui::Component* owner, double pSequencialItemEntrada,
                                           const std::string& pTipo, double pCodigoEmpresa);
    ~TF_Nota_Entrada_Detalhe_Item_Processos() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Item_Processos"; }

    db::Query* qryItemProcesso;
    std::unique_ptr<db::UpdateSql> updItemProcesso;
    std::unique_ptr<db::DataSource> dsItemProcesso;
    ui::DBGrid* grdProcessosItemEntrada;
    ui::Label* lblTotalRetido;  // the footer sum of "Valor Retido"
    ui::SpeedButton* b_add_obj_custo_empenho;
    ui::SpeedButton* b_exc_obj_custo_empenho;

    // The sum of "valor" over every row.
    double valorTotalDosProcessos();

    void FormShow(ui::Component* Sender) override;
    void B_SairClick(ui::Component* Sender) override;
    void b_add_obj_custo_empenhoClick(ui::Component* Sender);
    void b_exc_obj_custo_empenhoClick(ui::Component* Sender);
    // The "Processo" ellipsis: the suspension chosen fills the row; nothing chosen drops it.
    void grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick(ui::Component* Sender);

private:
    void qryItemProcessoAfterOpen(db::Dataset& DataSet);
    void qryItemProcessoAfterInsert(db::Dataset& DataSet);
    void qryItemProcessoBeforePost(db::Dataset& DataSet);
    // AfterPost and AfterDelete: the change applied and committed at once.
    void Aplica();
    void AtualizaTotal();
    double FSequencialItemEntrada;
    double FCodigoEmpresa;
    std::string FTipo;
};

}  // namespace korva
