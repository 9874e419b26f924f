// Shared parts of the filter and search dialogs (see U_Dialogos.h).
#include "frame/forms/U_Dialogos.h"

#include <cctype>
#include <string_view>

#include "frame/forms/C_Ordenacao.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/grids.h"

namespace korva {

ui::DBGrid* CriaGradePesquisa(ui::Form* form, db::DataSource* fonte, int topo, int largura, int altura) {
    auto* grade = desenho::Cria<ui::DBGrid>(form, form, "DBGrid1");
    grade->SetBounds(0, topo, largura, altura);
    grade->Align = ui::Align::alClient;
    grade->DataSource = fonte;
    grade->ReadOnly = true;
    grade->Options = ui::dgTitles | ui::dgIndicator | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines |
                     ui::dgTabs | ui::dgRowSelect | ui::dgAlwaysShowSelection;
    return grade;
}

namespace {

bool CaractereDePalavra(unsigned char c) { return isalnum(c) || c == '_' || c == '$' || c == '#'; }

}  // namespace

bool CondicaoIsolada(const std::string& condicao, std::string* motivo) {
    auto recusa = [&](const char* porque) {
        if (motivo) *motivo = porque;
        return false;
    };
    int nivel = 0;
    const size_t n = condicao.size();
    for (size_t i = 0; i < n; ++i) {
        char c = condicao[i];
        char proximo = i + 1 < n ? condicao[i + 1] : '\0';
        if (isdigit(static_cast<unsigned char>(c)) || (c == '.' && isdigit(static_cast<unsigned char>(proximo)))) {
            // A number as Oracle reads it: digits, a point, digits, an
            // exponent and a binary float or double suffix ("2.5", ".5",
            // "1e3", "2.d"). Letters right after it start a new token, so a
            // q' there is the alternative quoting.
            auto digito = [&](size_t k) { return k < n && isdigit(static_cast<unsigned char>(condicao[k])); };
            size_t j = i;
            while (digito(j)) ++j;
            if (j < n && condicao[j] == '.' && !(j + 1 < n && condicao[j + 1] == '.')) {
                ++j;
                while (digito(j)) ++j;
            }
            if (j < n && (condicao[j] == 'e' || condicao[j] == 'E') &&
                (digito(j + 1) || (j + 2 < n && (condicao[j + 1] == '+' || condicao[j + 1] == '-') && digito(j + 2)))) {
                j += 2;
                while (digito(j)) ++j;
            }
            if (j < n && std::string_view("fFdD").find(condicao[j]) != std::string_view::npos) ++j;
            // Word characters glued to it that end in q' are refused however
            // the server would split them ("1eq'"); the rest is read afresh,
            // token by token ("2d3.dq'" is two numbers and the quoting).
            size_t k = j;
            while (k < n && CaractereDePalavra(static_cast<unsigned char>(condicao[k]))) ++k;
            if (k > j && k < n && condicao[k] == '\'' && (condicao[k - 1] == 'q' || condicao[k - 1] == 'Q'))
                return recusa("O critério não pode conter textos com delimitador próprio (q'...').");
            i = j - 1;
            continue;
        }
        if (CaractereDePalavra(static_cast<unsigned char>(c))) {
            // A run of word characters. Oracle's alternative quoting (q'[...]'
            // or nq'[...]') ends at a closing mark of the person's choosing,
            // which this scan cannot follow: a condition built with it could
            // close the parenthesis unseen. Oracle starts it wherever a token
            // may start, so q' is text of a name only at the end of a name
            // that began with a letter; after a number (above), a closing
            // quote ("\"X\"q'"), a dot or any other mark it is the quoting.
            size_t j = i;
            while (j < n && CaractereDePalavra(static_cast<unsigned char>(condicao[j]))) ++j;
            const std::string palavra = MaiusculasAscii(condicao.substr(i, j - i));
            if (j < n && condicao[j] == '\'' && palavra.back() == 'Q') {
                const bool nome = isalpha(static_cast<unsigned char>(palavra.front())) && palavra != "Q" && palavra != "NQ";
                if (!nome) return recusa("O critério não pode conter textos com delimitador próprio (q'...').");
            }
            i = j - 1;
            continue;
        }
        if (c == '\'' || c == '"') {
            // A literal or quoted name runs to its closing mark; a doubled
            // mark inside it is the mark itself.
            size_t j = i + 1;
            for (;; ++j) {
                if (j >= n) return recusa(c == '\'' ? "Texto entre apóstrofos não fechado."
                                                    : "Nome entre aspas não fechado.");
                if (condicao[j] == c) {
                    if (j + 1 < n && condicao[j + 1] == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            i = j;
            continue;
        }
        if (c == ';') return recusa("O critério não pode conter \";\".");
        if ((c == '-' && proximo == '-') || (c == '/' && proximo == '*') || (c == '*' && proximo == '/'))
            return recusa("O critério não pode conter comentários.");
        if (c == '(') ++nivel;
        if (c == ')' && --nivel < 0) return recusa("Parêntese fechado sem ter sido aberto.");
    }
    if (nivel != 0) return recusa("Parêntese aberto sem ter sido fechado.");
    if (motivo) motivo->clear();
    return true;
}

bool NomeDeCampoValido(const std::string& nome) {
    if (nome.empty()) return false;
    if (nome.front() == '"') {
        if (nome.size() < 3 || nome.back() != '"') return false;
        for (size_t i = 1; i + 1 < nome.size(); ++i) {
            if (nome[i] != '"') continue;
            if (i + 2 < nome.size() && nome[i + 1] == '"') ++i;
            else return false;
        }
        return true;
    }
    for (unsigned char c : nome)
        if (!(isalnum(c) || c == '_' || c == '$' || c == '#')) return false;
    return true;
}

std::string MaiusculasAscii(const std::string& texto) {
    std::string s = texto;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string MinusculasAscii(const std::string& texto) {
    std::string s = texto;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::vector<std::string> NomesCampos(const db::Dataset& dataset) {
    std::vector<std::string> nomes;
    for (int i = 0; i < dataset.FieldCount(); ++i) nomes.push_back(dataset.Fields(i).FieldName());
    return nomes;
}

void TrocaLinhasSQL(db::Query& query, const std::vector<std::string>& linhas,
                    const std::vector<std::string>& cauda) {
    query.SQL.BeginUpdate();
    query.SQL.Clear();
    for (const std::string& l : linhas) query.SQL.Add(l);
    for (const std::string& l : cauda) query.SQL.Add(l);
    query.SQL.EndUpdate();
}

PredicadoPesquisa MontaPredicadoPesquisa(const std::string& coluna, const std::string& operador,
                                         const std::string& palavra, CaixaPesquisa caixa) {
    std::string expressao = CampoCitado(coluna);
    std::string valor = rtl::Trim(palavra);
    switch (caixa) {
        case CaixaPesquisa::Maiusculas:
            expressao = "Upper(" + expressao + ")";
            valor = MaiusculasAscii(valor);
            break;
        case CaixaPesquisa::Minusculas:
            expressao = "Lower(" + expressao + ")";
            valor = MinusculasAscii(valor);
            break;
        case CaixaPesquisa::Identico: break;
    }
    std::string comparacao;
    if (operador == "Contendo") {
        comparacao = "LIKE";
        valor = "%" + valor + "%";
    } else if (operador == "Iniciado") {
        comparacao = "LIKE";
        valor += "%";
    } else if (operador == "Finalizado") {
        comparacao = "LIKE";
        valor = "%" + valor;
    } else if (operador == "=" || operador == "<" || operador == "<=" || operador == ">" || operador == ">=" ||
               operador == "<>") {
        comparacao = operador;
    } else {
        throw rtl::Exception("Operador de pesquisa inválido: " + operador);
    }
    return {"WHERE " + expressao + " " + comparacao + " :" + kParametroPesquisa, valor};
}

void TrocaSecaoWhere(std::vector<std::string>& linhas, const std::string& linha) {
    int onde = UltimaLinhaCom(linhas, kClausulaWhere);
    int ordem = UltimaLinhaCom(linhas, kClausulaOrderBy);
    if (onde < 0) onde = ordem < 0 ? static_cast<int>(linhas.size()) : ordem;
    int fim = ordem >= onde ? ordem : static_cast<int>(linhas.size());
    linhas.erase(linhas.begin() + onde, linhas.begin() + fim);
    linhas.insert(linhas.begin() + onde, {kClausulaWhere, linha});
}

}  // namespace korva
