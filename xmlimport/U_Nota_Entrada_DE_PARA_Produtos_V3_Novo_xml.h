// How the mapping screen's readers walk the supplier document: elements by
// local name in the layout's own namespace (so indentation and prefixes do
// not matter), an absent element read as the empty text, and amounts written
// with "." as the decimal separator.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "frame/U_Funcoes.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace korva::leitura_xml {

// The child element of that local name in the node's own namespace.
inline xml::Node Filho(xml::Node no, std::string_view nome) {
    if (!no) return {};
    for (xml::Node c = no.FirstChild(); c; c = c.Next())
        if (c.Name() == nome && c.SameNamespace(no)) return c;
    return {};
}

// A node's child elements in its own namespace, walked once: each read of
// several of them by name looks in this table instead of walking the
// children again. The first of a name is the one Filho finds. A child's
// namespace is compared only when its name is asked for.
class Filhos {
public:
    Filhos() = default;
    explicit Filhos(xml::Node no) : pai_(no) {
        if (!no) return;
        for (xml::Node c = no.FirstChild(); c; c = c.Next()) {
            // A group's few children stay in place; a long list goes on.
            if (n_ < kNoLugar)
                lugar_[n_++] = {c.Name(), c};
            else
                resto_.emplace_back(c.Name(), c);
        }
    }
    xml::Node operator[](std::string_view nome) const {
        for (size_t i = 0; i < n_; ++i)
            if (lugar_[i].first == nome && lugar_[i].second.SameNamespace(pai_)) return lugar_[i].second;
        for (const auto& [n, no] : resto_)
            if (n == nome && no.SameNamespace(pai_)) return no;
        return {};
    }
    // The child's text; "" when absent, as Texto reads it.
    std::string Texto(std::string_view nome) const {
        const xml::Node n = (*this)[nome];
        return n ? n.Text() : std::string();
    }

private:
    static constexpr size_t kNoLugar = 16;
    xml::Node pai_;
    std::pair<std::string_view, xml::Node> lugar_[kNoLugar];
    size_t n_ = 0;
    std::vector<std::pair<std::string_view, xml::Node>> resto_;
};

// A path of local names ("ide/dhEmi") under a node; an absent step gives null.
inline xml::Node No(xml::Node no, const std::string& caminho) {
    std::string_view resto = caminho;
    if (resto.empty()) return no;
    for (;;) {
        const size_t barra = resto.find('/');
        no = Filho(no, resto.substr(0, barra));
        if (barra == std::string_view::npos) return no;
        resto.remove_prefix(barra + 1);
    }
}

inline std::string Texto(xml::Node no, const std::string& caminho) {
    xml::Node n = No(no, caminho);
    return n ? n.Text() : std::string();
}

// An amount of the XML: the default when it does not convert.
inline double ValorXmlDef(const std::string& t, double padrao) {
    return ConverteTextoValor(rtl::StringReplace(rtl::Trim(t), ".", ",", true), padrao);
}

// An amount written as the layout writes it (a sign, digits, a "." and
// digits) read as it stands; false for any other text.
inline bool DecimalXml(std::string_view s, double& v) {
    const bool negativo = !s.empty() && s[0] == '-';
    size_t i = negativo ? 1 : 0;
    const size_t inicio = i;
    // The digits taken as one integer while they fit in 19.
    uint64_t digitos = 0;
    size_t contados = 0, casas = 0;
    auto toma = [&] {
        if (++contados <= 19) digitos = digitos * 10 + static_cast<unsigned>(s[i] - '0');
        ++i;
    };
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') toma();
    if (i == inicio) return false;
    if (i < s.size() && s[i] == '.') {
        const size_t fracao = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') toma();
        if (i == fracao) return false;
        casas = i - fracao;
    }
    if (i != s.size()) return false;
    // An integer a double holds exactly over a power of ten it holds exactly:
    // the one division rounds as the full conversion does.
    static constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (contados <= 19 && digitos <= (uint64_t{1} << 53) && casas < std::size(kPotencias)) {
        const double q = static_cast<double>(digitos) / kPotencias[casas];
        v = negativo ? -q : q;
        return true;
    }
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// An amount of the XML; empty is 0, text that is no number raises.
inline double ValorXmlEstrito(const std::string& t) {
    const std::string s = rtl::Trim(t);
    if (s.empty()) return 0;
    if (double v = 0; DecimalXml(s, v)) return v;
    return rtl::StrToFloat(rtl::StringReplace(s, ".", ",", true));
}

// An amount of the XML as the clerk reads it ("95.700,68"); a text that is
// no number is shown as it came.
inline std::string ValorXmlMostrado(const std::string& t) {
    if (rtl::Trim(t).empty()) return {};
    try {
        return rtl::FormatFloat("#,##0.00", ValorXmlEstrito(t));
    } catch (const rtl::Exception&) {
        return t;
    }
}

}  // namespace korva::leitura_xml
