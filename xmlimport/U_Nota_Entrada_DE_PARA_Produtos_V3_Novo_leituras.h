// What the mapping grid's build reads of the store, read once. The build
// writes nothing to the store, so while it runs each look-up of its rows'
// handlers keeps, by its statement and binds, the first row it gave; the
// look-ups of each product and material of the document (the supplier's
// code with its material's row, and the material's unit conversions) are
// read beforehand for every row at once, giving each row what its own
// statement would give.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/variant.h"

namespace db {
class Dataset;
class Query;
}

namespace korva::leituras_montagem {

using Binds = std::vector<std::pair<std::string, rtl::Variant>>;
// A row by its column names; no row is nullopt.
using Linha = std::map<std::string, rtl::Variant>;
using Lida = std::optional<Linha>;

// The statements of the rows' handlers that the reading beforehand answers.
extern const char* const kSqlAplicacaoDireta;  // :M
extern const char* const kSqlMaterialLinha;    // :UNIDADE, :MATERIAL
extern const char* const kSqlUnidadeMaterial;  // :M, :U
// The factor of a material's unit (mapeamento_xml::FatorConversaoMaterial).
std::string ChaveFator(double material, const std::string& unidade);

std::string Chave(const std::string& sql, const Binds& binds);
// The key of a statement known by where its text (a literal) or its query
// (the screen's) lives: the same text or query all through the build, and
// no copy of the text per look-up.
std::string ChaveDe(const void* sql, const Binds& binds);
// A bind of a key as the caller holds it, uncopied.
struct BindChave {
    std::string_view nome;
    const rtl::Variant& valor;
};
std::string ChaveDe(const void* sql, std::initializer_list<BindChave> binds);

// The supplier's product of a code of the document, as Q_MaterialFornecedor
// gives it.
struct Produto {
    std::string material;  // CODIGO_MATERIAL as the grid writes it; empty when null
    double fornecedor = 0;
    rtl::Variant classificacao;  // ID_CLASSIFICACAO_FISCAL
};

// kSqlMaterialLinha's row for a unit, its values where they are kept (a
// material read beforehand, or the values of a row read alone).
struct MaterialLinha {
    const rtl::Variant *nome, *unidadePrincipal, *unidade, *aplicacao, *almoxarifado;
};

// What the rows' handlers ask of a material read beforehand.
struct Material {
    bool naTabela = false;         // a row of KORVA_MAT.MATERIAL (kSqlAplicacaoDireta)
    rtl::Variant aplicacaoTabela;  // its NVL(APLICACAO_DIRETA, 0)
    bool disponivel = false;       // a row of the view with SITUACAO 'D' (kSqlMaterialLinha)
    rtl::Variant nome, unidadePrincipal, aplicacao, almoxarifado;
    struct Conversao {
        rtl::Variant unidadeRegistrada;  // the unit of the register it names, Null when none
        rtl::Variant fator;              // the factor of the unit's first row
    };
    // By the unit of conversion as stored, in the order read: a material
    // has a few.
    std::vector<std::pair<std::string, Conversao>> conversoes;
    // The unit's conversion (kSqlUnidadeMaterial, the factor); nullptr when none.
    const Conversao* Converte(const std::string& unidade) const;
    // kSqlMaterialLinha's row: the document's unit when the material
    // converts it and the register knows it, else the material's own; the
    // values stay the material's.
    std::optional<MaterialLinha> Linha(const std::string& unidade) const;
};

// A column's value, Null when the row lacks it.
rtl::Variant Valor(const Linha& l, const std::string& coluna);

class Leituras {
public:
    // The row kept under `chave`; nullptr when none was read.
    const Lida* Acha(std::string_view chave) const;
    // The row kept under ChaveDe(sql, binds), its key built where the last
    // one was (no text made per look-up); nullptr when none was read.
    const Lida* Acha(const void* sql, std::initializer_list<BindChave> binds);
    // Keeps `q`'s first row (all its columns) under `chave`.
    const Lida& Guarda(const std::string& chave, db::Dataset& q);
    const Lida& Guarda(const std::string& chave, Lida linha);
    // The row under `chave`, read by `le` the first time.
    template <typename F>
    const Lida& Le(const std::string& chave, F&& le) {
        if (const Lida* l = Acha(chave)) return *l;
        return Guarda(chave, le());
    }
    // A mapping's "Para" code under `chave`, read by `le` the first time.
    template <typename F>
    const std::string& Para(const std::string& chave, F&& le) {
        if (auto it = paras_.find(chave); it != paras_.end()) return it->second;
        std::string para = le();
        return paras_.emplace(chave, std::move(para)).first->second;
    }

    // Reads for each product of the document (its code and unit, as the
    // grid takes them) what the handlers would ask of it row by row.
    void LeProdutos(const std::vector<std::pair<std::string, std::string>>& produtos, const std::string& cnpj);

    // A code of the document read beforehand: nullptr when it was not, an
    // empty optional when the supplier has no product of that code.
    const std::optional<Produto>* ProdutoLido(const std::string& codigo) const;
    // A material read beforehand; nullptr when it was not.
    const Material* MaterialLido(double material) const;
    // The same by the text of its code as the grid holds it, its number (as
    // ConverteTextoValor reads it) in `codigo`: the text of a product's
    // material is known with the number it reads as, and a row's handlers
    // ask for its material one after the other, the last text asked
    // answered again without a look-up.
    const Material* MaterialLido(const std::string& texto, double& codigo);

private:
    // Keys found by a view of them, without a text made for the look-up.
    struct HashTexto {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, Lida, HashTexto, std::equal_to<>> linhas_;
    std::string chave_;  // the last key built by Acha(sql, binds)
    struct UltimoMaterial {
        std::string texto;
        double codigo = 0;
        const Material* material = nullptr;
        bool lido = false;
    } ultimo_;
    std::unordered_map<std::string, std::string> paras_;
    std::unordered_map<std::string, std::optional<Produto>> produtos_;
    std::unordered_map<double, Material> materiais_;
    // The materials by the text of their codes as the products give them,
    // with the number each text reads as.
    std::unordered_map<std::string, std::pair<double, const Material*>> porTexto_;
};

}  // namespace korva::leituras_montagem
