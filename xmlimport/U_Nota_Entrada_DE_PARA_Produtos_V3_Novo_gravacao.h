// What the save's files share: statements written from a table of columns
// and their values (every value bound, none pasted into the text), one-value
// lookups, and the refusal boxes of the save's checks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"

namespace korva::gravacao {

struct Coluna {
    std::string nome;
    rtl::Variant valor;  // Null: stored null
};
using Colunas = std::vector<Coluna>;
using Binds = std::vector<std::pair<std::string, rtl::Variant>>;

db::Database& Base();

// Binds each value by name with the type its variant carries (null as a number).
void Liga(db::ParamList& params, const Binds& binds);

// INSERT INTO tabela (cols) VALUES (:cols); `calculadas` adds columns whose
// value is an expression of the statement (it may use the binds of `colunas`
// and `extras`, binds of no column of their own).
void Insere(const std::string& tabela, const Colunas& colunas,
            const std::vector<std::pair<std::string, std::string>>& calculadas = {}, const Binds& extras = {});

// Runs a statement with its binds; rows affected.
int64_t Executa(const std::string& sql, const Binds& binds);

// The first column of the first row; Null when there is none.
rtl::Variant Primeiro(const std::string& sql, const Binds& binds);

// A field's trimmed text ("" for null) and its number (0 for null).
std::string Texto(db::Dataset& d, const char* campo);
double Numero(db::Dataset& d, const char* campo);
// A field's value; Null when the dataset has no such field.
rtl::Variant Valor(db::Dataset& d, const char* campo);

// A number or null, as the column should hold it.
rtl::Variant NumeroOuNulo(double valor, bool nulo);

// A check of the save refused: its information box (".:: Informação ::."),
// then the save is abandoned; under the Multi-CTe switch, nobody to answer,
// the text is the error.
[[noreturn]] void Recusa(const std::string& texto);

}  // namespace korva::gravacao
