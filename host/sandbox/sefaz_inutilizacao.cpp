// The loopback authority's NF-e number-range void (see sefaz.h): the
// inutNFe checked by its schema and signature, the range judged against
// the notes this authority authorised and the ranges it already voided,
// and the retInutNFe 4.00 answered.
#include <cstdio>

#include "host/sandbox/sefaz.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"

namespace peers {

namespace {

std::string InutMotivo(const std::string& status) {
    if (status == "102") return "Inutilizacao de numero homologado";
    if (status == "241") return "Rejeicao: Um numero da faixa ja foi utilizado";
    if (status == "256") return "Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ";
    if (status == "225") return "Rejeicao: Falha no Schema XML";
    if (status == "297") return "Rejeicao: Assinatura difere do calculado";
    return "Rejeicao: codigo " + status;
}

long long InutNumero(const std::string& s) {
    try {
        return std::stoll(s);
    } catch (...) {
        return -1;
    }
}


}  // namespace

std::vector<SefazTeste::InutilizacaoRecebida> SefazTeste::Inutilizacoes() const {
    std::lock_guard<std::mutex> trava(m_);
    return inutilizacoes_;
}

Reply SefazTeste::RespondeInutilizacao(const RecordedRequest& req) {
    const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}};
    const xml::Document pedido = xml::Document::Parse(req.Body);
    const xml::Node no = pedido.SelectFirst("//nfe:inutNFe", ns);
    xml::Document doc = xml::Document::Parse(no ? no.ToString() : std::string("<vazio/>"));
    InutilizacaoRecebida r;
    r.Xml = doc.ToString(xml::Encoding::Utf8, false, false);
    r.ErrosEsquema = EsquemaCompilado("inutNFe_v4.00.xsd")->Validate(doc);
    const xml::VerifyResult v = xml::VerifySignatures(doc, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
    r.AssinaturaValida = v.Valid;
    r.ErroAssinatura = v.Error;
    const xml::Node inf = doc.SelectFirst("//nfe:infInut", ns);
    if (inf) r.Id = inf.Attribute("Id");
    r.Ano = doc.Value("//nfe:infInut/nfe:ano", ns);
    r.CNPJ = doc.Value("//nfe:infInut/nfe:CNPJ", ns);
    r.Modelo = doc.Value("//nfe:infInut/nfe:mod", ns);
    r.Serie = doc.Value("//nfe:infInut/nfe:serie", ns);
    r.Inicial = doc.Value("//nfe:infInut/nfe:nNFIni", ns);
    r.Final = doc.Value("//nfe:infInut/nfe:nNFFin", ns);
    r.Justificativa = doc.Value("//nfe:infInut/nfe:xJust", ns);
    const std::string cUF = doc.Value("//nfe:infInut/nfe:cUF", ns);

    std::lock_guard<std::mutex> trava(m_);
    const long long ini = InutNumero(r.Inicial), fin = InutNumero(r.Final), serie = InutNumero(r.Serie);
    std::string status = Inutilizacao.Status;
    if (!r.ErrosEsquema.empty()) {
        status = "225";
    } else if (!r.AssinaturaValida) {
        status = "297";
    } else {
        // A number of a note this authority authorised, of the same issuer, model and series.
        for (const auto& [chave, a] : autorizadas_) {
            if (chave.size() != 44 || a.Protocolo.empty()) continue;
            if (chave.substr(6, 14) != r.CNPJ || chave.substr(20, 2) != r.Modelo) continue;
            const long long n = InutNumero(chave.substr(25, 9));
            if (InutNumero(chave.substr(22, 3)) == serie && n >= ini && n <= fin) status = "241";
        }
        for (const InutilizacaoRecebida& anterior : inutilizacoes_) {
            if (anterior.Status != "102" || anterior.CNPJ != r.CNPJ || anterior.Modelo != r.Modelo ||
                InutNumero(anterior.Serie) != serie)
                continue;
            if (InutNumero(anterior.Inicial) <= fin && ini <= InutNumero(anterior.Final) && status != "241") status = "256";
        }
    }
    r.Status = status;
    const std::string motivo = status == Inutilizacao.Status && !Inutilizacao.Motivo.empty() ? Inutilizacao.Motivo
                                                                                            : InutMotivo(status);
    std::string protocolo;
    if (status == "102") {
        protocolo = Inutilizacao.Protocolo;
        // Each further grant its own number.
        long long n = InutNumero(Inutilizacao.Protocolo);
        char t[32];
        std::snprintf(t, sizeof t, "%015lld", n + 1);
        Inutilizacao.Protocolo = t;
    }
    inutilizacoes_.push_back(r);
    const std::string ret = std::string("<retInutNFe versao=\"4.00\" xmlns=\"") + xml::kNFeNamespace +
                            "\"><infInut><tpAmb>2</tpAmb><verAplic>SVRS-TESTE</verAplic><cStat>" + status +
                            "</cStat><xMotivo>" + motivo + "</xMotivo><cUF>" + (cUF.empty() ? "42" : cUF) +
                            "</cUF><ano>" + r.Ano + "</ano><CNPJ>" + r.CNPJ + "</CNPJ><mod>" + r.Modelo +
                            "</mod><serie>" + r.Serie + "</serie><nNFIni>" + r.Inicial + "</nNFIni><nNFFin>" +
                            r.Final + "</nNFFin><dhRecbto>" + AgoraAutoridade() + "</dhRecbto>" +
                            (protocolo.empty() ? std::string() : "<nProt>" + protocolo + "</nProt>") +
                            "</infInut></retInutNFe>";
    return Reply(200,
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
                 "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeResultMsg xmlns=\""
                 "http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4\">" + ret +
                     "</nfeResultMsg></soap12:Body></soap12:Envelope>",
                 "application/soap+xml; charset=utf-8");
}

}  // namespace peers
