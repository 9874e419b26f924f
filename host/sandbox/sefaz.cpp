// The loopback tax authority of the tests (see sefaz.h).
#include "support/sefaz.h"

#include <fstream>

#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"
#include "support/pki.h"

namespace peers {

namespace {

const char* const kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

std::string Envelope(const std::string& resultado, const std::string& wsdl, const std::string& conteudo) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"") + kSoap12 +
           "\"><soap12:Body><" + resultado + " xmlns=\"" + wsdl + "\">" + conteudo + "</" + resultado +
           "></soap12:Body></soap12:Envelope>";
}

TlsOptions Tls() {
    const TestPki& pki = SharedPki();
    TlsOptions t;
    t.CertificateFile = pki.ServerCert.string();
    t.KeyFile = pki.ServerKey.string();
    t.ClientCaFile = pki.CaCert.string();
    return t;
}

}  // namespace

SefazTeste::SefazTeste(std::string pastaEsquemas) : peer(Tls()), pastaEsquemas_(std::move(pastaEsquemas)) {
    peer.SetScript([this](const RecordedRequest& r) { return Responde(r); });
}

SefazTeste::~SefazTeste() { peer.Stop(); }

void SefazTeste::Start() { peer.Start(); }

void SefazTeste::EscreveConfiguracao(const std::string& arquivo, const std::string& secao, const std::string& uf) const {
    const TestPki& pki = SharedPki();
    std::ofstream f(arquivo, std::ios::binary);
    f << "[" << secao << "]\n"
      << "Ambiente=2\nUF=" << uf << "\nCNPJ=11222333000181\n"
      << "CaminhoCertificado=" << pki.ClientP12.string() << "\n"
      << "DiretorioEsquemas=" << pastaEsquemas_ << "\n"
      << "CadeiaCertificados=" << pki.CaCert.string() << "\n"
      << "TimeOut=" << TimeOutMs << "\nTimeOutConexao=5000\n"
      << "[Servidores.Homologacao]\n"
      << "AN.NFeDistribuicaoDFe=" << Url("NFeDistribuicaoDFe") << "\n"
      << "AN.NFeRecepcaoEvento=" << Url("NFeRecepcaoEvento") << "\n"
      << "AN.CTeConsulta=" << Url("CTeConsultaV4") << "\n"
      << "AN.CTeRecepcaoEvento=" << Url("CTeRecepcaoEvento") << "\n"
      << "AN.CTeDistribuicaoDFe=" << Url("CTeDistribuicaoDFe") << "\n";
}

std::vector<SefazTeste::EventoRecebido> SefazTeste::Eventos() const {
    std::lock_guard<std::mutex> trava(m_);
    return eventos_;
}

