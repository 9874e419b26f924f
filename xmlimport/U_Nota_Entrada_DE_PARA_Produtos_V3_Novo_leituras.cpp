// The build's readings of the store (see the header): the kept rows, and
// the reading beforehand of the document's products and materials.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_leituras.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "frame/U_Funcoes.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/params.h"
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

// A row of a statement read as the fields of a query over it would give its
// columns: each found by name once, the row taken in one call, a value built
// only for what is kept.
class Colunas {
public:
    // The places of `nomes` among the statement's columns.
    void Acha(const db::Statement& st, const std::vector<const char*>& nomes) {
        const std::vector<db::ColumnInfo>& colunas = st.Columns();
        tipos_.clear();
        lugares_.clear();
        for (const char* nome : nomes) {
            auto it = std::find_if(colunas.begin(), colunas.end(),
                                   [&](const db::ColumnInfo& c) { return rtl::SameText(c.name, nome); });
            if (it == colunas.end()) throw db::EDatabaseError("Field '" + std::string(nome) + "' not found");
            lugares_.push_back(static_cast<int>(it - colunas.begin()));
            // A column of unknown type is a text field.
            tipos_.push_back(it->type == db::FieldType::Unknown ? db::FieldType::String : it->type);
        }
        raw_.resize(colunas.size());
    }
    void LeLinha(const db::Statement& st) {
        st_ = &st;
        st.RowRaw(raw_.data(), static_cast<int>(raw_.size()));
    }
    // The `i`-th column named, as Field::Value gives it.
    rtl::Variant Valor(size_t i) const {
        const int c = lugares_[i];
        const db::RawValue& v = raw_[static_cast<size_t>(c)];
        if (v.byReference) return st_->Value(c);
        switch (v.type) {
            case rtl::VarType::Null: return rtl::Null();
            case rtl::VarType::Integer: return rtl::Variant(static_cast<long long>(v.integer));
            case rtl::VarType::Float: return rtl::Variant(v.real);
            case rtl::VarType::DateTime: return rtl::Variant::FromDateTime(v.real);
            case rtl::VarType::String: return rtl::Variant(Copia(v));
            default: return st_->Value(c);  // what the row could not hand over as it stands
        }
    }
    bool Nulo(size_t i) const {
        const db::RawValue& v = raw_[static_cast<size_t>(lugares_[i])];
        if (v.type == rtl::VarType::Null) return true;
        return v.type == rtl::VarType::Empty && Valor(i).IsNullOrEmpty();
    }
    // As Field::AsString gives it: by the field's type.
    std::string Texto(size_t i) const {
        const db::RawValue& v = raw_[static_cast<size_t>(lugares_[i])];
        if (v.type == rtl::VarType::Null) return {};
        if (TextoDaLinha(i)) return Copia(v);
        return db::FieldText(Valor(i), tipos_[i]);
    }
    // The same text, seen in the row's own bytes where it is one of them;
    // `guarda` keeps it otherwise. Valid until the next row.
    std::string_view Vista(size_t i, std::string& guarda) const {
        if (TextoDaLinha(i)) {
            const db::RawValue& v = raw_[static_cast<size_t>(lugares_[i])];
            return v.size ? std::string_view(v.text, v.size) : std::string_view();
        }
        guarda = Texto(i);
        return guarda;
    }
    // As Field::AsFloat gives it: 0 for NULL.
    double Numero(size_t i) const {
        const db::RawValue& v = raw_[static_cast<size_t>(lugares_[i])];
        if (v.type == rtl::VarType::Null) return 0;
        if (v.type == rtl::VarType::Integer && !v.byReference) return static_cast<double>(v.integer);
        if (v.type == rtl::VarType::Float && !v.byReference) return v.real;
        const rtl::Variant valor = Valor(i);
        return valor.IsNullOrEmpty() ? 0 : valor.AsFloat();
    }

private:
    // A text column's text, as the row holds it.
    bool TextoDaLinha(size_t i) const {
        const db::RawValue& v = raw_[static_cast<size_t>(lugares_[i])];
        const db::FieldType t = tipos_[i];
        return v.type == rtl::VarType::String && !v.byReference && (t == db::FieldType::String || t == db::FieldType::Memo);
    }
    static std::string Copia(const db::RawValue& v) { return v.size ? std::string(v.text, v.size) : std::string(); }
    const db::Statement* st_ = nullptr;
    std::vector<db::RawValue> raw_;
    std::vector<int> lugares_;
    std::vector<db::FieldType> tipos_;
};

