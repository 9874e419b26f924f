// The ticks of the in-process screen's CT-e and trip grids: each tick lists
// its grid's ticked CT-e and sets the commands by the last one
// (U_eDocMarcacaoCTe).
#include "edoc/common/U_eDocMarcacaoCTe.h"
#include "edoc/native/U_eDoc_Nativo.h"

namespace korva {

void TF_eDoc_Nativo::LigaMarcacaoCTe() {
    // The tick is the one cell a clerk changes in these lists.
    ligarMarcacaoCTe(*cxGridDBTViagem, [this] { cxGridDBTViagemSelPropertiesEditValueChanged(cxGridDBTViagem); });
    ligarMarcacaoCTe(*cxGridDBTCTeAvulso, [this] { cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(cxGridDBTCTeAvulso); });
}

void TF_eDoc_Nativo::cxGridDBTViagemSelPropertiesEditValueChanged(ui::Component*) {
    marcacaoCTe(*cxGridDBTViagem, *Q_Viagem);
}

void TF_eDoc_Nativo::cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(ui::Component*) {
    marcacaoCTe(*cxGridDBTCTeAvulso, *Q_Cte);
}

void TF_eDoc_Nativo::marcacaoCTe(ui::DBGrid& grade, db::Dataset& lista) { tratarMarcacaoCTe(*this, grade, lista); }

}  // namespace korva
