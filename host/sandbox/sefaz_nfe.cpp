// The loopback authority's NF-e authorisation (see sefaz.h): each batch is
// checked as the authority checks it (its schema, then every note's
// signature), answered at once for a synchronous batch, or with a receipt
// whose queries answer "105" ConsultasEmProcessamento times and then "104"
// with one protNFe per note, each decided by the test's status for its key
// or by what the authority keeps (numbers, keys, the clock, the state's
// service and its contingency authoriser, which answers under
// "/svc/<authoriser>/"). What it authorised or denied it answers again to
// the consultation by key. EPEC events are recorded with the other events
// and answered as registered.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "host/sandbox/sefaz.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/timezone.h"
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
std::string Agora() { return AgoraAutoridade(); }

// The states by their IBGE code (the key's first two digits).
const std::pair<const char*, const char*> kUFsAutoridade[] = {
    {"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"}, {"17", "TO"},
    {"21", "MA"}, {"22", "PI"}, {"23", "CE"}, {"24", "RN"}, {"25", "PB"}, {"26", "PE"}, {"27", "AL"},
    {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"}, {"33", "RJ"}, {"35", "SP"}, {"41", "PR"},
    {"42", "SC"}, {"43", "RS"}, {"50", "MS"}, {"51", "MT"}, {"52", "GO"}, {"53", "DF"}};

bool EmContingenciaSVC(const std::string& tpEmis) { return tpEmis == "6" || tpEmis == "7"; }

bool Paralisado(const std::string& status) { return status == "108" || status == "109"; }

}  // namespace

std::string AgoraAutoridade() { return rtl::NowISO8601InZone(kFusoAutoridade); }

std::string MomentoAutoridade(rtl::TDateTime paredeMaquina) {
    return rtl::LocalToISO8601InZone(paredeMaquina, kFusoAutoridade);
}

// dhEmi ("AAAA-MM-DDThh:mm:ss-03:00") as the UTC instant its offset names;
// false when it does not read as a moment with an offset.
bool SefazTeste::EmissaoNoFuso(const std::string& dh, rtl::TDateTime& t) {
    rtl::TDateTime parede = 0;
    int deslocamento = 0;
    bool comFuso = false;
    if (!rtl::TryISO8601ToDate(dh, parede, &deslocamento, &comFuso) || !comFuso) return false;
    t = rtl::IncMinute(parede, -deslocamento);
    return true;
}

std::string SefazTeste::SiglaUF(const std::string& codigo) {
    for (const auto& [c, uf] : kUFsAutoridade)
        if (codigo == c) return uf;
    return codigo;
}

std::string SefazTeste::AutorizadorContingenciaCTe(const std::string& uf) {
    for (const char* svcsp : {"AP", "PE", "RR", "SP", "PR", "MG"})
        if (uf == svcsp) return "SVCSP";
    return "SVCRS";
}

std::string SefazTeste::AutorizadorContingencia(const std::string& uf) {
    for (const char* svcrs : {"AM", "BA", "CE", "GO", "MA", "MS", "MT", "PA", "PE", "PI", "PR"})
        if (uf == svcrs) return "SVCRS";
    return "SVCAN";
}

void SefazTeste::ParalisaServico(const std::string& uf, const std::string& status) {
    std::lock_guard<std::mutex> trava(m_);
    StatusServico[uf] = RespostaStatus{status, status == "109" ? "Serviço Paralisado sem Previsão"
                                                               : "Serviço Paralisado Momentaneamente (curto prazo)"};
}

void SefazTeste::RetomaServico(const std::string& uf) {
    std::lock_guard<std::mutex> trava(m_);
    StatusServico.erase(uf);
}

std::vector<SefazTeste::NotaRegistrada> SefazTeste::NotasRegistradas() const {
    std::lock_guard<std::mutex> trava(m_);
    return registradas_;
}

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

std::string SefazTeste::DigestAutorizado(const std::string& chave) const {
    std::lock_guard<std::mutex> trava(m_);
    for (auto r = registradas_.rbegin(); r != registradas_.rend(); ++r)
        if (r->Chave == chave && !r->Protocolo.empty()) return r->Digest;
    return {};
}

