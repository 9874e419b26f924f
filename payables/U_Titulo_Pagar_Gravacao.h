// How the payable's row dialogs store their row: post it and apply the
// cached update as the record base saves, committing (or, on a failure,
// rolling back) only a transaction started here; inside the caller's
// transaction a savepoint, the commit left to the caller.
#pragma once

#include <functional>

#include "frame/forms/C_DetailGrid2.h"

namespace db {
class Query;
}

namespace korva {

// Posts the row being edited or inserted, applies it and runs the hook
// (operation 0, when given); then marks the updates applied. On a failure
// `recupera` puts the row back in edit and the error is raised again.
void GravaLinhaTitulo(db::Query& tabela, const TCommitEvent& OnCommit, const std::function<void()>& recupera);

}  // namespace korva
