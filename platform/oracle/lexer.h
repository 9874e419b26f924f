// Tokens of Oracle SQL and PL/SQL. Binds follow db::BindLengthAt so that
// the dataset layer and this driver agree on what a parameter is.
//
// Every word and symbol the parsers look for has a number (K): the lexer
// gives each token its number once, and the parsers compare numbers. A
// parser names a word as text ("FROM"); the text becomes its number at
// compile time, and a word missing from the list below does not compile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ora {

enum class Tok : uint8_t { Ident, QIdent, String, Number, Bind, Op, End };

// X(name, text, reserved): reserved words are never taken as identifiers.
#define ORA_WORDS(X)                                                                                     \
    X(Percent, "%", 0) X(LParen, "(", 0) X(OuterMark, "(+)", 0) X(RParen, ")", 0) X(Star, "*", 0)       \
    X(Power, "**", 0) X(Plus, "+", 0) X(Comma, ",", 0) X(Minus, "-", 0) X(Dot, ".", 0)                  \
    X(Range, "..", 0) X(Slash, "/", 0) X(Assign, ":=", 0) X(Semicolon, ";", 0) X(Less, "<", 0)          \
    X(LessEq, "<=", 0) X(NotEq, "<>", 0) X(Eq, "=", 0) X(Arrow, "=>", 0) X(Greater, ">", 0)             \
    X(GreaterEq, ">=", 0) X(At, "@", 0) X(Concat, "||", 0)                                              \
    X(ADD, "ADD", 0) X(ALL, "ALL", 1) X(ALTER, "ALTER", 0) X(AND, "AND", 1) X(ANY, "ANY", 0)            \
    X(AS, "AS", 1) X(ASC, "ASC", 0) X(BEGIN, "BEGIN", 0) X(BETWEEN, "BETWEEN", 1) X(BOTH, "BOTH", 0)    \
    X(BY, "BY", 1) X(BYTE, "BYTE", 0) X(CACHE, "CACHE", 0) X(CASCADE, "CASCADE", 0)                     \
    X(CASE, "CASE", 1) X(CAST, "CAST", 0) X(CHAR, "CHAR", 0) X(CHECK, "CHECK", 1) X(CLOSE, "CLOSE", 0)  \
    X(COMMENT, "COMMENT", 0) X(COMMIT, "COMMIT", 0) X(CONNECT, "CONNECT", 1)                            \
    X(CONSTANT, "CONSTANT", 0) X(CONSTRAINT, "CONSTRAINT", 1) X(CREATE, "CREATE", 0)                    \
    X(CROSS, "CROSS", 1) X(CUBE, "CUBE", 0) X(CURRENT, "CURRENT", 0) X(CURSOR, "CURSOR", 0)             \
    X(CYCLE, "CYCLE", 0) X(DATE, "DATE", 0) X(DECLARE, "DECLARE", 0) X(DEFAULT, "DEFAULT", 1)           \
    X(DELETE, "DELETE", 0) X(DESC, "DESC", 0) X(DISABLE, "DISABLE", 0) X(DISTINCT, "DISTINCT", 1)       \
    X(DROP, "DROP", 0) X(ELSE, "ELSE", 1) X(ELSIF, "ELSIF", 1) X(ENABLE, "ENABLE", 0) X(END, "END", 1)  \
    X(ESCAPE, "ESCAPE", 1) X(EXCEPTION, "EXCEPTION", 1) X(EXECUTE, "EXECUTE", 0)                        \
    X(EXISTS, "EXISTS", 1) X(EXIT, "EXIT", 0) X(EXTRACT, "EXTRACT", 0) X(FETCH, "FETCH", 1)             \
    X(FIRST, "FIRST", 0) X(FOR, "FOR", 1) X(FORALL, "FORALL", 0) X(FORCE, "FORCE", 0)                   \
    X(FOREIGN, "FOREIGN", 0) X(FROM, "FROM", 1) X(FULL, "FULL", 1) X(FUNCTION, "FUNCTION", 0)           \
    X(GLOBAL, "GLOBAL", 0) X(GOTO, "GOTO", 0) X(GRANT, "GRANT", 0) X(GROUP, "GROUP", 1)                 \
    X(HAVING, "HAVING", 1) X(IDENTIFIED, "IDENTIFIED", 0) X(IF, "IF", 0) X(IMMEDIATE, "IMMEDIATE", 0)   \
    X(IN, "IN", 1) X(INCREMENT, "INCREMENT", 0) X(INDEX, "INDEX", 0) X(INNER, "INNER", 1)               \
    X(INSERT, "INSERT", 0) X(INTERSECT, "INTERSECT", 1) X(INTERVAL, "INTERVAL", 0) X(INTO, "INTO", 1)   \
    X(IS, "IS", 1) X(JOIN, "JOIN", 1) X(KEEP, "KEEP", 0) X(KEY, "KEY", 0) X(LAST, "LAST", 0)            \
    X(LEADING, "LEADING", 0) X(LEFT, "LEFT", 1) X(LIKE, "LIKE", 1) X(LOCK, "LOCK", 0) X(LOG, "LOG", 1)  \
    X(LOOP, "LOOP", 1) X(MATCHED, "MATCHED", 0) X(MAXVALUE, "MAXVALUE", 0) X(MERGE, "MERGE", 0)         \
    X(MINUS, "MINUS", 1) X(MINVALUE, "MINVALUE", 0) X(MODE, "MODE", 0) X(MODEL, "MODEL", 1)             \
    X(NATURAL, "NATURAL", 1) X(NOCACHE, "NOCACHE", 0) X(NOCYCLE, "NOCYCLE", 0)                          \
    X(NOMAXVALUE, "NOMAXVALUE", 0) X(NOMINVALUE, "NOMINVALUE", 0) X(NOORDER, "NOORDER", 0)              \
    X(NOT, "NOT", 1) X(NOWAIT, "NOWAIT", 0) X(NULL_, "NULL", 1) X(NULLS, "NULLS", 0) X(OF, "OF", 0)     \
    X(OFFSET, "OFFSET", 1) X(ON, "ON", 1) X(OPEN, "OPEN", 0) X(OR, "OR", 1) X(ORDER, "ORDER", 1)        \
    X(OUTER, "OUTER", 1) X(OVER, "OVER", 0) X(PARTITION, "PARTITION", 0) X(PIPE, "PIPE", 0)             \
    X(PIVOT, "PIVOT", 1) X(PRAGMA, "PRAGMA", 0) X(PRECISION, "PRECISION", 0)                            \
    X(PRESERVE, "PRESERVE", 0) X(PRIMARY, "PRIMARY", 1) X(PRIOR, "PRIOR", 1)                            \
    X(PROCEDURE, "PROCEDURE", 0) X(RAISE, "RAISE", 0) X(RANGE, "RANGE", 0) X(RAW, "RAW", 0)             \
    X(REFERENCES, "REFERENCES", 1) X(REPLACE, "REPLACE", 0) X(RETURN, "RETURN", 1)                      \
    X(RETURNING, "RETURNING", 1) X(REVERSE, "REVERSE", 0) X(REVOKE, "REVOKE", 0) X(RIGHT, "RIGHT", 1)   \
    X(ROLE, "ROLE", 0) X(ROLLBACK, "ROLLBACK", 0) X(ROLLUP, "ROLLUP", 0) X(ROWS, "ROWS", 0)             \
    X(SAMPLE, "SAMPLE", 0) X(SAVEPOINT, "SAVEPOINT", 0) X(SELECT, "SELECT", 1)                          \
    X(SEQUENCE, "SEQUENCE", 0) X(SESSION, "SESSION", 0) X(SET, "SET", 1) X(SIBLINGS, "SIBLINGS", 0)     \
    X(SOME, "SOME", 0) X(START, "START", 1) X(SUBTYPE, "SUBTYPE", 0) X(TABLE, "TABLE", 0)               \
    X(TEMPORARY, "TEMPORARY", 0) X(THEN, "THEN", 1) X(TIMESTAMP, "TIMESTAMP", 0) X(TO, "TO", 0)         \
    X(TRAILING, "TRAILING", 0) X(TRIM, "TRIM", 0) X(TRUNCATE, "TRUNCATE", 0) X(TYPE, "TYPE", 0)         \
    X(UNION, "UNION", 1) X(UNIQUE, "UNIQUE", 1) X(UNPIVOT, "UNPIVOT", 1) X(UPDATE, "UPDATE", 0)         \
    X(USING, "USING", 1) X(VALUES, "VALUES", 1) X(VIEW, "VIEW", 0) X(WAIT, "WAIT", 0)                   \
    X(WHEN, "WHEN", 1) X(WHERE, "WHERE", 1) X(WHILE, "WHILE", 0) X(WITH, "WITH", 1)                     \
    X(WITHIN, "WITHIN", 0) X(WORK, "WORK", 0)

