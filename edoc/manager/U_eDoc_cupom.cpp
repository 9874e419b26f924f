// The manager screen's coupon engine (edoc/common/U_eDocCupom.h): the
// environment it shows, its progress log, its settings dataset and its
// expired-certificate panel.
#include "edoc/manager/U_eDoc.h"

namespace korva {

void TF_eDoc::ConstroiCupom() {
    TelaCupom tela;
    tela.rotuloAmbiente = [this] { return lblAmbiente ? lblAmbiente->Caption() : std::string(); };
    tela.exibirLog = [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); };
    tela.parametros = [this] { return Q_Parametros; };
    tela.verificarCertificadoVencido = [this](const std::string& resposta) {
        return verificarCertificadoVencido(resposta);
    };
    tela.impressoraSelecionada = [this] { return impressoraManager(); };
    tela.limparProgresso = [this] {
        if (RichProgresso) RichProgresso->Clear();
    };
    Cupom = std::make_unique<TeDocCupom>(std::move(tela));
}

}  // namespace korva
