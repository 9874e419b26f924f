// What the loopback SOAP peers read alike in a request: its body as a SOAP
// 1.1 envelope and the operation its Body asks for. Each peer checks its own
// address, headers and operation around it, and answers a refusal with its
// service's own fault.
#pragma once

#include <exception>
#include <string>

#include "platform/xml/xml.h"

namespace teste {

inline const char* const kNsEnvelopeSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

struct PedidoSoap {
    xml::Document envelope;
    xml::Node operacao;  // the Body's first element; none when the Body has none
    std::string recusa;  // why the body is no SOAP 1.1 envelope; "" when it is one
};

// `naoXml` is the reason given for a body that is no XML at all.
inline PedidoSoap LePedidoSoap11(const std::string& corpo, const std::string& naoXml = "envelope que não é XML") {
    PedidoSoap p;
    try {
        p.envelope = xml::Document::Parse(corpo);
    } catch (const std::exception&) {
        p.recusa = naoXml;
        return p;
    }
    const xml::Node env = p.envelope.Root();
    if (env.Name() != "Envelope" || env.NamespaceUri() != kNsEnvelopeSoap11) {
        p.recusa = "envelope que não é SOAP 1.1";
        return p;
    }
    p.operacao = env.Child("Body").FirstChild();
    return p;
}

}  // namespace teste
