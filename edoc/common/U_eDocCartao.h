// The card payments of sales orders paid through payment links, around the
// NF-e send of a load on both e-document screens: before the send each
// authorised card-paid note of the selection (key 1) has its
// pre-authorisation checked at the checkout; after it the payment is
// captured. A failure is per order: it is logged in red and puts the note
// back into processing, so that it is not taken as finished; nothing is
// raised to the send.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/component.h"

namespace korva {

using LogCartao = std::function<void(const std::string& texto, ui::TColor cor)>;

void consultarPagamentosCartao(const LogCartao& log);
void capturarTransacoesCartao(const LogCartao& log);

}  // namespace korva
