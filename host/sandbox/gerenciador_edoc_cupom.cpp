// The loopback manager's coupon side (see gerenciador_edoc.h): the NFC-e
// status and modes, the modes of the NF-e, the NFC-e send, consultation by
// key, resolve, discard, cancellation, void, print and e-mail, and the print
// manager.
#include <cctype>
#include <string>

#include "host/sandbox/gerenciador_edoc.h"

namespace peers {

namespace {

std::string CupomConsultaBruta(const RecordedRequest& r) {
    const size_t q = r.Target.find('?');
    return q == std::string::npos ? std::string() : r.Target.substr(q + 1);
}

bool CupomTemParametro(const RecordedRequest& r, const std::string& nome) {
    std::string c = CupomConsultaBruta(r);
    for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string n = nome;
    for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return c.rfind(n + "=", 0) == 0 || c.find("&" + n + "=") != std::string::npos;
}

// The access keys of a coupon batch: the digits of its "ID_A03=" lines
// (the kind's letters, "NFCE" or "NFe", before them).
std::vector<std::string> CupomChaves(const std::string& arquivo) {
    std::vector<std::string> chaves;
    size_t inicio = 0;
    while (inicio < arquivo.size()) {
        size_t fim = arquivo.find('\n', inicio);
        if (fim == std::string::npos) fim = arquivo.size();
        std::string linha = arquivo.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        std::string nome = linha.substr(0, 7);
        for (char& ch : nome) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (nome == "id_a03=") {
            const size_t digito = linha.find_first_of("0123456789", 7);
            if (digito != std::string::npos) chaves.push_back(linha.substr(digito));
        }
        inicio = fim + 1;
    }
    return chaves;
}

}  // namespace

void GerenciadorEdocTeste::DefineNFCe(const std::string& chave, SituacaoNFe situacao) {
    std::lock_guard<std::mutex> l(m_);
    nfceDesconhecidas_.erase(chave);
    nfce_[chave] = std::move(situacao);
}

void GerenciadorEdocTeste::DesconheceNFCe(const std::string& chave) {
    std::lock_guard<std::mutex> l(m_);
    nfce_.erase(chave);
    nfceDesconhecidas_.insert(chave);
}

std::vector<std::string> GerenciadorEdocTeste::LotesNFCe() const {
    std::lock_guard<std::mutex> l(m_);
    return lotesNFCe_;
}

// The key's consult line (thirteen fields, the XML in CDATA); nothing for a
// key the manager holds no document of. Under the lock.
std::string GerenciadorEdocTeste::LinhaCupom(const std::string& chave, bool /*nfe*/) const {
    if (nfceDesconhecidas_.count(chave)) return std::string();
    const std::string& d = Delimitador;
    auto it = nfce_.find(chave);
    SituacaoNFe s;
    if (it != nfce_.end())
        s = it->second;
    else
        s.situacao = "ENVIADA";
    std::string linha = s.protocolo + d + chave + d + s.cstat + d + s.motivo + d + s.situacao + d + s.envEmail + d +
                        s.email + d + s.dtCancelamento + d + s.dtAutorizacao + d + s.numero + d + s.serie + d +
                        s.protCancelamento;
    if (!s.xml.empty()) linha += d + "<![CDATA[" + s.xml + "]]>";
    return linha;
}

std::string GerenciadorEdocTeste::RespostaStatus(const std::string& ambiente, const std::string& modo, bool nfe) {
    std::string s = "[Status]\r\nAMBIENTE=" + ambiente + "\r\nMODOATUAL=" + modo + "\r\n";
    if (nfe) s += "SCAN=Desativado    |Contingencia SVC inativa\r\n";
    s += nfe ? "NORMAL=107 - Servico|em Operacao\r\n" : "NORMAL=107 |Servico em Operacao\r\n";
    s += "[Estatística]\r\nDocumentos=0";
    return s;
}

bool GerenciadorEdocTeste::AtendeCupom(const RecordedRequest& r, const std::string& operacao, std::string& resposta) {
    const std::string& d = Delimitador;
    if (operacao == "nfce/status") {
        std::lock_guard<std::mutex> l(m_);
        resposta = RespostaStatus(AmbienteNFCe, ModoNFCe, false);
        return true;
    }
    if (operacao == "nfce/modo" || operacao == "nfe/modo") {
        if (CupomTemParametro(r, "getconfig")) return false;
        const bool nfe = operacao == "nfe/modo";
        if (CupomTemParametro(r, "modo")) {
            const std::string modo = r.QueryValue(nfe ? "Modo" : "modo");
            std::lock_guard<std::mutex> l(m_);
            if (!modo.empty()) (nfe ? ModoNFe : ModoNFCe) = modo;
            resposta = nfe ? std::string() : "OK";
            return true;
        }
        if (nfe) return false;
        std::lock_guard<std::mutex> l(m_);
        resposta = "MODOATUAL=" + ModoNFCe;
        return true;
    }
    if (operacao == "nfce/consulta") {
        const std::string filtro = r.QueryValue("Filtro");
        if (filtro.rfind("chave=", 0) != 0) return false;
        // "chave=K and situacao=AUTORIZADA" asks for the authorised one only.
        std::string chave = filtro.substr(6);
        const size_t e = chave.find_first_of(" +");
        const bool soAutorizada = e != std::string::npos;
        if (soAutorizada) chave = chave.substr(0, e);
        std::lock_guard<std::mutex> l(m_);
        if (soAutorizada || r.QueryValue("Campos") == "xmldestinatario") {
            auto it = nfce_.find(chave);
            const bool autorizada = it != nfce_.end() && it->second.situacao == "AUTORIZADA" && !it->second.xml.empty();
            resposta = autorizada ? "<![CDATA[" + it->second.xml + "]]>" : std::string();
            return true;
        }
        resposta = LinhaCupom(chave, false);
        return true;
    }
    if (operacao == "nfce/envia") {
        const std::string arquivo = r.FormValue("arquivo");
        std::lock_guard<std::mutex> l(m_);
        lotesNFCe_.push_back(arquivo);
        for (const std::string& chave : CupomChaves(arquivo))
            if (nfceDesconhecidas_.erase(chave) || !nfce_.count(chave)) nfce_[chave] = NFCeRecebida;
        resposta = "Lote recebido";
        return true;
    }
    if (operacao == "nfce/resolve") {
        std::lock_guard<std::mutex> l(m_);
        resposta = LinhaCupom(r.FormValue("chaveNota"), false);
        return true;
    }
    if (operacao == "nfce/descarta") {
        const std::string chave = r.FormValue("chaveNota");
        std::lock_guard<std::mutex> l(m_);
        nfce_.erase(chave);
        nfceDesconhecidas_.insert(chave);
        resposta = "Documento descartado";
        return true;
    }
    if (operacao == "nfce/cancela") {
        const std::string chave = r.FormValue("ChaveNota");
        std::lock_guard<std::mutex> l(m_);
        auto it = nfce_.find(chave);
        if (it == nfce_.end() || it->second.situacao != "AUTORIZADA") {
            resposta = "EXCEPTION" + d + "EspdManNFCeException" + d + "Documento nao autorizado: " + chave;
            return true;
        }
        it->second.situacao = "CANCELADA";
        it->second.protCancelamento = CancelaCupom.protocolo;
        it->second.dtCancelamento = CancelaCupom.data;
        resposta = CancelaCupom.protocolo + d + CancelaCupom.cstat + d + CancelaCupom.motivo;
        return true;
    }
    if (operacao == "nfce/inutiliza") {
        std::lock_guard<std::mutex> l(m_);
        resposta = InutilizaCupom;
        return true;
    }
    if (operacao == "nfce/imprime") {
        const std::string url = r.QueryValue("url") + r.QueryValue("Url");
        if (url == "1") {
            const std::string chave = r.QueryValue("chavenota") + r.QueryValue("ChaveNota");
            resposta = peer.BaseUrl() + "/ManagerAPIWeb/pdf/" + chave + ".pdf";
        } else {
            resposta = "Impressao enviada para " + r.QueryValue("Impressora");
        }
        return true;
    }
    // The PDFs the print requests name, files of the manager's own host.
    if (operacao.rfind("pdf/", 0) == 0) {
        resposta = "%PDF-1.4\n% " + operacao.substr(4) + "\n%%EOF\n";
        return true;
    }
    if (operacao == "printmanager") {
        resposta = "OK";
        return true;
    }
    if (operacao == "nfce/email") {
        resposta = "Email enviado com sucesso";
        return true;
    }
    return false;
}

}  // namespace peers
