// "Rateio de Frete": adds to the freight invoice open in the editor one of
// the invoices whose freight it carries. The typed number is resolved to the
// carried invoice's key before the row is stored; a number that matches no
// invoice of the supplier and company is refused, so no link without its
// invoice is ever stored.
#pragma once

#include "frame/forms/C_DetailGrid2.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Nota_Entrada_Detalhe_Novo;

class TF_Nota_Entrada_Frete_Novo : public TF_DetailGrid2 {
public:
    TF_Nota_Entrada_Frete_Novo(ui::Component* owner, TF_Nota_Entrada_Detalhe_Novo* editor);
    const char* ClassName() const override { return "TF_Nota_Entrada_Frete_Novo"; }

    ui::DBEdit* DBEdit1;  // "Fornecedor"
    ui::SpeedButton* b_fornecedor;
    ui::DBText* DBText1;
    ui::DBEdit* DBEdit2;  // "Nota Entrada"
    ui::SpeedButton* b_Nota;

    void FormShow(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;
    void b_fornecedorClick(ui::Component* Sender);
    void DBEdit1Exit(ui::Component* Sender);
    void b_NotaClick(ui::Component* Sender);
    void ObtemSequencialNota();

private:
    TF_Nota_Entrada_Detalhe_Novo* editor_;
};

extern TF_Nota_Entrada_Frete_Novo* F_Nota_Entrada_Frete_Novo;

}  // namespace korva
