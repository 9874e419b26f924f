// The record dialog of one bar-code type of a bank: its description, the
// bank's default mark, and the list of its field rows (which characters of
// a supplier's bar code or typed line go into which column of a payment
// instruction), grouped by the kind of code. It edits the current row of
// the bank dialog's Q_TipoCodBar; field rows are edited in TF_Config_Boleto
// and stored at once.
#pragma once

#include <memory>

#include "frame/forms/C_DetailGrid2.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_Config_Boleto;

class TF_TipoCodBar : public TF_DetailGrid2 {
public:
    TF_TipoCodBar(ui::Component* owner, db::DataSource* DS_TipoCodBar);
    ~TF_TipoCodBar() override;
    const char* ClassName() const override { return "TF_TipoCodBar"; }

    ui::DBEdit* DBEdit1;  // "Código"
    ui::DBEdit* DBEdit2;  // "Descrição"
    ui::DBCheckBox* DBCheckBox1;  // "Padrão"
    ui::SpeedButton* B_Adiciona;
    ui::SpeedButton* B_Modifica;
    ui::SpeedButton* B_Exclui;
    db::Query* Q_Config_Boleto;
    db::UpdateSql Upd_Config_Boleto;
    std::unique_ptr<db::DataSource> DS_Config_Boleto;
    ui::Grid* cxGrid1;
    ui::GridTableView* cxGrid1DBTableView1;
    ui::GridColumn* cxGrid1DBTableView1DESCRICAO_TIPO;
    TF_Config_Boleto* F_Config_Boleto = nullptr;

    void FormCreate(ui::Component* Sender) override;
    void FormDestroy(ui::Component* Sender);
    void FormShow(ui::Component* Sender) override;
    // The one handler of the three field buttons, told apart by the sender.
    void ChamaCadastroConfigBoleto(ui::Component* Sender);
    void Q_Config_BoletoAfterInsert(db::Dataset& DataSet);
    void Q_Config_BoletoBeforePost(db::Dataset& DataSet);
};

extern TF_TipoCodBar* F_TipoCodBar;

// Whether the name is a column of the payment-instruction table
// KORVA_FIN.TITULO_PAGAR_MODALIDADE, spelt as the catalogue spells it.
bool NomeCampoModalidadeValido(const std::string& nome, const char* programa);

}  // namespace korva
