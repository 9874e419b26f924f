// The pallet voucher of an NF-e (Q_ValePallet, the report ValePallet),
// shared by both e-document screens.
#pragma once

#include "platform/db/query.h"
#include "platform/ui/component.h"

namespace korva {

// Shows in the preview window the voucher of the note `idNotaFiscal` when
// its order has pallets under control; false when it has none. `consulta`
// is the screen's Q_ValePallet, made under `dono` at its first voucher and
// left open for the screen.
bool MostraValePallet(ui::Component* dono, db::Query*& consulta, double idNotaFiscal);

}  // namespace korva
