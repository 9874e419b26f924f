// The expedition layout files of the load tab, after "Envia" and "Reenvia
// Email": the order number of the e-mail is the load list's current row's.
#include "edoc/common/U_eDocExpedicao.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/forms/U_Campos.h"

namespace korva {

void TF_eDoc::enviarArquivoExpedicao(db::Query& Q_NFeSelecionada) {
    TExpedicaoLayout expedicao([this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); },
                               [this] {
                                   return ComLinha(Q_Romaneio) && Q_Romaneio->FindField("NUMERO_PEDIDO")
                                              ? Texto(Q_Romaneio->FieldByName("NUMERO_PEDIDO"))
                                              : std::string();
                               });
    expedicao.enviarArquivoExpedicao(Q_NFeSelecionada);
}

}  // namespace korva
