// Tokenizer for the Oracle dialect: identifiers are upper-cased unless
// quoted, string literals keep their content with doubled quotes undone,
// and "(+)" is one token so the join rewriter can find it.
#include "platform/oracle/lexer.h"

#include <array>
#include <cctype>
#include <cstring>

#include "platform/db/driver.h"
#include "platform/rtl/strings.h"

namespace ora {

namespace {

// The word list as an open-addressing table: the lexer finds a token's
// number with one hash it computes while it copies the text.
inline uint32_t HashStep(uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }
constexpr uint32_t kHashSeed = 2166136261u;

class WordTable {
public:
    WordTable() {
        for (size_t i = 1; i < static_cast<size_t>(K::Count); ++i) {
            uint32_t h = kHashSeed;
            for (char c : kWordText[i]) h = HashStep(h, static_cast<unsigned char>(c));
            size_t at = h & (kSize - 1);
            while (slots_[at].code != K::None) at = (at + 1) & (kSize - 1);
            slots_[at] = {h, static_cast<K>(i)};
        }
    }
    K Find(uint32_t h, std::string_view text) const {
        for (size_t at = h & (kSize - 1);; at = (at + 1) & (kSize - 1)) {
            const Slot& s = slots_[at];
            if (s.code == K::None) return K::None;
            if (s.hash == h && kWordText[static_cast<size_t>(s.code)] == text) return s.code;
        }
    }
    K Find(std::string_view text) const {
        uint32_t h = kHashSeed;
        for (char c : text) h = HashStep(h, static_cast<unsigned char>(c));
        return Find(h, text);
    }

private:
    static constexpr size_t kSize = 1024;
    struct Slot {
        uint32_t hash = 0;
        K code = K::None;
    };
    std::array<Slot, kSize> slots_{};
};

// The symbols of one character the parsers look for (None for the others).
K OneCharOp(char c) {
    switch (c) {
        case '%': return K::Percent;
        case '(': return K::LParen;
        case ')': return K::RParen;
        case '*': return K::Star;
        case '+': return K::Plus;
        case ',': return K::Comma;
        case '-': return K::Minus;
        case '.': return K::Dot;
        case '/': return K::Slash;
        case ';': return K::Semicolon;
        case '<': return K::Less;
        case '=': return K::Eq;
        case '>': return K::Greater;
        case '@': return K::At;
        default: return K::None;
    }
}

// The characters an operator of two characters starts with.
constexpr bool StartsTwoCharOp(unsigned char c) {
    return c == '|' || c == '<' || c == '!' || c == '^' || c == '>' || c == ':' || c == '=' || c == '.' || c == '*';
}

constexpr size_t LongestWord() {
    size_t m = 0;
    for (std::string_view w : kWordText) m = w.size() > m ? w.size() : m;
    return m;
}
constexpr size_t kLongestWord = LongestWord();  // longer names need no look-up

// The words of the list are letters only, so a name with a digit, "_", "$"
// or "#" needs no look-up either.
constexpr bool WordsAreLetters() {
    for (size_t i = static_cast<size_t>(K::ADD); i < static_cast<size_t>(K::Count); ++i)
        for (char c : kWordText[i])
            if (!((c >= 'A' && c <= 'Z'))) return false;
    return true;
}
static_assert(WordsAreLetters(), "a word of the lexer's list with other than letters needs the look-up of every name");

const WordTable& Words() {
    static const WordTable table;
    return table;
}

}  // namespace

// Classes of the characters, one lookup each.
// kLoneOp: a symbol that is a token by itself whatever follows it.
enum : uint8_t { kSpace = 1, kDigit = 2, kIdentStart = 4, kIdentChar = 8, kLetter = 16, kLoneOp = 32 };

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        uint8_t v = 0;
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (c == ' ' || (c >= '\t' && c <= '\r')) v |= kSpace;
        if (digit) v |= kDigit;
        if (alpha) v |= kLetter;
        if (alpha || c == '_' || c >= 0x80) v |= kIdentStart;
        if (alpha || digit || c == '_' || c == '$' || c == '#' || c >= 0x80) v |= kIdentChar;
        if (c == ',' || c == ')' || c == '+' || c == ';' || c == '%' || c == '@') v |= kLoneOp;
        t[c] = v;
    }
    return t;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

// ASCII letters upper-cased; every other byte (UTF-8 included) as it is.
constexpr std::array<uint8_t, 256> kUpper = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return t;
}();

static inline bool IsDigit(unsigned char c) { return kClasses[c] & kDigit; }
static inline bool IsSpace(unsigned char c) { return kClasses[c] & kSpace; }
static inline bool IdentChar(unsigned char c) { return kClasses[c] & kIdentChar; }

