// What the filter and search dialogs share: building their components, the
// check that keeps a typed condition inside the list's own statement, and
// the rewrite of a statement's condition section by the search dialogs.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "frame/forms/U_Desenho.h"
#include "platform/ui/forms.h"

namespace db {
class DataSource;
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

namespace korva {

// One row of a dialog's table of like controls: the member it fills, its
// name, caption and hint (shown when there is one).
template <class T>
struct ItemDialogo {
    T** membro;
    const char* nome;
    const char* caption;
    const char* hint;
};
// Creates the table's controls on `parent`, in order; `posiciona(controle,
// indice)` places each.
template <class T, class Posiciona>
void CriaItensDialogo(ui::Component* owner, ui::Control* parent, std::initializer_list<ItemDialogo<T>> itens,
                      Posiciona posiciona) {
    int indice = 0;
    for (const ItemDialogo<T>& item : itens) {
        T* c = desenho::Cria<T>(owner, parent, item.nome);
        c->Caption = item.caption;
        c->Hint = item.hint;
        c->ShowHint = *item.hint != '\0';
        posiciona(c, indice++);
        *item.membro = c;
    }
}

// The rows grid of a search dialog: read-only, whole rows selected, filling
// the client area.
ui::DBGrid* CriaGradePesquisa(ui::Form* form, db::DataSource* fonte, int topo, int largura, int altura);

// A condition a person wrote runs as one parenthesised condition inside the
// list's statement, so it may not leave it: no parenthesis closed that it
// did not open (nor one left open), no ";" that would start another
// statement, no comment ("--", "/*", "*/") that would hide the rest, no
// literal with its own delimiters (q'[...]'), and no literal or quoted name
// left open. Parentheses, semicolons and comment
// marks inside literals and quoted names are text. True when the condition
// is acceptable; otherwise `motivo` says why.
bool CondicaoIsolada(const std::string& condicao, std::string* motivo = nullptr);

// A name written in an ordering list or a criterion: a plain identifier
// (letters, digits, "_", "$", "#") or one double-quoted name with its
// embedded quotes doubled.
bool NomeDeCampoValido(const std::string& nome);

// Letters a to z only, as the search dialogs convert the word.
std::string MaiusculasAscii(const std::string& texto);
std::string MinusculasAscii(const std::string& texto);

// The field names of an open dataset, in column order.
std::vector<std::string> NomesCampos(const db::Dataset& dataset);

// The query's statement becomes `linhas` then `cauda`, set in one update.
void TrocaLinhasSQL(db::Query& query, const std::vector<std::string>& linhas,
                    const std::vector<std::string>& cauda = {});

// The search dialogs' operators and letter cases.
enum class CaixaPesquisa { Maiusculas, Minusculas, Identico };
inline const char* const kParametroPesquisa = "PALAVRA_PESQUISA";

// The predicate line of a search and the value of its one bound parameter
// (kParametroPesquisa): "WHERE " + the column expression + the operator.
// Operators: "Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">",
// ">=", "<>"; any other raises.
struct PredicadoPesquisa {
    std::string linha;
    std::string valor;
};
PredicadoPesquisa MontaPredicadoPesquisa(const std::string& coluna, const std::string& operador,
                                         const std::string& palavra, CaixaPesquisa caixa);

// Replaces the condition section (from the last condition marker up to, not
// including, the last order marker) by the condition marker and `linha`.
void TrocaSecaoWhere(std::vector<std::string>& linhas, const std::string& linha);

}  // namespace korva
