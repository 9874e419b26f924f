// The check of a processed NF-e or CT-e a clerk picked from outside: the
// issuer's signature over infNFe / infCte and the authority's protocol.
#include "fuzz.h"
#include "platform/fiscal/autorizacao.h"
#include "platform/rtl/exception.h"
#include "platform/xml/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xml::Document doc;
    try {
        doc = xml::Document::Parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const rtl::Exception&) {
        return 0;
    }
    for (const char* especie : {"NFe", "CTe"}) {
        try {
            const fiscal::AutorizacaoDocumento a = fiscal::VerificaAutorizacao(doc, especie);
            const std::string situacao = a.Situacao();
            if (situacao != "AUTORIZADA" && situacao != "ASSINATURA INVÁLIDA" && situacao != "NÃO AUTORIZADA")
                fuzz::Falha("situation outside the three: " + situacao);
            // Authorised only with a valid signature and a protocol of the same key.
            if (a.Autorizada()) {
                if (!a.AssinaturaValida || !a.TemProtocolo || a.ChaveProtocolo != a.Chave || a.Chave.empty())
                    fuzz::Falha("authorised without its signature or protocol");
                if (!a.Motivo().empty()) fuzz::Falha("authorised with a reason against it");
            } else if (a.Motivo().empty()) {
                fuzz::Falha("refused without saying why");
            }
            if (!a.AssinaturaValida && situacao == "AUTORIZADA") fuzz::Falha("authorised with a broken signature");
        } catch (const rtl::Exception&) {
        }
    }
    return 0;
}
