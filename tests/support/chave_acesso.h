// Access keys as the tests expect them: 43 digits with their modulo-11
// check digit (worked out here, not by the store's routine), a key moved to
// another emission form (its position 35) with its digit again, and the
// key a sent document's own fields make, as the authority checks its Id.
#pragma once

#include <regex>
#include <string>

namespace teste {

// Weights 2 to 9 from the right; 0 for a remainder of 0 or 1.
inline std::string ChaveComDigito(const std::string& digitos43) {
    int soma = 0, peso = 2;
    for (auto i = digitos43.rbegin(); i != digitos43.rend(); ++i) {
        soma += (*i - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return digitos43 + std::to_string(resto < 2 ? 0 : 11 - resto);
}

inline std::string ChaveNaForma(const std::string& chave, int forma) {
    return ChaveComDigito(chave.substr(0, 34) + std::to_string(forma) + chave.substr(35, 8));
}

// The text of the first element `nome` of a document's text; "" when none.
inline std::string Elemento(const std::string& xml, const std::string& nome) {
    std::smatch m;
    return std::regex_search(xml, m, std::regex("<" + nome + ">([^<]*)</" + nome + ">")) ? m[1].str() : std::string();
}

// The value of the first attribute Id of element `elemento`; "" when none.
inline std::string IdDe(const std::string& xml, const std::string& elemento) {
    std::smatch m;
    return std::regex_search(xml, m, std::regex("<" + elemento + "[^>]*Id=\"([^\"]*)\"")) ? m[1].str() : std::string();
}

// An NF-e's (or a CT-e's, `numero` "nCT" and `codigo` "cCT") key from its
// fields: cUF, the year and month of dhEmi, the issuer's CNPJ, model,
// series, number, tpEmis, the numeric code and cDV.
inline std::string ChaveDoConteudo(const std::string& xml, const std::string& numero = "nNF",
                                   const std::string& codigo = "cNF") {
    const auto zeros = [](const std::string& s, size_t n) { return std::string(n > s.size() ? n - s.size() : 0, '0') + s; };
    const std::string dhEmi = Elemento(xml, "dhEmi");
    if (dhEmi.size() < 7) return std::string();
    const std::string cnpj = Elemento(xml, "CNPJ").empty() ? Elemento(xml, "cnpj") : Elemento(xml, "CNPJ");
    return Elemento(xml, "cUF") + dhEmi.substr(2, 2) + dhEmi.substr(5, 2) + cnpj + Elemento(xml, "mod") +
           zeros(Elemento(xml, "serie"), 3) + zeros(Elemento(xml, numero), 9) + Elemento(xml, "tpEmis") +
           Elemento(xml, codigo) + Elemento(xml, "cDV");
}

}  // namespace teste
