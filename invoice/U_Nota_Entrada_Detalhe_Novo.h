// The invoice editor "Detalhes Nota Entrada": the record dialog on the
// register's current header row. Its screen comes with its own issue; this
// module holds what the register already sets on it (the controls it
// switches, the entity of the invoice, the party binding) and refuses to
// open until the screen exists.
#pragma once

#include <string>

#include "frame/forms/C_DetailGrid2.h"
#include "platform/rtl/variant.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Novo(ui::Component* owner);
    ~TF_Nota_Entrada_Detalhe_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Novo"; }

    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetItens;
    ui::DBEdit* DBEdit5;            // company code
    ui::SpeedButton* b_empresa;
    ui::DateEdit* DBDateEdit1;      // entry date
    ui::DateEdit* dbDataEmissao;    // issue date
    ui::DBEdit* DBEdit28;           // category code
    ui::SpeedButton* b_categoria;
    ui::Label* Label1;              // "Fornecedor" / "Cliente"
    ui::DBEdit* DBEdit1;            // party code
    ui::DBEdit* DBEdtCNPJPessoa;    // party CNPJ
    ui::DBText* DBText1;            // party name
    ui::Image* imgChaveValidaSefaz;  // the access key was checked at the tax authority

    rtl::Variant vIDEntidade;
    int ModoParte = 0;  // the last HabilitaFornecedorOuCliente argument

    // The party controls for a supplier (anything but 1) or a client (1):
    // the caption and the header columns the party edits are bound to.
    void HabilitaFornecedorOuCliente(int Devolucao);

    // Showing the editor is refused until its screen exists.
    void FormShow(ui::Component* Sender) override;
};

extern TF_Nota_Entrada_Detalhe_Novo* F_Nota_Entrada_Detalhe_Novo;

// The library's silent-import switch: set by the XML mapping screens while
// they save a new invoice through the editor without showing it; cleared by
// the register's change command, which always edits with the editor on screen.
__attribute__((visibility("default"))) extern bool vImportacaoSilenciosa;

}  // namespace korva
