// IQVXCep and IQVX: registration, and the IQVX client (see U_QVX.h).
#include "frame/U_QVX.h"

#include <cstdint>

#include <cstdlib>

#include "platform/net/invokable.h"
#include "platform/net/rio.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

void RegistraIQVXCep() {
    const std::string ns = "urn:ActionWebService";
    net::RegisterRemotable({"CepStruct",
                            ns,
                            "CepStruct",
                            {{"cod_munic", "string"},
                             {"cep", "string"},
                             {"endereco", "string"},
                             {"uf", "string"},
                             {"nome_munic", "string"},
                             {"bairro", "string"}},
                            ""});
    net::RegisterRemotable({"CepStructArray", ns, "CepStructArray", {}, "CepStruct"});

    net::InvokableInterface i;
    i.Name = "IQVXCep";
    i.Guid = "{FBC15975-7967-BAC4-3087-4AD43087F34B}";
    i.Namespace = "urn:U_QVX-IQVXCep";
    i.Encoding = "utf-8";
    i.SoapAction = "urn:U_QVX-IQVXCep#%operationName%";
    // The seven data-provider operations every such service offers (their
    // arguments are the provider protocol's, which no caller here uses),
    // then the two of its own.
    i.Methods = {
        {"AS_ApplyUpdates", {}, ""}, {"AS_GetRecords", {}, ""}, {"AS_DataRequest", {}, ""},
        {"AS_GetProviderNames", {}, ""}, {"AS_GetParams", {}, ""}, {"AS_RowRequest", {}, ""},
        {"AS_Execute", {}, ""},
        {"ConsultaCep", {{"pHashAut", "string"}, {"cep", "string"}, {"pInfo", "string"}}, "CepStructArray"},
        {"ConsultaEndereco",
         {{"pHashAut", "string"},
          {"endereco", "string"},
          {"bairro", "string"},
          {"nome_munic", "string"},
          {"uf", "string"},
          {"limit", "integer"},
          {"pInfo", "string"}},
         "CepStructArray"},
    };
    net::RegisterInterface(std::move(i));
}

void RegistraIQVX() {
    const std::string ns = "urn:U_QVX";
    net::RegisterRemotable({"NFeStruct",
                            ns,
                            "NFeStruct",
                            {{"chave", "string"},
                             {"situacao", "string"},
                             {"serie", "string"},
                             {"dtautorizacao", "string"},
                             {"dtemissao", "string"},
                             {"dtcancelamento", "string"},
                             {"docdestinatario", "string"},
                             {"nomedestinatario", "string"},
                             {"cnpj", "string"},
                             {"nnf", "integer"},
                             {"codnf", "integer"},
                             {"xmldestinatario", "string"},
                             {"eventos", "integer"},
                             {"email", "string"}},
                            ""});
    net::RegisterRemotable({"NFeStructArray", ns, "NFeStructArray", {}, "NFeStruct"});

    net::InvokableInterface i;
    i.Name = "IQVX";
    i.Guid = "{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}";
    i.Namespace = "urn:U_QVX-IQVX";
    i.Encoding = "utf-8";
    i.SoapAction = "urn:U_QVX-IQVX#%operationName%";
    i.Methods = {
        {"AS_ApplyUpdates",
         {{"ProviderName", "string"}, {"Delta", "variant"}, {"MaxErrors", "integer"}, {"OwnerData", "variant"}},
         "variant"},
        {"AS_GetRecords",
         {{"ProviderName", "string"},
          {"Count", "integer"},
          {"Options", "integer"},
          {"CommandText", "string"},
          {"Params", "variant"},
          {"OwnerData", "variant"}},
         "variant"},
        {"AS_DataRequest", {{"ProviderName", "string"}, {"Data", "variant"}}, "variant"},
        {"AS_GetProviderNames", {}, "variant"},
        {"AS_GetParams", {{"ProviderName", "string"}, {"OwnerData", "variant"}}, "variant"},
        {"AS_RowRequest",
         {{"ProviderName", "string"}, {"Row", "variant"}, {"RequestType", "integer"}, {"OwnerData", "variant"}},
         "variant"},
        {"AS_Execute",
         {{"ProviderName", "string"}, {"CommandText", "string"}, {"Params", "variant"}, {"OwnerData", "variant"}},
         ""},
        {"XmlArmazenado", {{"grupo", "string"}, {"chave", "string"}}, "byte"},
        {"ConsultaNotasDestinadas",
         {{"grupo", "string"},
          {"cnpj", "string"},
          {"datainicial", "string"},
          {"datafinal", "string"},
          {"limit", "integer"},
          {"customwhere", "string"}},
         "NFeStructArray"},
    };
    net::RegisterInterface(std::move(i));
}

ConfiguracaoXmlDb& ConfiguracaoServicoXmlDb() {
    static ConfiguracaoXmlDb c = [] {
        auto env = [](const char* n) {
            const char* v = std::getenv(n);
            return std::string(v ? v : "");
        };
        return ConfiguracaoXmlDb{env("KORVA_XMLDB_HOST"), env("KORVA_XMLDB_CA_FILE")};
    }();
    return c;
}