// A statement over an IN list of keys, run lot after lot on the session's
// own statements, without a dataset's fields, packets and events: the
// text of a lot's binds (:P0..:Pn-1) is prepared once, for the full lots
// and for the shorter last one. A failure reads as the query's would.
class ListaPorLotes {
public:
    // Where the rows are taken whatever their order, the last lot may be
    // `completado` with NULLs, which match no key: every lot then runs the one
    // text, the same for a document of any size.
    enum class Ultimo { Curto, Completado };
    ListaPorLotes(std::string antes, std::string depois, std::string prefixo, Binds extras,
                  std::initializer_list<const char*> colunas, Ultimo ultimo = Ultimo::Curto)
        : antes_(std::move(antes)), depois_(std::move(depois)), prefixo_(std::move(prefixo)),
          extras_(std::move(extras)), nomes_(colunas), ultimo_(ultimo) {}
    // Each lot of `chaves` in turn, `le` reading each of its rows from the
    // named columns.
    template <typename F>
    void Le(const std::vector<rtl::Variant>& chaves, F&& le) {
        for (size_t inicio = 0; inicio < chaves.size(); inicio += kLote) {
            const size_t n = std::min(kLote, chaves.size() - inicio);
            const size_t binds = ultimo_ == Ultimo::Completado ? kLote : n;
            Lote& lote = binds == kLote ? cheio_ : resto_;
            try {
                if (!lote.st) Prepara(lote, binds);
                db::Statement& st = *lote.st;
                auto liga = [&](size_t i, const std::string& nome, const rtl::Variant& v, db::FieldType t) {
                    if (const int lugar = lote.lugares[i]; lugar >= 0) st.Bind(lugar, v, t);
                    else st.Bind(nome, v, t);
                };
                static const rtl::Variant kNulo = rtl::Null();
                for (size_t i = 0; i < binds; ++i) {
                    const rtl::Variant& v = i < n ? chaves[inicio + i] : kNulo;
                    liga(i, {}, v, v.Type() == rtl::VarType::String ? db::FieldType::String : db::FieldType::Float);
                }
                for (size_t i = 0; i < extras_.size(); ++i) {
                    const rtl::Variant& v = extras_[i].second;
                    liga(binds + i, extras_[i].first, v.IsEmpty() ? rtl::Null() : v, TipoBind(v));
                }
                st.Execute();
                if (!lote.achadas) {
                    lote.colunas.Acha(st, nomes_);
                    lote.achadas = true;
                }
                while (st.Fetch()) {
                    lote.colunas.LeLinha(st);
                    le(static_cast<const Colunas&>(lote.colunas));
                }
            } catch (const db::EDatabaseError& e) {
                db::RaiseStatementError(e.Message, e.Code, lote.texto);
            }
        }
    }

private:
    struct Lote {
        std::string texto;
        std::unique_ptr<db::Statement> st;
        std::vector<int> lugares;  // the keys' binds, then the extras'
        Colunas colunas;
        bool achadas = false;
    };
    static db::FieldType TipoBind(const rtl::Variant& v) {
        if (v.Type() == rtl::VarType::String) return db::FieldType::String;
        if (v.Type() == rtl::VarType::DateTime) return db::FieldType::DateTime;
        return db::FieldType::Float;
    }
    void Prepara(Lote& lote, size_t n) {
        std::string lista;
        for (size_t i = 0; i < n; ++i) lista += (i ? ", :" : ":") + prefixo_ + std::to_string(i);
        lote.texto = antes_ + lista + depois_;
        lote.st = db::Database::Get("Data_Base").CheckConnection().Prepare(lote.texto);
        // The text names its binds in the order they are given: each is
        // looked for at its own place first.
        const std::vector<std::string> binds = lote.st->BindNames();
        auto lugar = [&](const std::string& nome, size_t proprio) {
            if (proprio < binds.size() && rtl::AsciiSameText(binds[proprio], nome)) return static_cast<int>(proprio);
            for (size_t k = 0; k < binds.size(); ++k)
                if (rtl::AsciiSameText(binds[k], nome)) return static_cast<int>(k);
            return -1;  // bound by name, as a query binds a parameter its text lacks
        };
        for (size_t i = 0; i < n; ++i) lote.lugares.push_back(lugar(prefixo_ + std::to_string(i), i));
        for (size_t i = 0; i < extras_.size(); ++i) lote.lugares.push_back(lugar(extras_[i].first, n + i));
    }
    std::string antes_, depois_, prefixo_;
    Binds extras_;
    std::vector<const char*> nomes_;
    Ultimo ultimo_;
    Lote cheio_, resto_;
};

