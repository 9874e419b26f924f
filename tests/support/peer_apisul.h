// ApisulLog's SMP service played on a loopback HTTPS peer signed by the test
// CA, at "/ApisulLog.Integracao.SMP.svc".
//
// Every request must be a SOAP 1.1 POST with "text/xml; charset=utf-8", the
// SOAPAction "http://tempuri.org/ISMP/<operation>" (quoted), an envelope whose
// Body holds the operation's wrapper in the service namespace with `token`
// first and equal to Token, and the parameter element of the operation; what
// fails a check is answered with a SOAP fault (status 500) and kept in
// Violacoes(). The service keeps the SMPs it registered (number -> status):
// InsereSMP answers TransacaoOk with one success message and the next
// NumeroSMP of year Ano; BuscaSMP answers the SMP with its Status; CancelaSMP
// answers SMPCancelada and marks it "Cancelada"; InserePreSMP, whose members
// must all be in the pre-SMP's data-contract namespace, answers TransacaoOk
// with one success message. A test scripts the next
// answer of an operation with Roteiro.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/sandbox/peers.h"
#include "platform/xml/xml.h"
#include "support/peer_soap.h"
#include "support/peer_teste.h"

namespace teste {

inline const char* const kNsServicoApisul = "http://tempuri.org/";
inline const char* const kNsRetornoApisul = "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno";
inline const char* const kNsPreSMPApisul =
    "http://schemas.datacontract.org/2004/07/ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP";
inline const char* const kNsModeloRetornoApisul = "http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno";

// A reply envelope as WCF writes it: the result's members in `membros`
// (prefixes a: result class, b: RetornoMensagem's namespace, i: xsi).
inline std::string EnvelopeApisul(const std::string& operacao, const std::string& membros) {
    return std::string("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><") + operacao +
           "Response xmlns=\"" + kNsServicoApisul + "\"><" + operacao + "Result xmlns:a=\"" + kNsRetornoApisul +
           "\" xmlns:b=\"" + kNsModeloRetornoApisul + "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" +
           membros + "</" + operacao + "Result></" + operacao + "Response></s:Body></s:Envelope>";
}
// A message list ("MensagensErro", "MensagensSucesso", ...) of (code, text).
inline std::string MensagensApisul(const std::string& lista, const std::vector<std::pair<int, std::string>>& m) {
    std::string r = "<b:" + lista + ">";
    for (const auto& [c, t] : m)
        r += "<b:RetornoMensagem><b:Codigo>" + std::to_string(c) + "</b:Codigo><b:Mensagem>" + xml::Escape(t) +
             "</b:Mensagem></b:RetornoMensagem>";
    return r + "</b:" + lista + ">";
}

class PeerApisul : public PeerTeste {
public:
    PeerApisul()
        : PeerTeste([this](const peers::RecordedRequest& r) {
              peers::Reply resposta = Atende(r);
              respostas_.Anota(resposta.Body);
              return resposta;
          }) {}
    std::string Url() const { return peer_.BaseUrl() + "/ApisulLog.Integracao.SMP.svc"; }

    int Token = 730011;
    int Ano = 2025;
    int ProximoNumero = 1234;
    // NumeroSMP -> Status.
    std::map<int, std::string> SMPs;

    void Roteiro(const std::string& operacao, int status, const std::string& envelope) {
        roteiros_.Adiciona(operacao, peers::Reply(status, envelope, "text/xml; charset=utf-8"));
    }
    // The bodies answered, in order.
    std::vector<std::string> Respostas() const { return respostas_.Todas(); }
    // The operations called, in order.
    std::vector<std::string> Operacoes() const { return operacoes_.Todas(); }

private:
    static peers::Reply Falha(const std::string& motivo) {
        return peers::Reply(500,
                            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                            "<faultcode>s:Client</faultcode><faultstring>" +
                                xml::Escape(motivo) + "</faultstring></s:Fault></s:Body></s:Envelope>",
                            "text/xml; charset=utf-8");
    }
    peers::Reply Recusa(const std::string& motivo) {
        violacoes_.Anota(motivo);
        return Falha(motivo);
    }

