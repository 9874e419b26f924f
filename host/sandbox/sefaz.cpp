// The loopback tax authority of the tests and of the demo (see sefaz.h).
#include "host/sandbox/sefaz.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/rtl/clock.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"
#include "host/sandbox/pki.h"

namespace peers {

namespace {

const char* const kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

std::string Envelope(const std::string& resultado, const std::string& wsdl, const std::string& conteudo) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"") + kSoap12 +
           "\"><soap12:Body><" + resultado + " xmlns=\"" + wsdl + "\">" + conteudo + "</" + resultado +
           "></soap12:Body></soap12:Envelope>";
}

TlsOptions Tls(const TestPki& pki) {
    TlsOptions t;
    t.CertificateFile = pki.ServerCert.string();
    t.KeyFile = pki.ServerKey.string();
    t.ClientCaFile = pki.CaCert.string();
    return t;
}

}  // namespace

SefazTeste::SefazTeste(std::string pastaEsquemas) : SefazTeste(std::move(pastaEsquemas), SharedPki()) {}

SefazTeste::SefazTeste(std::string pastaEsquemas, const TestPki& pki)
    : peer(Tls(pki)), pastaEsquemas_(std::move(pastaEsquemas)), pki_(pki) {
    peer.SetScript([this](const RecordedRequest& r) { return Responde(r); });
}

// A schema file by its name, in the folder or any of its sub-folders (the
// published sets keep each its own folder).
std::string SefazTeste::Esquema(const std::string& nome) const {
    namespace fs = std::filesystem;
    const fs::path raiz(pastaEsquemas_);
    std::error_code ec;
    if (fs::is_regular_file(raiz / nome, ec)) return (raiz / nome).string();
    // The tree walked once per name, not at every message.
    static std::mutex m;
    static std::map<std::string, std::string> achados;
    const std::string chave = pastaEsquemas_ + '|' + nome;
    {
        std::lock_guard<std::mutex> trava(m);
        const auto it = achados.find(chave);
        if (it != achados.end() && fs::is_regular_file(it->second, ec)) return it->second;
    }
    for (fs::recursive_directory_iterator it(raiz, ec), fim; !ec && it != fim; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().filename() == nome) {
            std::lock_guard<std::mutex> trava(m);
            return achados[chave] = it->path().string();
        }
    return (raiz / nome).string();
}

// The schema of that name in the authority's folder, compiled (the schema
// layer keeps each compiled file for the process).
std::shared_ptr<const xml::Schema> SefazTeste::EsquemaCompilado(const std::string& nome) const {
    return xml::Schema::Load(Esquema(nome));
}

SefazTeste::~SefazTeste() {
    peer.Stop();
    SeguraDecisoes(false);
    AguardaDecisoes();
}

void SefazTeste::Start() { peer.Start(); }

