// The numeric edit as a person types into it: what goes in, the sign and
// decimal rules, the display when leaving and entering, and the range check
// that keeps the focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/forms/U_NumEdit.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless.h"
#include "platform/ui/stdctrls.h"

using korva::TNumEdit;

namespace {

class NumEdit : public ::testing::Test {
protected:
    void SetUp() override {
        form = ui::Create<ui::Form>(ui::Application);
        form->Name = "F_NumEdit";
        form->SetBounds(0, 0, 300, 200);
        num = new TNumEdit(form);
        num->Name = "NumEdit1";
        num->Parent = form;
        num->TabOrder = 0;
        other = new ui::Edit(form);
        other->Name = "Edit2";
        other->Parent = form;
        other->TabOrder = 1;
        form->Show();
    }
    void TearDown() override { form->Free(); }

    // Focuses the field, puts the text in and the caret at the end, as
    // typing it from an empty field would leave it.
    void Holding(const std::string& text, int caret = -1) {
        ASSERT_TRUE(ui::Application->UserFocus(num));
        num->Text = text;
        num->SelLength = 0;
        num->SelStart = caret < 0 ? rtl::Length(text) : caret;
    }
    void Type(const std::string& keys) { ASSERT_TRUE(ui::Application->UserType(num, keys)); }
    int Beeps() const { return ui::Application->BeepCount(); }

    ui::HeadlessRunner runner;
    ui::Form* form = nullptr;
    TNumEdit* num = nullptr;
    ui::Edit* other = nullptr;
};

TEST_F(NumEdit, TypedValueShowsSeparatorsWhenLeftAndPlainWhenEnteredAgain) {
    ASSERT_TRUE(ui::Application->UserFocus(num));
    EXPECT_EQ(num->Text(), "0,00");
    EXPECT_EQ(num->SelLength(), 4);  // entering selects all, so typing replaces it
    Type("1234,5");
    EXPECT_DOUBLE_EQ(num->Value(), 1234.5);
    ASSERT_TRUE(ui::Application->UserFocus(other));
    EXPECT_EQ(num->Text(), "1.234,50");
    ASSERT_TRUE(ui::Application->UserFocus(num));
    EXPECT_EQ(num->Text(), "1234,50");
    EXPECT_DOUBLE_EQ(num->Value(), 1234.5);

    num->ShowSeparator = false;
    ASSERT_TRUE(ui::Application->UserFocus(other));
    EXPECT_EQ(num->Text(), "1234,50");
}

TEST_F(NumEdit, KeysOutsideANumberAreRefusedWithABeep) {
    struct Case {
        const char* name;
        std::string text;
        int caret;
        int decimals;
        std::string keys;
        std::string after;
        int beeps;
    } cases[] = {
        {"letters and blanks", "12", -1, 2, "a b", "12", 3},
        {"a period types the decimal comma", "12", -1, 2, ".5", "12,5", 0},
        {"no separator with 0 decimals", "12", -1, 0, ",", "12", 1},
        {"third decimal digit at the end", "1,25", -1, 2, "7", "1,25", 1},
        {"nothing before the minus sign", "-5", 0, 2, "3", "-5", 1},
        {"backspace at the end of a full decimal part", "1,25", -1, 2, "\b", "1,2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        num->Decimals = c.decimals;
        Holding(c.text, c.caret);
        int before = Beeps();
        Type(c.keys);
        EXPECT_EQ(num->Text(), c.after);
        EXPECT_EQ(Beeps() - before, c.beeps);
        ASSERT_TRUE(ui::Application->UserFocus(other));
    }
}

TEST_F(NumEdit, MinusTogglesTheSignKeepingTheCaret) {
    Holding("12,5", 1);
    Type("-");
    EXPECT_EQ(num->Text(), "-12,5");
    EXPECT_DOUBLE_EQ(num->Value(), -12.5);
    EXPECT_EQ(num->SelStart(), 2);  // same distance from the end
    Type("-");
    EXPECT_EQ(num->Text(), "12,5");
    EXPECT_DOUBLE_EQ(num->Value(), 12.5);
    EXPECT_EQ(num->SelStart(), 1);

    Holding("0", 1);
    Type("-");
    EXPECT_EQ(num->Text(), "0");

    // Over a whole selection the minus is typed as the start of a new number.
    Holding("12,5");
    num->SelectAll();
    Type("-3");
    EXPECT_EQ(num->Text(), "-3");
    EXPECT_DOUBLE_EQ(num->Value(), -3);
}

TEST_F(NumEdit, DecimalSeparatorJumpsOrKeepsOnlyDecimalsDigits) {
    // A separator already there: the caret jumps right after it.
    Holding("12,34", 1);
    Type(",");
    EXPECT_EQ(num->Text(), "12,34");
    EXPECT_EQ(num->SelStart(), 3);

    // Typed inside a longer number: the digits after it are cut to Decimals.
    Holding("12345", 2);
    Type(",");
    EXPECT_EQ(num->Text(), "12,34");
    EXPECT_DOUBLE_EQ(num->Value(), 12.34);

    // A full decimal part with the caret inside it: the digit takes the
    // place of the last one.
    Holding("1,25", 2);
    Type("9");
    EXPECT_EQ(num->Text(), "1,92");
    // Backspace there removes just the digit before the caret.
    Holding("1,25", 3);
    Type("\b");
    EXPECT_EQ(num->Text(), "1,5");
}

TEST_F(NumEdit, LeavingOutOfRangeKeepsTheFocus) {
    num->MinValue = 1;
    num->MaxValue = 10;
    int fired = 0;
    Holding("0");
    int before = Beeps();
    ui::Application->UserFocus(other);
    EXPECT_TRUE(num->Focused());
    EXPECT_EQ(Beeps() - before, 1);
    EXPECT_EQ(num->SelLength(), rtl::Length(num->Text()));

    num->OnOutOfRange = [&](ui::Component*) { ++fired; };
    before = Beeps();
    ui::Application->UserFocus(other);
    EXPECT_TRUE(num->Focused());
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Beeps(), before);

    Type("5");
    int exits = 0;
    num->OnExit = [&](ui::Component*) { ++exits; };
    ASSERT_TRUE(ui::Application->UserFocus(other));
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(exits, 1);

    // Without limits any value passes.
    num->MinValue = 0;
    num->MaxValue = 0;
    Holding("-500");
    ASSERT_TRUE(ui::Application->UserFocus(other));
    EXPECT_TRUE(other->Focused());
}

TEST_F(NumEdit, TextToValue) {
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"1.234,56", 1234.56}, {"-12,5", -12.5}, {"12,3,4", 12.34}, {"abc", 0}, {"-", 0}, {"R$ -7", 7},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TNumEdit::TextoParaValor(c.text), c.value) << c.text;

    num->Text = "NumEdit1";  // the placeholder of an unset field
    EXPECT_DOUBLE_EQ(num->Value(), 0);
    num->Value = 3.456;
    EXPECT_EQ(num->Text(), "3,46");
    num->Decimals = 0;
    EXPECT_EQ(num->Text(), "3");
}

}  // namespace
