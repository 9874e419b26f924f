// The slip registration service (PlugBoleto) played by two loopback HTTPS
// peers signed by the test CA: the service itself, under "/producao" and
// "/homologacao", and its document host, under the same two roots. The
// service keeps the slips it registered (id, situation, reason) and
// answers as the service does: "_dados" with "_sucesso" and "_falha" for
// an inclusion, the slip list for a query, a "protocolo" for a print
// request, the PDF for a protocol on the document host, and a discard that
// forgets the slip. Every request must carry the headers "cnpj-sh",
// "token-sh" and "cnpj-cedente" with the expected values and a body of
// valid UTF-8 JSON where one is due; anything else is answered 401 and
// kept in Violacoes(), which a test expects to be empty.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "banking/U_PlugBoleto.h"
#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"
#include "platform/net/json.h"
#include "support/peer_teste.h"

namespace teste {

class PeerPlugBoleto {
public:
    // What the next inclusions get (queued; default Aceita).
    enum class Inclusao {
        Aceita,          // 200, the slip in "_sucesso"
        Recusa,          // 200, "_sucesso" empty, the error object in "_falha"
        RecusaComId,     // 200, refused but already registered: "_falha" names its id
        RecusaSemErro,   // 200, "_falha" without the error object
        Status400,
        Status403,
        Status500,
        Criado201,       // 201 with an empty body object
        NaoJson,         // 200 with a text that is no JSON
    };

    struct Boleto {
        std::string id;
        std::string situacao = "SALVO";
        std::string motivo;
        std::string ambiente;  // "producao" or "homologacao"
    };

    struct Pedido {
        std::string ambiente;  // "producao", "homologacao"
        std::string host;      // "servico", "impressao"
        peers::RecordedRequest req;
    };

    explicit PeerPlugBoleto(bool confiavel = true)
        : servico_(Tls(confiavel)), impressao_(Tls(confiavel)) {
        servico_.SetScript([this](const peers::RecordedRequest& r) { return Servico(r); });
        impressao_.SetScript([this](const peers::RecordedRequest& r) { return Impressao(r); });
    }

    void Start() {
        servico_.Start();
        impressao_.Start();
    }
    void Stop() {
        servico_.Stop();
        impressao_.Stop();
    }

    std::string Servico(const std::string& ambiente) const { return servico_.BaseUrl() + "/" + ambiente; }
    std::string Impressao(const std::string& ambiente) const { return impressao_.BaseUrl() + "/" + ambiente; }

    // The header values every request must carry.
    std::string CnpjSh = "12345678000195";
    std::string TokenSh = "0123456789abcdef0123456789abcdef";
    std::string CnpjCedente = "11222333000181";
    // The document the document host hands out.
    std::string Pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    // The print reply's extra word ("PROCESSANDO" while the service renders).
    std::string SituacaoImpressao = "SUCESSO";
    // An id the next accepted inclusion gets instead of a new one.
    std::string ProximoId;

    void Proxima(Inclusao i) { inclusoes_.Adiciona(i); }
    // A slip the service already knows (registered before the test).
    void Conhece(const std::string& id, const std::string& situacao = "SALVO", const std::string& motivo = "") {
        std::lock_guard<std::mutex> l(m_);
        boletos_[id] = Boleto{id, situacao, motivo, "homologacao"};
    }
    bool Conhecido(const std::string& id) const {
        std::lock_guard<std::mutex> l(m_);
        return boletos_.count(id) > 0;
    }
    Boleto DoId(const std::string& id) const {
        std::lock_guard<std::mutex> l(m_);
        auto it = boletos_.find(id);
        return it == boletos_.end() ? Boleto{} : it->second;
    }

    std::vector<Pedido> Pedidos() const { return pedidos_.Todas(); }
    // The requests of one method and path (after the environment's root).
    std::vector<Pedido> Pedidos(const std::string& metodo, const std::string& caminho) const {
        std::vector<Pedido> r;
        for (const Pedido& p : Pedidos())
            if (p.req.Method == metodo && Caminho(p.req.Path) == caminho) r.push_back(p);
        return r;
    }
    std::vector<std::string> Violacoes() const { return violacoes_.Todas(); }

private:
    static peers::TlsOptions Tls(bool confiavel) {
        if (confiavel) return TlsPeerTeste();
        const peers::TestPki& pki = peers::SharedPki();
        return peers::TlsOptions{pki.RogueServerCert.string(), pki.RogueServerKey.string(), ""};
    }
    static std::string Ambiente(const std::string& path) {
        const size_t p = path.find('/', 1);
        return path.substr(1, p == std::string::npos ? std::string::npos : p - 1);
    }
    static std::string Caminho(const std::string& path) {
        const size_t p = path.find('/', 1);
        return p == std::string::npos ? std::string() : path.substr(p);
    }
    static peers::Reply Json(int status, const net::Json& j) { return {status, j.dump(), "application/json"}; }

