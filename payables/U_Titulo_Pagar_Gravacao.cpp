// The row save of the payable's record dialogs.
#include "payables/U_Titulo_Pagar_Gravacao.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/scope.h"

namespace korva {

void GravaLinhaTitulo(db::Query& tabela, const TCommitEvent& OnCommit, const std::function<void()>& recupera) {
    db::Database* base = tabela.GetDatabase();
    const bool propria = base && !base->InTransaction();
    rtl::ScopeExit desfaz([&] {
        if (propria && base->InTransaction()) {
            try {
                base->Rollback();
            } catch (...) {
                // The original error is the one the user must see.
            }
        }
        recupera();
    });
    if (propria) base->StartTransaction();
    if (tabela.State() == db::dsEdit || tabela.State() == db::dsInsert) tabela.Post();
    tabela.ApplyUpdates();
    if (OnCommit) OnCommit(0);
    if (propria) base->Commit();
    desfaz.Release();
    tabela.CommitUpdates();
}

}  // namespace korva
