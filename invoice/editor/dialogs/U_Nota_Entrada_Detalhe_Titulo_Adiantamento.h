// "Titulo Adiantamento": the open advances (origin 'A') and contract
// payables ('T') of the invoice's supplier group and company group; the
// selected ones are linked to the invoice open in the editor, all of them or
// none.
#pragma once

#include <memory>

#include "frame/forms/C_Single_Form.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_Nota_Entrada_Detalhe_Titulo_Adiantamento : public TF_Single_Form {
public:
    explicit TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(ui::Component* owner);
    ~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Titulo_Adiantamento"; }

    db::Query* Q_Titulo_Adiantamento;
    std::unique_ptr<db::DataSource> DS_Titulo_Adiantamento;
    ui::DBGrid* DBGrid1;
    ui::SpeedButton* SpeedButton1;  // "Adiciona no Vencimento"

    void FormShow(ui::Component* Sender) override;
    void SpeedButton1Click(ui::Component* Sender);
    void DBGrid1TitleClick(ui::Column* Column);
    void Q_Titulo_AdiantamentoAfterOpen(db::Dataset& DataSet);
    // Binds the supplier's tax number and the company, and opens the list.
    void AbreAdiantamentos(const std::string& cgcFornecedor, double codigoEmpresa);
};

extern TF_Nota_Entrada_Detalhe_Titulo_Adiantamento* F_Nota_Entrada_Detalhe_Titulo_Adiantamento;

// The advance pickers' list (this one and the XML import's): its columns,
// read-only and multi-select; and "Ordem Compra" shown only when a listed
// advance has an order.
void MontaGradeAdiantamentos(ui::DBGrid* grade);
void MostraColunaOrdemCompra(ui::DBGrid* grade, db::Dataset& adiantamentos);

}  // namespace korva
