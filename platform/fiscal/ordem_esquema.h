// What the TX2 converters share: the tree a TX2 text becomes, and its
// writing in the order the layout's schemas declare, so that the converters'
// tables need no order of their own.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xml/xml.h"

namespace fiscal {

// A group or field of the document being built.
struct NoTX2 {
    std::string nome;
    std::string texto;
    std::string campo;  // the field that wrote the text
    std::vector<std::pair<std::string, std::string>> atributos;
    std::vector<std::unique_ptr<NoTX2>> filhos;

    NoTX2* Filho(std::string_view n);
    NoTX2* Novo(std::string_view n);
};

// The element declarations of a layout's schema files (those of the list
// found in the folder), read once per folder and list: the named complex
// types, the global elements, and per type its children in order.
class OrdemEsquema {
public:
    OrdemEsquema(const std::filesystem::path& pasta, const std::vector<std::string>& arquivos);

    xml::Node Tipo(const std::string& nome) const;
    xml::Node Global(const std::string& nome) const;
    // The complex type of an element declaration (inline or named).
    xml::Node TipoDe(xml::Node declaracao) const;
    // The element declarations a type allows, in the schema's order.
    std::vector<xml::Node> Filhos(xml::Node tipo) const;
    // The same with the name each declaration gives, worked out once per
    // type: a note's writing asks for the same types again and again.
    struct Declaracao {
        std::string nome;
        xml::Node no;
        xml::Node tipo;  // TipoDe(no)
    };
    const std::vector<Declaracao>& Declaracoes(xml::Node tipo) const;

private:
    void Coleta(xml::Node n, std::vector<xml::Node>& r) const;
    std::vector<xml::Document> documentos_;
    std::map<std::string, xml::Node> tipos_, globais_;
    mutable std::mutex declaracoesMutex_;
    mutable std::map<const void*, std::vector<Declaracao>> declaracoes_;
};

std::shared_ptr<const OrdemEsquema> LeOrdemEsquema(const std::filesystem::path& pasta,
                                                   const std::vector<std::string>& arquivos);

// The name an element declaration gives (its name, or its ref without prefix).
std::string NomeDeclaracao(xml::Node declaracao);

// Writes the node into `destino` with its children in the order of `tipo`'s
// declarations; a child the type does not declare takes the global
// declaration of its name (a modal inside an "any"), and unknown ones go
// last, where the schema check names them.
void EscreveNaOrdem(const OrdemEsquema& ordem, xml::Node tipo, const NoTX2& no, xml::Node destino);

}  // namespace fiscal
