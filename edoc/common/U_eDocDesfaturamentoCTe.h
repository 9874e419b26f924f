// The undoing of one CT-e's billing from either screen's trip tab, as its
// own unit of work: the romaneio variant of the server's reversal when the
// trip tab shows a romaneio's CT-e (the romaneio's orders stay on the trip
// without the CT-e), else the trip variant (the CT-e's orders leave the
// trip). Inside a caller's transaction it works in a savepoint.
#pragma once

namespace korva {

void desfaturarCTeViagem(bool cteDoRomaneio, double idCteViagem, double idCte);

}  // namespace korva
