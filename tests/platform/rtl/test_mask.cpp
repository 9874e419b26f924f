// Edit masks and FormatMaskText.
#include <gtest/gtest.h>

#include "platform/rtl/mask.h"

using namespace rtl;

namespace {

// A mask has three fields split by semicolons: the picture, whether the saved value carries the
// literals (0 or 1), and the blank character. With "99-9999;0;_" and "123", 1 and 2 fill the first
// positions, the dash is copied, 3 follows, and the three positions left become spaces rather than
// the "_" of the third field.
TEST(FormatMaskText, LaysValueIntoTheMask) {
    struct Case {
        const char* mask;
        const char* value;
        const char* expected;
    } cases[] = {
        // The 44-digit access key of an electronic invoice split by its literals.
        {"99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_",
         "35240112345678000190550010000001231000001234",
         "35-2401-12.345.678/0001-90-55-001-000000123-100000123-4"},
        {"99-9999;0;_", "123456", "12-3456"},
        {"99-9999;0;_", "123", "12-3   "},        // missing characters are blanks
        {"00.000.000/0000-00;0;_", "12345678000190", "12.345.678/0001-90"},
        {"000.000.000-00;0; ", "12345678909", "123.456.789-09"},
        {"00000-000;0;_", "01310100", "01310-100"},
        {">LL-0000;0;_", "abc1234", "AB-C123"},   // no checking, only placement and case
        {">L<ll;0;_", "ABC", "Abc"},
        {"\\(00\\) 0000-0000;0;_", "1133334444", "(11) 3333-4444"},
        {"(00) 0000-0000;1;_", "(11) 3333-4444", "(11) 3333-4444"},
        {"(00) 0000-0000;1;_", "1133334444", "(11) 3333-4444"},
        {"00/00/0000;0;_", "31012024", "31/01/2024"},
        {"00:00;0;_", "1030", "10:30"},
    };
    for (const auto& c : cases) {
        // ">" and "<" switch the case of what follows and take no position: ">L<ll" turns "ABC"
        // into "Abc". A mask whose second field is 1 takes the value with or without its literals,
        // so both phone rows give the same text.
        EXPECT_EQ(FormatMaskText(c.mask, c.value), c.expected) << c.mask;
    }
    // "!" fills from the right: missing characters are the leading ones.
    EXPECT_EQ(FormatMaskText("!99-9999;0;_", "123"), "  - 123");
    // A value that fills every position comes out the same from either side.
    EXPECT_EQ(FormatMaskText("!99-9999;0;_", "123456"), "12-3456");
}

TEST(EditMask, FieldsAndPositions) {
    // "!" and ">" take no position, so the picture is LL-00: five positions counted from 0, with
    // the literal at 2.
    EditMask m("!>LL-00;0;*");
    EXPECT_FALSE(m.SaveLiterals());
    EXPECT_EQ(m.Blank(), U'*');
    EXPECT_TRUE(m.RightToLeft());
    EXPECT_EQ(m.Length(), 5);
    EXPECT_TRUE(m.IsLiteral(2));
    EXPECT_TRUE(m.IsRequired(0));
    EXPECT_TRUE(m.Accepts(0, U'ç'));
    EXPECT_FALSE(m.Accepts(0, U'1'));
    EXPECT_TRUE(m.Accepts(3, U'7'));
    EXPECT_EQ(m.Convert(0, U'ç'), U'Ç');
    EXPECT_EQ(m.EmptyText(), "**-**");
    // Both searches may start on a literal and step off it in their own direction; -1 means no
    // input position is left.
    EXPECT_EQ(m.NextInput(2), 3);
    EXPECT_EQ(m.PrevInput(2), 1);
    EXPECT_EQ(m.NextInput(5), -1);
    EditMask defaults("999");
    // With the second and third fields left out, literals are saved and the blank is "_".
    EXPECT_TRUE(defaults.SaveLiterals());
    EXPECT_EQ(defaults.Blank(), U'_');
    EditMask escaped("a\\;b;0;_");  // an escaped ";" stays in the picture
    EXPECT_FALSE(escaped.SaveLiterals());
    EXPECT_EQ(escaped.Length(), 3);
}

TEST(EditMask, DisplayValueAndValidation) {
    EditMask cnpj("00.000.000/0000-00;0;_");
    // Unlike FormatMaskText, Display shows missing positions with the mask's own blank. Value
    // reverses this, dropping the literals and the unfilled tail.
    EXPECT_EQ(cnpj.Display("123"), "12.3__.___/____-__");
    EXPECT_EQ(cnpj.Value("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(cnpj.Value("12.3__.___/____-__"), "123");
    EXPECT_TRUE(cnpj.Validate("12.345.678/0001-90"));
    int bad = -1;
    EXPECT_FALSE(cnpj.Validate("12.345.678/0001-9_", &bad));
    // The index counts literals as well: the last of the 18 positions is 17.
    EXPECT_EQ(bad, 17);
    EXPECT_FALSE(cnpj.Validate("12.345.678/0001-9x", &bad));

    EditMask phone("(00) 9999-9999;1;_");
    EXPECT_EQ(phone.Value("(11) 3333-4444"), "(11) 3333-4444");
    EXPECT_TRUE(phone.Validate("(11) ____-____"));  // 9 is optional
    // Each 0 must be filled, so one missing digit in the brackets fails, while the eight 9
    // positions may all stay blank.
    EXPECT_FALSE(phone.Validate("(1_) ____-____"));

    EditMask sign("#99;0;_");
    EXPECT_TRUE(sign.Validate("-12"));
    EXPECT_FALSE(sign.Validate("x12"));
    EditMask any("CCc;0;_");
    // C needs a character and c may stay blank: "a#" fills both C positions here, while "a__"
    // leaves the second one empty.
    EXPECT_TRUE(any.Validate("a#_"));
    EXPECT_FALSE(any.Validate("a__"));
}

TEST(EditMask, FitTakesTextWithOrWithoutLiterals) {
    struct Case {
        const char* mask;
        const char* text;
        const char* shown;
        const char* value;
    } cases[] = {
        {"00.000.000/0000-00;0;_", "12345678000190", "12.345.678/0001-90", "12345678000190"},
        {"00.000.000/0000-00;0;_", "12.345.678/0001-90", "12.345.678/0001-90", "12345678000190"},
        {"00.000.000/0000-00;0;_", "123", "12.3__.___/____-__", "123"},
        {"00.000.000/0000-00;0;_", "", "__.___.___/____-__", ""},
        {"!99/99/9999;1;_", "  /  /    ", "__/__/____", "  /  /    "},  // the empty date
        {"!99/99/9999;1;_", "05/12/2023", "05/12/2023", "05/12/2023"},
        {"!99/99/9999;1;_", "05122023", "05/12/2023", "05/12/2023"},
        {"99999-999;1;_", "01310100", "01310-100", "01310-100"},
        {">LL-00;0;_", "ab12", "AB-12", "AB12"},
        {"!999;0;_", "12", "_12", "12"},  // filled from the right
        {"!999;0;_", " 12", "_12", "12"},
        {"!999;0;_", "1  ", "1__", "1  "},
    };
    for (const auto& c : cases) {
        EditMask m(c.mask);
        const std::string shown = m.Fit(c.text);
        EXPECT_EQ(shown, c.shown) << c.mask << " / " << c.text;
        EXPECT_EQ(m.Value(shown), c.value) << c.mask << " / " << c.text;
        // What a stored value shows comes back unchanged.
        EXPECT_EQ(m.Fit(m.Value(shown)), shown) << c.mask << " / " << c.text;
    }
}

}  // namespace
