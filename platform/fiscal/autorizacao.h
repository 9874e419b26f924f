// Whether a processed NF-e or CT-e that arrived from outside (a file a clerk
// picked) is what it claims: the issuer's enveloped signature of infNFe /
// infCte verifies over the document as it stands, and the authority's
// protocol (protNFe / protCTe) is for the same key with an authorising
// status (100 authorised, 150 authorised out of time). The signature is
// checked with the certificate the document carries: it proves the content
// was not changed after signing; no chain to a trusted root is required.
#pragma once

#include <string>

#include "platform/xml/xml.h"

namespace fiscal {

struct AutorizacaoDocumento {
    std::string Chave;           // from the Id of infNFe / infCte, without its prefix
    bool AssinaturaValida = false;
    std::string ErroAssinatura;  // why it does not verify
    bool TemProtocolo = false;
    std::string ChaveProtocolo, cStat, xMotivo, nProt;

    bool ProtocoloAutoriza() const;
    bool Autorizada() const { return AssinaturaValida && ProtocoloAutoriza(); }
    // "AUTORIZADA", "ASSINATURA INVÁLIDA" or "NÃO AUTORIZADA" (no protocol
    // for this key, or one that does not authorise).
    std::string Situacao() const;
    // A sentence saying what failed; empty when authorised.
    std::string Motivo() const;
};

// especie: "NFe" or "CTe". A document without the expected elements comes
// back with nothing valid.
AutorizacaoDocumento VerificaAutorizacao(const xml::Document& doc, const std::string& especie);

}  // namespace fiscal
