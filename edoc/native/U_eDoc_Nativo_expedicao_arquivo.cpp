// The expedition layout files of the load tab, after "Envia" and "Reenvia
// Email", through the writer both screens share.
#include "edoc/common/U_eDocExpedicao.h"
#include "edoc/native/U_eDoc_Nativo.h"

namespace korva {

void TF_eDoc_Nativo::enviarArquivosExpedicao(db::Query* selecao) {
    PassosExecutados.push_back("enviarArquivosExpedicao");
    TExpedicaoLayout expedicao([this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); });
    expedicao.enviarArquivoExpedicao(*selecao);
}

}  // namespace korva
