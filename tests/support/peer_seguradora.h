// The cargo insurer's endorsement service (ATM's "ATMWebSvr") played on a
// loopback HTTPS peer signed by the test CA, at "/index.soap".
//
// Every request must be a SOAP 1.1 POST in ISO-8859-1 ("text/xml;
// charset=ISO-8859-1", the XML declaration saying so, no Content-Encoding
// header), with the SOAPAction "urn:ATMWebSvr#<operation>" (quoted) and the
// RPC/encoded operation element in "urn:ATMWebSvr"; what fails a check is
// answered with a SOAP fault (status 500) and kept in Violacoes(). Of the
// service's operations averbaCTe20 is played: its four parts (usuario,
// senha, codatm, xmlCTe) are kept in order as sent (Partes()); a login the
// insurer does not know is refused with ERRO code "900"; a CT-e (or
// cancellation) endorsed before is answered with ERRO code "001" and the
// first endorsement's protocol, as ATM does; otherwise the document is
// endorsed (AVERBADO, or TESTE while ModoTeste) with the next protocol
// number. A test scripts the next answer text with Roteiro.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/sandbox/peers.h"
#include "platform/rtl/encoding.h"
#include "platform/xml/xml.h"
#include "support/peer_soap.h"
#include "support/peer_teste.h"

namespace teste {

class PeerSeguradora : public PeerTeste {
public:
    PeerSeguradora() : PeerTeste([this](const peers::RecordedRequest& r) { return Atende(r); }) {}
    // The host setting of the deployment: scheme, address and port.
    std::string Host() const { return peer_.BaseUrl(); }

    std::string Usuario = "transportes.korva";
    std::string Senha = "atm-s3nha";
    std::string CodigoAtm = "10471";
    bool ModoTeste = false;
    int ProximoProtocolo = 999;

    // The next answer text of averbaCTe20, instead of the service's own.
    void Roteiro(const std::string& resposta) { roteiros_.Adiciona(resposta); }
    size_t Chamadas() const { return peer_.RequestCount(); }
    // The parts of each averbaCTe20 call, as (name, text) in the order sent.
    std::vector<std::vector<std::pair<std::string, std::string>>> Partes() const { return partes_.Todas(); }

    // An answer of the service's kinds, as ATM writes them.
    static std::string Averbado(const std::string& elemento, const std::string& numero, const std::string& protocolo) {
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Averbacao><" + elemento + "><NUMDOC>" + numero +
               "</NUMDOC><SERIEDOC>1</SERIEDOC><FILIALDOC>0001</FILIALDOC><CNPJEMISSOR>11222333000181</CNPJEMISSOR>"
               "<PROTOCOLO><DATA>2025-03-05</DATA><HORA>10:20:30</HORA><PROTOCOLONUMERO>" +
               protocolo + "</PROTOCOLONUMERO></PROTOCOLO></" + elemento + "></Averbacao>";
    }
    static std::string Erro(const std::string& numero, const std::string& codigo, const std::string& descricao,
                            const std::string& protocolo = "") {
        std::string detalhe = "<CODIGO>" + codigo + "</CODIGO><VALORENVIADO>" + numero +
                              "</VALORENVIADO><VALORESPERADO></VALORESPERADO><LIMITE>0</LIMITE><DESCCOMPLETA>" +
                              xml::Escape(descricao) + "</DESCCOMPLETA>";
        if (!protocolo.empty())
            detalhe += "<PROTOCOLO><DATA>2025-03-04</DATA><HORA>08:00:00</HORA><PROTOCOLONUMERO>" + protocolo +
                       "</PROTOCOLONUMERO></PROTOCOLO>";
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Averbacao><ERRO><NUMDOC>" + numero +
               "</NUMDOC><SERIEDOC>1</SERIEDOC><FILIALDOC>0001</FILIALDOC><CNPJEMISSOR>11222333000181</CNPJEMISSOR>"
               "<ERRODETALHE>" +
               detalhe + "</ERRODETALHE></ERRO></Averbacao>";
    }

private:
    static constexpr const char* kNs = "urn:ATMWebSvr";

