/*
 * Runs statements on the main database, each through a query object that takes its text, then its
 * binds by name, and is then opened or executed. The one-shot helpers create that query per call,
 * while the row inserter keeps its own between calls and rebinds it as long as consecutive rows
 * have the same shape. Long key lists are cut into lots, and the caller's function runs the
 * statement for each lot with the placeholder text and binds built here.
 */
#include "frame/U_Consultas.h"

#include <algorithm>

#include "platform/db/query.h"

namespace korva {

namespace {

db::FieldType TipoBind(const rtl::Variant& valor) {
    if (valor.Type() == rtl::VarType::String) return db::FieldType::String;
    if (valor.Type() == rtl::VarType::DateTime) return db::FieldType::DateTime;
    return db::FieldType::Float;
}

void LigaValor(db::Param& p, const rtl::Variant& valor) {
    p.DataType = TipoBind(valor);
    p.Value = valor.IsEmpty() ? rtl::Null() : valor;
}

void LigaValor(db::Param& p, rtl::Variant&& valor) {
    // The type is read before the value is moved out, because a moved-from variant need not still
    // report it.
    p.DataType = TipoBind(valor);
    if (valor.IsEmpty()) p.Value = rtl::Null();
    else p.Value = std::move(valor);
}

// The parameter of the name, created when the text did not declare it.
db::Param& ParametroDe(db::ParamList& params, const std::string& nome, const rtl::Variant& valor) {
    db::Param* p = params.FindParam(nome);
    return p ? *p : params.CreateParam(TipoBind(valor), nome);
}

}  // namespace

// A name that appears twice in `binds` reaches the same parameter twice, so the later value
// stands.
void LigaBinds(db::ParamList& params, const Binds& binds) {
    for (const auto& [nome, valor] : binds) LigaValor(ParametroDe(params, nome, valor), valor);
}

void LigaBinds(db::ParamList& params, Binds&& binds) {
    for (auto& [nome, valor] : binds) LigaValor(ParametroDe(params, nome, valor), std::move(valor));
}

rtl::Variant ValorConsulta(const std::string& sql, const Binds& binds) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    LigaBinds(q.Params, binds);
    q.Open();
    // The value is copied into `v` before Close, so the result does not depend on the open row.
    rtl::Variant v = q.IsEmpty() ? rtl::Null() : q.Fields(0).Value();
    q.Close();
    return v;
}

std::unique_ptr<db::Query> ConsultaAberta(const std::string& sql, const Binds& binds) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(sql);
    LigaBinds(q->Params, binds);
    q->Open();
    return q;
}

namespace {

// Forwarding keeps the caller's choice: a const list reaches the copying LigaBinds, a temporary
// one the moving overload.
template <class B>
int64_t ExecutaComandoCom(const std::string& sql, B&& binds) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    LigaBinds(q.Params, std::forward<B>(binds));
    q.ExecSQL();
    return q.RowsAffected();
}

}  // namespace

int64_t ExecutaComando(const std::string& sql, const Binds& binds) { return ExecutaComandoCom(sql, binds); }

int64_t ExecutaComando(const std::string& sql, Binds&& binds) { return ExecutaComandoCom(sql, std::move(binds)); }

void InsereLinha(const std::string& tabela, const std::vector<ColunaValor>& colunas,
                 const std::vector<std::pair<std::string, std::string>>& calculadas, const Binds& extras) {
    // The inserter is a temporary, so every call prepares its statement anew; a loop over rows
    // gains from keeping one InsercaoLinhas.
    InsercaoLinhas().Insere(tabela, colunas, calculadas, extras);
}

// Defined here, where db::Query is complete: the header only forward-declares it, and the
// unique_ptr needs the full type to destroy it.
InsercaoLinhas::InsercaoLinhas() = default;
InsercaoLinhas::~InsercaoLinhas() = default;

void InsercaoLinhas::Insere(const std::string& tabela, const std::vector<ColunaValor>& colunas,
                            const std::vector<std::pair<std::string, std::string>>& calculadas, const Binds& extras) {
    // The same table, columns and binds as the row before: only the values
    // are bound again, into the parameters the first row found by name.
    bool mesma = q_ && tabela == tabela_ && calculadas == calculadas_ &&
                 nomes_.size() == extras.size() + colunas.size();
    // `nomes_` holds the extras first and the columns after them: with one extra, colunas[1] is
    // compared with nomes_[2].
    for (size_t i = 0; mesma && i < extras.size(); ++i) mesma = nomes_[i] == extras[i].first;
    for (size_t i = 0; mesma && i < colunas.size(); ++i) mesma = nomes_[extras.size() + i] == colunas[i].nome;
    if (mesma) {
        for (size_t i = 0; i < extras.size(); ++i) LigaValor(*params_[i], extras[i].second);
        for (size_t i = 0; i < colunas.size(); ++i) LigaValor(*params_[extras.size() + i], colunas[i].valor);
        q_->ExecSQL();
        return;
    }
    std::string nomes, valores;
    Binds binds = extras;
    for (const ColunaValor& c : colunas) {
        nomes += (nomes.empty() ? "" : ", ") + c.nome;
        valores += (valores.empty() ? ":" : ", :") + c.nome;
        binds.emplace_back(c.nome, c.valor);
    }
    // Computed columns put their expression in the text and bind nothing themselves. The leading
    // comma counts on `colunas` having supplied a first name.
    for (const auto& [nome, expressao] : calculadas) {
        nomes += ", " + nome;
        valores += ", " + expressao;
    }
    std::string texto = "INSERT INTO " + tabela + " (" + nomes + ")\nVALUES (" + valores + ")";
    // The text can be unchanged although the shape differs, as when only the extras' names
    // changed; the prepared statement is then kept.
    if (!q_ || texto != texto_) {
        q_ = std::make_unique<db::Query>("Data_Base");
        q_->SQL.SetText(texto);
        q_->Prepare();
        texto_ = std::move(texto);
    }
    LigaBinds(q_->Params, binds);
    tabela_ = tabela;
    calculadas_ = calculadas;
    nomes_.clear();
    params_.clear();
    // Looked up after LigaBinds, so parameters it had to create are found too.
    for (const auto& [nome, valor] : binds) {
        nomes_.push_back(nome);
        params_.push_back(q_->Params.FindParam(nome));
    }
    q_->ExecSQL();
}

void PorLotes(const std::vector<rtl::Variant>& valores, const std::string& prefixo,
              const std::function<void(const std::string& lista, const Binds& binds)>& consulta, size_t lote) {
    // A lot of 0 becomes 1, otherwise the loop below would never advance.
    lote = std::clamp<size_t>(lote, 1, 500);
    // 1200 values in lots of 500 give calls with 500, 500 and 200; an empty list makes no call.
    for (size_t inicio = 0; inicio < valores.size(); inicio += lote) {
        std::string lista;
        Binds binds;
        for (size_t i = inicio; i < valores.size() && i < inicio + lote; ++i) {
            // Numbering restarts in each lot, so full lots share the same list text.
            const std::string nome = prefixo + std::to_string(i - inicio);
            lista += (lista.empty() ? ":" : ", :") + nome;
            binds.emplace_back(nome, valores[i]);
        }
        consulta(lista, binds);
    }
}

}  // namespace korva
