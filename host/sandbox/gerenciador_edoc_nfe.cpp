// The demo manager's NF-e operations (see gerenciador_edoc_nfe.h).
#include "host/sandbox/gerenciador_edoc_nfe.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "host/sandbox/autoridade_demo.h"
#include "host/sandbox/gerenciador_edoc_nfe_textos.h"
#include "host/sandbox/sefaz.h"
#include "platform/db/driver.h"
#include "platform/rtl/variant.h"
#include "platform/fiscal/cancelamento.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/impressos.h"
#include "platform/fiscal/inutilizacao.h"
#include "platform/fiscal/servicos_nfe.h"
#include "platform/fiscal/status_servico.h"
#include "platform/report/render.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"

namespace peers {

namespace fs = std::filesystem;

struct GerenciadorNFeDemo::Componente {
    fiscal::TspdNFe nfe{nullptr};
};

namespace {

// The batch's TX2 without the manager's own directives (batch number,
// format, "ignore the mode", the printer of the DANFE), which are no part
// of the notes.
std::string NotasDoLote(const std::string& arquivo) {
    std::string notas;
    for (const std::string& l : LinhasNFe(arquivo)) {
        const std::string nome = MinusculasNFe(l.substr(0, l.find('=')));
        if (nome == "numlote" || nome == "formato" || nome == "ignorarmodo" || nome == "impressora" || l.empty()) continue;
        notas += l + "\n";
    }
    return notas;
}

const char* const kUFs[] = {"RO", "AC", "AM", "RR", "PA", "AP", "TO", "MA", "PI", "CE", "RN", "PB", "PE", "AL",
                            "SE", "BA", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "MS", "MT", "GO", "DF"};


std::string ExcecaoNFe(const std::string& d, const std::string& texto) {
    return "EXCEPTION" + d + "EspdManNFeException" + d + texto;
}
std::string NaoEncontradaNFe(const std::string& d, const std::string& chave) {
    return "EXCEPTION" + d + "EspdManNFeHandleNotFoundException" + d + "NFe não encontrada no Manager: " + chave;
}

std::string SituacaoNFe(const std::string& cstat) {
    if (cstat == "100" || cstat == "150") return "AUTORIZADA";
    if (cstat == "110" || cstat == "205" || cstat == "301" || cstat == "302" || cstat == "303") return "DENEGADA";
    return "REJEITADA";
}

std::string DigitosNFeDemo(const std::string& s) {
    std::string d;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c))) d += c;
    return d;
}

// An XML document on one line of the consult answer, whose lines are its
// records: the line breaks of its text (the signature's Base64) written as
// character references, which the document reads back as the same text.
std::string UmaLinhaNFe(const std::string& xml) {
    std::string corpo = xml;
    if (corpo.rfind("<?xml", 0) == 0) {
        size_t fim = corpo.find("?>");
        fim = fim == std::string::npos ? 0 : corpo.find_first_not_of(" \r\n\t", fim + 2);
        corpo = fim == std::string::npos ? std::string() : corpo.substr(fim);
    }
    std::string linha;
    for (char c : corpo) {
        if (c == '\r') continue;
        if (c == '\n')
            linha += "&#10;";
        else
            linha += c;
    }
    return linha;
}

constexpr int kConsultasRecibo = 20;
constexpr int kEsperaReciboMs = 250;

}  // namespace

std::string GerenciadorNFeDemo::UFDaChave(const std::string& chave) {
    for (const char* uf : kUFs)
        if (fiscal::CodigoUF(uf) == chave.substr(0, 2)) return uf;
    return std::string();
}

