// The maker's web services: the postal-code service's interface IQVXCep and
// the XML-database service's IQVX (the situation of documents addressed to
// a company), with their types, registered with the SOAP registries when
// the library loads. IQVX is called through GetIQVX.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace net {
class HttpRio;
struct SoapResponse;
}

namespace korva {

struct CepStruct {
    std::string cod_munic;
    std::string cep;
    std::string endereco;
    std::string uf;
    std::string nome_munic;
    std::string bairro;
};
using CepStructArray = std::vector<CepStruct>;

// Registers IQVXCep, CepStruct and CepStructArray (idempotent; the load of
// the library does it).
void RegistraIQVXCep();

// ---- XML-database service

struct NFeStruct {
    std::string chave;
    std::string situacao;  // "AUTORIZADA" for an authorised document
    std::string serie;
    std::string dtautorizacao;
    std::string dtemissao;
    std::string dtcancelamento;
    std::string docdestinatario;
    std::string nomedestinatario;
    std::string cnpj;
    int32_t nnf = 0;
    int32_t codnf = 0;
    std::string xmldestinatario;
    int32_t eventos = 0;
    std::string email;
};
using NFeStructArray = std::vector<NFeStruct>;

// The operations of the service the library calls. (The data-provider
// operations AS_* are registered with the interface for the service's
// description; nothing here calls them.) Faults of the transport and of
// the service surface as the net layer's exceptions.
class __attribute__((visibility("default"))) IQVX {
public:
    virtual ~IQVX() = default;
    virtual uint8_t XmlArmazenado(const std::string& grupo, const std::string& chave) = 0;
    virtual NFeStructArray ConsultaNotasDestinadas(const std::string& grupo, const std::string& cnpj,
                                                   const std::string& datainicial, const std::string& datafinal,
                                                   int32_t limit, const std::string& customwhere) = 0;
};
using IQVXRef = std::shared_ptr<IQVX>;

// The deployment's address of the service (scheme, host and port; the
// service's paths are appended) and the CA file its certificate is checked
// against (empty: the system's). They start from the settings
// KORVA_XMLDB_HOST and KORVA_XMLDB_CA_FILE.
struct ConfiguracaoXmlDb {
    std::string Host;
    std::string CaFile;
};
__attribute__((visibility("default"))) ConfiguracaoXmlDb& ConfiguracaoServicoXmlDb();

// The interface bound to an HTTP transport. UseWSDL: Addr is the service's
// WSDL document (service "IQVXservice", port "IQVXPort"), else its SOAP
// endpoint; an empty Addr takes the configured host's "/XmlDbWS.dll/wsdl/IQVX"
// or "/XmlDbWS.dll/soap/IQVX". A given transport stays the caller's (it
// must outlive the interface); otherwise the interface owns the one it
// makes. Nothing is sent here: a missing or non-https address is refused
// by the first call.
__attribute__((visibility("default"))) IQVXRef GetIQVX(bool UseWSDL = false, const std::string& Addr = "",
                                                       net::HttpRio* HTTPRIO = nullptr);

// The question the invoice editor asks about an access key: the period from
// the issue date to the entry date ("dd/mm/yyyy"), or the 15 days up to the
// entry date when either is empty (0); at most 50 documents; the key as
// filter only when it is exactly 44 digits (otherwise no filter goes, so no
// typed text reaches the service's query).
struct ConsultaChaveXmlDb {
    std::string datainicial;
    std::string datafinal;
    int32_t limit = 50;
    std::string customwhere;
};
__attribute__((visibility("default"))) ConsultaChaveXmlDb ArgumentosConsultaChave(const std::string& chave,
                                                                                  rtl::TDateTime emissao,
                                                                                  rtl::TDateTime entrada);
// ConsultaNotasDestinadas with those arguments.
__attribute__((visibility("default"))) NFeStructArray ConsultaSituacaoChave(IQVX& servico, const std::string& grupo,
                                                                           const std::string& cnpj,
                                                                           const std::string& chave,
                                                                           rtl::TDateTime emissao,
                                                                           rtl::TDateTime entrada);
// The service's answers as the client reads them from the SOAP text: the
// documents of ConsultaNotasDestinadas and the flag of XmlArmazenado. An
// answer that does not fit raises the net layer's exceptions.
NFeStructArray LeNotasDestinadas(const net::SoapResponse& answer);
uint8_t LeXmlArmazenado(const net::SoapResponse& answer);
// Registers IQVX, NFeStruct and NFeStructArray (idempotent; the load of the
// library does it).
__attribute__((visibility("default"))) void RegistraIQVX();

}  // namespace korva
