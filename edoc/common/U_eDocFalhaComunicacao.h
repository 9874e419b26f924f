// The communication-failure panel both e-document screens show in place of
// the progress log: how its message is laid out, and the notice of an
// expired certificate taken from an answer. Lengths are in characters, so
// an accented answer is neither miscounted nor cut inside a letter.
#pragma once

#include <string>

namespace ui {
class Memo;
}

namespace korva {

// Puts `texto` into the panel's memo: above 99 characters small, regular
// and left-justified; otherwise two line breaks first, large, bold and
// centred.
void mostrarTextoFalhaComunicacao(ui::Memo& memo, const std::string& texto);

// "Atenção! " and the 43 characters of `resposta` from "CERTIFICADO VENCIDO
// EM" (in any case) onwards, in the answer's own case; empty when the answer
// does not speak of an expired certificate.
std::string avisoCertificadoVencido(const std::string& resposta);

}  // namespace korva