GerenciadorNFeDemo::GerenciadorNFeDemo(GerenciadorEdocTeste& gerenciador, const SefazTeste& sefaz, fs::path pasta,
                                       Certificado certificado, std::string senhaCertificado)
    : sefaz_(sefaz), g_(gerenciador), pasta_(std::move(pasta)), certificado_(std::move(certificado)),
      senha_(std::move(senhaCertificado)) {
    fs::create_directories(pasta_ / "xml");
    configuracao_ = pasta_ / "nfeConfig.ini";
    sefaz.EscreveConfiguracao(configuracao_.string(), "NFe", "PR");
    configuracaoCTe_ = pasta_ / "cteConfig.ini";
    sefaz.EscreveConfiguracao(configuracaoCTe_.string(), "CTe", "PR");
    g_.VencimentoDoCertificado = [this](const std::string& cnpj) { return VencimentoCertificado(DigitosNFeDemo(cnpj)); };
    g_.Atribui("nfe/", [this](const RecordedRequest& r, const std::string& operacao,
                              const GerenciadorEdocTeste::Roteiro& script) { return Atende(r, operacao, script); });
    g_.Atribui("nfce/", [this](const RecordedRequest& r, const std::string& operacao,
                               const GerenciadorEdocTeste::Roteiro& script) { return AtendeNFCe(r, operacao, script); });
    g_.Atribui("cte/", [this](const RecordedRequest& r, const std::string& operacao,
                              const GerenciadorEdocTeste::Roteiro& script) { return AtendeCTe(r, operacao, script); });
}

GerenciadorNFeDemo::~GerenciadorNFeDemo() = default;

GerenciadorNFeDemo::NFe GerenciadorNFeDemo::Consulta(const std::string& chave) const {
    std::lock_guard<std::mutex> l(m_);
    auto it = nfes_.find(chave);
    return it == nfes_.end() ? NFe() : it->second;
}

std::vector<std::string> GerenciadorNFeDemo::Lotes() const {
    std::lock_guard<std::mutex> l(m_);
    return lotes_;
}

// The NF-e component as the manager sets it for one issuer: the authority
// of the settings file, the issuer's own certificate, the manager's folder
// for the notes it keeps.
std::unique_ptr<GerenciadorNFeDemo::Componente> GerenciadorNFeDemo::Configura(const std::string& cnpj,
                                                                            const std::string& uf) const {
    auto c = std::make_unique<Componente>();
    c->nfe.LoadConfig(ConfiguracaoNFe(uf));
    c->nfe.CNPJ = cnpj;
    c->nfe.UF = uf;
    c->nfe.CaminhoCertificado = certificado_(cnpj).string();
    c->nfe.SenhaCertificado = senha_;
    c->nfe.DiretorioXmlDestinatario = (pasta_ / "xml").string();
    return c;
}

std::string GerenciadorNFeDemo::ConfiguracaoNFe(const std::string& uf) const {
    if (uf.empty() || uf == "PR") return configuracao_.string();
    const fs::path arquivo = pasta_ / ("nfeConfig_" + uf + ".ini");
    std::lock_guard<std::mutex> l(configuracoes_);
    std::error_code ec;
    if (!fs::exists(arquivo, ec)) sefaz_.EscreveConfiguracao(arquivo.string(), "NFe", uf);
    return arquivo.string();
}

