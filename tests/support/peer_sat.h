// The e-document manager instance of a point of sale that drives its SAT
// device, played on a loopback HTTPS peer signed by the test CA: the
// manager's "nfce" requests as CF-e (send, offline query by integration id,
// cancellation, print), answered as fields split by the configured
// delimiter.
//
// Every request must carry the manager's cookie ("ManagerAPIWeb=cnpj=...
// &grupo=...&usuario=...&senha=...;") with the instance's login and no
// Content-Encoding header; what fails a check is answered 401 and kept in
// Violacoes(). A sent TX2 text is kept by its IdIntegracao, given the next
// number and a key, and authorised ("06000"); the query answers the
// coupon's key, status, emission date and time and number, or "Nenhum
// registro foi encontrado"; a cancellation by key answers "07000" and marks
// it cancelled ("07000" in later queries), an unknown key "07001". A print
// as PDF answers the URL of the coupon's PDF, served under "/pdf/". A test
// replaces the next answer with Enqueue.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/sandbox/peers.h"
#include "platform/net/url.h"
#include "support/peer_teste.h"

namespace teste {

class PeerSat : public PeerTeste {
public:
    PeerSat() : PeerTeste([this](const peers::RecordedRequest& r) { return Atende(r); }) {}
    // The register's SAT address and port as the PDV row holds them.
    std::string Ip() const { return "127.0.0.1"; }
    std::string Porta() const { return std::to_string(peer_.Port()); }
    void Enqueue(const std::string& corpo) { peer_.Enqueue(peers::Reply(200, corpo)); }

    std::string Delimitador = "|";
    std::string Cnpj = "11222333000181";
    std::string Grupo = "PDV";
    std::string Usuario = "caixa.sat";
    std::string Senha = "s4t-segredo";
    std::string DataEmissao = "2025-03-05";
    std::string HoraEmissao = "10:20:30";
    int ProximoNumero = 4512;

    struct Cupom {
        std::string tx2;
        std::string chave;
        std::string numero;
        std::string stat = "06000";
    };
    std::map<std::string, Cupom> Cupons;  // by IdIntegracao

private:
    peers::Reply Recusa(const std::string& motivo) {
        violacoes_.Anota(motivo);
        return peers::Reply(401, "EXCEPTION" + Delimitador + "401" + Delimitador + motivo);
    }
    std::string Campos(const std::vector<std::string>& campos) const {
        std::string r;
        for (size_t i = 0; i < campos.size(); ++i) r += (i ? Delimitador : "") + campos[i];
        return r;
    }
    // The value of the TX2 line "nome=...", "" when none.
    static std::string Linha(const std::string& texto, const std::string& nome) {
        size_t p = 0;
        while (p < texto.size()) {
            size_t fim = texto.find_first_of("\r\n", p);
            if (fim == std::string::npos) fim = texto.size();
            if (texto.compare(p, nome.size() + 1, nome + "=") == 0) return texto.substr(p + nome.size() + 1, fim - p - nome.size() - 1);
            p = texto.find_first_not_of("\r\n", fim);
            if (p == std::string::npos) break;
        }
        return {};
    }

    peers::Reply Atende(const peers::RecordedRequest& r) {
        std::lock_guard<std::mutex> l(m_);
        // The PDFs the print request names are plain files of the instance.
        if (r.Method == "GET" && r.Path.rfind("/pdf/", 0) == 0)
            return peers::Reply(200, "%PDF-1.4 " + r.Path.substr(5), "application/pdf");
        const std::string cookie =
            "ManagerAPIWeb=cnpj=" + Cnpj + "&grupo=" + Grupo + "&usuario=" + Usuario + "&senha=" + Senha + ";";
        if (r.Header("Cookie") != cookie) return Recusa("login do gerenciador");
        if (r.HasHeader("Content-Encoding")) return Recusa("Content-Encoding " + r.Header("Content-Encoding"));
        if (r.Method == "POST" && r.Path == "/ManagerAPIWeb/nfce/envia") {
            const std::string tx2 = net::UrlDecode(r.Body);
            const std::string id = Linha(tx2, "IdIntegracao");
            if (id.empty()) return peers::Reply(200, "EXCEPTION" + Delimitador + "0" + Delimitador + "TX2 sem IdIntegracao");
            Cupom c;
            c.tx2 = tx2;
            c.numero = std::to_string(ProximoNumero++);
            c.chave = "CFe352503112223330001815900012345" + c.numero + "00001";
            Cupons[id] = c;
            return peers::Reply(200, Campos({"135250000" + c.numero, c.chave, "06000", "Emitido com sucesso + conteudo notas."}));
        }
        if (r.Method == "GET" && r.Path == "/ManagerAPIWeb/nfce/consultaoffline") {
            if (r.QueryValue("consulta") != "sat") return Recusa("consulta " + r.QueryValue("consulta"));
            const std::string filtro = r.QueryValue("filtro");
            const std::string id = filtro.rfind("idintegracao=", 0) == 0 ? filtro.substr(13) : "";
            auto i = Cupons.find(id);
            if (i == Cupons.end()) return peers::Reply(200, "Nenhum registro foi encontrado");
            return peers::Reply(200, Campos({i->second.chave, "CFe", i->second.stat, "59", DataEmissao, HoraEmissao,
                                             i->second.numero, "000123456", "1", "Cupom processado"}));
        }
        if (r.Method == "POST" && r.Path == "/ManagerAPIWeb/nfce/cancela") {
            // The body is one encoded line: "chavenota=<key>" as a whole.
            const std::string corpo = net::UrlDecode(r.Body);
            if (corpo.rfind("chavenota=", 0) != 0) return Recusa("cancelamento sem chavenota");
            const std::string chave = corpo.substr(10);
            for (auto& [id, c] : Cupons)
                if (c.chave == chave) {
                    c.stat = "07000";
                    return peers::Reply(200, Campos({"2252500099", "07000", "Cupom cancelado com sucesso"}));
                }
            return peers::Reply(200, Campos({"", "07001", "Chave de acesso nao encontrada"}));
        }
        if (r.Method == "GET" && r.Path == "/ManagerAPIWeb/nfce/imprime") {
            if (r.QueryValue("ModoImpressao") == "PDF" && r.QueryValue("Url") == "1")
                return peers::Reply(200, peer_.BaseUrl() + "/pdf/" + r.QueryValue("ChaveNota") + ".pdf");
            return peers::Reply(200, "OK");
        }
        return Recusa("pedido " + r.Method + " " + r.Path);
    }

    std::mutex m_;
};

}  // namespace teste
