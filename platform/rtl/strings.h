// Text routines of the original platform over UTF-8 text. Indexes and
// counts are in characters (code points), not bytes, and are 1-based where
// the original's were (Copy, Pos). Case mapping covers Latin (with
// accents), Greek and Cyrillic letters on its own tables, never the process
// locale: UpperCase("ação") is "AÇÃO". Bytes that are not valid UTF-8 count
// as one character each and pass through unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// One character at a time, for code that walks a text itself. AppendUtf8
// adds the UTF-8 bytes of cp to out. DecodeUtf8 reads the character that
// starts at byte i of s and moves i past it; a byte that does not start a
// valid character (stray Latin-1, a cut, overlong or surrogate sequence) is
// read as that byte's own value, i moves one byte and the result is false.
// i must be below s.size().
void AppendUtf8(std::string& out, char32_t cp);
bool DecodeUtf8(std::string_view s, size_t& i, char32_t& cp);

// Code points of a text and back. An invalid byte decodes into a private
// range (U+DC80..U+DCFF) that encodes back to the very same byte.
std::u32string Utf8Decode(const std::string& s);
std::string Utf8Encode(const std::u32string& s);
std::string Utf8Encode(char32_t c);
bool IsValidUtf8(const std::string& s);
// Code points of text that may have arrived in the 8-bit encoding: a byte
// that is not valid UTF-8 is read as the Latin-1 character of its value.
std::u32string Utf8DecodeLatin1(std::string_view s);
// Byte offset of the first byte that does not start a valid UTF-8 character, or npos.
size_t FirstInvalidUtf8(const std::string& s);

int Length(const std::string& s);
// Count characters from 1-based index; out-of-range parts are dropped.
std::string Copy(const std::string& s, int index, int count);
std::string Copy(const std::string& s, int index);  // to the end
// 1-based character position of sub in s, 0 when absent.
int Pos(const std::string& sub, const std::string& s);
int PosEx(const std::string& sub, const std::string& s, int offset = 1);
// Removes count characters from 1-based index, as the original's Delete.
void DeleteChars(std::string& s, int index, int count);
void InsertText(const std::string& sub, std::string& s, int index);

std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
inline std::string AnsiUpperCase(const std::string& s) { return UpperCase(s); }
inline std::string AnsiLowerCase(const std::string& s) { return LowerCase(s); }
char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);
// Case of the ASCII letters only, every other byte unchanged: for names,
// keywords and protocol tokens, which are ASCII by definition.
std::string AsciiUpperCase(std::string s);
std::string AsciiLowerCase(std::string s);
bool AsciiSameText(std::string_view a, std::string_view b);

// Blanks and control characters (<= ' ') off the ends.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

enum ReplaceFlags : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(const std::string& s, const std::string& oldPattern,
                          const std::string& newPattern, unsigned flags);

std::string StringOfChar(char c, int count);
std::string StringOfChar(const std::string& ch, int count);  // ch: one UTF-8 character
std::string LeftStr(const std::string& s, int count);
std::string RightStr(const std::string& s, int count);
std::string MidStr(const std::string& s, int index, int count);
std::string ReverseString(const std::string& s);
// Right- or left-aligns in count characters, cutting what does not fit.
std::string PadLeft(const std::string& s, int count, char fill = ' ');
std::string PadRight(const std::string& s, int count, char fill = ' ');

// 'It''s' style quoting, and its reverse (text not quoted is returned as is).
std::string QuotedStr(const std::string& s, char quote = '\'');
std::string DequotedStr(const std::string& s, char quote = '\'');

// Case-insensitive comparisons by character (accents fold too: "AÇÃO" = "ação").
bool SameText(const std::string& a, const std::string& b);
// <0, 0, >0. Orders by the letters without accents first ("Ábaco" < "Abade"),
// then by accents, so only texts equal but for case compare equal.
int CompareText(const std::string& a, const std::string& b);
int CompareStr(const std::string& a, const std::string& b);   // by code point
bool SameStr(const std::string& a, const std::string& b);
bool StartsText(const std::string& prefix, const std::string& s);
bool EndsText(const std::string& suffix, const std::string& s);
bool ContainsText(const std::string& s, const std::string& sub);
bool StartsStr(const std::string& prefix, const std::string& s);
bool EndsStr(const std::string& suffix, const std::string& s);

// Splits on any of the delimiter characters; empty parts are kept.
std::vector<std::string> SplitString(const std::string& s, const std::string& delimiters);

// Only the ASCII digits 0-9 of a text (document numbers, CNPJ...).
std::string OnlyDigits(const std::string& s);
// Whether a text is not empty and holds ASCII digits 0-9 only.
bool IsDigits(const std::string& s);
// Overwrites a text that held a secret (a password, a code, a hash of one)
// with zeros before it is dropped, so that no copy of it stays in the heap.
void WipeSecret(std::string& s);

}  // namespace rtl
