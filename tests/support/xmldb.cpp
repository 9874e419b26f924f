#include "support/xmldb.h"

#include "platform/xml/xml.h"
#include "host/sandbox/pki.h"

namespace peers {

namespace {

const char* const kEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kServico = "urn:U_QVX-IQVX";

std::string Escapa(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '&') r += "&amp;";
        else if (c == '<') r += "&lt;";
        else if (c == '>') r += "&gt;";
        else r += c;
    }
    return r;
}

std::string Envelope(const std::string& corpo) {
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
           "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
           corpo + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The key of a " chave like '<key>'" condition; "" for none.
std::string ChaveDaCondicao(const std::string& condicao) {
    const std::string marca = "chave like '";
    const size_t i = condicao.find(marca);
    if (i == std::string::npos) return "";
    const size_t inicio = i + marca.size();
    const size_t fim = condicao.find('\'', inicio);
    return fim == std::string::npos ? "" : condicao.substr(inicio, fim - inicio);
}

}  // namespace

XmlDbTeste::XmlDbTeste()
    : peer(TlsOptions{SharedPki().ServerCert.string(), SharedPki().ServerKey.string(), ""}) {
    peer.SetScript([this](const RecordedRequest& r) { return Responde(r); });
}

XmlDbTeste::~XmlDbTeste() { Stop(); }

void XmlDbTeste::Start() { peer.Start(); }
void XmlDbTeste::Stop() { peer.Stop(); }

void XmlDbTeste::Documento(const std::string& grupo, const std::string& cnpj, const std::string& chave,
                           const std::string& situacao, bool pendente) {
    std::lock_guard<std::mutex> l(m_);
    docs_.push_back({grupo, cnpj, chave, situacao, pendente});
}

void XmlDbTeste::Esquece() {
    std::lock_guard<std::mutex> l(m_);
    docs_.clear();
}

void XmlDbTeste::Sincroniza() {
    std::lock_guard<std::mutex> l(m_);
    for (Doc& d : docs_) d.pendente = false;
}

void XmlDbTeste::Resposta(const std::string& tipo) {
    std::lock_guard<std::mutex> l(m_);
    resposta_ = tipo;
}

std::vector<XmlDbTeste::Chamada> XmlDbTeste::Chamadas() const {
    std::lock_guard<std::mutex> l(m_);
    return chamadas_;
}

Reply XmlDbTeste::Responde(const RecordedRequest& r) {
    if (r.Path != "/XmlDbWS.dll/soap/IQVX") return Reply(404, "not found");
    Chamada c;
    try {
        xml::Document doc = xml::Document::Parse(r.Body);
        const xml::Namespaces ns{{"s", kEnvelope}, {"m", kServico}};
        auto valor = [&](const char* nome) {
            return doc.Value(std::string("/s:Envelope/s:Body/m:ConsultaNotasDestinadas/") + nome, ns);
        };
        c.grupo = valor("grupo");
        c.cnpj = valor("cnpj");
        c.datainicial = valor("datainicial");
        c.datafinal = valor("datafinal");
        c.customwhere = valor("customwhere");
        c.limit = std::stoi("0" + valor("limit"));
    } catch (const std::exception&) {
        return Reply(400, "bad request");
    }
    std::lock_guard<std::mutex> l(m_);
    chamadas_.push_back(c);
    if (resposta_ == "lixo") return Reply(200, "<html>Service Unavailable</html>", "text/html");
    if (resposta_ == "fault")
        return Reply(500,
                     Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Banco de dados "
                              "indisponível</faultstring></SOAP-ENV:Fault>"),
                     "text/xml");
    const std::string chave = ChaveDaCondicao(c.customwhere);
    std::string itens;
    int n = 0;
    for (const Doc& d : docs_) {
        if (d.pendente || d.grupo != c.grupo || d.cnpj != c.cnpj) continue;
        if (!chave.empty() && d.chave != chave) continue;
        if (n >= c.limit) break;
        ++n;
        itens += "<item xsi:type=\"NS2:NFeStruct\"><chave xsi:type=\"xsd:string\">" + Escapa(d.chave) +
                 "</chave><situacao xsi:type=\"xsd:string\">" + Escapa(d.situacao) +
                 "</situacao><cnpj xsi:type=\"xsd:string\">" + Escapa(d.cnpj) + "</cnpj></item>";
    }
    return Reply(200,
                 Envelope("<NS1:ConsultaNotasDestinadasResponse xmlns:NS1=\"urn:U_QVX-IQVX\" xmlns:NS2=\"urn:U_QVX\">"
                          "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:NFeStruct[" +
                          std::to_string(n) + "]\">" + itens + "</return></NS1:ConsultaNotasDestinadasResponse>"),
                 "text/xml");
}

}  // namespace peers
