// The loopback authority's side of the issuer's cancellations (see
// sefaz.h): the NF-e and NFC-e cancellation event (110111 on
// NFeRecepcaoEvento, checked against envEventoCancNFe_v1.00.xsd and its
// signature), the CT-e's (110111 on CTeRecepcaoEvento, checked against
// eventoCTe_v4.00.xsd and evCancCTe_v4.00.xsd), each answered with the
// status the test set for its key; a registered cancellation (135, 155)
// makes the situation queries of that key answer it cancelled (101) with
// the event, as the authority keeps it. Other requests are left to the
// rest of the authority (an empty reply, status 0).
#include <string>

#include "host/sandbox/sefaz.h"
#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"

namespace peers {

namespace {

const char* const kSoapCancelamento = "http://www.w3.org/2003/05/soap-envelope";

std::string EnvelopeCancelamento(const std::string& resultado, const std::string& wsdl, const std::string& conteudo) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"") +
           kSoapCancelamento + "\"><soap12:Body><" + resultado + " xmlns=\"" + wsdl + "\">" + conteudo + "</" +
           resultado + "></soap12:Body></soap12:Envelope>";
}

Reply RespostaCancelamento(const std::string& corpo) {
    return Reply(200, corpo, "application/soap+xml; charset=utf-8");
}

bool RegistraCancelamento(const std::string& status) { return status == "135" || status == "155"; }

std::string MotivoCancelamento(const std::string& status, bool cte, const std::string& outro) {
    if (status == "135") return cte ? "Evento registrado e vinculado a CT-e" : "Evento registrado e vinculado a NF-e";
    if (status == "155") return "Cancelamento homologado fora de prazo";
    if (status == "218")
        return cte ? "Rejeição: CT-e já está cancelado na base de dados da SEFAZ"
                   : "Rejeição: NF-e já está cancelada na base de dados da SEFAZ";
    if (status == "220") return "Rejeição: Prazo de Cancelamento superior ao previsto na Legislação";
    return outro;
}

}  // namespace

std::string SefazTeste::ProtocoloCancelamento(const std::string& chave) const {
    std::lock_guard<std::mutex> trava(m_);
    const auto it = canceladas_.find(chave);
    return it == canceladas_.end() ? std::string() : it->second.Protocolo;
}