void SefazTeste::EscreveConfiguracao(const std::string& arquivo, const std::string& secao, const std::string& uf) const {
    const TestPki& pki = pki_;
    std::ofstream f(arquivo, std::ios::binary);
    f << "[" << secao << "]\n"
      << "Ambiente=2\nUF=" << uf << "\n"
      << (EmitenteNaConfiguracao ? "CNPJ=11222333000181\nCaminhoCertificado=" + pki.ClientP12.string() + "\n"
                                 : std::string())
      << "DiretorioEsquemas=" << pastaEsquemas_ << "\n"
      << "CadeiaCertificados=" << pki.CaCert.string() << "\n"
      << (PastaXmlDestinatario.empty() ? std::string() : "DiretorioXmlDestinatario=" + PastaXmlDestinatario + "\n")
      << (PastaXmlDestinatario.empty() || secao != "CTe"
              ? std::string()
              : "DiretorioXmlTomadorServico=" + PastaXmlDestinatario + "\n")
      << (PastaLog.empty() ? std::string() : "DiretorioLog=" + PastaLog + "\n")
      << "TimeOut=" << TimeOutMs << "\nTimeOutConexao=5000\n"
      << "[Servidores.Homologacao]\n"
      << "AN.NFeDistribuicaoDFe=" << Url("NFeDistribuicaoDFe") << "\n"
      << "AN.NFeRecepcaoEvento=" << Url("NFeRecepcaoEvento") << "\n"
      << uf << ".NFeConsultaProtocolo=" << Url("NFeConsultaProtocolo4") << "\n"
      << uf << ".NFeAutorizacao=" << Url("NFeAutorizacao4") << "\n"
      << uf << ".NFeRetAutorizacao=" << Url("NFeRetAutorizacao4") << "\n"
      << uf << ".NFeInutilizacao=" << Url("NFeInutilizacao4") << "\n"
      << "AN.RecepcaoEPEC=" << Url("RecepcaoEPEC") << "\n"
      << "AN.CTeConsulta=" << Url("CTeConsultaV4") << "\n"
      << uf << ".CTeRecepcaoSinc=" << Url("CTeRecepcaoSincV4") << "\n"
      << "AN.CTeRecepcaoEvento=" << Url("CTeRecepcaoEvento") << "\n"
      << "AN.CTeDistribuicaoDFe=" << Url("CTeDistribuicaoDFe") << "\n"
      << uf << ".MDFeRecepcaoSinc=" << Url("MDFeRecepcaoSinc") << "\n"
      << uf << ".MDFeConsulta=" << Url("MDFeConsulta") << "\n"
      << uf << ".MDFeStatusServico=" << Url("MDFeStatusServico") << "\n"
      << uf << ".MDFeRecepcaoEvento=" << Url("MDFeRecepcaoEvento") << "\n"
      << ServidoresStatus(secao, uf);
}

void SefazTeste::CamposDaChave(NotaRegistrada& nota) {
    if (nota.Chave.size() != 44) return;
    auto semZeros = [](const std::string& t) {
        const auto i = t.find_first_not_of('0');
        return i == std::string::npos ? std::string("0") : t.substr(i);
    };
    nota.CNPJ = nota.Chave.substr(6, 14);
    nota.Modelo = nota.Chave.substr(20, 2);
    nota.Serie = semZeros(nota.Chave.substr(22, 3));
    nota.Numero = semZeros(nota.Chave.substr(25, 9));
}

bool SefazTeste::EventoRepetido(const std::string& chave, const std::string& tipo, const std::string& sequencia) {
    std::lock_guard<std::mutex> trava(m_);
    return !sequenciasEvento_[{chave, tipo}].insert(sequencia.empty() ? std::string("1") : sequencia).second;
}

std::vector<SefazTeste::EventoRecebido> SefazTeste::Eventos() const {
    std::lock_guard<std::mutex> trava(m_);
    return eventos_;
}

