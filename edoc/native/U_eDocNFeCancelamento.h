// TF_eDocNFeCancelamento ("Cancelamento"): the cancellation dialog of the
// in-process screen, the shared dialog of U_eDocCancelamentoDialogo.h on
// the selection, sales parameters and load-tab flag the screen hands it at
// creation. Its answers go back through the screen's callback, called with
// the dialog as sender when the user confirms (vCancelar true) and again
// when the dialog is destroyed (vCancelar false, vReimprime 0): the screen
// acts on the first call before it releases the dialog. While it is shown
// with "Desistência da Venda" and the several-documents list, every change
// of the list's data checks the current row's reception.
#pragma once

#include "edoc/common/U_eDocCancelamentoDialogo.h"
#include "platform/ui/component.h"

namespace korva {

class TF_eDocNFeCancelamento : public TF_eDocCancelamentoBase {
public:
    TF_eDocNFeCancelamento(ui::Component* AOwner, db::Query* Q_NFeSelecionada, db::Query* Q_ParametrosVendas,
                           bool pTabRomaneioVisible, ui::NotifyEvent pProcedure);
    ~TF_eDocNFeCancelamento() override;
    const char* ClassName() const override { return "TF_eDocNFeCancelamento"; }

    // The group of the several-documents grid, by this dialog's name.
    ui::GroupBox* grpBoxVariasNotasSelecionadas;
    void informacoesCancelamento(ui::Component* sender);

protected:
    db::Query* selecao() override { return vQ_NFeSelecionada; }
    bool abaRomaneioVisivel() override { return vTabRomaneioVisible; }
    bool empresaUtilizaNFe() override;
    void entregaDados(bool confirmado) override;

private:
    db::Query* vQ_NFeSelecionada;
    db::Query* vQ_ParametrosVendas;
    bool vTabRomaneioVisible;
    bool verificandoRecepcao_ = false;
};

extern TF_eDocNFeCancelamento* F_eDocNFeCancelamento;

}  // namespace korva
