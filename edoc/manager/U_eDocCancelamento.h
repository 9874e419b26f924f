// TF_eDocCancelamento ("Cancelamento"): the cancellation dialog of the
// manager screen (the shared dialog of U_eDocCancelamentoDialogo.h). Its
// answers go back to the screen through TF_eDoc::dadosCancelamento, the
// several-documents flag into TF_eDoc::vVariosDocumentosComLeitor.
#pragma once

#include "edoc/common/U_eDocCancelamentoDialogo.h"

namespace korva {

class TF_eDocCancelamento : public TF_eDocCancelamentoBase {
public:
    explicit TF_eDocCancelamento(ui::Component* owner);
    ~TF_eDocCancelamento() override;
    const char* ClassName() const override { return "TF_eDocCancelamento"; }

protected:
    db::Query* selecao() override;
    bool abaRomaneioVisivel() override;
    bool empresaUtilizaNFe() override;
    void entregaDados(bool confirmado) override;
};

extern TF_eDocCancelamento* F_eDocCancelamento;

}  // namespace korva