    peers::Reply Atende(const peers::RecordedRequest& r) {
        std::lock_guard<std::mutex> l(m_);
        if (r.Method != "POST" || r.Path != "/ApisulLog.Integracao.SMP.svc") return Recusa("endereço " + r.Path);
        if (r.Header("Content-Type") != "text/xml; charset=utf-8") return Recusa("Content-Type " + r.Header("Content-Type"));
        const PedidoSoap pedido = LePedidoSoap11(r.Body);
        if (!pedido.recusa.empty()) return Recusa(pedido.recusa);
        const xml::Node op = pedido.operacao;
        if (!op || op.NamespaceUri() != kNsServicoApisul) return Recusa("operação fora do namespace do serviço");
        const std::string operacao(op.Name());
        operacoes_.Anota(operacao);
        if (r.Header("SOAPAction") != "\"" + std::string(kNsServicoApisul) + "ISMP/" + operacao + "\"")
            return Recusa("SOAPAction " + r.Header("SOAPAction") + " para " + operacao);
        const xml::Node primeiro = op.FirstChild();
        if (!primeiro || primeiro.Name() != "token" || primeiro.NamespaceUri() != kNsServicoApisul ||
            primeiro.Text() != std::to_string(Token))
            return Recusa("token ausente ou errado em " + operacao);

        if (auto resposta = roteiros_.Toma([&](const std::string& o) { return o == operacao; })) return *resposta;

        const char* parametros[][2] = {{"InsereSMP", "smp"},
                                       {"BuscaSMP", "buscaSMPModeloIntegracao"},
                                       {"CancelaSMP", "cancelaSMPModeloIntegracao"},
                                       {"InserePreSMP", "preSMP"}};
        xml::Node parametro;
        for (const auto& p : parametros)
            if (operacao == p[0]) parametro = op.Child(p[1]);
        if (!parametro) return Recusa("parâmetro ausente em " + operacao);
        const std::string ok = "<b:MensagensErro/><b:TransacaoOk>true</b:TransacaoOk>";
        if (operacao == "InserePreSMP") {
            // Every member of the pre-SMP, nested ones included, belongs to
            // the pre-SMP's own data contract.
            std::string fora;
            std::function<void(xml::Node)> confere = [&](xml::Node n) {
                for (xml::Node c = n.FirstChild(); c; c = c.Next())
                    if (c.IsElement()) {
                        if (c.NamespaceUri() != kNsPreSMPApisul && fora.empty()) fora = std::string(c.Name());
                        confere(c);
                    }
            };
            confere(parametro);
            if (!fora.empty()) return Recusa("membro " + fora + " fora do contrato do pré-SMP");
            return Resposta(operacao, ok + "<b:MensagensAviso/>" +
                                          MensagensApisul("MensagensSucesso", {{1, "Pré-SMP inserida com sucesso"}}));
        }
        if (operacao == "InsereSMP") {
            const int numero = ProximoNumero++;
            SMPs[numero] = "Em aprovação";
            return Resposta(operacao, ok + "<b:MensagensAviso/>" +
                                          MensagensApisul("MensagensSucesso", {{1, "SMP inserida com sucesso"}}) +
                                          "<a:AnoSMP>" + std::to_string(Ano) + "</a:AnoSMP><a:IdSMP>" +
                                          std::to_string(900000 + numero) + "</a:IdSMP><a:NumeroSMP>" +
                                          std::to_string(numero) + "</a:NumeroSMP>");
        }
        const int numero = std::atoi(parametro.ChildText("NumeroSMP").c_str());
        auto it = SMPs.find(numero);
        if (it == SMPs.end())
            return Resposta(operacao, MensagensApisul("MensagensErro", {{404, "SMP não encontrada"}}) +
                                          "<b:TransacaoOk>false</b:TransacaoOk>");
        if (operacao == "BuscaSMP")
            return Resposta(operacao, ok + "<a:SMP xmlns:c=\"http://schemas.datacontract.org/2004/07/"
                                           "ApisulLog.Integracao.Modelo\"><c:AnoSMP>" +
                                          std::to_string(Ano) + "</c:AnoSMP><c:NumeroSMP>" + std::to_string(numero) +
                                          "</c:NumeroSMP><c:Status>" + xml::Escape(it->second) +
                                          "</c:Status></a:SMP>");
        it->second = "Cancelada";
        return Resposta(operacao, ok + "<a:SMPCancelada>true</a:SMPCancelada>");
    }
    static peers::Reply Resposta(const std::string& operacao, const std::string& membros) {
        return peers::Reply(200, EnvelopeApisul(operacao, membros), "text/xml; charset=utf-8");
    }

    std::mutex m_;
    FilaRoteiro<peers::Reply, std::string> roteiros_;
    Anotacoes<std::string> operacoes_, respostas_;
};

}  // namespace teste
