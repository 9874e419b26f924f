// The demo manager's CT-e operations (see gerenciador_edoc_nfe.h): each CT-e
// of a text the screen hands it is turned into the current layout, signed
// by its issuer and sent to the demo's authority, as the real manager does.
#include <algorithm>
#include <cctype>

#include "host/sandbox/gerenciador_edoc_nfe.h"
#include "host/sandbox/gerenciador_edoc_nfe_textos.h"
#include "host/sandbox/sefaz.h"
#include "platform/fiscal/cancelamento.h"
#include "platform/fiscal/cte.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/impressos.h"
#include "platform/fiscal/servicos.h"
#include "platform/report/render.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"

namespace peers {

namespace fs = std::filesystem;

struct GerenciadorNFeDemo::ComponenteCTe {
    fiscal::TspdCTe cte{nullptr};
};

namespace {

// The CT-e of a text, each from its "incluirCTe" line to the next one; the
// batch's own block ("incluirenviCTe" ... "salvarenviCTe") and the
// "Formato=" directive are the manager's, no part of a CT-e.
std::vector<std::string> CTesDoTexto(const std::string& texto) {
    std::vector<std::string> ctes;
    bool noLote = false;
    for (const std::string& l : LinhasNFe(texto)) {
        const std::string m = MinusculasNFe(l);
        if (m == "incluirenvicte") noLote = true;
        if (noLote) {
            if (m == "salvarenvicte") noLote = false;
            continue;
        }
        if (m.rfind("formato=", 0) == 0 || l.empty()) continue;
        if (m == "incluircte") ctes.emplace_back();
        if (!ctes.empty()) ctes.back() += l + "\n";
    }
    return ctes;
}

std::string SituacaoCTeDemo(const std::string& cstat) {
    if (cstat == "100" || cstat == "150") return "AUTORIZADA";
    if (cstat == "110" || cstat == "301" || cstat == "302") return "DENEGADA";
    return "REJEITADA";
}

std::string ExcecaoCTeDemo(const std::string& d, const std::string& texto) {
    return "EXCEPTION" + d + "EspdManCTeException" + d + texto;
}
std::string NaoEncontradoCTeDemo(const std::string& d, const std::string& chave) {
    return "EXCEPTION" + d + "EspdManCTeHandleNotFoundException" + d + "CTe não encontrado no Manager: " + chave;
}

}  // namespace

GerenciadorNFeDemo::NFe GerenciadorNFeDemo::ConsultaCTe(const std::string& chave) const {
    std::lock_guard<std::mutex> l(m_);
    auto it = ctes_.find(chave);
    return it == ctes_.end() ? NFe() : it->second;
}

// The CT-e component as the manager sets it for one issuer.
std::unique_ptr<GerenciadorNFeDemo::ComponenteCTe> GerenciadorNFeDemo::ConfiguraCTe(const std::string& cnpj,
                                                                                  const std::string& uf) const {
    auto c = std::make_unique<ComponenteCTe>();
    c->cte.LoadConfig(configuracaoCTe_.string());
    c->cte.CNPJ = cnpj;
    c->cte.UF = uf;
    c->cte.CaminhoCertificado = certificado_(cnpj).string();
    c->cte.SenhaCertificado = senha_;
    c->cte.DiretorioXmlDestinatario = (pasta_ / "xml").string();
    c->cte.DiretorioXmlTomadorServico = (pasta_ / "xml").string();
    return c;
}

// The authority's answer to one CT-e on its key.
void GerenciadorNFeDemo::LeProtocoloCTe(const std::string& resposta, const std::string& chave) {
    const xml::Document doc = xml::Document::Parse(resposta);
    const xml::Node prot = ProcuraNFe(doc.Root(), "infProt");
    const xml::Node ret = ProcuraNFe(doc.Root(), "retCTe") ? ProcuraNFe(doc.Root(), "retCTe")
                                                             : ProcuraNFe(doc.Root(), "retConsSitCTe");
    std::lock_guard<std::mutex> l(m_);
    NFe& cte = ctes_[chave];
    if (prot) {
        cte.cstat = prot.ChildText("cStat");
        cte.xmotivo = prot.ChildText("xMotivo");
        cte.nprotenvio = prot.ChildText("nProt");
        cte.situacao = SituacaoCTeDemo(cte.cstat);
        if (cte.situacao == "AUTORIZADA") cte.dtAutorizacao = DataHoraGerenciador(prot.ChildText("dhRecbto"));
    } else if (ret) {
        cte.cstat = ret.ChildText("cStat");
        cte.xmotivo = ret.ChildText("xMotivo");
        cte.situacao = "REJEITADA";
    } else {
        throw fiscal::EFiscalError("a autoridade não respondeu o CT-e");
    }
}

// One CT-e of a text: converted to the current layout, signed and sent;
// what could not be converted or sent stays rejected with its reason.
void GerenciadorNFeDemo::EnviaUmCTe(const std::string& tx2, const std::string& lote) {
    const std::string chave = CampoTx2NFe(tx2, "id_3").substr(3);
    const std::string cnpj = chave.substr(6, 14);
    const std::string uf = UFDaChave(chave);
    {
        std::lock_guard<std::mutex> l(m_);
        NFe& cte = ctes_[chave];
        cte = NFe();
        cte.lote = lote;
        cte.uf = uf;
        cte.cnpj = cnpj;
        cte.nnf = SemZerosAEsquerda(chave.substr(25, 9));
        cte.serie = SemZerosAEsquerda(chave.substr(22, 3));
        cte.email = CampoTx2NFe(tx2, "emaildestinatario");
        cte.situacao = "RECEBIDA";
    }
    try {
        auto c = ConfiguraCTe(cnpj, uf);
        const std::string assinado = fiscal::AssinarCT(c->cte, fiscal::GerarXMLporTX2(c->cte, tx2));
        LeProtocoloCTe(fiscal::EnviarCTSincrono(c->cte, assinado), chave);
        std::lock_guard<std::mutex> l(m_);
        NFe& cte = ctes_[chave];
        if (cte.situacao == "AUTORIZADA") cte.xml = LeArquivoNFe(fiscal::ArquivoCTeAutorizado(c->cte, chave));
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> l(m_);
        NFe& cte = ctes_[chave];
        cte.situacao = "REJEITADA";
        cte.cstat = "999";
        cte.xmotivo = std::string("Rejeicao: ") + e.what();
    }
}

// A text of the screen: a batch below layout 4.00 ("idLote=") or one CT-e.
std::string GerenciadorNFeDemo::EnviaCTe(const std::string& texto) {
    const std::string lote = CampoTx2NFe(texto, "idLote");
    const std::vector<std::string> ctes = CTesDoTexto(texto);
    {
        std::lock_guard<std::mutex> l(m_);
        lotesCTe_.push_back(texto);
    }
    std::vector<std::string> chaves;
    for (const std::string& tx2 : ctes)
        if (CampoTx2NFe(tx2, "id_3").rfind("CTe", 0) == 0 && CampoTx2NFe(tx2, "id_3").size() == 47)
            chaves.push_back(CampoTx2NFe(tx2, "id_3").substr(3));
    if (chaves.empty() || chaves.size() != ctes.size())
        return ExcecaoCTeDemo(g_.Delimitador, "Arquivo sem CT-e: cada CT-e precisa da sua chave de acesso (id_3)");
    for (const std::string& tx2 : ctes) EnviaUmCTe(tx2, lote);
    return lote.empty() ? "CTe recebido" : "Lote " + lote + " recebido";
}

// A CT-e not yet answered asked again by its key.
std::string GerenciadorNFeDemo::ResolveCTe(const std::string& chave) {
    const std::string& d = g_.Delimitador;
    NFe cte;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = ctes_.find(chave);
        if (it == ctes_.end()) return NaoEncontradoCTeDemo(d, chave);
        cte = it->second;
    }
    if (cte.situacao == "RECEBIDA" || cte.situacao == "ENVIADA") {
        try {
            auto c = ConfiguraCTe(cte.cnpj, cte.uf);
            LeProtocoloCTe(fiscal::ConsultarCT(c->cte, chave), chave);
        } catch (const std::exception& e) {
            return ExcecaoCTeDemo(d, e.what());
        }
    }
    const NFe atual = ConsultaCTe(chave);
    return atual.nprotenvio + d + chave + d + atual.cstat + d + atual.xmotivo + d + atual.situacao;
}

