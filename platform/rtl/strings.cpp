// Character-level text routines on UTF-8. The decoder is lenient on
// purpose: legacy files bring stray Latin-1 bytes, and a routine such as
// Copy must cut them as characters instead of failing; each invalid byte is
// one character that re-encodes to the same byte (see Utf8Encode's private
// range below).
#include "platform/rtl/strings.h"

#include <algorithm>

namespace rtl {

namespace {

// Invalid bytes are carried as code points in a private range so that they
// encode back to the very byte they came from.
constexpr char32_t RawByteBase = 0xDC00;  // lone low surrogates never occur in valid UTF-8

// Decodes one character at i; returns its length in bytes.
int DecodeAt(const std::string& s, size_t i, char32_t& cp) {
    size_t next = i;
    if (!DecodeUtf8(s, next, cp)) cp = RawByteBase + cp;
    return static_cast<int>(next - i);
}

void AppendCharacter(std::string& out, char32_t c) {
    if (c >= RawByteBase + 0x80 && c <= RawByteBase + 0xFF) out += static_cast<char>(c - RawByteBase);
    else AppendUtf8(out, c);
}

// Byte offset of the 0-based character index (s.size() past the end).
size_t ByteOffset(const std::string& s, int chars) {
    size_t i = 0;
    char32_t cp;
    while (chars > 0 && i < s.size()) {
        i += DecodeAt(s, i, cp);
        --chars;
    }
    return i;
}

int CharsBefore(const std::string& s, size_t byteOffset) {
    int n = 0;
    size_t i = 0;
    char32_t cp;
    while (i < byteOffset && i < s.size()) {
        i += DecodeAt(s, i, cp);
        ++n;
    }
    return n;
}

std::u32string Folded(const std::string& s) {
    std::u32string u = Utf8Decode(s);
    for (char32_t& c : u) c = UpperChar(c);
    return u;
}

// The plain letter under an accented capital of Latin-1, so that sorting
// puts "Ábaco" next to "Abacate" as the original's collation did.
char32_t BaseLetter(char32_t c) {
    if (c < 0xC0 || c > 0xDD) return c;
    static const char base[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUY";
    const char b = base[c - 0xC0];
    return b == '*' ? c : static_cast<char32_t>(b);
}

bool IsBlankByte(unsigned char c) { return c <= ' '; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool DecodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    size_t len = 0;
    char32_t v = 0;
    if (c < 0x80) len = 1, v = c;
    else if ((c & 0xE0) == 0xC0) len = 2, v = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, v = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, v = c & 0x07;
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
        ok = (b(k) & 0xC0) == 0x80;
        v = (v << 6) | (b(k) & 0x3F);
    }
    const bool overlong = (len == 2 && v < 0x80) || (len == 3 && v < 0x800) || (len == 4 && v < 0x10000);
    ok = ok && !overlong && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
    cp = ok ? v : c;
    i += ok ? len : 1;
    return ok;
}

std::u32string Utf8Decode(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    char32_t cp;
    for (size_t i = 0; i < s.size();) {
        i += DecodeAt(s, i, cp);
        out += cp;
    }
    return out;
}

std::u32string Utf8DecodeLatin1(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    char32_t cp;
    for (size_t i = 0; i < s.size();) {
        DecodeUtf8(s, i, cp);
        out += cp;
    }
    return out;
}

std::string Utf8Encode(const std::u32string& s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) AppendCharacter(out, c);
    return out;
}

std::string Utf8Encode(char32_t c) {
    std::string out;
    AppendCharacter(out, c);
    return out;
}

size_t FirstInvalidUtf8(const std::string& s) {
    char32_t cp;
    for (size_t i = 0; i < s.size();) {
        const int len = DecodeAt(s, i, cp);
        if (cp >= RawByteBase + 0x80 && cp <= RawByteBase + 0xFF) return i;
        i += len;
    }
    return std::string::npos;
}

bool IsValidUtf8(const std::string& s) { return FirstInvalidUtf8(s) == std::string::npos; }

int Length(const std::string& s) {
    int n = 0;
    char32_t cp;
    for (size_t i = 0; i < s.size(); ++n) i += DecodeAt(s, i, cp);
    return n;
}

std::string Copy(const std::string& s, int index, int count) {
    if (count <= 0) return "";
    if (index < 1) index = 1;  // the original treats an index below 1 as 1
    const size_t b = ByteOffset(s, index - 1);
    if (b >= s.size()) return "";
    size_t e = b;
    char32_t cp;
    while (count > 0 && e < s.size()) {
        e += DecodeAt(s, e, cp);
        --count;
    }
    return s.substr(b, e - b);
}

std::string Copy(const std::string& s, int index) { return Copy(s, index, INT32_MAX); }

int PosEx(const std::string& sub, const std::string& s, int offset) {
    if (sub.empty() || offset < 1) return 0;
    const size_t from = ByteOffset(s, offset - 1);
    if (from >= s.size()) return 0;
    // Search from character boundaries only, so a match never starts inside a character.
    size_t i = from;
    char32_t cp;
    while (i < s.size()) {
        if (s.compare(i, sub.size(), sub) == 0) return CharsBefore(s, i) + 1;
        i += DecodeAt(s, i, cp);
    }
    return 0;
}

int Pos(const std::string& sub, const std::string& s) { return PosEx(sub, s, 1); }

void DeleteChars(std::string& s, int index, int count) {
    if (index < 1 || count <= 0) return;
    const size_t b = ByteOffset(s, index - 1);
    if (b >= s.size()) return;
    const size_t e = b + ByteOffset(s.substr(b), count);
    s.erase(b, e - b);
}

void InsertText(const std::string& sub, std::string& s, int index) {
    if (index < 1) index = 1;
    s.insert(ByteOffset(s, index - 1), sub);
}

char32_t UpperChar(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x178) return c;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

char32_t LowerChar(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return 'i';
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

std::string AsciiUpperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string AsciiLowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool AsciiSameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

std::string UpperCase(const std::string& s) {
    if (IsAscii(s)) return AsciiUpperCase(s);
    std::u32string u = Utf8Decode(s);
    for (char32_t& c : u) c = UpperChar(c);
    return Utf8Encode(u);
}

std::string LowerCase(const std::string& s) {
    if (IsAscii(s)) return AsciiLowerCase(s);
    std::u32string u = Utf8Decode(s);
    for (char32_t& c : u) c = LowerChar(c);
    return Utf8Encode(u);
}

namespace {

// Where a text's blanks end on the left, and begin on the right: the bytes
// each trim keeps, copied once.
size_t FirstKept(const std::string& s, size_t end) {
    size_t b = 0;
    while (b < end && IsBlankByte(static_cast<unsigned char>(s[b]))) ++b;
    return b;
}
size_t EndKept(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && IsBlankByte(static_cast<unsigned char>(s[e - 1]))) --e;
    return e;
}

}  // namespace

std::string TrimLeft(const std::string& s) { return s.substr(FirstKept(s, s.size())); }

std::string TrimRight(const std::string& s) { return s.substr(0, EndKept(s)); }

std::string Trim(const std::string& s) {
    const size_t e = EndKept(s), b = FirstKept(s, e);
    return s.substr(b, e - b);
}

std::string StringReplace(const std::string& s, const std::string& oldPattern,
                          const std::string& newPattern, unsigned flags) {
    if (oldPattern.empty()) return s;
    const bool all = flags & rfReplaceAll;
    if (!(flags & rfIgnoreCase)) {
        std::string out;
        size_t from = 0;
        while (true) {
            const size_t p = s.find(oldPattern, from);
            if (p == std::string::npos) break;
            out.append(s, from, p - from);
            out += newPattern;
            from = p + oldPattern.size();
            if (!all) break;
        }
        out.append(s, from, std::string::npos);
        return out;
    }
    // Case-insensitive: match on folded characters, copy the original bytes between matches.
    const std::u32string text = Utf8Decode(s);
    const std::u32string pat = Folded(oldPattern);
    std::u32string folded = text;
    for (char32_t& c : folded) c = UpperChar(c);
    std::u32string out;
    size_t from = 0;
    while (true) {
        const size_t p = folded.find(pat, from);
        if (p == std::u32string::npos) break;
        out.append(text, from, p - from);
        out += Utf8Decode(newPattern);
        from = p + pat.size();
        if (!all) break;
    }
    out.append(text, from, std::u32string::npos);
    return Utf8Encode(out);
}

std::string StringOfChar(char c, int count) { return count > 0 ? std::string(count, c) : ""; }

std::string StringOfChar(const std::string& ch, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += ch;
    return out;
}

std::string LeftStr(const std::string& s, int count) { return Copy(s, 1, count); }

std::string RightStr(const std::string& s, int count) {
    const int n = Length(s);
    if (count >= n) return s;
    return Copy(s, n - count + 1, count);
}

std::string MidStr(const std::string& s, int index, int count) { return Copy(s, index, count); }

std::string ReverseString(const std::string& s) {
    std::u32string u = Utf8Decode(s);
    std::reverse(u.begin(), u.end());
    return Utf8Encode(u);
}

std::string PadLeft(const std::string& s, int count, char fill) {
    const int n = Length(s);
    if (n >= count) return RightStr(s, count);
    return std::string(count - n, fill) + s;
}

std::string PadRight(const std::string& s, int count, char fill) {
    const int n = Length(s);
    if (n >= count) return LeftStr(s, count);
    return s + std::string(count - n, fill);
}

std::string QuotedStr(const std::string& s, char quote) {
    std::string out(1, quote);
    for (char c : s) {
        out += c;
        if (c == quote) out += quote;
    }
    out += quote;
    return out;
}

std::string DequotedStr(const std::string& s, char quote) {
    if (s.size() < 2 || s.front() != quote || s.back() != quote) return s;
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        out += s[i];
        if (s[i] == quote && i + 2 < s.size() && s[i + 1] == quote) ++i;
    }
    return out;
}