    // False (and a violation kept) when a header or the body is not as due.
    bool Confere(const peers::RecordedRequest& r, bool comCorpo) {
        std::vector<std::string> faltas;
        auto confere = [&](const char* nome, const std::string& esperado) {
            if (r.Header(nome) != esperado)
                faltas.push_back(r.Method + " " + r.Path + ": cabeçalho " + nome + " = '" + r.Header(nome) + "'");
        };
        confere("cnpj-sh", CnpjSh);
        confere("token-sh", TokenSh);
        confere("cnpj-cedente", CnpjCedente);
        if (comCorpo) {
            if (r.Header("Content-Type").rfind("application/json", 0) != 0)
                faltas.push_back(r.Method + " " + r.Path + ": Content-Type '" + r.Header("Content-Type") + "'");
            try {
                net::ParseJson(r.Body);
            } catch (const std::exception& e) {
                faltas.push_back(r.Method + " " + r.Path + ": corpo não é JSON: " + e.what());
            }
        }
        for (auto& f : faltas) violacoes_.Anota(f);
        return faltas.empty();
    }

    void Registra(const std::string& host, const peers::RecordedRequest& r) {
        pedidos_.Anota(Pedido{Ambiente(r.Path), host, r});
    }

    static bool AmbienteConhecido(const std::string& a) { return a == "producao" || a == "homologacao"; }

    peers::Reply Servico(const peers::RecordedRequest& r) {
        Registra("servico", r);
        const std::string ambiente = Ambiente(r.Path);
        if (!AmbienteConhecido(ambiente)) return {404, "{\"_status\":\"erro\"}", "application/json"};
        const std::string caminho = Caminho(r.Path);
        if (r.Method == "POST" && caminho == "/api/v1/boletos/lote") {
            if (!Confere(r, true)) return {401, "{\"_status\":\"erro\"}", "application/json"};
            return Inclui(ambiente, net::ParseJson(r.Body));
        }
        if (!Confere(r, r.Method == "POST")) return {401, "{\"_status\":\"erro\"}", "application/json"};
        if (r.Method == "GET" && caminho == "/api/v1/boletos") {
            std::string id = r.QueryValue("IdIntegracao");
            if (id.empty()) id = r.QueryValue("idIntegracao");
            net::Json dados = net::Json::array();
            std::lock_guard<std::mutex> l(m_);
            if (auto it = boletos_.find(id); it != boletos_.end())
                dados.push_back({{"IdIntegracao", id}, {"situacao", it->second.situacao}, {"motivo", it->second.motivo}});
            return Json(200, {{"_status", "sucesso"}, {"_dados", dados}});
        }
        if (r.Method == "POST" && caminho == "/api/v1/boletos/impressao/lote") {
            const net::Json pedido = net::ParseJson(r.Body);
            std::lock_guard<std::mutex> l(m_);
            const std::string protocolo = "PRT-" + std::to_string(++protocolos_);
            return Json(200, {{"_status", "sucesso"},
                              {"_mensagem", SituacaoImpressao},
                              {"_dados", {{"situacao", SituacaoImpressao}, {"protocolo", protocolo}}}});
        }
        if (r.Method == "POST" && caminho == "/api/v1/boletos/descarta/lote") {
            const net::Json ids = net::ParseJson(r.Body);
            net::Json descartados = net::Json::array();
            std::lock_guard<std::mutex> l(m_);
            for (const auto& id : ids) {
                if (!id.is_string()) continue;
                boletos_.erase(id.get<std::string>());
                descartados.push_back({{"idintegracao", id}});
            }
            return Json(200, {{"_status", "sucesso"}, {"_dados", {{"_sucesso", descartados}, {"_falha", net::Json::array()}}}});
        }
        return {404, "{\"_status\":\"erro\",\"_mensagem\":\"rota desconhecida\"}", "application/json"};
    }