// Each protocol of an authorisation answer on its key; a batch refused as a
// whole gives its refusal to every key it carried.
void GerenciadorNFeDemo::LeProtocolos(const std::string& resposta, const std::vector<std::string>& chaves) {
    const xml::Document doc = xml::Document::Parse(resposta);
    const xml::Node raiz = ProcuraNFe(doc.Root(), "retEnviNFe") ? ProcuraNFe(doc.Root(), "retEnviNFe")
                                                              : ProcuraNFe(doc.Root(), "retConsReciNFe");
    if (!raiz) throw fiscal::EFiscalError("a autoridade não respondeu o lote");
    const std::string cstatLote = raiz.ChildText("cStat"), motivoLote = raiz.ChildText("xMotivo");
    const std::string recibo = raiz.Child("infRec") ? raiz.Child("infRec").ChildText("nRec") : raiz.ChildText("nRec");
    std::lock_guard<std::mutex> l(m_);
    bool algum = false;
    raiz.Walk([&](xml::Node n) {
        if (!n.IsElement() || n.Name() != "infProt") return;
        algum = true;
        NFe& nfe = nfes_[n.ChildText("chNFe")];
        nfe.cstat = n.ChildText("cStat");
        nfe.xmotivo = n.ChildText("xMotivo");
        nfe.nprotenvio = n.ChildText("nProt");
        nfe.situacao = SituacaoNFe(nfe.cstat);
        if (nfe.situacao == "AUTORIZADA") nfe.dtAutorizacao = DataHoraGerenciador(n.ChildText("dhRecbto"));
    });
    if (algum) return;
    for (const std::string& chave : chaves) {
        NFe& nfe = nfes_[chave];
        if (cstatLote == "103" || cstatLote == "105") {
            // Still with the authority: a resolve asks again by the receipt.
            nfe.situacao = "ENVIADA";
            if (!recibo.empty()) nfe.recibo = recibo;
        } else {
            nfe.situacao = "REJEITADA";
            nfe.cstat = cstatLote;
            nfe.xmotivo = motivoLote;
        }
    }
}

// A batch of the screen: converted, signed by its issuer and sent; each of
// its keys then holds what the authority answered.
std::string GerenciadorNFeDemo::Envia(const std::string& arquivo) {
    const std::string& d = g_.Delimitador;
    const std::string lote = CampoTx2NFe(arquivo, "NumLote");
    const std::vector<std::string> chaves = GerenciadorEdocTeste::Chaves(arquivo);
    {
        std::lock_guard<std::mutex> l(m_);
        lotes_.push_back(arquivo);
    }
    if (chaves.empty()) return ExcecaoNFe(d, "Lote sem NF-e: nenhuma chave de acesso (Id_A03) no arquivo");
    const std::string cnpj = CampoTx2NFe(arquivo, "CNPJ_C02");
    const std::string uf = UFDaChave(chaves.front());
    {
        std::lock_guard<std::mutex> l(m_);
        for (const std::string& chave : chaves) {
            NFe& nfe = nfes_[chave];
            nfe = NFe();
            nfe.lote = lote;
            nfe.uf = UFDaChave(chave);
            nfe.cnpj = cnpj;
            nfe.nnf = SemZerosAEsquerda(chave.substr(25, 9));
            nfe.serie = SemZerosAEsquerda(chave.substr(22, 3));
            nfe.situacao = "RECEBIDA";
        }
    }
    try {
        auto c = Configura(cnpj, uf);
        const std::string xmlLote =
            fiscal::ConverterLoteParaXml(c->nfe, NotasDoLote(arquivo), fiscal::lkTXTDataSet, fiscal::pl_010b, false);
        const std::string assinado = fiscal::AssinarNota(c->nfe, xmlLote);
        const std::string numero = lote.empty() ? "1" : lote;
        if (chaves.size() == 1) {
            LeProtocolos(fiscal::EnviarNFSincrono(c->nfe, numero, assinado, false), chaves);
        } else {
            LeProtocolos(fiscal::EnviarNF(c->nfe, numero, assinado, false), chaves);
            for (int i = 0; i < kConsultasRecibo; ++i) {
                const NFe primeira = Consulta(chaves.front());
                if (primeira.situacao != "ENVIADA" || primeira.recibo.empty()) break;
                rtl::GetClock().Sleep(kEsperaReciboMs);
                LeProtocolos(fiscal::ConsultarRecibo(c->nfe, primeira.recibo), chaves);
            }
        }
        std::lock_guard<std::mutex> l(m_);
        for (const std::string& chave : chaves) {
            NFe& nfe = nfes_[chave];
            if (nfe.situacao == "AUTORIZADA") nfe.xml = LeArquivoNFe(fiscal::ArquivoXmlDestinatario(c->nfe, chave));
        }
    } catch (const std::exception& e) {
        // What the manager could not convert, sign or deliver stays with it
        // rejected, its reason on each key.
        std::lock_guard<std::mutex> l(m_);
        for (const std::string& chave : chaves) {
            NFe& nfe = nfes_[chave];
            nfe.situacao = "REJEITADA";
            nfe.cstat = "999";
            nfe.xmotivo = std::string("Rejeicao: ") + e.what();
        }
    }
    return "Lote " + lote + " recebido";
}

