// The core's share of the "Cancela" command both e-document screens run:
// the check, the clerk's confirmation and the failure's log around one
// kind's cancellation.
#include <string>

#include "edoc/common/U_eDocTela.h"
#include "platform/rtl/exception.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TeDocTela::cancelaSelecao(db::Query* selecao, const std::function<void(db::Dataset&)>& verifica,
                               const std::string& documentos, const std::function<void(db::Query&)>& cancela,
                               const std::function<void()>& falha) {
    selecao->First();
    verifica(*selecao);
    if (ui::MessageDlg("Deseja realmente Cancelar esta(s) " + documentos + "?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    try {
        cancela(*selecao);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (falha) falha();
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
}

}  // namespace korva
