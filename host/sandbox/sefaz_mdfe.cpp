// The MDF-e services of the loopback authority (see sefaz.h): the
// synchronous reception, which inflates the manifest, checks it against
// its schemas and by its signature and answers retMDFe with the scripted
// status, at its root as in its protMDFe, and the situation query, which answers
// retConsSitMDFe with the manifest's protocol and its scripted events.
#include <algorithm>
#include <string>
#include <tuple>

#include "host/sandbox/sefaz.h"
#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"

namespace peers {

namespace {

const char* const kNsMDFeSefaz = "http://www.portalfiscal.inf.br/mdfe";

std::string EnvelopeMDFe(const std::string& servico, const std::string& conteudo) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\""
                       "http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><mdfeRetorno"
                       " xmlns=\"http://www.portalfiscal.inf.br/mdfe/wsdl/") +
           servico + "\">" + conteudo + "</mdfeRetorno></soap12:Body></soap12:Envelope>";
}

// dhRecbto: the moment it was authorised ("" now).
std::string ProtocoloMDFe(const std::string& chave, const std::string& status, const std::string& motivo,
                          const std::string& protocolo, const std::string& dhRecbto = {}) {
    return "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>SVRS_TESTE</verAplic><chMDFe>" + chave +
           "</chMDFe><dhRecbto>" + (dhRecbto.empty() ? AgoraAutoridade() : dhRecbto) + "</dhRecbto>" +
           (status == "100" ? "<nProt>" + protocolo + "</nProt>" : std::string()) + "<cStat>" + status +
           "</cStat><xMotivo>" + xml::Escape(motivo) + "</xMotivo></infProt></protMDFe>";
}

// An element of the message as a document of its own, in the MDF-e
// namespace that it inherits in the message.
xml::Document DocumentoMDFe(const xml::Node& no) {
    if (!no) return xml::Document::Parse("<vazio/>");
    std::string texto = no.ToString();
    const std::string abre = "<" + std::string(no.Name());
    if (texto.rfind(abre + " xmlns=", 0) != 0)
        texto.insert(abre.size(), std::string(" xmlns=\"") + kNsMDFeSefaz + "\"");
    return xml::Document::Parse(texto);
}

}  // namespace

std::vector<SefazTeste::MDFeRecebido> SefazTeste::MDFesRecebidos() const {
    std::lock_guard<std::mutex> trava(m_);
    return mdfes_;
}

std::vector<SefazTeste::NotaRegistrada> SefazTeste::MDFesRegistrados() const {
    std::lock_guard<std::mutex> trava(m_);
    return mdfesRegistrados_;
}

std::vector<std::string> SefazTeste::ConsultasMDFe() const {
    std::lock_guard<std::mutex> trava(m_);
    return consultasMDFe_;
}

