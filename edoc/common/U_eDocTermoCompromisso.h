// The commitment term of both e-document screens' "Termo Compromisso": the
// company's stored document model printed for the loads of the ticked
// invoices.
#pragma once

#include <string>

#include "platform/rtl/variant.h"

namespace korva {

// The distinct loads of the exit invoices under key list 1, one per line
// (CR LF between them), in load order.
std::string RomaneiosTermoCompromisso();

// Prints the model `idDocumento` (the sales parameters'
// ID_DOCUMENTO_TERMO_COMPROMISSO) with SEQUENCIAL_ROMANEIO the loads of the
// invoices under key list 1; without a model the user is told where to set
// it. No load, no print.
void ImprimeTermoCompromisso(const rtl::Variant& idDocumento);

}  // namespace korva
