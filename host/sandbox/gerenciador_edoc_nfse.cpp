// The NFS-e operations of the loopback e-document manager (see
// gerenciador_edoc.h): the RPS batches it keeps under handles, its
// consultations, discard, e-mail, print and XML export, and the certificate
// expiry it reports for any document kind.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "host/sandbox/gerenciador_edoc.h"

namespace peers {

namespace {

std::string NfseMinusculas(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string NfseDecodifica(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string> NfseLinhas(const std::string& texto) {
    std::vector<std::string> linhas;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos) fim = texto.size();
        std::string l = texto.substr(inicio, fim - inicio);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        linhas.push_back(l);
        inicio = fim + 1;
    }
    return linhas;
}

// A "name=value" line's value when its name is one of `nomes` (any case).
bool NfseCampo(const std::string& linha, std::initializer_list<const char*> nomes, std::string& valor) {
    const size_t igual = linha.find('=');
    if (igual == std::string::npos) return false;
    const std::string nome = NfseMinusculas(linha.substr(0, igual));
    for (const char* n : nomes)
        if (nome == n) {
            valor = linha.substr(igual + 1);
            return true;
        }
    return false;
}

// The CNPJ of the login the cookie carries.
std::string NfseCnpjCookie(const RecordedRequest& r) {
    const std::string c = r.Header("Cookie");
    const size_t p = c.find("cnpj=");
    if (p == std::string::npos) return std::string();
    const size_t fim = c.find_first_of("&;", p + 5);
    return c.substr(p + 5, fim == std::string::npos ? std::string::npos : fim - p - 5);
}

// "a=1 and b=2" (the decoded filter) as its pairs.
std::vector<std::pair<std::string, std::string>> NfseFiltro(const std::string& filtro) {
    std::vector<std::pair<std::string, std::string>> pares;
    size_t inicio = 0;
    while (inicio <= filtro.size()) {
        size_t fim = filtro.find(" and ", inicio);
        const std::string parte = filtro.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        const size_t igual = parte.find('=');
        if (igual != std::string::npos) pares.push_back({NfseMinusculas(parte.substr(0, igual)), parte.substr(igual + 1)});
        if (fim == std::string::npos) break;
        inicio = fim + 5;
    }
    return pares;
}

}  // namespace

void GerenciadorEdocTeste::DefineNFSe(const std::string& idIntegracao, NFSe nfse) {
    std::lock_guard<std::mutex> l(m_);
    nfse.idIntegracao = idIntegracao;
    bool guardada = false;
    for (NFSe& n : nfse_)
        if (n.idIntegracao == idIntegracao) {
            const std::string handle = n.handle, tx2 = n.tx2, rps = n.rps, serie = n.serie, cnpj = n.cnpj;
            n = nfse;
            n.handle = handle;
            n.tx2 = tx2;
            if (n.rps.empty()) n.rps = rps;
            if (n.serie.empty()) n.serie = serie;
            if (n.cnpj.empty()) n.cnpj = cnpj;
            guardada = true;
        }
    if (!guardada) {
        // Held already when it names its handle (an RPS sent before);
        // otherwise the outcome of its next send.
        if (!nfse.handle.empty()) nfse_.push_back(nfse);
        else nfseDefinidas_[idIntegracao] = nfse;
    }
}

std::vector<GerenciadorEdocTeste::NFSe> GerenciadorEdocTeste::NFSeGuardadas() const {
    std::lock_guard<std::mutex> l(m_);
    return nfse_;
}

std::vector<std::string> GerenciadorEdocTeste::LotesNFSe() const {
    std::lock_guard<std::mutex> l(m_);
    return lotesNFSe_;
}

std::string GerenciadorEdocTeste::LinhaNFSe(const NFSe& n) const {
    const std::string& d = Delimitador;
    return n.protocolo + d + n.idIntegracao + d + n.codigo + d + n.motivo + d + n.situacao + d + n.envEmail + d +
           n.email + d + n.dtCancelamento + d + n.dtAutorizacao + d + n.rps + d + n.serie + d + n.protCancelamento;
}

bool GerenciadorEdocTeste::AtendeNFSe(const RecordedRequest& r, const std::string& operacao, Reply& resposta) {
    const std::string consulta = NfseMinusculas(r.Target.find('?') == std::string::npos
                                                    ? std::string()
                                                    : r.Target.substr(r.Target.find('?') + 1));
    // The files of prints and exports, on the manager's own host.
    if (r.Path.rfind("/arquivos/nfse/", 0) == 0) {
        std::lock_guard<std::mutex> l(m_);
        const bool pdf = r.Path.size() > 4 && r.Path.substr(r.Path.size() - 4) == ".pdf";
        resposta = Reply(200, pdf ? PdfNFSe : XmlNFSe, pdf ? "application/pdf" : "application/xml");
        return true;
    }
    if (operacao.size() > 5 && operacao.substr(operacao.size() - 5) == "/modo" &&
        consulta.find("getvencimentocertificado") != std::string::npos) {
        std::function<std::string(const RecordedRequest&)> script;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = scripts_.find(operacao);
            if (it != scripts_.end()) script = it->second;
        }
        resposta = Reply(200, script                    ? script(r)
                              : VencimentoDoCertificado ? VencimentoDoCertificado(r.QueryValue("CNPJ"))
                                                        : VencimentoCertificado);
        return true;
    }
    if (operacao.rfind("nfse/", 0) != 0) return false;
    {
        // A script the test set for the operation answers in its place.
        std::lock_guard<std::mutex> l(m_);
        if (scripts_.count(operacao)) return false;
    }
    const std::string d = Delimitador;
    std::lock_guard<std::mutex> l(m_);
    if (operacao == "nfse/envia") {
        const std::string arquivo = r.FormValue("arquivo");
        lotesNFSe_.push_back(arquivo);
        const std::string cnpj = NfseCnpjCookie(r);
        std::string saida;
        NFSe atual;
        bool dentro = false;
        for (const std::string& linha : NfseLinhas(arquivo)) {
            const std::string m = NfseMinusculas(linha);
            if (m == "incluirrps") {
                atual = NFSe();
                atual.cnpj = cnpj;
                dentro = true;
                continue;
            }
            if (!dentro) continue;
            std::string valor;
            if (NfseCampo(linha, {"idintegracao"}, valor)) atual.idIntegracao = valor;
            if (NfseCampo(linha, {"numerorps", "numerort"}, valor)) atual.rps = valor;
            if (NfseCampo(linha, {"serierps", "codigoseriert"}, valor)) atual.serie = valor;
            atual.tx2 += linha + "\r\n";
            if (m == "salvarrps") {
                dentro = false;
                if (!saida.empty()) saida += "\r\n";
                const auto existente = std::find_if(nfse_.begin(), nfse_.end(), [&](const NFSe& n) {
                    return n.cnpj == atual.cnpj && n.rps == atual.rps && n.serie == atual.serie;
                });
                if (existente != nfse_.end()) {
                    saida += "EXCEPTION" + d + "EspdManNFSeJaExisteException" + d + "O RPS já existe: rps(" +
                             atual.rps + ") série(" + atual.serie + ")";
                    continue;
                }
                auto definida = nfseDefinidas_.find(atual.idIntegracao);
                NFSe guardada = atual;
                if (definida != nfseDefinidas_.end()) {
                    const NFSe& def = definida->second;
                    guardada.protocolo = def.protocolo;
                    guardada.codigo = def.codigo;
                    guardada.motivo = def.motivo;
                    guardada.situacao = def.situacao;
                    guardada.envEmail = def.envEmail;
                    guardada.email = def.email;
                    guardada.dtCancelamento = def.dtCancelamento;
                    guardada.dtAutorizacao = def.dtAutorizacao;
                    guardada.protCancelamento = def.protCancelamento;
                    nfseDefinidas_.erase(definida);
                } else {
                    guardada.situacao = SituacaoNFSePadrao;
                    if (guardada.situacao == "AUTORIZADA") {
                        guardada.protocolo = "2026" + atual.rps;
                        guardada.codigo = "100";
                        guardada.motivo = "RPS convertido em NFS-e";
                    }
                }
                guardada.handle = std::to_string(proximoHandleNFSe_++);
                nfse_.push_back(guardada);
                saida += guardada.handle + d + guardada.idIntegracao + d + guardada.rps + d + guardada.serie;
            }
        }
        resposta = Reply(200, saida);
        return true;
    }
    if (operacao == "nfse/consulta") {
        const std::string campos = NfseMinusculas(r.QueryValue("Campos"));
        std::string filtro = r.QueryValue("Filtro");
        if (filtro.empty()) filtro = r.QueryValue("filtro");
        const auto pares = NfseFiltro(filtro);
        std::string saida;
        for (const NFSe& n : nfse_) {
            bool atende = !pares.empty();
            for (const auto& [nome, valor] : pares) {
                if (nome == "handle") atende = atende && n.handle == valor;
                else if (nome == "idintegracao") atende = atende && n.idIntegracao == valor;
                else if (nome == "cnpj") atende = atende && n.cnpj == valor;
                else if (nome == "nrps") atende = atende && n.rps == valor;
                else if (nome == "serie") atende = atende && n.serie == valor;
                else atende = false;
            }
            if (!atende) continue;
            if (!saida.empty()) saida += "\r\n";
            saida += campos == "handle" ? n.handle : LinhaNFSe(n);
            if (consulta.find("limite=1") != std::string::npos) break;
        }
        resposta = Reply(200, saida.empty() ? "Nenhum registro encontrado" : saida);
        return true;
    }
    if (operacao == "nfse/descarta") {
        const std::string handle = r.FormValue("handle");
        const auto it = std::find_if(nfse_.begin(), nfse_.end(), [&](const NFSe& n) { return n.handle == handle; });
        if (it == nfse_.end()) {
            resposta = Reply(200, "EXCEPTION" + d + "EspdManNFSeHandleNotFoundException" + d + "Handle " + handle +
                                      " não encontrado");
            return true;
        }
        nfse_.erase(it);
        resposta = Reply(200, "Descartado");
        return true;
    }
    if (operacao == "nfse/resolve") {
        resposta = Reply(200, "OK");
        return true;
    }
    if (operacao == "nfse/email") {
        // The body is the whole "name=value" text URL-encoded.
        std::string tomador;
        for (const std::string& linha : NfseLinhas(NfseDecodifica(r.Body))) NfseCampo(linha, {"emailtomador"}, tomador);
        resposta = Reply(200, "Email enviado para " + tomador);
        return true;
    }
    if (operacao == "nfse/imprime") {
        std::string rps = r.QueryValue("NumRPS");
        if (consulta.find("url=1") != std::string::npos)
            resposta = Reply(200, peer.BaseUrl() + "/arquivos/nfse/" + (rps.empty() ? "nfse" : rps) + ".pdf");
        else
            resposta = Reply(200, "Impressao enviada");
        return true;
    }
    if (operacao == "nfse/exportaxml") {
        std::string numero;
        for (const std::string& linha : NfseLinhas(NfseDecodifica(r.Body))) NfseCampo(linha, {"ninicial"}, numero);
        resposta = Reply(200, peer.BaseUrl() + "/arquivos/nfse/" + (numero.empty() ? "nfse" : numero) + ".xml");
        return true;
    }
    return false;
}

}  // namespace peers
