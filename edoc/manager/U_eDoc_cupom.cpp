// The manager screen's coupon engine (edoc/common/U_eDocCupom.h): the
// environment it shows, its progress log, its settings dataset and its
// expired-certificate panel.
#include "edoc/manager/U_eDoc.h"

namespace korva {

void TF_eDoc::ConstroiCupom() {
    TelaCupom tela = telaCupom();
    tela.impressoraSelecionada = [this] { return impressoraManager(); };
    Cupom = std::make_unique<TeDocCupom>(std::move(tela));
}

}  // namespace korva