// A pending note's batch asked again by its receipt.
std::string GerenciadorNFeDemo::Resolve(const std::string& chave) {
    const std::string& d = g_.Delimitador;
    NFe nfe;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = nfes_.find(chave);
        if (it == nfes_.end()) return NaoEncontradaNFe(d, chave);
        nfe = it->second;
    }
    if (nfe.situacao == "ENVIADA" && !nfe.recibo.empty()) {
        try {
            auto c = Configura(nfe.cnpj, nfe.uf);
            LeProtocolos(fiscal::ConsultarRecibo(c->nfe, nfe.recibo), {chave});
            std::lock_guard<std::mutex> l(m_);
            NFe& atual = nfes_[chave];
            if (atual.situacao == "AUTORIZADA") atual.xml = LeArquivoNFe(fiscal::ArquivoXmlDestinatario(c->nfe, chave));
        } catch (const std::exception& e) {
            return ExcecaoNFe(d, e.what());
        }
    }
    const NFe atual = Consulta(chave);
    return atual.nprotenvio + d + chave + d + atual.cstat + d + atual.xmotivo + d + atual.situacao;
}

// The cancellation event of an authorised note, signed by its issuer.
std::string GerenciadorNFeDemo::Cancela(const RecordedRequest& r) {
    const std::string& d = g_.Delimitador;
    const std::string chave = r.FormValue("ChaveNota");
    const NFe nfe = Consulta(chave);
    if (nfe.situacao.empty()) return NaoEncontradaNFe(d, chave);
    if (nfe.situacao != "AUTORIZADA")
        return ExcecaoNFe(d, "Rejeição: a NF-e não está autorizada (" + nfe.situacao + ")");
    try {
        auto c = Configura(nfe.cnpj, nfe.uf);
        const std::string agora = rtl::NowISO8601InZone(Zona(nfe.cnpj));
        const std::string resposta =
            fiscal::CancelarNFeEvento(c->nfe, chave, nfe.nprotenvio, r.FormValue("Justificativa"), agora.substr(0, 19),
                                      1, agora.substr(19), nfe.lote.empty() ? "1" : nfe.lote);
        const xml::Document doc = xml::Document::Parse(resposta);
        xml::Node info = ProcuraNFe(doc.Root(), "retEvento");
        info = info ? info.Child("infEvento") : xml::Node();
        if (!info) return ExcecaoNFe(d, "A SEFAZ não devolveu o evento de cancelamento");
        const std::string cstat = info.ChildText("cStat"), motivo = info.ChildText("xMotivo"),
                          protocolo = info.ChildText("nProt");
        if (cstat == "135" || cstat == "155") {
            std::lock_guard<std::mutex> l(m_);
            NFe& atual = nfes_[chave];
            atual.situacao = "CANCELADA";
            atual.nprotcanc = protocolo;
            atual.dtCancelamento = DataHoraGerenciador(info.ChildText("dhRegEvento"));
            atual.xmlCancelamento = LeArquivoNFe(fiscal::ArquivoCancelamento(c->nfe, chave));
        }
        return protocolo + d + cstat + d + motivo;
    } catch (const std::exception& e) {
        return ExcecaoNFe(d, e.what());
    }
}

