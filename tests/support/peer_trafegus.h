// The trip-monitoring services played on loopback HTTPS peers signed by the
// test CA.
//
// PeerTrafegus is Trafegus under "/api/": it keeps the vehicles (by plate),
// drivers, assistants (by CPF) and carriers (by document) it knows and the
// trips it registered with their status. A lookup GET "<entity>/<key>"
// answers 200 with {"codigo": ...} for a known key and 200 with an empty
// list under the entity's name otherwise; a registration POST "<entity>"
// takes {"<entity>":[{...}]}, learns the key and answers its code member
// ("codigo_veiculo", "codigo_motorista", "codigo_embarcador",
// "codigo_transportador"); POST "viagem" answers {"cod_viagem": ...}; PUT
// "viagem/<id>/status" with {"status_viagem":{"id_novo_status":n}} answers
// 201. An update PUT "<entity>/<key>" (a driver by its code) of a known key
// takes the bare object and answers 200 with {"codigo": ...}
// ({"codigo_embarcador": ...} for an assistant), an unknown key 404. Every request must carry HTTP Basic with Usuario/Senha and the header
// "X-App-Trafegus" with CodigoAplicacao, and a body of valid JSON where one
// is due; anything else is answered 401 and kept in Violacoes(). A test
// scripts the next answer of a path with Roteiro.
//
// PeerTokenMonitoramento is the token endpoint of the bearer services:
// POST "/pathfind/token" with {"operationCode","userCode","uuid"} answers
// {"token": ...}; POST "/ravex/token" with the form fields password,
// username and grant_type=password answers {"access_token": ...}; wrong
// credentials get 401.
#pragma once

#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/sandbox/peers.h"
#include "platform/net/json.h"
#include "platform/zip/zip.h"
#include "support/peer_teste.h"

namespace teste {

class PeerTrafegus : public PeerTeste {
public:
    PeerTrafegus() : PeerTeste([this](const peers::RecordedRequest& r) { return Atende(r); }) {}
    // The API row's URL: resources are appended to it.
    std::string Url() const { return peer_.BaseUrl() + "/api/"; }

    std::string Usuario = "korva.trafegus";
    std::string Senha = "S3nha-Trafegus";
    std::string CodigoAplicacao = "123";

    std::set<std::string> Veiculos, Motoristas, Ajudantes, Transportadores;
    // Trip code -> last status asked (0 when inserted).
    std::map<long long, int> Viagens;
    long long ProximoCodigo = 7001;

    // The next request whose path (under "/api/") begins with `prefixo`
    // (and of that method, when one is given) gets this answer instead of
    // the service's own.
    void Roteiro(const std::string& prefixo, int status, const std::string& corpo, const std::string& metodo = "") {
        roteiros_.Adiciona({prefixo, metodo}, peers::Reply(status, corpo, "application/json"));
    }

    // The requests whose path (under "/api/") begins with `prefixo`.
    std::vector<peers::RecordedRequest> Pedidos(const std::string& prefixo) const {
        std::vector<peers::RecordedRequest> r;
        for (const auto& p : peer_.Requests())
            if (p.Path.rfind("/api/" + prefixo, 0) == 0) r.push_back(p);
        return r;
    }

private:
    // The "user:password" of a Basic authorization; "" when there is none or
    // it is no Base64.
    static std::string CredenciaisBasic(const std::string& autorizacao) {
        if (autorizacao.rfind("Basic ", 0) != 0) return {};
        try {
            const zipx::Bytes b = zipx::Base64Decode(autorizacao.substr(6));
            return std::string(b.begin(), b.end());
        } catch (const std::exception&) {
            return {};
        }
    }
    peers::Reply Recusa(const std::string& motivo) {
        violacoes_.Anota(motivo);
        return peers::Reply(401, "{\"error\":[\"" + motivo + "\"]}", "application/json");
    }

