// "Notas de Entrada vinculadas ao Item da Ordem de Compra": the history of a
// purchase-order item. The top panel shows the order item the invoice editor
// read (its DS_ItensOrdemCompra), the grid every incoming invoice that
// received that order item. The dialog has no commands of its own.
#pragma once

#include <memory>

#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_OC_Novo : public ui::Form {
public:
    // `item` is the editor's order-item source the top panel shows.
    TF_Nota_Entrada_Detalhe_OC_Novo(ui::Component* owner, db::DataSource* item);
    ~TF_Nota_Entrada_Detalhe_OC_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_OC_Novo"; }

    ui::Panel* pnTopo;
    ui::Label* DBText3;  // "Material": code " - " name
    ui::GroupBox* grpQuantidade;
    ui::GroupBox* grpNotas;  // " Notas de Entrada "
    ui::DBGrid* grdNotas;
    db::Query* Q_Notas;
    std::unique_ptr<db::DataSource> DS_Notas;

    // The invoices that received the order item, newest invoice number first.
    void AbreNotas(const rtl::Variant& ano, const rtl::Variant& numero, const rtl::Variant& material);
};

}  // namespace korva
