// The CT-e synchronous reception of the loopback authority (see sefaz.h):
// it inflates the CT-e, checks it against its schemas and by its
// signature, and answers retCTe with protCTe as the authority does, from
// the scripted status or from what it already authorised.
#include <algorithm>
#include <string>
#include <tuple>

#include "host/sandbox/sefaz.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"

namespace peers {

namespace {

std::string EnvelopeCTe(const std::string& conteudo) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\""
                       "http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><cteRecepcaoResult"
                       " xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4\">") +
           conteudo + "</cteRecepcaoResult></soap12:Body></soap12:Envelope>";
}

// The CT-e's form of emission of each contingency authoriser.
std::string FormaDoAutorizadorCTe(const std::string& autorizador) {
    return autorizador == "SVCRS" ? "7" : autorizador == "SVCSP" ? "8" : "";
}

}  // namespace

std::vector<SefazTeste::CTeRecebido> SefazTeste::CTesRecebidos() const {
    std::lock_guard<std::mutex> trava(m_);
    return ctes_;
}

std::vector<SefazTeste::NotaRegistrada> SefazTeste::CTesRegistrados() const {
    std::lock_guard<std::mutex> trava(m_);
    return ctesRegistrados_;
}

bool SefazTeste::CTeRegistrado(const std::string& chave, NotaRegistrada& nota) const {
    std::lock_guard<std::mutex> trava(m_);
    for (const NotaRegistrada& n : ctesRegistrados_)
        if (n.Chave == chave) {
            nota = n;
            return true;
        }
    return false;
}

