// Statements with binds on the main database ("Data_Base"), one way for
// every screen: a one-value query, a command, and an insert written from a
// table of columns. Every value is bound, none is pasted into the text.
// A bind takes the type its value carries (text, date, number; a null binds
// as a number) and an unassigned value binds as null.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/variant.h"

namespace db {
class Param;
class ParamList;
class Query;
}

namespace korva {

using Binds = std::vector<std::pair<std::string, rtl::Variant>>;

// Binds each value by name into `params`, creating the parameter when the
// statement's text did not declare it.
void LigaBinds(db::ParamList& params, const Binds& binds);
// The same, the values moved into the parameters (a document's whole text
// is not copied for its bind).
void LigaBinds(db::ParamList& params, Binds&& binds);

// The first column of the first row; Null when the statement returns no row.
rtl::Variant ValorConsulta(const std::string& sql, const Binds& binds = {});

// The statement's rows, open on the first, for a caller that reads more
// than one value; the query closes when the pointer goes.
std::unique_ptr<db::Query> ConsultaAberta(const std::string& sql, const Binds& binds = {});

// Runs a statement that returns no rows; the rows it touched.
int64_t ExecutaComando(const std::string& sql, const Binds& binds = {});
int64_t ExecutaComando(const std::string& sql, Binds&& binds);

// A column of an insert and the value it stores (Null: stored null).
struct ColunaValor {
    std::string nome;
    rtl::Variant valor;
};

// INSERT INTO tabela (cols) VALUES (:cols); `calculadas` adds columns whose
// value is an expression of the statement (it may use the binds of `colunas`
// and `extras`).
void InsereLinha(const std::string& tabela, const std::vector<ColunaValor>& colunas,
                 const std::vector<std::pair<std::string, std::string>>& calculadas = {},
                 const Binds& extras = {});
// The same insert for many rows (a save's items): while a row names the
// same columns as the one before, its statement is prepared once and only
// its values are bound again.
class InsercaoLinhas;

// A statement over many keys in lots: `consulta` runs once per lot of at
// most `lote` (500 unless given) of `valores` (the server takes 1000
// expressions in a list) with the lot's list text (":P0, :P1, ...",
// `prefixo` for P) and its binds. A statement of many binds costs its
// preparation more than their number: a reader run often takes smaller lots.
void PorLotes(const std::vector<rtl::Variant>& valores, const std::string& prefixo,
              const std::function<void(const std::string& lista, const Binds& binds)>& consulta, size_t lote = 500);

class InsercaoLinhas {
public:
    InsercaoLinhas();
    ~InsercaoLinhas();
    void Insere(const std::string& tabela, const std::vector<ColunaValor>& colunas,
                const std::vector<std::pair<std::string, std::string>>& calculadas = {}, const Binds& extras = {});

private:
    std::unique_ptr<db::Query> q_;
    std::string texto_, tabela_;
    std::vector<std::pair<std::string, std::string>> calculadas_;
    std::vector<std::string> nomes_;   // the binds of the statement, in order
    std::vector<db::Param*> params_;  // their parameters
};

}  // namespace korva
