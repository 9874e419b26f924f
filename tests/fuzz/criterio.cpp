// The typed filter criterion's check against a model of Oracle's lexer:
// whatever the check accepts, placed inside the parentheses of the list's
// statement, must lex on the server as text that stays there: no comment,
// no ";", no parenthesis closed that it did not open (nor one left open),
// no literal left open and no alternative quoting (q'…', nq'…'), whose
// end the check could not have followed.
#include <cctype>

#include "frame/forms/U_Dialogos.h"
#include "fuzz.h"

namespace {

bool Letra(unsigned char c) { return std::isalpha(c) || c >= 0x80; }
bool DePalavra(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }
bool Digito(unsigned char c) { return c >= '0' && c <= '9'; }

// What Oracle's lexer makes of the condition; empty when it stays inside.
std::string Escapa(const std::string& s) {
    const size_t n = s.size();
    int nivel = 0;
    size_t i = 0;
    auto em = [&](size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
    while (i < n) {
        const unsigned char c = em(i);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '-' && em(i + 1) == '-') {
            return "line comment";
        } else if (c == '/' && em(i + 1) == '*') {
            return "block comment";
        } else if (c == ';') {
            return "statement end";
        } else if (c == '(') {
            ++nivel;
            ++i;
        } else if (c == ')') {
            if (--nivel < 0) return "closes the statement's parenthesis";
            ++i;
        } else if ((c == 'q' || c == 'Q') && em(i + 1) == '\'') {
            return "q-quoting";
        } else if ((c == 'n' || c == 'N') && (em(i + 1) == 'q' || em(i + 1) == 'Q') && em(i + 2) == '\'') {
            return "nq-quoting";
        } else if (c == '\'' || ((c == 'n' || c == 'N') && em(i + 1) == '\'')) {
            size_t j = c == '\'' ? i + 1 : i + 2;
            for (;;) {
                if (j >= n) return "literal left open";
                if (s[j] == '\'') {
                    if (em(j + 1) == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == '"') {
            size_t j = s.find('"', i + 1);
            if (j == std::string::npos) return "quoted name left open";
            i = j + 1;
        } else if (Digito(c) || (c == '.' && Digito(em(i + 1)))) {
            size_t j = i;
            while (Digito(em(j))) ++j;
            if (em(j) == '.' && em(j + 1) != '.') {
                ++j;
                while (Digito(em(j))) ++j;
            }
            if ((em(j) == 'e' || em(j) == 'E') &&
                (Digito(em(j + 1)) || ((em(j + 1) == '+' || em(j + 1) == '-') && Digito(em(j + 2))))) {
                j += 2;
                while (Digito(em(j))) ++j;
            }
            if (em(j) == 'f' || em(j) == 'F' || em(j) == 'd' || em(j) == 'D') ++j;
            i = j;
        } else if (Letra(c)) {
            size_t j = i + 1;
            while (DePalavra(em(j))) ++j;
            i = j;
        } else {
            ++i;
        }
    }
    return nivel == 0 ? "" : "parenthesis left open";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string criterio(reinterpret_cast<const char*>(data), size);
    std::string motivo;
    if (!korva::CondicaoIsolada(criterio, &motivo)) {
        if (motivo.empty()) fuzz::Falha("refused without a reason");
        return 0;
    }
    const std::string escape = Escapa(criterio);
    if (!escape.empty()) fuzz::Falha("accepted a criterion that leaves its parentheses: " + escape);
    return 0;
}
