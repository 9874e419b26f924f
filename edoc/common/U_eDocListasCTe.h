// The statements of the CT-e lists and of the CT-e selection, shared by the
// manager and the in-process screens.
#pragma once

#include <string>

#include "platform/ui/dbctrls.h"

namespace korva {

// The closed CT-e of key 15 (the CT-e tab): SEL 1 for a CT-e in typing or
// processing of a category that is not a manual document.
std::string SqlListaCTe();
// The closed CT-e of the trips of key 14 issued by the trip's own issuer.
std::string SqlListaViagem();
// The CT-e of the load :SEQUENCIAL_ROMANEIO, one row per exit NF-e.
std::string SqlListaViagemRomaneio();
// The trips of a load's exit notes that hold a CT-e (:SEQUENCIAL_ROMANEIO):
// a load with any is checked for its notes' authorisation before a send.
std::string SqlVerificaFatNFeCTe();
// The CT-e of key 1 with their parties, the taker's entity for the e-mail
// (ID_ENTIDADE_EMAIL, by TOMADOR_PAPEL), FECHADO and the stored XML.
std::string SqlCTeSelecionado();

// The columns of the CT-e tab's grid (over SqlListaCTe) and of the trip
// tab's grid (over SqlListaViagem).
void ColunasGradeCTe(ui::DBGrid& g);
void ColunasGradeViagem(ui::DBGrid& g);

}  // namespace korva
