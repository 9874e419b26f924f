// The loopback authority's service status (see sefaz.h): each authoriser
// answers at a path of its own, "/status/<authoriser>/<service>", so the
// test sees which authoriser a component asked.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "host/sandbox/sefaz.h"
#include "platform/xml/schema.h"
#include "platform/xml/xml.h"

namespace peers {

namespace {

const char* const kStatusSoap12 = "http://www.w3.org/2003/05/soap-envelope";

struct ServicoStatus {
    const char* Documento;  // the settings section
    const char* Chave;      // its key in the servers table
    const char* Caminho;    // the last part of the path
    const char* Wsdl;
    const char* Resultado;  // the reply's element around the message
    const char* Namespace;
    const char* Raiz;       // the request's element
    const char* Esquema;
    const char* Retorno;    // the reply's element
    std::vector<const char*> Contingencia;
};

const ServicoStatus kServicosStatus[] = {
    {"NFe", "NFeStatusServico", "NFeStatusServico4", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4",
     "nfeResultMsg", xml::kNFeNamespace, "consStatServ", "consStatServ_v4.00.xsd", "retConsStatServ",
     {"SVCAN", "SVCRS"}},
    {"NFCe", "NFeStatusServico", "NFCeStatusServico4", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4",
     "nfeResultMsg", xml::kNFeNamespace, "consStatServ", "consStatServ_v4.00.xsd", "retConsStatServ", {}},
    {"CTe", "CTeStatusServico", "CTeStatusServicoV4", "http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4",
     "cteStatusServicoCTResult", xml::kCTeNamespace, "consStatServCTe", "consStatServCTe_v4.00.xsd",
     "retConsStatServCTe", {"SVCRS", "SVCSP"}},
};

}  // namespace

std::string SefazTeste::ServidoresStatus(const std::string& secao, const std::string& uf) const {
    std::string linhas;
    for (const ServicoStatus& s : kServicosStatus) {
        if (secao != s.Documento) continue;
        linhas += uf + "." + s.Chave + "=" + Url("status/" + uf + "/" + s.Caminho) + "\n";
        for (const char* svc : s.Contingencia) {
            linhas += std::string(svc) + "." + s.Chave + "=" + Url("status/" + std::string(svc) + "/" + s.Caminho) + "\n";
            // A send in contingency goes to this authority's authorisation
            // services under the contingency authoriser's path, so it
            // answers as that authoriser.
            if (secao == "NFe")
                for (const char* servico : {"NFeAutorizacao", "NFeRetAutorizacao", "NFeConsultaProtocolo"})
                    linhas += std::string(svc) + "." + servico + "=" +
                              Url("svc/" + std::string(svc) + "/" + servico + "4") + "\n";
            if (secao == "CTe")
                linhas += std::string(svc) + ".CTeRecepcaoSinc=" + Url("svc/" + std::string(svc) + "/CTeRecepcaoSincV4") +
                          "\n";
        }
    }
    return linhas;
}

void SefazTeste::LeArquivoServico() {
    if (ArquivoServico.empty()) return;
    std::set<std::string> parados;
    std::ifstream in(ArquivoServico);
    std::string linha;
    while (std::getline(in, linha)) {
        std::istringstream campos(linha);
        std::string uf, status;
        campos >> uf >> status;
        if (uf.size() != 2 || (status != "108" && status != "109")) continue;
        for (char& c : uf) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ParalisaServico(uf, status);
        parados.insert(uf);
    }
    for (const std::string& uf : paradosPorArquivo_)
        if (!parados.count(uf)) RetomaServico(uf);
    paradosPorArquivo_ = parados;
}

std::vector<SefazTeste::ConsultaStatus> SefazTeste::ConsultasStatus() const {
    std::lock_guard<std::mutex> trava(m_);
    return consultasStatus_;
}

Reply SefazTeste::RespondeStatus(const RecordedRequest& req) {
    // "/status/<authoriser>/<service>"
    const std::string resto = req.Path.substr(std::string("/status/").size());
    const auto barra = resto.find('/');
    const std::string autorizador = resto.substr(0, barra);
    const std::string caminho = barra == std::string::npos ? std::string() : resto.substr(barra + 1);
    const ServicoStatus* servico = nullptr;
    for (const ServicoStatus& s : kServicosStatus)
        if (caminho == s.Caminho) servico = &s;
    if (!servico) return Reply(404, "serviço desconhecido");

    ConsultaStatus c;
    c.Documento = servico->Documento;
    c.Autorizador = autorizador;
    const xml::Namespaces ns{{"d", servico->Namespace}};
    try {
        const xml::Document pedido = xml::Document::Parse(req.Body);
        const xml::Node msg = pedido.SelectFirst(std::string("//d:") + servico->Raiz, ns);
        const xml::Document doc = xml::Document::Parse(msg ? msg.ToString() : std::string("<vazio/>"));
        c.Xml = doc.ToString(xml::Encoding::Utf8, false, false);
        c.ErrosEsquema = EsquemaCompilado(servico->Esquema)->Validate(doc);
        c.Ambiente = doc.Value("//d:tpAmb", ns);
        c.CodigoUF = doc.Value("//d:cUF", ns);
    } catch (const std::exception& e) {
        c.ErrosEsquema.push_back(e.what());
    }
    RespostaStatus resposta;
    bool foraDoAr = false;
    {
        std::lock_guard<std::mutex> trava(m_);
        consultasStatus_.push_back(c);
        if (auto it = StatusServico.find(autorizador); it != StatusServico.end()) resposta = it->second;
        foraDoAr = std::find(StatusForaDoAr.begin(), StatusForaDoAr.end(), autorizador) != StatusForaDoAr.end();
    }
    if (foraDoAr) return Reply(503, "Service Unavailable");

    const std::string ret = std::string("<") + servico->Retorno + " versao=\"4.00\" xmlns=\"" + servico->Namespace +
                            "\"><tpAmb>" + (c.Ambiente.empty() ? std::string("2") : c.Ambiente) +
                            "</tpAmb><verAplic>" + autorizador + "_TESTE</verAplic><cStat>" + xml::Escape(resposta.Status) +
                            "</cStat><xMotivo>" + xml::Escape(resposta.Motivo) + "</xMotivo><cUF>" +
                            (c.CodigoUF.empty() ? std::string("42") : c.CodigoUF) +
                            "</cUF><dhRecbto>" + AgoraAutoridade() + "</dhRecbto><tMed>1</tMed></" + servico->Retorno +
                            ">";
    return Reply(200,
                 std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"") +
                     kStatusSoap12 + "\"><soap12:Body><" + servico->Resultado + " xmlns=\"" + servico->Wsdl + "\">" +
                     ret + "</" + servico->Resultado + "></soap12:Body></soap12:Envelope>",
                 "application/soap+xml; charset=utf-8");
}

}  // namespace peers