// The void of a range of the company's numbers: "protocol|code|motive".
std::string GerenciadorNFeDemo::Inutiliza(const RecordedRequest& r) {
    const std::string& d = g_.Delimitador;
    const std::string cnpj = DigitosNFeDemo(r.FormValue("CNPJ"));
    std::string uf;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = empresas_.find(cnpj);
        if (it != empresas_.end()) uf = it->second.uf;
    }
    if (uf.empty()) return ExcecaoNFe(d, "Empresa não cadastrada no Manager: CNPJ " + cnpj);
    try {
        auto c = Configura(cnpj, uf);
        const std::string resposta =
            fiscal::InutilizarNF(c->nfe, "", r.FormValue("Ano"), cnpj, "55", r.FormValue("Serie"), r.FormValue("NFIni"),
                                 r.FormValue("NFFin"), r.FormValue("Justificativa"));
        const xml::Document doc = xml::Document::Parse(resposta);
        const xml::Node info = ProcuraNFe(doc.Root(), "infInut");
        if (!info) return ExcecaoNFe(d, "A SEFAZ não devolveu a inutilização");
        if (info.ChildText("cStat") != "102")
            return ExcecaoNFe(d, info.ChildText("cStat") + " - " + info.ChildText("xMotivo"));
        return info.ChildText("nProt") + d + info.ChildText("cStat") + d + info.ChildText("xMotivo");
    } catch (const std::exception& e) {
        return ExcecaoNFe(d, e.what());
    }
}

size_t GerenciadorNFeDemo::Documentos() const {
    std::lock_guard<std::mutex> l(m_);
    return nfes_.size();
}

void GerenciadorNFeDemo::GuardaEPEC(const std::string& chave, const std::string& cnpj) {
    std::lock_guard<std::mutex> l(m_);
    NFe& nfe = nfes_[chave];
    nfe = NFe();
    nfe.uf = UFDaChave(chave);
    nfe.cnpj = cnpj;
    nfe.nnf = SemZerosAEsquerda(chave.substr(25, 9));
    nfe.serie = SemZerosAEsquerda(chave.substr(22, 3));
    nfe.situacao = "RECEBIDA";
    nfe.cstat = "136";
    nfe.xmotivo = "Evento EPEC registrado; NF-e aguardando transmissao a SEFAZ";
}

void GerenciadorNFeDemo::Empresa(const std::string& cnpj, const std::string& uf, const std::string& zona) {
    std::lock_guard<std::mutex> l(m_);
    empresas_[cnpj] = {uf, zona};
}

// The zone the company writes its moments in; the authority's for one the
// manager does not serve.
std::string GerenciadorNFeDemo::Zona(const std::string& cnpj) const {
    std::lock_guard<std::mutex> l(m_);
    auto it = empresas_.find(cnpj);
    return it == empresas_.end() || it->second.zona.empty() ? std::string(kFusoAutoridade) : it->second.zona;
}

// The authority's service status in the manager's status layout.
std::string GerenciadorNFeDemo::Status(const RecordedRequest& r) {
    // The company is the one the manager's login cookie names.
    const std::string cookie = r.Header("Cookie");
    const size_t p = cookie.find("cnpj=");
    const std::string cnpj =
        p == std::string::npos ? std::string() : DigitosNFeDemo(cookie.substr(p + 5, cookie.find_first_of("&;", p) - p - 5));
    std::string uf;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = empresas_.find(cnpj);
        if (it != empresas_.end()) uf = it->second.uf;
    }
    std::string normal;
    try {
        if (uf.empty()) throw fiscal::EFiscalError("empresa não cadastrada no Manager: CNPJ " + cnpj);
        auto c = Configura(cnpj, uf);
        const xml::Document doc = xml::Document::Parse(fiscal::StatusDoServicoNFe(c->nfe));
        const xml::Node ret = ProcuraNFe(doc.Root(), "retConsStatServ");
        normal = ret ? ret.ChildText("cStat") + " - " + ret.ChildText("xMotivo") : "Sem resposta da SEFAZ";
    } catch (const std::exception& e) {
        normal = std::string("Falha - ") + e.what();
    }
    const std::string modo = g_.ModoNFe;
    return "[Status]\r\nAMBIENTE=" + Ambiente + "\r\nMODOATUAL=" + modo +
           "\r\nSCAN=000 - Contingência SVC inativa\r\nNORMAL=" + normal + "\r\n[Estatística]\r\nDocumentos=" +
           std::to_string(Documentos());
}

