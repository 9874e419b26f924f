// What the save's files share: the columns of its inserts, the readers of
// the screen's datasets, and the refusal boxes of the save's checks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frame/U_Consultas.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"

namespace korva::gravacao {

// The save's statements run through the frame's bind runners
// (ValorConsulta, ExecutaComando, InsereLinha of frame/U_Consultas.h).
using Coluna = ColunaValor;
using Colunas = std::vector<ColunaValor>;

db::Database& Base();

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
