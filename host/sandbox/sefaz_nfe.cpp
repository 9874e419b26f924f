// The loopback authority's NF-e authorisation (see sefaz.h): each batch is
// checked as the authority checks it (its schema, then every note's
// signature), answered at once for a synchronous batch, or with a receipt
// whose queries answer "105" ConsultasEmProcessamento times and then "104"
// with one protNFe per note. What it authorised or denied it answers again
// to the consultation by key. EPEC events are recorded with the other
// events and answered as registered.
#include <algorithm>
#include <cstdio>

#include "host/sandbox/sefaz.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"

namespace peers {

namespace {

const char* const kSoap = "application/soap+xml; charset=utf-8";

std::string Envelope(const std::string& wsdl, const std::string& conteudo) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
           "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeResultMsg xmlns=\"" +
           wsdl + "\">" + conteudo + "</nfeResultMsg></soap12:Body></soap12:Envelope>";
}

std::string Motivo(const std::string& status) {
    if (status == "100") return "Autorizado o uso da NF-e";
    if (status == "150") return "Autorizado o uso da NF-e, autorizacao fora de prazo";
    if (status == "110") return "Uso Denegado";
    if (status == "301") return "Uso Denegado: Irregularidade fiscal do emitente";
    if (status == "539") return "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso";
    return "Rejeicao: codigo " + status;
}

// A protocol number is given to authorisations and denials only.
bool TemProtocolo(const std::string& status) {
    return status == "100" || status == "150" || status == "110" || status == "301" || status == "302" ||
           status == "303";
}

std::string Numero15(const std::string& prefixo, long long n) {
    char t[32];
    std::snprintf(t, sizeof t, "%0*lld", static_cast<int>(15 - prefixo.size()), n);
    return prefixo + t;
}

// The authority's time of receipt: the clock service's, in the zone of
// the states it plays (a test's clock makes it what the test says).
std::string Agora() {
    const rtl::TDateTime t = rtl::GetClock().Now();
    return rtl::FormatDateTime("yyyy-mm-dd", t) + "T" + rtl::FormatDateTime("hh:nn:ss", t) + "-03:00";
}

}  // namespace

std::vector<SefazTeste::LoteRecebido> SefazTeste::Lotes() const {
    std::lock_guard<std::mutex> trava(m_);
    return lotes_;
}

std::vector<std::string> SefazTeste::ConsultasRecibo() const {
    std::lock_guard<std::mutex> trava(m_);
    return consultasRecibo_;
}

std::string SefazTeste::ProtocoloDe(const std::string& chave) const {
    std::lock_guard<std::mutex> trava(m_);
    const auto a = autorizadas_.find(chave);
    return a == autorizadas_.end() ? std::string() : a->second.Protocolo;
}

bool SefazTeste::SituacaoAutorizada(const std::string& chave, std::string& status, std::string& protocolo) const {
    std::lock_guard<std::mutex> trava(m_);
    const auto a = autorizadas_.find(chave);
    if (a == autorizadas_.end() || a->second.Protocolo.empty()) return false;
    status = a->second.Status;
    protocolo = a->second.Protocolo;
    return true;
}

