// "Adicionar Títulos a Receber": the customer's open receivables, of which
// the user ticks those to offset against the invoice's payables. OK records
// the ticked ones in KORVA_MAT.NOTA_ENTRADA_COMPENSACAO (without a payable
// yet) and leaves their keys in key list 3 of KORVA.CLAUSULA_IN, both in one
// transaction; the ticks themselves live only in the dialog's cache.
#pragma once

#include <functional>
#include <memory>

#include "frame/forms/C_Single_Form.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Nota_Entrada_Detalhe_Titulos_Compensacao : public TF_Single_Form {
public:
    explicit TF_Nota_Entrada_Detalhe_Titulos_Compensacao(ui::Component* owner);
    ~TF_Nota_Entrada_Detalhe_Titulos_Compensacao() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Titulos_Compensacao"; }

    double vSequencialNotaEntrada = 0;
    bool InseriuCompensacao = false;

    db::Query* Q_Titulo_Compensacao;
    db::UpdateSql Up_Titulo_Compensacao;
    std::unique_ptr<db::DataSource> DS_Titulo_Compensacao;
    ui::GroupBox* GroupBox1;  // " Selecionar Títulos "
    ui::Grid* grd_Titulo;
    ui::GridTableView* view_Titulo;
    ui::GridColumn* view_TituloSELECIONADO;
    ui::SpeedButton* btnAdiciona;
    ui::SpeedButton* b_MarcarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;

    void FormShow(ui::Component* Sender) override;
    void btnAdicionaClick(ui::Component* Sender);
    void B_SairClick(ui::Component* Sender) override;
    void b_MarcarTodosClick(ui::Component* Sender);
    void b_DesmarcarTodosClick(ui::Component* Sender);
    void b_InverterSelecaoClick(ui::Component* Sender);
    void Q_Titulo_CompensacaoBeforeOpen(db::Dataset& DataSet);
    void Q_Titulo_CompensacaoAfterOpen(db::Dataset& DataSet);

private:
    // Walks the rows the grid shows (its filter applied), each located in
    // the query by its receivable; the query's row and controls come back.
    void PercorreVisiveis(const std::function<void(db::Dataset&)>& passo);
    int ContaSelecionados();
};

extern TF_Nota_Entrada_Detalhe_Titulos_Compensacao* F_Nota_Entrada_Detalhe_Titulos_Compensacao;

}  // namespace korva
