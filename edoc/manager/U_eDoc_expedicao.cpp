// The expedition layout files of the load tab, after "Envia" and "Reenvia
// Email": each e-mail names the order of its own note.
#include "edoc/common/U_eDocExpedicao.h"
#include "edoc/manager/U_eDoc.h"

namespace korva {

void TF_eDoc::enviarArquivoExpedicao(db::Query& Q_NFeSelecionada) {
    TExpedicaoLayout expedicao([this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); });
    expedicao.enviarArquivoExpedicao(Q_NFeSelecionada);
}

}  // namespace korva
