// ATMWebSvrPortType: the cargo insurer's endorsement service (SOAP 1.1,
// RPC/encoded, namespace "urn:ATMWebSvr", ISO-8859-1), of which the CT-e
// endorsement calls averbaCTe20. The other operations are declared with the
// interface for its description; nothing calls them.
//
// The insurer's address is a deployment setting (ConfiguracaoAverbacaoATM):
// the service is spoken to over https with its certificate verified, since
// every call carries the insurer's user and password.
#pragma once

#include <memory>
#include <string>

namespace net {
class HttpRio;
}

namespace korva {

class ATMWebSvrPortType {
public:
    virtual ~ATMWebSvrPortType() = default;
    // The insurer's answer: an XML text with AVERBADO, TESTE or ERRO.
    virtual std::string averbaCTe20(const std::string& usuario, const std::string& senha, const std::string& codatm,
                                    const std::string& xmlCTe) = 0;
};
using ATMWebSvrPortTypeRef = std::shared_ptr<ATMWebSvrPortType>;

// The insurer's host ("host[:port]" or "https://host[:port]") and the CA
// file its certificate is checked against (empty: the system's). They start
// from the settings KORVA_ATM_HOST and KORVA_ATM_CA_FILE.
struct ConfiguracaoAverbacao {
    std::string Host;
    std::string CaFile;
};
ConfiguracaoAverbacao& ConfiguracaoAverbacaoATM();

// The service bound to an HTTP transport. UseWSDL: the WSDL at the host's
// "/index.soap?wsdl/averbaCTeRequest" (service "ATMWebSvr", port
// "ATMWebSvrPort"), else the SOAP endpoint Addr, empty for the host's
// "/index.soap". A given transport stays the caller's; otherwise the
// service owns the one it makes. No configured host is refused here, a
// plain http address by the first call, before anything is sent.
ATMWebSvrPortTypeRef GetATMWebSvrPortType(bool UseWSDL = false, const std::string& Addr = "",
                                          net::HttpRio* HTTPRIO = nullptr);

}  // namespace korva
