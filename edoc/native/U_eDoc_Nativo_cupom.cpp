// The in-process screen's coupon engine (edoc/common/U_eDocCupom.h): the
// same operations as the manager screen's, through the manager server, on
// this screen's environment, log and settings; its TX2 also carries the
// consumption-tax reform's fields.
#include "edoc/native/U_eDoc_Nativo.h"

namespace korva {

void TF_eDoc_Nativo::ConstroiCupom() {
    TelaCupom tela = telaCupom();
    tela.emProcesso = true;
    // No printer choice on this screen: the manager prints on its default.
    Cupom = std::make_unique<TeDocCupom>(std::move(tela));
}

}  // namespace korva