// The last moment of the company's certificate, in its state's zone; ""
// for a company the manager does not serve.
std::string GerenciadorNFeDemo::VencimentoCertificado(const std::string& cnpj) const {
    std::string uf;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = empresas_.find(cnpj);
        if (it == empresas_.end()) return std::string();
        uf = it->second.uf;
    }
    try {
        auto c = Configura(cnpj, uf);
        return DataHoraGerenciador(
            rtl::ISO8601InZone(rtl::LocalToUTC(c->nfe.VencimentoCertificado()), Zona(cnpj)));
    } catch (const std::exception& e) {
        return ExcecaoNFe(g_.Delimitador, e.what());
    }
}

// A consult line: the fields asked, in their order.
std::string GerenciadorNFeDemo::Linha(const std::string& chave, const NFe& n, const std::vector<std::string>& campos,
                                      bool cdata) const {
    auto campoXml = [cdata](const std::string& xml) {
        if (xml.empty()) return std::string();
        return cdata ? "<![CDATA[" + UmaLinhaNFe(xml) + "]]>" : GerenciadorEdocTeste::kCabecalhoXml + UmaLinhaNFe(xml);
    };
    const std::string& d = g_.Delimitador;
    std::string linha;
    for (size_t i = 0; i < campos.size(); ++i) {
        const std::string c = MinusculasNFe(campos[i]);
        std::string v;
        if (c == "nprotenvio") v = n.nprotenvio;
        else if (c == "chave") v = chave;
        else if (c == "cstat") v = n.cstat;
        else if (c == "xmotivo" || c == "motivo") v = n.xmotivo;
        else if (c == "situacao") v = n.situacao;
        else if (c == "envemail") v = n.envemail;
        else if (c == "email" || c == "emailtomador") v = n.email;
        else if (c == "dtcancelamento") v = n.dtCancelamento;
        else if (c == "dtautorizacao") v = n.dtAutorizacao;
        else if (c == "nnf" || c == "numero" || c == "nct") v = n.nnf;
        else if (c == "serie") v = n.serie;
        else if (c == "nprotcanc") v = n.nprotcanc;
        else if (c == "xmldestinatario" || c == "xmlcteautorizado") v = campoXml(n.xml);
        else if (c == "xmlcancdestinatario") v = campoXml(n.xmlCancelamento);
        if (i) linha += d;
        linha += v;
    }
    return linha;
}

// By batch ("lote=N": its notes in their order) or by key ("chave=K",
// "and situacao=AUTORIZADA" for the authorised one only).
std::string GerenciadorNFeDemo::Campos(const RecordedRequest& r, bool cdata) const {
    const std::vector<std::string> campos = SeparaTexto(r.QueryValue("Campos"), ',');
    std::string filtro = r.QueryValue("Filtro");
    std::vector<std::pair<std::string, NFe>> achadas;
    std::lock_guard<std::mutex> l(m_);
    if (filtro.rfind("lote=", 0) == 0) {
        const std::string lote = filtro.substr(5);
        for (const std::string& arquivo : lotes_)
            if (CampoTx2NFe(arquivo, "NumLote") == lote)
                for (const std::string& chave : GerenciadorEdocTeste::Chaves(arquivo)) {
                    auto it = nfes_.find(chave);
                    if (it != nfes_.end() && it->second.lote == lote) achadas.emplace_back(chave, it->second);
                }
    } else if (filtro.rfind("chave=", 0) == 0) {
        std::string chave = filtro.substr(6);
        const size_t e = chave.find_first_of(" +");
        const bool soAutorizada = e != std::string::npos && MinusculasNFe(chave).find("situacao=autorizada") != std::string::npos;
        if (e != std::string::npos) chave = chave.substr(0, e);
        auto it = nfes_.find(chave);
        if (it != nfes_.end() && (!soAutorizada || it->second.situacao == "AUTORIZADA"))
            achadas.emplace_back(chave, it->second);
    }
    std::string resposta;
    for (const auto& [chave, n] : achadas) {
        if (!resposta.empty()) resposta += "\r\n";
        resposta += Linha(chave, n, campos, cdata);
    }
    return resposta;
}

