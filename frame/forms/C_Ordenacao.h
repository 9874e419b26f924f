// Title-click ordering on the server. List, query and search statements
// carry two comment lines that split them into a condition section and an
// ordering section; a title click rewrites only the ordering section (the
// filter and search dialogs own the condition section) and reopens the query.
#pragma once

#include <string>
#include <vector>

namespace db {
class Query;
}
namespace ui {
class Column;
}

namespace korva {

inline const char* const kClausulaWhere = "/* Clausula WHERE */";
inline const char* const kClausulaOrderBy = "/* Clausula ORDER BY */";
inline const char* const kOrderAsc = " ASC /* ORDER ASC */";
inline const char* const kOrderDesc = " DESC /* ORDER DESC */";

// Where the statement's text holds `marca` as statement text: offsets of
// each occurrence outside literals ('...'), quoted names ("...") and other
// comments, so a criterion that quotes a marker's text does not move the
// sections.
std::vector<size_t> MarcasForaDeLiterais(const std::string& texto, const std::string& marca);
// Index of the last line holding `marca` outside literals (which may span
// lines), -1 when none.
int UltimaLinhaCom(const std::vector<std::string>& linhas, const std::string& marca);

// The field as a double-quoted identifier, embedded quotes doubled.
std::string CampoCitado(const std::string& campo);

// On the whole text: cut at the first order marker, or wrap a statement
// without one as "SELECT * FROM (" + text + ") X" so the ordering may name
// any output column; then the marker line and "ORDER BY" the field. With
// `alternaDirecao` a second click on the column just ordered ascending
// orders it descending. Reopens the query (errors propagate).
void OrdenaTextoPorCampo(db::Query& query, const std::string& campo, bool alternaDirecao);

// Where the line-cutting members add the condition marker.
enum class MarcaWhere {
    SeAusenteNoTexto,  // when the text holds no condition marker at all ("5" lists)
    SeSemOrderBy,      // when the text held no order marker (query and record screens)
};
// On the lines: drop everything from the last order-marker line on, add the
// condition marker as `marca` says, then the order marker and "ORDER BY" the
// field with `direcao` appended ("", " ASC" or " DESC"). Reopens the query.
void OrdenaLinhasPorCampo(db::Query& query, const std::string& campo, MarcaWhere marca,
                          const std::string& direcao = {});

// The query of the column's field, or of the column's grid; null when it is
// not a query.
db::Query* QueryDoCampo(ui::Column* Column);
db::Query* QueryDaGrade(ui::Column* Column);
// The name of the column's field (the dataset's spelling when it is open).
std::string NomeCampo(ui::Column* Column);

}  // namespace korva