    peers::Reply Inclui(const std::string& ambiente, const net::Json& corpo) {
        std::lock_guard<std::mutex> l(m_);
        const Inclusao modo = inclusoes_.Toma().value_or(Inclusao::Aceita);
        const net::Json& boleto = corpo.is_array() && !corpo.empty() ? corpo[0] : corpo;
        const std::string nosso = boleto.is_object() ? boleto.value("TituloNossoNumero", std::string()) : "";
        auto novoId = [&] {
            std::string id = ProximoId.empty() ? "Pb7x-" + std::to_string(++ids_) : ProximoId;
            ProximoId.clear();
            boletos_[id] = Boleto{id, "SALVO", "", ambiente};
            return id;
        };
        const net::Json erro = {{"_erro", {{"erros", {{"TituloValor", "Campo obrigatório não informado"}}}}}};
        switch (modo) {
            case Inclusao::Aceita:
                return Json(200, {{"_status", "sucesso"},
                                  {"_dados",
                                   {{"_sucesso", net::Json::array({net::Json{{"idintegracao", novoId()},
                                                                             {"situacao", "SALVO"},
                                                                             {"TituloNossoNumero", nosso}}})},
                                    {"_falha", net::Json::array()}}}});
            case Inclusao::Recusa:
                return Json(200, {{"_status", "sucesso"},
                                  {"_dados", {{"_sucesso", net::Json::array()}, {"_falha", net::Json::array({erro})}}}});
            case Inclusao::RecusaComId: {
                net::Json falha = erro;
                falha["_dados"] = {{"idintegracao", novoId()}};
                return Json(200, {{"_status", "sucesso"},
                                  {"_dados", {{"_sucesso", net::Json::array()}, {"_falha", net::Json::array({falha})}}}});
            }
            case Inclusao::RecusaSemErro:
                return Json(200, {{"_status", "sucesso"},
                                  {"_dados",
                                   {{"_sucesso", net::Json::array()}, {"_falha", net::Json::array({net::Json::object()})}}}});
            case Inclusao::Status400:
                return {400, "{\"_status\":\"erro\",\"_mensagem\":\"Falha na validação do JSON\"}", "application/json"};
            case Inclusao::Status403:
                return {403, "{\"_status\":\"erro\",\"_mensagem\":\"Conta inválida\"}", "application/json"};
            case Inclusao::Status500:
                return {500, "{\"_status\":\"erro\",\"_mensagem\":\"Erro interno\"}", "application/json"};
            case Inclusao::Criado201:
                return Json(201, net::Json::object());
            case Inclusao::NaoJson:
                return {200, "Servico indisponivel", "text/plain"};
        }
        return {500, "", "text/plain"};
    }

    peers::Reply Impressao(const peers::RecordedRequest& r) {
        Registra("impressao", r);
        if (!AmbienteConhecido(Ambiente(r.Path))) return {404, "{\"_status\":\"erro\"}", "application/json"};
        if (!Confere(r, false)) return {401, "{\"_status\":\"erro\"}", "application/json"};
        const std::string caminho = Caminho(r.Path);
        const std::string prefixo = "/api/v1/boletos/impressao/lote/";
        if (r.Method == "GET" && caminho.rfind(prefixo, 0) == 0 && caminho.size() > prefixo.size())
            return {200, Pdf, "application/pdf"};
        return {404, "{\"_status\":\"erro\"}", "application/json"};
    }

    peers::LoopbackPeer servico_;
    peers::LoopbackPeer impressao_;
    mutable std::mutex m_;
    FilaRoteiro<Inclusao> inclusoes_;
    std::map<std::string, Boleto> boletos_;
    Anotacoes<Pedido> pedidos_;
    Anotacoes<std::string> violacoes_;
    int ids_ = 0;
    int protocolos_ = 0;
};

// The library's slip-registration settings pointed at the started `peer`:
// its service and document host for both environments, the software
// house's credentials it expects and the test CA; the settings as they were,
// for the test to put back.
inline korva::TConfiguracaoPlugBoleto ApontaPlugBoleto(const PeerPlugBoleto& peer) {
    const korva::TConfiguracaoPlugBoleto anterior = korva::ConfiguracaoPlugBoleto();
    korva::TConfiguracaoPlugBoleto& c = korva::ConfiguracaoPlugBoleto();
    c.UrlProducao = peer.Servico("producao");
    c.UrlHomologacao = peer.Servico("homologacao") + "/";
    c.UrlImpressaoProducao = peer.Impressao("producao");
    c.UrlImpressaoHomologacao = peer.Impressao("homologacao");
    c.CnpjSoftwareHouse = peer.CnpjSh;
    c.TokenSoftwareHouse = peer.TokenSh;
    c.CaBundleFile = peers::SharedPki().CaCert.string();
    c.TimeoutMs = 20000;
    return anterior;
}

}  // namespace teste