TokenList Tokenize(const std::string& sql) {
    const WordTable& words = Words();

    TokenList list;
    const size_t n = sql.size();
    // Every token's text is a view into one copy of the statement: names
    // are upper-cased in place, literals have their doubled quotes undone
    // in place (the content never grows).
    list.text.reset(new char[n + 1]);
    char* const norm = list.text.get();
    std::memcpy(norm, sql.data(), n);
    norm[n] = 0;
    std::vector<Token>& out = list.tokens;
    out.reserve(n / 3 + 8);
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        const uint8_t cls = kClasses[c];
        // The loops below stop at the terminating NUL (of no class), so they
        // need no bound check of their own.
        if (cls & kSpace) {
            ++i;
            while (IsSpace(static_cast<unsigned char>(sql[i]))) ++i;
            continue;
        }
        // Names first: most tokens are names or words. N'...' is a literal.
        if ((cls & kIdentStart) && !((c == 'N' || c == 'n') && i + 1 < n && sql[i + 1] == '\'')) {
            Token& t = out.emplace_back();
            t.pos = i;
            unsigned char* p = reinterpret_cast<unsigned char*>(norm) + i;
            uint8_t letters = kLetter;  // stays set while every character is a letter
            uint32_t h = kHashSeed;     // of the upper-cased text, for the word look-up
            uint8_t chClass = cls;
            do {
                letters &= chClass;
                const unsigned char up = kUpper[*p];
                *p++ = up;
                h = HashStep(h, up);
                chClass = kClasses[*p];
            } while (chClass & kIdentChar);
            const size_t j = static_cast<size_t>(reinterpret_cast<char*>(p) - norm);
            t.kind = Tok::Ident;
            t.text = std::string_view(norm + i, j - i);
            if (letters && t.text.size() <= kLongestWord) {
                t.code = words.Find(h, t.text);
                t.reserved = kWordReserved[static_cast<size_t>(t.code)];
            }
            t.len = j - i;
            i = j;
            continue;
        }
        if (cls & kLoneOp) {  // ",", ")" ...: the next most common tokens
            Token& t = out.emplace_back();
            t.kind = Tok::Op;
            t.code = OneCharOp(static_cast<char>(c));
            t.text = std::string_view(norm + i, 1);
            t.pos = i;
            t.len = 1;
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
        Token& t = out.emplace_back();
        t.pos = i;
        if (c == ':') {
            // The dataset layer's rule, so both agree on what a parameter is.
            if (const size_t len = db::BindLengthAt(sql, i)) {
                t.kind = Tok::Bind;
                t.text = std::string_view(norm + i + 1, len - 1);
                t.len = len;
                i += len;
                continue;
            }
            if (i + 1 < n && sql[i + 1] == ':') {  // escaped colon
                t.kind = Tok::Op;
                t.text = ":";
                t.len = 2;
                i += 2;
                continue;
            }
        }
        if (c == '\'' || c == '"' ||
            ((c == 'N' || c == 'n') && i + 1 < n && sql[i + 1] == '\'')) {
            if (c != '\'' && c != '"') ++i;  // N'...' national literal
            char q = sql[i];
            size_t j = i + 1;
            char* content = norm + i + 1;
            size_t w = 0;
            bool closed = false;
            while (j < n) {
                if (sql[j] == q) {
                    if (j + 1 < n && sql[j + 1] == q) {
                        content[w++] = q;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                content[w++] = sql[j];
                ++j;
            }
            if (!closed)
                throw db::EDatabaseError(q == '\'' ? "ORA-01756: quoted string not properly terminated"
                                                   : "ORA-01740: missing double quote in identifier",
                                         q == '\'' ? 1756 : 1740);
            t.kind = q == '\'' ? Tok::String : Tok::QIdent;
            t.text = std::string_view(content, w);
            t.len = j - t.pos;
            i = j;
            continue;
        }
        if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(static_cast<unsigned char>(sql[i + 1])))) {
            size_t j = i;
            while (IsDigit(static_cast<unsigned char>(sql[j]))) ++j;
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
            t.text = std::string_view(norm + i, j - i);
            t.len = j - i;
            i = j;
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
                    t.code = K::OuterMark;
                    t.len = k + 1 - i;
                    i = k + 1;
                    continue;
                }
            }
        }
        t.len = 1;
        t.code = OneCharOp(static_cast<char>(c));
        if (!StartsTwoCharOp(c)) {  // the common case: ",", ")", "+" ...
            t.text = std::string_view(norm + i, 1);
            ++i;
            continue;
        }
        const char d = i + 1 < n ? sql[i + 1] : 0;
        switch (c) {
            case '|': if (d == '|') t.code = K::Concat; break;
            case '<':
                if (d == '>') t.code = K::NotEq;
                else if (d == '=') t.code = K::LessEq;
                break;
            case '!':
            case '^': if (d == '=') t.code = K::NotEq; break;
            case '>': if (d == '=') t.code = K::GreaterEq; break;
            case ':': if (d == '=') t.code = K::Assign; break;
            case '=': if (d == '>') t.code = K::Arrow; break;
            case '.': if (d == '.') t.code = K::Range; break;
            case '*': if (d == '*') t.code = K::Power; break;
        }
        if (t.code != K::None && WordText(t.code).size() == 2) t.len = 2;
        // "!=" and "^=" are written "<>".
        t.text = t.code == K::NotEq ? WordText(K::NotEq) : std::string_view(norm + i, t.len);
        i += t.len;
    }
    Token& end = out.emplace_back();
    end.kind = Tok::End;
    end.pos = n;
    return list;
}

}  // namespace ora
