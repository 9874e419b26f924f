// Whether a cattle purchase order's slaughter date is closed in the SIGSIF
// slaughter report: then its invoices may not be cancelled on either
// e-document screen.
#pragma once

namespace korva {

// True when a slaughter batch of the order's settlements is listed in a
// closed report (closing date set, situation other than "A") of the
// batch's slaughter date.
bool loteAbateApuracaoFechada(int idOrdemCompraGado);

}  // namespace korva
