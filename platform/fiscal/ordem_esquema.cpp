#include "platform/fiscal/ordem_esquema.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace fiscal {

NoTX2* NoTX2::Filho(std::string_view n) {
    for (auto& f : filhos)
        if (f->nome == n) return f.get();
    return nullptr;
}

NoTX2* NoTX2::Novo(std::string_view n) {
    filhos.push_back(std::make_unique<NoTX2>());
    filhos.back()->nome = n;
    return filhos.back().get();
}

namespace {

std::string SemPrefixo(const std::string& n) {
    const auto p = n.find(':');
    return p == std::string::npos ? n : n.substr(p + 1);
}

}  // namespace

OrdemEsquema::OrdemEsquema(const std::filesystem::path& pasta, const std::vector<std::string>& arquivos) {
    for (const std::string& arquivo : arquivos) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(pasta / arquivo, ec)) continue;
        documentos_.push_back(xml::Document::LoadFile(pasta / arquivo));
        const xml::Node raiz = documentos_.back().Root();
        raiz.Walk([this](xml::Node n) {
            if (n.Name() == "complexType" && n.HasAttribute("name")) tipos_[n.Attribute("name")] = n;
        });
        for (xml::Node c = raiz.FirstChild(); c; c = c.Next())
            if (c.Name() == "element" && c.HasAttribute("name")) globais_[c.Attribute("name")] = c;
    }
}

xml::Node OrdemEsquema::Tipo(const std::string& nome) const {
    auto i = tipos_.find(SemPrefixo(nome));
    return i == tipos_.end() ? xml::Node() : i->second;
}

xml::Node OrdemEsquema::Global(const std::string& nome) const {
    auto i = globais_.find(nome);
    return i == globais_.end() ? xml::Node() : i->second;
}

xml::Node OrdemEsquema::TipoDe(xml::Node declaracao) const {
    if (!declaracao) return {};
    if (xml::Node t = declaracao.Child("complexType")) return t;
    return declaracao.HasAttribute("type") ? Tipo(declaracao.Attribute("type")) : xml::Node();
}

std::vector<xml::Node> OrdemEsquema::Filhos(xml::Node tipo) const {
    std::vector<xml::Node> r;
    if (tipo) Coleta(tipo, r);
    return r;
}

const std::vector<OrdemEsquema::Declaracao>& OrdemEsquema::Declaracoes(xml::Node tipo) const {
    std::lock_guard<std::mutex> trava(declaracoesMutex_);
    auto [i, nova] = declaracoes_.try_emplace(tipo ? static_cast<const void*>(tipo.Raw()) : nullptr);
    if (nova)
        for (const xml::Node& d : Filhos(tipo)) i->second.push_back({NomeDeclaracao(d), d, TipoDe(d)});
    return i->second;
}

void OrdemEsquema::Coleta(xml::Node n, std::vector<xml::Node>& r) const {
    for (xml::Node c = n.FirstChild(); c; c = c.Next()) {
        const std::string_view nome = c.Name();
        if (nome == "element") {
            r.push_back(c);
        } else if (nome == "sequence" || nome == "choice" || nome == "all" || nome == "complexContent") {
            Coleta(c, r);
        } else if (nome == "extension") {
            Coleta(Tipo(c.Attribute("base")), r);
            Coleta(c, r);
        }
    }
}

std::shared_ptr<const OrdemEsquema> LeOrdemEsquema(const std::filesystem::path& pasta,
                                                   const std::vector<std::string>& arquivos) {
    static std::mutex m;
    static std::map<std::string, std::shared_ptr<const OrdemEsquema>> lidas;
    std::string chave = pasta.string();
    for (const std::string& a : arquivos) chave += "|" + a;
    std::lock_guard<std::mutex> trava(m);
    auto& o = lidas[chave];
    if (!o) o = std::make_shared<const OrdemEsquema>(pasta, arquivos);
    return o;
}

std::string NomeDeclaracao(xml::Node d) {
    if (d.HasAttribute("name")) return d.Attribute("name");
    return SemPrefixo(d.Attribute("ref"));
}

void EscreveNaOrdem(const OrdemEsquema& ordem, xml::Node tipo, const NoTX2& no, xml::Node destino) {
    for (const auto& [n, v] : no.atributos) destino.SetAttribute(n, v);
    if (no.filhos.empty()) {
        if (!no.texto.empty()) destino.SetText(no.texto);
        return;
    }
    const std::vector<OrdemEsquema::Declaracao>& declaracoes = ordem.Declaracoes(tipo);
    struct Filho {
        size_t posicao;
        xml::Node tipo;
        const NoTX2* no;
    };
    auto filho = [&](const NoTX2* f) {
        for (size_t i = 0; i < declaracoes.size(); ++i)
            if (declaracoes[i].nome == f->nome) return Filho{i, declaracoes[i].tipo, f};
        return Filho{declaracoes.size(), ordem.TipoDe(ordem.Global(f->nome)), f};
    };
    std::vector<Filho> filhos;
    filhos.reserve(no.filhos.size());
    for (const auto& f : no.filhos) filhos.push_back(filho(f.get()));
    std::stable_sort(filhos.begin(), filhos.end(), [](const Filho& a, const Filho& b) { return a.posicao < b.posicao; });
    for (const Filho& f : filhos) EscreveNaOrdem(ordem, f.tipo, *f.no, destino.AddChild(f.no->nome));
}

}  // namespace fiscal
