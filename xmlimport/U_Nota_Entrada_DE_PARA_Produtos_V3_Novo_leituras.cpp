// The build's readings of the store (see the header): the kept rows, and
// the reading beforehand of the document's products and materials.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_leituras.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_set>

#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva::leituras_montagem {

const char* const kSqlAplicacaoDireta =
    "SELECT NVL(APLICACAO_DIRETA, 0) APLICACAO_DIRETA FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M";
const char* const kSqlMaterialLinha =
    "SELECT M.NOME, M.CODIGO_UNIDADE_MEDIDA UNIDADE_MEDIDA_PRINCIPAL,\n"
    "       NVL((SELECT U.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.CONVERSAO_UNIDADE C\n"
    "              JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO\n"
    "             WHERE C.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE),\n"
    "           M.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,\n"
    "       NVL(M.APLICACAO_DIRETA, 0) APLICACAO_DIRETA, M.CODIGO_ALMOXARIFADO\n"
    "  FROM KORVA_MAT.V_MATERIAL M\n"
    " WHERE M.CODIGO_MATERIAL = :MATERIAL AND M.SITUACAO = 'D'";
const char* const kSqlUnidadeMaterial =
    "SELECT 1 FROM KORVA_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL = :M AND UNIDADE_MEDIDA_CONVERSAO = :U";

namespace {

// Lots of 100 keys: a statement's binds are matched by name, each with
// each, at its preparation and first run.
constexpr size_t kLote = 100;

// A statement over an IN list of keys, run lot after lot: the text of a
// lot's binds (:P0..:Pn-1) is prepared once, for the full lots and for the
// shorter last one.
class ListaPorLotes {
public:
    ListaPorLotes(std::string antes, std::string depois, std::string prefixo, Binds extras = {})
        : antes_(std::move(antes)), depois_(std::move(depois)), prefixo_(std::move(prefixo)),
          extras_(std::move(extras)) {}
    // Each lot of `chaves` in turn, `le` reading its rows.
    template <typename F>
    void Le(const std::vector<rtl::Variant>& chaves, F&& le) {
        for (size_t inicio = 0; inicio < chaves.size(); inicio += kLote) {
            const size_t n = std::min(kLote, chaves.size() - inicio);
            Lote& lote = n == kLote ? cheio_ : resto_;
            if (!lote.q) Prepara(lote, n);
            for (size_t i = 0; i < n; ++i) {
                const rtl::Variant& v = chaves[inicio + i];
                db::Param& p = *lote.params[i];
                p.DataType = v.Type() == rtl::VarType::String ? db::FieldType::String : db::FieldType::Float;
                p.Value = v;
            }
            lote.q->Close();
            lote.q->Open();
            le(*lote.q);
        }
    }

private:
    struct Lote {
        std::unique_ptr<db::Query> q;
        std::vector<db::Param*> params;
    };
    void Prepara(Lote& lote, size_t n) {
        std::string lista;
        for (size_t i = 0; i < n; ++i) lista += (i ? ", :" : ":") + prefixo_ + std::to_string(i);
        lote.q = std::make_unique<db::Query>("Data_Base");
        lote.q->SQL.SetText(antes_ + lista + depois_);
        LigaBinds(lote.q->Params, extras_);
        for (size_t i = 0; i < n; ++i) lote.params.push_back(&lote.q->ParamByName(prefixo_ + std::to_string(i)));
        lote.q->Prepare();
    }
    std::string antes_, depois_, prefixo_;
    Binds extras_;
    Lote cheio_, resto_;
};

void AcrescentaValor(std::string& chave, const rtl::Variant& v) {
    if (v.IsNullOrEmpty()) {
        chave += '0';
    } else if (v.Type() == rtl::VarType::String) {
        chave += 'S';
        chave += v.AsString();
    } else {
        // A number by its bits: two numbers apart only past the digits a
        // text would show are two keys, each read from the store.
        double n = v.AsFloat();
        if (n == 0) n = 0;  // -0 is 0
        char bits[sizeof n];
        std::memcpy(bits, &n, sizeof n);
        chave += 'N';
        chave.append(bits, sizeof bits);
    }
}

Linha LinhaAtual(db::Dataset& q) {
    Linha l;
    for (db::Field* f : q.FieldList()) l[rtl::UpperCase(f->FieldName())] = f->Value();
    return l;
}

template <typename Lista>
void AcrescentaBinds(std::string& k, const Lista& binds) {
    for (const auto& [nome, valor] : binds) {
        k += '\x1f';
        for (char c : nome) k += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        k += '=';
        AcrescentaValor(k, valor);
    }
}

}  // namespace

