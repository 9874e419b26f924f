// The pallet voucher of an NF-e (Q_ValePallet, the report ValePallet),
// shared by both e-document screens.
#pragma once

#include "platform/db/query.h"
#include "platform/report/fwd.h"
#include "platform/ui/component.h"

namespace korva {

// Lays out the voucher (ValePallet) once for its screen; returns its logo
// image (ppImage9), for the screen's report event.
report::ImageElement* MontaValePallet(report::BandedReport& ValePallet);

// Shows ValePallet in the preview window with the voucher of the note
// `idNotaFiscal` when its order has pallets under control; false when it
// has none. `consulta` is the screen's Q_ValePallet, made under `dono` at
// its first voucher and left open for the screen.
bool MostraValePallet(ui::Component* dono, db::Query*& consulta, report::BandedReport& ValePallet,
                      double idNotaFiscal);

}  // namespace korva
