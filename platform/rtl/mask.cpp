// Edit-mask parsing and the text transformations built on it. The mask's
// trailing fields are found from the end, so a picture may itself contain
// an escaped ";" ("\;").
#include "platform/rtl/mask.h"

#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace rtl {

namespace {

bool IsLetter(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    if (c < 0xC0) return false;
    return c != 0xD7 && c != 0xF7 && (UpperChar(c) != c || LowerChar(c) != c || c == 0xDF);
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

EditMask::EditMask(const std::string& mask) {
    std::u32string m = Utf8Decode(mask);
    // Split off ";save;blank" from the end; a ";" preceded by "\" belongs to the picture.
    auto unescapedSemicolon = [&](size_t from_end_limit) -> long {
        for (long i = static_cast<long>(from_end_limit) - 1; i >= 0; --i) {
            if (m[i] == ';' && (i == 0 || m[i - 1] != '\\')) return i;
        }
        return -1;
    };
    std::u32string picture = m;
    long last = unescapedSemicolon(m.size());
    if (last >= 0) {
        long prev = unescapedSemicolon(static_cast<size_t>(last));
        if (prev >= 0) {
            // picture;save;blank
            const std::u32string saveField = m.substr(prev + 1, last - prev - 1);
            const std::u32string blankField = m.substr(last + 1);
            picture = m.substr(0, prev);
            save_ = saveField.empty() || saveField[0] != '0';
            if (!blankField.empty()) blank_ = blankField[0];
        } else {
            const std::u32string saveField = m.substr(last + 1);
            picture = m.substr(0, last);
            save_ = saveField.empty() || saveField[0] != '0';
        }
    }
    const FormatSettings& fs = DefaultFormatSettings();
    Case current = Case::None;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char32_t c = picture[i];
        Pos p;
        switch (c) {
            case '!':
                reverse_ = true;
                continue;
            case '>':
                if (i + 1 < picture.size() && picture[i + 1] == '<') {
                    current = Case::None;
                    ++i;
                } else {
                    current = Case::Upper;
                }
                continue;
            case '<':
                if (i + 1 < picture.size() && picture[i + 1] == '>') {
                    current = Case::None;
                    ++i;
                } else {
                    current = Case::Lower;
                }
                continue;
            case '\\':
                if (i + 1 < picture.size()) {
                    p.ch = picture[++i];
                    pos_.push_back(p);
                }
                continue;
            case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#':
                p.kind = Kind::Input;
                p.ch = c;
                p.letterCase = current;
                pos_.push_back(p);
                continue;
            case '_':
                p.ch = ' ';
                pos_.push_back(p);
                continue;
            case '/':
                p.ch = static_cast<unsigned char>(fs.DateSeparator);
                pos_.push_back(p);
                continue;
            case ':':
                p.ch = static_cast<unsigned char>(fs.TimeSeparator);
                pos_.push_back(p);
                continue;
            default:
                p.ch = c;
                pos_.push_back(p);
                continue;
        }
    }
}

bool EditMask::IsLiteral(int index) const {
    return index >= 0 && index < Length() && pos_[index].kind == Kind::Literal;
}

int EditMask::NextInput(int index) const {
    for (int i = index < 0 ? 0 : index; i < Length(); ++i)
        if (pos_[i].kind == Kind::Input) return i;
    return -1;
}

int EditMask::PrevInput(int index) const {
    for (int i = index >= Length() ? Length() - 1 : index; i >= 0; --i)
        if (pos_[i].kind == Kind::Input) return i;
    return -1;
}

bool EditMask::IsRequired(int index) const {
    if (index < 0 || index >= Length() || pos_[index].kind != Kind::Input) return false;
    const char32_t k = pos_[index].ch;
    return k == 'L' || k == 'A' || k == 'C' || k == '0';
}

bool EditMask::Accepts(int index, char32_t c) const {
    if (index < 0 || index >= Length()) return false;
    const Pos& p = pos_[index];
    if (p.kind == Kind::Literal) return c == p.ch;
    switch (p.ch) {
        case 'L': case 'l': return IsLetter(c);
        case 'A': case 'a': return IsLetter(c) || IsDigit(c);
        case '0': case '9': return IsDigit(c);
        case '#': return IsDigit(c) || c == '+' || c == '-';
        default: return c >= ' ';
    }
}

char32_t EditMask::Convert(int index, char32_t c) const {
    if (index < 0 || index >= Length()) return c;
    switch (pos_[index].letterCase) {
        case Case::Upper: return UpperChar(c);
        case Case::Lower: return LowerChar(c);
        default: return c;
    }
}

std::string EditMask::Build(const std::string& value, char32_t blank, bool valueHasLiterals) const {
    const std::u32string v = Utf8Decode(value);
    std::u32string out(pos_.size(), U' ');
    if (valueHasLiterals) {
        size_t vi = 0;
        for (size_t i = 0; i < pos_.size(); ++i) {
            const Pos& p = pos_[i];
            if (p.kind == Kind::Literal) {
                out[i] = p.ch;
                if (vi < v.size() && v[vi] == p.ch) ++vi;
            } else {
                out[i] = vi < v.size() ? Convert(static_cast<int>(i), v[vi++]) : blank;
            }
        }
        return Utf8Encode(out);
    }
    if (!reverse_) {
        size_t vi = 0;
        for (size_t i = 0; i < pos_.size(); ++i) {
            const Pos& p = pos_[i];
            if (p.kind == Kind::Literal) out[i] = p.ch;
            else out[i] = vi < v.size() ? Convert(static_cast<int>(i), v[vi++]) : blank;
        }
    } else {
        long vi = static_cast<long>(v.size()) - 1;
        for (long i = static_cast<long>(pos_.size()) - 1; i >= 0; --i) {
            const Pos& p = pos_[i];
            if (p.kind == Kind::Literal) out[i] = p.ch;
            else out[i] = vi >= 0 ? Convert(static_cast<int>(i), v[vi--]) : blank;
        }
    }
    return Utf8Encode(out);
}

std::string EditMask::EmptyText() const { return Build("", blank_, false); }

std::string EditMask::Display(const std::string& value) const { return Build(value, blank_, save_); }

std::string EditMask::Value(const std::string& display) const {
    const std::u32string d = Utf8Decode(display);
    std::u32string out;
    for (size_t i = 0; i < pos_.size(); ++i) {
        const char32_t c = i < d.size() ? d[i] : U' ';
        if (pos_[i].kind == Kind::Literal) {
            if (save_) out += pos_[i].ch;
        } else {
            out += c == blank_ ? U' ' : c;
        }
    }
    if (!save_) {
        if (reverse_) {
            size_t b = 0;
            while (b < out.size() && out[b] == U' ') ++b;
            out.erase(0, b);
        } else {
            while (!out.empty() && out.back() == U' ') out.pop_back();
        }
    }
    return Utf8Encode(out);
}

bool EditMask::Validate(const std::string& display, int* badIndex) const {
    const std::u32string d = Utf8Decode(display);
    for (size_t i = 0; i < pos_.size(); ++i) {
        if (pos_[i].kind == Kind::Literal) continue;
        const char32_t c = i < d.size() ? d[i] : blank_;
        const bool empty = c == blank_ || c == U' ';
        const bool ok = empty ? !IsRequired(static_cast<int>(i)) : Accepts(static_cast<int>(i), c);
        if (!ok) {
            if (badIndex) *badIndex = static_cast<int>(i);
            return false;
        }
    }
    return true;
}

std::string EditMask::Fit(const std::string& text) const {
    const std::u32string t = Utf8Decode(text);
    const long n = Length();
    const long m = static_cast<long>(t.size());
    const bool fromRight = reverse_ && !save_;
    auto at = [&](long k) { return fromRight ? t[m - 1 - k] : t[k]; };
    std::u32string out(pos_.size(), blank_);
    long ti = 0;
    for (long k = 0; k < n; ++k) {
        const long i = fromRight ? n - 1 - k : k;
        const Pos& p = pos_[i];
        if (p.kind == Kind::Literal) {
            out[i] = p.ch;
            if (ti < m && at(ti) == p.ch) ++ti;
            continue;
        }
        const int index = static_cast<int>(i);
        while (ti < m && at(ti) != U' ' && at(ti) != blank_ && !Accepts(index, at(ti))) ++ti;
        if (ti >= m) continue;
        const char32_t c = at(ti++);
        if (c != U' ' && c != blank_) out[i] = Convert(index, c);
    }
    return Utf8Encode(out);
}

std::string EditMask::Layout(const std::string& value, char32_t blank) const {
    return Build(value, blank, save_);
}

std::string FormatMaskText(const std::string& mask, const std::string& value) {
    // The original lays the value in with plain spaces for what is missing,
    // not with the mask's blank character.
    return EditMask(mask).Layout(value, U' ');
}

}  // namespace rtl
