// Ravex and its route planner on a loopback HTTPS peer signed by the test CA,
// under "/api/".
//
// POST "token" is the password grant (form fields password, username,
// grant_type=password) and answers {"access_token": ...}; every other
// request must carry "Authorization: Bearer" with a token it issued, and a
// body of valid JSON where one is due; anything else is answered 401 and
// kept in Violacoes().
//
// The service keeps what it registered: invoiced trips by identifier, their
// deliveries by point of reference, invoices and items, cancelled trips,
// vehicle types, carriers by document, vehicles, reference groups, states,
// cities, points of reference by code, products, orders and order items. A
// registration POST answers {"success": true, "data": <new id>}; a lookup
// answers {"success": true, "data": {"id": ...}} for a known key and
// {"success": false, "data": null} (points of reference: success with data
// null) otherwise. Routes are what the test puts in Rotas (GET "rota?...")
// and ItensRota (GET "rota/<id>/itens"). A test scripts the next answer of a
// path with Roteiro.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/sandbox/peers.h"
#include "platform/net/json.h"
#include "platform/net/url.h"
#include "support/peer_teste.h"

namespace teste {

class PeerRavex : public PeerTeste {
public:
    PeerRavex() : PeerTeste([this](const peers::RecordedRequest& r) { return Atende(r); }) {}
    // The API row's URL: resources are appended to it.
    std::string Url() const { return peer_.BaseUrl() + "/api/"; }

    std::string Usuario = "korva.ravex";
    std::string Senha = "S3nha-Ravex!";

    // identificador -> trip id; trip id -> (point of reference -> delivery id)
    std::map<std::string, std::string> Viagens;
    std::map<std::string, std::map<std::string, std::string>> Entregas;
    std::set<std::string> Canceladas;
    // document -> carrier id; code -> point of reference id; UF -> state id;
    // state id + "/" + city name -> city id
    std::map<std::string, std::string> Transportadoras, PontosReferencia, Estados, Cidades;
    // Every registration: its path and body, in order.
    std::vector<std::pair<std::string, net::Json>> Registros;
    // The planner's routes and the items of each route.
    net::Json Rotas = net::Json::array();
    std::map<std::string, net::Json> ItensRota;
    long long ProximoId = 5001;

    void Roteiro(const std::string& prefixo, int status, const std::string& corpo, const std::string& metodo = "") {
        roteiros_.Adiciona({prefixo, metodo}, peers::Reply(status, corpo, "application/json"));
    }
    // "METHOD target" of every request but the token's.
    std::vector<std::string> Chamadas() const {
        std::vector<std::string> r;
        for (const auto& p : peer_.Requests())
            if (p.Path != "/api/token") r.push_back(p.Method + " " + p.Target.substr(p.Target.find("/api/") + 5));
        return r;
    }
    // The body of the last request to that path (under "/api/").
    std::string Corpo(const std::string& caminho, const std::string& metodo = "POST") const {
        std::string r;
        for (const auto& p : peer_.Requests())
            if (p.Method == metodo && p.Path == "/api/" + caminho) r = p.Body;
        return r;
    }
    int Tokens() const {
        std::lock_guard<std::mutex> l(m_);
        return static_cast<int>(tokens_.size());
    }

private:
    static peers::Reply Json(int status, const net::Json& j) { return peers::Reply(status, j.dump(), "application/json"); }
    static peers::Reply Sucesso(const net::Json& dado) { return Json(200, {{"success", true}, {"data", dado}}); }
    static peers::Reply NaoEncontrado() {
        return Json(200, {{"success", false}, {"data", nullptr}, {"message", "Registro não encontrado"}});
    }
    peers::Reply Recusa(const std::string& motivo) {
        violacoes_.Anota(motivo);
        return Json(401, {{"success", false}, {"message", motivo}});
    }
    // The segments of the path as written (a value may hold an encoded
    // "/"), each decoded.
    static std::vector<std::string> Partes(const std::string& caminho) {
        std::vector<std::string> r;
        size_t i = 0;
        while (i <= caminho.size()) {
            const size_t j = caminho.find('/', i);
            r.push_back(net::UrlDecode(caminho.substr(i, j == std::string::npos ? std::string::npos : j - i), false));
            if (j == std::string::npos) break;
            i = j + 1;
        }
        return r;
    }
    std::string Novo(const std::string& caminho, const net::Json& corpo) {
        Registros.push_back({caminho, corpo});
        return std::to_string(ProximoId++);
    }
    static peers::Reply Achado(const std::map<std::string, std::string>& m, const std::string& chave) {
        auto it = m.find(chave);
        if (it == m.end()) return NaoEncontrado();
        return Sucesso(net::Json{{"id", it->second}});
    }

