// The in-process screen as the slip screen sees it: its page picks the slip
// query, and the slip run's problems (a missing sender or recipient) become
// red lines of its log, so that a slip that could not be e-mailed is no
// green success.
#include "edoc/common/U_eDocTelaBoletoLog.h"
#include "edoc/native/U_eDoc_Nativo.h"

namespace korva {

void TF_eDoc_Nativo::registraTelaBoleto() {
    telaBoleto = std::make_unique<TelaBoletoLog<TF_eDoc_Nativo>>(*this);
    RegistraTelaEdocBoleto(TelaEdoc::Nativo, telaBoleto.get());
}

}  // namespace korva
