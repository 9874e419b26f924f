// The auxiliary printed documents of the national layouts: the DANFE of an
// NF-e (model 55), the DACTE of a CT-e (model 57), the DAMDFE of an MDF-e
// (model 58, portrait A4) and the DANFE NFC-e (model 65, on an 80 mm roll,
// with its QR code), laid out after the
// published manuals (portrait A4: receipt stub, issuer and document
// identification with the Code 128C bar code of the access key, the
// authorisation protocol, parties, totals, transport, items or cargo and the
// additional information) as pages of the report model, which renders them
// to PDF or PNG. Only the document's XML is read: a processed document
// (nfeProc / cteProc / mdfeProc) or the bare NFe / CTe / MDFe; a text that
// is not one raises EFiscalError.
#pragma once

#include <string>

#include "platform/fiscal/fiscal.h"
#include "platform/report/page.h"

namespace fiscal {

// The logo is an image file drawn in the issuer's box; empty for none. A
// logo that cannot be read raises.
report::Document MontaDanfe(const std::string& xml, const std::string& logotipo = "");
report::Document MontaDacte(const std::string& xml, const std::string& logotipo = "");
report::Document MontaDamdfe(const std::string& xml, const std::string& logotipo = "");
report::Document MontaDanfce(const std::string& xml, const std::string& logotipo = "");

// The DANFE of an nfeProc (or a bare NFe) written as a PDF file at
// arquivoPdf: what a caller that only needs the file (an e-mail attachment)
// uses. Raises EFiscalError for a text that is not an NF-e or a file that
// cannot be written, and leaves no file then.
void GravaDanfePdf(const std::string& xmlNFe, const std::string& arquivoPdf, const std::string& logotipo = "");

// The QR code texts the documents print: the manifest's own infMDFeSupl
// address, or the published query address built from its key and
// environment; the NFC-e's infNFeSupl/qrCode ("" when the document has none).
std::string QrCodeMDFe(const std::string& xml);
std::string QrCodeNFCe(const std::string& xml);

// The access key in groups of four digits, as the documents print it.
std::string FormataChaveAcesso(const std::string& chave);

}  // namespace fiscal
