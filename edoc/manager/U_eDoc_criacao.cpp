// TF_eDoc: the CT-e issuer setter and the operation log of the screen's
// document operations.
#include <memory>
#include <string>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/manager/U_eDoc.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace korva {

void TF_eDoc::parametroControleCTe(double vEmitente_CTe) {
  FEmitente_CTe = vEmitente_CTe;
}

void TF_eDoc::Registra_Log_Retorno(const std::string &form,
                                   const std::string &action,
                                   const std::string &obs) {
  registrarLogRetorno(form, action, obs);
}

} // namespace korva
