// The insurer's endorsement service: its registration and client.
#include "edoc/common/U_AverbacaoSeguroATM.h"

#include <cstdlib>

#include "platform/net/invokable.h"
#include "platform/net/rio.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

const bool kAtmRegistrado = [] {
    auto texto = [](const char* n) { return net::InvokableParam{n, "string"}; };
    net::InvokableInterface i;
    i.Name = "ATMWebSvrPortType";
    i.Guid = "{C9E7E2B5-7A86-4F0E-A3C5-2D54E7A1B8F3}";
    i.Namespace = "urn:ATMWebSvr";
    i.Encoding = "ISO-8859-1";
    i.SoapAction = "urn:ATMWebSvr#%operationName%";
    i.Methods = {
        {"averbaCTe", {texto("usuario"), texto("senha"), texto("codatm"), texto("xmlCTe")}, "string"},
        {"averbaCTe20", {texto("usuario"), texto("senha"), texto("codatm"), texto("xmlCTe")}, "string"},
        {"averbaNFe", {texto("usuario"), texto("senha"), texto("codatm"), texto("xmlNFe")}, "string"},
        {"averbaNFe20", {texto("usuario"), texto("senha"), texto("codatm"), texto("xmlNFe")}, "string"},
        {"averbaATM", {texto("usuario"), texto("senha"), texto("codatm"), texto("xmlATM")}, "string"},
        {"listaErros", {texto("usuario"), texto("senha"), texto("codatm")}, "string"},
        {"AddBackMail",
         {texto("usuario"), texto("senha"), texto("codatm"), texto("aplicacao"), texto("assunto"),
          texto("remetentes"), texto("destinatarios"), texto("corpo"), texto("chave"), texto("chaveresp")},
         "string"},
    };
    net::RegisterInterface(std::move(i));
    return true;
}();

const net::InvokableInterface& InterfaceATM() {
    (void)kAtmRegistrado;
    const net::InvokableInterface* i = net::FindInterface("ATMWebSvrPortType");
    if (!i) throw rtl::Exception("A interface ATMWebSvrPortType não está registrada.");
    return *i;
}

class ClienteATM : public ATMWebSvrPortType {
public:
    ClienteATM(std::unique_ptr<net::HttpRio> proprio, net::HttpRio* rio) : proprio_(std::move(proprio)), rio_(rio) {}
    std::string averbaCTe20(const std::string& usuario, const std::string& senha, const std::string& codatm,
                            const std::string& xmlCTe) override {
        net::SoapResponse r = rio_->Invoke(InterfaceATM(), "averbaCTe20", {usuario, senha, codatm, xmlCTe});
        return net::RpcText(r, net::RpcResult(r));
    }

private:
    std::unique_ptr<net::HttpRio> proprio_;
    net::HttpRio* rio_;
};

// "https://host[:port]" from the setting; a host given with "http://"
// stays as written, for the call to refuse.
std::string BaseAverbacao() {
    std::string host = rtl::Trim(ConfiguracaoAverbacaoATM().Host);
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.empty()) return host;
    if (!rtl::StartsText("https://", host) && !rtl::StartsText("http://", host)) host = "https://" + host;
    return host;
}

}  // namespace

ConfiguracaoAverbacao& ConfiguracaoAverbacaoATM() {
    static ConfiguracaoAverbacao c = [] {
        auto env = [](const char* n) {
            const char* v = std::getenv(n);
            return std::string(v ? v : "");
        };
        return ConfiguracaoAverbacao{env("KORVA_ATM_HOST"), env("KORVA_ATM_CA_FILE")};
    }();
    return c;
}

ATMWebSvrPortTypeRef GetATMWebSvrPortType(bool UseWSDL, const std::string& Addr, net::HttpRio* HTTPRIO) {
    std::string endereco = Addr;
    if (endereco.empty()) {
        const std::string base = BaseAverbacao();
        if (base.empty()) throw rtl::Exception("O endereço do serviço de averbação da seguradora não está configurado.");
        endereco = base + (UseWSDL ? "/index.soap?wsdl/averbaCTeRequest" : "/index.soap");
    }
    std::unique_ptr<net::HttpRio> proprio;
    if (!HTTPRIO) {
        proprio = std::make_unique<net::HttpRio>();
        proprio->Http().Tls.CaBundleFile = ConfiguracaoAverbacaoATM().CaFile;
        HTTPRIO = proprio.get();
    }
    if (UseWSDL) {
        HTTPRIO->WSDLLocation = endereco;
        HTTPRIO->Service = "ATMWebSvr";
        HTTPRIO->Port = "ATMWebSvrPort";
    } else {
        HTTPRIO->URL = endereco;
    }
    return std::make_shared<ClienteATM>(std::move(proprio), HTTPRIO);
}

}  // namespace korva
