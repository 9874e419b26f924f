// The print panel of the in-process screen for a company without NF-e: the
// ticked notes printed on the company's forms.
#include "edoc/common/U_eDocNotaFormulario.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/ui/comctrls.h"

namespace korva {

void TF_eDoc_Nativo::btnImprimeNotaClick(ui::Component*) {
    db::Query* selecao = selecionarNFe();
    Formulario->imprimirNotasLayout(*selecao, [this, selecao] { remarcarSelecionados(*selecao); });
}

void TF_eDoc_Nativo::habilitaControlesImpressao(bool habilitar, bool habilitarCasoException) {
    HabilitaControlesImpressao(BtnCancelaIntegral, BtnCancelaFormulario, btnComprovantePy, btnDocumentosPy,
                               PageControl1->ActivePage() == TabSheetRomaneio, habilitar, habilitarCasoException);
}

}  // namespace korva
