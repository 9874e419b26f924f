// The return voucher of an NF-e (QVoucher, the report ppVoucher), shared by
// both e-document screens' "Documentos".
#pragma once

#include "platform/db/query.h"
#include "platform/report/fwd.h"
#include "platform/ui/component.h"

namespace korva {

// Lays out the voucher (ppVoucher) once for its screen; returns its logo
// image (ppImage7), for the screen's report event.
report::ImageElement* MontaVoucher(report::BandedReport& ppVoucher);

// Shows ppVoucher in the preview window with the voucher of the note
// `idNotaFiscal`: the incoming return invoices behind it, of return
// bulletins settled by credit (OPCAO_DEVOLUCAO "C"), whose voucher was not
// used yet, with the exit invoice each returns and the incoming invoice's
// total. False when there is none. `consulta` is the screen's QVoucher,
// made under `dono` at its first voucher and left open for the screen.
bool MostraVoucher(ui::Component* dono, db::Query*& consulta, report::BandedReport& ppVoucher,
                   double idNotaFiscal);

}  // namespace korva