// The bytes a value adds to a key: '0' for none, 'S' and a text, 'N' and a
// number's bits (two numbers apart only past the digits a text would show
// are two keys, each read from the store).
size_t TamanhoValor(const rtl::Variant& v) {
    if (v.IsNullOrEmpty()) return 1;
    return 1 + (v.Type() == rtl::VarType::String ? v.TextRef().size() : sizeof(double));
}
char* EscreveValor(char* p, const rtl::Variant& v) {
    if (v.IsNullOrEmpty()) {
        *p++ = '0';
    } else if (v.Type() == rtl::VarType::String) {
        const std::string& t = v.TextRef();
        *p++ = 'S';
        std::memcpy(p, t.data(), t.size());
        p += t.size();
    } else {
        double n = v.AsFloat();
        if (n == 0) n = 0;  // -0 is 0
        *p++ = 'N';
        std::memcpy(p, &n, sizeof n);
        p += sizeof n;
    }
    return p;
}

Linha LinhaAtual(db::Dataset& q) {
    Linha l;
    for (db::Field* f : q.FieldList()) l[rtl::UpperCase(f->FieldName())] = f->Value();
    return l;
}

// Each bind as '\x1f', its name in capitals, '=' and its value, the key
// grown once.
template <typename Lista>
void AcrescentaBinds(std::string& k, const Lista& binds) {
    size_t tamanho = k.size();
    for (const auto& [nome, valor] : binds) tamanho += 2 + nome.size() + TamanhoValor(valor);
    size_t inicio = k.size();
    k.resize(tamanho);
    char* p = k.data() + inicio;
    for (const auto& [nome, valor] : binds) {
        *p++ = '\x1f';
        for (char c : nome) *p++ = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        *p++ = '=';
        p = EscreveValor(p, valor);
    }
}

}  // namespace

std::string Chave(const std::string& sql, const Binds& binds) {
    std::string k = sql;
    AcrescentaBinds(k, binds);
    return k;
}

template <typename Lista>
void ChaveDeLista(std::string& k, const void* sql, const Lista& binds) {
    // No statement's text begins with the byte 1.
    k.assign(1, '\x01');
    k.append(reinterpret_cast<const char*>(&sql), sizeof sql);
    AcrescentaBinds(k, binds);
}

