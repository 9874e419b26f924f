// "Termo Compromisso" of the load tab: the company of the listed loads.
#include "edoc/manager/U_eDoc.h"
#include "frame/forms/U_Campos.h"

namespace korva {

void TF_eDoc::btnTermoCompromissoClick(ui::Component*) {
    imprimeTermoCompromisso(ComLinha(Q_Romaneio) ? Q_Romaneio : nullptr);
}

}  // namespace korva
