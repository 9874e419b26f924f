// The carriers' e-mail of the load tab, after "Envia" and "Reenvia Email".
#include "edoc/common/U_eDocEmailTransportadora.h"
#include "edoc/manager/U_eDoc.h"

namespace korva {

void TF_eDoc::EnviarEmailTransportadora(db::Query& selecao) {
    PassosExecutados.push_back("EnviarEmailTransportadora");
    EnviaEmailTransportadora(selecao, [this](const std::string& texto) { exibirLog(texto, ui::clBlack); });
}

}  // namespace korva