Reply SefazTeste::RespondeCancelamento(const RecordedRequest& req) {
    const bool nfe = req.Path == "/NFeRecepcaoEvento" || req.Path == "/NFeConsultaProtocolo4";
    const bool cte = req.Path == "/CTeRecepcaoEvento" || req.Path == "/CTeConsultaV4";
    if (!nfe && !cte) return Reply(0, "");
    const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}, {"cte", xml::kCTeNamespace}};
    xml::Document pedido;
    try {
        pedido = xml::Document::Parse(req.Body);
    } catch (const xml::EXmlError&) {
        return Reply(0, "");
    }

    if (req.Path == "/NFeConsultaProtocolo4" || req.Path == "/CTeConsultaV4") {
        const std::string chave = pedido.Value(nfe ? "//nfe:chNFe" : "//cte:chCTe", ns);
        if (ConsultaIlegivelPorChave.count(chave)) return RespostaCancelamento("<html><body>Erro interno</body></html>");
        const std::string protocolo = ProtocoloCancelamento(chave);
        if (protocolo.empty()) return Reply(0, "");
        if (cte) {
            const std::string ret = std::string("<retConsSitCTe versao=\"4.00\" xmlns=\"") + xml::kCTeNamespace +
                                    "\"><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>101</cStat><xMotivo>"
                                    "Cancelamento de CT-e homologado</xMotivo><cUF>" + chave.substr(0, 2) +
                                    "</cUF></retConsSitCTe>";
            return RespostaCancelamento(EnvelopeCancelamento(
                "cteConsultaCTResult", "http://www.portalfiscal.inf.br/cte/wsdl/CTeConsultaV4", ret));
        }
        std::string status, autorizacao;
        if (!SituacaoAutorizada(chave, status, autorizacao)) autorizacao = ProtocoloNFe;
        // The authorisation's and the cancellation's own moments, the answer's now.
        std::string autorizadaEm = MomentoAutorizacao(chave), canceladaEm;
        {
            std::lock_guard<std::mutex> trava(m_);
            canceladaEm = canceladas_[chave].DataHora;
        }
        if (autorizadaEm.empty()) autorizadaEm = canceladaEm;
        const std::string ret =
            std::string("<retConsSitNFe versao=\"4.00\" xmlns=\"") + xml::kNFeNamespace +
            "\"><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado"
            "</xMotivo><cUF>" + chave.substr(0, 2) + "</cUF><dhRecbto>" + AgoraAutoridade() + "</dhRecbto><chNFe>" +
            chave + "</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><chNFe>" +
            chave + "</chNFe><dhRecbto>" + autorizadaEm + "</dhRecbto><nProt>" + autorizacao +
            "</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
            "<procEventoNFe versao=\"1.00\"><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>TESTE"
            "</verAplic><cOrgao>" + chave.substr(0, 2) + "</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e "
            "vinculado a NF-e</xMotivo><chNFe>" + chave + "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1"
            "</nSeqEvento><dhRegEvento>" + canceladaEm + "</dhRegEvento><nProt>" + protocolo +
            "</nProt></infEvento></retEvento></procEventoNFe></retConsSitNFe>";
        return RespostaCancelamento(
            EnvelopeCancelamento("nfeResultMsg", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4", ret));
    }

    // An event: only a cancellation is this file's.
    if (pedido.Value(nfe ? "//nfe:tpEvento" : "//cte:tpEvento", ns) != "110111") return Reply(0, "");
    EventoRecebido e;
    const xml::Node raiz = pedido.SelectFirst(nfe ? "//nfe:envEvento" : "//cte:eventoCTe", ns);
    xml::Document doc = xml::Document::Parse(raiz ? raiz.ToString() : std::string("<vazio/>"));
    e.Xml = doc.ToString(xml::Encoding::Utf8, false, false);
    e.ErrosEsquema =
        EsquemaCompilado(nfe ? "envEventoCancNFe_v1.00.xsd" : "eventoCTe_v4.00.xsd")->Validate(doc);
    if (cte) {
        if (const xml::Node det = doc.SelectFirst("//cte:detEvento/*", ns)) {
            xml::Document proprio = xml::Document::Parse(det.ToString());
            for (const std::string& erro : EsquemaCompilado("evCancCTe_v4.00.xsd")->Validate(proprio))
                e.ErrosEsquema.push_back(erro);
        } else {
            e.ErrosEsquema.push_back("sem detalhe do evento");
        }
    }
    const xml::VerifyResult v = xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
    e.AssinaturaValida = v.Valid;
    e.ErroAssinatura = v.Error;
    e.CNPJCertificado = CnpjDoAssinante(doc);
    const char* p = nfe ? "//nfe:" : "//cte:";
    e.TipoEvento = "110111";
    e.Chave = doc.Value(std::string(p) + (nfe ? "chNFe" : "chCTe"), ns);
    e.Orgao = doc.Value(std::string(p) + "cOrgao", ns);
    e.CNPJ = doc.Value(std::string(p) + "CNPJ", ns);
    e.DataHora = doc.Value(std::string(p) + "dhEvento", ns);
    e.Descricao = doc.Value(std::string(p) + "descEvento", ns);
    e.Justificativa = doc.Value(std::string(p) + "xJust", ns);
    e.Protocolo = doc.Value(std::string(p) + "nProt", ns);
    // What fails its schema or signature is refused as the authority does.
    std::string status = StatusDe(e.Chave);
    const std::string sequencia = doc.Value(std::string(p) + "nSeqEvento", ns);
    // Only the issuer cancels, signing with its own e-CNPJ, after the
    // emission and not ahead of the authority's clock.
    std::string recusa, motivoRecusa;
    if (!e.ErrosEsquema.empty()) status = "225";
    else if (!e.AssinaturaValida) status = "297";
    else if (!StatusEventoPorChave.count(e.Chave) && RegistraCancelamento(status) &&
             RecusaEvento(cte ? "CT-e" : "NF-e", e.Chave, e.CNPJ, e.CNPJCertificado, e.DataHora, true, recusa,
                          motivoRecusa))
        status = recusa;
    else if (!StatusEventoPorChave.count(e.Chave) && RegistraCancelamento(status) &&
             EventoRepetido(e.Chave, "110111", sequencia))
        status = "573";
    const std::string motivo = status == "225"   ? "Rejeição: Falha no Schema XML do lote de NFe"
                               : status == "297" ? "Rejeição: Assinatura difere do calculado"
                               : status == "573" ? "Rejeição: Duplicidade de Evento"
                               : !recusa.empty() ? motivoRecusa
                                                 : MotivoCancelamento(status, cte, MotivoEvento);
    // Each registered cancellation its own protocol of the key's state.
    const std::string protocolo =
        RegistraCancelamento(status) ? NovoProtocolo("1", e.Chave)
                                     : std::string();
    {
        std::lock_guard<std::mutex> trava(m_);
        eventos_.push_back(e);
        if (RegistraCancelamento(status)) canceladas_[e.Chave] = Cancelamento{protocolo, AgoraAutoridade()};
    }
    const std::string prot = RegistraCancelamento(status) ? "<nProt>" + protocolo + "</nProt>" : std::string();
    if (cte) {
        const std::string ret = std::string("<retEventoCTe versao=\"4.00\" xmlns=\"") + xml::kCTeNamespace +
                                "\"><infEvento><tpAmb>2</tpAmb><verAplic>RS_TESTE</verAplic><cOrgao>" + e.Orgao +
                                "</cOrgao><cStat>" + status + "</cStat><xMotivo>" + motivo + "</xMotivo><chCTe>" +
                                e.Chave + "</chCTe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>" +
                                AgoraAutoridade() + "</dhRegEvento>" + prot + "</infEvento></retEventoCTe>";
        return RespostaCancelamento(EnvelopeCancelamento(
            "cteRecepcaoEventoResult", "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoEventoV4", ret));
    }
    const std::string ret =
        std::string("<retEnvEvento versao=\"1.00\" xmlns=\"") + xml::kNFeNamespace +
        "\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SVRS_TESTE</verAplic><cOrgao>" + e.Orgao +
        "</cOrgao><cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo><retEvento versao=\"1.00\"><infEvento>"
        "<tpAmb>2</tpAmb><verAplic>SVRS_TESTE</verAplic><cOrgao>" + e.Orgao + "</cOrgao><cStat>" + status +
        "</cStat><xMotivo>" + motivo + "</xMotivo><chNFe>" + e.Chave + "</chNFe><tpEvento>110111</tpEvento>"
        "<nSeqEvento>1</nSeqEvento><dhRegEvento>" + AgoraAutoridade() +
        "</dhRegEvento>" + prot + "</infEvento></retEvento></retEnvEvento>";
    return RespostaCancelamento(EnvelopeCancelamento(
        "nfeRecepcaoEventoNFResult", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4", ret));
}

}  // namespace peers
