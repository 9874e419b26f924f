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

std::vector<RecordedRequest> GerenciadorEdocTeste::Pedidos(const std::string& operacao) const {
    std::vector<RecordedRequest> r;
    for (const RecordedRequest& p : peer.Requests())
        if (Operacao(p) == operacao) r.push_back(p);
    return r;
}

Reply GerenciadorEdocTeste::Atende(const RecordedRequest& r) {
    const std::string operacao = Operacao(r);
    if (operacao.empty()) return Reply(404, "not found");
    std::function<std::string(const RecordedRequest&)> script;
    {
        std::lock_guard<std::mutex> l(m_);
        auto it = scripts_.find(operacao + "?" + Consulta(r));
        if (it == scripts_.end()) it = scripts_.find(operacao);
        if (it != scripts_.end()) script = it->second;
    }
    if (script) return Reply(200, script(r));
    const std::string consulta = Minusculas(Consulta(r));
    const std::string tipo = operacao.substr(0, operacao.find('/'));
    if (operacao == tipo + "/status") return Reply(200, Status);
    if (operacao == tipo + "/modo" && consulta.find("getconfig") != std::string::npos) return Reply(200, Configuracao);
    return Reply(200, "");
}

}  // namespace peers
