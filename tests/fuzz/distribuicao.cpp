// The register's readers of the tax authority's distribution answers: the
// status through the last docZip, the kind of the last document and, for
// the forced download, the document it would store.
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "fuzz.h"
#include "invoice/register/U_Nota_Entrada_Novo_fila_apoio.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/exception.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korva;
    const std::string resposta(reinterpret_cast<const char*>(data), size);
    try {
        TRetornoManager r;
        SituacaoDistribuicao(resposta, r);
    } catch (const rtl::Exception&) {
    }
    std::string esquema;
    try {
        esquema = EsquemaUltimoDocZip(resposta, "nfe", xml::kNFeNamespace);
        EsquemaUltimoDocZip(resposta, "cte", xml::kCTeNamespace);
    } catch (const rtl::Exception&) {
    }
    try {
        TRetornoManager r;
        lerRetornoResumoNFe(resposta, r);
        const std::string documento =
            fiscal::DescompactarXMLZip(lerDocZipDistribuicao(resposta), "41170706117473000150550010000463202612756525");
        // What would be stored is one XML document, and never past the limit.
        if (documento.size() > zipx::kMaxInflatedSize) fuzz::Falha("document stored past the limit");
        xml::Document::Parse(documento);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