Reply SefazTeste::RespondeMDFe(const RecordedRequest& req) {
    const xml::Namespaces ns{{"m", kNsMDFeSefaz}, {"w", "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc"}};
    const xml::Document pedido = xml::Document::Parse(req.Body);
    if (req.Path == "/MDFeStatusServico") {
        const std::string ret = std::string("<retConsStatServMDFe versao=\"3.00\" xmlns=\"") + kNsMDFeSefaz +
                                "\"><tpAmb>2</tpAmb><verAplic>SVRS_TESTE</verAplic><cStat>" + MDFe.StatusServico +
                                "</cStat><xMotivo>" +
                                (MDFe.StatusServico == "107"   ? "Serviço em Operação"
                                 : MDFe.StatusServico == "109" ? "Serviço Paralisado sem Previsão"
                                                               : "Serviço Paralisado Momentaneamente (curto prazo)") +
                                "</xMotivo><cUF>41</cUF><dhRecbto>" + AgoraAutoridade() + "</dhRecbto>"
                                "<tMed>1</tMed></retConsStatServMDFe>";
        return Reply(200, EnvelopeMDFe("MDFeStatusServico", ret), "application/soap+xml; charset=utf-8");
    }
    if (req.Path == "/MDFeConsulta") {
        const std::string chave = pedido.Value("//m:chMDFe", ns);
        {
            std::lock_guard<std::mutex> trava(m_);
            consultasMDFe_.push_back(chave);
        }
        ConfiguracaoMDFe::Situacao s;
        std::string protocolo = MDFe.Protocolo, autorizadoEm;
        if (auto i = MDFe.SituacaoPorChave.find(chave); i != MDFe.SituacaoPorChave.end()) s = i->second;
        {
            std::lock_guard<std::mutex> trava(m_);
            for (const NotaRegistrada& n : mdfesRegistrados_)
                if (n.Chave == chave) {
                    protocolo = n.Protocolo;
                    autorizadoEm = n.DataHora;
                }
        }
        std::string eventos;
        int n = 0;
        for (const std::string& tipo : s.Eventos) {
            ++n;
            eventos += "<procEventoMDFe versao=\"3.00\"><retEventoMDFe versao=\"3.00\"><infEvento><tpAmb>2</tpAmb>"
                       "<verAplic>SVRS_TESTE</verAplic><cOrgao>" + chave.substr(0, 2) +
                       "</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a MDF-e</xMotivo><chMDFe>" +
                       chave + "</chMDFe><tpEvento>" + tipo + "</tpEvento><nSeqEvento>1</nSeqEvento>"
                       "<dhRegEvento>" + AgoraAutoridade() + "</dhRegEvento><nProt>94119000009" +
                       std::to_string(1000 + n) + "</nProt></infEvento></retEventoMDFe></procEventoMDFe>";
        }
        const std::string ret =
            std::string("<retConsSitMDFe versao=\"3.00\" xmlns=\"") + kNsMDFeSefaz +
            "\"><tpAmb>2</tpAmb><verAplic>SVRS_TESTE</verAplic><cStat>" + s.Status + "</cStat><xMotivo>" +
            xml::Escape(s.Motivo) + "</xMotivo><cUF>" + chave.substr(0, 2) + "</cUF>" +
            (s.Status == "100" || s.Status == "101" || s.Status == "132"
                 ? ProtocoloMDFe(chave, "100", "Autorizado o uso do MDF-e", protocolo, autorizadoEm)
                 : std::string()) +
            eventos + "</retConsSitMDFe>";
        return Reply(200, EnvelopeMDFe("MDFeConsulta", ret), "application/soap+xml; charset=utf-8");
    }

    // The reception: the data element holds the manifest, gzip and Base64.
    MDFeRecebido r;
    const xml::Node dados = pedido.SelectFirst("//w:mdfeDadosMsg", ns);
    xml::Document doc;
    try {
        r.Xml = zipx::DecodeDocZip(dados ? dados.Text() : std::string());
        doc = xml::Document::Parse(r.Xml);
    } catch (const std::exception& e) {
        r.ErrosEsquema.push_back(std::string("mensagem ilegível: ") + e.what());
        doc = xml::Document::Parse("<vazio/>");
    }
    if (r.ErrosEsquema.empty()) {
        r.ErrosEsquema = EsquemaCompilado("mdfe_v3.00.xsd")->Validate(doc);
        if (const xml::Node rodo = doc.SelectFirst("//m:infModal/m:rodo", ns)) {
            std::string texto = rodo.ToString();
            if (texto.rfind("<rodo xmlns=", 0) != 0) texto.insert(5, std::string(" xmlns=\"") + kNsMDFeSefaz + "\"");
            const xml::Document modal = xml::Document::Parse(texto);
            for (const std::string& e : EsquemaCompilado("mdfeModalRodoviario_v3.00.xsd")->Validate(modal))
                r.ErrosEsquema.push_back(e);
        }
        const xml::VerifyResult v = xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
        r.AssinaturaValida = v.Valid;
        r.ErroAssinatura = v.Error;
        const std::string id = doc.Value("//m:infMDFe/@Id", ns);
        r.Chave = id.size() > 4 ? id.substr(4) : id;
    }
    NotaRegistrada nota;
    nota.Chave = r.Chave;
    if (r.ErrosEsquema.empty()) {
        const xml::Namespaces nsAssinatura{{"m", kNsMDFeSefaz}, {"ds", "http://www.w3.org/2000/09/xmldsig#"}};
        nota.Ambiente = doc.Value("//m:ide/m:tpAmb", nsAssinatura);
        CamposDaChave(nota);
        nota.Digest = doc.Value("//ds:Signature/ds:SignedInfo/ds:Reference/ds:DigestValue", nsAssinatura);
        nota.Emissao = doc.Value("//m:ide/m:dhEmi", nsAssinatura);
    }
    const CamposDocumento campos = CamposDe(doc.SelectFirst("//m:infMDFe", ns), r.Chave, "nMDF", "cMDF", doc);
    std::string statusDoc, motivoDoc;
    const bool recusadoPeloDocumento = r.ErrosEsquema.empty() && RecusaDocumento("MDF-e", campos, statusDoc, motivoDoc);
    {
        std::lock_guard<std::mutex> trava(m_);
        mdfes_.push_back(r);
    }
    if (std::find(MDFe.FalhaPorChave.begin(), MDFe.FalhaPorChave.end(), r.Chave) != MDFe.FalhaPorChave.end())
        return Reply(500, "falha interna do servidor");
    std::string status = MDFe.Status, motivo = MDFe.Motivo, protocolo = MDFe.Protocolo;
    const auto porChave = MDFe.StatusPorChave.find(r.Chave);
    if (porChave != MDFe.StatusPorChave.end()) std::tie(status, motivo) = porChave->second;
    std::lock_guard<std::mutex> trava(m_);
    // What the authority keeps decides when the test has not scripted the key.
    const auto mesmoNumero = std::find_if(mdfesRegistrados_.begin(), mdfesRegistrados_.end(), [&](const NotaRegistrada& x) {
        return x.Ambiente == nota.Ambiente && x.CNPJ == nota.CNPJ && x.Modelo == nota.Modelo && x.Serie == nota.Serie &&
               x.Numero == nota.Numero;
    });
    if (!r.ErrosEsquema.empty()) {
        status = "215";
        motivo = "Rejeição: Falha no schema XML";
    } else if (!r.AssinaturaValida) {
        status = "297";
        motivo = "Rejeição: Assinatura difere do calculado";
    } else if (recusadoPeloDocumento) {
        status = statusDoc;
        motivo = motivoDoc;
    } else if (MDFe.StatusServico == "108" || MDFe.StatusServico == "109") {
        // The national reception stopped: the lot's status, no protocol.
        status = MDFe.StatusServico;
        motivo = status == "109" ? "Serviço Paralisado sem Previsão" : "Serviço Paralisado Momentaneamente (curto prazo)";
    } else if (porChave == MDFe.StatusPorChave.end() && mesmoNumero != mdfesRegistrados_.end() &&
               mesmoNumero->Chave == nota.Chave) {
        status = "204";
        motivo = "Rejeição: Duplicidade de MDF-e [nProt:" + mesmoNumero->Protocolo + "][dhAut:" +
                 mesmoNumero->DataHora + "]";
    } else if (porChave == MDFe.StatusPorChave.end() && mesmoNumero != mdfesRegistrados_.end()) {
        status = "539";
        motivo = "Rejeição: Duplicidade de MDF-e, com diferença na Chave de Acesso [chMDFe:" + mesmoNumero->Chave +
                 "][nProt:" + mesmoNumero->Protocolo + "]";
    }
    if (status == "100") {
        // The scripted protocol for the first, the next number for each further manifest.
        if (porChave == MDFe.StatusPorChave.end()) protocolo = ProtocoloSeguinte(MDFe.Protocolo);
        nota.Protocolo = protocolo;
        nota.Status = status;
        nota.DataHora = AgoraAutoridade();
        mdfesRegistrados_.push_back(nota);
    }
    if (RespostaPerdidaPorChave.count(r.Chave)) return Reply(504, "");
    const std::string ret = std::string("<retMDFe versao=\"3.00\" xmlns=\"") + kNsMDFeSefaz +
                            "\"><tpAmb>2</tpAmb><cUF>" + (r.Chave.size() >= 2 ? r.Chave.substr(0, 2) : "41") +
                            "</cUF><verAplic>SVRS_TESTE</verAplic><cStat>" + status + "</cStat><xMotivo>" + xml::Escape(motivo) +
                            "</xMotivo>" +
                            (status == "108" || status == "109" ? std::string()
                                                                : ProtocoloMDFe(r.Chave, status, motivo, protocolo)) +
                            "</retMDFe>";
    return Reply(200, EnvelopeMDFe("MDFeRecepcaoSinc", ret), "application/soap+xml; charset=utf-8");
}

