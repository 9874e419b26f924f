#include "host/sandbox/registro_boletos_demo.h"

#include <cstdlib>
#include <exception>
#include <random>

#include "platform/db/driver.h"
#include "platform/net/json.h"
#include "platform/rtl/variant.h"

namespace sandbox {

namespace {

peers::Reply JsonRegistro(int status, const net::Json& j) { return peers::Reply(status, j.dump(), "application/json"); }

peers::Reply ErroRegistro(int status, const std::string& mensagem) {
    return JsonRegistro(status, {{"_status", "erro"}, {"_mensagem", mensagem}});
}

std::string TextoCampoRegistro(const net::Json& j, const char* nome) {
    auto it = j.find(nome);
    if (it == j.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

RegistroBoletosDemo::RegistroBoletosDemo(const peers::TestPki& pki, std::string cnpjSh, std::string tokenSh,
                                         std::string cnpjCedente)
    : peer_(peers::TlsOptions{pki.ServerCert.string(), pki.ServerKey.string(), ""}),
      cnpjSh_(std::move(cnpjSh)),
      tokenSh_(std::move(tokenSh)),
      cnpjCedente_(std::move(cnpjCedente)) {
    peer_.SetScript([this](const peers::RecordedRequest& r) { return Atende(r); });
}

void RegistroBoletosDemo::Start() { peer_.Start(); }
void RegistroBoletosDemo::Stop() { peer_.Stop(); }
std::string RegistroBoletosDemo::Servico(const std::string& ambiente) const {
    return peer_.BaseUrl() + "/servico/" + ambiente;
}
std::string RegistroBoletosDemo::Documentos(const std::string& ambiente) const {
    return peer_.BaseUrl() + "/documentos/" + ambiente;
}

std::vector<RegistroBoletosDemo::Boleto> RegistroBoletosDemo::Registrados() const {
    std::lock_guard<std::mutex> l(m_);
    return registrados_;
}
std::vector<std::string> RegistroBoletosDemo::Impressos() const {
    std::lock_guard<std::mutex> l(m_);
    return impressos_;
}
std::vector<std::string> RegistroBoletosDemo::Violacoes() const {
    std::lock_guard<std::mutex> l(m_);
    return violacoes_;
}

bool RegistroBoletosDemo::Confere(const peers::RecordedRequest& r, bool comCorpo) {
    std::vector<std::string> faltas;
    if (r.Header("cnpj-sh") != cnpjSh_) faltas.push_back("cnpj-sh '" + r.Header("cnpj-sh") + "'");
    if (r.Header("token-sh") != tokenSh_) faltas.push_back("token-sh inválido");
    if (r.Header("cnpj-cedente") != cnpjCedente_) faltas.push_back("cnpj-cedente '" + r.Header("cnpj-cedente") + "'");
    if (comCorpo) {
        if (r.Header("Content-Type").rfind("application/json", 0) != 0)
            faltas.push_back("Content-Type '" + r.Header("Content-Type") + "'");
        try {
            net::ParseJson(r.Body);
        } catch (const std::exception& e) {
            faltas.push_back(std::string("corpo não é JSON: ") + e.what());
        }
    }
    for (const std::string& f : faltas) violacoes_.push_back(r.Method + " " + r.Path + ": " + f);
    return faltas.empty();
}

peers::Reply RegistroBoletosDemo::Atende(const peers::RecordedRequest& r) {
    std::lock_guard<std::mutex> l(m_);
    // "/<host>/<environment>/api/..."
    const size_t a = r.Path.find('/', 1);
    const size_t b = a == std::string::npos ? a : r.Path.find('/', a + 1);
    if (b == std::string::npos) return ErroRegistro(404, "rota desconhecida");
    const std::string host = r.Path.substr(1, a - 1);
    const std::string ambiente = r.Path.substr(a + 1, b - a - 1);
    const std::string caminho = r.Path.substr(b);
    if (ambiente != "producao" && ambiente != "homologacao") return ErroRegistro(404, "ambiente desconhecido");
    if (host == "servico") return Servico(ambiente, caminho, r);
    if (host != "documentos") return ErroRegistro(404, "rota desconhecida");
    if (!Confere(r, false)) return ErroRegistro(401, "Credenciais inválidas");
    const std::string prefixo = "/api/v1/boletos/impressao/lote/";
    if (r.Method != "GET" || caminho.rfind(prefixo, 0) != 0) return ErroRegistro(404, "rota desconhecida");
    auto it = protocolos_.find(caminho.substr(prefixo.size()));
    if (it == protocolos_.end()) return ErroRegistro(404, "Protocolo não encontrado");
    impressos_.push_back(it->first);
    return peers::Reply(200, PdfDeUmaPagina("Boleto registrado " + it->second), "application/pdf");
}

peers::Reply RegistroBoletosDemo::Servico(const std::string& ambiente, const std::string& caminho,
                                          const peers::RecordedRequest& r) {
    const bool post = r.Method == "POST";
    if (!Confere(r, post)) return ErroRegistro(401, "Credenciais inválidas");
    auto conhecido = [&](const std::string& id) {
        for (const Boleto& b : registrados_)
            if (b.id == id) return true;
        return false;
    };
    if (post && caminho == "/api/v1/boletos/lote") {
        const net::Json corpo = net::ParseJson(r.Body);
        const net::Json& boleto = corpo.is_array() && !corpo.empty() ? corpo[0] : corpo;
        if (!boleto.is_object() || TextoCampoRegistro(boleto, "TituloValor").empty() ||
            TextoCampoRegistro(boleto, "CedenteContaCodigoBanco").empty())
            return JsonRegistro(200, {{"_status", "sucesso"},
                                      {"_dados",
                                       {{"_sucesso", net::Json::array()},
                                        {"_falha", net::Json::array({{{"_erro",
                                                                       {{"erros",
                                                                         {{"TituloValor",
                                                                           "Campo obrigatório não informado"}}}}}}})}}}});
        Boleto novo{"Rb8-" + std::to_string(++proximoId_), ambiente, TextoCampoRegistro(boleto, "CedenteContaCodigoBanco"),
                    TextoCampoRegistro(boleto, "TituloNossoNumero"), TextoCampoRegistro(boleto, "TituloNumeroDocumento"),
                    boleto.dump()};
        registrados_.push_back(novo);
        return JsonRegistro(200, {{"_status", "sucesso"},
                                  {"_dados",
                                   {{"_sucesso", net::Json::array({{{"idintegracao", novo.id},
                                                                    {"situacao", "SALVO"},
                                                                    {"TituloNossoNumero", novo.nossoNumero}}})},
                                    {"_falha", net::Json::array()}}}});
    }
    if (r.Method == "GET" && caminho == "/api/v1/boletos") {
        const std::string id = r.QueryValue("IdIntegracao");
        net::Json dados = net::Json::array();
        if (conhecido(id)) dados.push_back({{"IdIntegracao", id}, {"situacao", "REGISTRADO"}, {"motivo", ""}});
        return JsonRegistro(200, {{"_status", "sucesso"}, {"_dados", dados}});
    }
    if (post && caminho == "/api/v1/boletos/impressao/lote") {
        const net::Json pedido = net::ParseJson(r.Body);
        const net::Json* ids = pedido.is_object() && pedido.contains("Boletos") ? &pedido["Boletos"] : nullptr;
        std::string id;
        if (ids && ids->is_array() && !ids->empty() && (*ids)[0].is_string()) id = (*ids)[0].get<std::string>();
        if (!conhecido(id)) return ErroRegistro(404, "Boleto não encontrado");
        const std::string protocolo = "PRT-" + std::to_string(protocolos_.size() + 1);
        protocolos_[protocolo] = id;
        return JsonRegistro(200, {{"_status", "sucesso"},
                                  {"_mensagem", "SUCESSO"},
                                  {"_dados", {{"situacao", "SUCESSO"}, {"protocolo", protocolo}}}});
    }
    if (post && caminho == "/api/v1/boletos/descarta/lote") {
        const net::Json ids = net::ParseJson(r.Body);
        net::Json descartados = net::Json::array();
        for (const auto& id : ids) {
            if (!id.is_string()) continue;
            std::erase_if(registrados_, [&](const Boleto& b) { return b.id == id.get<std::string>(); });
            descartados.push_back({{"idintegracao", id}});
        }
        return JsonRegistro(200, {{"_status", "sucesso"},
                                  {"_dados", {{"_sucesso", descartados}, {"_falha", net::Json::array()}}}});
    }
    return ErroRegistro(404, "rota desconhecida");
}

std::unique_ptr<RegistroBoletosDemo> IniciaRegistroBoletosDemo(db::Connection& loja, const peers::TestPki& pki) {
    std::random_device fonte;
    const char* const hexa = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i) token += hexa[fonte() % 16];
    std::string cedente;
    auto empresa = loja.Prepare("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    empresa->Execute();
    if (empresa->Fetch())
        for (char c : empresa->Value(0).AsString())
            if (c >= '0' && c <= '9') cedente += c;
    auto servico = std::make_unique<RegistroBoletosDemo>(pki, "12345678000195", token, cedente);
    servico->Start();
    setenv("KORVA_PLUGBOLETO_URL_PRODUCAO", servico->Servico("producao").c_str(), 1);
    setenv("KORVA_PLUGBOLETO_URL_HOMOLOGACAO", servico->Servico("homologacao").c_str(), 1);
    setenv("KORVA_PLUGBOLETO_URL_IMPRESSAO_PRODUCAO", servico->Documentos("producao").c_str(), 1);
    setenv("KORVA_PLUGBOLETO_URL_IMPRESSAO_HOMOLOGACAO", servico->Documentos("homologacao").c_str(), 1);
    setenv("KORVA_PLUGBOLETO_CNPJ_SH", servico->CnpjSh().c_str(), 1);
    setenv("KORVA_PLUGBOLETO_TOKEN_SH", servico->TokenSh().c_str(), 1);
    setenv("KORVA_PLUGBOLETO_CA", pki.CaCert.string().c_str(), 1);
    return servico;
}

std::string PdfDeUmaPagina(const std::string& linha) {
    // A PDF string: its backslashes and parentheses escaped.
    std::string escrita;
    for (char c : linha) {
        if (c == '\\' || c == '(' || c == ')') escrita += '\\';
        escrita += c;
    }
    const std::string texto = "BT /F1 14 Tf 72 760 Td (" + escrita + ") Tj ET";
    const std::vector<std::string> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(texto.size()) + " >>\nstream\n" + texto + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> posicoes;
    for (size_t i = 0; i < objetos.size(); ++i) {
        posicoes.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t p : posicoes) {
        const std::string n = std::to_string(p);
        pdf += std::string(10 - n.size(), '0') + n + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace sandbox
