// The legacy trip-monitoring SOAP service SiviraFullWebServiceSoap played on a
// loopback HTTPS peer signed by the test CA, at "/sivirafull/Service.asmx".
//
// Every request must be a SOAP 1.1 POST with "text/xml; charset=utf-8", the
// SOAPAction "<Namespace>/<operation>" (quoted), an envelope whose Body holds
// ImportarViagem or CancelarViagem in the service namespace with Login and
// Senha equal to the service's; what fails a check is answered with a SOAP
// fault (status 500) and kept in Violacoes(). ImportarViagem keeps the trip
// (its Viagem element's XML) by Identificador and answers the next trip id;
// CancelarViagem answers the id of a trip it knows and 0 otherwise. A test
// scripts the next answer of an operation with Roteiro (Id and Mensagem).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "host/sandbox/peers.h"
#include "platform/xml/xml.h"
#include "support/peer_soap.h"
#include "support/peer_teste.h"

namespace teste {

class PeerSivira : public PeerTeste {
public:
    PeerSivira() : PeerTeste([this](const peers::RecordedRequest& r) { return Atende(r); }) {}
    std::string Url() const { return peer_.BaseUrl() + "/sivirafull/Service.asmx"; }

    std::string Namespace = "http://www.ravex.com.br/sivirafull/Service.asmx";
    std::string Usuario = "korva.sivira";
    std::string Senha = "S3nha-Sivira#9";
    int ProximoId = 57;

    // Identificador -> (trip id, the Viagem element as received).
    std::map<std::string, std::pair<int, std::string>> Viagens;
    // Trip id -> the Anomalia of its withdrawal.
    std::map<int, std::string> Canceladas;

    void Roteiro(const std::string& operacao, int id, const std::string& mensagem) {
        roteiros_.Adiciona(operacao, {id, mensagem});
    }

private:
    static peers::Reply Falha(const std::string& motivo) {
        return peers::Reply(500,
                            "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                            "<soap:Fault><faultcode>soap:Client</faultcode><faultstring>" +
                                xml::Escape(motivo) + "</faultstring></soap:Fault></soap:Body></soap:Envelope>",
                            "text/xml; charset=utf-8");
    }
    peers::Reply Recusa(const std::string& motivo) {
        violacoes_.Anota(motivo);
        return Falha(motivo);
    }
    peers::Reply Resposta(const std::string& operacao, int id, const std::string& mensagem,
                          const std::string& identificador) {
        return peers::Reply(
            200,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
            "envelope/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body><" +
                operacao + "Response xmlns=\"" + Namespace + "\"><" + operacao + "Result><Id>" + std::to_string(id) +
                "</Id><Mensagem>" + xml::Escape(mensagem) + "</Mensagem><Identificador>" + xml::Escape(identificador) +
                "</Identificador></" + operacao + "Result></" + operacao + "Response></soap:Body></soap:Envelope>",
            "text/xml; charset=utf-8");
    }

    peers::Reply Atende(const peers::RecordedRequest& r) {
        std::lock_guard<std::mutex> l(m_);
        if (r.Method != "POST" || r.Path != "/sivirafull/Service.asmx") return Recusa("endereço " + r.Path);
        if (r.Header("Content-Type") != "text/xml; charset=utf-8") return Recusa("Content-Type " + r.Header("Content-Type"));
        const PedidoSoap pedido = LePedidoSoap11(r.Body);
        if (!pedido.recusa.empty()) return Recusa(pedido.recusa);
        const xml::Node op = pedido.operacao;
        if (!op || op.NamespaceUri() != Namespace) return Recusa("operação fora do namespace do serviço");
        const std::string operacao(op.Name());
        if (operacao != "ImportarViagem" && operacao != "CancelarViagem") return Recusa("operação " + operacao);
        if (r.Header("SOAPAction") != "\"" + Namespace + "/" + operacao + "\"")
            return Recusa("SOAPAction " + r.Header("SOAPAction") + " para " + operacao);
        if (op.ChildText("Login") != Usuario || op.ChildText("Senha") != Senha)
            return Recusa("Login ou Senha inválidos em " + operacao);

        if (auto roteiro = roteiros_.Toma([&](const std::string& o) { return o == operacao; }))
            return Resposta(operacao, roteiro->first, roteiro->second, op.ChildText("Identificador"));
        if (operacao == "ImportarViagem") {
            const xml::Node viagem = op.Child("Viagem");
            if (!viagem) return Recusa("ImportarViagem sem Viagem");
            const std::string identificador = viagem.ChildText("Identificador");
            const int id = ProximoId++;
            Viagens[identificador] = {id, viagem.ToString()};
            return Resposta(operacao, id, "Viagem importada com sucesso", identificador);
        }
        const int id = std::atoi(op.ChildText("IdViagem").c_str());
        for (const auto& [identificador, viagem] : Viagens)
            if (viagem.first == id && !Canceladas.count(id)) {
                Canceladas[id] = op.ChildText("Anomalia");
                return Resposta(operacao, id, "Viagem cancelada", identificador);
            }
        return Resposta(operacao, 0, "Viagem não encontrada", op.ChildText("Identificador"));
    }

    std::mutex m_;
    // Operation -> (Id, Mensagem).
    FilaRoteiro<std::pair<int, std::string>, std::string> roteiros_;
};

}  // namespace teste
