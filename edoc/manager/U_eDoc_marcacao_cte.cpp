// The ticks of the manager screen's CT-e and trip grids: each tick lists
// its grid's ticked CT-e and sets the commands by the last one
// (U_eDocMarcacaoCTe).
#include "edoc/common/U_eDocMarcacaoCTe.h"
#include "edoc/manager/U_eDoc.h"

namespace korva {

void TF_eDoc::LigaMarcacaoCTe() {
    // The tick is the one cell a clerk changes in these lists.
    ligarMarcacaoCTe(*grdViagem, [this] { cxGridDBTViagemSelPropertiesEditValueChanged(grdViagem); });
    ligarMarcacaoCTe(*grdCTe, [this] { cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(grdCTe); });
}

void TF_eDoc::cxGridDBTViagemSelPropertiesEditValueChanged(ui::Component*) { marcacaoCTe(*grdViagem, *Q_Viagem); }

void TF_eDoc::cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(ui::Component*) { marcacaoCTe(*grdCTe, *Q_Cte); }

void TF_eDoc::marcacaoCTe(ui::DBGrid& grade, db::Dataset& lista) { tratarMarcacaoCTe(*this, grade, lista); }

}  // namespace korva
