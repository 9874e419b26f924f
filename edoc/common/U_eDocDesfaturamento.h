// What both e-document screens do around the undoing of a load's billing
// besides the server's reversal: the reclassification post of the load,
// the removal of an exit note's retained ICMS-ST control rows, the check of
// a marked row and the undoing of one order of the load as one unit. The
// recomputation of the entry notes' available units is
// restaurarSaldoICMSSTRetido (U_eDocFaturamento.h).
#pragma once

#include <string>

#include "platform/db/dataset.h"
#include "platform/rtl/variant.h"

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

// True when the current row of a selection may not be undone: not in
// typing, and neither moved into an invoiced order, a CT-e issued by a
// third party nor a redelivery. Columns the selection lacks count as no.
bool impedeDesfazerFaturamento(db::Dataset& selecao);

// The check before an undo on either screen: something ticked, and no row
// that `impedeDesfazerFaturamento` refuses; otherwise the message of the
// list's kind (MDF-e, CT-e or note) and an abort.
void verificarSelecaoDesfazer(db::Dataset& selecao, bool mdfe, bool cte);
// The questions before undoing a romaneio's billing: the undo itself, and
// the re-delivery orders of the romaneio left unticked. False: the user
// said no.
bool confirmarDesfazerFaturamento(db::Dataset& romaneio, int reentregasSelecionadas);

// One marked order of a load list.
struct TPedidoDesfazer {
    double romaneio = 0;
    rtl::Variant pedido;
    double notaSaida = 0;
    bool reentrega = false;
};

// Undoes one order of the load as one unit: the server's reversal, the
// retained ICMS-ST balance given back and the exit note's control rows
// removed (a redelivery keeps them), the reclassification post last, then
// the commit; a failure of any step, the post's included, leaves the order
// as it was. Inside a transaction of the caller's it works in a savepoint.
// A load whose remittance on account and order is closed is refused with a
// warning before anything is written.
void desfazerFaturamentoPedido(const TPedidoDesfazer& linha);

}  // namespace korva
