// The readers of the tax authority's replies (status, authorisation,
// events, situation and receipt queries, voiding, summaries, the
// distribution's docZip), on one reply text.
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "fuzz.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/zip/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    using namespace korva;
    void (*const leitores[])(const std::string&, TRetornoManager&) = {
        lerRetornoStatus,       lerRetornoAutorizacao, lerRetornoEvento,        lerRetornoConsultaSituacao,
        lerRetornoEnvioEvento,  lerRetornoInutilizacao, lerRetornoResumoNFe,
    };
    for (auto leitor : leitores) {
        try {
            TRetornoManager r;
            leitor(xml, r);
            situacaoPorCodigoSefaz(rtl::StrToIntDef(r.codigoRetorno, 0));
        } catch (const rtl::Exception&) {
        }
    }
    try {
        TRetornoRecibo recibo;
        lerRetornoRecibo(xml, 3, recibo);
    } catch (const rtl::Exception&) {
    }
    try {
        std::string doc = lerDocZipDistribuicao(xml);
        if (!doc.empty()) zipx::DecodeDocZip(doc);
    } catch (const rtl::Exception&) {
    }
    try {
        formatarDataHoraSefaz(xml.substr(0, 64));
    } catch (const rtl::Exception&) {
    }
    return 0;
}
