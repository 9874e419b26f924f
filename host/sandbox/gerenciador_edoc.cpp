// The loopback e-document manager (see gerenciador_edoc.h).
#include "host/sandbox/gerenciador_edoc.h"

#include <algorithm>
#include <cctype>

namespace peers {

namespace {

const std::string kPrefixo = "/ManagerAPIWeb/";

TlsOptions Tls(const TestPki& pki) { return TlsOptions{pki.ServerCert.string(), pki.ServerKey.string(), ""}; }

// The operation of a request: its path after the prefix, "" for another path.
std::string Operacao(const RecordedRequest& r) {
    if (r.Path.compare(0, kPrefixo.size(), kPrefixo) != 0) return std::string();
    return r.Path.substr(kPrefixo.size());
}

std::string Consulta(const RecordedRequest& r) {
    const size_t q = r.Target.find('?');
    return q == std::string::npos ? std::string() : r.Target.substr(q + 1);
}

std::string Minusculas(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

std::vector<std::string> SeparaTexto(const std::string& texto, char sep) {
    std::vector<std::string> partes;
    size_t inicio = 0;
    for (;;) {
        const size_t p = texto.find(sep, inicio);
        partes.push_back(texto.substr(inicio, p == std::string::npos ? std::string::npos : p - inicio));
        if (p == std::string::npos) break;
        inicio = p + 1;
    }
    return partes;
}

std::string DataHoraGerenciador(const std::string& d) {
    if (d.size() < 19 || d[4] != '-' || d[10] != 'T') return d;
    return d.substr(8, 2) + "/" + d.substr(5, 2) + "/" + d.substr(0, 4) + " " + d.substr(11, 8);
}

GerenciadorEdocTeste::GerenciadorEdocTeste(bool tls) : GerenciadorEdocTeste(SharedPki(), tls) {}

GerenciadorEdocTeste::GerenciadorEdocTeste(const TestPki& pki, bool tls)
    : peer(tls ? LoopbackPeer(Tls(pki)) : LoopbackPeer()) {
    peer.SetScript([this](const RecordedRequest& r) { return Atende(r); });
}

void GerenciadorEdocTeste::Responde(const std::string& operacao, std::string resposta) {
    Responde(operacao, [resposta](const RecordedRequest&) { return resposta; });
}

void GerenciadorEdocTeste::Responde(const std::string& operacao,
                                    std::function<std::string(const RecordedRequest&)> script) {
    std::lock_guard<std::mutex> l(m_);
    scripts_[operacao] = std::move(script);
}

void GerenciadorEdocTeste::Atribui(const std::string& prefixo, Modulo modulo) {
    std::lock_guard<std::mutex> l(m_);
    modulos_[prefixo] = std::move(modulo);
}

std::vector<RecordedRequest> GerenciadorEdocTeste::Pedidos(const std::string& operacao) const {
    std::vector<RecordedRequest> r;
    for (const RecordedRequest& p : peer.Requests())
        if (Operacao(p) == operacao) r.push_back(p);
    return r;
}

void GerenciadorEdocTeste::DefineNFe(const std::string& chave, SituacaoNFe situacao) {
    std::lock_guard<std::mutex> l(m_);
    nfe_[chave] = std::move(situacao);
}

std::vector<std::string> GerenciadorEdocTeste::LotesRecebidos() const {
    std::lock_guard<std::mutex> l(m_);
    return lotes_;
}

std::vector<std::string> GerenciadorEdocTeste::Chaves(const std::string& arquivo) {
    std::vector<std::string> chaves;
    size_t inicio = 0;
    while (inicio <= arquivo.size()) {
        size_t fim = arquivo.find('\n', inicio);
        if (fim == std::string::npos) fim = arquivo.size();
        std::string linha = arquivo.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (Minusculas(linha.substr(0, 10)) == "id_a03=nfe") chaves.push_back(linha.substr(10));
        inicio = fim + 1;
    }
    return chaves;
}

// One consult line: protocol, key and the fields the test gave the key; a
// key the test did not describe is still being sent to the authority.
std::string GerenciadorEdocTeste::LinhaNFe(const std::string& chave) const {
    auto it = nfe_.find(chave);
    SituacaoNFe s;
    if (it != nfe_.end())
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

// nfe/consulta by batch (Filtro=lote=N: the notes of that batch in their
// order) or by key (Filtro=chave=K).
std::string GerenciadorEdocTeste::ConsultaNFe(const RecordedRequest& r) const {
    const std::string filtro = r.QueryValue("Filtro");
    std::vector<std::string> chaves;
    std::lock_guard<std::mutex> l(m_);
    if (filtro.rfind("lote=", 0) == 0) {
        const std::string lote = "NumLote=" + filtro.substr(5);
        for (const std::string& arquivo : lotes_)
            if (arquivo.rfind(lote + "\r\n", 0) == 0 || arquivo == lote) chaves = Chaves(arquivo);
    } else if (filtro.rfind("chave=", 0) == 0) {
        chaves.push_back(filtro.substr(6));
    }
    std::string resposta;
    for (const std::string& c : chaves) {
        if (!resposta.empty()) resposta += "\r\n";
        resposta += LinhaNFe(c);
    }
    return resposta;
}

Reply GerenciadorEdocTeste::Atende(const RecordedRequest& r) {
    const std::string operacao = Operacao(r);
    if (Reply nfse; AtendeNFSe(r, operacao, nfse)) return nfse;
    if (operacao.empty()) return Reply(404, "not found");
    std::function<std::string(const RecordedRequest&)> script;
    Modulo modulo;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = scripts_.find(operacao + "?" + Consulta(r));
        if (it == scripts_.end()) it = scripts_.find(operacao);
        if (it != scripts_.end()) script = it->second;
        for (const auto& [prefixo, m] : modulos_)
            if (operacao.rfind(prefixo, 0) == 0) modulo = m;
    }
    if (modulo) return modulo(r, operacao, script);
    if (script) return Reply(200, script(r));
    if (std::string cupom; AtendeCupom(r, operacao, cupom)) return Reply(200, cupom);
    const std::string consulta = Minusculas(Consulta(r));
    const std::string tipo = operacao.substr(0, operacao.find('/'));
    if (Reply cte(200, ""); tipo == "cte" && AtendeCTe(operacao, r, cte)) return cte;
    if (operacao == "nfe/envia") {
        std::lock_guard<std::mutex> l(m_);
        lotes_.push_back(r.FormValue("arquivo"));
        return Reply(200, "Lote recebido");
    }
    if (operacao == "nfe/consulta") return Reply(200, ConsultaNFe(r));
    if (operacao == tipo + "/status") return Reply(200, Status);
    if (operacao == tipo + "/modo" && consulta.find("getconfig") != std::string::npos) return Reply(200, Configuracao);
    return Reply(200, "");
}

}  // namespace peers
