// The documents kept once the authority has answered (nfeProc, cteProc,
// mdfeProc, procEventoNFe...): the signed document and the authority's
// answer side by side under the proc's root. They are put together as text
// around the signed document's own bytes, never by copying its element into
// another tree: a copy lets the XML library declare the namespaces again
// where it sees fit (xmlns:default inside the Signature), and a signed
// subtree whose namespaces changed no longer verifies.
#pragma once

#include <string>
#include <string_view>

#include "platform/xml/xml.h"

namespace fiscal {

// The proc's root element, its layout version and namespace.
struct LeiauteProc {
    const char* Raiz;
    const char* Versao;
    const char* Namespace;
};

// The proc, with its UTF-8 declaration: `assinado` is the signed element's
// text as it was sent (a declaration in front of it is dropped), `resposta`
// the authority's element (protNFe, retEvento...) of the layout's namespace;
// an element of the signed text that declares no namespace of its own is in
// the proc's, as it was in the message it was sent in. Raises EFiscalError
// when the result is not well formed or either element does not come out in
// the layout's namespace.
std::string MontaProc(const LeiauteProc& leiaute, std::string_view assinado, xml::Node resposta);

}  // namespace fiscal