Reply SefazTeste::Responde(const RecordedRequest& recebido) {
    if (!RespostaBruta.empty()) return Reply(200, RespostaBruta, "application/soap+xml; charset=utf-8");
    LeArquivoServico();
    // A contingency authoriser's services answer under "/svc/<authoriser>/".
    RecordedRequest req = recebido;
    std::string autorizador;
    if (req.Path.rfind("/svc/", 0) == 0) {
        const std::string resto = req.Path.substr(5);
        const auto barra = resto.find('/');
        autorizador = resto.substr(0, barra);
        req.Path = barra == std::string::npos ? std::string("/") : resto.substr(barra);
    }
    if (req.Path == "/MDFeRecepcaoSinc" || req.Path == "/MDFeConsulta" || req.Path == "/MDFeStatusServico")
        return RespondeMDFe(req);
    if (req.Path == "/MDFeRecepcaoEvento") return RespondeEventoMDFe(req);
    if (req.Path == "/CTeRecepcaoSincV4") return RespondeCTeSinc(req, autorizador);
    if (req.Path.rfind("/status/", 0) == 0) return RespondeStatus(req);
    if (req.Path == "/NFeInutilizacao4") return RespondeInutilizacao(req);
    if (Reply r = RespondeCancelamento(req); r.Status != 0) return r;
    if (Reply r = RespondeAutorizacao(req, autorizador); r.Status != 0) return r;
    const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}, {"cte", xml::kCTeNamespace}, {"s", kSoap12}};
    const xml::Document pedido = xml::Document::Parse(req.Body);
    if (req.Path == "/NFeDistribuicaoDFe") {
        if (DocumentoDistribuicao.empty() && !Documentos.empty())
            return Reply(200,
                         Envelope("nfeDistDFeInteresseResponse",
                                  "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe",
                                  "<nfeDistDFeInteresseResult>" + DistribuicaoConhecida(pedido, false) +
                                      "</nfeDistDFeInteresseResult>"),
                         "application/soap+xml; charset=utf-8");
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
                                "</xMotivo><dhResp>" + AgoraAutoridade() + "</dhResp><ultNSU>000000000000001</ultNSU>"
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
        e.ErrosEsquema = EsquemaCompilado("envConfRecebto_v1.00.xsd")->Validate(doc);
        const xml::VerifyResult v =
            xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
        e.AssinaturaValida = v.Valid;
        e.ErroAssinatura = v.Error;
        e.CNPJCertificado = CnpjDoAssinante(doc);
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
        // A registered event's sequence is taken once per key and type.
        std::string status = StatusDe(e.Chave), motivo = MotivoEvento;
        const std::string sequencia = doc.Value("//nfe:nSeqEvento", ns);
        const bool registra = status == "135" || status == "136";
        if (!StatusEventoPorChave.count(e.Chave) && registra &&
            RecusaEvento("NF-e", e.Chave, e.CNPJ, e.CNPJCertificado, e.DataHora, false, status, motivo)) {
        } else if (!StatusEventoPorChave.count(e.Chave) && registra &&
                   EventoRepetido(e.Chave, e.TipoEvento, sequencia)) {
            status = "573";
            motivo = "Rejeição: Duplicidade de Evento";
        }
        const bool registrado = status == "135" || status == "136";
        const std::string ret =
            std::string("<retEnvEvento versao=\"1.00\" xmlns=\"") + xml::kNFeNamespace +
            "\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>AN_TESTE</verAplic><cOrgao>91</cOrgao><cStat>128</cStat>"
            "<xMotivo>Lote de evento processado</xMotivo><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
            "<verAplic>AN_TESTE</verAplic><cOrgao>91</cOrgao><cStat>" + status + "</cStat><xMotivo>" +
            motivo + "</xMotivo><chNFe>" + e.Chave + "</chNFe><tpEvento>" + e.TipoEvento +
            "</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>" + AgoraAutoridade() + "</dhRegEvento>" +
            (registrado ? "<nProt>" + NovoProtocolo("891") + "</nProt>" : std::string()) +
            "</infEvento></retEvento></retEnvEvento>";
        return Reply(200,
                     Envelope("nfeRecepcaoEventoNFResult", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4",
                              ret),
                     "application/soap+xml; charset=utf-8");
    }
    if (req.Path == "/NFeConsultaProtocolo4") {
        // The situation of an NF-e: the known documents', else StatusNFe;
        // an authorised one comes with its protocol.
        const std::string chave = pedido.Value("//nfe:chNFe", ns);
        std::string status = StatusNFe, protocoloAutorizado;
        if (SituacaoAutorizada(chave, status, protocoloAutorizado)) {
        } else if (!Documentos.empty()) {
            const auto d = std::find_if(Documentos.begin(), Documentos.end(),
                                        [&](const Documento& x) { return x.Chave == chave && x.Especie == "NFE"; });
            status = d == Documentos.end() ? "217" : d->Situacao;
        }
        const std::string motivo = status == "100"   ? "Autorizado o uso da NF-e"
                                   : status == "101" ? "Cancelamento de NF-e homologado"
                                   : status == "217" ? "Rejeição: NF-e não consta na base de dados da SEFAZ"
                                                     : "Consulta";
        std::string protocolo;
        // An authorisation of its own answers the moment it was given.
        std::string autorizadaEm = protocoloAutorizado.empty() ? std::string() : MomentoAutorizacao(chave);
        if (autorizadaEm.empty()) autorizadaEm = AgoraAutoridade();
        if (status == "100")
            protocolo = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><chNFe>" + chave +
                        "</chNFe><dhRecbto>" + autorizadaEm + "</dhRecbto><nProt>" + ProtocoloNFe +
                        "</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
        if (!protocoloAutorizado.empty() && status != "100")
            protocolo = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><chNFe>" + chave +
                        "</chNFe><dhRecbto>" + autorizadaEm + "</dhRecbto><nProt>" + protocoloAutorizado +
                        "</nProt><cStat>" + status + "</cStat><xMotivo>Situação " + status + "</xMotivo></infProt></protNFe>";
        if (!protocoloAutorizado.empty() && status == "100")
            protocolo.replace(protocolo.find(ProtocoloNFe), ProtocoloNFe.size(), protocoloAutorizado);
        // The digest of the note it authorised, as the authority answers it.
        if (const std::string digest = protocoloAutorizado.empty() ? std::string() : DigestAutorizado(chave);
            !digest.empty() && protocolo.find("<cStat>") != std::string::npos)
            protocolo.insert(protocolo.find("<cStat>"), "<digVal>" + digest + "</digVal>");
        const std::string ret = std::string("<retConsSitNFe versao=\"4.00\" xmlns=\"") + xml::kNFeNamespace +
                                "\"><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>" + status + "</cStat><xMotivo>" +
                                motivo + "</xMotivo><cUF>" + chave.substr(0, 2) +
                                "</cUF><dhRecbto>" + AgoraAutoridade() + "</dhRecbto><chNFe>" + chave + "</chNFe>" +
                                protocolo + "</retConsSitNFe>";
        return Reply(200,
                     Envelope("nfeResultMsg", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4", ret),
                     "application/soap+xml; charset=utf-8");
    }
    if (req.Path == "/CTeConsultaV4") {
        const std::string chave = pedido.Value("//cte:chCTe", ns);
        std::string status = StatusCTe, motivo = "Consulta", protocolo;
        NotaRegistrada registrado;
        if (CTeRegistrado(chave, registrado)) {
            status = registrado.Status;
            motivo = status == "100" ? "Autorizado o uso do CT-e" : "Uso Denegado";
            protocolo = "<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><chCTe>" + chave +
                        "</chCTe><dhRecbto>" + registrado.DataHora + "</dhRecbto><nProt>" + registrado.Protocolo +
                        "</nProt><cStat>" + status + "</cStat><xMotivo>" + motivo + "</xMotivo></infProt></protCTe>";
        } else if (!Documentos.empty()) {
            const auto d = std::find_if(Documentos.begin(), Documentos.end(),
                                        [&](const Documento& x) { return x.Chave == chave && x.Especie == "CTE"; });
            status = d == Documentos.end() ? "217" : d->Situacao;
            motivo = d == Documentos.end() ? "Rejeição: CT-e não consta na base de dados da SEFAZ"
                     : status == "100"    ? "Autorizado o uso do CT-e"
                                          : "Cancelamento de CT-e homologado";
        }
        const std::string ret = std::string("<retConsSitCTe versao=\"4.00\" xmlns=\"") + xml::kCTeNamespace +
                                "\"><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>" + status +
                                "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>" + chave.substr(0, 2) +
                                "</cUF>" + protocolo + "</retConsSitCTe>";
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
        if (DocumentoDistribuicao.empty() && !Documentos.empty())
            return Reply(200,
                         Envelope("cteDistDFeInteresseResponse",
                                  "http://www.portalfiscal.inf.br/cte/wsdl/CTeDistribuicaoDFe",
                                  "<cteDistDFeInteresseResult>" + DistribuicaoConhecida(pedido, true) +
                                      "</cteDistDFeInteresseResult>"),
                         "application/soap+xml; charset=utf-8");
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
                                "</xMotivo><dhResp>" + AgoraAutoridade() + "</dhResp><ultNSU>000000000000001</ultNSU>"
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
    e.ErrosEsquema = EsquemaCompilado("eventoCTe_v4.00.xsd")->Validate(doc);
    e.TipoEvento = doc.Value("//cte:tpEvento", ns);
    const bool cancelamento = e.TipoEvento == "610111";
    if (const xml::Node det = doc.SelectFirst("//cte:detEvento/*", ns)) {
        xml::Document proprio = xml::Document::Parse(det.ToString());
        for (const std::string& erro :
             EsquemaCompilado(cancelamento ? "evCancPrestDesacordo_v4.00.xsd" : "evPrestDesacordo_v4.00.xsd")
                 ->Validate(proprio))
            e.ErrosEsquema.push_back(erro);
    } else {
        e.ErrosEsquema.push_back("sem detalhe do evento");
    }
    const xml::VerifyResult v = xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
    e.AssinaturaValida = v.Valid;
    e.ErroAssinatura = v.Error;
    e.CNPJCertificado = CnpjDoAssinante(doc);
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
    // A registered event's sequence is taken once per key and type.
    std::string status = StatusDe(e.Chave), motivo = MotivoEvento;
    if (!StatusEventoPorChave.count(e.Chave) && status == "135" &&
        RecusaEvento("CT-e", e.Chave, e.CNPJ, e.CNPJCertificado, e.DataHora, false, status, motivo)) {
    } else if (!StatusEventoPorChave.count(e.Chave) && status == "135" &&
               EventoRepetido(e.Chave, e.TipoEvento, doc.Value("//cte:nSeqEvento", ns))) {
        status = "573";
        motivo = "Rejeição: Duplicidade de Evento";
    }
    const std::string ret = std::string("<retEventoCTe versao=\"4.00\" xmlns=\"") + xml::kCTeNamespace +
                            "\"><infEvento><tpAmb>2</tpAmb><verAplic>RS_TESTE</verAplic><cOrgao>" + e.Orgao +
                            "</cOrgao><cStat>" + status + "</cStat><xMotivo>" + motivo +
                            "</xMotivo><chCTe>" + e.Chave + "</chCTe><tpEvento>" + e.TipoEvento +
                            "</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>" + AgoraAutoridade() + "</dhRegEvento>" +
                            (status == "135" ? "<nProt>" + NovoProtocolo("1", e.Chave) + "</nProt>"
                                             : std::string()) +
                            "</infEvento></retEventoCTe>";
    return Reply(200,
                 Envelope("cteRecepcaoEventoResult", "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoEventoV4", ret),
                 "application/soap+xml; charset=utf-8");
}

// The distribution from the documents the authority knows: a key's document
// (its full XML, else its summary), or the documents after the NSU asked, in
// NSU order, at most 50 per answer as the national service gives them.
std::string SefazTeste::DistribuicaoConhecida(const xml::Document& pedido, bool cte) const {
    const char* const espaco = cte ? xml::kCTeNamespace : xml::kNFeNamespace;
    const xml::Namespaces ns{{"d", espaco}};
    const std::string especie = cte ? "CTE" : "NFE";
    auto numero = [](const std::string& n) {
        try {
            return n.empty() ? -1LL : std::stoll(n);
        } catch (const std::exception&) {
            return -1LL;
        }
    };
    auto nsu = [](long long n) {
        std::string t = std::to_string(n < 0 ? 0 : n);
        return std::string(15 - std::min<size_t>(15, t.size()), '0') + t;
    };
    std::vector<const Documento*> achados;
    long long maior = 0;
    for (const Documento& d : Documentos)
        if (d.Especie == especie) maior = std::max(maior, numero(d.Nsu));
    const std::string chave = pedido.Value("//d:consChNFe/d:chNFe", ns);
    const std::string ultimo = pedido.Value("//d:distNSU/d:ultNSU", ns);
    const std::string unico = pedido.Value("//d:consNSU/d:NSU", ns);
    long long ult = 0;
    if (!chave.empty()) {
        for (const Documento& d : Documentos)
            if (d.Especie == especie && d.Chave == chave) achados.push_back(&d);
    } else {
        const long long de = unico.empty() ? numero(ultimo) : numero(unico) - 1;
        ult = std::max(0LL, de);
        for (const Documento& d : Documentos)
            if (d.Especie == especie && !d.Nsu.empty() && numero(d.Nsu) > de) achados.push_back(&d);
        std::sort(achados.begin(), achados.end(),
                  [&](const Documento* a, const Documento* b) { return numero(a->Nsu) < numero(b->Nsu); });
        if (!unico.empty() && achados.size() > 1) achados.resize(1);
        if (achados.size() > 50) achados.resize(50);
    }
    std::string lote;
    for (const Documento* d : achados) {
        std::string texto = d->Xml, esquema = cte ? "procCTe_v4.00.xsd" : "procNFe_v4.00.xsd";
        if (texto.empty()) {
            esquema = "resNFe_v1.01.xsd";
            texto = std::string("<resNFe versao=\"1.01\" xmlns=\"") + xml::kNFeNamespace + "\"><chNFe>" + d->Chave +
                    "</chNFe><CNPJ>" + d->CNPJ + "</CNPJ><xNome>" + d->Nome + "</xNome><IE>ISENTO</IE><dhEmi>" +
                    d->Emissao + "</dhEmi><tpNF>1</tpNF><vNF>" + d->Valor +
                    "</vNF><digVal>x</digVal><dhRecbto>" + d->Emissao + "</dhRecbto><nProt>142260000000001</nProt>"
                    "<cSitNFe>" + (d->Situacao == "100" ? "1" : "3") + "</cSitNFe></resNFe>";
        }
        if (!d->Nsu.empty()) ult = std::max(ult, numero(d->Nsu));
        lote += "<docZip NSU=\"" + nsu(d->Nsu.empty() ? 0 : numero(d->Nsu)) + "\" schema=\"" + esquema + "\">" +
                zipx::EncodeDocZip(texto) + "</docZip>";
    }
    if (!chave.empty()) ult = maior;
    const bool achou = !lote.empty();
    return std::string("<retDistDFeInt versao=\"") + (cte ? "1.00" : "1.01") + "\" xmlns=\"" + espaco +
           "\"><tpAmb>2</tpAmb><verAplic>DEMO</verAplic><cStat>" + (achou ? "138" : "137") + "</cStat><xMotivo>" +
           (achou ? "Documento localizado" : "Nenhum documento localizado") +
           "</xMotivo><dhResp>" + AgoraAutoridade() + "</dhResp><ultNSU>" + nsu(ult) + "</ultNSU><maxNSU>" +
           nsu(maior) + "</maxNSU>" + (achou ? "<loteDistDFeInt>" + lote + "</loteDistDFeInt>" : std::string()) +
           "</retDistDFeInt>";
}

std::string SefazTeste::NovoProtocolo(const std::string& tipo, const std::string& chave) {
    const std::string prefixo = tipo + (chave.size() >= 2 ? chave.substr(0, 2) : std::string());
    const std::string ano = AgoraAutoridade().substr(2, 2);
    std::lock_guard<std::mutex> trava(mp_);
    const std::string n = std::to_string(++protocolos_[prefixo]);
    return prefixo + ano + std::string(15 - prefixo.size() - 2 - std::min<size_t>(10, n.size()), '0') + n;
}

std::string SefazTeste::ProtocoloSeguinte(const std::string& configurado) {
    std::lock_guard<std::mutex> trava(mp_);
    const long long n = protocolos_["=" + configurado]++;
    if (n == 0 || configurado.empty() || configurado.find_first_not_of("0123456789") != std::string::npos)
        return configurado;
    const std::string t = std::to_string(std::stoll(configurado) + n);
    return std::string(configurado.size() > t.size() ? configurado.size() - t.size() : 0, '0') + t;
}

int DigitoDaChave(const std::string& chave43) {
    int soma = 0, peso = 2;
    for (auto i = chave43.rbegin(); i != chave43.rend(); ++i) {
        soma += (*i - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

namespace {

std::string Zeros(const std::string& texto, size_t largura) {
    return texto.size() >= largura ? texto : std::string(largura - texto.size(), '0') + texto;
}

bool SoDigitos(const std::string& t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

bool SefazTeste::RecusaDocumento(const std::string& documento, const CamposDocumento& c, std::string& status,
                                 std::string& motivo) const {
    const bool nfe = documento == "NF-e";
    // The key: 44 digits whose last is the check digit of the others, and
    // which is the concatenation of the fields it names (cUF, year and month
    // of dhEmi, CNPJ, model, series, number, form of emission, code, cDV).
    const std::string aamm = c.Emissao.size() >= 7 ? c.Emissao.substr(2, 2) + c.Emissao.substr(5, 2) : std::string();
    const std::string composta = Zeros(c.cUF, 2) + aamm + Zeros(c.CNPJ, 14) + c.Modelo + Zeros(c.Serie, 3) +
                                 Zeros(c.Numero, 9) + c.TpEmis + Zeros(c.Codigo, 8) + c.DV;
    if (ConfereChave && c.Chave.size() == 44 && SoDigitos(c.Chave) && DigitoDaChave(c.Chave.substr(0, 43)) != c.Chave[43] - '0') {
        status = nfe ? "253" : "227";
        motivo = nfe ? "Rejeição: Digito Verificador da chave de acesso composta inválida"
                     : "Rejeição: Erro na composição do Campo ID";
        return true;
    }
    if (ConfereChave && c.Chave != composta) {
        status = nfe ? "502" : "227";
        motivo = nfe ? "Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos "
                       "correspondentes"
                     : "Rejeição: Erro na composição do Campo ID";
        return true;
    }
    // A signer's e-CNPJ of another company (its root, the first eight
    // digits, may be a branch's). A certificate that carries no CNPJ is the
    // tests' sandbox one, taken for any issuer.
    if (!c.CNPJCertificado.empty() && c.CNPJ.size() == 14 && c.CNPJCertificado.substr(0, 8) != c.CNPJ.substr(0, 8)) {
        status = "213";
        motivo = "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital";
        return true;
    }
    return false;
}

SefazTeste::CamposDocumento SefazTeste::CamposDe(const xml::Node& inf, const std::string& chave, const char* numero,
                                                 const char* codigo, const xml::Document& assinado) {
    auto texto = [&](const char* grupo, const char* nome) {
        const xml::Node g = inf ? inf.Child(grupo) : xml::Node();
        const xml::Node n = g ? g.Child(nome) : xml::Node();
        return n ? n.Text() : std::string();
    };
    CamposDocumento c;
    c.Chave = chave;
    c.cUF = texto("ide", "cUF");
    c.Emissao = texto("ide", "dhEmi");
    c.CNPJ = texto("emit", "CNPJ") + texto("emit", "CPF");
    c.Modelo = texto("ide", "mod");
    c.Serie = texto("ide", "serie");
    c.Numero = texto("ide", numero);
    c.TpEmis = texto("ide", "tpEmis");
    c.Codigo = texto("ide", codigo);
    c.DV = texto("ide", "cDV");
    c.CNPJCertificado = CnpjDoAssinante(assinado);
    return c;
}

bool SefazTeste::RecusaEvento(const std::string& documento, const std::string& chave, const std::string& autor,
                              const std::string& certificado, const std::string& dhEvento, bool autorEmitente,
                              std::string& status, std::string& motivo) const {
    if (ConfereChave && autorEmitente && chave.size() == 44 && Zeros(autor, 14) != chave.substr(6, 14)) {
        status = "574";
        motivo = "Rejeição: Autor do evento diverge do emissor da " + documento;
        return true;
    }
    if (!certificado.empty() && autor.size() == 14 && certificado.substr(0, 8) != autor.substr(0, 8)) {
        status = "213";
        motivo = "Rejeição: CNPJ-Base do Autor difere do CNPJ-Base do Certificado Digital";
        return true;
    }
    rtl::TDateTime evento = 0, emissao = 0;
    if (!EmissaoNoFuso(dhEvento, evento)) return false;
    if (evento > rtl::NowUTC() + ToleranciaEmissaoMinutos / (24.0 * 60)) {
        status = "578";
        motivo = "Rejeição: A data do evento não pode ser maior que a data do processamento";
        return true;
    }
    if (EmissaoNoFuso(EmissaoConhecida(chave), emissao) && evento < emissao) {
        status = "577";
        motivo = "Rejeição: A data do evento não pode ser menor que a data de emissão da " + documento;
        return true;
    }
    return false;
}

std::string SefazTeste::EmissaoConhecida(const std::string& chave) const {
    std::lock_guard<std::mutex> trava(m_);
    for (const auto* lista : {&registradas_, &ctesRegistrados_, &mdfesRegistrados_})
        for (const NotaRegistrada& n : *lista)
            if (n.Chave == chave && !n.Emissao.empty()) return n.Emissao;
    return {};
}

void SefazTeste::ConheceAutorizada(const std::string& especie, const NotaRegistrada& nota) {
    NotaRegistrada n = nota;
    if (n.CNPJ.empty()) CamposDaChave(n);
    if (n.Status.empty()) n.Status = "100";
    if (n.Autorizador.empty() && n.Chave.size() >= 2) n.Autorizador = SiglaUF(n.Chave.substr(0, 2));
    // One whose answer was lost: authorised now under a protocol of its own.
    if (n.Protocolo.empty()) n.Protocolo = NovoProtocolo("1", n.Chave);
    if (n.DataHora.empty()) n.DataHora = AgoraAutoridade();
    std::lock_guard<std::mutex> trava(m_);
    if (especie == "CTE") {
        ctesRegistrados_.push_back(n);
    } else if (especie == "MDFE") {
        mdfesRegistrados_.push_back(n);
    } else {
        registradas_.push_back(n);
        autorizadas_[n.Chave] = Autorizacao{n.Status, "Autorizado o uso da NF-e", n.Protocolo, n.DataHora};
    }
}

void SefazTeste::ConheceCancelamento(const std::string& chave, const std::string& protocolo,
                                     const std::string& dataHora) {
    std::lock_guard<std::mutex> trava(m_);
    canceladas_[chave] = Cancelamento{protocolo, dataHora};
}

std::string SefazTeste::MomentoAutorizacao(const std::string& chave) const {
    std::lock_guard<std::mutex> trava(m_);
    const auto a = autorizadas_.find(chave);
    return a == autorizadas_.end() ? std::string() : a->second.DataHora;
}

std::string CnpjDoAssinante(const xml::Document& doc) {
    const xml::Node certificado =
        doc.SelectFirst("//ds:Signature/ds:KeyInfo/ds:X509Data/ds:X509Certificate",
                        xml::Namespaces{{"ds", "http://www.w3.org/2000/09/xmldsig#"}});
    return certificado ? CnpjDoCertificado(certificado.Text()) : std::string();
}

std::string NfeProcTeste(const std::string& chave, const std::string& cStat) {
    return std::string("<nfeProc versao=\"4.00\" xmlns=\"") + xml::kNFeNamespace +
           "\"><NFe><infNFe Id=\"NFe" + chave + "\" versao=\"4.00\"/></NFe><protNFe versao=\"4.00\"><infProt>"
           "<tpAmb>2</tpAmb><chNFe>" + chave + "</chNFe><dhRecbto>" + AgoraAutoridade() + "</dhRecbto>"
           "<nProt>142260000000001</nProt><cStat>" + cStat + "</cStat><xMotivo>Situação " + cStat +
           "</xMotivo></infProt></protNFe></nfeProc>";
}

std::string ResNFeTeste(const std::string& chave, const std::string& cSitNFe) {
    return std::string("<resNFe versao=\"1.01\" xmlns=\"") + xml::kNFeNamespace + "\"><chNFe>" + chave +
           "</chNFe><CNPJ>99888777000166</CNPJ><xNome>FORNECEDOR</xNome><IE>123</IE>"
           "<dhEmi>" + AgoraAutoridade() + "</dhEmi><tpNF>1</tpNF><vNF>100.00</vNF><digVal>x</digVal>"
           "<dhRecbto>" + AgoraAutoridade() + "</dhRecbto><nProt>142260000000001</nProt><cSitNFe>" + cSitNFe +
           "</cSitNFe></resNFe>";
}

}  // namespace peers