// The coupons: what the NF-e path does, under the coupon's own prefix.
Reply GerenciadorNFeDemo::AtendeNFCe(const RecordedRequest& r, const std::string& operacao,
                                     const GerenciadorEdocTeste::Roteiro& script) {
    if (script) return Reply(200, script(r));
    const std::string nome = operacao.substr(5);
    if (nome == "consulta") return Reply(200, Campos(r, true));
    if (nome == "envia") {
        // The coupon's text names its key "NFCe..." (the document's Id is
        // "NFe..." in either model) and its IBS/CBS base without its
        // number, may write a total twice with one
        // value, which the manager takes once, and gives an unidentified
        // consumer only the indicator of the recipient's registration,
        // where the layout then has no recipient.
        const std::string texto = r.FormValue("arquivo");
        const bool consumidor = !CampoTx2NFe(texto, "CPF_E03").empty() || !CampoTx2NFe(texto, "CNPJ_E02").empty() ||
                                !CampoTx2NFe(texto, "idEstrangeiro_E03a").empty();
        std::string arquivo;
        std::set<std::string> doBloco;
        for (const std::string& l : LinhasNFe(texto)) {
            if (l.find('=') == std::string::npos) doBloco.clear();
            else if (!doBloco.insert(MinusculasNFe(l)).second) continue;
            if (!consumidor && MinusculasNFe(l.substr(0, 15)) == "indiedest_e16a=") continue;
            const bool id = MinusculasNFe(l.substr(0, 11)) == "id_a03=nfce";
            // The IBS/CBS base of the totals, which the coupon names without its number.
            const bool baseIbsCbs = MinusculasNFe(l.substr(0, 10)) == "vbcibscbs=";
            arquivo += (id ? l.substr(0, 7) + "NFe" + l.substr(11) : baseIbsCbs ? "vBCIBSCBS_W35" + l.substr(9) : l) + "\r\n";
        }
        return Reply(200, Envia(arquivo));
    }
    if (nome == "resolve" || nome == "descarta" || nome == "cancela" || nome == "xml")
        return Atende(r, "nfe/" + nome, nullptr);
    std::string resposta;
    if (g_.AtendeCupomPadrao(r, operacao, resposta)) return Reply(200, resposta);
    return Reply(200, "");
}

// A DANFE of the held nfeProc, as PDF.
Reply GerenciadorNFeDemo::Danfe(const std::string& chave) const {
    const NFe nfe = Consulta(chave);
    if (nfe.xml.empty()) return Reply(404, "NFe não autorizada no Manager: " + chave);
    try {
        return Reply(200, report::PdfBytes(fiscal::MontaDanfe(nfe.xml)), "application/pdf");
    } catch (const std::exception& e) {
        return Reply(500, e.what());
    }
}