namespace {

int32_t Inteiro(const std::string& texto) {
    long long v = 0;
    try {
        if (texto.empty()) return 0;
        v = std::stoll(rtl::Trim(texto));
    } catch (const std::exception&) {
        throw net::ENetError("Invalid SOAP answer: \"" + texto + "\" is not an integer");
    }
    // A number the field cannot hold is refused, not cut to another one.
    if (v < INT32_MIN || v > INT32_MAX)
        throw net::ENetError("Invalid SOAP answer: \"" + texto + "\" is out of the integer range");
    return static_cast<int32_t>(v);
}

class ClienteIQVX : public IQVX {
public:
    ClienteIQVX(std::unique_ptr<net::HttpRio> proprio, net::HttpRio* rio)
        : proprio_(std::move(proprio)), rio_(proprio_ ? proprio_.get() : rio) {}

    uint8_t XmlArmazenado(const std::string& grupo, const std::string& chave) override {
        return LeXmlArmazenado(rio_->Invoke(Interface(), "XmlArmazenado", {grupo, chave}));
    }

    NFeStructArray ConsultaNotasDestinadas(const std::string& grupo, const std::string& cnpj,
                                           const std::string& datainicial, const std::string& datafinal,
                                           int32_t limit, const std::string& customwhere) override {
        return LeNotasDestinadas(rio_->Invoke(Interface(), "ConsultaNotasDestinadas",
                                              {grupo, cnpj, datainicial, datafinal, std::to_string(limit),
                                               customwhere}));
    }

private:
    static const net::InvokableInterface& Interface() {
        const net::InvokableInterface* i = net::FindInterface("IQVX");
        if (!i) throw net::ENetError("IQVX is not registered.");
        return *i;
    }
    std::unique_ptr<net::HttpRio> proprio_;
    net::HttpRio* rio_;
};

[[maybe_unused]] const bool registrado = (RegistraIQVXCep(), RegistraIQVX(), true);

}  // namespace

NFeStructArray LeNotasDestinadas(const net::SoapResponse& r) {
    NFeStructArray out;
    for (const net::RemotableValues& v :
         net::ReadRemotableArray(r, net::RpcResult(r), *net::FindRemotable("NFeStructArray"))) {
        NFeStruct n;
        // In the order of the registration above.
        n.chave = v[0].second;
        n.situacao = v[1].second;
        n.serie = v[2].second;
        n.dtautorizacao = v[3].second;
        n.dtemissao = v[4].second;
        n.dtcancelamento = v[5].second;
        n.docdestinatario = v[6].second;
        n.nomedestinatario = v[7].second;
        n.cnpj = v[8].second;
        n.nnf = Inteiro(v[9].second);
        n.codnf = Inteiro(v[10].second);
        n.xmldestinatario = v[11].second;
        n.eventos = Inteiro(v[12].second);
        n.email = v[13].second;
        out.push_back(std::move(n));
    }
    return out;
}

uint8_t LeXmlArmazenado(const net::SoapResponse& r) {
    return static_cast<uint8_t>(Inteiro(net::RpcText(r, net::RpcResult(r))));
}

IQVXRef GetIQVX(bool UseWSDL, const std::string& Addr, net::HttpRio* HTTPRIO) {
    std::string endereco = Addr;
    if (endereco.empty()) {
        const std::string& host = ConfiguracaoServicoXmlDb().Host;
        // No configured host leaves the address empty: the call says so.
        if (!host.empty()) {
            endereco = rtl::Trim(host);
            while (!endereco.empty() && endereco.back() == '/') endereco.pop_back();
            endereco += UseWSDL ? "/XmlDbWS.dll/wsdl/IQVX" : "/XmlDbWS.dll/soap/IQVX";
        }
    }
    std::unique_ptr<net::HttpRio> proprio;
    if (!HTTPRIO) {
        proprio = std::make_unique<net::HttpRio>();
        proprio->Http().Tls.CaBundleFile = ConfiguracaoServicoXmlDb().CaFile;
        HTTPRIO = proprio.get();
    }
    if (UseWSDL) {
        HTTPRIO->WSDLLocation = endereco;
        HTTPRIO->Service = "IQVXservice";
        HTTPRIO->Port = "IQVXPort";
    } else {
        HTTPRIO->URL = endereco;
    }
    return std::make_shared<ClienteIQVX>(std::move(proprio), HTTPRIO);
}

ConsultaChaveXmlDb ArgumentosConsultaChave(const std::string& chave, rtl::TDateTime emissao, rtl::TDateTime entrada) {
    ConsultaChaveXmlDb a;
    auto texto = [](rtl::TDateTime d) { return rtl::FormatDateTime("dd/mm/yyyy", d); };
    if (emissao != 0 && entrada != 0) {
        a.datainicial = texto(emissao);
        a.datafinal = texto(entrada);
    } else {
        a.datainicial = texto(entrada - 15);
        a.datafinal = texto(entrada);
    }
    const std::string k = rtl::Trim(chave);
    if (k.size() == 44 && rtl::OnlyDigits(k) == k) a.customwhere = " chave like '" + k + "'";
    return a;
}

NFeStructArray ConsultaSituacaoChave(IQVX& servico, const std::string& grupo, const std::string& cnpj,
                                     const std::string& chave, rtl::TDateTime emissao, rtl::TDateTime entrada) {
    ConsultaChaveXmlDb a = ArgumentosConsultaChave(chave, emissao, entrada);
    return servico.ConsultaNotasDestinadas(grupo, cnpj, a.datainicial, a.datafinal, a.limit, a.customwhere);
}

}  // namespace korva
