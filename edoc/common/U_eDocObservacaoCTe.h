// "Observações" of a CT-e on either screen's trip tab: only CT-e in typing
// may have their observations changed; the dialog opens on the selection's
// current CT-e with its own situation.
#pragma once

#include "platform/db/fwd.h"
#include "platform/ui/fwd.h"

namespace korva {

class IImplementsEdoc;

// Nothing selected: "Selecione um conhecimento para prosseguir!"; any CT-e
// not in typing: "Somente é permitido alterar observações de conhecimento
// de transporte em digitaçao!"; both abort.
void verificarSelecaoObservacaoCTe(db::Dataset& selecao);

// The check, then the observation dialog on the current CT-e of `selecao`.
void observacoesCTe(ui::Component* dono, IImplementsEdoc* tela, db::Query& observacoes,
                    db::DataSource* dsObservacoes, db::Dataset& selecao);

}  // namespace korva
