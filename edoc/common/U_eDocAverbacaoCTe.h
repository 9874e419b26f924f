// The cargo-insurance endorsement run of both e-document screens: after a
// CT-e send, resolve or cancel each CT-e of the selection is endorsed with
// its insurer (ExecutaAverbacao), or its endorsement cancelled, and the
// answer recorded on the CT-e's insurance row, the trip order's insurance
// rows and the insurance of the MDF-e that carries it; then the cancelled
// CT-e left pending by an earlier run are tried again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_AverbacaoSeguro.h"
#include "platform/db/dataset.h"
#include "platform/ui/component.h"

namespace korva {

// A line of the screen's progress log.
using TLogAverbacao = std::function<void(const std::string&, ui::TColor)>;

// The answer of the insurer recorded for the CT-e, as one unit committed
// after the answer came: "P" (pending) unless endorsed; an endorsement
// writes the number, user and moment on the insurance row, the number on
// the trip order's insurance rows of the same insurer and, once, on the
// insurance of the MDF-e that carries the CT-e; a cancellation writes its
// answer and takes the number off the MDF-e.
void gravarRetornoAverbacao(bool cancelamento, const TXMLAverbacao& retorno, double id_cte);

// The cancelled CT-e whose endorsement cancellation was left pending and
// whose insurer sends pending ones, issued at most its day limit ago.
std::vector<double> cteAverbacaoPendente();

// Endorses each CT-e of `ids` in its current situation ("A" endorsed, "C"
// its endorsement cancelled; a CT-e in another situation has nothing to
// endorse) and logs each outcome. A database error stops the run.
void processarAverbacaoCTes(const std::vector<double>& ids, const TLogAverbacao& log);

// The run of the screens' CT-e operations: the CT-e of `selecao` (column
// ID_CTE), then the pending ones; an error ends it in red in the log.
void averbarSeguroCTes(db::Dataset& selecao, const TLogAverbacao& log);

}  // namespace korva
