// The in-process screen's coupon engine (edoc/common/U_eDocCupom.h): the
// same operations as the manager screen's, through the manager server, on
// this screen's environment, log and settings; its TX2 also carries the
// consumption-tax reform's fields.
#include "edoc/native/U_eDoc_Nativo.h"

namespace korva {

void TF_eDoc_Nativo::ConstroiCupom() {
    TelaCupom tela;
    tela.rotuloAmbiente = [this] { return lblAmbiente ? lblAmbiente->Caption() : std::string(); };
    tela.exibirLog = [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); };
    tela.parametros = [this] { return Q_Parametros; };
    tela.verificarCertificadoVencido = [this](const std::string& resposta) {
        return verificarCertificadoVencido(resposta);
    };
    tela.emProcesso = true;
    // No printer choice on this screen: the manager prints on its default.
    tela.limparProgresso = [this] {
        if (RichProgresso) RichProgresso->Clear();
    };
    Cupom = std::make_unique<TeDocCupom>(std::move(tela));
}

}  // namespace korva