std::string Chave(const std::string& sql, const Binds& binds) {
    std::string k;
    k.reserve(sql.size() + 32 * binds.size());
    k += sql;
    AcrescentaBinds(k, binds);
    return k;
}

template <typename Lista>
std::string ChaveDeLista(const void* sql, const Lista& binds) {
    std::string k;
    size_t tamanho = 1 + sizeof sql;
    for (const auto& [nome, valor] : binds) tamanho += nome.size() + 12;
    k.reserve(tamanho);
    // No statement's text begins with the byte 1.
    k += '\x01';
    k.append(reinterpret_cast<const char*>(&sql), sizeof sql);
    AcrescentaBinds(k, binds);
    return k;
}

std::string ChaveDe(const void* sql, const Binds& binds) { return ChaveDeLista(sql, binds); }

std::string ChaveDe(const void* sql, std::initializer_list<BindChave> binds) { return ChaveDeLista(sql, binds); }

std::string ChaveFator(double material, const std::string& unidade) {
    return Chave("FATOR", {{"M", rtl::Variant(material)}, {"U", rtl::Variant(unidade)}});
}

rtl::Variant Valor(const Linha& l, const std::string& coluna) {
    // The rows keep their columns in capitals: most callers name them so.
    if (auto it = l.find(coluna); it != l.end()) return it->second;
    auto it = l.find(rtl::UpperCase(coluna));
    return it == l.end() ? rtl::Null() : it->second;
}

const Lida* Leituras::Acha(const std::string& chave) const {
    auto it = linhas_.find(chave);
    return it == linhas_.end() ? nullptr : &it->second;
}

const Lida& Leituras::Guarda(const std::string& chave, db::Dataset& q) {
    return Guarda(chave, q.IsEmpty() ? Lida() : Lida(LinhaAtual(q)));
}

const Lida& Leituras::Guarda(const std::string& chave, Lida linha) {
    return linhas_.insert_or_assign(chave, std::move(linha)).first->second;
}

const std::optional<Produto>* Leituras::ProdutoLido(const std::string& codigo) const {
    auto it = produtos_.find(codigo);
    return it == produtos_.end() ? nullptr : &it->second;
}

const Material* Leituras::MaterialLido(double material) const {
    auto it = materiais_.find(material);
    return it == materiais_.end() ? nullptr : &it->second;
}

const Material::Conversao* Material::Converte(const std::string& unidade) const {
    if (unidade.empty()) return nullptr;
    auto it = conversoes.find(unidade);
    return it == conversoes.end() ? nullptr : &it->second;
}

std::optional<MaterialLinha> Material::Linha(const std::string& unidade) const {
    if (!disponivel) return std::nullopt;
    MaterialLinha l{nome, unidadePrincipal, unidadePrincipal, aplicacao, almoxarifado};
    if (const Conversao* c = Converte(unidade); c && !c->unidadeRegistrada.IsNullOrEmpty())
        l.unidade = c->unidadeRegistrada;
    return l;
}

