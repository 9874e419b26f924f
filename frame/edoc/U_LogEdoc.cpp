// The e-document screens' progress log.
#include "frame/edoc/U_LogEdoc.h"

#include "frame/U_KORVA.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

void ExibeLogEdoc(ui::ColorLog& log, const std::string& texto, ui::TColor cor, AvisoLogEdoc aviso) {
    log.Add(texto, cor, cor == ui::clBlack ? 0 : ui::fsBold);
    if (log.CanFocus()) log.SetFocus();
    ui::Application->ProcessMessages();
    if (texto.empty() || (aviso == AvisoLogEdoc::LinhaErro && cor != ui::clRed)) return;
    const rtl::Variant pais = BuscaConfiguracao("CODIGO_PAIS_EMPRESA");
    if (!pais.IsNullOrEmpty() && pais.AsFloat() == 5860)
        ui::MessageDlg(
            "Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\r" + texto,
            ui::MsgDlgType::mtWarning, ui::mbOK);
}

}  // namespace korva
