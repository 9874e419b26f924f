// The contingency controls both e-document screens share: the switch of the
// EPEC monitor timer, the count of EPEC notes still awaiting authorisation,
// whether the company's sales parameters allow FS-DA, and the marking of
// the FS-DA entry of a mode list as disabled, and its drawing.
#pragma once

#include <string>

#include "platform/ui/stdctrls.h"

namespace db {
class Query;
}
namespace ui {
class Timer;
}  // namespace ui

namespace korva {

// The text a disabled entry of a mode list ends with. An entry is marked
// disabled exactly when its text carries it (the list keeps no other mark).
inline constexpr const char* kSufixoItemDesabilitado = " (Desabilitado)";

// Switches the EPEC monitor `timer`. Opens `parametros` (the company's
// e-document parameters, with ATIVA_CONTROLE_EPEC and
// CONTROLE_EPEC_INTERVALO) for `empresa` when it is closed. With the control
// on and no interval configured the timer stops, the clerk is warned and the
// calling action ends silently (rtl::EAbort); with the control off the timer
// is disabled whatever `habilitar` asks.
void HabilitarControleContingenciaEPEC(ui::Timer& timer, db::Query& parametros, int empresa, bool habilitar);

// The company's EPEC notes (model 55, form 4) in processing: sent to the
// authority in contingency, not yet authorised.
int contarDocumentosEPECPendentes(int empresa);

// Whether the company's sales parameters allow the FS-DA contingency; a
// company without a parameter row is not allowed, a null value is.
bool permiteContingenciaFSDA(double codigo_empresa);

// Marks entry `indice` of `combo` disabled (its text gains the suffix) when
// FS-DA is not permitted and `desabilitar` is true; an entry already marked
// is left as it is. When that entry is the current choice the combo's Tag
// becomes -1 (no accepted entry).
void desabilitarItemCombo(ui::ComboBox* combo, int indice, bool desabilitar, bool permiteFSDA);

// Whether entry `indice` of `combo` is marked disabled.
bool itemComboDesabilitado(const ui::ComboBox& combo, int indice);
// The owner-drawn mode list's item: the entry marked disabled (FS-DA) in
// grey, on white when selected; the others in white when selected, else in
// black.
void desenharItemModo(ui::ComboBox& combo, int indice, const ui::TRect& retangulo, ui::OwnerDrawState estado);

}  // namespace korva