    peers::Reply Atende(const peers::RecordedRequest& r) {
        std::lock_guard<std::mutex> l(m_);
        if (CredenciaisBasic(r.Header("Authorization")) != Usuario + ":" + Senha)
            return Recusa("autenticação básica ausente ou errada em " + r.Path);
        if (r.Header("X-App-Trafegus") != CodigoAplicacao) return Recusa("X-App-Trafegus errado em " + r.Path);
        net::Json corpo;
        if (r.Method != "GET") {
            try {
                corpo = net::ParseJson(r.Body);
            } catch (const std::exception&) {
                return Recusa("corpo que não é JSON em " + r.Path);
            }
        }
        const std::string caminho = r.Path.substr(std::string("/api/").size());
        if (auto resposta = roteiros_.Toma([&](const ChaveCaminho& c) { return c.Serve(r.Method, caminho); }))
            return *resposta;
        struct Entidade {
            const char* nome;
            std::set<std::string>* conhecidos;
            const char* chave;
            const char* codigo;
        };
        const Entidade entidades[] = {
            {"veiculo", &Veiculos, "placa", "codigo_veiculo"},
            {"motorista", &Motoristas, "cpf_motorista", "codigo_motorista"},
            {"ajudante", &Ajudantes, "cpf_ajudante", "codigo_embarcador"},
            {"transportador", &Transportadores, "documento_transportador", "codigo_transportador"},
        };
        for (const Entidade& e : entidades) {
            const std::string nome = e.nome;
            if (r.Method == "GET" && caminho.rfind(nome + "/", 0) == 0) {
                const std::string chave = caminho.substr(nome.size() + 1);
                if (!e.conhecidos->count(chave))
                    return peers::Reply(200, "{\"" + nome + "\":[]}", "application/json");
                return peers::Reply(200, "{\"" + nome + "\":[{\"codigo\":\"" + std::to_string(Codigo(chave)) + "\"}]}",
                                    "application/json");
            }
            // An update "<entity>/<key>" (the driver by the service's code)
            // takes the bare object and answers the entity's code.
            if (r.Method == "PUT" && caminho.rfind(nome + "/", 0) == 0) {
                std::string chave = caminho.substr(nome.size() + 1);
                if (nome == "motorista")
                    for (const auto& [k, c] : codigos_)
                        if (std::to_string(c) == chave && e.conhecidos->count(k)) chave = k;
                if (!e.conhecidos->count(chave))
                    return peers::Reply(404, "{\"error\":[\"" + nome + " não encontrado\"]}", "application/json");
                if (!corpo.is_object() || net::JsonFind(corpo, nome) || net::JsonString(corpo, e.chave).empty())
                    return peers::Reply(400, "{\"error\":[\"objeto " + nome + " esperado\"]}", "application/json");
                return peers::Reply(200,
                                    std::string("{\"") + (nome == "ajudante" ? "codigo_embarcador" : "codigo") +
                                        "\":" + std::to_string(Codigo(chave)) + "}",
                                    "application/json");
            }
            if (r.Method == "POST" && caminho == nome) {
                const net::Json* lista = net::JsonFind(corpo, nome);
                if (!lista || !lista->is_array() || lista->size() != 1)
                    return peers::Reply(200, "{\"error\":[\"lista " + nome + " esperada\"]}", "application/json");
                const std::string chave = net::JsonString(lista->at(0), e.chave);
                e.conhecidos->insert(chave);
                return peers::Reply(200, std::string("{\"") + e.codigo + "\":" + std::to_string(Codigo(chave)) + "}",
                                    "application/json");
            }
        }
        if (r.Method == "POST" && caminho == "viagem") {
            const long long codigo = ProximoCodigo++;
            Viagens[codigo] = 0;
            return peers::Reply(200, "{\"cod_viagem\":" + std::to_string(codigo) + "}", "application/json");
        }
        if (r.Method == "PUT" && caminho.rfind("viagem/", 0) == 0) {
            const long long codigo = std::atoll(caminho.substr(7).c_str());
            if (!Viagens.count(codigo)) return peers::Reply(404, "{\"error\":[\"viagem não encontrada\"]}", "application/json");
            Viagens[codigo] = static_cast<int>(net::JsonInteger(corpo, "status_viagem.id_novo_status"));
            return peers::Reply(201, "{\"status\":\"ok\"}", "application/json");
        }
        return peers::Reply(404, "{\"error\":[\"recurso desconhecido\"]}", "application/json");
    }

    long long Codigo(const std::string& chave) {
        auto it = codigos_.find(chave);
        if (it != codigos_.end()) return it->second;
        return codigos_[chave] = ProximoCodigo++;
    }

    std::mutex m_;
    FilaRoteiro<peers::Reply, ChaveCaminho> roteiros_;
    std::map<std::string, long long> codigos_;
};

// Wrong credentials get the service's own 401: it keeps no violations.
class PeerTokenMonitoramento : private PeerTeste {
public:
    PeerTokenMonitoramento() : PeerTeste([this](const peers::RecordedRequest& r) { return Atende(r); }) {}
    using PeerTeste::Requests;
    using PeerTeste::Start;
    using PeerTeste::Stop;
    std::string Url() const { return peer_.BaseUrl() + "/"; }

    std::string Operador = "OPER1";
    std::string Usuario = "korva.monitor";
    std::string Senha = "uuid-5e6f-secreto";
    // The reply the next token request gets instead of a new token.
    void Roteiro(int status, const std::string& corpo) { roteiros_.Adiciona(peers::Reply(status, corpo, "application/json")); }
    int Emitidos() const {
        std::lock_guard<std::mutex> l(m_);
        return emitidos_;
    }

private:
    peers::Reply Atende(const peers::RecordedRequest& r) {
        std::lock_guard<std::mutex> l(m_);
        if (auto resposta = roteiros_.Toma()) return *resposta;
        if (r.Method == "POST" && r.Path == "/pathfind/token") {
            net::Json j;
            try {
                j = net::ParseJson(r.Body);
            } catch (const std::exception&) {
                return peers::Reply(400, "{\"error\":\"json\"}", "application/json");
            }
            if (net::JsonString(j, "operationCode") != Operador || net::JsonString(j, "userCode") != Usuario ||
                net::JsonString(j, "uuid") != Senha)
                return peers::Reply(401, "{\"error\":\"credenciais\"}", "application/json");
            return peers::Reply(200, "{\"token\":\"tok-pathfind-" + std::to_string(++emitidos_) + "\"}",
                                "application/json");
        }
        if (r.Method == "POST" && r.Path == "/ravex/token") {
            if (r.FormValue("password") != Senha || r.FormValue("username") != Usuario ||
                r.FormValue("grant_type") != "password")
                return peers::Reply(401, "{\"error\":\"invalid_grant\"}", "application/json");
            return peers::Reply(200, "{\"access_token\":\"tok-ravex-" + std::to_string(++emitidos_) + "\"}",
                                "application/json");
        }
        return peers::Reply(404, "{}", "application/json");
    }

    mutable std::mutex m_;
    FilaRoteiro<peers::Reply> roteiros_;
    int emitidos_ = 0;
};

}  // namespace teste
