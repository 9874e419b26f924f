// Filter expressions: or / and / not, parentheses, comparisons of a field
// with a literal or another field, IS [NOT] NULL. Field names are looked up
// when the filter is evaluated (the dataset may be closed when it is set);
// names with blanks are written [like this] or "like this".
#include "platform/db/filter.h"

#include <cctype>

#include "platform/db/internal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace db {

// Turns a filter text into a tree of conditions and tests that tree against a dataset's current
// row. Parser reads one token ahead and builds the nodes by recursive descent, with one method per
// level of precedence. The tree holds field names and literal values, no pointers to fields, so it
// can be kept and evaluated for row after row. EvaluateFilter walks it, fetches the operands, fits
// literals to the field they meet, and compares.
struct FilterNode {
    enum Kind { Or, And, Not, Compare, IsNull, IsNotNull } kind = Compare;
    // And and Or use both children, Not uses only the left, and the comparison and null tests have
    // none.
    std::shared_ptr<FilterNode> left, right;
    // Compare: left operand and right operand
    std::string op;
    // Each flag tells which half of its operand counts: the name when true, the value when false.
    bool leftIsField = false, rightIsField = false;
    std::string leftName, rightName;
    rtl::Variant leftValue, rightValue;
};

namespace {

using Node = FilterNode;

// The text is already unwrapped: names come without brackets or quotes, strings without their
// quotes and with doubled ones reduced.
struct Token {
    enum Type { End, Name, String, Number, Op, LParen, RParen } type = End;
    std::string text;
};

class Parser {
public:
    // Reads the first token at once. From here on tok_ is the next token not yet consumed, and the
    // parse methods rely on that.
    explicit Parser(const std::string& text) : s_(text) { Advance(); }

    std::shared_ptr<Node> ParseAll() {
        auto n = ParseOr();
        // Anything left after a complete condition is an error: "A = 1 B" stops here at B. An
        // empty text fails earlier, where an operand is expected.
        if (tok_.type != Token::End) Fail("unexpected '" + tok_.text + "'");
        return n;
    }

private:
    [[noreturn]] void Fail(const std::string& why) {
        throw EDatabaseError("Filter expression incorrectly formatted: " + why + " in \"" + s_ + "\"");
    }

