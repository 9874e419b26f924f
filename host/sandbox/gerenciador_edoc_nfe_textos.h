// What the demo manager's NF-e, CT-e and NFC-e operations read alike in
// the texts and answers they handle (gerenciador_edoc_nfe*.cpp).
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/sandbox/gerenciador_edoc.h"
#include "host/sandbox/peers.h"
#include "platform/xml/xml.h"

namespace peers {

inline std::string MinusculasNFe(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

inline std::vector<std::string> LinhasNFe(const std::string& texto) {
    std::vector<std::string> linhas;
    for (std::string l : SeparaTexto(texto, '\n')) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        linhas.push_back(l);
    }
    return linhas;
}

// The first value of a TX2 field ("CNPJ_C02") in the batch.
inline std::string CampoTx2NFe(const std::string& tx2, const std::string& campo) {
    const std::string nome = MinusculasNFe(campo) + "=";
    for (const std::string& l : LinhasNFe(tx2))
        if (MinusculasNFe(l.substr(0, nome.size())) == nome) return l.substr(nome.size());
    return std::string();
}

inline std::string SemZerosAEsquerda(std::string s) {
    const size_t p = s.find_first_not_of('0');
    return p == std::string::npos ? "0" : s.substr(p);
}

// The first element of that name anywhere under `raiz`.
inline xml::Node ProcuraNFe(xml::Node raiz, std::string_view nome) {
    xml::Node achado;
    raiz.Walk([&](xml::Node n) {
        if (!achado && n.IsElement() && n.Name() == nome) achado = n;
    });
    return achado;
}

inline std::string LeArquivoNFe(const std::filesystem::path& arquivo) {
    std::error_code ec;
    return std::filesystem::exists(arquivo, ec) ? ReadFileText(arquivo) : std::string();
}

}  // namespace peers