    peers::Reply Atende(const peers::RecordedRequest& r) {
        std::lock_guard<std::mutex> l(m_);
        if (r.Path == "/api/token") {
            if (r.Method != "POST" || r.FormValue("password") != Senha || r.FormValue("username") != Usuario ||
                r.FormValue("grant_type") != "password")
                return Json(401, {{"error", "invalid_grant"}});
            tokens_.insert("tok-rvx-" + std::to_string(tokens_.size() + 1));
            return Json(200, {{"access_token", "tok-rvx-" + std::to_string(tokens_.size())}, {"token_type", "bearer"}});
        }
        const std::string bearer = r.Header("Authorization");
        if (bearer.rfind("Bearer ", 0) != 0 || !tokens_.count(bearer.substr(7)))
            return Recusa("token ausente ou desconhecido em " + r.Path);
        net::Json corpo;
        try {
            corpo = net::ParseJson(r.Body.empty() ? std::string("{}") : r.Body);
        } catch (const std::exception&) {
            return Recusa("corpo que não é JSON em " + r.Path);
        }
        const std::string caminho = r.Path.substr(std::string("/api/").size());
        if (auto resposta = roteiros_.Toma([&](const ChaveCaminho& c) { return c.Serve(r.Method, caminho); }))
            return *resposta;
        std::string alvo = r.Target.substr(r.Target.find("/api/") + 5);
        alvo = alvo.substr(0, alvo.find('?'));
        const std::vector<std::string> p = Partes(alvo);
        const std::string& m = r.Method;
        const size_t n = p.size();
        if (p[0] == "viagem-faturada") {
            if (m == "GET" && n == 3 && p[1] == "identificador") return Achado(Viagens, p[2]);
            if (m == "POST" && n == 1) {
                const std::string id = Novo(caminho, corpo);
                Viagens[net::JsonString(corpo, "identificador")] = id;
                return Sucesso(id);
            }
            if (n >= 2 && m == "PUT" && n == 3 && p[2] == "cancelar") {
                bool existe = false;
                for (const auto& v : Viagens) existe = existe || v.second == p[1];
                if (!existe) return NaoEncontrado();
                Canceladas.insert(p[1]);
                return Sucesso(true);
            }
            if (n >= 3 && p[2] == "entrega") {
                bool existe = false;
                for (const auto& v : Viagens) existe = existe || v.second == p[1];
                if (!existe) return NaoEncontrado();
                if (m == "GET" && n == 4) return Achado(Entregas[p[1]], p[3]);
                if (m == "POST" && n == 3) {
                    const std::string id = Novo(caminho, corpo);
                    Entregas[p[1]][net::JsonString(corpo, "pontoReferenciaId")] = id;
                    return Sucesso(id);
                }
                if (m == "POST" && (n == 5 || n == 7) && p[4] == "nota-fiscal") return Sucesso(Novo(caminho, corpo));
            }
        }
        if (m == "POST" && n == 1 &&
            (p[0] == "tipo-veiculo" || p[0] == "veiculo" || p[0] == "grupo-referencia" || p[0] == "produto" ||
             p[0] == "pedido"))
            return Sucesso(Novo(caminho, corpo));
        if (m == "POST" && n == 3 && p[0] == "pedido" && p[2] == "item") return Sucesso(Novo(caminho, corpo));
        if (m == "GET" && n == 3 && p[0] == "transportadora" && p[1] == "cnpj") return Achado(Transportadoras, p[2]);
        if (m == "GET" && n == 1 && p[0] == "estado") return Achado(Estados, r.QueryValue("sigla"));
        if (m == "GET" && n == 1 && p[0] == "cidade")
            return Achado(Cidades, r.QueryValue("estadoId") + "/" + r.QueryValue("nome"));
        if (p[0] == "ponto-referencia") {
            if (m == "GET" && n == 3 && p[1] == "codigo") {
                auto it = PontosReferencia.find(p[2]);
                if (it == PontosReferencia.end()) return Sucesso(nullptr);
                return Sucesso(net::Json{{"id", it->second}});
            }
            if (m == "POST" && n == 1) {
                const std::string id = Novo(caminho, corpo);
                PontosReferencia[net::JsonString(corpo, "codigo")] = id;
                return Sucesso(id);
            }
        }
        if (p[0] == "rota") {
            if (m == "GET" && n == 1) return Sucesso(Rotas);
            if (m == "GET" && n == 3 && p[2] == "itens") {
                auto it = ItensRota.find(p[1]);
                return it == ItensRota.end() ? NaoEncontrado() : Sucesso(it->second);
            }
            if (m == "PUT" && n >= 3 && p[n - 1] == "cancelar") {
                bool existe = false;
                for (const auto& rota : Rotas) existe = existe || net::JsonString(rota, "id") == p[1];
                if (!existe) return NaoEncontrado();
                Registros.push_back({caminho, corpo});
                return Sucesso("Rota " + p[1] + " cancelada");
            }
        }
        return Json(404, {{"success", false}, {"message", "recurso desconhecido"}});
    }

    mutable std::mutex m_;
    FilaRoteiro<peers::Reply, ChaveCaminho> roteiros_;
    std::set<std::string> tokens_;
};

}  // namespace teste