int CompareText(const std::string& a, const std::string& b) {
    // Names and codes are mostly ASCII, where folding is a byte's upper case
    // and accents cannot break ties.
    if (IsAscii(a) && IsAscii(b)) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const char x = AsciiUpper(a[i]), y = AsciiUpper(b[i]);
            if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    const std::u32string fa = Folded(a), fb = Folded(b);
    if (fa == fb) return 0;
    // Letters first without their accents; accents only break ties.
    std::u32string pa = fa, pb = fb;
    for (char32_t& c : pa) c = BaseLetter(c);
    for (char32_t& c : pb) c = BaseLetter(c);
    if (pa != pb) return pa < pb ? -1 : 1;
    return fa < fb ? -1 : 1;
}

bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

int CompareStr(const std::string& a, const std::string& b) {
    const std::u32string ua = Utf8Decode(a), ub = Utf8Decode(b);
    return ua < ub ? -1 : (ua == ub ? 0 : 1);
}

bool SameStr(const std::string& a, const std::string& b) { return a == b; }

bool StartsText(const std::string& prefix, const std::string& s) {
    // Plain ASCII on both sides compares byte by byte; only a head with other
    // characters (some of which fold to ASCII letters) is decoded and folded.
    if (s.size() >= prefix.size()) {
        bool ascii = true;
        for (size_t i = 0; i < prefix.size() && ascii; ++i)
            ascii = static_cast<unsigned char>(prefix[i]) < 0x80 && static_cast<unsigned char>(s[i]) < 0x80;
        if (ascii) return AsciiSameText(std::string_view(prefix), std::string_view(s).substr(0, prefix.size()));
    }
    const std::u32string p = Folded(prefix), t = Folded(s);
    return t.compare(0, p.size(), p) == 0 && t.size() >= p.size();
}

bool EndsText(const std::string& suffix, const std::string& s) {
    const std::u32string p = Folded(suffix), t = Folded(s);
    return t.size() >= p.size() && t.compare(t.size() - p.size(), p.size(), p) == 0;
}

bool ContainsText(const std::string& s, const std::string& sub) {
    return Folded(s).find(Folded(sub)) != std::u32string::npos;
}

bool StartsStr(const std::string& prefix, const std::string& s) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsStr(const std::string& suffix, const std::string& s) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> SplitString(const std::string& s, const std::string& delimiters) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    const std::u32string delims = Utf8Decode(delimiters);
    std::string current;
    char32_t cp;
    for (size_t i = 0; i < s.size();) {
        const int len = DecodeAt(s, i, cp);
        if (delims.find(cp) != std::u32string::npos) {
            out.push_back(current);
            current.clear();
        } else {
            current.append(s, i, len);
        }
        i += len;
    }
    out.push_back(current);
    return out;
}

std::string OnlyDigits(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

void WipeSecret(std::string& s) {
    s.assign(s.size(), '\0');
    s.clear();
}

bool IsDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace rtl
