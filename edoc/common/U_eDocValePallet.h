// The pallet voucher ("Vale Pallet") both e-document screens show after a
// send: four copies, two for the client and two for the carrier, of the
// note whose exit invoice stands and whose order has pallets under control.
#pragma once

#include "platform/db/query.h"
#include "platform/ui/component.h"

namespace korva {

// Opens the voucher rows of the note into `Q_ValePallet` (made owned by
// `dono` at the first call and kept there) and, when there are any, shows
// the voucher in the report viewer. Without rows nothing is shown.
void ImprimeValePallet(ui::Component* dono, db::Query*& Q_ValePallet, double idNotaFiscal);

}  // namespace korva