std::string SefazTeste::ReciboEmProcessamento(const std::vector<std::string>& chaves, const std::string& exceto) const {
    // A lot decided on its own thread yields only to lots taken before it
    // (the receipts' numbers grow), not to one taken while it waited.
    for (const auto& [recibo, r] : recibos_)
        if (!r.Processado && (exceto.empty() || recibo < exceto))
            for (const std::string& c : chaves)
                if (std::find(r.Chaves.begin(), r.Chaves.end(), c) != r.Chaves.end()) return recibo;
    return {};
}

void SefazTeste::SeguraDecisoes(bool segura) {
    {
        std::lock_guard<std::mutex> trava(m_);
        decisoesSeguras_ = segura;
    }
    liberaDecisoes_.notify_all();
}

void SefazTeste::AguardaDecisoes() {
    std::vector<std::thread> tomadas;
    {
        std::lock_guard<std::mutex> trava(m_);
        tomadas.swap(decisoes_);
    }
    for (std::thread& t : tomadas) t.join();
}

Reply SefazTeste::RespondeAutorizacao(const RecordedRequest& req, const std::string& autorizador) {
    if (req.Path != "/NFeAutorizacao4" && req.Path != "/NFeRetAutorizacao4" && req.Path != "/RecepcaoEPEC")
        return Reply(0);
    // Whether the lot asks for the answer at once is read from its head (its
    // indSinc comes before the first note), so the notes are not read on the
    // way to the receipt; a head that does not say is decided at once.
    const std::optional<std::string> indSinc =
        req.Path == "/NFeAutorizacao4" && DecideLotesEmSegundoPlano
            ? xml::FirstElementText(req.Body, xml::kNFeNamespace, "indSinc", "NFe")
            : std::nullopt;
    if (!indSinc || *indSinc == "1") return DecideAutorizacao(req, xml::Document::Parse(req.Body), autorizador, "");
    // The receipt now; the lot is read, checked and decided on a thread of
    // its own. Its keys are read first, and a lot waits for the keys of the
    // lots taken before it, so a resend meanwhile gets 999.
    std::string recibo;
    {
        std::lock_guard<std::mutex> trava(m_);
        recibo = Numero15("421", ++sequencia_);
        Recibo& r = recibos_[recibo];
        r.Decidido = false;
        r.ChavesLidas = false;
        decisoes_.emplace_back([this, req, autorizador, recibo] {
            const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}};
            std::optional<xml::Document> pedido;
            std::vector<std::string> chaves;
            try {
                pedido = xml::Document::Parse(req.Body);
                for (xml::Node inf : pedido->Select("//nfe:enviNFe/nfe:NFe/nfe:infNFe", ns)) {
                    const std::string id = inf.Attribute("Id");
                    chaves.push_back(id.size() > 3 ? id.substr(3) : id);
                }
            } catch (const xml::EXmlError&) {
                pedido.reset();
            }
            {
                std::unique_lock<std::mutex> trava(m_);
                Recibo& r = recibos_[recibo];
                r.Chaves = chaves;
                r.ChavesLidas = true;
                liberaDecisoes_.notify_all();
                liberaDecisoes_.wait(trava, [this, &recibo] {
                    if (decisoesSeguras_) return false;
                    for (const auto& [numero, outro] : recibos_)
                        if (numero < recibo && !outro.ChavesLidas) return false;
                    return true;
                });
                if (!pedido) {
                    // The head read, the notes did not: refused as the schema refuses it.
                    r.Recusa = "<cStat>225</cStat><xMotivo>Rejeicao: Falha no Schema XML do lote de NFe</xMotivo>"
                               "<cUF>42</cUF><dhRecbto>" + Agora() + "</dhRecbto>";
                    r.Processado = true;
                    r.Decidido = true;
                    return;
                }
            }
            DecideAutorizacao(req, *pedido, autorizador, recibo);
        });
    }
    return Reply(200,
                 Envelope("http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4",
                          std::string("<retEnviNFe versao=\"4.00\" xmlns=\"") + xml::kNFeNamespace +
                              "\"><tpAmb>2</tpAmb><verAplic>" + (autorizador.empty() ? "SVRS" : autorizador) +
                              "_TESTE</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo>"
                              "<cUF>42</cUF><dhRecbto>" + Agora() + "</dhRecbto><infRec><nRec>" + recibo +
                              "</nRec><tMed>1</tMed></infRec></retEnviNFe>"),
                 kSoap);
}

