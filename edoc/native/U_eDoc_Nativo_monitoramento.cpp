// "Monitoramento" of the load tab: the trip XML of the selected invoices'
// loads sent again by hand, after the user confirms.
#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::BtnMonitoramentoClick(ui::Component*) {
    if (!BtnMonitoramento->Enabled) return;
    if (ui::MessageDlg("Confirma o envio do XML Viagem para Monitoramento?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // The trip query reads the selected invoices under key 1.
    selecionarNFe();
    enviarViagensMonitoramento();
}

}  // namespace korva