// The cancellation event of an authorised CT-e, signed by its issuer.
std::string GerenciadorNFeDemo::CancelaCTe(const RecordedRequest& r) {
    const std::string& d = g_.Delimitador;
    const std::string chave = r.FormValue("ChaveNota");
    const NFe cte = ConsultaCTe(chave);
    if (cte.situacao.empty()) return NaoEncontradoCTeDemo(d, chave);
    if (cte.situacao != "AUTORIZADA") return ExcecaoCTeDemo(d, "Rejeição: o CT-e não está autorizado (" + cte.situacao + ")");
    try {
        auto c = ConfiguraCTe(cte.cnpj, cte.uf);
        const std::string agora = rtl::NowISO8601InZone(Zona(cte.cnpj));
        const std::string resposta =
            fiscal::CancelarCTEvento(c->cte, chave, cte.nprotenvio, r.FormValue("Justificativa"), agora, "1");
        const xml::Document doc = xml::Document::Parse(resposta);
        const xml::Node info = ProcuraNFe(doc.Root(), "infEvento");
        if (!info) return ExcecaoCTeDemo(d, "A SEFAZ não devolveu o evento de cancelamento");
        const std::string cstat = info.ChildText("cStat"), motivo = info.ChildText("xMotivo"),
                          protocolo = info.ChildText("nProt");
        if (cstat == "135" || cstat == "155") {
            std::lock_guard<std::mutex> l(m_);
            NFe& atual = ctes_[chave];
            atual.situacao = "CANCELADA";
            atual.nprotcanc = protocolo;
            atual.dtCancelamento = DataHoraGerenciador(info.ChildText("dhRegEvento"));
            atual.xmlCancelamento = resposta;
        }
        return protocolo + d + cstat + d + motivo;
    } catch (const std::exception& e) {
        return ExcecaoCTeDemo(d, e.what());
    }
}

