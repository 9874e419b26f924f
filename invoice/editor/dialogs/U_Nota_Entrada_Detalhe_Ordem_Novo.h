// "Detalhes Ordem Compra": links one purchase order of the invoice's
// supplier group to the invoice open in the editor, and on saving has the
// server generate the invoice's items from the order and recomputes the
// invoice's totals from all the linked orders. It edits the new row of the
// editor's Q_Ordem_Compra_Entregue.
#pragma once

#include "frame/forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Nota_Entrada_Detalhe_Novo;

class TF_Nota_Entrada_Detalhe_Ordem_Novo : public TF_DetailGrid2 {
public:
    TF_Nota_Entrada_Detalhe_Ordem_Novo(ui::Component* owner, TF_Nota_Entrada_Detalhe_Novo* editor);
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Ordem_Novo"; }

    ui::DBEdit* DBEdit1;  // "Ordem Compra"
    ui::SpeedButton* b_pesquisa;
    ui::Label* Edit1;  // "Data"
    ui::Label* Edit2;  // "Processo Compra"
    ui::Label* Edit4;  // "Valor"
    ui::PopupMenu* PopupMenuNumero;
    ui::MenuItem* Enter1;  // hidden, Enter

    void FormShow(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;
    void DBEdit1Exit(ui::Component* Sender);
    void Enter1Click(ui::Component* Sender);
    void b_pesquisaClick(ui::Component* Sender);

    void GeraItemEntrada();
    void atualizaDados();

private:
    TF_Nota_Entrada_Detalhe_Novo* editor_;
    void LimpaRotulos();
};

extern TF_Nota_Entrada_Detalhe_Ordem_Novo* F_Nota_Entrada_Detalhe_Ordem_Novo;

}  // namespace korva