enum class K : uint16_t {
    None,
#define ORA_WORD_ENUM(name, text, reserved) name,
    ORA_WORDS(ORA_WORD_ENUM)
#undef ORA_WORD_ENUM
    Count
};

inline constexpr std::string_view kWordText[] = {
    "",
#define ORA_WORD_TEXT(name, text, reserved) text,
    ORA_WORDS(ORA_WORD_TEXT)
#undef ORA_WORD_TEXT
};

inline constexpr bool kWordReserved[] = {
    false,
#define ORA_WORD_RESERVED(name, text, reserved) reserved != 0,
    ORA_WORDS(ORA_WORD_RESERVED)
#undef ORA_WORD_RESERVED
};

inline std::string_view WordText(K k) { return kWordText[static_cast<size_t>(k)]; }

// A word or symbol as the parsers write it: "FROM" becomes K::FROM while
// compiling; a text not in the list stops the build.
struct Word {
    K code;
    consteval Word(const char* s) : code(Find(s)) {}
    constexpr Word(K k) : code(k) {}

private:
    static consteval K Find(const char* s) {
        std::string_view w(s);
        for (size_t i = 1; i < static_cast<size_t>(K::Count); ++i)
            if (kWordText[i] == w) return static_cast<K>(i);
        throw "not a word of the lexer's list";
    }
};

struct Token {
    Tok kind = Tok::End;
    K code = K::None;       // Ident / Op of the list; None otherwise (and for quoted names)
    bool reserved = false;  // a reserved word (never an identifier unless quoted)
    // Ident: upper case; QIdent/String: content; Bind: name; Op: the operator.
    // A view into the TokenList's copy of the statement.
    std::string_view text;
    size_t pos = 0;  // offset in the statement text
    size_t len = 0;
    std::string Str() const { return std::string(text); }
    bool Is(Word w) const { return code == w.code; }
    bool IsOp(Word w) const { return code == w.code; }
    bool IsWord(Word w) const { return code == w.code; }
};

// The tokens of a statement and the text their views point into (moving the
// list keeps the views valid).
struct TokenList {
    std::unique_ptr<char[]> text;
    std::vector<Token> tokens;
};

// Raises db::EDatabaseError (ORA-01756) on an unterminated literal.
TokenList Tokenize(const std::string& sql);

}  // namespace ora
