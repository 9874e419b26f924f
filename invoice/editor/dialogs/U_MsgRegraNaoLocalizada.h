// "ATENÇÃO": the notice that an item's entry-tax rules were not all found,
// with the keys the rules were sought by (the item, the invoice's category,
// entry date, states, establishment nature and framework, supplier and NCM),
// one group per missing rule. It shows the invoice editor's current item
// and the register's current header.
#pragma once

#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_MsgRegraNaoLocalizada : public ui::Form {
public:
    explicit TF_MsgRegraNaoLocalizada(ui::Component* owner);
    ~TF_MsgRegraNaoLocalizada() override;
    const char* ClassName() const override { return "TF_MsgRegraNaoLocalizada"; }

    ui::Panel* pnTop;
    ui::Image* Image1;
    ui::Label* lblMensagem;
    ui::GroupBox* gbItem;
    ui::DBEdit* DBEdit1;  // CODIGO_MATERIAL
    ui::DBEdit* DBEdit2;  // NOME_MATERIAL
    ui::DBEdit* DBEdit3;  // SEQUENCIAL_CATEGORIA_ENTRADA
    ui::DBEdit* DBEdit4;  // NOME_CATEGORIA
    ui::Edit* DBEdit5;    // DATA_ENTRADA, the day only
    ui::GroupBox* gbICMS;
    ui::DBEdit* DBEdit8;   // UF_CLIENTE_FORNECEDOR
    ui::DBEdit* DBEdit9;   // UF_EMPRESA
    ui::Edit* DBEdit6;     // nature
    ui::Edit* DBEdit7;     // framework
    ui::DBEdit* DBEdit10;  // CODIGO_NCM
    ui::GroupBox* gbIPI;
    ui::DBEdit* DBEdit11;  // CODIGO_FORNECEDOR
    ui::DBEdit* DBEdit12;  // RAZAO_SOCIAL_FORNECEDOR
    ui::DBEdit* DBEdit13;  // CODIGO_NCM
    ui::GroupBox* gbPISCOFINS;
    ui::DBEdit* DBEdit14;  // CODIGO_FORNECEDOR
    ui::DBEdit* DBEdit16;  // RAZAO_SOCIAL_FORNECEDOR
    ui::DBEdit* DBEdit17;  // CODIGO_NCM
    ui::Edit* DBEdit15;    // framework
    ui::Panel* pnBotom;
    ui::Button* cxButton1;

    // Shows the groups of the missing rules and the dialog, modally.
    void ChamaTela(bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS);
    void cxButton1Click(ui::Component* Sender);
};

__attribute__((visibility("default"))) extern TF_MsgRegraNaoLocalizada* F_MsgRegraNaoLocalizada;

// The texts the dialog and the applied-rules viewer give the establishment
// codes (empty for any other value).
std::string TextoNaturezaEstabelecimento(int codigo);
std::string TextoEnquadramentoICMS(int codigo);

}  // namespace korva
