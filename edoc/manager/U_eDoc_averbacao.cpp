// "Averbar Seguro" on the trip and CT-e tabs of the manager screen: the
// cargo-insurance endorsement of the ticked CT-e and of the cancellations
// left pending (edoc/common/U_eDocAverbacaoCTe.h), by hand.
#include <string>

#include "edoc/common/U_eDocAverbacaoCTe.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc::ConstroiAverbacao() {
    // Beside "Inutiliza" on the second row of the commands.
    btnAverbarSeguro = desenho::Botao(this, Panel1, "btnAverbarSeguro", "Averbar Seguro", "", 342, 50, 95, 25);
    btnAverbarSeguro->Visible = false;
    btnAverbarSeguro->OnClick = [this](ui::Component* s) { btnAverbarSeguroClick(s); };
}

void TF_eDoc::averbaSeguroSelecao(db::Dataset& selecao) {
    averbarSeguroCTes(selecao, [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); });
}

}  // namespace korva