Reply SefazTeste::Responde(const RecordedRequest& req) {
    if (!RespostaBruta.empty()) return Reply(200, RespostaBruta, "application/soap+xml; charset=utf-8");
    const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}, {"cte", xml::kCTeNamespace}, {"s", kSoap12}};
    const xml::Document pedido = xml::Document::Parse(req.Body);
    if (req.Path == "/NFeDistribuicaoDFe") {
        std::string lote;
        std::string status = StatusDistribuicao;
        if (!DocumentoDistribuicao.empty()) {
            status = StatusComDocumento;
            lote = "<loteDistDFeInt><docZip NSU=\"000000000000001\" schema=\"" +
                   (EsquemaDistribuicao.empty() ? std::string("procNFe_v4.00.xsd") : EsquemaDistribuicao) + "\">" +
                   zipx::EncodeDocZip(DocumentoDistribuicao) + "</docZip></loteDistDFeInt>";
        }
        const std::string ret = std::string("<retDistDFeInt versao=\"1.01\" xmlns=\"") + xml::kNFeNamespace +
                                "\"><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>" + status +
                                "</cStat><xMotivo>" + (lote.empty() ? "Nenhum documento localizado" : "Documento localizado") +
                                "</xMotivo><dhResp>2026-11-20T10:00:00-03:00</dhResp><ultNSU>000000000000001</ultNSU>"
                                "<maxNSU>000000000000001</maxNSU>" + lote + "</retDistDFeInt>";
        return Reply(200,
                     Envelope("nfeDistDFeInteresseResponse", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe",
                              "<nfeDistDFeInteresseResult>" + ret + "</nfeDistDFeInteresseResult>"),
                     "application/soap+xml; charset=utf-8");
    }
    if (req.Path == "/NFeRecepcaoEvento") {
        EventoRecebido e;
        const xml::Node env = pedido.SelectFirst("//nfe:envEvento", ns);
        xml::Document doc = xml::Document::Parse(env ? env.ToString() : std::string("<vazio/>"));
        e.Xml = doc.ToString(xml::Encoding::Utf8, false, false);
        e.ErrosEsquema = xml::Schema::Load(pastaEsquemas_ + "/envConfRecebto_v1.00.xsd")->Validate(doc);
        const xml::VerifyResult v =
            xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(SharedPki().CaCert), "Id"});
        e.AssinaturaValida = v.Valid;
        e.ErroAssinatura = v.Error;
        e.TipoEvento = doc.Value("//nfe:tpEvento", ns);
        e.Chave = doc.Value("//nfe:chNFe", ns);
        e.Orgao = doc.Value("//nfe:cOrgao", ns);
        e.CNPJ = doc.Value("//nfe:CNPJ", ns);
        e.DataHora = doc.Value("//nfe:dhEvento", ns);
        e.Descricao = doc.Value("//nfe:descEvento", ns);
        e.Justificativa = doc.Value("//nfe:xJust", ns);
        {
            std::lock_guard<std::mutex> trava(m_);
            eventos_.push_back(e);
        }
        const std::string ret =
            std::string("<retEnvEvento versao=\"1.00\" xmlns=\"") + xml::kNFeNamespace +
            "\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>AN_TESTE</verAplic><cOrgao>91</cOrgao><cStat>128</cStat>"
            "<xMotivo>Lote de evento processado</xMotivo><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
            "<verAplic>AN_TESTE</verAplic><cOrgao>91</cOrgao><cStat>" + StatusDe(e.Chave) + "</cStat><xMotivo>" +
            MotivoEvento + "</xMotivo><chNFe>" + e.Chave + "</chNFe><tpEvento>" + e.TipoEvento +
            "</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2026-11-20T10:00:05-03:00</dhRegEvento>"
            "<nProt>891260000000001</nProt></infEvento></retEvento></retEnvEvento>";
        return Reply(200,
                     Envelope("nfeRecepcaoEventoNFResult", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4",
                              ret),
                     "application/soap+xml; charset=utf-8");
    }
    if (req.Path == "/CTeConsultaV4") {
        const std::string chave = pedido.Value("//cte:chCTe", ns);
        const std::string ret = std::string("<retConsSitCTe versao=\"4.00\" xmlns=\"") + xml::kCTeNamespace +
                                "\"><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>" + StatusCTe +
                                "</cStat><xMotivo>Consulta</xMotivo><cUF>42</cUF></retConsSitCTe>";
        (void)chave;
        return Reply(200,
                     Envelope("cteConsultaCTResult", "http://www.portalfiscal.inf.br/cte/wsdl/CTeConsultaV4", ret),
                     "application/soap+xml; charset=utf-8");
    }
    if (req.Path == "/CTeRecepcaoEvento" || req.Path == "/CTeDistribuicaoDFe") return RespondeCTe(req);
    return Reply(404, "not found");
}

std::string SefazTeste::StatusDe(const std::string& chave) const {
    const auto it = StatusEventoPorChave.find(chave);
    return it == StatusEventoPorChave.end() ? StatusEvento : it->second;
}