// By batch ("lote=N": its CT-e in their order) or by key ("chave=K").
std::string GerenciadorNFeDemo::CamposCTe(const RecordedRequest& r) const {
    const std::vector<std::string> campos = SeparaTexto(r.QueryValue("Campos"), ',');
    const std::string filtro = r.QueryValue("Filtro");
    std::vector<std::pair<std::string, NFe>> achados;
    std::lock_guard<std::mutex> l(m_);
    if (filtro.rfind("lote=", 0) == 0) {
        const std::string lote = filtro.substr(5);
        for (const auto& [chave, cte] : ctes_)
            if (cte.lote == lote) achados.emplace_back(chave, cte);
    } else if (filtro.rfind("chave=", 0) == 0) {
        auto it = ctes_.find(filtro.substr(6));
        if (it != ctes_.end()) achados.emplace_back(it->first, it->second);
    }
    std::string resposta;
    for (const auto& [chave, cte] : achados) {
        if (!resposta.empty()) resposta += "\r\n";
        resposta += Linha(chave, cte, campos);
    }
    return resposta;
}

Reply GerenciadorNFeDemo::AtendeCTe(const RecordedRequest& r, const std::string& operacao,
                                    const GerenciadorEdocTeste::Roteiro& script) {
    const std::string& d = g_.Delimitador;
    if (script) return Reply(200, script(r));
    if (operacao == "cte/envia") return Reply(200, EnviaCTe(r.FormValue("arquivo")));
    if (operacao == "cte/consulta") return Reply(200, CamposCTe(r));
    if (operacao == "cte/resolve") return Reply(200, ResolveCTe(r.FormValue("chaveNota")));
    if (operacao == "cte/cancela") return Reply(200, CancelaCTe(r));
    if (operacao == "cte/descarta") {
        const std::string chave = r.FormValue("chaveNota");
        std::lock_guard<std::mutex> l(m_);
        auto it = ctes_.find(chave);
        if (it == ctes_.end()) return Reply(200, NaoEncontradoCTeDemo(d, chave));
        if (it->second.situacao == "AUTORIZADA" || it->second.situacao == "CANCELADA")
            return Reply(200, ExcecaoCTeDemo(d, "Não é possível descartar um CT-e " + it->second.situacao));
        ctes_.erase(it);
        return Reply(200, "OK" + d + "CTe descartado");
    }
    if (operacao == "cte/xml") {
        std::string chave = r.QueryValue("ChaveNota");
        if (chave.empty()) chave = r.QueryValue("chavenota");
        const NFe cte = ConsultaCTe(chave);
        return Reply(200, cte.xml.empty() ? NaoEncontradoCTeDemo(d, chave) : cte.xml);
    }
    if (operacao == "cte/imprime") {
        const std::string chave = r.QueryValue("ChaveNota");
        if (ConsultaCTe(chave).xml.empty()) return Reply(200, NaoEncontradoCTeDemo(d, chave));
        return Reply(200, g_.peer.BaseUrl() + "/ManagerAPIWeb/cte/dacte/" + chave + ".pdf");
    }
    if (operacao.rfind("cte/dacte/", 0) == 0 && operacao.size() > 14) {
        const NFe cte = ConsultaCTe(operacao.substr(10, operacao.size() - 14));
        if (cte.xml.empty()) return Reply(404, "CTe não autorizado no Manager");
        try {
            return Reply(200, report::PdfBytes(fiscal::MontaDacte(cte.xml)), "application/pdf");
        } catch (const std::exception& e) {
            return Reply(500, e.what());
        }
    }
    if (operacao == "cte/email") return Reply(200, "Email enviado");
    if (operacao == "cte/status") return Reply(200, g_.Status);
    if (operacao == "cte/modo") {
        if (MinusculasNFe(r.Target).find("getconfig") != std::string::npos) return Reply(200, g_.Configuracao);
        return Reply(200, "");
    }
    return Reply(200, "");
}

}  // namespace peers
