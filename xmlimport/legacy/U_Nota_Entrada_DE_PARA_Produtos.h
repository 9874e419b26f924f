// "Importação de XML": the first-generation mapping screen, a supplier NF-e
// 2.00 or a carrier CT-e 1.04 on the shared frame of the earlier layouts.
// Its caller gives it the company, state, key and kind and the document's
// text, as for the second generation; it reads no XML source dialog.
#pragma once

#include "platform/ui/comctrls.h"
#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_DE_PARA_Produtos : public TF_Mapeamento_XML_Anterior {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos(ui::Component* owner);
    ~TF_Nota_Entrada_DE_PARA_Produtos() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_DE_PARA_Produtos"; }

    // The document's items and, for an NF-e, the linked orders' items.
    ui::PageControl* pgcItens;
    ui::TabSheet* tsItensNota;
    ui::TabSheet* tsItensCompra;
    ui::Grid* grdItensCompra;
    ui::GridBandedTableView* view_ItensCompra;
    db::Query* qryItensCompra;
    std::unique_ptr<db::DataSource> DS_ItensCompra;

    // The order-items tab from the memo's orders, each trimmed line once listed under key 0.
    void atualizaItensCompra() override;
    void qryItensCompraAfterOpen(db::Dataset& d);

protected:
    void AjustaAlturaItens(bool cte) override;
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_DE_PARA_Produtos* F_Nota_Entrada_DE_PARA_Produtos;

}  // namespace korva
