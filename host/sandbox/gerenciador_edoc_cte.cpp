// The loopback manager's CT-e operations (see gerenciador_edoc.h).
#include <string>
#include <vector>

#include "host/sandbox/gerenciador_edoc.h"

namespace peers {

namespace {

std::vector<std::string> cteLinhasTexto(const std::string& texto) {
    std::vector<std::string> linhas;
    size_t inicio = 0;
    while (inicio <= texto.size()) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos) fim = texto.size();
        std::string linha = texto.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        linhas.push_back(linha);
        inicio = fim + 1;
    }
    return linhas;
}

// Text as XML character data.
std::string cteTextoXml(const std::string& texto) {
    std::string r;
    for (char c : texto) {
        if (c == '&')
            r += "&amp;";
        else if (c == '<')
            r += "&lt;";
        else if (c == '>')
            r += "&gt;";
        else
            r += c;
    }
    return r;
}

}  // namespace

void GerenciadorEdocTeste::DefineCTe(const std::string& chave, SituacaoNFe situacao) {
    std::lock_guard<std::mutex> l(m_);
    cte_[chave] = std::move(situacao);
}

std::vector<std::string> GerenciadorEdocTeste::TextosCTeRecebidos() const {
    std::lock_guard<std::mutex> l(m_);
    return textosCte_;
}

std::vector<std::string> GerenciadorEdocTeste::ChavesCTe(const std::string& arquivo) {
    std::vector<std::string> chaves;
    for (const std::string& linha : cteLinhasTexto(arquivo))
        if (linha.rfind("id_3=CTe", 0) == 0) chaves.push_back(linha.substr(8));
    return chaves;
}

std::string GerenciadorEdocTeste::LinhaCTe(const std::string& chave) const {
    auto it = cte_.find(chave);
    SituacaoNFe s;
    if (it != cte_.end())
        s = it->second;
    else
        s.situacao = "ENVIADA";
    const std::string& d = Delimitador;
    std::string linha = s.protocolo + d + chave + d + s.cstat + d + s.motivo + d + s.situacao + d + s.envEmail + d +
                        s.email + d + s.dtCancelamento + d + s.dtAutorizacao + d + s.numero + d + s.serie + d +
                        s.protCancelamento;
    if (!s.xml.empty()) linha += d + kCabecalhoXml + s.xml;
    return linha;
}

bool GerenciadorEdocTeste::AtendeCTe(const std::string& operacao, const RecordedRequest& r, Reply& resposta) {
    if (operacao == "cte/envia") {
        std::lock_guard<std::mutex> l(m_);
        textosCte_.push_back(r.FormValue("arquivo"));
        resposta = Reply(200, "Lote recebido");
        return true;
    }
    if (operacao == "cte/consulta") {
        const std::string filtro = r.QueryValue("Filtro");
        std::vector<std::string> chaves;
        std::lock_guard<std::mutex> l(m_);
        if (filtro.rfind("lote=", 0) == 0) {
            const std::string lote = "idLote=" + filtro.substr(5);
            for (const std::string& texto : textosCte_) {
                const auto linhas = cteLinhasTexto(texto);
                if (linhas.size() > 1 && linhas[0] == "incluirenviCTe" && linhas[1] == lote) chaves = ChavesCTe(texto);
            }
        } else if (filtro.rfind("chave=", 0) == 0) {
            if (r.QueryValue("Campos") == "xmlctecancelamento") {
                auto it = cteEventos_.find(filtro.substr(6));
                resposta = Reply(200, it == cteEventos_.end() ? std::string() : kCabecalhoXml + it->second);
                return true;
            }
            chaves.push_back(filtro.substr(6));
        }
        std::string corpo;
        for (const std::string& c : chaves) {
            if (!corpo.empty()) corpo += "\r\n";
            corpo += LinhaCTe(c);
        }
        resposta = Reply(200, corpo);
        return true;
    }
    if (operacao == "cte/resolve") {
        std::lock_guard<std::mutex> l(m_);
        resposta = Reply(200, LinhaCTe(r.FormValue("chaveNota")));
        return true;
    }
    if (operacao == "cte/xml") {
        std::string chave = r.QueryValue("ChaveNota");
        if (chave.empty()) chave = r.QueryValue("chavenota");
        std::lock_guard<std::mutex> l(m_);
        auto it = cte_.find(chave);
        resposta = Reply(200, it != cte_.end() && !it->second.xml.empty()
                                  ? it->second.xml
                                  : "EXCEPTION|EspdManCTeException|XML do CT-e " + chave + " não encontrado");
        return true;
    }
    if (operacao == "cte/cancela") {
        const std::string chave = r.FormValue("ChaveNota");
        std::lock_guard<std::mutex> l(m_);
        auto it = cte_.find(chave);
        if (it == cte_.end() || it->second.situacao != "AUTORIZADA") {
            resposta = Reply(200, "EXCEPTION|EspdManCTeException|CT-e " + chave + " não está autorizado");
            return true;
        }
        const CancelamentoCTe& c = CancelaCTe;
        if (c.cstat == "101" || c.cstat == "135") {
            it->second.situacao = "CANCELADA";
            it->second.cstat = c.cstat;
            it->second.motivo = c.motivo;
            it->second.dtCancelamento = c.data;
            it->second.protCancelamento = c.protocolo;
            const std::string justificativa = cteTextoXml(r.FormValue("Justificativa"));
            cteEventos_[chave] = "<procEventoCTe versao=\"4.00\"><eventoCTe><infEvento><chCTe>" + chave +
                                 "</chCTe><tpEvento>110111</tpEvento><xJust>" + justificativa +
                                 "</xJust></infEvento></eventoCTe><retEventoCTe><infEvento><cStat>" + c.cstat +
                                 "</cStat><nProt>" + c.protocolo + "</nProt></infEvento></retEventoCTe></procEventoCTe>";
        }
        resposta = Reply(200, c.protocolo + Delimitador + c.cstat + Delimitador + c.motivo);
        return true;
    }
    if (operacao == "cte/descarta") {
        resposta = Reply(200, "Descartado");
        return true;
    }
    if (operacao == "cte/email") {
        resposta = Reply(200, "Email enviado");
        return true;
    }
    return false;
}

}  // namespace peers
