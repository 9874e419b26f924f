// The XML-database service's SOAP answers as its client reads them: the
// documents addressed to the company and the stored-XML flag.
#include "frame/U_QVX.h"
#include "fuzz.h"
#include "platform/net/soap.h"
#include "platform/rtl/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registrado = (korva::RegistraIQVX(), true);
    (void)registrado;
    const std::string texto(reinterpret_cast<const char*>(data), size);
    for (int status : {200, 500}) {
        try {
            const net::SoapResponse r = net::ParseSoapResponse(texto, status, "https://xmldb.invalid/");
            try {
                for (const korva::NFeStruct& n : korva::LeNotasDestinadas(r))
                    if (n.chave.size() > size) fuzz::Falha("a document key longer than the answer");
            } catch (const rtl::Exception&) {
            }
            try {
                korva::LeXmlArmazenado(r);
            } catch (const rtl::Exception&) {
            }
        } catch (const rtl::Exception&) {
        }
    }
    return 0;
}