Reply SefazTeste::RespondeCTeSinc(const RecordedRequest& req, const std::string& autorizador) {
    const xml::Namespaces ns{{"c", xml::kCTeNamespace},
                             {"w", "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4"},
                             {"ds", "http://www.w3.org/2000/09/xmldsig#"}};
    CTeRecebido r;
    xml::Document doc;
    try {
        const xml::Document pedido = xml::Document::Parse(req.Body);
        const xml::Node dados = pedido.SelectFirst("//w:cteDadosMsg", ns);
        r.Xml = zipx::DecodeDocZip(dados ? dados.Text() : std::string());
        doc = xml::Document::Parse(r.Xml);
    } catch (const std::exception& e) {
        r.ErrosEsquema.push_back(std::string("mensagem ilegível: ") + e.what());
        doc = xml::Document::Parse("<vazio/>");
    }
    if (r.ErrosEsquema.empty()) {
        r.ErrosEsquema = xml::Schema::Load(Esquema("cte_v4.00.xsd"))->Validate(doc);
        if (const xml::Node rodo = doc.SelectFirst("//c:infModal/c:rodo", ns)) {
            std::string texto = rodo.ToString();
            if (texto.rfind("<rodo xmlns=", 0) != 0)
                texto.insert(5, std::string(" xmlns=\"") + xml::kCTeNamespace + "\"");
            const xml::Document modal = xml::Document::Parse(texto);
            for (const std::string& e : xml::Schema::Load(Esquema("cteModalRodoviario_v4.00.xsd"))->Validate(modal))
                r.ErrosEsquema.push_back(e);
        }
        const xml::VerifyResult v = xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
        r.AssinaturaValida = v.Valid;
        r.ErroAssinatura = v.Error;
        const std::string id = doc.Value("//c:infCte/@Id", ns);
        r.Chave = id.size() > 3 ? id.substr(3) : id;
        r.TpEmis = doc.Value("//c:ide/c:tpEmis", ns);
    }
    r.Autorizador = autorizador;
    const std::string emissao = doc.Value("//c:ide/c:dhEmi", ns);
    NotaRegistrada nota;
    nota.Chave = r.Chave;
    nota.Ambiente = doc.Value("//c:ide/c:tpAmb", ns);
    CamposDaChave(nota);
    nota.Digest = doc.Value("//ds:Signature/ds:SignedInfo/ds:Reference/ds:DigestValue", ns);
    nota.Emissao = emissao;
    const CamposDocumento campos = CamposDe(doc.SelectFirst("//c:infCte", ns), r.Chave, "nCT", "cCT", doc);
    std::string statusDoc, motivoDoc;
    const bool recusadoPeloDocumento = r.ErrosEsquema.empty() && RecusaDocumento("CT-e", campos, statusDoc, motivoDoc);

    std::string status = CTe.Status, motivo = CTe.Motivo, protocolo = CTe.Protocolo;
    const auto porChave = CTe.StatusPorChave.find(r.Chave);
    if (porChave != CTe.StatusPorChave.end()) std::tie(status, motivo) = porChave->second;
    std::lock_guard<std::mutex> trava(m_);
    const auto mesmoNumero = std::find_if(ctesRegistrados_.begin(), ctesRegistrados_.end(), [&](const NotaRegistrada& x) {
        return x.Ambiente == nota.Ambiente && x.CNPJ == nota.CNPJ && x.Modelo == nota.Modelo && x.Serie == nota.Serie &&
               x.Numero == nota.Numero;
    });
    const std::string uf = SiglaUF(r.Chave.substr(0, std::min<size_t>(2, r.Chave.size())));
    const auto servico = StatusServico.find(uf);
    const bool parado = servico != StatusServico.end() && (servico->second.Status == "108" || servico->second.Status == "109");
    const bool contingencia = r.TpEmis == "7" || r.TpEmis == "8";
    const bool doTeste = porChave != CTe.StatusPorChave.end();
    rtl::TDateTime dhEmi = 0;
    // A refusal of the service itself answers no protocol (the lot's status only).
    bool semProtocolo = false;
    if (!r.ErrosEsquema.empty()) {
        status = "215";
        motivo = "Rejeição: Falha no schema XML";
    } else if (!r.AssinaturaValida) {
        status = "297";
        motivo = "Rejeição: Assinatura difere do calculado";
    } else if (recusadoPeloDocumento) {
        status = statusDoc;
        motivo = motivoDoc;
    } else if (autorizador.empty() && parado) {
        status = servico->second.Status;
        motivo = servico->second.Motivo;
        semProtocolo = true;
    } else if (!autorizador.empty() && (!parado || AutorizadorContingenciaCTe(uf) != autorizador)) {
        status = "114";
        motivo = "Rejeição: " + autorizador.substr(0, 3) + "-" + autorizador.substr(3) +
                 " desabilitada pela SEFAZ de Origem";
        semProtocolo = true;
    } else if (autorizador.empty() && contingencia) {
        status = "570";
        motivo = "Rejeição: Tipo de Emissão 7 ou 8 só é válido nas contingências SVC";
    } else if (!autorizador.empty() && r.TpEmis != FormaDoAutorizadorCTe(autorizador)) {
        status = "571";
        motivo = "Rejeição: Tipo de Emissão diferente de " + FormaDoAutorizadorCTe(autorizador) +
                 " para contingência da SVC acessada";
    } else if (doTeste) {
    } else if (mesmoNumero != ctesRegistrados_.end() && mesmoNumero->Chave == nota.Chave) {
        status = "204";
        motivo = "Rejeição: Duplicidade de CT-e [nProt:" + mesmoNumero->Protocolo + "][dhAut:" + mesmoNumero->DataHora +
                 "]";
    } else if (mesmoNumero != ctesRegistrados_.end()) {
        status = "539";
        motivo = "Rejeição: Duplicidade de CT-e, com diferença na Chave de Acesso [chCTe:" + mesmoNumero->Chave +
                 "][nProt:" + mesmoNumero->Protocolo + "]";
    } else if (EmissaoNoFuso(emissao, dhEmi) &&
               dhEmi > rtl::NowUTC() + ToleranciaEmissaoMinutos / (24.0 * 60)) {
        status = "703";
        motivo = "Rejeição: Data-Hora de Emissão posterior ao horário de recebimento";
    }
    const bool registra = status == "100" || status == "110";
    if (registra) {
        // The scripted protocol for the first, the next number for each further CT-e.
        if (!doTeste) protocolo = ProtocoloSeguinte(CTe.Protocolo);
        nota.Protocolo = protocolo;
        nota.Status = status;
        nota.DataHora = AgoraAutoridade();
        nota.Autorizador = autorizador.empty() ? uf : autorizador;
        ctesRegistrados_.push_back(nota);
    }
    r.Status = status;
    ctes_.push_back(r);
    // Lost on the way back: what was decided stays, the caller sees no message.
    if (RespostaPerdidaPorChave.count(r.Chave)) return Reply(504, "");
    std::string chaveResposta = r.Chave;
    if (auto i = CTe.ChaveRespostaPorChave.find(r.Chave); i != CTe.ChaveRespostaPorChave.end()) chaveResposta = i->second;
    const std::string cUF = r.Chave.size() >= 2 ? r.Chave.substr(0, 2) : "41";
    const std::string ret =
        std::string("<retCTe versao=\"4.00\" xmlns=\"") + xml::kCTeNamespace + "\"><tpAmb>2</tpAmb><cUF>" + cUF +
        "</cUF><verAplic>" + (autorizador.empty() ? std::string("SVRS") : autorizador) +
        "_TESTE</verAplic><cStat>" + status + "</cStat><xMotivo>" + xml::Escape(motivo) + "</xMotivo>" +
        (r.Chave.size() == 44 && !semProtocolo
             ? "<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SVRS_TESTE</verAplic><chCTe>" +
                   chaveResposta + "</chCTe><dhRecbto>" + AgoraAutoridade() + "</dhRecbto>" +
                   (registra ? "<nProt>" + protocolo + "</nProt>" : std::string()) + "<cStat>" + status +
                   "</cStat><xMotivo>" + xml::Escape(motivo) + "</xMotivo></infProt></protCTe>"
             : std::string()) +
        "</retCTe>";
    return Reply(200, EnvelopeCTe(ret), "application/soap+xml; charset=utf-8");
}

}  // namespace peers