Reply GerenciadorNFeDemo::Atende(const RecordedRequest& r, const std::string& operacao,
                                 const GerenciadorEdocTeste::Roteiro& script) {
    const std::string& d = g_.Delimitador;
    if (script) return Reply(200, script(r));
    if (operacao == "nfe/envia") {
        const std::string arquivo = r.FormValue("arquivo");
        // Other documents of the NF-e path (the recipient's events) are not this manager's.
        if (MinusculasNFe(arquivo).rfind("documento=", 0) == 0) return Reply(200, ExcecaoNFe(d, "Documento não suportado"));
        return Reply(200, Envia(arquivo));
    }
    if (operacao == "nfe/consulta") return Reply(200, Campos(r));
    if (operacao == "nfe/resolve") return Reply(200, Resolve(r.FormValue("chaveNota")));
    if (operacao == "nfe/descarta") {
        const std::string chave = r.FormValue("chaveNota");
        std::lock_guard<std::mutex> l(m_);
        auto it = nfes_.find(chave);
        if (it == nfes_.end()) return Reply(200, NaoEncontradaNFe(d, chave));
        if (it->second.situacao == "AUTORIZADA" || it->second.situacao == "CANCELADA")
            return Reply(200, ExcecaoNFe(d, "Não é possível descartar uma NF-e " + it->second.situacao));
        nfes_.erase(it);
        return Reply(200, "OK" + d + "NFe descartada");
    }
    if (operacao == "nfe/xml") {
        const std::string chave = r.QueryValue("ChaveNota");
        const NFe nfe = Consulta(chave);
        if (nfe.xml.empty()) return Reply(200, NaoEncontradaNFe(d, chave));
        return Reply(200, nfe.xml);
    }
    if (operacao == "nfe/imprime") {
        const std::string chave = r.QueryValue("ChaveNota");
        const NFe nfe = Consulta(chave);
        if (nfe.xml.empty()) return Reply(200, NaoEncontradaNFe(d, chave));
        if (r.QueryValue("Url") == "1" || r.QueryValue("url") == "1")
            return Reply(200, g_.peer.BaseUrl() + "/ManagerAPIWeb/nfe/danfe/" + chave + ".pdf");
        return Reply(200, ExcecaoNFe(d, "O Manager não tem impressora configurada; use a visualização em PDF"));
    }
    if (operacao.rfind("nfe/danfe/", 0) == 0 && operacao.size() > 14)
        return Danfe(operacao.substr(10, operacao.size() - 14));
    if (operacao == "nfe/cancela") return Reply(200, Cancela(r));
    if (operacao == "nfe/inutiliza") return Reply(200, Inutiliza(r));
    if (operacao == "nfe/status") return Reply(200, Status(r));
    if (operacao == "nfe/modo") {
        if (MinusculasNFe(r.Target).find("getconfig") != std::string::npos) return Reply(200, g_.Configuracao);
        const std::string modo = r.QueryValue("Modo");
        if (!modo.empty()) g_.ModoNFe = modo;
        return Reply(200, "");
    }
    return Reply(200, "");
}

}  // namespace peers

namespace sandbox {

using peers::DigitosNFeDemo;

std::unique_ptr<peers::GerenciadorNFeDemo> IniciaGerenciadorNFeDemo(db::Connection& loja,
                                                                    peers::GerenciadorEdocTeste& gerenciador,
                                                                    AutoridadeDemo& autoridade,
                                                                    const std::filesystem::path& pasta) {
    auto nfe = std::make_unique<peers::GerenciadorNFeDemo>(
        gerenciador, autoridade.Sefaz(), pasta,
        [&autoridade](const std::string& cnpj) { return autoridade.CertificadoDe(cnpj); },
        autoridade.Pki().P12Password);
    auto st = loja.Prepare("SELECT CGC, UF, KORVA_MAT.ZONA_HORARIA_UF(UF) FROM KORVA_FIS.EMPRESA"
                           " WHERE CGC IS NOT NULL AND UF IS NOT NULL");
    st->Execute();
    while (st->Fetch())
        nfe->Empresa(DigitosNFeDemo(st->Value(0).AsString()), st->Value(1).AsString().substr(0, 2),
                     st->Value(2).IsNullOrEmpty() ? std::string() : st->Value(2).AsString());
    // The notes the companies that work through the manager left in EPEC.
    auto epec = loja.Prepare("SELECT NF.CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL NF"
                             "  JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
                             " WHERE P.MENSAGEIRO = 'M' AND NF.FORMA_EMISSAO = 4 AND NF.SITUACAO = 'P'"
                             "   AND LENGTH(NF.CHAVE_ACESSO) = 44");
    epec->Execute();
    while (epec->Fetch()) {
        const std::string chave = epec->Value(0).AsString();
        nfe->GuardaEPEC(chave, chave.substr(6, 14));
    }
    return nfe;
}

}  // namespace sandbox