    static peers::Reply Falha(const std::string& motivo) {
        return peers::Reply(500,
                            rtl::Utf8ToLatin1("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope "
                                              "xmlns:SOAP-ENV=\"" +
                                              std::string(kNsEnvelopeSoap11) +
                                              "\"><SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>"
                                              "<faultstring>" +
                                              xml::Escape(motivo) +
                                              "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>"),
                            "text/xml; charset=ISO-8859-1");
    }
    peers::Reply Recusa(const std::string& motivo) {
        violacoes_.Anota(motivo);
        return Falha(motivo);
    }
    // The RPC answer: one string part, escaped, in ISO-8859-1.
    static peers::Reply Resposta(const std::string& texto) {
        return peers::Reply(
            200,
            rtl::Utf8ToLatin1(
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" +
                std::string(kNsEnvelopeSoap11) +
                "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body><ns1:averbaCTe20Response "
                "xmlns:ns1=\"urn:ATMWebSvr\"><return xsi:type=\"xsd:string\">" +
                xml::Escape(texto) + "</return></ns1:averbaCTe20Response></SOAP-ENV:Body></SOAP-ENV:Envelope>"),
            "text/xml; charset=ISO-8859-1");
    }

    peers::Reply Atende(const peers::RecordedRequest& r) {
        std::lock_guard<std::mutex> l(m_);
        if (r.Method != "POST" || r.Path != "/index.soap") return Recusa("endereço " + r.Path);
        if (r.Header("Content-Type") != "text/xml; charset=ISO-8859-1")
            return Recusa("Content-Type " + r.Header("Content-Type"));
        if (r.HasHeader("Content-Encoding")) return Recusa("Content-Encoding " + r.Header("Content-Encoding"));
        if (r.Body.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0) != 0)
            return Recusa("declaração XML sem ISO-8859-1");
        const PedidoSoap pedido = LePedidoSoap11(r.Body, "envelope que não é XML em ISO-8859-1");
        if (!pedido.recusa.empty()) return Recusa(pedido.recusa);
        const xml::Node op = pedido.operacao;
        if (!op || op.NamespaceUri() != kNs) return Recusa("operação fora do namespace urn:ATMWebSvr");
        const std::string operacao(op.Name());
        if (r.Header("SOAPAction") != "\"urn:ATMWebSvr#" + operacao + "\"")
            return Recusa("SOAPAction " + r.Header("SOAPAction") + " para " + operacao);
        if (operacao != "averbaCTe20") return Recusa("operação " + operacao + " não atendida");
        std::vector<std::pair<std::string, std::string>> partes;
        for (const xml::Node& c : op.Children()) partes.emplace_back(std::string(c.Name()), c.Text());
        partes_.Anota(partes);
        const char* nomes[] = {"usuario", "senha", "codatm", "xmlCTe"};
        if (partes.size() != 4) return Recusa("averbaCTe20 com " + std::to_string(partes.size()) + " partes");
        for (size_t i = 0; i < 4; ++i)
            if (partes[i].first != nomes[i]) return Recusa("parte " + partes[i].first + " no lugar de " + nomes[i]);
        if (auto texto = roteiros_.Toma()) return Resposta(*texto);
        const std::string& xmlCTe = partes[3].second;
        std::string numero, chave;
        try {
            xml::Document cte = xml::Document::Parse(xmlCTe);
            numero = cte.Root().Value("//*[local-name()='nCT']");
            chave = cte.Root().Value("//*[local-name()='infCte']/@Id | //*[local-name()='chCTe']");
        } catch (const std::exception&) {
            return Resposta(Erro("", "100", "Arquivo XML inválido."));
        }
        if (partes[0].second != Usuario || partes[1].second != Senha || partes[2].second != CodigoAtm)
            return Resposta(Erro(numero, "900", "Usuário, senha ou código ATM inválido."));
        const std::string documento = chave + (xmlCTe.find("procEventoCTe") != std::string::npos ? "#canc" : "");
        auto antes = averbados_.find(documento);
        if (antes != averbados_.end())
            return Resposta(Erro(numero, "001", "Documento já averbado.", antes->second));
        const std::string protocolo = std::to_string(ProximoProtocolo++);
        averbados_[documento] = protocolo;
        return Resposta(Averbado(ModoTeste ? "TESTE" : "AVERBADO", numero, protocolo));
    }

    std::mutex m_;
    FilaRoteiro<std::string> roteiros_;
    Anotacoes<std::vector<std::pair<std::string, std::string>>> partes_;
    std::map<std::string, std::string> averbados_;  // document -> protocol
};

}  // namespace teste
