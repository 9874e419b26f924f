// "Termo Compromisso" of the load tab: the company of the shown list's document.
#include "edoc/native/U_eDoc_Nativo.h"

namespace korva {

void TF_eDoc_Nativo::btnTermoCompromissoClick(ui::Component*) { imprimeTermoCompromisso(datasetAtivo()); }

}  // namespace korva
