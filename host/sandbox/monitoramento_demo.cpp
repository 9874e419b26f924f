#include "host/sandbox/monitoramento_demo.h"

#include <cstdlib>
#include <exception>
#include <random>

#include "platform/db/driver.h"
#include "platform/rtl/variant.h"
#include "platform/xml/xml.h"

namespace sandbox {

namespace {

const char* const kEnvelopeSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kCaminho = "/sivirafull/Service.asmx";

}  // namespace

MonitoramentoViagemDemo::MonitoramentoViagemDemo(const peers::TestPki& pki, std::string usuario, std::string senha)
    : peer_(peers::TlsOptions{pki.ServerCert.string(), pki.ServerKey.string(), ""}),
      usuario_(std::move(usuario)),
      senha_(std::move(senha)) {
    peer_.SetScript([this](const peers::RecordedRequest& r) { return Atende(r); });
}

void MonitoramentoViagemDemo::Start() { peer_.Start(); }
void MonitoramentoViagemDemo::Stop() { peer_.Stop(); }
std::string MonitoramentoViagemDemo::Url() const { return peer_.BaseUrl() + kCaminho; }

std::map<std::string, std::pair<int, std::string>> MonitoramentoViagemDemo::Viagens() const {
    std::lock_guard<std::mutex> l(m_);
    return viagens_;
}

std::vector<int> MonitoramentoViagemDemo::Canceladas() const {
    std::lock_guard<std::mutex> l(m_);
    return canceladas_;
}

std::vector<std::string> MonitoramentoViagemDemo::Violacoes() const {
    std::lock_guard<std::mutex> l(m_);
    return violacoes_;
}

peers::Reply MonitoramentoViagemDemo::Recusa(const std::string& motivo) {
    violacoes_.push_back(motivo);
    return peers::Reply(500,
                        std::string("<soap:Envelope xmlns:soap=\"") + kEnvelopeSoap11 +
                            "\"><soap:Body><soap:Fault><faultcode>soap:Client</faultcode><faultstring>" +
                            xml::Escape(motivo) + "</faultstring></soap:Fault></soap:Body></soap:Envelope>",
                        "text/xml; charset=utf-8");
}

peers::Reply MonitoramentoViagemDemo::Resposta(const std::string& operacao, int id, const std::string& mensagem,
                                               const std::string& identificador) {
    return peers::Reply(
        200,
        std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") + kEnvelopeSoap11 +
            "\"><soap:Body><" + operacao + "Response xmlns=\"" + Namespace + "\"><" + operacao + "Result><Id>" +
            std::to_string(id) + "</Id><Mensagem>" + xml::Escape(mensagem) + "</Mensagem><Identificador>" +
            xml::Escape(identificador) + "</Identificador></" + operacao + "Result></" + operacao +
            "Response></soap:Body></soap:Envelope>",
        "text/xml; charset=utf-8");
}

peers::Reply MonitoramentoViagemDemo::Atende(const peers::RecordedRequest& r) {
    std::lock_guard<std::mutex> l(m_);
    if (r.Method != "POST" || r.Path != kCaminho) return Recusa("endereço " + r.Path);
    if (r.Header("Content-Type") != "text/xml; charset=utf-8") return Recusa("Content-Type " + r.Header("Content-Type"));
    xml::Document envelope;
    try {
        envelope = xml::Document::Parse(r.Body);
    } catch (const std::exception&) {
        return Recusa("envelope que não é XML");
    }
    const xml::Node env = envelope.Root();
    if (env.Name() != "Envelope" || env.NamespaceUri() != kEnvelopeSoap11) return Recusa("envelope que não é SOAP 1.1");
    const xml::Node op = env.Child("Body").FirstChild();
    if (!op || op.NamespaceUri() != Namespace) return Recusa("operação fora do namespace do serviço");
    const std::string operacao(op.Name());
    if (operacao != "ImportarViagem" && operacao != "CancelarViagem") return Recusa("operação " + operacao);
    if (r.Header("SOAPAction") != "\"" + Namespace + "/" + operacao + "\"")
        return Recusa("SOAPAction " + r.Header("SOAPAction") + " para " + operacao);
    if (op.ChildText("Login") != usuario_ || op.ChildText("Senha") != senha_)
        return Recusa("Login ou Senha inválidos em " + operacao);
    if (operacao == "ImportarViagem") {
        const xml::Node viagem = op.Child("Viagem");
        if (!viagem) return Recusa("ImportarViagem sem Viagem");
        const std::string identificador = viagem.ChildText("Identificador");
        const int id = proximoId_++;
        viagens_[identificador] = {id, viagem.ToString()};
        return Resposta(operacao, id, "Viagem importada com sucesso", identificador);
    }
    const int id = std::atoi(op.ChildText("IdViagem").c_str());
    for (const auto& [identificador, viagem] : viagens_)
        if (viagem.first == id) {
            canceladas_.push_back(id);
            return Resposta(operacao, id, "Viagem cancelada", identificador);
        }
    return Resposta(operacao, 0, "Viagem não encontrada", op.ChildText("Identificador"));
}

std::unique_ptr<MonitoramentoViagemDemo> IniciaMonitoramentoViagemDemo(db::Connection& loja,
                                                                       const peers::TestPki& pki) {
    std::random_device fonte;
    const char* const digitos = "abcdefghijkmnpqrstuvwxyz23456789";
    std::string senha;
    for (int i = 0; i < 20; ++i) senha += digitos[fonte() % 32];
    auto servico = std::make_unique<MonitoramentoViagemDemo>(pki, "korva-demo", senha);
    servico->Start();
    auto aponta = loja.Prepare(
        "UPDATE KORVA_VEN.PARAMETROS SET WEB_SERVICE_URL = :url, WEB_SERVICE_USUARIO = :usuario,"
        " WEB_SERVICE_SENHA = :senha WHERE UTILIZA_MONITORAMENTO_VIAGEM = 1 AND LAYOUT_INTEGRACAO = 'R'");
    aponta->Bind("url", rtl::Variant(servico->Url()), db::FieldType::String);
    aponta->Bind("usuario", rtl::Variant(servico->Usuario()), db::FieldType::String);
    aponta->Bind("senha", rtl::Variant(servico->Senha()), db::FieldType::String);
    aponta->Execute();
    setenv("KORVA_INTEGRACAO_CA_FILE", pki.CaCert.string().c_str(), 0);
    return servico;
}

}  // namespace sandbox
