// Character-level text routines on UTF-8 text.
#include <gtest/gtest.h>

#include "platform/rtl/strings.h"

using namespace rtl;

namespace {

TEST(Strings, CountsCharactersNotBytes) {
    EXPECT_EQ(Length("ação"), 4);
    EXPECT_EQ(Length(""), 0);
    EXPECT_EQ(Copy("ação", 2, 2), "çã");
    EXPECT_EQ(Copy("ação", 0, 2), "aç");  // index below 1 counts as 1
    EXPECT_EQ(Copy("ação", 4, 10), "o");
    EXPECT_EQ(Copy("ação", 5, 1), "");
    EXPECT_EQ(Copy("ação", 2, 0), "");
    EXPECT_EQ(Copy("ação", 3), "ão");
    EXPECT_EQ(Pos("ão", "ação"), 3);
    EXPECT_EQ(Pos("x", "ação"), 0);
    EXPECT_EQ(Pos("", "ação"), 0);
    EXPECT_EQ(PosEx("a", "banana", 3), 4);
    EXPECT_EQ(PosEx("a", "banana", 7), 0);
    EXPECT_EQ(LeftStr("São Paulo", 3), "São");
    EXPECT_EQ(RightStr("São Paulo", 5), "Paulo");
    EXPECT_EQ(RightStr("ab", 5), "ab");
    EXPECT_EQ(ReverseString("ação"), "oãça");
    std::string s = "coração";
    DeleteChars(s, 5, 2);
    EXPECT_EQ(s, "corao");
    InsertText("çã", s, 5);
    EXPECT_EQ(s, "coração");
}

TEST(Strings, InvalidBytesAreOneCharacterEachAndSurvive) {
    const std::string latin1 = "a\xE7\xE3o";  // "ação" in Latin-1 bytes
    EXPECT_FALSE(IsValidUtf8(latin1));
    EXPECT_TRUE(IsValidUtf8("ação"));
    EXPECT_EQ(Length(latin1), 4);
    EXPECT_EQ(Copy(latin1, 2, 2), "\xE7\xE3");
    EXPECT_EQ(Utf8Encode(Utf8Decode(latin1)), latin1);
    EXPECT_EQ(UpperCase(latin1), "A\xE7\xE3O");
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong "/"
}

TEST(Strings, DecodeUtf8StepsOneCharacterAndTakesBadBytesAsThemselves) {
    struct Case {
        const char* text;
        char32_t cp;
        size_t next;
        bool valid;
    } cases[] = {
        {"A", U'A', 1, true},
        {"\xC3\xA7x", U'\u00E7', 2, true},          // ç
        {"\xE2\x82\xAC", U'\u20AC', 3, true},        // €
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
        {"\xE7\xE3o", 0xE7, 1, false},               // Latin-1 ç
        {"\xE2\x82", 0xE2, 1, false},                // cut short
        {"\xC0\xAF", 0xC0, 1, false},                // overlong "/"
        {"\xED\xA0\x80", 0xED, 1, false},            // surrogate half
        {"\xF5\x80\x80\x80", 0xF5, 1, false},        // past U+10FFFF
        {"\x80", 0x80, 1, false},                     // stray continuation byte
    };
    for (const Case& c : cases) {
        size_t i = 0;
        char32_t cp = 0;
        EXPECT_EQ(DecodeUtf8(c.text, i, cp), c.valid) << c.text;
        EXPECT_EQ(cp, c.cp) << c.text;
        EXPECT_EQ(i, c.next) << c.text;
        if (c.valid) {
            std::string again;
            AppendUtf8(again, cp);
            EXPECT_EQ(again, std::string(c.text, c.next));
        }
    }
    // Walking from an offset inside a text.
    const std::string text = "ab\xC3\xA7\xE7";
    size_t i = 2;
    char32_t cp = 0;
    EXPECT_TRUE(DecodeUtf8(text, i, cp));
    EXPECT_EQ(cp, U'\u00E7');
    EXPECT_FALSE(DecodeUtf8(text, i, cp));
    EXPECT_EQ(cp, 0xE7u);
    EXPECT_EQ(i, text.size());
}

TEST(Strings, CaseMappingWithAccents) {
    struct Case {
        const char* lower;
        const char* upper;
    } cases[] = {
        {"ação", "AÇÃO"}, {"árvore é ótima", "ÁRVORE É ÓTIMA"}, {"über", "ÜBER"},
        {"ñandú", "ÑANDÚ"}, {"łódź", "ŁÓDŹ"}, {"straße", "STRAßE"}, {"abc123", "ABC123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperCase(c.lower), c.upper);
        EXPECT_EQ(LowerCase(c.upper), c.lower);
    }
    EXPECT_EQ(AnsiUpperCase("çé"), "ÇÉ");
    EXPECT_EQ(UpperCase("ÿ"), "Ÿ");
}

TEST(Strings, TrimDropsBlanksAndControls) {
    EXPECT_EQ(Trim(" \t\r\n ação \x01"), "ação");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
    EXPECT_EQ(Trim("    "), "");
    EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is a character, not a blank
}

TEST(Strings, StringReplaceFlags) {
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", 0), "a+b-c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
    EXPECT_EQ(StringReplace("Ação AÇÃO", "ação", "x", rfReplaceAll | rfIgnoreCase), "x x");
    EXPECT_EQ(StringReplace("Ação AÇÃO", "ação", "x", rfReplaceAll), "Ação AÇÃO");
    EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST(Strings, ComparisonsIgnoreCaseAndAccentsCase) {
    EXPECT_TRUE(SameText("AÇÃO", "ação"));
    EXPECT_FALSE(SameText("acao", "ação"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_EQ(CompareText("ABC", "abc"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_LT(CompareText("Ábaco", "abade"), 0);  // accents do not send a word past "Z"
    EXPECT_LT(CompareText("éter", "Zebra"), 0);
    EXPECT_LT(CompareText("acao", "ação"), 0);    // equal letters: the accent breaks the tie
    EXPECT_NE(CompareText("acao", "ação"), 0);
    EXPECT_LT(CompareStr("B", "a"), 0);
    EXPECT_TRUE(StartsText("NF", "nfe.xml"));
    EXPECT_FALSE(StartsText("nfe.xml", "NF"));
    EXPECT_TRUE(StartsText("AÇÃ", "ação fiscal"));
    EXPECT_TRUE(StartsText("SALVAR", "\u017Falvar"));  // the long s folds to S, as the slow path says
    EXPECT_FALSE(StartsText("SALVAR", "\u017Falva"));
    EXPECT_TRUE(EndsText(".XML", "nfe.xml"));
    EXPECT_FALSE(EndsText("longer.xml", "a.xml"));
    EXPECT_TRUE(ContainsText("Nota Fiscal", "FISCAL"));
    EXPECT_TRUE(StartsStr("ab", "abc"));
    EXPECT_FALSE(StartsStr("AB", "abc"));
}

// ASCII case for names and tokens: letters beyond ASCII pass unchanged; a
// comparison of ASCII texts orders as the accent-aware one does.
TEST(Strings, AsciiCaseLeavesOtherLettersAlone) {
    EXPECT_EQ(AsciiUpperCase("nota_entrada ção"), "NOTA_ENTRADA çãO");
    EXPECT_EQ(AsciiLowerCase("Content-Type AÇÃO"), "content-type aÇÃo");
    EXPECT_TRUE(AsciiSameText("Content-Length", "content-length"));
    EXPECT_FALSE(AsciiSameText("ação", "AÇÃO"));
    EXPECT_FALSE(AsciiSameText("abc", "abcd"));
    for (auto [a, b] : {std::pair{"ab", "abc"}, std::pair{"A_B", "a[b"}, std::pair{"", "x"}, std::pair{"Zeta", "zeta"}}) {
        const int rapida = CompareText(a, b);
        const int geral = CompareText(std::string(a) + "ç", std::string(b) + "ç");
        EXPECT_EQ(rapida < 0, geral < 0) << a << " " << b;
        EXPECT_EQ(rapida == 0, geral == 0) << a << " " << b;
    }
    EXPECT_EQ(UpperCase("cfop"), "CFOP");
    EXPECT_EQ(LowerCase("AÇÃO e CFOP"), "ação e cfop");
}

TEST(Strings, BuildersAndQuoting) {
    EXPECT_EQ(StringOfChar('*', 3), "***");
    EXPECT_EQ(StringOfChar('*', -1), "");
    EXPECT_EQ(StringOfChar("ç", 2), "çç");
    EXPECT_EQ(QuotedStr("It's"), "'It''s'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(DequotedStr("'It''s'"), "It's");
    EXPECT_EQ(DequotedStr("plain"), "plain");
    EXPECT_EQ(PadLeft("42", 5, '0'), "00042");
    EXPECT_EQ(PadRight("ação", 6), "ação  ");
    EXPECT_EQ(PadRight("abcdef", 3), "abc");
    EXPECT_EQ(OnlyDigits("12.345.678/0001-90"), "12345678000190");
}

TEST(Strings, IsDigitsWantsAtLeastOneDigitAndNothingElse) {
    const struct {
        const char* texto;
        bool digitos;
    } casos[] = {{"5102", true}, {"0", true}, {"", false}, {" 5102", false}, {"51.02", false},
                 {"-1", false},  {"٣", false}, {"12a", false}};
    for (const auto& c : casos) EXPECT_EQ(IsDigits(c.texto), c.digitos) << '"' << c.texto << '"';
}

TEST(Strings, SplitStringKeepsEmptyParts) {
    EXPECT_EQ(SplitString("a;b;;c", ";"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(SplitString("a,b;c", ",;"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitString("x;", ";"), (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(SplitString("", ";"), std::vector<std::string>{});
    EXPECT_EQ(SplitString("açb", "ç"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