template <typename Lista>
std::string ChaveDeLista(const void* sql, const Lista& binds) {
    std::string k;
    ChaveDeLista(k, sql, binds);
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

const Lida* Leituras::Acha(std::string_view chave) const {
    auto it = linhas_.find(chave);
    return it == linhas_.end() ? nullptr : &it->second;
}

const Lida* Leituras::Acha(const void* sql, std::initializer_list<BindChave> binds) {
    ChaveDeLista(chave_, sql, binds);
    return Acha(std::string_view(chave_));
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

const Material* Leituras::MaterialLido(const std::string& texto, double& codigo) {
    if (!ultimo_.lido || ultimo_.texto != texto) {
        ultimo_.texto = texto;
        if (auto it = porTexto_.find(texto); it != porTexto_.end()) {
            ultimo_.codigo = it->second.first;
            ultimo_.material = it->second.second;
        } else {
            ultimo_.codigo = ConverteTextoValor(texto, 0);
            ultimo_.material = MaterialLido(ultimo_.codigo);
        }
        ultimo_.lido = true;
    }
    codigo = ultimo_.codigo;
    return ultimo_.material;
}

const Material::Conversao* Material::Converte(const std::string& unidade) const {
    if (unidade.empty()) return nullptr;
    for (const auto& [u, c] : conversoes)
        if (u == unidade) return &c;
    return nullptr;
}

std::optional<MaterialLinha> Material::Linha(const std::string& unidade) const {
    if (!disponivel) return std::nullopt;
    MaterialLinha l{&nome, &unidadePrincipal, &unidadePrincipal, &aplicacao, &almoxarifado};
    if (const Conversao* c = Converte(unidade); c && !c->unidadeRegistrada.IsNullOrEmpty())
        l.unidade = &c->unidadeRegistrada;
    return l;
}

void Leituras::LeProdutos(const std::vector<std::pair<std::string, std::string>>& produtos, const std::string& cnpj) {
    ultimo_ = {};  // the materials read now answer
    // The supplier's products: a code matches as written or by its digits
    // (the save records the digits), the supplier of lowest code first.
    std::vector<std::string> digitos;
    digitos.reserve(produtos.size());
    for (const auto& [codigo, unidade] : produtos) digitos.push_back(SomenteDigitos(codigo));
    // Each code asked for, with the binding of it that comes first: of the
    // lowest supplier, the first read among equal ones (what a stable sort
    // by supplier puts first).
    constexpr size_t kNenhum = static_cast<size_t>(-1);
    std::unordered_map<std::string_view, size_t> primeiro;
    primeiro.reserve(2 * produtos.size());
    std::vector<rtl::Variant> codigos;
    codigos.reserve(2 * produtos.size());
    // Each product's entries there (its code's, its digits'), found once;
    // nullptr for an empty one.
    std::vector<std::pair<const size_t*, const size_t*>> entradas(produtos.size());
    for (size_t k = 0; k < produtos.size(); ++k)
        for (const std::string* c : {&produtos[k].first, static_cast<const std::string*>(&digitos[k])}) {
            if (c->empty()) continue;
            const auto [it, novo] = primeiro.try_emplace(*c, kNenhum);
            if (novo) codigos.emplace_back(*c);
            (c == &produtos[k].first ? entradas[k].first : entradas[k].second) = &it->second;
        }
    // Each binding with its material's row (the view V_MATERIAL shows the
    // table's rows as they stand: where the grid's direct application and
    // its row's description, units and warehouse come from).
    struct Vinculo {
        Produto produto;
        Material material;
    };
    std::vector<Vinculo> vinculos;
    vinculos.reserve(produtos.size());
    enum { kCodigo, kMaterial, kFornecedor, kClassificacao, kNome, kUnidade, kAplicacao, kAlmoxarifado, kSituacao };
    std::string texto;  // a row's text that is not one of its bytes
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
        "C", {{"CNPJ", rtl::Variant(cnpj)}},
        {"CODIGO_MATERIAL_FORNECEDOR", "CODIGO_MATERIAL", "CODIGO_FORNECEDOR", "ID_CLASSIFICACAO_FISCAL", "NOME",
         "CODIGO_UNIDADE_MEDIDA", "APLICACAO_DIRETA", "CODIGO_ALMOXARIFADO", "SITUACAO"})
        .Le(codigos, [&](const Colunas& c) {
            const size_t i = vinculos.size();
            Vinculo& v = vinculos.emplace_back();
            if (!c.Nulo(kMaterial)) v.produto.material = rtl::Trim(c.Texto(kMaterial));
            v.produto.fornecedor = c.Nulo(kFornecedor) ? 0.0 : c.Numero(kFornecedor);
            v.produto.classificacao = c.Valor(kClassificacao);
            // Read after those before it: it comes first only by a lower supplier.
            if (auto it = primeiro.find(c.Vista(kCodigo, texto)); it != primeiro.end())
                if (it->second == kNenhum || v.produto.fornecedor < vinculos[it->second].produto.fornecedor)
                    it->second = i;
            Material& m = v.material;
            m.naTabela = true;
            m.aplicacaoTabela = c.Valor(kAplicacao);
            if (rtl::Trim(c.Texto(kSituacao)) != "D") return;
            m.disponivel = true;
            m.nome = c.Valor(kNome);
            m.unidadePrincipal = c.Valor(kUnidade);
            m.aplicacao = m.aplicacaoTabela;
            m.almoxarifado = c.Valor(kAlmoxarifado);
        });
    // Of a code as written and its digits, the binding that comes first.
    auto antes = [&](size_t a, size_t b) {
        const double fa = vinculos[a].produto.fornecedor, fb = vinculos[b].produto.fornecedor;
        return fa < fb || (!(fb < fa) && a < b);
    };
    // The materials asked for, in ascending order: their conversions are
    // read lot after lot in it.
    std::vector<double> lidos;
    lidos.reserve(produtos.size());
    produtos_.reserve(produtos_.size() + produtos.size());
    materiais_.reserve(materiais_.size() + produtos.size());
    porTexto_.reserve(porTexto_.size() + produtos.size());
    for (size_t k = 0; k < produtos.size(); ++k) {
        const std::string& codigo = produtos[k].first;
        size_t achado = entradas[k].first ? *entradas[k].first : kNenhum;
        if (entradas[k].second)
            if (const size_t d = *entradas[k].second; d != kNenhum && (achado == kNenhum || antes(d, achado)))
                achado = d;
        std::optional<Produto>& p = produtos_[codigo];
        if (achado == kNenhum) continue;
        p = vinculos[achado].produto;
        const double material = ConverteTextoValor(p->material, 0);
        lidos.push_back(material);
        // A binding chosen again finds its material kept: it is moved once.
        const Material& m = materiais_.try_emplace(material, std::move(vinculos[achado].material)).first->second;
        porTexto_.try_emplace(p->material, material, &m);
    }
    if (lidos.empty()) return;
    // Equal codes keep the first asked, as a set of them would.
    std::stable_sort(lidos.begin(), lidos.end());
    lidos.erase(std::unique(lidos.begin(), lidos.end()), lidos.end());
    std::vector<rtl::Variant> lista(lidos.begin(), lidos.end());

    // Each material's units of conversion: a material's unit is one row (its
    // key), and every row of it names the unit it joins, so the rows may come
    // in any order.
    enum { kCodigoMaterial, kUnidadeConversao, kFator, kRegistrada };
    ListaPorLotes(
        "SELECT C.CODIGO_MATERIAL, C.UNIDADE_MEDIDA_CONVERSAO, C.FATOR_CONVERSAO, U.CODIGO_UNIDADE_MEDIDA\n"
        "  FROM KORVA_MAT.V_CONVERSAO_UNIDADE C\n"
        "  LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO\n"
        " WHERE C.CODIGO_MATERIAL IN (",
        ")", "M", {}, {"CODIGO_MATERIAL", "UNIDADE_MEDIDA_CONVERSAO", "FATOR_CONVERSAO", "CODIGO_UNIDADE_MEDIDA"},
        ListaPorLotes::Ultimo::Completado)
        .Le(lista, [&, ultimo = std::optional<double>(), m = static_cast<Material*>(nullptr)](const Colunas& c) mutable {
            // A material's rows mostly come together: its entry is looked up once for them.
            const double codigo = c.Numero(kCodigoMaterial);
            if (!ultimo || !(*ultimo == codigo)) {
                m = &materiais_[codigo];
                ultimo = codigo;
            }
            // The first row of a unit gives its factor, as the single look-up takes it.
            const std::string_view unidade = c.Vista(kUnidadeConversao, texto);
            auto conversao = std::find_if(m->conversoes.begin(), m->conversoes.end(),
                                          [&](const auto& u) { return u.first == unidade; });
            if (conversao == m->conversoes.end()) {
                conversao = m->conversoes.emplace(conversao, std::string(unidade), Material::Conversao{});
                conversao->second.fator = c.Valor(kFator);
            }
            conversao->second.unidadeRegistrada = c.Valor(kRegistrada);
        });
}

}  // namespace korva::leituras_montagem
