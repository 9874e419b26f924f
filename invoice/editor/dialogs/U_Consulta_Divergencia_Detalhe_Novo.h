// "Detalhes Divergências": the divergences the server found for one
// invoice that are neither resolved nor taken into an occurrence of the
// purchase-divergence console. The invoice editor binds the invoice's key,
// opens Q_Compra and shows the viewer modally when it has rows; blocking
// divergences (type "O") are drawn in red.
#pragma once

#include <memory>

#include "frame/forms/C_Single_Form.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Consulta_Divergencia_Detalhe_Novo : public TF_Single_Form {
public:
    explicit TF_Consulta_Divergencia_Detalhe_Novo(ui::Component* owner);
    ~TF_Consulta_Divergencia_Detalhe_Novo() override;
    const char* ClassName() const override { return "TF_Consulta_Divergencia_Detalhe_Novo"; }

    db::Query* Q_Compra;
    std::unique_ptr<db::DataSource> DS_Compra;
    ui::Grid* grdDivergencias;
    ui::GridTableView* grdDivergenciasDBTableView1;

    void FormShow(ui::Component* Sender) override;
    void grdDivergenciasDBTableView1CustomDrawCell(ui::GridTableView* Sender, ui::Canvas& ACanvas,
                                                   ui::CellViewInfo& AViewInfo, bool& ADone);
};

extern TF_Consulta_Divergencia_Detalhe_Novo* F_Consulta_Divergencia_Detalhe_Novo;

// The two amounts of a list of divergences ("Valor A", "Valor B"), shown
// as money, as the divergence's own description writes them.
void FormataValoresDivergencia(db::Dataset& divergencias);

}  // namespace korva