Reply SefazTeste::RespondeCTe(const RecordedRequest& req) {
    const xml::Namespaces ns{{"cte", xml::kCTeNamespace}};
    const xml::Document pedido = xml::Document::Parse(req.Body);
    if (req.Path == "/CTeDistribuicaoDFe") {
        std::string lote;
        std::string status = StatusDistribuicao;
        if (!DocumentoDistribuicao.empty()) {
            status = StatusComDocumento;
            lote = "<loteDistDFeInt><docZip NSU=\"" + pedido.Value("//cte:NSU", ns) + "\" schema=\"" +
                   (EsquemaDistribuicao.empty() ? std::string("procCTe_v4.00.xsd") : EsquemaDistribuicao) + "\">" +
                   zipx::EncodeDocZip(DocumentoDistribuicao) + "</docZip></loteDistDFeInt>";
        }
        const std::string ret = std::string("<retDistDFeInt versao=\"1.00\" xmlns=\"") + xml::kCTeNamespace +
                                "\"><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>" + status + "</cStat><xMotivo>" +
                                (lote.empty() ? "Nenhum documento localizado" : "Documento localizado") +
                                "</xMotivo><dhResp>2026-11-20T10:00:00-03:00</dhResp><ultNSU>000000000000001</ultNSU>"
                                "<maxNSU>000000000000001</maxNSU>" + lote + "</retDistDFeInt>";
        return Reply(200,
                     Envelope("cteDistDFeInteresseResponse", "http://www.portalfiscal.inf.br/cte/wsdl/CTeDistribuicaoDFe",
                              "<cteDistDFeInteresseResult>" + ret + "</cteDistDFeInteresseResult>"),
                     "application/soap+xml; charset=utf-8");
    }
    // The event, checked as the authority checks it: the event's schema,
    // its own detail's schema and the signature.
    EventoRecebido e;
    const xml::Node ev = pedido.SelectFirst("//cte:eventoCTe", ns);
    xml::Document doc = xml::Document::Parse(ev ? ev.ToString() : std::string("<vazio/>"));
    e.Xml = doc.ToString(xml::Encoding::Utf8, false, false);
    e.ErrosEsquema = xml::Schema::Load(pastaEsquemas_ + "/cte/eventoCTe_v4.00.xsd")->Validate(doc);
    e.TipoEvento = doc.Value("//cte:tpEvento", ns);
    const bool cancelamento = e.TipoEvento == "610111";
    if (const xml::Node det = doc.SelectFirst("//cte:detEvento/*", ns)) {
        xml::Document proprio = xml::Document::Parse(det.ToString());
        for (const std::string& erro :
             xml::Schema::Load(pastaEsquemas_ + (cancelamento ? "/cte/evCancPrestDesacordo_v4.00.xsd"
                                                              : "/cte/evPrestDesacordo_v4.00.xsd"))
                 ->Validate(proprio))
            e.ErrosEsquema.push_back(erro);
    } else {
        e.ErrosEsquema.push_back("sem detalhe do evento");
    }
    const xml::VerifyResult v = xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(SharedPki().CaCert), "Id"});
    e.AssinaturaValida = v.Valid;
    e.ErroAssinatura = v.Error;
    e.Chave = doc.Value("//cte:chCTe", ns);
    e.Orgao = doc.Value("//cte:cOrgao", ns);
    e.CNPJ = doc.Value("//cte:CNPJ", ns);
    e.DataHora = doc.Value("//cte:dhEvento", ns);
    e.Descricao = doc.Value("//cte:descEvento", ns);
    e.Justificativa = doc.Value("//cte:xObs", ns);
    e.Protocolo = doc.Value("//cte:nProtEvPrestDes", ns);
    {
        std::lock_guard<std::mutex> trava(m_);
        eventos_.push_back(e);
    }
    const std::string ret = std::string("<retEventoCTe versao=\"4.00\" xmlns=\"") + xml::kCTeNamespace +
                            "\"><infEvento><tpAmb>2</tpAmb><verAplic>RS_TESTE</verAplic><cOrgao>" + e.Orgao +
                            "</cOrgao><cStat>" + StatusDe(e.Chave) + "</cStat><xMotivo>" + MotivoEvento +
                            "</xMotivo><chCTe>" + e.Chave + "</chCTe><tpEvento>" + e.TipoEvento +
                            "</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2026-11-20T10:00:05-03:00</dhRegEvento>"
                            "<nProt>" + (cancelamento ? "143260000000002" : "143260000000001") +
                            "</nProt></infEvento></retEventoCTe>";
    return Reply(200,
                 Envelope("cteRecepcaoEventoResult", "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoEventoV4", ret),
                 "application/soap+xml; charset=utf-8");
}

std::string NfeProcTeste(const std::string& chave, const std::string& cStat) {
    return std::string("<nfeProc versao=\"4.00\" xmlns=\"") + xml::kNFeNamespace +
           "\"><NFe><infNFe Id=\"NFe" + chave + "\" versao=\"4.00\"/></NFe><protNFe versao=\"4.00\"><infProt>"
           "<tpAmb>2</tpAmb><chNFe>" + chave + "</chNFe><dhRecbto>2026-11-10T09:00:00-03:00</dhRecbto>"
           "<nProt>142260000000001</nProt><cStat>" + cStat + "</cStat><xMotivo>Situação " + cStat +
           "</xMotivo></infProt></protNFe></nfeProc>";
}

std::string ResNFeTeste(const std::string& chave, const std::string& cSitNFe) {
    return std::string("<resNFe versao=\"1.01\" xmlns=\"") + xml::kNFeNamespace + "\"><chNFe>" + chave +
           "</chNFe><CNPJ>99888777000166</CNPJ><xNome>FORNECEDOR</xNome><IE>123</IE>"
           "<dhEmi>2026-11-10T09:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>100.00</vNF><digVal>x</digVal>"
           "<dhRecbto>2026-11-10T09:00:00-03:00</dhRecbto><nProt>142260000000001</nProt><cSitNFe>" + cSitNFe +
           "</cSitNFe></resNFe>";
}

}  // namespace peers
