// The record dialog of one field row of a bar-code type: its order, the
// payment-instruction column it fills ("Campo", with a search of the
// table's columns), its caption, the first character and the number of
// characters taken, and the kind of code it applies to. It edits the
// current row of TF_TipoCodBar's Q_Config_Boleto.
#pragma once

#include "frame/forms/C_DetailGrid2.h"
#include "platform/ui/dbctrls.h"

namespace korva {

class TF_Config_Boleto : public TF_DetailGrid2 {
public:
    TF_Config_Boleto(ui::Component* owner, db::DataSource* DS_Config_Boleto);
    const char* ClassName() const override { return "TF_Config_Boleto"; }

    ui::DBEdit* DBEdit1;  // "Ordem"
    ui::DBEdit* DBEdit2;  // "Campo"
    ui::SpeedButton* B_Campo;
    ui::DBEdit* DBEdit3;  // "Descrição"
    ui::DBEdit* DBEdit4;  // "Posição"
    ui::DBEdit* DBEdit5;  // "Tamanho"
    ui::DBRadioGroup* DBRadioGroup1;  // " Tipo "

    void FormShow(ui::Component* Sender) override;
    void DBEdit2Exit(ui::Component* Sender);
    void B_CampoClick(ui::Component* Sender);
};

extern TF_Config_Boleto* F_Config_Boleto;

}  // namespace korva
