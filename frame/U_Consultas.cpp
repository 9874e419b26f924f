#include "frame/U_Consultas.h"

#include "platform/db/query.h"

namespace korva {

void LigaBinds(db::ParamList& params, const Binds& binds) {
    for (const auto& [nome, valor] : binds) {
        db::FieldType tipo = db::FieldType::Float;
        if (valor.Type() == rtl::VarType::String)
            tipo = db::FieldType::String;
        else if (valor.Type() == rtl::VarType::DateTime)
            tipo = db::FieldType::DateTime;
        db::Param* p = params.FindParam(nome);
        if (!p) p = &params.CreateParam(tipo, nome);
        p->DataType = tipo;
        p->Value = valor.IsEmpty() ? rtl::Null() : valor;
    }
}

rtl::Variant ValorConsulta(const std::string& sql, const Binds& binds) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    LigaBinds(q.Params, binds);
    q.Open();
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

int64_t ExecutaComando(const std::string& sql, const Binds& binds) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    LigaBinds(q.Params, binds);
    q.ExecSQL();
    return q.RowsAffected();
}

void InsereLinha(const std::string& tabela, const std::vector<ColunaValor>& colunas,
                 const std::vector<std::pair<std::string, std::string>>& calculadas, const Binds& extras) {
    InsercaoLinhas().Insere(tabela, colunas, calculadas, extras);
}

InsercaoLinhas::InsercaoLinhas() = default;
InsercaoLinhas::~InsercaoLinhas() = default;

void InsercaoLinhas::Insere(const std::string& tabela, const std::vector<ColunaValor>& colunas,
                            const std::vector<std::pair<std::string, std::string>>& calculadas, const Binds& extras) {
    std::string nomes, valores;
    Binds binds = extras;
    for (const ColunaValor& c : colunas) {
        nomes += (nomes.empty() ? "" : ", ") + c.nome;
        valores += (valores.empty() ? ":" : ", :") + c.nome;
        binds.emplace_back(c.nome, c.valor);
    }
    for (const auto& [nome, expressao] : calculadas) {
        nomes += ", " + nome;
        valores += ", " + expressao;
    }
    std::string texto = "INSERT INTO " + tabela + " (" + nomes + ")\nVALUES (" + valores + ")";
    if (!q_ || texto != texto_) {
        q_ = std::make_unique<db::Query>("Data_Base");
        q_->SQL.SetText(texto);
        q_->Prepare();
        texto_ = std::move(texto);
    }
    LigaBinds(q_->Params, binds);
    q_->ExecSQL();
}

void PorLotes(const std::vector<rtl::Variant>& valores, const std::string& prefixo,
              const std::function<void(const std::string& lista, const Binds& binds)>& consulta) {
    constexpr size_t kLote = 500;
    for (size_t inicio = 0; inicio < valores.size(); inicio += kLote) {
        std::string lista;
        Binds binds;
        for (size_t i = inicio; i < valores.size() && i < inicio + kLote; ++i) {
            const std::string nome = prefixo + std::to_string(i - inicio);
            lista += (lista.empty() ? ":" : ", :") + nome;
            binds.emplace_back(nome, valores[i]);
        }
        consulta(lista, binds);
    }
}

}  // namespace korva
