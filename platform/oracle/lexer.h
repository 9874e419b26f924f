// Tokens of Oracle SQL and PL/SQL. Binds are found by db::ScanSql so that
// the dataset layer and this driver agree on what a parameter is.
#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace ora {

enum class Tok { Ident, QIdent, String, Number, Bind, Op, End };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // Ident: upper case; QIdent/String: content; Bind: name; Op: the operator
    size_t pos = 0;    // offset in the statement text
    size_t len = 0;
    bool Is(const char* op) const { return (kind == Tok::Op || kind == Tok::Ident) && text == op; }
    bool IsOp(const char* op) const { return kind == Tok::Op && text[0] == op[0] && std::strcmp(text.c_str(), op) == 0; }
    bool IsWord(const char* w) const { return kind == Tok::Ident && text[0] == w[0] && std::strcmp(text.c_str(), w) == 0; }
};

// Raises db::EDatabaseError (ORA-01756) on an unterminated literal.
std::vector<Token> Tokenize(const std::string& sql);

std::string Upper(const std::string& s);

}  // namespace ora
