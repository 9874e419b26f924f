// What the screens that run stored document models share: the check that a
// model's stored statement is one query, a field's text in a merged
// document, and the configured converter's argument vector.
#pragma once

#include <string>
#include <vector>

namespace db {
class Field;
}

namespace korva::modelo {

// Comments and quoted texts aside, the statement starts with SELECT or
// WITH, holds no second statement and locks no rows.
bool ApenasConsulta(const std::string& sql);
// Null empty, dates as dd/mm/yyyy with the time only when it is not
// midnight, numbers with the decimal comma and no thousands separator.
std::string TextoCampo(const db::Field& f);
// The program and arguments of a configured converter, {arquivo} and
// {pasta} standing for the document and its folder; split at blanks, so no
// shell ever reads a document's name.
std::vector<std::string> ArgumentosConversor(const std::string& comando, const std::string& arquivo);

}  // namespace korva::modelo
