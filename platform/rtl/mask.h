// Edit masks of the original platform's masked edits and FormatMaskText.
// A mask is "picture[;save[;blank]]": save 0 means the stored text leaves
// the literals out (default 1, kept), blank is the character an empty
// position shows (default '_'). In the picture: L/l letter, A/a letter or
// digit, C/c any character, 0/9 digit, # digit or sign (upper case required,
// lower case optional); > upper-cases and < lower-cases what follows, <>
// stops; \ makes the next character a literal; _ is a literal blank; "/" and
// ":" are the date and time separators; "!" fills optional positions from
// the right; anything else is a literal.
#pragma once

#include <string>
#include <vector>

namespace rtl {

class EditMask {
public:
    explicit EditMask(const std::string& mask);

    bool SaveLiterals() const { return save_; }
    char32_t Blank() const { return blank_; }
    bool RightToLeft() const { return reverse_; }
    // Positions of the displayed text, literals included.
    int Length() const { return static_cast<int>(pos_.size()); }
    bool IsLiteral(int index) const;
    // The first input position at or after / at or before index, or -1.
    int NextInput(int index) const;
    int PrevInput(int index) const;
    bool IsRequired(int index) const;
    // Whether c may go at the position, and c with the position's case applied.
    bool Accepts(int index, char32_t c) const;
    char32_t Convert(int index, char32_t c) const;

    // What an empty edit shows: literals and blanks.
    std::string EmptyText() const;
    // The displayed text for a stored value (as FormatMaskText, blanks shown
    // with the blank character).
    std::string Display(const std::string& value) const;
    // The same with another character for missing positions.
    std::string Layout(const std::string& value, char32_t blank) const;
    // The value a display text stores: literals only when SaveLiterals,
    // blanks as spaces, trailing (or, filling from the right, leading) blanks off.
    std::string Value(const std::string& display) const;
    // The displayed text for any text, with or without its literals (what a
    // masked edit shows for whatever it was given): literals are taken where
    // they match, characters that fit no position are skipped, spaces and
    // blanks leave the position empty (shown as the blank). Fills from the
    // right when "!" is set and literals are not saved, as Display does.
    std::string Fit(const std::string& text) const;
    // Required positions filled and every character of its class; the
    // 0-based position of the first fault goes to badIndex.
    bool Validate(const std::string& display, int* badIndex = nullptr) const;

private:
    enum class Kind { Literal, Input };
    enum class Case { None, Upper, Lower };
    struct Pos {
        Kind kind = Kind::Literal;
        char32_t ch = 0;  // the literal, or the class letter of an input
        Case letterCase = Case::None;
    };
    std::string Build(const std::string& value, char32_t blank, bool valueHasLiterals) const;
    std::vector<Pos> pos_;
    bool save_ = true;
    char32_t blank_ = '_';
    bool reverse_ = false;
};

// The value laid into the mask, missing characters shown as blanks: with
// "99-9999;0;_" the value "123456" gives "12-3456". When the mask saves its
// literals the value is expected to carry them and is padded around them.
std::string FormatMaskText(const std::string& mask, const std::string& value);

// The message of a masked edit left with an incomplete or wrong value.
constexpr const char* SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";

}  // namespace rtl
