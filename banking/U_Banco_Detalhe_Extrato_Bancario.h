// The record dialog of one statement-history mapping of a bank: the text
// the bank writes on its statements, the bank histories used for credits
// and for debits (each checked against its movement species), whether the
// text must match exactly or only begin the statement's text, and whether
// the statement is updated. It edits the current row of the bank dialog's
// Q_HistConcBanco.
#pragma once

#include "frame/forms/C_DetailGrid2.h"
#include "platform/ui/dbctrls.h"

namespace korva {

class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
public:
    TF_Banco_Detalhe_Extrato_Bancario(ui::Component* owner, db::DataSource* DS_HistConcBanco);
    const char* ClassName() const override { return "TF_Banco_Detalhe_Extrato_Bancario"; }

    ui::DBEdit* DBEdit1;  // "Descrição"
    ui::DBEdit* DBEdit2;  // "Histórico Bancário Crédito"
    ui::SpeedButton* b_banco;
    ui::DBEdit* DBEdit4;  // the credit history's description
    ui::DBEdit* DBEdit3;  // "Histórico Bancário Débito"
    ui::SpeedButton* b_bancoDeb;
    ui::DBEdit* DBEdit5;  // the debit history's description
    ui::DBCheckBox* DBCheckBox1;  // "Atualiza Extrato"
    ui::DBRadioGroup* DBRadioGroup1;  // "Forma Busca"

    void FormShow(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void b_bancoClick(ui::Component* Sender);
    void b_bancoDebClick(ui::Component* Sender);
    void DBEdit2Exit(ui::Component* Sender);
    void DBEdit3Exit(ui::Component* Sender);
};

extern TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario;

}  // namespace korva