void Leituras::LeProdutos(const std::vector<std::pair<std::string, std::string>>& produtos, const std::string& cnpj) {
    // The supplier's products: a code matches as written or by its digits
    // (the save records the digits), the supplier of lowest code first.
    std::vector<rtl::Variant> codigos;
    {
        std::unordered_set<std::string> vistos;
        for (const auto& [codigo, unidade] : produtos)
            for (const std::string& c : {codigo, SomenteDigitos(codigo)})
                if (!c.empty() && vistos.insert(c).second) codigos.emplace_back(c);
    }
    // Each binding with its material's row (the view V_MATERIAL shows the
    // table's rows as they stand: where the grid's direct application and
    // its row's description, units and warehouse come from).
    struct Vinculo {
        std::string codigo;
        Produto produto;
        Material material;
    };
    std::vector<Vinculo> vinculos;
    ListaPorLotes(
        "SELECT MF.CODIGO_MATERIAL_FORNECEDOR, MF.CODIGO_MATERIAL, MF.CODIGO_FORNECEDOR, M.ID_CLASSIFICACAO_FISCAL,\n"
        "       M.NOME, M.CODIGO_UNIDADE_MEDIDA, NVL(M.APLICACAO_DIRETA, 0) APLICACAO_DIRETA, M.CODIGO_ALMOXARIFADO,"
        " M.SITUACAO\n"
        "  FROM KORVA_MAT.MATERIAL_FORNECEDOR MF\n"
        "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL\n"
        " WHERE MF.CODIGO_MATERIAL_FORNECEDOR IN (",
        ")\n"
        "   AND MF.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F\n"
        "                                 WHERE KORVA.SO_NUMERO(F.CGC) = KORVA.SO_NUMERO(:CNPJ))",
        "C", {{"CNPJ", rtl::Variant(cnpj)}})
        .Le(codigos, [&](db::Query& q) {
            db::Field& codigo = q.FieldByName("CODIGO_MATERIAL_FORNECEDOR");
            db::Field& material = q.FieldByName("CODIGO_MATERIAL");
            db::Field& fornecedor = q.FieldByName("CODIGO_FORNECEDOR");
            db::Field& classificacao = q.FieldByName("ID_CLASSIFICACAO_FISCAL");
            db::Field& nome = q.FieldByName("NOME");
            db::Field& unidade = q.FieldByName("CODIGO_UNIDADE_MEDIDA");
            db::Field& aplicacao = q.FieldByName("APLICACAO_DIRETA");
            db::Field& almoxarifado = q.FieldByName("CODIGO_ALMOXARIFADO");
            db::Field& situacao = q.FieldByName("SITUACAO");
            for (; !q.Eof(); q.Next()) {
                Vinculo& v = vinculos.emplace_back(Vinculo{codigo.AsString(),
                                                           {material.IsNull() ? std::string() : rtl::Trim(material.AsString()),
                                                            fornecedor.IsNull() ? 0.0 : fornecedor.AsFloat(),
                                                            classificacao.Value()},
                                                           {}});
                Material& m = v.material;
                m.naTabela = true;
                m.aplicacaoTabela = aplicacao.Value();
                if (rtl::Trim(situacao.AsString()) != "D") continue;
                m.disponivel = true;
                m.nome = nome.Value();
                m.unidadePrincipal = unidade.Value();
                m.aplicacao = m.aplicacaoTabela;
                m.almoxarifado = almoxarifado.Value();
            }
        });
    std::stable_sort(vinculos.begin(), vinculos.end(),
                     [](const Vinculo& a, const Vinculo& b) { return a.produto.fornecedor < b.produto.fornecedor; });
    // The first binding of each code, in that order.
    std::unordered_map<std::string, size_t> primeiro;
    for (size_t i = 0; i < vinculos.size(); ++i) primeiro.try_emplace(vinculos[i].codigo, i);
    // The units each material is asked for: the document's and its own.
    std::map<double, std::set<std::string>> unidades;
    for (const auto& [codigo, unidade] : produtos) {
        size_t achado = vinculos.size();
        if (auto it = primeiro.find(codigo); it != primeiro.end()) achado = it->second;
        if (const std::string digitos = SomenteDigitos(codigo); !digitos.empty())
            if (auto it = primeiro.find(digitos); it != primeiro.end()) achado = std::min(achado, it->second);
        std::optional<Produto>& p = produtos_[codigo];
        if (achado == vinculos.size()) continue;
        p = vinculos[achado].produto;
        const double material = ConverteTextoValor(p->material, 0);
        unidades[material].insert(unidade);
        // A binding chosen again finds its material kept: it is moved once.
        materiais_.try_emplace(material, std::move(vinculos[achado].material));
    }
    if (unidades.empty()) return;
    std::vector<rtl::Variant> lista;
    for (const auto& [m, u] : unidades) lista.emplace_back(m);

    // Each material's units of conversion.
    ListaPorLotes conversoes(
        "SELECT C.CODIGO_MATERIAL, C.UNIDADE_MEDIDA_CONVERSAO, C.FATOR_CONVERSAO, U.CODIGO_UNIDADE_MEDIDA\n"
        "  FROM KORVA_MAT.V_CONVERSAO_UNIDADE C\n"
        "  LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO\n"
        " WHERE C.CODIGO_MATERIAL IN (",
        ")", "M");
    conversoes.Le(lista, [&](db::Query& q) {
        db::Field& codigo = q.FieldByName("CODIGO_MATERIAL");
        db::Field& unidade = q.FieldByName("UNIDADE_MEDIDA_CONVERSAO");
        db::Field& fator = q.FieldByName("FATOR_CONVERSAO");
        db::Field& registrada = q.FieldByName("CODIGO_UNIDADE_MEDIDA");
        for (; !q.Eof(); q.Next()) {
            Material& m = materiais_[codigo.AsFloat()];
            // The first row of a unit gives its factor, as the single look-up takes it.
            auto [c, novo] = m.conversoes.try_emplace(unidade.AsString());
            if (novo) c->second.fator = fator.Value();
            c->second.unidadeRegistrada = registrada.Value();
        }
    });
}

}  // namespace korva::leituras_montagem
