// The DANFE and the DACTE laid out from a document's XML as it came from
// outside (a supplier's file, the distribution's docZip).
#include "fuzz.h"
#include "platform/fiscal/impressos.h"
#include "platform/rtl/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    using Monta = report::Document (*)(const std::string&, const std::string&);
    for (Monta monta : {Monta(fiscal::MontaDanfe), Monta(fiscal::MontaDacte)}) {
        try {
            const report::Document d = monta(xml, "");
            if (d.Pages().empty()) fuzz::Falha("a document laid out without a page");
        } catch (const rtl::Exception&) {
        }
    }
    try {
        fiscal::FormataChaveAcesso(xml.substr(0, 64));
    } catch (const rtl::Exception&) {
    }
    return 0;
}
