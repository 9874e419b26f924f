// The row save of the payable's record dialogs.
#include "payables/U_Titulo_Pagar_Gravacao.h"

#include "platform/db/query.h"

namespace korva {

void GravaLinhaTitulo(db::Query& tabela, const TCommitEvent& OnCommit, const std::function<void()>& recupera) {
    detalhe::GravaNaTransacao(
        tabela,
        [&tabela] {
            if (tabela.Editing()) tabela.Post();
        },
        OnCommit, 0, recupera);
}

}  // namespace korva