Reply SefazTeste::RespondeAutorizacao(const RecordedRequest& req) {
    const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}};
    if (req.Path != "/NFeAutorizacao4" && req.Path != "/NFeRetAutorizacao4" && req.Path != "/RecepcaoEPEC")
        return Reply(0);
    const xml::Document pedido = xml::Document::Parse(req.Body);
    const std::string cabeca = std::string("versao=\"4.00\" xmlns=\"") + xml::kNFeNamespace +
                               "\"><tpAmb>2</tpAmb><verAplic>SVRS_TESTE</verAplic>";

    // The protocol of one note, as the authority decides it now.
    auto protocolo = [&](const std::string& chave) {
        const auto porChave = StatusAutorizacaoPorChave.find(chave);
        const std::string status = porChave == StatusAutorizacaoPorChave.end() ? StatusAutorizacao : porChave->second;
        Autorizacao a{status, Motivo(status), TemProtocolo(status) ? Numero15("1422", ++sequencia_) : "", Agora()};
        if (!a.Protocolo.empty()) autorizadas_[chave] = a;
        return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SVRS_TESTE</verAplic><chNFe>" + chave +
               "</chNFe><dhRecbto>" + a.DataHora + "</dhRecbto>" +
               (a.Protocolo.empty() ? std::string() : "<nProt>" + a.Protocolo + "</nProt>") +
               "<digVal>ZGlnZXN0</digVal><cStat>" + a.Status + "</cStat><xMotivo>" + a.Motivo +
               "</xMotivo></infProt></protNFe>";
    };

    if (req.Path == "/NFeAutorizacao4") {
        const xml::Node env = pedido.SelectFirst("//nfe:enviNFe", ns);
        xml::Document lote = xml::Document::Parse(env ? env.ToString() : std::string("<vazio/>"));
        LoteRecebido l;
        l.Xml = lote.ToString(xml::Encoding::Utf8, false, false);
        l.ErrosEsquema = xml::Schema::Load(Esquema("enviNFe_v4.00.xsd"))->Validate(lote);
        const xml::VerifyResult v = xml::VerifySignatures(lote, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
        l.AssinaturaValida = v.Valid;
        l.ErroAssinatura = v.Error;
        l.IndSinc = lote.Value("//nfe:indSinc", ns);
        l.IdLote = lote.Value("//nfe:idLote", ns);
        for (xml::Node inf : lote.Select("//nfe:infNFe", ns)) l.Chaves.push_back(inf.Attribute("Id").substr(3));
        std::lock_guard<std::mutex> trava(m_);
        std::string corpo;
        if (!l.ErrosEsquema.empty()) {
            corpo = "<cStat>225</cStat><xMotivo>Rejeicao: Falha no Schema XML do lote de NFe</xMotivo><cUF>42</cUF>"
                    "<dhRecbto>" + Agora() + "</dhRecbto>";
        } else if (!l.AssinaturaValida) {
            corpo = "<cStat>297</cStat><xMotivo>Rejeicao: Assinatura difere do calculado</xMotivo><cUF>42</cUF>"
                    "<dhRecbto>" + Agora() + "</dhRecbto>";
        } else if (l.IndSinc == "1") {
            corpo = "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>42</cUF><dhRecbto>" +
                    Agora() + "</dhRecbto>" + protocolo(l.Chaves.empty() ? "" : l.Chaves[0]);
        } else {
            l.Recibo = Numero15("421", ++sequencia_);
            recibos_[l.Recibo].Chaves = l.Chaves;
            corpo = "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>42</cUF><dhRecbto>" +
                    Agora() + "</dhRecbto><infRec><nRec>" + l.Recibo + "</nRec><tMed>1</tMed></infRec>";
        }
        lotes_.push_back(l);
        return Reply(200,
                     Envelope("http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4",
                              "<retEnviNFe " + cabeca + corpo + "</retEnviNFe>"),
                     kSoap);
    }

    if (req.Path == "/NFeRetAutorizacao4") {
        const std::string nRec = pedido.Value("//nfe:consReciNFe/nfe:nRec", ns);
        std::lock_guard<std::mutex> trava(m_);
        consultasRecibo_.push_back(nRec);
        std::string corpo = "<nRec>" + nRec + "</nRec>";
        const auto r = recibos_.find(nRec);
        if (r == recibos_.end()) {
            corpo += "<cStat>106</cStat><xMotivo>Lote nao localizado</xMotivo><cUF>42</cUF><dhRecbto>" +
                     Agora() + "</dhRecbto>";
        } else if (r->second.Consultas++ < ConsultasEmProcessamento) {
            corpo += "<cStat>105</cStat><xMotivo>Lote em processamento</xMotivo><cUF>42</cUF><dhRecbto>" +
                     Agora() + "</dhRecbto>";
        } else {
            corpo += "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>42</cUF><dhRecbto>" +
                     Agora() + "</dhRecbto>";
            for (const std::string& chave : r->second.Chaves) corpo += protocolo(chave);
        }
        return Reply(200,
                     Envelope("http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4",
                              "<retConsReciNFe " + cabeca + corpo + "</retConsReciNFe>"),
                     kSoap);
    }

    // The EPEC reception of the national environment: no published schema
    // of the event is at hand, so its signature and its fields are what is
    // checked and recorded.
    const xml::Node env = pedido.SelectFirst("//nfe:envEvento", ns);
    xml::Document doc = xml::Document::Parse(env ? env.ToString() : std::string("<vazio/>"));
    const xml::VerifyResult v = xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
    std::string retornos;
    std::lock_guard<std::mutex> trava(m_);
    for (xml::Node ev : doc.Select("//nfe:evento/nfe:infEvento", ns)) {
        EventoRecebido e;
        e.Xml = doc.ToString(xml::Encoding::Utf8, false, false);
        e.AssinaturaValida = v.Valid;
        e.ErroAssinatura = v.Error;
        e.TipoEvento = ev.Value("nfe:tpEvento", ns);
        e.Chave = ev.Value("nfe:chNFe", ns);
        e.Orgao = ev.Value("nfe:cOrgao", ns);
        e.CNPJ = ev.Value("nfe:CNPJ", ns);
        e.DataHora = ev.Value("nfe:dhEvento", ns);
        e.Descricao = ev.Value("nfe:detEvento/nfe:descEvento", ns);
        if (e.Orgao != "91" || e.TipoEvento != "110140" || e.Descricao != "EPEC")
            e.ErrosEsquema.push_back("evento EPEC fora do leiaute: cOrgao " + e.Orgao + ", tpEvento " + e.TipoEvento);
        eventos_.push_back(e);
        const std::string status = v.Valid && e.ErrosEsquema.empty() ? StatusEPEC : "297";
        retornos += "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>AN_TESTE</verAplic>"
                    "<cOrgao>91</cOrgao><cStat>" + status + "</cStat><xMotivo>" +
                    (status == "136" ? "Evento registrado, mas nao vinculado a NF-e" : "Rejeicao") +
                    "</xMotivo><chNFe>" + e.Chave + "</chNFe><tpEvento>110140</tpEvento><nSeqEvento>1</nSeqEvento>"
                    "<dhRegEvento>" + Agora() + "</dhRegEvento><nProt>" + Numero15("891", ++sequencia_) +
                    "</nProt></infEvento></retEvento>";
    }
    return Reply(200,
                 Envelope("http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4",
                          std::string("<retEnvEvento versao=\"1.00\" xmlns=\"") + xml::kNFeNamespace +
                              "\"><idLote>" + doc.Value("//nfe:idLote", ns) +
                              "</idLote><tpAmb>2</tpAmb><verAplic>AN_TESTE</verAplic><cOrgao>91</cOrgao>"
                              "<cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo>" + retornos +
                              "</retEnvEvento>"),
                 kSoap);
}

}  // namespace peers
