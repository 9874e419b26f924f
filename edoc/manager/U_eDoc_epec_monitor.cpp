// TF_eDoc: the switch of the EPEC monitor and the FS-DA permission of the
// mode list, on the routines both e-document screens share.
#include "edoc/common/U_eDocContingencia.h"
#include "edoc/manager/U_eDoc.h"

namespace korva {

void TF_eDoc::HabilitarControleContingenciaEPEC(bool Habilitar) {
  korva::HabilitarControleContingenciaEPEC(*TimerStandBy, *Q_Parametros,
                                           static_cast<int>(codigoEmpresa()),
                                           Habilitar);
}

bool TF_eDoc::permiteContingenciaFSDA(double codigo_empresa) {
  return korva::permiteContingenciaFSDA(codigo_empresa);
}

void TF_eDoc::desabilitarItemCombo(ui::ComboBox *combo, int indice,
                                   bool desabilitar) {
  korva::desabilitarItemCombo(combo, indice, desabilitar,
                              vPermiteContigenciaFSDA);
}

} // namespace korva
