// The check both e-document screens make before printing a selection's
// documents (slips, duplicates, vouchers, certificates).
#pragma once

#include "platform/db/dataset.h"

namespace korva {

// Walks `selecao` from its current row: a note neither authorised nor in
// "D"/"P" issued in contingency is refused with the list of their numbers,
// an empty walk with "select a note"; both abort silently after the box.
void VerificaSelecaoAutorizada(db::Dataset& selecao);

}  // namespace korva