std::vector<SefazTeste::EventoMDFeRecebido> SefazTeste::EventosMDFe() const {
    std::lock_guard<std::mutex> trava(m_);
    return eventosMDFe_;
}

// The events' reception: the eventoMDFe arrives as the data element's
// content (not compressed); the answer is retEventoMDFe with the scripted
// status, a schema or signature fault refused as the authority does.
Reply SefazTeste::RespondeEventoMDFe(const RecordedRequest& req) {
    const xml::Namespaces ns{{"m", kNsMDFeSefaz}};
    const xml::Document pedido = xml::Document::Parse(req.Body);
    EventoMDFeRecebido r;
    const xml::Node evento = pedido.SelectFirst("//m:eventoMDFe", ns);
    const xml::Document doc = DocumentoMDFe(evento);
    r.Xml = doc.ToString();
    r.ErrosEsquema = EsquemaCompilado("eventoMDFe_v3.00.xsd")->Validate(doc);
    r.TipoEvento = doc.Value("//m:infEvento/m:tpEvento", ns);
    r.Chave = doc.Value("//m:infEvento/m:chMDFe", ns);
    r.DataHora = doc.Value("//m:infEvento/m:dhEvento", ns);
    const char* proprio = r.TipoEvento == "110111" ? "evCancMDFe" : r.TipoEvento == "110112" ? "evEncMDFe" : "";
    if (*proprio) {
        if (const xml::Node det = doc.SelectFirst(std::string("//m:detEvento/m:") + proprio, ns)) {
            const xml::Document detalhe = DocumentoMDFe(det);
            for (const std::string& e :
                 EsquemaCompilado(std::string(proprio) + "_v3.00.xsd")->Validate(detalhe))
                r.ErrosEsquema.push_back(e);
            r.Protocolo = detalhe.Value("//m:nProt", ns);
            r.Justificativa = detalhe.Value("//m:xJust", ns);
            r.DataEncerramento = detalhe.Value("//m:dtEnc", ns);
            r.UF = detalhe.Value("//m:cUF", ns);
            r.Municipio = detalhe.Value("//m:cMun", ns);
        } else {
            r.ErrosEsquema.push_back(std::string("detEvento sem ") + proprio);
        }
    }
    const xml::VerifyResult v = xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
    r.AssinaturaValida = v.Valid;
    r.ErroAssinatura = v.Error;
    r.CNPJ = doc.Value("//m:infEvento/m:CNPJ", ns) + doc.Value("//m:infEvento/m:CPF", ns);
    r.CNPJCertificado = CnpjDoAssinante(doc);
    {
        std::lock_guard<std::mutex> trava(m_);
        eventosMDFe_.push_back(r);
    }
    std::string status = MDFe.StatusEvento, motivo = MDFe.MotivoEvento;
    if (!r.ErrosEsquema.empty()) {
        status = "215";
        motivo = "Rejeição: Falha no schema XML";
    } else if (!r.AssinaturaValida) {
        status = "297";
        motivo = "Rejeição: Assinatura difere do calculado";
    } else if ((status == "135" || status == "136") &&
               RecusaEvento("MDF-e", r.Chave, r.CNPJ, r.CNPJCertificado, r.DataHora, true, status, motivo)) {
    } else if ((status == "135" || status == "136") &&
               EventoRepetido(r.Chave, r.TipoEvento, doc.Value("//m:infEvento/m:nSeqEvento", ns))) {
        status = "573";
        motivo = "Rejeição: Duplicidade de evento";
    }
    const bool registrado = status == "135" || status == "136";
    const std::string protocoloEvento = registrado ? ProtocoloSeguinte(MDFe.ProtocoloEvento) : std::string();
    const std::string ret =
        std::string("<retEventoMDFe versao=\"3.00\" xmlns=\"") + kNsMDFeSefaz +
        "\"><infEvento><tpAmb>2</tpAmb><verAplic>SVRS_TESTE</verAplic><cOrgao>" +
        (r.Chave.size() >= 2 ? r.Chave.substr(0, 2) : "41") + "</cOrgao><cStat>" + status + "</cStat><xMotivo>" +
        xml::Escape(motivo) + "</xMotivo>" +
        (registrado ? "<chMDFe>" + r.Chave + "</chMDFe><tpEvento>" + r.TipoEvento +
                          "</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>" + AgoraAutoridade() + "</dhRegEvento>"
                          "<nProt>" + protocoloEvento + "</nProt>"
                    : std::string()) +
        "</infEvento></retEventoMDFe>";
    return Reply(200, EnvelopeMDFe("MDFeRecepcaoEvento", ret), "application/soap+xml; charset=utf-8");
}

}  // namespace peers
