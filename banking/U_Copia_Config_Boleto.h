// Copies one bar-code type of a bank, with all its field rows, to another
// bank (or to the same one) under new keys, in one transaction.
#pragma once

#include "frame/forms/C_Filter.h"
#include "platform/db/query.h"
#include "platform/ui/extctrls.h"

namespace korva {

class TF_Copia_Config_Boleto : public TFilter {
public:
    explicit TF_Copia_Config_Boleto(ui::Component* owner);
    const char* ClassName() const override { return "TF_Copia_Config_Boleto"; }

    ui::Label* lblBancoOrigem;
    ui::Label* lblTipoCodBar;
    ui::NumericEdit* edtBanco;  // "Banco Destino"
    ui::SpeedButton* b_banco;
    ui::Label* lblNomeBanco;
    db::Query* Q_ExecCopia;

    double codigoBancoOrigem = 0;   // shown only
    double idTipoCodBarOrigem = 0;  // the type copied

    void b_bancoClick(ui::Component* Sender);
    void edtBancoExit(ui::Component* Sender);
    void B_OKClick(ui::Component* Sender) override;
};

}  // namespace korva