Reply SefazTeste::DecideAutorizacao(const RecordedRequest& req, const xml::Document& pedido,
                                    const std::string& autorizador, const std::string& reciboDado) {
    const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}, {"ds", "http://www.w3.org/2000/09/xmldsig#"}};
    const std::string cabeca = std::string("versao=\"4.00\" xmlns=\"") + xml::kNFeNamespace +
                               "\"><tpAmb>2</tpAmb><verAplic>" + (autorizador.empty() ? "SVRS" : autorizador) +
                               "_TESTE</verAplic>";

    // The protocol of one note, as the authority decides it now: the
    // test's status for its key, else what it keeps decides.
    auto protocolo = [&](const NotaRegistrada& nota) {
        const std::string& chave = nota.Chave;
        const auto porChave = StatusAutorizacaoPorChave.find(chave);
        std::string status = porChave == StatusAutorizacaoPorChave.end() ? StatusAutorizacao : porChave->second;
        std::string motivo = Motivo(status);
        if (porChave == StatusAutorizacaoPorChave.end()) {
            const auto mesmoNumero = std::find_if(registradas_.begin(), registradas_.end(), [&](const NotaRegistrada& r) {
                return r.Ambiente == nota.Ambiente && r.CNPJ == nota.CNPJ && r.Modelo == nota.Modelo &&
                       r.Serie == nota.Serie && r.Numero == nota.Numero && !r.Protocolo.empty();
            });
            // Both moments as UTC instants: the document's by its offset, the clock's by the machine's zone.
            const rtl::TDateTime agora = rtl::NowUTC();
            rtl::TDateTime emissao = 0;
            if (!nota.StatusRecusa.empty()) {
                status = nota.StatusRecusa;
                motivo = nota.MotivoRecusa;
            } else if (mesmoNumero != registradas_.end() && mesmoNumero->Chave == chave) {
                status = "204";
                motivo = "Rejeicao: Duplicidade de NF-e [nRec:" + mesmoNumero->Recibo + "][nProt:" +
                         mesmoNumero->Protocolo + "][dhAut:" + mesmoNumero->DataHora + "]";
            } else if (mesmoNumero != registradas_.end()) {
                status = "539";
                motivo = "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso [chNFe:" +
                         mesmoNumero->Chave + "][nRec:" + mesmoNumero->Recibo + "]";
            } else if (EmissaoNoFuso(nota.DataHora, emissao) && emissao > agora + ToleranciaEmissaoMinutos / (24.0 * 60)) {
                status = "703";
                motivo = "Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento";
            } else if (AtrasoEmissaoDias > 0 && EmissaoNoFuso(nota.DataHora, emissao) &&
                       emissao < agora - AtrasoEmissaoDias) {
                status = "228";
                motivo = "Rejeicao: Data de Emissao muito atrasada";
            } else if (autorizador.empty() && EmContingenciaSVC(nota.Autorizador)) {
                status = "570";
                motivo = "Rejeicao: Tipo de Emissao 3, 6 ou 7 so e valido nas contingencias SCAN/SVC";
            } else if (!autorizador.empty() && !EmContingenciaSVC(nota.Autorizador)) {
                status = "571";
                motivo = "Rejeicao: Tipo de Emissao diferente de 6 ou 7 para contingencia da SVC acessada";
            }
        }
        Autorizacao a{status, motivo,
                      TemProtocolo(status) ? NovoProtocolo("1", chave) : "",
                      Agora()};
        if (!a.Protocolo.empty()) {
            autorizadas_[chave] = a;
            NotaRegistrada r = nota;
            r.Protocolo = a.Protocolo;
            r.Status = a.Status;
            r.DataHora = a.DataHora;
            r.Autorizador = autorizador.empty() ? SiglaUF(chave.substr(0, 2)) : autorizador;
            registradas_.push_back(r);
        }
        return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>" +
               (autorizador.empty() ? std::string("SVRS") : autorizador) + "_TESTE</verAplic><chNFe>" + chave +
               "</chNFe><dhRecbto>" + a.DataHora + "</dhRecbto>" +
               (a.Protocolo.empty() ? std::string() : "<nProt>" + a.Protocolo + "</nProt>") + "<digVal>" +
               (nota.Digest.empty() ? std::string("ZGlnZXN0") : nota.Digest) + "</digVal><cStat>" + a.Status +
               "</cStat><xMotivo>" + xml::Escape(a.Motivo) + "</xMotivo></infProt></protNFe>";
    };
    // Whether the lot is refused before any note is looked at: the
    // state's service stopped, or a contingency authoriser the state has
    // not turned to.
    auto recusaServico = [&](const std::string& chave, std::string& corpo) {
        const std::string uf = SiglaUF(chave.substr(0, 2));
        const auto servico = StatusServico.find(uf);
        const bool parado = servico != StatusServico.end() && Paralisado(servico->second.Status);
        if (autorizador.empty() && parado) {
            corpo = "<cStat>" + servico->second.Status + "</cStat><xMotivo>" + xml::Escape(servico->second.Motivo) +
                    "</xMotivo><cUF>" + chave.substr(0, 2) + "</cUF><dhRecbto>" + Agora() + "</dhRecbto>";
            return true;
        }
        if (!autorizador.empty() && (!parado || AutorizadorContingencia(uf) != autorizador)) {
            corpo = "<cStat>114</cStat><xMotivo>Rejeicao: " + autorizador.substr(0, 3) + "-" + autorizador.substr(3) +
                    " desabilitada pela SEFAZ de Origem</xMotivo><cUF>" + chave.substr(0, 2) + "</cUF><dhRecbto>" +
                    Agora() + "</dhRecbto>";
            return true;
        }
        return false;
    };
    // A lost answer: what was decided stays, the caller sees no message.
    auto perdida = [&](const std::vector<std::string>& chaves) {
        for (const std::string& c : chaves)
            if (RespostaPerdidaPorChave.count(c)) return true;
        return false;
    };

    if (req.Path == "/NFeAutorizacao4") {
        const xml::Node env = pedido.SelectFirst("//nfe:enviNFe", ns);
        xml::Document lote = xml::Document::Parse(env ? env.ToString() : std::string("<vazio/>"));
        LoteRecebido l;
        l.Xml = lote.ToString(xml::Encoding::Utf8, false, false);
        l.ErrosEsquema = EsquemaCompilado("enviNFe_v4.00.xsd")->Validate(lote);
        const xml::VerifyResult v = xml::VerifySignatures(lote, xml::VerifyOptions{ReadFileText(pki_.CaCert), "Id"});
        l.AssinaturaValida = v.Valid;
        l.ErroAssinatura = v.Error;
        l.IndSinc = lote.Value("//nfe:indSinc", ns);
        l.IdLote = lote.Value("//nfe:idLote", ns);
        std::vector<NotaRegistrada> notas;
        for (xml::Node nfe : lote.Select("//nfe:NFe", ns)) {
            NotaRegistrada n;
            const xml::Node inf = nfe.SelectFirst("nfe:infNFe", ns);
            n.Chave = inf ? inf.Attribute("Id") : std::string();
            if (n.Chave.size() > 3) n.Chave = n.Chave.substr(3);
            n.Ambiente = nfe.Value("nfe:infNFe/nfe:ide/nfe:tpAmb", ns);
            CamposDaChave(n);
            n.DataHora = nfe.Value("nfe:infNFe/nfe:ide/nfe:dhEmi", ns);
            n.Autorizador = nfe.Value("nfe:infNFe/nfe:ide/nfe:tpEmis", ns);  // until authorised: its tpEmis
            n.Digest = nfe.Value("ds:Signature/ds:SignedInfo/ds:Reference/ds:DigestValue", ns);
            n.Emissao = n.DataHora;
            // What the note carries against its own key, its contingency entry and its signer.
            const CamposDocumento c =
                CamposDe(nfe.SelectFirst("nfe:infNFe", ns), n.Chave, "nNF", "cNF", xml::Document::Parse(nfe.ToString()));
            const bool contingencia = !c.TpEmis.empty() && c.TpEmis != "1";
            const bool entrada = !nfe.Value("nfe:infNFe/nfe:ide/nfe:dhCont", ns).empty() ||
                                 !nfe.Value("nfe:infNFe/nfe:ide/nfe:xJust", ns).empty();
            const bool entradaCompleta = !nfe.Value("nfe:infNFe/nfe:ide/nfe:dhCont", ns).empty() &&
                                         !nfe.Value("nfe:infNFe/nfe:ide/nfe:xJust", ns).empty();
            if (RecusaDocumento("NF-e", c, n.StatusRecusa, n.MotivoRecusa)) {
            } else if (ConfereContingencia && contingencia && !entradaCompleta) {
                n.StatusRecusa = "557";
                n.MotivoRecusa = "Rejeição: A Justificativa de entrada em contingência deve ser informada";
            } else if (ConfereContingencia && !contingencia && entrada) {
                n.StatusRecusa = "556";
                n.MotivoRecusa =
                    "Rejeição: Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal";
            }
            l.Chaves.push_back(n.Chave);
            notas.push_back(n);
        }
        std::lock_guard<std::mutex> trava(m_);
        std::string corpo;
        if (!l.ErrosEsquema.empty()) {
            corpo = "<cStat>225</cStat><xMotivo>Rejeicao: Falha no Schema XML do lote de NFe</xMotivo><cUF>42</cUF>"
                    "<dhRecbto>" + Agora() + "</dhRecbto>";
        } else if (!l.AssinaturaValida) {
            corpo = "<cStat>297</cStat><xMotivo>Rejeicao: Assinatura difere do calculado</xMotivo><cUF>42</cUF>"
                    "<dhRecbto>" + Agora() + "</dhRecbto>";
        } else if (!notas.empty() && recusaServico(notas[0].Chave, corpo)) {
        } else if (const std::string emProcesso = ReciboEmProcessamento(l.Chaves, reciboDado); !emProcesso.empty()) {
            corpo = "<cStat>999</cStat><xMotivo>Rejeicao: Erro nao catalogado (NF-e em processamento no lote [nRec:" +
                    emProcesso + "])</xMotivo><cUF>42</cUF><dhRecbto>" + Agora() + "</dhRecbto>";
        } else if (l.IndSinc != "1" && notas.size() == 1 && SincronoObrigatorioDesde > 0 &&
                   rtl::GetClock().Now() >= SincronoObrigatorioDesde) {
            corpo = "<cStat>452</cStat><xMotivo>Rejeicao: Solicitada resposta assincrona para Lote com somente 1 (uma) "
                    "NF-e</xMotivo><cUF>42</cUF><dhRecbto>" + Agora() + "</dhRecbto>";
        } else if (l.IndSinc == "1") {
            l.Recibo = Numero15("421", ++sequencia_);
            NotaRegistrada vazia;
            NotaRegistrada& nota = notas.empty() ? vazia : notas[0];
            nota.Recibo = l.Recibo;
            corpo = "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>42</cUF><dhRecbto>" +
                    Agora() + "</dhRecbto>" + protocolo(nota);
        } else {
            l.Recibo = reciboDado.empty() ? Numero15("421", ++sequencia_) : reciboDado;
            recibos_[l.Recibo].Chaves = l.Chaves;
            for (NotaRegistrada& n : notas) n.Recibo = l.Recibo;
            recibos_[l.Recibo].Notas = notas;
            corpo = "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>42</cUF><dhRecbto>" +
                    Agora() + "</dhRecbto><infRec><nRec>" + l.Recibo + "</nRec><tMed>1</tMed></infRec>";
        }
        if (!reciboDado.empty()) {
            // Decided on its own thread: the receipt gives what the answer would have.
            Recibo& r = recibos_[reciboDado];
            if (l.Recibo.empty()) {
                r.Recusa = corpo;
                r.Processado = true;
            }
            l.Recibo = reciboDado;
            r.Decidido = true;
        }
        lotes_.push_back(l);
        if (l.IndSinc == "1" && perdida(l.Chaves)) return Reply(504, "");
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
        } else if (!r->second.Decidido || r->second.Consultas++ < ConsultasEmProcessamento) {
            corpo += "<cStat>105</cStat><xMotivo>Lote em processamento</xMotivo><cUF>42</cUF><dhRecbto>" +
                     Agora() + "</dhRecbto>";
        } else if (!r->second.Recusa.empty()) {
            corpo += r->second.Recusa;
        } else {
            corpo += "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>42</cUF><dhRecbto>" +
                     Agora() + "</dhRecbto>";
            // Asked again, the receipt answers what it decided the first time.
            if (!r->second.Processado) {
                for (const NotaRegistrada& nota : r->second.Notas)
                    r->second.Protocolos = ProtocolosEmOrdemInversa ? protocolo(nota) + r->second.Protocolos
                                                                    : r->second.Protocolos + protocolo(nota);
                r->second.Processado = true;
            }
            corpo += r->second.Protocolos;
            if (perdida(r->second.Chaves)) return Reply(504, "");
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
    const std::string assinante = CnpjDoAssinante(doc);
    std::string retornos;
    for (xml::Node ev : doc.Select("//nfe:evento/nfe:infEvento", ns)) {
        EventoRecebido e;
        e.Xml = doc.ToString(xml::Encoding::Utf8, false, false);
        e.AssinaturaValida = v.Valid;
        e.ErroAssinatura = v.Error;
        e.CNPJCertificado = assinante;
        e.TipoEvento = ev.Value("nfe:tpEvento", ns);
        e.Chave = ev.Value("nfe:chNFe", ns);
        e.Orgao = ev.Value("nfe:cOrgao", ns);
        e.CNPJ = ev.Value("nfe:CNPJ", ns);
        e.DataHora = ev.Value("nfe:dhEvento", ns);
        e.Descricao = ev.Value("nfe:detEvento/nfe:descEvento", ns);
        if (e.Orgao != "91" || e.TipoEvento != "110140" || e.Descricao != "EPEC")
            e.ErrosEsquema.push_back("evento EPEC fora do leiaute: cOrgao " + e.Orgao + ", tpEvento " + e.TipoEvento);
        std::string status = v.Valid && e.ErrosEsquema.empty() ? StatusEPEC : "297";
        std::string motivo = status == "136" ? "Evento registrado, mas nao vinculado a NF-e" : "Rejeicao";
        // The issuer's own event, signed by its own e-CNPJ, not ahead of the clock.
        if (status == "136") RecusaEvento("NF-e", e.Chave, e.CNPJ, assinante, e.DataHora, true, status, motivo);
        {
            std::lock_guard<std::mutex> trava(m_);
            eventos_.push_back(e);
        }
        retornos += "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>AN_TESTE</verAplic>"
                    "<cOrgao>91</cOrgao><cStat>" + status + "</cStat><xMotivo>" + xml::Escape(motivo) +
                    "</xMotivo><chNFe>" + e.Chave + "</chNFe><tpEvento>110140</tpEvento><nSeqEvento>1</nSeqEvento>"
                    "<dhRegEvento>" + Agora() + "</dhRegEvento>" +
                    (status == "136" ? "<nProt>" + NovoProtocolo("891") + "</nProt>" : std::string()) +
                    "</infEvento></retEvento>";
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