    void Advance() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
        // Reset first, so reaching the end of the text leaves an End token and further calls keep
        // giving End.
        tok_ = Token{};
        if (i_ >= s_.size()) return;
        char c = s_[i_];
        if (c == '(') {
            tok_ = {Token::LParen, "("};
            ++i_;
        } else if (c == ')') {
            tok_ = {Token::RParen, ")"};
            ++i_;
        } else if (c == '\'') {
            std::string v;
            ++i_;
            for (;;) {
                if (i_ >= s_.size()) Fail("unterminated text");
                if (s_[i_] == '\'') {
                    // Two quotes in a row stand for one inside the text: 'a''b' reads as a'b. A
                    // single quote ends it.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
                        v += '\'';
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                v += s_[i_++];
            }
            tok_ = {Token::String, v};
        } else if (c == '[' || c == '"') {
            char close = c == '[' ? ']' : '"';
            // The first closing mark ends the name; there is no way to escape one within it.
            size_t j = s_.find(close, i_ + 1);
            if (j == std::string::npos) Fail("unterminated name");
            tok_ = {Token::Name, s_.substr(i_ + 1, j - i_ - 1)};
            i_ = j + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   ((c == '-' || c == '+') && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))) {
            // A sign belongs to the number only when a digit follows it, as in "A = -5"; the
            // grammar has no arithmetic. Starting at i_ + 1 steps over that sign or the first
            // digit.
            size_t j = i_ + 1;
            while (j < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[j])) || s_[j] == '.')) ++j;
            tok_ = {Token::Number, s_.substr(i_, j - i_)};
            i_ = j;
        } else if (c == '=' || c == '<' || c == '>' || c == '!') {
            std::string op(1, c);
            if (i_ + 1 < s_.size() && (s_[i_ + 1] == '=' || (c == '<' && s_[i_ + 1] == '>'))) op += s_[i_ + 1];
            i_ += op.size();
            // Both spellings of "not equal" become one, so evaluation needs to know only "<>".
            if (op == "!=") op = "<>";
            if (op == "!") Fail("unexpected '!'");
            tok_ = {Token::Op, op};
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
            // Bytes from 0x80 up count as letters, which lets accented UTF-8 names through without
            // decoding them. Digits, dots, $ and # may follow but not begin a bare name.
            size_t j = i_;
            while (j < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '_' || s_[j] == '.' ||
                                     s_[j] == '$' || s_[j] == '#' || static_cast<unsigned char>(s_[j]) >= 0x80))
                ++j;
            tok_ = {Token::Name, s_.substr(i_, j - i_)};
            i_ = j;
        } else {
            Fail(std::string("unexpected '") + c + "'");
        }
    }

    // Only name tokens can be keywords, so the quoted text 'and' stays a value. Case does not
    // matter.
    bool IsWord(const char* w) const { return tok_.type == Token::Name && rtl::SameText(tok_.text, w); }

    // The loosest level: "a=1 or b=2 and c=3" becomes Or(a=1, And(b=2, c=3)). The loop makes equal
    // operators group from the left.
    std::shared_ptr<Node> ParseOr() {
        auto l = ParseAnd();
        while (IsWord("or")) {
            Advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::Or;
            n->left = l;
            n->right = ParseAnd();
            l = n;
        }
        return l;
    }

    std::shared_ptr<Node> ParseAnd() {
        auto l = ParseNot();
        while (IsWord("and")) {
            Advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::And;
            n->left = l;
            n->right = ParseNot();
            l = n;
        }
        return l;
    }

    // Binds tighter than "and": "not a=1 and b=2" negates only the first comparison. Calling
    // itself allows repeated "not".
    std::shared_ptr<Node> ParseNot() {
        if (IsWord("not")) {
            Advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::Not;
            n->left = ParseNot();
            return n;
        }
        // Parentheses enclose whole conditions, not operands: "(a) = 1" fails because "a" alone is
        // not a comparison.
        if (tok_.type == Token::LParen) {
            Advance();
            auto n = ParseOr();
            if (tok_.type != Token::RParen) Fail("')' expected");
            Advance();
            return n;
        }
        return ParseCompare();
    }

    void Operand(bool& isField, std::string& name, rtl::Variant& value) {
        if (tok_.type == Token::Name) {
            // The words null, true and false are literals here, without regard to case; other
            // names become field references.
            if (IsWord("null")) {
                isField = false;
                value = rtl::Null();
            } else if (IsWord("true") || IsWord("false")) {
                isField = false;
                value = IsWord("true");
            } else {
                isField = true;
                name = tok_.text;
            }
        } else if (tok_.type == Token::String) {
            isField = false;
            value = tok_.text;
        } else if (tok_.type == Token::Number) {
            isField = false;
            // A number with a point is read with the invariant settings, so 1.5 means the same
            // whatever the local decimal mark is. Without a point it is kept as an integer.
            if (tok_.text.find('.') != std::string::npos)
                value = rtl::StrToFloat(tok_.text, rtl::FormatSettings::Invariant());
            else
                value = static_cast<long long>(rtl::StrToInt64(tok_.text));
        } else {
            Fail("value expected");
        }
        // Comes after the token's text has been copied out, because Advance overwrites tok_.
        Advance();
    }

    std::shared_ptr<Node> ParseCompare() {
        auto n = std::make_shared<Node>();
        Operand(n->leftIsField, n->leftName, n->leftValue);
        if (IsWord("is")) {
            Advance();
            bool negate = false;
            // This "not" belongs to IS NOT NULL and is consumed here; ParseNot sees only one that
            // stands before a condition.
            if (IsWord("not")) {
                negate = true;
                Advance();
            }
            if (!IsWord("null")) Fail("NULL expected");
            Advance();
            n->kind = negate ? Node::IsNotNull : Node::IsNull;
            return n;
        }
        if (tok_.type != Token::Op) Fail("operator expected");
        n->op = tok_.text;
        Advance();
        Operand(n->rightIsField, n->rightName, n->rightValue);
        n->kind = Node::Compare;
        return n;
    }

    std::string s_;
    size_t i_ = 0;
    Token tok_;
};

rtl::Variant OperandValue(const Dataset& ds, bool isField, const std::string& name, const rtl::Variant& value,
                          FieldType* type) {
    // For a literal, type is left alone, so the caller's Unknown remains and tells literals from
    // fields. The null tests pass no type at all.
    if (!isField) return value;
    Field& f = ds.FieldByName(name);
    if (type) *type = f.DataType();
    return f.Value();
}

// c is a three-way result around zero: -1 satisfies "<", "<=" and "<>".
bool CompareOp(int c, const std::string& op) {
    if (op == "=") return c == 0;
    if (op == "<>") return c != 0;
    if (op == "<") return c < 0;
    if (op == ">") return c > 0;
    if (op == "<=") return c <= 0;
    return c >= 0;
}

}  // namespace

