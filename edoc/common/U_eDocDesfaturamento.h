// What both e-document screens do around the undoing of a load's billing
// besides the server's reversal: the reclassification post of the load and
// the removal of an exit note's retained ICMS-ST control rows. The
// recomputation of the entry notes' available units is
// restaurarSaldoICMSSTRetido (U_eDocFaturamento.h).
#pragma once

#include <string>

namespace korva {

// When the load has order items taken from a product current account and
// the reclassification resource of "TalvorenWebhooks" is enabled, posts the
// load's reclassification with the operation letter ("D": undone). An
// answer other than "OK", and any failure of the post, is raised as
// "Erro ao comunicar com o WebHooks \r" + the message.
void enviarReclassificacao(const std::string& sequencialRomaneio, const std::string& operacao);

// Deletes the exit note's rows of the retained ICMS-ST control, in the
// caller's transaction (no commit of its own).
void excluirControleIcmsStRetido(const std::string& sequencialNotaSaida);

}  // namespace korva
