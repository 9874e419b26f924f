// The auxiliary printed documents of the national layouts: the DANFE of an
// NF-e (model 55) and the DACTE of a CT-e (model 57), laid out after the
// published manuals (portrait A4: receipt stub, issuer and document
// identification with the Code 128C bar code of the access key, the
// authorisation protocol, parties, totals, transport, items or cargo and the
// additional information) as pages of the report model, which renders them
// to PDF or PNG. Only the document's XML is read: a processed document
// (nfeProc / cteProc) or the bare NFe / CTe; a text that is not one raises
// EFiscalError.
#pragma once

#include <string>

#include "platform/fiscal/fiscal.h"
#include "platform/report/page.h"

namespace fiscal {

// The logo is an image file drawn in the issuer's box; empty for none. A
// logo that cannot be read raises.
report::Document MontaDanfe(const std::string& xml, const std::string& logotipo = "");
report::Document MontaDacte(const std::string& xml, const std::string& logotipo = "");

// The access key in groups of four digits, as the documents print it.
std::string FormataChaveAcesso(const std::string& chave);

}  // namespace fiscal