std::shared_ptr<FilterNode> ParseFilter(const std::string& text, const Dataset&) {
    return Parser(text).ParseAll();
}

bool EvaluateFilter(const FilterNode& n, const Dataset& ds, FilterOptions options) {
    switch (n.kind) {
        case Node::Or:
            // Stops as soon as the left side decides, so fields named only on the right are then
            // not looked up.
            return EvaluateFilter(*n.left, ds, options) || EvaluateFilter(*n.right, ds, options);
        case Node::And:
            return EvaluateFilter(*n.left, ds, options) && EvaluateFilter(*n.right, ds, options);
        case Node::Not:
            // Plain inversion with no third "unknown" result: a null field fails "A < 5", so "not
            // A < 5" accepts the row.
            return !EvaluateFilter(*n.left, ds, options);
        case Node::IsNull:
        case Node::IsNotNull: {
            bool isNull = OperandValue(ds, n.leftIsField, n.leftName, n.leftValue, nullptr).IsNullOrEmpty();
            return n.kind == Node::IsNull ? isNull : !isNull;
        }
        case Node::Compare:
            break;
    }
    FieldType lt = FieldType::Unknown, rt = FieldType::Unknown;
    rtl::Variant a = OperandValue(ds, n.leftIsField, n.leftName, n.leftValue, &lt);
    rtl::Variant b = OperandValue(ds, n.rightIsField, n.rightName, n.rightValue, &rt);
    // Null equals null and differs from any value, unlike in SQL. Ordering operators reject the
    // row when either side is null.
    if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) {
        bool both = a.IsNullOrEmpty() && b.IsNullOrEmpty();
        if (n.op == "=") return both;
        if (n.op == "<>") return !both;
        return false;
    }
    // A literal meets a typed field in the field's type (dates written
    // dd/mm/yyyy, numbers with either decimal mark).
    FieldType t = lt != FieldType::Unknown ? lt : rt;
    auto literalAs = [&](rtl::Variant& v) {
        // Literals that are already numbers or booleans need no fitting.
        if (v.Type() != rtl::VarType::String) return;
        const std::string s = v.AsString();
        switch (t) {
            case FieldType::Date:
            case FieldType::DateTime:
            case FieldType::Time: {
                rtl::TDateTime d;
                // Local date notation is tried before ISO 8601. If neither fits, the literal stays
                // text and the comparison below is made as text.
                if (rtl::TryStrToDateTime(s, d) || rtl::TryISO8601ToDate(s, d)) v = rtl::Variant::FromDateTime(d);
                break;
            }
            case FieldType::Integer:
            case FieldType::Float:
            case FieldType::Currency: {
                double d;
                // The local decimal mark is tried first, then the point. A text that is no number
                // is left as it was.
                if (rtl::TryStrToFloat(s, d) || rtl::TryStrToFloat(s, d, rtl::FormatSettings::Invariant())) v = d;
                break;
            }
            default:
                break;
        }
    };
    // Only literals are converted; a value read from a field keeps its own type.
    if (!n.leftIsField) literalAs(a);
    if (!n.rightIsField) literalAs(b);
    const bool ci = options & foCaseInsensitive;
    // One side still being text is enough to compare both as text, the other in its AsString form.
    if (a.Type() == rtl::VarType::String || b.Type() == rtl::VarType::String) {
        std::string x = a.AsString(), y = b.AsString();
        if (ci) {
            x = rtl::LowerCase(x);
            y = rtl::LowerCase(y);
        }
        // A trailing star in a literal on the right asks for a prefix match: 'Jo*' accepts "John",
        // and '*' alone accepts any value that is not null. Only "=" and "<>" do this; with other
        // operators the star is an ordinary character.
        if (!n.rightIsField && !(options & foNoPartialCompare) && !y.empty() && y.back() == '*' &&
            (n.op == "=" || n.op == "<>")) {
            y.pop_back();
            // compare cuts the range at the end of x, so a value shorter than the prefix simply
            // does not match.
            bool starts = x.compare(0, y.size(), y) == 0;
            return n.op == "=" ? starts : !starts;
        }
        int c = x.compare(y);
        return CompareOp(c < 0 ? -1 : (c > 0 ? 1 : 0), n.op);
    }
    // Neither side is text here, so the values are compared by their own types.
    return CompareOp(internal::CompareValues(a, b, ci), n.op);
}

}  // namespace db
