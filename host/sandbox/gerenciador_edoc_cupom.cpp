// The loopback manager's coupon side (see gerenciador_edoc.h): the NFC-e
// status and modes, the modes of the NF-e, the NFC-e consultation by key
// and the NFC-e e-mail.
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

}  // namespace

void GerenciadorEdocTeste::DefineNFCe(const std::string& chave, SituacaoNFe situacao) {
    std::lock_guard<std::mutex> l(m_);
    nfce_[chave] = std::move(situacao);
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
        const std::string chave = filtro.substr(6);
        std::lock_guard<std::mutex> l(m_);
        auto it = nfce_.find(chave);
        SituacaoNFe s;
        if (it != nfce_.end())
            s = it->second;
        else
            s.situacao = "ENVIADA";
        resposta = s.protocolo + d + chave + d + s.cstat + d + s.motivo + d + s.situacao + d + s.envEmail + d +
                   s.email + d + s.dtCancelamento + d + s.dtAutorizacao + d + s.numero + d + s.serie + d +
                   s.protCancelamento;
        if (!s.xml.empty()) resposta += d + kCabecalhoXml + s.xml;
        return true;
    }
    if (operacao == "nfce/email") {
        resposta = "Email enviado com sucesso";
        return true;
    }
    return false;
}

}  // namespace peers
