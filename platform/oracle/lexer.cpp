// Tokenizer for the Oracle dialect: identifiers are upper-cased unless
// quoted, string literals keep their content with doubled quotes undone,
// and "(+)" is one token so the join rewriter can find it.
#include "platform/oracle/lexer.h"

#include <cctype>
#include <unordered_map>

#include "platform/db/driver.h"

namespace ora {

std::string Upper(const std::string& s) {
    std::string r = s;
    for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

static inline bool IsAlpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
static inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
static inline bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static inline bool IdentStart(unsigned char c) { return IsAlpha(c) || c == '_' || c >= 0x80; }
static inline bool IdentChar(unsigned char c) {
    return IsAlpha(c) || IsDigit(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

std::vector<Token> Tokenize(const std::string& sql) {
    std::vector<db::BindRef> binds = db::ScanSql(sql);
    std::unordered_map<size_t, const db::BindRef*> bindAt;
    for (auto& b : binds) bindAt[b.offset] = &b;

    std::vector<Token> out;
    out.reserve(sql.size() / 3 + 8);
    const size_t n = sql.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (IsSpace(c)) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t j = sql.find('\n', i);
            i = j == std::string::npos ? n : j;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t j = sql.find("*/", i + 2);
            i = j == std::string::npos ? n : j + 2;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == ':') {
            auto it = bindAt.find(i);
            if (it != bindAt.end()) {
                t.kind = Tok::Bind;
                t.text = it->second->name;
                t.len = it->second->length;
                i += t.len;
                out.push_back(std::move(t));
                continue;
            }
            if (i + 1 < n && sql[i + 1] == ':') {  // escaped colon
                t.kind = Tok::Op;
                t.text = ":";
                t.len = 2;
                i += 2;
                out.push_back(std::move(t));
                continue;
            }
        }
        if (c == '\'' || c == '"' ||
            ((c == 'N' || c == 'n') && i + 1 < n && sql[i + 1] == '\'')) {
            if (c != '\'' && c != '"') ++i;  // N'...' national literal
            char q = sql[i];
            size_t j = i + 1;
            std::string content;
            bool closed = false;
            while (j < n) {
                if (sql[j] == q) {
                    if (j + 1 < n && sql[j + 1] == q) {
                        content.push_back(q);
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                content.push_back(sql[j]);
                ++j;
            }
            if (!closed)
                throw db::EDatabaseError(q == '\'' ? "ORA-01756: quoted string not properly terminated"
                                                   : "ORA-01740: missing double quote in identifier",
                                         q == '\'' ? 1756 : 1740);
            t.kind = q == '\'' ? Tok::String : Tok::QIdent;
            t.text = std::move(content);
            t.len = j - t.pos;
            i = j;
            out.push_back(std::move(t));
            continue;
        }
        if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(static_cast<unsigned char>(sql[i + 1])))) {
            size_t j = i;
            while (j < n && IsDigit(static_cast<unsigned char>(sql[j]))) ++j;
            // "1..10" is a range of PL/SQL: the dot belongs to it.
            if (j < n && sql[j] == '.' && !(j + 1 < n && sql[j + 1] == '.')) {
                ++j;
                while (j < n && IsDigit(static_cast<unsigned char>(sql[j]))) ++j;
            }
            if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
                size_t k = j + 1;
                if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
                if (k < n && IsDigit(static_cast<unsigned char>(sql[k]))) {
                    j = k;
                    while (j < n && IsDigit(static_cast<unsigned char>(sql[j]))) ++j;
                }
            }
            t.kind = Tok::Number;
            t.text = sql.substr(i, j - i);
            t.len = j - i;
            i = j;
            out.push_back(std::move(t));
            continue;
        }
        if (IdentStart(c)) {
            size_t j = i + 1;
            while (j < n && IdentChar(static_cast<unsigned char>(sql[j]))) ++j;
            t.kind = Tok::Ident;
            t.text.assign(sql, i, j - i);
            for (auto& ch : t.text)
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
            t.len = j - i;
            i = j;
            out.push_back(std::move(t));
            continue;
        }
        // Operators.
        t.kind = Tok::Op;
        if (c == '(') {
            size_t j = i + 1;
            while (j < n && IsSpace(static_cast<unsigned char>(sql[j]))) ++j;
            if (j < n && sql[j] == '+') {
                size_t k = j + 1;
                while (k < n && IsSpace(static_cast<unsigned char>(sql[k]))) ++k;
                if (k < n && sql[k] == ')') {
                    t.text = "(+)";
                    t.len = k + 1 - i;
                    i = k + 1;
                    out.push_back(std::move(t));
                    continue;
                }
            }
        }
        static const char* two[] = {"||", "<>", "!=", "^=", "<=", ">=", ":=", "=>", "..", "**"};
        bool done = false;
        for (const char* op : two) {
            if (sql[i] != op[0]) continue;
            if (i + 1 < n && sql[i + 1] == op[1]) {
                t.text = op;
                t.len = 2;
                i += 2;
                done = true;
                break;
            }
        }
        if (!done) {
            t.text = std::string(1, static_cast<char>(c));
            t.len = 1;
            ++i;
        }
        if (t.text == "!=" || t.text == "^=") t.text = "<>";
        out.push_back(std::move(t));
    }
    Token end;
    end.kind = Tok::End;
    end.pos = n;
    out.push_back(end);
    return out;
}

}  // namespace ora
