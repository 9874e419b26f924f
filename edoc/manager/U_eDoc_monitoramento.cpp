// The after-send reports of the invoiced loads on this screen: the shared
// runs of edoc/common with this screen's log and company, and the command
// "Monitoramento" that reports the selection's loads on request.
#include <string>

#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// The company of the shown document, else the one the screen was given.
int empresaExportacoes(TF_eDoc& tela) {
    if (const int empresa = tela.codigoEmpresa()) return empresa;
    return tela.vCodigoEmpresa ? tela.vCodigoEmpresa : static_cast<int>(Numero(EmpresaAtual()));
}

}  // namespace

void TF_eDoc::EnviaRomaneiosMonitoramento() {
    // The console writes to this screen's log while it is open and visible.
    RegistraLogTelaEdoc([](const std::string& texto, ui::TColor cor) {
        if (!F_eDoc || !F_eDoc->IsVisible()) return false;
        F_eDoc->exibirLog(texto, cor);
        return true;
    });
    integrarMonitoramentoViagem([this](const std::string& t, ui::TColor c) { exibirLog(t, c); }, this,
                                empresaExportacoes(*this));
}

void TF_eDoc::enviarXmlViagensMonitoramento() { enviarViagensMonitoramento(RichProgresso, empresaExportacoes(*this)); }

void TF_eDoc::cancelarViagensMonitoramento() {
    korva::cancelarViagensMonitoramento(RichProgresso, empresaExportacoes(*this));
}

void TF_eDoc::enviarXmlSafeTrace() { enviarRomaneiosSafeTrace(RichProgresso, empresaExportacoes(*this)); }

void TF_eDoc::BtnMonitoramentoClick(ui::Component*) {
    if (!BtnMonitoramento->Enabled) return;
    if (ui::MessageDlg("Confirma o envio do XML Viagem para Monitoramento?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    selecionarNFe();
    enviarXmlViagensMonitoramento();
}

}  // namespace korva
