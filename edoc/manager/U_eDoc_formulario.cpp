// The print panel of the manager screen for a company without NF-e: the
// ticked notes printed on the company's forms.
#include "edoc/common/U_eDocNotaFormulario.h"
#include "edoc/manager/U_eDoc.h"
#include "platform/ui/comctrls.h"

namespace korva {

void TF_eDoc::btnImprimePyClick(ui::Component*) {
    db::Query* selecao = selecionarNFe();
    Formulario->imprimirNotasLayout(*selecao, [this, selecao] { remarcarNotasProcessadas(*selecao); });
}

void TF_eDoc::habilitaControlesImpressao(bool habilitar, bool habilitarCasoException) {
    HabilitaControlesImpressao(btnCancelaIntegralPy, btnCancelaFormularioPy, btnComprovantePy, btnDocumentosPy,
                               PageControl1->ActivePage() == TabSheetRomaneio, habilitar, habilitarCasoException);
}

}  // namespace korva
