// The e-mail of a document by its component: the message of the
// component's EmailSettings (server, login, addresses, subject and text)
// with the document's PDF and XML files attached, sent through the SMTP
// client of platform/net. Each address of EmailDestinatario, CC and CCo
// receives the same message; the CCo ones appear in no header.
//
// Failures raise EFiscalError in Portuguese, naming the server and the
// reason (an unreachable server, one that cannot be verified, a refused
// login or address, a missing attachment); the password is never in them.
// Nothing is sent when a setting or an attachment is missing.
#pragma once

#include <string>

#include "platform/fiscal/fiscal.h"

namespace fiscal {

// The NF-e's DANFE (aArquivoPDF) and XML (aArquivoXML) to the recipient;
// aOutrosAnexos: further files separated by ";" (empty: none). An empty
// PDF path sends the XML alone.
void EnviarNotaDestinatarioAnexos(const TspdNFe& nfe, const std::string& aArquivoPDF, const std::string& aArquivoXML,
                                  const std::string& aOutrosAnexos);
// The CT-e's DACTE and XML to the service taker, as above.
void EnviarConhecimentoTomadorAnexos(const TspdCTe& cte, const std::string& aArquivoPDF,
                                     const std::string& aArquivoXML, const std::string& aOutrosAnexos);
// The manifest's XML (aArquivoXML) with the other files (aOutros, separated
// by ";": the DAMDFE) attached, to aEmailDestinatario (the settings'
// EmailDestinatario when blank).
void EnviaEmailXMLMDFe(const TspdMDFe& mdfe, const std::string& aArquivoXML, const std::string& aOutros,
                       const std::string& aEmailDestinatario);

}  // namespace fiscal
