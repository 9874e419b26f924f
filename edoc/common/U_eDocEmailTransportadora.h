// The carriers' e-mail of both e-document screens: after a send or an
// e-mail resend on the load tab, each carrier that asked for it gets, per
// address, the list of the invoices it carries, queued as notifications for
// the mail sender.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_eDocNotificacao.h"
#include "platform/db/dataset.h"

namespace korva {

// Writes the attachment rows of one queued notification for the access keys
// of the invoices its message lists; throws to withdraw the notification.
using AnexosTransportadora = std::function<void(double idNotificacao, const std::vector<std::string>& chaves)>;

// `selecao` is the screen's selected invoices (SITUACAO, ID_NOTA_FISCAL);
// its current row is left where it was. Every line goes to `log`.
void EnviaEmailTransportadora(db::Dataset& selecao, const std::function<void(const std::string&)>& log,
                              const AnexosTransportadora& anexos = {});


}  // namespace korva
