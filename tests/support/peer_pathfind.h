// PathFind played on a loopback HTTPS peer signed by the test CA, under
// "/pathfind/".
//
// POST "token" with {"operationCode","userCode","uuid"} answers {"token": ...}
// (401 for other credentials). Every other request must carry the last token
// issued as a bearer authorization, else 401 and a line in Violacoes():
// POST "carregamento" takes [{"idRoute": "...", "pois": [...]}] and answers
// 200; POST "rota/<id>/liberar" answers 202 with an empty body; GET
// "rota/<id>/liberacao" answers {"status": Liberacao} ("PENDING" until a test
// sets "DONE"); POST "rota/<id>/reverter" answers {"status":"REVERTED"}. A
// test scripts the next answer of a path with Roteiro.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "host/sandbox/peers.h"
#include "platform/net/json.h"
#include "support/peer_teste.h"

namespace teste {

class PeerPathFind : public PeerTeste {
public:
    PeerPathFind() : PeerTeste([this](const peers::RecordedRequest& r) { return Atende(r); }) {}
    std::string Url() const { return peer_.BaseUrl() + "/pathfind/"; }

    std::string Operador = "OPER-PF";
    std::string Usuario = "korva.pathfind";
    std::string Senha = "uuid-pathfind-7a1c";
    std::string Liberacao = "PENDING";

    // The next request whose path (under "/pathfind/") begins with `prefixo`
    // gets this answer instead of the service's own.
    void Roteiro(const std::string& prefixo, int status, const std::string& corpo) {
        roteiros_.Adiciona({prefixo, ""}, peers::Reply(status, corpo, "application/json"));
    }
    // "METHOD path" of every request but the token's.
    std::vector<std::string> Chamadas() const {
        std::vector<std::string> r;
        for (const auto& p : peer_.Requests())
            if (p.Path != "/pathfind/token") r.push_back(p.Method + " " + p.Path);
        return r;
    }

private:
    peers::Reply Atende(const peers::RecordedRequest& r) {
        std::lock_guard<std::mutex> l(m_);
        const std::string caminho = r.Path.rfind("/pathfind/", 0) == 0 ? r.Path.substr(10) : r.Path;
        if (r.Method == "POST" && caminho == "token") {
            net::Json j;
            try {
                j = net::ParseJson(r.Body);
            } catch (const std::exception&) {
                return peers::Reply(400, "{\"error\":\"json\"}", "application/json");
            }
            if (net::JsonString(j, "operationCode") != Operador || net::JsonString(j, "userCode") != Usuario ||
                net::JsonString(j, "uuid") != Senha)
                return peers::Reply(401, "{\"error\":\"credenciais\"}", "application/json");
            token_ = "tok-pf-" + std::to_string(++emitidos_);
            return peers::Reply(200, "{\"token\":\"" + token_ + "\"}", "application/json");
        }
        if (token_.empty() || r.Header("Authorization") != "Bearer " + token_) {
            violacoes_.Anota("portador ausente ou errado em " + r.Path);
            return peers::Reply(401, "{\"error\":\"unauthorized\"}", "application/json");
        }
        if (auto resposta = roteiros_.Toma([&](const ChaveCaminho& c) { return c.Serve(r.Method, caminho); }))
            return *resposta;
        if (r.Method == "POST" && caminho == "carregamento") {
            try {
                const net::Json j = net::ParseJson(r.Body);
                if (!j.is_array() || j.size() != 1 || !j.at(0).contains("idRoute") || !j.at(0).contains("pois"))
                    return peers::Reply(400, "{\"error\":\"corpo\"}", "application/json");
            } catch (const std::exception&) {
                return peers::Reply(400, "{\"error\":\"json\"}", "application/json");
            }
            return peers::Reply(200, "{\"message\":\"ok\"}", "application/json");
        }
        auto sufixo = [&](const std::string& s) {
            return caminho.rfind("rota/", 0) == 0 && caminho.size() > s.size() &&
                   caminho.compare(caminho.size() - s.size(), s.size(), s) == 0;
        };
        if (r.Method == "POST" && sufixo("/liberar")) return peers::Reply(202, "", "application/json");
        if (r.Method == "GET" && sufixo("/liberacao"))
            return peers::Reply(200, "{\"status\":\"" + Liberacao + "\"}", "application/json");
        if (r.Method == "POST" && sufixo("/reverter"))
            return peers::Reply(200, "{\"status\":\"REVERTED\"}", "application/json");
        return peers::Reply(404, "{\"error\":\"recurso desconhecido\"}", "application/json");
    }

    std::mutex m_;
    FilaRoteiro<peers::Reply, ChaveCaminho> roteiros_;
    std::string token_;
    int emitidos_ = 0;
};

}  // namespace teste
