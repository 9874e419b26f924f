// The SQL writer: walks the syntax tree and writes SQLite SQL with Oracle's
// meaning. Functions become registered ora_* functions, "||" treats NULL as
// empty, "/" never truncates, ORDER BY puts NULLs where Oracle does, "(+)"
// joins become LEFT JOINs and ROWNUM limits become LIMIT before ORDER BY.
#include "platform/oracle/translator.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/db/driver.h"
#include "platform/rtl/strings.h"

namespace ora {

namespace {

// Both helpers throw and are marked noreturn, so a function with a result may end in one of them
// without a return statement, as WName and WFunc do. The ORA number is given twice, once in the
// text and once as the code that goes with the exception, and the two have to agree.
[[noreturn]] void Unsupported(const std::string& what) {
    throw db::EDatabaseError("ORA-03001: unimplemented feature: " + what +
                                 " is not supported by the embedded server",
                             3001);
}
[[noreturn]] void InvalidIdent(std::string_view name) {
    throw db::EDatabaseError("ORA-00904: \"" + std::string(name) + "\": invalid identifier", 904);
}

// Appends text between quotes, the quote doubled inside.
void AppendQuoted(std::string& o, std::string_view text, char quote) {
    if (text.find(quote) == std::string_view::npos) {  // the common case: one copy
        // The old length marks where the quoted text starts. The buffer pointer is taken after the
        // resize, because growing the string may move its storage.
        const size_t at = o.size();
        o.resize(at + text.size() + 2);
        char* p = o.data() + at;
        p[0] = quote;
        text.copy(p + 1, text.size());
        p[text.size() + 1] = quote;
        return;
    }
    o += quote;
    // Each round copies up to and including the next quote, then adds a second one. With a'b and a
    // single quote, the first round appends a' and another ', from becomes 2, and the second round
    // finds no quote and appends b, which gives 'a''b' once the outer quotes are there.
    for (size_t from = 0;;) {
        size_t at = text.find(quote, from);
        if (at == std::string_view::npos) {
            o.append(text.substr(from));
            break;
        }
        o.append(text.substr(from, at + 1 - from));
        o += quote;
        from = at + 1;
    }
    o += quote;
}

void AppendQ(std::string& o, std::string_view ident) { AppendQuoted(o, ident, '"'); }

// Appends a literal text, its length known while compiling.
template <size_t N>
void Put(std::string& o, const char (&text)[N]) {
    // N counts the zero that ends the literal, so N - 1 characters are copied and no length has to
    // be measured while running.
    o.append(text, N - 1);
}

std::string Q(std::string_view ident) {
    std::string r;
    r.reserve(ident.size() + 2);
    AppendQ(r, ident);
    return r;
}

// Writes an SQL text literal for names and values that the translator itself puts into the SQL. An
// empty text becomes '' here, whereas Emit writes an empty string from the statement as NULL.
std::string Lit(std::string_view s) {
    std::string r;
    r.reserve(s.size() + 2);
    AppendQuoted(r, s, '\'');
    return r;
}

// Joins the parts with dots and without their quotes. The result serves error messages and also
// look-ups: routines and the catalogue's sequences are found by this dotted form, while tables use
// the "$" form of TableKey.
std::string JoinPath(const IdentPath& path) {
    std::string r;
    for (auto& p : path) {
        if (!r.empty()) r += '.';
        r += p.text;
    }
    return r;
}

// By the first letter, so a column's kind costs a compare or two (the
// writer asks for it at every reference).
VT TypeFromOracle(std::string_view t) {
    // The names are compared in upper case and in full, except TIMESTAMP, where a precision may
    // follow. A name that matches nothing, the empty one included, counts as Number, so INTEGER,
    // FLOAT and NUMBER need no entry of their own.
    switch (t.empty() ? '\0' : t[0]) {
        case 'D': return t == "DATE" ? VT::Date : VT::Number;
        case 'T': return t.rfind("TIMESTAMP", 0) == 0 ? VT::Date : VT::Number;
        case 'V': return t == "VARCHAR2" || t == "VARCHAR" ? VT::Text : VT::Number;
        case 'C': return t == "CHAR" ? VT::Text : t == "CLOB" ? VT::Lob : VT::Number;
        case 'N': return t == "NCHAR" || t == "NVARCHAR2" ? VT::Text : t == "NCLOB" ? VT::Lob : VT::Number;
        case 'L': return t == "LONG" ? VT::Text : t == "LONG RAW" ? VT::Blob : VT::Number;
        case 'B': return t == "BLOB" ? VT::Blob : VT::Number;
        case 'R': return t == "RAW" ? VT::Blob : VT::Number;
        default: return VT::Number;
    }
}

// Dates are stored as REAL, so at run time a date looks like any other number. That is why the
// writer works out types with TypeOf and picks the date variants of functions while translating.
std::string SqliteType(const std::string& t) {
    switch (TypeFromOracle(t)) {
        case VT::Date: return "REAL";
        case VT::Text:
        case VT::Lob: return "TEXT";
        case VT::Blob: return "BLOB";
        default: return "NUMERIC";
    }
}

// One entry of a FROM list, or the target of a DML statement. Columns are looked up in table when
// it is set and in cols otherwise. With neither, the source's columns are unknown and Has answers
// false for each name.
struct Source {
    std::string alias;  // upper (or exact when quoted)
    const TableMeta* table = nullptr;
    std::vector<OutColumn> cols;  // subqueries and table functions
    bool outer = false;
    const ColumnMeta* FindMeta(std::string_view c) const { return table ? table->Find(c) : nullptr; }
    // Both out parameters may be null, and they stay untouched when the column is not found. A hit
    // can still set meta to null, since an output column of a subquery need not come from a stored
    // column.
    bool Has(std::string_view c, VT* type, const ColumnMeta** meta) const {
        if (table) {
            if (const ColumnMeta* m = table->Find(c)) {
                if (type) *type = m->Kind();
                if (meta) *meta = m;
                return true;
            }
            return false;
        }
        for (auto& oc : cols) {
            if (oc.name == c) {
                if (type) *type = oc.type;
                if (meta) *meta = oc.meta;
                return true;
            }
        }
        return false;
    }
};

// Holds the state of one translation. SourceText and Target describe the tables, scopes_ keeps
// them while the text that refers to them is written, TypeOf reads them to choose conversions, and
// Emit appends the SQL. Binds are numbered as they are written, so one Writer has to write the
// whole statement. After an exception the object is not meant to be used further, since a scope
// pushed by Target may still be there.
class Writer {
public:
    Writer(const Catalog& cat, NameResolver* vars, const std::vector<Token>* toks, const std::string* text)
        : cat_(cat), vars_(vars), toks_(toks), text_(text) {}

    // Upper-case bind names in the order of their first use. The position plus one is the number
    // in the SQL, so the order must not change once text has been written.
    std::vector<std::string> binds;

    std::string BindRef(const std::string& name) {
        std::string up = rtl::AsciiUpperCase(name);
        // A name used again gets its old number: :a, :b, :A become ?1, ?2, ?1. This lets the
        // writer repeat an expression's text, as DECODE does with its key, without asking for
        // another value.
        auto it = std::find(binds.begin(), binds.end(), up);
        size_t idx = it == binds.end() ? (binds.push_back(up), binds.size() - 1) : size_t(it - binds.begin());
        return "?" + std::to_string(idx + 1);
    }

    // ---- names -------------------------------------------------------
    std::string TableName(const IdentPath& path) {
        if (path.size() > 2) InvalidIdent(JoinPath(path));
        return QTable(Key(path));
    }

    // The catalogue key of a table name. Behind the link of a routine called
    // through one, every schema-qualified name is that store's; a link named
    // in the statement must be attached.
    std::string Key(const IdentPath& path) const {
        // Suppose link_ is L. For an application schema S, S.T becomes S$T@L, while an unqualified
        // T stays T and DUAL stays local. A link written in the statement itself wins, and it must
        // be known to the catalogue or CheckLink throws.
        std::string key = TableKey(path);
        // The link is a view into key. The key is extended only on the path where the link is
        // empty and is not read again, so the view is never used after the string has changed.
        const std::string_view link = SplitLink(key).second;
        if (!link.empty()) CheckLink(cat_, link);
        else if (!link_.empty() && path.size() == 2 && IsAppSchema(path[0].text) && key != "DUAL")
            key += "@" + link_;
        return key;
    }

    // A table key as SQLite names it: an attached store's tables are
    // qualified by its link.
    static std::string QTable(const std::string& key) {
        // The key S$T@L is written as "L"."S$T", the link taking the place of SQLite's schema
        // name. A key without a link is quoted whole, "$" included.
        const auto [base, link] = SplitLink(key);
        return link.empty() ? Q(key) : Q(link) + "." + Q(base);
    }

    // The link behind which the calling routine runs, or empty. The Translate functions set it
    // right after construction, because Key and WName consult it with each schema-qualified table
    // and each sequence they write.
    std::string link_;

    // The outermost query's plain BLOB columns over its one table, for the
    // cursor's form that leaves large values in the store (LobQuery): where
    // each column's text lies in lobCore_, and where the select list ends.
    bool lobTop_ = false;
    // The offsets begin and end enclose the column's expression in the text of Core, without its
    // AS name. The number in item is the column's place among the output columns, with stars
    // expanded, and table holds the catalogue key.
    struct LobItem {
        size_t begin, end;
        int item;
        std::string table, column;
    };
    // Filled from left to right by Core, so the offsets ascend. LobQuery depends on this when it
    // replaces the entries from last to first.
    std::vector<LobItem> lobItems_;
    size_t lobItemsEnd_ = 0;
    std::string lobCore_;

    // An alias (or bare table name) of the statement's sources in scope.
    bool IsSourceAlias(std::string_view name) const {
        // Innermost scope first. The comparison is exact, which works because the names carry
        // their final case: upper, or as written when quoted.
        for (auto sc = scopes_.rbegin(); sc != scopes_.rend(); ++sc)
            for (auto& s : *sc)
                if (s.alias == name) return true;
        return false;
    }

    // ---- types -------------------------------------------------------
    bool ResolveColumn(const IdentPath& path, VT* type, const ColumnMeta** meta) {
        // Finds the column a name stands for and reports its type and description. It looks from
        // the innermost query outwards, so a correlated subquery sees its own tables before those
        // around it. The path must have at least one part.
        std::string_view col = path.back().text;
        if (path.size() >= 2) {
            std::string_view qual = path[path.size() - 2].text;
            if (path.size() == 2) {  // the common case: alias.column
                // The first source with the alias settles the matter. If it lacks the column the
                // answer is false, and an outer source of the same alias is not tried, since the
                // inner one hides it.
                for (auto sc = scopes_.rbegin(); sc != scopes_.rend(); ++sc)
                    for (auto& s : *sc)
                        if (s.alias == qual) return s.Has(col, type, meta);
                return false;
            }
            // A three-part name S.T.C also matches by table: S and T give the key S$T, which is
            // compared with the key of each source's table. This finds the source even when the
            // statement gave it another alias.
            std::string qualKey = path.size() == 3 ? TableKey({path[0], path[1]}) : std::string();
            for (auto sc = scopes_.rbegin(); sc != scopes_.rend(); ++sc) {
                for (auto& s : *sc) {
                    bool hit = s.alias == qual || (!qualKey.empty() && s.table && s.table->key == qualKey);
                    if (hit) return s.Has(col, type, meta);
                }
            }
            return false;
        }
        for (auto sc = scopes_.rbegin(); sc != scopes_.rend(); ++sc)
            for (auto& s : *sc)
                if (s.Has(col, type, meta)) return true;
        return false;
    }

    // Infers the type of an expression without running it. Unknown means that the type cannot be
    // told, as with a bind, and the callers then add no conversion or leave the choice to the
    // run-time function.
    VT TypeOf(const Expr& e) {
        switch (e.k) {
            case EK::Num: return VT::Number;
            case EK::Str: return VT::Text;
            case EK::DateLit: return VT::Date;
            case EK::Name: {
                if (e.path.size() == 1) {
                    std::string_view w = e.path[0].text;
                    // Only an unquoted word is a built-in name here. A quoted "SYSDATE" goes on to
                    // the look-ups below like any other identifier.
                    if (!e.path[0].quoted) {
                        if (w == "SYSDATE" || w == "CURRENT_DATE" || w == "SYSTIMESTAMP" ||
                            w == "CURRENT_TIMESTAMP")
                            return VT::Date;
                        if (w == "USER" || w == "SESSIONTIMEZONE") return VT::Text;
                        if (w == "UID" || w == "ROWNUM") return VT::Number;
                    }
                }
                if (vars_) {
                    VT vt = vars_->TypeOf(e.path);
                    if (vt != VT::Unknown) return vt;
                }
                if (IsSequenceCall(e.path)) return VT::Number;
                VT t = VT::Unknown;
                if (ResolveColumn(e.path, &t, nullptr)) return t;
                // Oracle lets a function without arguments be called without parentheses, so PKG.F
                // may look like a column. It is tried as a routine after the columns, and its
                // declared result type is used.
                if (e.path.size() >= 2)
                    if (const RoutineDef* r = FindRoutine(JoinPath(e.path), 0)) return r->returns;
                return t;
            }
            case EK::Func: {
                if (e.path.size() > 1) {
                    if (const RoutineDef* r = FindRoutine(std::string(e.s), e.a.size())) return r->returns;
                    return VT::Unknown;
                }
                // The built-ins by the type of what they give (one look-up).
                enum FnKind : uint8_t { FnNumber, FnDate, FnTruncRound, FnLikeArgs, FnNvl2, FnDecode, FnText, FnLob };
                // Built once, on first use. The keys are views of string literals, which live as
                // long as the program. A function that is not listed counts as Number, so only
                // those giving something else need an entry.
                static const std::unordered_map<std::string_view, FnKind> kinds = [] {
                    std::unordered_map<std::string_view, FnKind> m;
                    for (std::string_view n : {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "TO_TIMESTAMP"}) m[n] = FnDate;
                    for (std::string_view n : {"TRUNC", "ROUND"}) m[n] = FnTruncRound;
                    for (std::string_view n : {"NVL", "COALESCE", "GREATEST", "LEAST", "MAX", "MIN", "NULLIF", "FIRST_VALUE",
                                               "LAST_VALUE", "LAG", "LEAD"})
                        m[n] = FnLikeArgs;
                    m["NVL2"] = FnNvl2;
                    m["DECODE"] = FnDecode;
                    for (std::string_view n : {"TO_CHAR", "SUBSTR", "UPPER", "LOWER", "INITCAP", "LPAD", "RPAD", "LTRIM", "RTRIM",
                                               "REPLACE", "TRANSLATE", "CHR", "CONCAT", "WM_CONCAT", "LISTAGG", "USERENV",
                                               "SYS_CONTEXT"})
                        m[n] = FnText;
                    m["TO_CLOB"] = FnLob;
                    return m;
                }();
                auto kind = kinds.find(std::string_view(e.s));
                switch (kind == kinds.end() ? FnNumber : kind->second) {
                    case FnDate: return VT::Date;
                    // TRUNC and ROUND give back what they receive: TRUNC(SYSDATE) is a date,
                    // TRUNC(2.7) a number. The type of the first argument decides.
                    case FnTruncRound:
                        if (!e.a.empty() && TypeOf(*e.a[0]) == VT::Date) return VT::Date;
                        return VT::Number;
                    // The first argument whose type can be told speaks for the result. In NVL(:x,
                    // SYSDATE) the bind is Unknown, so the second argument makes the whole a Date.
                    case FnLikeArgs:
                        for (auto& a : e.a) {
                            VT t = TypeOf(*a);
                            if (t != VT::Unknown) return t;
                        }
                        return VT::Unknown;
                    case FnNvl2: return e.a.size() >= 2 ? TypeOf(*e.a[1]) : VT::Number;
                    case FnDecode:
                        // The arguments are the key, then pairs of search value and result, then
                        // perhaps a default. Results stand at 2, 4 and so on. An even count means
                        // there is a default: with six arguments the results are at 2 and 4 and
                        // the default at 5, which is asked last.
                        for (size_t i = 2; i < e.a.size(); i += 2) {
                            VT t = TypeOf(*e.a[i]);
                            if (t != VT::Unknown) return t;
                        }
                        if (e.a.size() % 2 == 0 && e.a.size() >= 4) return TypeOf(*e.a.back());
                        return VT::Unknown;
                    case FnText: return VT::Text;
                    case FnLob: return VT::Lob;
                    case FnNumber: break;
                }
                return VT::Number;
            }
            case EK::Binary: {
                if (e.op == K::Concat) return VT::Text;
                if (e.op == K::Plus || e.op == K::Minus) {
                    VT l = TypeOf(*e.a[0]), r = TypeOf(*e.a[1]);
                    // A date minus a date is a number of days. A date plus or minus anything else
                    // remains a date, which the rule after this one covers, so this test has to
                    // come first.
                    if (e.op == K::Minus && l == VT::Date && r == VT::Date) return VT::Number;
                    if (l == VT::Date || r == VT::Date) return VT::Date;
                    return VT::Number;
                }
                return VT::Number;
            }
            case EK::Unary: return e.op == K::NOT ? VT::Number : TypeOf(*e.a[0]);
            case EK::Case: {
                // The list holds the operand if there is one, then WHEN and THEN in turn, then the
                // ELSE if there is one. Starting one past the first WHEN and stepping by two
                // visits the THEN values alone.
                size_t start = e.hasOperand ? 1 : 0;
                for (size_t i = start + 1; i < e.a.size(); i += 2) {
                    VT t = TypeOf(*e.a[i]);
                    if (t != VT::Unknown) return t;
                }
                if (e.hasElse) return TypeOf(*e.a.back());
                return VT::Unknown;
            }
            case EK::SubQ: {
                // Emit records the type of each scalar subquery it writes. Only a subquery typed
                // before it was written goes through the slower way below.
                if (auto known = subqueryTypes_.find(e.q); known != subqueryTypes_.end()) return known->second;
                std::vector<OutColumn> cols;
                // A second Writer writes the subquery just to learn its first column. The binds it
                // numbers on the way are dropped with it and do not disturb the numbering here.
                // The scopes are copied so that references to the outer query's tables can be
                // resolved.
                Writer w(cat_, vars_, toks_, text_);
                w.scopes_ = scopes_;
                w.WSelect(*e.q, &cols);
                return cols.empty() ? VT::Unknown : cols[0].type;
            }
            case EK::Cast: return TypeFromOracle(e.s);
            // A list of one is merely an expression in parentheses and has that expression's type.
            // A longer list has no single type.
            case EK::Tuple: return e.a.size() == 1 ? TypeOf(*e.a[0]) : VT::Unknown;
            case EK::Trim: return VT::Text;
            case EK::Extract: return VT::Number;
            default: return VT::Unknown;
        }
    }

    // ---- expressions -------------------------------------------------
    // Every expression is written by appending to one text; W returns the
    // text where a caller needs it apart.
    std::string W(const ExprP& e) { return W(*e); }

    std::string W(const Expr& e) {
        std::string r;
        Emit(e, r);
        return r;
    }

    void Emit(const ExprP& e, std::string& o) { Emit(*e, o); }

    // Appends the SQL of one expression to o. Operators, predicates and lists come with their own
    // parentheses, so a caller may join the results with AND or another operator without thinking
    // about precedence.
    void Emit(const Expr& e, std::string& o) {
        switch (e.k) {
            case EK::Num: o += e.s; return;
            case EK::Str:
                // In Oracle the empty string is NULL, while SQLite keeps the two apart. Writing
                // NULL here makes comparisons with '' and stored empty strings behave as Oracle's
                // do.
                if (e.s.empty()) Put(o, "NULL");
                else AppendQuoted(o, e.s, '\'');
                return;
            case EK::Null: Put(o, "NULL"); return;
            case EK::Bind: EmitBind(e.s, o); return;
            case EK::DateLit:
                // The format is spelled out in the call, so the literal reads the same whatever
                // date format the session has set.
                Put(o, "ora_to_date(");
                AppendQuoted(o, e.s, '\'');
                Put(o, ", 'YYYY-MM-DD HH24:MI:SS')");
                return;
            case EK::Name: EmitName(e, o); return;
            case EK::Star:
                if (e.path.empty()) {
                    o += '*';
                    return;
                }
                o += WQualifier(e.path);
                Put(o, ".*");
                return;
            case EK::Func: EmitFunc(e, o); return;
            case EK::Unary:
                if (e.op == K::NOT) {
                    Put(o, "(NOT ");
                } else {
                    // The parentheses also keep two minus signs apart. A double negation becomes
                    // (-(-"X")), where the bare signs side by side would start an SQL comment.
                    o += '(';
                    o += e.s;
                }
                Emit(e.a[0], o);
                o += ')';
                return;
            case EK::Binary: EmitBinary(e, o); return;
            case EK::Case: {
                Put(o, "CASE");
                size_t i = 0;
                if (e.hasOperand) {
                    o += ' ';
                    Emit(e.a[i++], o);
                }
                // Leaves the ELSE value out of the pairs. CASE X WHEN 1 THEN 2 ELSE 3 END has the
                // list X, 1, 2, 3: after the operand i is 1 and pairsEnd is 3, so one pair is
                // written and the 3 goes to the ELSE.
                size_t pairsEnd = e.a.size() - (e.hasElse ? 1 : 0);
                for (; i + 2 <= pairsEnd; i += 2) {
                    Put(o, " WHEN ");
                    Emit(e.a[i], o);
                    Put(o, " THEN ");
                    Emit(e.a[i + 1], o);
                }
                if (e.hasElse) {
                    Put(o, " ELSE ");
                    Emit(e.a.back(), o);
                }
                Put(o, " END");
                return;
            }
            case EK::SubQ: {
                // The output columns are collected only for the type of the first one, which is
                // stored below. A later TypeOf of the same node then finds it and does not write
                // the subquery again.
                std::vector<OutColumn> cols;
                o += '(';
                o += WSelect(*e.q, &cols);
                o += ')';
                subqueryTypes_[e.q] = cols.empty() ? VT::Unknown : cols[0].type;
                return;
            }
            case EK::Exists:
                o += e.neg ? "(NOT EXISTS (" : "(EXISTS (";
                o += WSelect(*e.q, nullptr);
                Put(o, "))");
                return;
            case EK::In: {
                o += '(';
                Emit(e.a[0], o);
                o += e.neg ? " NOT IN (" : " IN (";
                if (e.q) {
                    o += WSelect(*e.q, nullptr);
                } else {
                    // The left side's type decides how the listed values are converted. If it is a
                    // date column, each text literal or bind in the list is wrapped in
                    // ora_implicit_date. The values of a subquery are taken as they come.
                    VT lt = TypeOf(*e.a[0]);
                    for (size_t i = 1; i < e.a.size(); ++i) {
                        if (i > 1) Put(o, ", ");
                        EmitCoerced(e.a[i], lt, o);
                    }
                }
                Put(o, "))");
                return;
            }
            case EK::Between: {
                // Both bounds are converted towards the type of the tested value, so a date column
                // can be held against two texts or binds.
                VT lt = TypeOf(*e.a[0]);
                o += '(';
                Emit(e.a[0], o);
                o += e.neg ? " NOT BETWEEN " : " BETWEEN ";
                EmitCoerced(e.a[1], lt, o);
                Put(o, " AND ");
                EmitCoerced(e.a[2], lt, o);
                o += ')';
                return;
            }
            case EK::Like:
                o += '(';
                Emit(e.a[0], o);
                o += e.neg ? " NOT LIKE " : " LIKE ";
                Emit(e.a[1], o);
                if (e.a.size() > 2) {
                    Put(o, " ESCAPE ");
                    Emit(e.a[2], o);
                }
                o += ')';
                return;
            case EK::IsNull:
                o += '(';
                Emit(e.a[0], o);
                o += e.neg ? " IS NOT NULL)" : " IS NULL)";
                return;
            case EK::Cast: {
                VT t = TypeFromOracle(e.s);
                // LOB and BLOB targets have no conversion function, and the value is then written
                // unchanged.
                const char* fn = t == VT::Date ? "ora_implicit_date(" : t == VT::Number ? "ora_implicit_num("
                                                                    : t == VT::Text   ? "ora_to_char("
                                                                                      : nullptr;
                if (!fn) {
                    Emit(e.a[0], o);
                    return;
                }
                o += fn;
                Emit(e.a[0], o);
                o += ')';
                return;
            }
            case EK::Tuple:
                o += '(';
                for (size_t i = 0; i < e.a.size(); ++i) {
                    if (i) Put(o, ", ");
                    Emit(e.a[i], o);
                }
                o += ')';
                return;
            case EK::Trim: {
                Put(o, "ora_trim(");
                Emit(e.a[0], o);
                Put(o, ", ");
                if (e.a.size() > 1) Emit(e.a[1], o);
                else Put(o, "' '");
                // Without LEADING or TRAILING both ends are trimmed, as in Oracle. The characters
                // to remove default to a blank just above.
                o += std::string_view(e.s) == "LEADING" ? ", 'L')" : std::string_view(e.s) == "TRAILING" ? ", 'T')" : ", 'B')";
                return;
            }
            case EK::Extract:
                Put(o, "ora_extract(");
                AppendQuoted(o, e.s, '\'');
                Put(o, ", ");
                Emit(e.a[0], o);
                o += ')';
                return;
        }
        // Each case above returns, so only a kind of expression that the switch does not list
        // arrives here and is written as NULL.
        Put(o, "NULL");
    }

    // A value compared with or stored into a column of a known type: text
    // converts the way the server converts it (NLS formats).
    void EmitCoerced(const ExprP& v, VT target, std::string& o) {
        // Wraps just the values whose type the server would have to guess: binds and non-empty
        // text literals. For a date target that includes a name when PL/SQL variables are in play
        // and it is not typed as a date. Columns and computed values pass unchanged, an empty
        // literal stays NULL, and targets other than Date and Number need no wrapper.
        const char* wrap = nullptr;
        if (target == VT::Date && (v->k == EK::Bind || (v->k == EK::Str && !v->s.empty()) ||
                                   (v->k == EK::Name && vars_ && TypeOf(*v) != VT::Date)))
            wrap = "ora_implicit_date(";
        else if (target == VT::Number && (v->k == EK::Bind || (v->k == EK::Str && !v->s.empty())))
            wrap = "ora_implicit_num(";
        if (!wrap) {
            Emit(v, o);
            return;
        }
        o += wrap;
        Emit(v, o);
        o += ')';
    }

    std::string Coerce(const ExprP& v, VT target) {
        std::string r;
        EmitCoerced(v, target, r);
        return r;
    }

    void EmitBind(std::string_view name, std::string& o) { o += BindRef(std::string(name)); }

    // The schema is dropped, so S.T.* becomes "T".*. That fits SourceText, which gives a table
    // without an alias its bare name as alias, even though SQLite knows the table as S$T.
    std::string WQualifier(const IdentPath& path) {
        // "t.*" / "s.t.*" / alias.col: the qualifier names an alias or a table.
        if (path.size() == 2 && IsAppSchema(path[0].text)) return Q(path[1].text);
        return Q(path.back().text);
    }

    void EmitName(const Expr& e, std::string& o) {
        // The common case first: alias.column of a source in scope.
        const auto& p = e.path;
        // The short way is taken only without PL/SQL variables, because with them a two-part name
        // could be one that the resolver knows. Sequence calls are excluded since they have the
        // same form as alias.column.
        if (!vars_ && p.size() == 2 && !IsSequenceCall(p) && IsSourceAlias(p[0].text)) {
            AppendQ(o, p[0].text);
            o += '.';
            AppendQ(o, p[1].text);
            return;
        }
        o += WName(e);
    }

    // Recognises S.NEXTVAL and S.CURRVAL. A link is attached to the last part, as in S.NEXTVAL@L,
    // so it is split off before the comparison. A quoted last part is an ordinary name.
    static bool IsSequenceCall(const IdentPath& p) {
        if (p.size() < 2 || p.back().quoted) return false;
        const std::string_view op = SplitLink(p.back().text).first;
        return op == "NEXTVAL" || op == "CURRVAL";
    }

    // Tries the meanings of a name in a fixed order: PL/SQL variable, built-in word, sequence,
    // column of a source in scope, routine without arguments, and finally a plain identifier left
    // for SQLite to resolve. Moving a step changes which meaning wins when names clash.
    std::string WName(const Expr& e) {
        if (vars_) {
            // Inside SQL a column of the statement wins over a PL/SQL variable, as on Oracle.
            bool column = e.path.size() == 1 && ResolveColumn(e.path, nullptr, nullptr);
            std::string b = column ? std::string() : vars_->Resolve(e.path);
            // A name that the resolver turns into a bind is numbered like the binds written in the
            // statement. An empty answer means that it is no variable, and the search goes on.
            if (!b.empty()) return BindRef(b);
        }
        const auto& p = e.path;
        if (p.size() == 1 && !p[0].quoted) {
            std::string_view w = p[0].text;
            if (w == "SYSDATE" || w == "CURRENT_DATE" || w == "SYSTIMESTAMP" || w == "CURRENT_TIMESTAMP")
                return "ora_sysdate()";
            if (w == "USER") return "ora_user()";
            if (w == "SESSIONTIMEZONE") return "ora_sessiontimezone()";
            if (w == "UID") return "ora_uid()";
            if (w == "ROWID") return "rowid";
            // A ROWNUM in the select list becomes a running row number, which Core allows by
            // setting the flag while it writes that list. The limits of a WHERE clause do not come
            // this way, because Core removes them from the conditions first. What is left has no
            // equivalent and is refused.
            if (w == "ROWNUM") {
                if (rownumAsRowNumber_) return "row_number() OVER ()";
                Unsupported("ROWNUM in this position (only \"ROWNUM <= n\" limits and ROWNUM in the select list)");
            }
            if (w == "LEVEL") Unsupported("CONNECT BY / LEVEL");
        }
        std::string_view last = p.back().text;
        if (IsSequenceCall(p)) {
            // The sequence's own name is the path without its last part, joined with dots because
            // the catalogue stores sequences that way. S.SEQ.NEXTVAL@L becomes
            // ora_nextval('S.SEQ@L'). A link written in the statement takes precedence over the
            // link of the calling routine.
            IdentPath seq(p.begin(), p.end() - 1);
            const auto [op, link] = SplitLink(last);
            std::string name = JoinPath(seq);
            if (!link.empty()) {
                CheckLink(cat_, link);
                name += "@" + std::string(link);
            } else if (!link_.empty()) {
                name += "@" + link_;
            }
            return std::string(op == "NEXTVAL" ? "ora_nextval(" : "ora_currval(") + Lit(name) + ")";
        }
        // A source in scope is tried before the routines, so T.F is a column whenever T is an
        // alias here, even if a package of that name has a function F.
        if (p.size() == 2 && IsSourceAlias(p[0].text)) return Q(p[0].text) + "." + Q(p[1].text);
        if (p.size() >= 2) {
            std::string full = JoinPath(p);
            // Asks for a form of the routine that can be called with no arguments. A procedure has
            // no value and is refused. The test after it refuses a routine that exists but cannot
            // be called without arguments.
            if (const RoutineDef* r = FindRoutine(full, 0)) {
                if (!r->isFunction) InvalidIdent(full);
                return Q(SqlFunctionName(r->name)) + "()";
            }
            if (HasRoutine(full)) InvalidIdent(full);
        }
        if (p.size() == 1) return Q(p[0].text);
        if (p.size() == 2) return WQualifier({p[0]}) + "." + Q(p[1].text);
        if (p.size() == 3 && IsAppSchema(p[0].text)) return Q(p[1].text) + "." + Q(p[2].text);
        InvalidIdent(JoinPath(p));
    }

    void EmitArgs(const Expr& e, std::string& o, size_t from = 0) {
        for (size_t i = from; i < e.a.size(); ++i) {
            if (i > from) Put(o, ", ");
            Emit(e.a[i], o);
        }
    }

    std::string Args(const Expr& e, size_t from = 0) {
        std::string r;
        EmitArgs(e, r, from);
        return r;
    }

    // Adds the window to a call that is already written, or returns the call as it is when there
    // is no OVER. The window's order goes through OrderBy as well, so NULLs are placed there as in
    // a query's own ORDER BY.
    std::string WOver(const Expr& e, std::string call) {
        if (!e.over) return call;
        const Window& w = *e.window;
        call += " OVER (";
        if (!w.partition.empty()) {
            call += "PARTITION BY ";
            for (size_t i = 0; i < w.partition.size(); ++i) call += (i ? ", " : "") + W(w.partition[i]);
        }
        if (!w.order.empty()) call += (w.partition.empty() ? "" : " ") + OrderBy(w.order, nullptr);
        return call + ")";
    }

    // The functions of nearly every statement are written in place; the
    // rest through WFunc.
    void EmitFunc(const Expr& e, std::string& o) {
        // The conditions on the argument count matter: a call with the wrong number matches none
        // of the short ways and reaches WFunc, which reports the error.
        if (e.path.size() == 1 && !e.over) {
            std::string_view f = e.s;
            if (f == "NVL" && e.a.size() == 2) {
                Put(o, "ifnull(");
                EmitArgs(e, o);
                o += ')';
                return;
            }
            if (f == "DECODE" && e.a.size() >= 3) {
                // DECODE finds NULL equal to NULL, which CASE x WHEN NULL does not. When the
                // search values are all numbers or non-empty texts, none of them is NULL and the
                // short CASE will do. Otherwise each branch compares with IS, so DECODE(X, NULL,
                // 'a', 'b') becomes (CASE WHEN "X" IS NULL THEN 'a' ELSE 'b' END).
                bool simple = true;
                for (size_t i = 1; i + 1 < e.a.size(); i += 2)
                    if (e.a[i]->k != EK::Num && !(e.a[i]->k == EK::Str && !e.a[i]->s.empty())) simple = false;
                VT lt = TypeOf(*e.a[0]);
                if (simple) {
                    Put(o, "(CASE ");
                    Emit(e.a[0], o);
                    for (size_t i = 1; i + 1 < e.a.size(); i += 2) {
                        Put(o, " WHEN ");
                        EmitCoerced(e.a[i], lt, o);
                        Put(o, " THEN ");
                        Emit(e.a[i + 1], o);
                    }
                } else {
                    // The key's text is written once and repeated in each branch, so SQLite may
                    // evaluate it several times. Binds inside it keep their numbers.
                    std::string key = W(e.a[0]);
                    Put(o, "(CASE");
                    for (size_t i = 1; i + 1 < e.a.size(); i += 2) {
                        Put(o, " WHEN ");
                        o += key;
                        Put(o, " IS ");
                        EmitCoerced(e.a[i], lt, o);
                        Put(o, " THEN ");
                        Emit(e.a[i + 1], o);
                    }
                }
                // One key plus whole pairs makes an odd count, so an even count means that the
                // last argument is the default. Without one, CASE gives NULL, as DECODE does.
                if (e.a.size() % 2 == 0) {
                    Put(o, " ELSE ");
                    Emit(e.a.back(), o);
                }
                Put(o, " END)");
                return;
            }
            if (f == "COUNT" && e.a.size() == 1) {
                if (e.a[0]->k == EK::Star) {
                    Put(o, "count(*)");
                    return;
                }
                o += e.distinct ? "count(DISTINCT " : "count(";
                Emit(e.a[0], o);
                o += ')';
                return;
            }
        }
        o += WFunc(e);
    }

    std::string WFunc(const Expr& e) {
        // A function called through a database link runs behind it.
        if (const auto [base, link] = SplitLink(e.s); !link.empty()) {
            CheckLink(cat_, link);
            // The definition is looked up without the link part. It supplies the order of the
            // parameters, and the call itself passes the link and the routine's name as texts to
            // ora_link_call, which runs it.
            const RoutineDef* r = FindRoutine(std::string(base), e.a.size());
            if (!r || !r->isFunction) InvalidIdent(e.s);
            const std::string args = RoutineArgs(e, *r);
            return "ora_link_call(" + Lit(link) + ", " + Lit(r->name) + (args.empty() ? "" : ", " + args) + ")";
        }
        if (e.path.size() > 1) {
            if (std::string_view(e.s) == "DBMS_LOB.GETLENGTH" && e.a.size() == 1) {
                // A BLOB's length through SQLite's own length(), which reads
                // the record's header and never the content (a function of
                // ours would get the whole object handed over).
                const std::string a = W(e.a[0]);
                // Only a value stored as a blob goes to length(). Anything else, a NULL or a
                // CLOB's text included, goes to ora_lob_length. The argument appears three times
                // in the text, which costs no extra binds.
                return "(CASE WHEN typeof(" + a + ") = 'blob' THEN length(" + a + ") ELSE ora_lob_length(" + a + ") END)";
            }
            if (std::string_view(e.s) == "DBMS_LOB.SUBSTR") return "ora_lob_substr(" + Args(e) + ")";
            const RoutineDef* r = FindRoutine(std::string(e.s), e.a.size());
            if (!r) {
                // Separates two errors: a routine known by this name but not with this number of
                // arguments is a wrong call, and a name not known at all is an invalid identifier.
                if (HasRoutine(std::string(e.s)))
                    throw db::EDatabaseError("PLS-00306: wrong number or types of arguments in call to '" +
                                                 std::string(e.path.back().text) + "'",
                                             306);
                InvalidIdent(e.s);
            }
            if (!r->isFunction) InvalidIdent(e.s);
            return Q(SqlFunctionName(r->name)) + "(" + RoutineArgs(e, *r) + ")";
        }
        std::string_view f = e.s;
        // Both limits are inclusive. The check runs before any argument is written, so a call with
        // too few arguments cannot read past the end of the list.
        auto need = [&](size_t lo, size_t hi) {
            if (e.a.size() < lo || e.a.size() > hi)
                throw db::EDatabaseError("ORA-00909: invalid number of arguments", 909);
        };
        if (f == "NVL") {
            need(2, 2);
            return "ifnull(" + Args(e) + ")";
        }
        if (f == "NVL2") {
            need(3, 3);
            return "(CASE WHEN " + W(e.a[0]) + " IS NOT NULL THEN " + W(e.a[1]) + " ELSE " + W(e.a[2]) + " END)";
        }
        // EmitFunc applies the same rule to an ordinary DECODE, and the two copies have to stay in
        // step. An ordinary call arrives here only when it has fewer than three arguments, which
        // gives the error.
        if (f == "DECODE") {
            if (e.a.size() < 3) throw db::EDatabaseError("ORA-00938: not enough arguments for function", 938);
            bool simple = true;
            for (size_t i = 1; i + 1 < e.a.size(); i += 2)
                if (e.a[i]->k != EK::Num && !(e.a[i]->k == EK::Str && !e.a[i]->s.empty())) simple = false;
            VT lt = TypeOf(*e.a[0]);
            std::string r;
            if (simple) {
                r = "(CASE " + W(e.a[0]);
                for (size_t i = 1; i + 1 < e.a.size(); i += 2)
                    r += " WHEN " + Coerce(e.a[i], lt) + " THEN " + W(e.a[i + 1]);
            } else {
                std::string key = W(e.a[0]);
                r = "(CASE";
                for (size_t i = 1; i + 1 < e.a.size(); i += 2)
                    r += " WHEN " + key + " IS " + Coerce(e.a[i], lt) + " THEN " + W(e.a[i + 1]);
            }
            if (e.a.size() % 2 == 0) r += " ELSE " + W(e.a.back());
            return r + " END)";
        }
        if (f == "TO_CHAR") {
            need(1, 3);
            // The variant is chosen by the inferred type, because a stored date is a plain number
            // by the time a function sees it. A known text needs no format and drops it. An
            // unknown type, such as a bind, hands all arguments to ora_to_char, which has to
            // decide from the value.
            VT t = TypeOf(*e.a[0]);
            std::string fmt = e.a.size() > 1 ? W(e.a[1]) : "NULL";
            if (t == VT::Date) return "ora_to_char_date(" + W(e.a[0]) + ", " + fmt + ")";
            if (t == VT::Number) return "ora_to_char_num(" + W(e.a[0]) + ", " + fmt + ")";
            if (t == VT::Text || t == VT::Lob) return "ora_to_char(" + W(e.a[0]) + ")";
            return "ora_to_char(" + Args(e) + ")";
        }
        if (f == "TRUNC" || f == "ROUND") {
            need(1, 2);
            VT t = TypeOf(*e.a[0]);
            std::string base = f == "TRUNC" ? "ora_trunc" : "ora_round";
            if (t == VT::Date) return base + "_date(" + Args(e) + ")";
            // If the first argument's type is unknown, a text as second argument tells: TRUNC(:d,
            // 'MM') can only mean a date, as digits would be given as a number.
            if (e.a.size() == 2 && e.a[1]->k == EK::Str) return base + "_date(" + Args(e) + ")";
            return base + "(" + Args(e) + ")";
        }
        if (f == "COUNT") {
            if (e.a.size() == 1 && e.a[0]->k == EK::Star) return WOver(e, "count(*)");
            need(1, 1);
            return WOver(e, std::string("count(") + (e.distinct ? "DISTINCT " : "") + W(e.a[0]) + ")");
        }
        // With one argument, SQLite's max and min are the aggregates. Exactly one is therefore
        // demanded, as a second argument would turn them into the scalar functions that GREATEST
        // and LEAST use.
        if (f == "SUM" || f == "AVG" || f == "MAX" || f == "MIN") {
            need(1, 1);
            std::string n = f == "SUM" ? "sum" : f == "AVG" ? "avg" : f == "MAX" ? "max" : "min";
            return WOver(e, n + "(" + (e.distinct ? "DISTINCT " : "") + W(e.a[0]) + ")");
        }
        if (f == "WM_CONCAT") {
            need(1, 1);
            // SQLite's group_concat accepts DISTINCT only when it has a single argument, so the
            // separator is left out in that case. Its default is a comma, so both forms join the
            // values alike.
            return WOver(e, std::string("group_concat(") + (e.distinct ? "DISTINCT " : "") + "ora_to_char(" +
                                W(e.a[0]) + ")" + (e.distinct ? "" : ", ','") + ")");
        }
        if (f == "LISTAGG") {
            need(1, 2);
            // Without a separator LISTAGG joins the values directly. The empty text has to be
            // passed because group_concat would otherwise put commas between them.
            return WOver(e, "group_concat(ora_to_char(" + W(e.a[0]) + "), " + (e.a.size() > 1 ? W(e.a[1]) : "''") + ")");
        }
        if (f == "ROW_NUMBER" || f == "RANK" || f == "DENSE_RANK" || f == "LAG" || f == "LEAD" ||
            f == "FIRST_VALUE" || f == "LAST_VALUE" || f == "NTILE") {
            // These functions have a meaning only over a window. They have the same names in
            // SQLite, so lowering the case is all the renaming needed.
            if (!e.over) Unsupported(std::string(e.s) + " without OVER");
            std::string n(e.s);
            std::transform(n.begin(), n.end(), n.begin(), ::tolower);
            return WOver(e, n + "(" + Args(e) + ")");
        }
        if (f == "GREATEST" || f == "LEAST") {
            // A single argument is written as itself, because max(x) with one argument would be an
            // aggregate and change the meaning of the query. With two or more, SQLite's scalar
            // forms give NULL if any argument is NULL, just as Oracle does.
            if (e.a.size() < 2) {
                if (e.a.size() == 1) return W(e.a[0]);
                throw db::EDatabaseError("ORA-00938: not enough arguments for function", 938);
            }
            return std::string(f == "GREATEST" ? "max(" : "min(") + Args(e) + ")";
        }
        if (f == "COALESCE") {
            // SQLite's coalesce demands at least two arguments, so a single one is written alone.
            if (e.a.size() == 1) return W(e.a[0]);
            return "coalesce(" + Args(e) + ")";
        }
        if (f == "NULLIF") {
            need(2, 2);
            return "nullif(" + Args(e) + ")";
        }
        if (f == "ABS") {
            need(1, 1);
            return "abs(" + Args(e) + ")";
        }
        if (f == "TO_CLOB" || f == "TO_NCHAR" || f == "TO_NCLOB" || f == "TO_MULTI_BYTE") {
            // CLOB and the national types are all stored as TEXT, so these conversions have
            // nothing to do and the argument stands for the result.
            need(1, 1);
            return W(e.a[0]);
        }
        if (f == "EMPTY_CLOB" || f == "EMPTY_BLOB") return "NULL";
        if (f == "BITAND") {
            need(2, 2);
            return "(CAST(" + W(e.a[0]) + " AS INTEGER) & CAST(" + W(e.a[1]) + " AS INTEGER))";
        }
        // Functions that need no special form: each maps to the smallest and largest number of
        // arguments, and the call becomes ora_ plus the lower-case name. A function added here
        // must also be registered with SQLite under that name.
        static const std::map<std::string_view, std::pair<int, int>> plain = {
            {"ADD_MONTHS", {2, 2}},  {"ASCII", {1, 1}},    {"CEIL", {1, 1}},      {"CHR", {1, 1}},
            {"CONCAT", {2, 2}},      {"FLOOR", {1, 1}},    {"INITCAP", {1, 1}},   {"INSTR", {2, 4}},
            {"LAST_DAY", {1, 1}},    {"LENGTH", {1, 1}},   {"LOWER", {1, 1}},     {"LPAD", {2, 3}},
            {"LTRIM", {1, 2}},       {"MOD", {2, 2}},      {"MONTHS_BETWEEN", {2, 2}},
            {"POWER", {2, 2}},       {"REPLACE", {2, 3}},  {"RPAD", {2, 3}},      {"RTRIM", {1, 2}},
            {"SIGN", {1, 1}},        {"SQRT", {1, 1}},     {"SUBSTR", {2, 3}},    {"TO_DATE", {1, 3}},
            {"TO_NUMBER", {1, 3}},   {"TRANSLATE", {3, 3}}, {"UPPER", {1, 1}},    {"USERENV", {1, 1}},
            {"SYS_CONTEXT", {2, 3}}, {"NEXT_DAY", {2, 2}}, {"LENGTHB", {1, 1}},   {"SUBSTRB", {2, 3}},
            {"SYS_GUID", {0, 0}},    {"EXP", {1, 1}},      {"LN", {1, 1}},        {"TO_TIMESTAMP", {1, 2}},
            {"REMAINDER", {2, 2}},   {"CONCAT_WS", {2, 99}}, {"HEXTORAW", {1, 1}}};
        auto it = plain.find(f);
        if (it != plain.end()) {
            need(it->second.first, it->second.second);
            std::string n(e.s);
            std::transform(n.begin(), n.end(), n.begin(), ::tolower);
            if (n == "to_timestamp") n = "to_date";
            return "ora_" + n + "(" + Args(e) + ")";
        }
        if (f.rfind("REGEXP_", 0) == 0) Unsupported(std::string(e.s));
        // An unqualified routine is looked up last, so a built-in function wins over a stored one
        // of the same name.
        if (const RoutineDef* r = FindRoutine(std::string(e.s), e.a.size())) return Q(SqlFunctionName(r->name)) + "(" + RoutineArgs(e, *r) + ")";
        InvalidIdent(e.s);
    }

    std::string RoutineArgs(const Expr& e, const RoutineDef& r) {
        // Without names the arguments are passed in the order and number written. Names are
        // resolved here, while translating, because an SQLite function knows its arguments by
        // position alone.
        bool named = false;
        for (auto& n : e.named)
            if (!n.text.empty()) named = true;
        if (!named) return Args(e);
        // One slot for each parameter, NULL until filled. For parameters A, B, C the call F(1, C
        // => 3) puts 1 in the first slot and 3 in the third, which gives 1, NULL, 3. The list
        // e.named must be as long as e.a, since it is read by the same index.
        std::vector<std::string> vals(r.params.size(), "NULL");
        size_t pos = 0;
        for (size_t i = 0; i < e.a.size(); ++i) {
            size_t at = pos;
            if (!e.named[i].text.empty()) {
                auto pit = std::find_if(r.params.begin(), r.params.end(),
                                        [&](const ParamSpec& ps) { return ps.name == e.named[i].text; });
                if (pit == r.params.end())
                    throw db::EDatabaseError("PLS-00306: wrong number or types of arguments in call to '" +
                                                 r.name + "'",
                                             306);
                at = size_t(pit - r.params.begin());
            } else {
                ++pos;
            }
            if (at < vals.size()) vals[at] = W(e.a[i]);
        }
        std::string out;
        for (size_t i = 0; i < vals.size(); ++i) out += (i ? ", " : "") + vals[i];
        return out;
    }

    void Flatten(const ExprP& e, std::vector<ExprP>& parts) {
        // The left part is visited first, so the order of the operands is kept. A || B || C
        // becomes one call with three arguments instead of nested calls. An operand in parentheses
        // is a different node and stays a single part.
        if (e->k == EK::Binary && std::string_view(e->s) == "||") {
            Flatten(e->a[0], parts);
            Flatten(e->a[1], parts);
        } else {
            parts.push_back(e);
        }
    }

    void EmitBinary(const Expr& e, std::string& o) {
        std::string_view op = e.s;
        const K code = e.op;
        if (code == K::Concat) {
            std::vector<ExprP> parts;
            Flatten(e.a[0], parts);
            Flatten(e.a[1], parts);
            Put(o, "ora_concat(");
            for (size_t i = 0; i < parts.size(); ++i) {
                if (i) Put(o, ", ");
                // A date is a number at run time and would be joined as one, so it is turned into
                // text first. A NULL format leaves the choice of format to the function.
                if (TypeOf(*parts[i]) == VT::Date) {
                    Put(o, "ora_to_char_date(");
                    Emit(parts[i], o);
                    Put(o, ", NULL)");
                } else {
                    Emit(parts[i], o);
                }
            }
            o += ')';
            return;
        }
        // Neither operator can be passed on as it stands: SQLite divides two integers as integers,
        // so 1/2 would be 0, and it has no power operator.
        if (code == K::Slash || code == K::Power) {
            o += code == K::Slash ? "ora_div(" : "ora_power(";
            Emit(e.a[0], o);
            Put(o, ", ");
            Emit(e.a[1], o);
            o += ')';
            return;
        }
        o += '(';
        if (code == K::Eq || code == K::NotEq || code == K::Less || code == K::Greater || code == K::LessEq ||
            code == K::GreaterEq) {
            // Each side is converted when the other side is a date, so both types are needed
            // before the left side is written. For a date column D, D = :x becomes ("D" =
            // ora_implicit_date(?1)), and :x = D has the conversion on the left.
            VT lt = TypeOf(*e.a[0]), rt = TypeOf(*e.a[1]);
            if (rt == VT::Date) EmitCoerced(e.a[0], VT::Date, o);
            else Emit(e.a[0], o);
            o += ' ';
            o += op;
            o += ' ';
            if (lt == VT::Date) EmitCoerced(e.a[1], VT::Date, o);
            else Emit(e.a[1], o);
        } else {
            Emit(e.a[0], o);
            o += ' ';
            o += op;
            o += ' ';
            Emit(e.a[1], o);
        }
        o += ')';
    }

    // ---- queries -----------------------------------------------------
    std::string OrderBy(const std::vector<OrderItem>& items, const std::function<std::string(const ExprP&)>* map) {
        // With a map, the map writes each expression instead of W. WSelect uses this where the
        // order must refer to output columns, because the tables are no longer visible at that
        // point.
        std::string r = "ORDER BY ";
        for (size_t i = 0; i < items.size(); ++i) {
            const OrderItem& o = items[i];
            r += (i ? ", " : "") + (map ? (*map)(o.e) : W(o.e));
            r += o.desc ? " DESC" : " ASC";
            // In nulls, 1 stands for first, 2 for last and 0 for not given. SQLite sorts NULL as
            // the lowest value, the opposite of Oracle, so the place is written out each time,
            // even when the statement says nothing.
            int nulls = o.nulls ? o.nulls : (o.desc ? 1 : 2);  // Oracle: NULLs sort as the highest value
            r += nulls == 1 ? " NULLS FIRST" : " NULLS LAST";
        }
        return r;
    }

    // The name a client sees for a column without an alias. A column gives its own name. Any other
    // expression gives its source text with the blanks between tokens removed, so NVL( X , 0 ) is
    // named NVL(X,0). Without tokens, as in TranslateExpr, the name is EXPR.
    std::string DefaultName(const SelectItem& it) {
        if (it.e && it.e->k == EK::Name) {
            const auto& p = it.e->path;
            std::string_view last = p.back().text;
            if (!IsSequenceCall(p) &&
                !(p.size() >= 2 && FindRoutine(JoinPath(p), 0)))
                return std::string(last);
        }
        if (!toks_) return "EXPR";
        std::string r;
        for (size_t i = it.tb; i < it.te && i < toks_->size(); ++i) {
            const Token& t = (*toks_)[i];
            switch (t.kind) {
                case Tok::Ident: r += t.text; break;
                case Tok::QIdent: r += t.text; break;
                // A text is taken from the statement itself where that is at hand, so its quotes
                // and doubled quotes stay as they were typed.
                case Tok::String: r += rtl::AsciiUpperCase(text_ ? text_->substr(t.pos, t.len) : "'" + t.Str() + "'"); break;
                case Tok::Bind: r += ":" + t.Str(); break;
                default: r += t.text;
            }
        }
        // Oracle's classic limit for names, counted here in bytes.
        if (r.size() > 30) r.resize(30);
        return r;
    }

    // Splits a condition into the parts joined by AND, going into parentheses that hold nothing
    // but such a chain. A = 1 AND (B = 2 AND ROWNUM <= 5) gives three parts, so that Core can take
    // the ROWNUM limit and the (+) conditions out one by one. An OR stays whole, and no condition
    // gives no parts.
    static void Conjuncts(const ExprP& e, std::vector<ExprP>& out) {
        if (!e) return;
        if (e->k == EK::Binary && std::string_view(e->s) == "AND") {
            Conjuncts(e->a[0], out);
            Conjuncts(e->a[1], out);
        } else if (e->k == EK::Tuple && std::string_view(e->s) == "paren" && e->a.size() == 1 && e->a[0]->k == EK::Binary &&
                   std::string_view(e->a[0]->s) == "AND") {
            Conjuncts(e->a[0], out);
        } else {
            out.push_back(e);
        }
    }

    // Collects the names marked with (+). Only the operands are searched and not a subquery's own
    // text, whose marks belong to its own FROM list. The pointers refer to the tree, which has to
    // stay alive while they are used.
    static void OuterMarks(const ExprP& e, std::vector<const Expr*>& marks) {
        if (!e) return;
        if (e->k == EK::Name && e->outer) marks.push_back(e);
        for (auto& a : e->a) OuterMarks(a, marks);
    }

    static bool IsRownum(const ExprP& e) {
        return e->k == EK::Name && e->path.size() == 1 && !e->path[0].quoted && e->path[0].text == "ROWNUM";
    }

    // Subqueries are not searched, since a ROWNUM in there counts the rows of the subquery and is
    // handled when that query is written.
    static bool MentionsRownum(const ExprP& e) {
        if (!e) return false;
        if (IsRownum(e)) return true;
        for (auto& a : e->a)
            if (MentionsRownum(a)) return true;
        return false;
    }

    std::string SourceText(const TableRef& r, Source& src) {
        // Writes one entry of a FROM list and fills src with what later look-ups need. Core calls
        // it for all entries before opening their scope, so a subquery in FROM does not see its
        // neighbours, which matches Oracle's rule.
        std::string alias(r.hasAlias ? r.alias.text : std::string_view());
        std::string text;
        if (r.kind == TableRef::Table) {
            if (r.path.size() > 2) InvalidIdent(JoinPath(r.path));
            std::string key = Key(r.path);
            src.table = cat_.Find(key);
            // A name defined by WITH hides a table of the same name, but only when it is written
            // without a schema. Its columns then come from the WITH query's select list.
            if (r.path.size() == 1) {
                auto cte = ctes_.find(key);
                if (cte != ctes_.end()) {
                    src.table = nullptr;
                    src.cols = cte->second;
                }
            }
            text = QTable(key);
            // The alias defaults to the bare table name, without schema or link. For S.T the key
            // is S$T, so the text becomes "S$T" AS "T" and a reference such as T.C works. A plain
            // T needs no AS because alias and key are equal.
            if (alias.empty()) alias = SplitLink(r.path.back().text).first;
            if (alias != key) text += " AS " + Q(alias);
        } else if (r.kind == TableRef::Sub) {
            text = "(" + WSelect(*r.sub, &src.cols) + ")";
            if (!alias.empty()) text += " AS " + Q(alias);
        } else {
            const Expr& fn = *r.fn;
            const TableFunctionDef* tf = FindTableFunction(fn.s.empty() ? JoinPath(fn.path) : std::string(fn.s));
            if (!tf) Unsupported("TABLE() of " + (fn.s.empty() ? JoinPath(fn.path) : std::string(fn.s)));
            // The routine's rows come back as a JSON array of arrays.
            std::string args = fn.k == EK::Func ? Args(fn) : "";
            text = "(SELECT ";
            for (size_t i = 0; i < tf->columns.size(); ++i) {
                // The outer array has one element per row, which json_each delivers as value, and
                // element i of that inner array is column i. The types of these columns are not
                // known, so comparisons with them are written without conversion.
                text += (i ? ", " : "") + std::string("json_extract(value, '$[") + std::to_string(i) + "]') AS " + Q(tf->columns[i]);
                src.cols.push_back(OutColumn{tf->columns[i], VT::Unknown, nullptr});
            }
            text += " FROM json_each(ora_tf(" + Lit(tf->name) + (args.empty() ? "" : ", " + args) + ")))";
            if (!alias.empty()) text += " AS " + Q(alias);
        }
        src.alias = alias;
        return text;
    }

    // Writes a single SELECT without WITH or set operations. The order of the steps matters:
    // sources first, then the scope, then the conditions are sorted into limits, outer joins and
    // plain ones, and only then is the text put together. If cols is given, the output columns are
    // appended to it. If limitOut is given, the ROWNUM limit is handed back and not written.
    std::string Core(const Select& s, std::vector<OutColumn>* cols, std::string* limitOut,
                     const std::vector<OrderItem>* orderForRownum) {
        // The flag is taken and cleared at once, because the subqueries written further down run
        // through this same method and must not record LOB columns of their own.
        const bool lobTop = lobTop_;
        lobTop_ = false;
        std::vector<Source> sources;
        std::vector<std::string> texts;
        sources.reserve(s.from.size());
        texts.reserve(s.from.size());
        for (auto& j : s.from) {
            Source src;
            texts.push_back(SourceText(j.ref, src));
            sources.push_back(std::move(src));
        }
        const bool outermost = scopes_.empty();
        scopes_.push_back(sources);
        // Closes the scope on each way out, exceptions included. It is declared right after the
        // push, so the scope stays open until the complete text has been written.
        struct ScopePop {
            std::vector<std::vector<Source>>& s;
            ~ScopePop() { s.pop_back(); }
        } pop{scopes_};

        std::vector<ExprP> conj;
        Conjuncts(s.where, conj);

        // ROWNUM limits.
        std::string limit;
        // Each ROWNUM comparison leaves the conditions and becomes the limit. It must not stay in
        // the WHERE clause, where SQLite has no such column.
        for (auto it = conj.begin(); it != conj.end();) {
            const ExprP& c = *it;
            if (c->k == EK::Binary && c->a.size() == 2 && (IsRownum(c->a[0]) || IsRownum(c->a[1]))) {
                bool left = IsRownum(c->a[0]);
                std::string op(c->s);
                // Brings the comparison into the form with ROWNUM on the left by mirroring the
                // operator: 5 >= ROWNUM is treated as ROWNUM <= 5.
                if (!left) {
                    if (op == "<") op = ">";
                    else if (op == ">") op = "<";
                    else if (op == "<=") op = ">=";
                    else if (op == ">=") op = "<=";
                }
                const ExprP& v = left ? c->a[1] : c->a[0];
                if (MentionsRownum(v)) Unsupported("ROWNUM compared with ROWNUM");
                // The bound may be any expression, binds included. ROWNUM <= 10 gives the limit
                // 10, and ROWNUM < 11 gives (11) - 1. For equality only the first row can ever
                // match, so ROWNUM = :n allows one row when the value is 1 and none otherwise,
                // which is decided at run time.
                std::string val = W(v);
                if (op == "<=") limit = val;
                else if (op == "<") limit = "(" + val + ") - 1";
                else if (op == "=" && v->k == EK::Num && v->s == "1") limit = "1";
                else if (op == "=" || op == ">" || op == ">=")
                    limit = "(CASE WHEN (" + val + ") " + (op == "=" ? "= 1" : op == ">" ? "< 1" : "<= 1") +
                            " THEN 1 ELSE 0 END)";  // ROWNUM > n never holds past the first row
                else Unsupported("ROWNUM " + op + " n");
                it = conj.erase(it);
                continue;
            }
            // A ROWNUM under OR or inside a larger expression depends on the single row and cannot
            // be expressed as one limit for the query.
            if (MentionsRownum(c)) Unsupported("ROWNUM inside this condition");
            ++it;
        }
        // ROWNUM counts rows before they are grouped or made distinct, while LIMIT counts the
        // finished rows. The two would give different results, so the combination is refused.
        if (!limit.empty() && (!s.groupBy.empty() || s.distinct) )
            Unsupported("ROWNUM limit together with GROUP BY or DISTINCT");

        // Old-style outer joins.
        std::map<std::string, std::vector<ExprP>> outerConds;
        std::vector<ExprP> plainConds;
        bool anyOuter = false;
        for (auto& c : conj) {
            std::vector<const Expr*> marks;
            OuterMarks(c, marks);
            if (marks.empty()) {
                plainConds.push_back(c);
                continue;
            }
            anyOuter = true;
            if (c->k == EK::Binary && c->s == "OR")
                throw db::EDatabaseError("ORA-01719: outer join operator (+) not allowed in operand of OR or IN", 1719);
            std::string target;
            // All marks of one condition have to point at the same table, which becomes the key of
            // outerConds. A qualified name gives its table directly, and an unqualified one is
            // looked for among this query's own sources.
            for (const Expr* m : marks) {
                std::string a;
                if (m->path.size() >= 2) {
                    a = m->path[m->path.size() - 2].text;
                } else {
                    for (auto& src : sources)
                        if (src.Has(m->path[0].text, nullptr, nullptr)) a = src.alias;
                    if (a.empty()) Unsupported("(+) on a column whose table cannot be told");
                }
                if (!target.empty() && target != a)
                    throw db::EDatabaseError("ORA-01468: a predicate may reference only one outer-joined table", 1468);
                target = a;
            }
            outerConds[target].push_back(c);
        }

        std::string from;
        if (!s.from.empty()) {
            if (anyOuter) {
                for (auto& j : s.from)
                    if (!j.type.empty() && j.type != ",")
                        throw db::EDatabaseError("ORA-25156: old style outer join (+) cannot be used with ANSI joins", 25156);
                std::vector<size_t> inner, outer;
                // A table named by at least one (+) condition is joined with LEFT JOIN, the others
                // form the plain list in front.
                for (size_t i = 0; i < sources.size(); ++i)
                    (outerConds.count(sources[i].alias) ? outer : inner).push_back(i);
                for (auto& [alias, v] : outerConds) {
                    bool found = false;
                    for (auto& src : sources) found = found || src.alias == alias;
                    if (!found) InvalidIdent(alias);
                }
                for (size_t k = 0; k < inner.size(); ++k) from += (k ? ", " : "") + texts[inner[k]];
                if (inner.empty()) Unsupported("(+) on every table of the FROM list");
                // For A.ID = B.ID(+) AND B.K(+) = 1 the result is "A" LEFT JOIN "B" ON ("A"."ID" =
                // "B"."ID") AND ("B"."K" = 1). Each marked condition has to go into the ON clause:
                // in WHERE it would drop the rows of A that have no partner in B.
                for (size_t i : outer) {
                    std::string on;
                    for (auto& c : outerConds[sources[i].alias]) on += (on.empty() ? "" : " AND ") + W(c);
                    from += " LEFT JOIN " + texts[i] + " ON " + on;
                }
            } else {
                for (size_t i = 0; i < s.from.size(); ++i) {
                    const Join& j = s.from[i];
                    if (i == 0) {
                        from = texts[0];
                        continue;
                    }
                    if (j.type == ",") from += ", " + texts[i];
                    else if (j.type == "CROSS") from += " CROSS JOIN " + texts[i];
                    else {
                        if (j.type == "RIGHT" || j.type == "FULL") Unsupported(j.type + " OUTER JOIN");
                        from += (j.type == "LEFT" ? " LEFT JOIN " : " JOIN ") + texts[i];
                        if (j.on) from += " ON " + W(j.on);
                        else {
                            from += " USING (";
                            for (size_t k = 0; k < j.usingCols.size(); ++k)
                                from += (k ? ", " : "") + Q(j.usingCols[k].text);
                            from += ")";
                        }
                    }
                }
            }
        }

        std::string r;
        // The outermost query's text is about as long as the statement's.
        if (outermost && text_) r.reserve(text_->size() + text_->size() / 2);
        r += "SELECT ";
        if (s.distinct) r += "DISTINCT ";
        // Opens the one place where ROWNUM may become row_number(). It is switched off after the
        // select list, so a ROWNUM met in a later clause is refused.
        rownumAsRowNumber_ = true;
        if (cols) cols->reserve(cols->size() + s.items.size());
        for (size_t i = 0; i < s.items.size(); ++i) {
            const SelectItem& it = s.items[i];
            r += i ? ", " : "";
            if (it.star) {
                // The star stays a star in the SQL. Only the list of output columns is expanded
                // from the sources, in the order of the FROM list.
                if (it.starPath.empty()) {
                    r += "*";
                    if (cols)
                        for (auto& src : sources) StarColumns(src, *cols);
                } else {
                    r += WQualifier(it.starPath) + ".*";
                    std::string a(it.starPath.back().text);
                    if (cols)
                        for (auto& src : sources)
                            if (src.alias == a) StarColumns(src, *cols);
                }
                continue;
            }
            std::string name = it.hasAlias ? std::string(it.alias.text) : DefaultName(it);
            // These offsets enclose the expression alone, so that LobQuery can replace it and keep
            // the AS name behind it.
            const size_t begin = r.size();
            Emit(it.e, r);
            const size_t end = r.size();
            Put(r, " AS ");
            AppendQ(r, name);
            if (cols) {
                // The index is taken before the column is added. Columns that came from a star
                // earlier in the list are counted, so it is a position in the output and not in
                // the select list as typed.
                const int item = static_cast<int>(cols->size());
                OutColumn& oc = cols->emplace_back();
                oc.name = std::move(name);
                // Asked after Emit on purpose: a scalar subquery has its type recorded by then,
                // and asking earlier would write the subquery a second time.
                oc.type = TypeOf(*it.e);
                if (it.e->k == EK::Name) ResolveColumn(it.e->path, nullptr, &oc.meta);
                // Only a plain column of one local table has a rowid to read it by.
                if (lobTop && oc.meta && oc.meta->Kind() == VT::Blob && sources.size() == 1 && sources[0].table &&
                    sources[0].table->kind == "TABLE" && SplitLink(sources[0].table->key).second.empty() &&
                    !s.distinct && s.groupBy.empty() && !s.having)
                    lobItems_.push_back({begin, end, item, sources[0].table->key, oc.meta->name});
            }
        }
        if (lobTop) lobItemsEnd_ = r.size();
        rownumAsRowNumber_ = false;
        if (!from.empty()) r += " FROM " + from;
        if (!plainConds.empty()) {
            r += " WHERE ";
            // Joining with a bare AND is correct because an OR arrives with its own parentheses
            // from EmitBinary.
            for (size_t i = 0; i < plainConds.size(); ++i) {
                if (i) r += " AND ";
                Emit(plainConds[i], r);
            }
        }
        if (!s.groupBy.empty()) {
            r += " GROUP BY ";
            for (size_t i = 0; i < s.groupBy.size(); ++i) r += (i ? ", " : "") + W(s.groupBy[i]);
        }
        if (s.having) r += " HAVING " + W(s.having);
        // The order is written here while the query's tables are still in scope, so it may use
        // columns that are not selected. With a ROWNUM limit it is left to WSelect, which sorts
        // after limiting.
        if (orderForRownum && !orderForRownum->empty() && limit.empty()) {
            r += " " + OrderBy(*orderForRownum, nullptr);
        }
        if (limitOut) *limitOut = limit;
        else if (!limit.empty()) r += " LIMIT " + limit;
        // Keeps the text to which the recorded offsets belong, so that LobQuery can check that the
        // finished statement still begins with it.
        if (lobTop && !lobItems_.empty()) lobCore_ = r;
        return r;
    }

    void StarColumns(const Source& src, std::vector<OutColumn>& cols) {
        if (src.table) {
            for (auto& c : src.table->columns) cols.push_back(OutColumn{c.name, c.Kind(), &c});
        } else {
            for (auto& c : src.cols) cols.push_back(c);
        }
    }

    // Writes a complete query in one of three forms: one with WITH, which calls this method again
    // for the rest, a single SELECT, or several joined by set operations. With cols the output
    // columns are added to the caller's list, which need not be empty.
    std::string WSelect(const Select& s, std::vector<OutColumn>* cols) {
        std::string r;
        if (!s.with.empty()) {
            // Common table expressions: each named query becomes a source
            // whose columns are typed like its select list.
            std::string w = "WITH ";
            for (size_t i = 0; i < s.with.size(); ++i) {
                std::vector<OutColumn> cols;
                std::string body = WSelect(*s.with[i].second, &cols);
                w += (i ? ", " : "") + Q(s.with[i].first.text) + " AS (" + body + ")";
                // Entered only after its text is written, so each named query sees those before
                // it. The queries that follow find its columns in SourceText.
                ctes_[std::string(s.with[i].first.text)] = cols;
            }
            // A copy without the WITH list lets the call below handle the remaining query in its
            // ordinary form.
            Select rest = s;
            rest.with.clear();
            std::string tail = WSelect(rest, cols);
            if (tail.rfind("WITH ", 0) == 0) return w + ", " + tail.substr(5);  // a ROWNUM limit's own CTE
            return w + " " + tail;
        }
        if (s.setOps.empty()) {
            std::string limit;
            // The columns are needed here to translate the ORDER BY, even when the caller does not
            // ask for them. The start position separates this query's columns from those already
            // in the caller's list.
            std::vector<OutColumn> local;
            std::vector<OutColumn>* c = cols ? cols : &local;
            size_t first = c->size();
            std::string core = Core(s, c, &limit, &s.orderBy);
            if (limit.empty()) return core;
            if (s.orderBy.empty()) return core + " LIMIT " + limit;
            // ROWNUM is assigned before ORDER BY: limit first, then sort.
            std::vector<OutColumn> outs(c->begin() + first, c->end());
            // The sort runs over the limited rows, where only output columns exist. A number stays
            // a position, a name must be an output column, and another expression is compared with
            // the select list token by token: in SELECT A, B*2 ... ORDER BY B*2 it becomes
            // position 2. Anything else cannot be sorted by any more and is refused.
            std::function<std::string(const ExprP&)> map = [&](const ExprP& e) -> std::string {
                if (e->k == EK::Num) return std::string(e->s);
                if (e->k == EK::Name) {
                    std::string n(e->path.back().text);
                    for (auto& oc : outs)
                        if (oc.name == n) return Q(n);
                }
                for (size_t i = 0; i < s.items.size(); ++i) {
                    const SelectItem& it = s.items[i];
                    if (it.e && toks_ && e->te - e->tb == it.e->te - it.e->tb) {
                        bool same = true;
                        for (size_t k = 0; k < e->te - e->tb && same; ++k)
                            same = (*toks_)[e->tb + k].text == (*toks_)[it.e->tb + k].text;
                        if (same) return std::to_string(i + 1);
                    }
                }
                Unsupported("ROWNUM limit with ORDER BY on an expression outside the select list");
            };
            // Materialized, so that SQLite cannot fold the outer ORDER BY into the scan.
            std::string cte = Q("ora$rownum" + std::to_string(++rownumCtes_));
            // SELECT A FROM T WHERE ROWNUM <= 5 ORDER BY A becomes WITH "ora$rownum1" AS
            // MATERIALIZED (SELECT "A" AS "A" FROM "T" LIMIT 5) SELECT * FROM "ora$rownum1" ORDER
            // BY "A" ASC NULLS LAST.
            return "WITH " + cte + " AS MATERIALIZED (" + core + " LIMIT " + limit + ") SELECT * FROM " + cte + " " +
                   OrderBy(s.orderBy, &map);
        }
        // The first query alone defines the output columns, as SQL has it. The order applies to
        // the combined rows, so it is written once at the end and may use just positions and
        // output names.
        r = Core(s, cols, nullptr, nullptr);
        for (auto& [op, other] : s.setOps) r += " " + op + " " + Core(*other, nullptr, nullptr, nullptr);
        if (!s.orderBy.empty()) {
            std::function<std::string(const ExprP&)> map = [&](const ExprP& e) -> std::string {
                if (e->k == EK::Num) return std::string(e->s);
                if (e->k == EK::Name) return Q(e->path.back().text);
                Unsupported("ORDER BY expression on a compound query");
            };
            r += " " + OrderBy(s.orderBy, &map);
        }
        return r;
    }

    // ---- DML ---------------------------------------------------------
    const TableMeta* Target(const Statement& st, std::string& text) {
        // Resolves the table of a DML statement, writes its name into text and opens a scope
        // holding only that table. The caller has to pop the scope. The result is null when the
        // catalogue does not know the table, and values are then written without conversion.
        if (st.table.size() > 2) InvalidIdent(JoinPath(st.table));
        std::string key = Key(st.table);
        const TableMeta* tm = cat_.Find(key);
        std::string alias(st.hasAlias ? st.alias.text : SplitLink(st.table.back().text).first);
        text = QTable(key);
        if (alias != key) text += " AS " + Q(alias);
        Source src;
        src.alias = alias;
        src.table = tm;
        scopes_.push_back({src});
        return tm;
    }

    // Unknown for a table that the catalogue does not know, which switches conversion off. For a
    // known table a wrong column name is reported here, before SQLite sees the statement.
    VT ColType(const TableMeta* tm, std::string_view col) {
        if (!tm) return VT::Unknown;
        const ColumnMeta* m = tm->Find(col);
        if (!m) InvalidIdent(col);
        return m->Kind();
    }

    std::string SetList(const TableMeta* tm, const std::vector<SetItem>& sets) {
        std::string r;
        for (size_t i = 0; i < sets.size(); ++i) {
            const SetItem& si = sets[i];
            r += i ? ", " : "";
            // A single column gets its value converted to the column's type. Several columns are
            // set from one subquery, which brings its own parentheses, as in ("A", "B") = (SELECT
            // ...). The names are unqualified because SQLite accepts no alias on the left side of
            // SET.
            if (si.cols.size() == 1) {
                r += Q(si.cols[0].text) + " = " + Coerce(si.value, ColType(tm, si.cols[0].text));
            } else {
                r += "(";
                for (size_t k = 0; k < si.cols.size(); ++k) r += (k ? ", " : "") + Q(si.cols[k].text);
                r += ") = " + W(si.value);
            }
        }
        return r;
    }

    std::string Insert(const Statement& st) {
        std::string target;
        const TableMeta* tm = Target(st, target);
        std::string key = Key(st.table);
        std::vector<std::string> cols;
        for (auto& c : st.columns) cols.emplace_back(c.text);
        // Without a column list the catalogue's order is written out, so that the values can be
        // counted and converted by column. INSERT ... SELECT without a list stays without one.
        if (cols.empty() && tm && !st.values.empty())
            for (auto& c : tm->columns) cols.push_back(c.name);
        std::string r = "INSERT INTO " + QTable(key);
        if (!cols.empty()) {
            r += " (";
            for (size_t i = 0; i < cols.size(); ++i) r += (i ? ", " : "") + Q(cols[i]);
            r += ")";
        }
        // Closed before the values are written: they, or the SELECT, are not allowed to refer to
        // the target's columns.
        scopes_.pop_back();
        if (!st.values.empty()) {
            r += " VALUES ";
            for (size_t v = 0; v < st.values.size(); ++v) {
                const auto& row = st.values[v];
                // Each row is checked against the column list, so a short row gives ORA-00947 and
                // a long one ORA-00913. With no list to compare with, the values are passed on as
                // written.
                if (!cols.empty() && row.size() != cols.size())
                    throw db::EDatabaseError(row.size() < cols.size() ? "ORA-00947: not enough values"
                                                                      : "ORA-00913: too many values",
                                             row.size() < cols.size() ? 947 : 913);
                r += v ? ", (" : "(";
                for (size_t i = 0; i < row.size(); ++i)
                    r += (i ? ", " : "") + (cols.empty() ? W(row[i]) : Coerce(row[i], ColType(tm, cols[i])));
                r += ")";
            }
        } else {
            r += " " + WSelect(*st.select, nullptr);
        }
        return r;
    }

    // The scope of the target stays open for both the SET list and the WHERE clause, since either
    // may read the table's columns or hold a correlated subquery.
    std::string Update(const Statement& st) {
        std::string target;
        const TableMeta* tm = Target(st, target);
        std::string r = "UPDATE " + target + " SET " + SetList(tm, st.sets);
        if (st.where) r += " WHERE " + WhereNoRownum(st.where);
        scopes_.pop_back();
        return r;
    }

    std::string WhereNoRownum(const ExprP& w) {
        // Only Core can turn ROWNUM into a limit, and these statements do not pass through it.
        // Refusing is better than changing more rows than the statement asked for.
        if (MentionsRownum(w)) Unsupported("ROWNUM in UPDATE or DELETE");
        return W(w);
    }

    std::string Delete(const Statement& st) {
        std::string target;
        Target(st, target);
        std::string r = "DELETE FROM " + target;
        if (st.where) r += " WHERE " + WhereNoRownum(st.where);
        scopes_.pop_back();
        return r;
    }

    // SQLite has no MERGE, so it becomes up to two statements. The update has to come first: after
    // the insert, the new rows would match the ON condition as well and be updated too.
    std::vector<std::string> Merge(const Statement& st) {
        std::vector<std::string> out;
        std::string key = Key(st.table);
        const TableMeta* tm = cat_.Find(key);
        std::string alias(st.hasAlias ? st.alias.text : SplitLink(st.table.back().text).first);
        Source tsrc;
        tsrc.alias = alias;
        tsrc.table = tm;
        Source usrc;
        // The source is written before the scope is opened, and the same text is used in both
        // statements. Its binds are therefore numbered once.
        std::string utext = SourceText(st.using_, usrc);
        scopes_.push_back({tsrc, usrc});
        if (st.mergeMatched) {
            std::string r = "UPDATE " + QTable(key) + (alias != key ? " AS " + Q(alias) : "") + " SET " +
                            SetList(tm, st.mergeSets) + " FROM " + utext + " WHERE " + W(st.on);
            if (st.mergeUpdateWhere) r += " AND " + W(st.mergeUpdateWhere);
            out.push_back(r);
        }
        if (st.mergeNotMatched) {
            std::string r = "INSERT INTO " + QTable(key);
            if (!st.mergeInsCols.empty()) {
                r += " (";
                for (size_t i = 0; i < st.mergeInsCols.size(); ++i) r += (i ? ", " : "") + Q(st.mergeInsCols[i].text);
                r += ")";
            }
            r += " SELECT ";
            // The inserted values are selected from the source rows for which NOT EXISTS finds no
            // partner in the target. A value is converted when the statement names its column,
            // otherwise it is written as it is.
            for (size_t i = 0; i < st.mergeInsVals.size(); ++i) {
                VT t = i < st.mergeInsCols.size() ? ColType(tm, st.mergeInsCols[i].text) : VT::Unknown;
                r += (i ? ", " : "") + Coerce(st.mergeInsVals[i], t);
            }
            r += " FROM " + utext + " WHERE NOT EXISTS (SELECT 1 FROM " + QTable(key) +
                 (alias != key ? " AS " + Q(alias) : "") + " WHERE " + W(st.on) + ")";
            out.push_back(r);
        }
        scopes_.pop_back();
        return out;
    }

    // ---- DDL ---------------------------------------------------------
    static std::string Owner(const IdentPath& path) { return std::string(path.size() == 2 ? path[0].text : std::string_view()); }

    // Builds the rows that describe a table's columns in ORA$COLUMNS, in Oracle's terms and not in
    // SQLite's. Numbering starts at firstId and goes on for each named column. The entries without
    // a name are table-level CHECK conditions and use no number. An empty owner is stored as "-".
    std::vector<std::string> CatalogRows(const std::string& owner, const std::string& table,
                                         const std::vector<ColumnDef>& defs, int firstId) {
        std::vector<std::string> out;
        int id = firstId;
        for (auto& c : defs) {
            if (c.name.text.empty()) continue;
            int size = c.size;
            std::string t = c.type;
            if (t == "VARCHAR") t = "VARCHAR2";
            if (t == "INTEGER" || t == "INT" || t == "SMALLINT") {
                t = "NUMBER";
            }
            // Fills in the lengths that Oracle reports when the definition gives none: CHAR has 1
            // and the other texts get 4000 here. For dates and numbers the length is fixed,
            // whatever was declared.
            if (TypeFromOracle(t) == VT::Text && size == 0) size = t == "CHAR" ? 1 : 4000;
            if (TypeFromOracle(t) == VT::Date) size = 7;
            if (TypeFromOracle(t) == VT::Number) size = 22;
            int prec = TypeFromOracle(t) == VT::Number ? c.precision : 0;
            int scale = TypeFromOracle(t) == VT::Number ? c.scale : 0;
            // The integer types are NUMBER(38,0) in Oracle. The test reads c.type because t has
            // already been changed to NUMBER. NUMBER(10,2) is recorded with 10 and 2, INTEGER with
            // 38 and 0, and a bare NUMBER with NULL for both, which marks it as having no fixed
            // scale.
            if ((c.type == "INTEGER" || c.type == "INT" || c.type == "SMALLINT") && !c.hasPrecision) {
                prec = 38;
                scale = 0;
            }
            bool pk = c.primaryKey;
            out.push_back("INSERT INTO \"ORA$COLUMNS\" (OWNER, TABLE_NAME, COLUMN_NAME, COLUMN_ID, DATA_TYPE, "
                          "DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE) VALUES (" +
                          Lit(owner.empty() ? "-" : owner) + ", " + Lit(table) + ", " + Lit(c.name.text) + ", " +
                          std::to_string(id++) + ", " + Lit(t) + ", " + std::to_string(size) + ", " +
                          (prec ? std::to_string(prec) : "NULL") + ", " +
                          (TypeFromOracle(t) == VT::Number && (prec || c.hasPrecision) ? std::to_string(scale) : "NULL") +
                          ", " + Lit(c.notNull || pk ? "N" : "Y") + ")");
        }
        return out;
    }

    // Writes a column for CREATE TABLE or ADD COLUMN. A definition without a name is a CHECK on
    // the whole table. The default is put in parentheses because SQLite requires them around
    // anything beyond a simple literal.
    std::string ColumnSql(const ColumnDef& c) {
        if (c.name.text.empty()) return "CHECK (" + W(c.check) + ")";
        std::string r = Q(c.name.text) + " " + SqliteType(c.type);
        if (c.def) r += " DEFAULT (" + W(c.def) + ")";
        if (c.primaryKey) r += " PRIMARY KEY";
        if (c.notNull) r += " NOT NULL";
        if (c.unique) r += " UNIQUE";
        if (c.check) r += " CHECK (" + W(c.check) + ")";
        return r;
    }

    // Writes the statement for SQLite together with those that keep the ORA$ catalogue tables in
    // step, in the order in which they have to run. A name with a link is refused, and link_ is
    // not applied, so the schema changes concern the local store. The touch set here says what
    // part of the catalogue changes, and several cases below replace it.
    void Ddl(const Statement& st, Translation& tr) {
        std::string key = TableKey(st.table);
        if (!SplitLink(key).second.empty())
            throw db::EDatabaseError("ORA-02021: DDL operations are not allowed on a remote database", 2021);
        std::string owner = Owner(st.table);
        std::string name(st.table.back().text);
        tr.catalogChange = true;
        tr.touch = {CatalogTouch::What::Table, key, owner, name};
        switch (st.kind) {
            case SK::CreateTable: {
                // Tables, views and sequences share one set of names in Oracle, so both
                // collections are searched. Sequences are found by the dotted name and tables by
                // their key.
                if (cat_.Find(key) || cat_.sequences.count(JoinPath(st.table)))
                    throw db::EDatabaseError("ORA-00955: name is already used by an existing object", 955);
                std::string body;
                for (auto& c : st.colDefs) body += (body.empty() ? "" : ", ") + ColumnSql(c);
                for (auto& c : st.tableConstraints) body += ", " + c;
                // A temporary table in SQLite belongs to the connection that made it. The
                // catalogue row therefore keeps the complete CREATE text, and IF NOT EXISTS lets
                // that text run again without an error.
                std::string sql = std::string(st.temporary ? "CREATE TEMP TABLE IF NOT EXISTS " : "CREATE TABLE ") +
                                  Q(key) + " (" + body + ")";
                tr.sql.push_back(sql);
                tr.sql.push_back("INSERT INTO \"ORA$TABLES\" (NAME, OWNER, TABLE_NAME, KIND, ON_COMMIT, CREATE_SQL) VALUES (" +
                                 Lit(key) + ", " + Lit(owner.empty() ? "-" : owner) + ", " + Lit(name) + ", " +
                                 Lit(st.temporary ? "GTT" : "TABLE") + ", " +
                                 Lit(st.deleteOnCommit ? "DELETE" : "PRESERVE") + ", " +
                                 (st.temporary ? Lit(sql) : std::string("NULL")) + ")");
                // Works on a copy, as the CREATE text is already finished. Columns of a
                // table-level primary key are marked here, so the catalogue shows them as not
                // nullable.
                std::vector<ColumnDef> defs = st.colDefs;
                for (auto& pk : st.pkCols)
                    for (auto& d : defs)
                        for (auto& c : pk)
                            if (d.name.text == c.text) d.notNull = true;
                for (auto& r : CatalogRows(owner, name, defs, 1)) tr.sql.push_back(r);
                tr.createsTemp = st.temporary;
                break;
            }
            case SK::AlterTableAdd: {
                const TableMeta* tm = cat_.Find(key);
                if (!tm) throw db::EDatabaseError("ORA-00942: table or view does not exist", 942);
                if (tm->kind == "GTT") Unsupported("ALTER TABLE of a temporary table");
                for (auto& c : st.colDefs) tr.sql.push_back("ALTER TABLE " + Q(key) + " ADD COLUMN " + ColumnSql(c));
                // The new columns continue the numbering: a table with four columns gets its next
                // one as number 5.
                for (auto& r : CatalogRows(owner, name, st.colDefs, int(tm->columns.size()) + 1)) tr.sql.push_back(r);
                break;
            }
            case SK::CreateView: {
                if (cat_.Find(key) && !st.orReplace)
                    throw db::EDatabaseError("ORA-00955: name is already used by an existing object", 955);
                std::vector<OutColumn> cols;
                std::string sel = WSelect(*st.select, &cols);
                // Can be checked only after the query is written, since that is what fills the
                // list of binds. A stored view has no place for their values.
                if (!binds.empty()) throw db::EDatabaseError("ORA-01027: bind variables not allowed for data definition operations", 1027);
                std::string colList;
                if (!st.columns.empty()) {
                    if (st.columns.size() != cols.size()) throw db::EDatabaseError("ORA-01730: invalid number of column names specified", 1730);
                    for (size_t i = 0; i < st.columns.size(); ++i) {
                        colList += (i ? ", " : "") + Q(st.columns[i].text);
                        // The view's own column names replace those of the query, so the catalogue
                        // rows further down carry the names that users of the view will write.
                        cols[i].name = st.columns[i].text;
                    }
                    colList = " (" + colList + ")";
                }
                // The old view and its catalogue rows are removed before the new ones are written.
                // For a new view these steps find nothing and do no harm, so both cases share one
                // sequence.
                tr.sql.push_back("DROP VIEW IF EXISTS " + Q(key));
                tr.sql.push_back("DELETE FROM \"ORA$TABLES\" WHERE NAME = " + Lit(key));
                tr.sql.push_back("DELETE FROM \"ORA$COLUMNS\" WHERE OWNER = " + Lit(owner.empty() ? "-" : owner) +
                                 " AND TABLE_NAME = " + Lit(name));
                tr.sql.push_back("CREATE VIEW " + Q(key) + colList + " AS " + sel);
                tr.sql.push_back("INSERT INTO \"ORA$TABLES\" (NAME, OWNER, TABLE_NAME, KIND) VALUES (" + Lit(key) + ", " +
                                 Lit(owner.empty() ? "-" : owner) + ", " + Lit(name) + ", 'VIEW')");
                std::vector<ColumnDef> defs;
                for (auto& c : cols) {
                    ColumnDef d;
                    d.name.text = c.name;
                    // A column that comes straight from a table keeps its exact Oracle type, size
                    // and precision. For a computed one just the inferred type is known, and an
                    // unknown type is recorded as NUMBER.
                    if (c.meta) {
                        d.type = c.meta->oraType;
                        d.size = c.meta->size;
                        d.precision = c.meta->precision;
                        d.scale = c.meta->scale;
                        d.hasPrecision = c.meta->precision != 0;
                    } else {
                        d.type = c.type == VT::Date ? "DATE" : c.type == VT::Text ? "VARCHAR2" : c.type == VT::Lob ? "CLOB" : c.type == VT::Blob ? "BLOB" : "NUMBER";
                    }
                    defs.push_back(d);
                }
                for (auto& r : CatalogRows(owner, name, defs, 1)) tr.sql.push_back(r);
                break;
            }
            case SK::CreateSequence: {
                std::string full = JoinPath(st.table);
                if (cat_.sequences.count(full) || cat_.Find(key))
                    throw db::EDatabaseError("ORA-00955: name is already used by an existing object", 955);
                char buf[64];
                // Prints both values as whole numbers without an exponent, so that they can stand
                // in the SQL as integers.
                snprintf(buf, sizeof buf, "%.0f, %.0f", st.seqStart, st.seqIncrement);
                tr.sql.push_back("INSERT INTO \"ORA$SEQUENCES\" (NAME, NEXT_VALUE, INCREMENT_BY) VALUES (" + Lit(full) +
                                 ", " + buf + ")");
                tr.touch = {CatalogTouch::What::Sequence, full, {}, {}};
                break;
            }
            case SK::CreateIndex: {
                // The owner and "$" go before the index name, so S and IX give S$IX. DROP INDEX
                // builds the name in the same way, and the two must stay alike for an index to be
                // found again.
                std::string r = std::string("CREATE ") + (st.unique ? "UNIQUE " : "") + "INDEX " +
                                Q((owner.empty() ? "" : owner + "$") + st.name) + " ON " + Q(key) + " (";
                for (size_t i = 0; i < st.columns.size(); ++i) r += (i ? ", " : "") + Q(st.columns[i].text);
                tr.sql.push_back(r + ")");
                tr.touch.what = CatalogTouch::What::None;
                break;
            }
            case SK::Drop: {
                const std::string& t = st.objectType;
                if (t == "TABLE" || t == "VIEW") {
                    const TableMeta* tm = cat_.Find(key);
                    // The object has to be of the kind that the statement names: DROP TABLE does
                    // not remove a view, nor DROP VIEW a table. A temporary table counts as a
                    // table.
                    if (!tm || (t == "VIEW") != (tm->kind == "VIEW"))
                        throw db::EDatabaseError(t == "VIEW" ? "ORA-00942: table or view does not exist"
                                                             : "ORA-00942: table or view does not exist",
                                                 942);
                    // The prefix temp. keeps the statement to this connection's temporary tables.
                    // IF EXISTS is needed because this connection may not have created its own
                    // copy.
                    if (tm->kind == "GTT") tr.sql.push_back("DROP TABLE IF EXISTS temp." + Q(key));
                    else tr.sql.push_back(std::string("DROP ") + (t == "VIEW" ? "VIEW " : "TABLE ") + Q(key));
                    tr.sql.push_back("DELETE FROM \"ORA$TABLES\" WHERE NAME = " + Lit(key));
                    tr.sql.push_back("DELETE FROM \"ORA$COLUMNS\" WHERE OWNER = " + Lit(owner.empty() ? "-" : owner) +
                                     " AND TABLE_NAME = " + Lit(name));
                } else if (t == "SEQUENCE") {
                    std::string full = JoinPath(st.table);
                    if (!cat_.sequences.count(full))
                        throw db::EDatabaseError("ORA-02289: sequence does not exist", 2289);
                    tr.sql.push_back("DELETE FROM \"ORA$SEQUENCES\" WHERE NAME = " + Lit(full));
                    tr.touch = {CatalogTouch::What::Sequence, full, {}, {}};
                } else if (t == "INDEX") {
                    tr.sql.push_back("DROP INDEX " + Q((owner.empty() ? "" : owner + "$") + name));
                    tr.touch.what = CatalogTouch::What::None;
                } else {
                    Unsupported("DROP " + t);
                }
                break;
            }
            case SK::Truncate:
                // Emptying a table leaves its description as it was, so the catalogue is not
                // marked as changed. SQLite has no TRUNCATE and uses DELETE without a condition.
                tr.catalogChange = false;
                tr.touch.what = CatalogTouch::What::None;
                tr.sql.push_back("DELETE FROM " + Q(key));
                break;
            default: tr.touch.what = CatalogTouch::What::All; break;
        }
    }


private:
    // Held by reference, so the catalogue must outlive the Writer. The pointers below are not
    // owned either. Variables are given for PL/SQL and are null otherwise, and tokens and text may
    // be null, in which case column names fall back to a fixed word.
    const Catalog& cat_;
    NameResolver* vars_;
    const std::vector<Token>* toks_;
    const std::string* text_;
    // One list of sources for each query being written, the innermost at the end. Look-ups go from
    // the end to the front, which gives the hiding rules of nested queries.
    std::vector<std::vector<Source>> scopes_;
    bool rownumAsRowNumber_ = false;
    int rownumCtes_ = 0;
    std::map<std::string, std::vector<OutColumn>> ctes_;
    // Types of the scalar subqueries written so far: typing one again would
    // write it a second time.
    std::unordered_map<const Select*, VT> subqueryTypes_;
};

}  // namespace

VT ColumnMeta::Kind() const { return TypeFromOracle(oraType); }

// A linear search with exact comparison. The pointer refers into columns and is valid only while
// that list is not changed.
const ColumnMeta* TableMeta::Find(std::string_view col) const {
    for (auto& c : columns)
        if (c.name == col) return &c;
    return nullptr;
}

const TableMeta* Catalog::Find(const std::string& key) const {
    auto it = tables.find(key);
    return it == tables.end() ? nullptr : &it->second;
}

// T@L gives T and L, and a name without "@" comes back whole with an empty link. Both results are
// views into the argument, so the string behind it must stay alive and unchanged while they are
// used.
std::pair<std::string_view, std::string_view> SplitLink(std::string_view name) {
    const size_t at = name.find('@');
    if (at == std::string_view::npos) return {name, {}};
    return {name.substr(0, at), name.substr(at + 1)};
}

void CheckLink(const Catalog& cat, std::string_view link) {
    if (!cat.links.count(std::string(link)))
        throw db::EDatabaseError("ORA-02019: connection description for remote database not found", 2019);
}

bool IsAppSchema(std::string_view u) {
    // The transparent comparison std::less<> lets the look-up take a string_view without building
    // a string for each call.
    static const std::set<std::string, std::less<>> schemas = {
        "KORVA",     "KORVA_MAT", "KORVA_FIN", "KORVA_FIS", "KORVA_NFE", "KORVA_VEN",
        "KORVA_RH",  "KORVA_GER", "KORVA_PCP", "KORVA_PDV", "KORVA_PEC", "KORVA_FRO",
        "KORVA_MAN", "KORVA_COOP", "KORVA_AGR", "KORVA_ACAD", "SYS", "PUBLIC"};
    return schemas.count(u) > 0;
}

std::string TableKey(const IdentPath& path) {
    // Gives the single name under which a table is stored: FIN.T becomes FIN$T and a plain T stays
    // T. SYS and PUBLIC are dropped, so SYS.T is the same table as T, and DUAL has one key with or
    // without its usual schemas. An empty path gives an empty key.
    if (path.size() == 2) {
        if ((path[0].text == "SYS" || path[0].text == "KORVA" || path[0].text == "PUBLIC") && path[1].text == "DUAL")
            return "DUAL";
        if (path[0].text == "SYS" || path[0].text == "PUBLIC") return std::string(path[1].text);
        std::string key(path[0].text);
        key += '$';
        key += path[1].text;
        return key;
    }
    return path.empty() ? std::string() : std::string(path.back().text);
}

bool IsBlockText(const std::string& sql) {
    // The text's blanks and letters are ASCII's: no locale is asked.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Skips blanks and comments in front of the first word. A comment that does not end takes up
    // the rest of the text, and the first word is then empty, so the text is no block.
    size_t i = 0;
    while (i < sql.size()) {
        if (blank(sql[i])) {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            size_t j = sql.find('\n', i);
            i = j == std::string::npos ? sql.size() : j;
        } else if (sql.compare(i, 2, "/*") == 0) {
            size_t j = sql.find("*/", i + 2);
            i = j == std::string::npos ? sql.size() : j + 2;
        } else {
            break;
        }
    }
    // Collects the first word, where "<" is accepted as well so that a label such as <<outer>> is
    // recognised by its opening signs. The whole word is compared, so BEGINNING is not mistaken
    // for BEGIN.
    size_t j = i;
    while (j < sql.size() && (letter(sql[j]) || sql[j] == '<')) ++j;
    const std::string_view w(sql.data() + i, j - i);
    return rtl::AsciiSameText(w, "BEGIN") || rtl::AsciiSameText(w, "DECLARE") || w.substr(0, 2) == "<<";
}

namespace {

// The cursor's form of a query whose BLOB columns may hold large values:
// such a value reads as NULL, and a column of its own after the select list
// gives the row's rowid instead, so that the cursor reads the value from
// the store when it is wanted rather than with the row. A smaller value, or
// one of another type, reads as before.
void LobQuery(const Writer& w, Translation& tr) {
    const std::string& sql = tr.sql.back();
    // The offsets count from the start of the core text, so they are of use only if the statement
    // still begins with it. A ROWNUM limit with ORDER BY puts the core inside a WITH, and the
    // special form is then not made.
    if (w.lobItems_.empty() || sql.compare(0, w.lobCore_.size(), w.lobCore_) != 0) return;
    std::string q = sql;
    std::string rowids;
    for (const Writer::LobItem& it : w.lobItems_) {
        const std::string e = sql.substr(it.begin, it.end - it.begin);
        // One extra column for each LOB column, in the same order as the entries added to
        // lobColumns. The CASE has no ELSE, so it gives NULL for a value that is small enough to
        // be read with the row.
        rowids += ", CASE WHEN typeof(" + e + ") = 'blob' AND length(" + e + ") > " +
                  std::to_string(kLobByReference) + " THEN _rowid_ END";
        tr.lobColumns.push_back({it.item, it.table, it.column});
    }
    // Inserting behind the select list first leaves the offsets of the expressions in front of it
    // valid. Going from the last expression to the first then has the same effect among them. In
    // SELECT "B" AS "B" FROM "T" the expression lies from 7 to 10 and the list ends at 17, so the
    // insertion at 17 comes before the replacement at 7.
    q.insert(w.lobItemsEnd_, rowids);
    for (auto it = w.lobItems_.rbegin(); it != w.lobItems_.rend(); ++it) {
        const std::string e = sql.substr(it->begin, it->end - it->begin);
        // typeof() and length() of a stored BLOB read none of its bytes.
        q.replace(it->begin, it->end - it->begin,
                  "CASE WHEN typeof(" + e + ") = 'blob' AND length(" + e + ") > " + std::to_string(kLobByReference) +
                      " THEN NULL ELSE " + e + " END");
    }
    tr.lobSql = std::move(q);
}

}  // namespace

std::shared_ptr<Translation> TranslateAst(const StatementP& st, const Catalog& cat, NameResolver* vars,
                                          const std::vector<Token>* toks, const std::string* text,
                                          const std::string& link) {
    auto tr = std::make_shared<Translation>();
    // The result shares the tree. TranslateSql drops it again for the kinds of statement that do
    // not need it when they run.
    tr->ast = st;
    Writer w(cat, vars, toks, text);
    w.link_ = link;
    switch (st->kind) {
        case SK::Select:
            if (!vars && !st->select->into.empty())
                throw db::EDatabaseError("ORA-00905: missing keyword (SELECT ... INTO outside a PL/SQL block)", 905);
            tr->kind = TK::Query;
            // The form for large values is prepared only for a plain query outside PL/SQL. With
            // WITH or a set operation the finished text does not consist of one core whose offsets
            // could be used.
            w.lobTop_ = !vars && st->select->with.empty() && st->select->setOps.empty();
            tr->sql.push_back(w.WSelect(*st->select, &tr->columns));
            // Runs after WSelect, which records the offsets, and leaves tr->sql as it is. The
            // second form goes into lobSql.
            LobQuery(w, *tr);
            tr->forUpdate = st->select->forUpdate;
            tr->lockWait = st->select->lockWait;
            break;
        case SK::Insert:
            tr->kind = TK::Dml;
            tr->sql.push_back(w.Insert(*st));
            break;
        case SK::Update:
            tr->kind = TK::Dml;
            tr->sql.push_back(w.Update(*st));
            break;
        case SK::Delete:
            tr->kind = TK::Dml;
            tr->sql.push_back(w.Delete(*st));
            break;
        case SK::Merge:
            tr->kind = TK::Dml;
            tr->sql = w.Merge(*st);
            break;
        case SK::CreateTable:
        case SK::CreateView:
        case SK::CreateSequence:
        case SK::CreateIndex:
        case SK::Drop:
        case SK::AlterTableAdd:
        case SK::Truncate:
            tr->kind = st->kind == SK::Truncate ? TK::Dml : TK::Ddl;
            w.Ddl(*st, *tr);
            break;
        case SK::Commit:
        case SK::Rollback:
        case SK::Savepoint:
            // The remaining kinds produce no SQL here. For transactions and sessions the tree in
            // ast tells what to do, and the others are known by their kind alone.
            tr->kind = TK::Transaction;
            break;
        case SK::SetRole:
        case SK::Lock:
        case SK::AlterSession:
            tr->kind = TK::Session;
            break;
        case SK::Grant:
        case SK::Comment:
            tr->kind = TK::NoOp;
            break;
        case SK::Block:
            tr->kind = TK::Block;
            break;
    }
    // Copied at the end, when the whole text is written and the list is complete. The order
    // matches the ?1, ?2 in the SQL.
    tr->binds = w.binds;
    return tr;
}

std::shared_ptr<Translation> TranslateSql(const std::string& sql, const Catalog& cat, const std::string& link) {
    // A PL/SQL block is recognised by its first word, before the SQL parser sees it. The result
    // then carries only the kind, with neither SQL nor tree.
    if (IsBlockText(sql)) {
        auto tr = std::make_shared<Translation>();
        tr->kind = TK::Block;
        return tr;
    }
    Parser p(sql, Tokenize(sql));
    StatementP st = p.ParseStatement();
    // Tokens and text are handed over for naming the columns that have no alias, and for comparing
    // ORDER BY expressions with the select list.
    auto tr = TranslateAst(st, cat, nullptr, &p.Tokens(), &sql, link);
    // Only transaction and session statements are read again when they
    // run; the others' trees need not stay in the cache.
    if (tr->kind != TK::Transaction && tr->kind != TK::Session) tr->ast.reset();
    return tr;
}

std::shared_ptr<Translation> TranslateExpr(const ExprP& e, const Catalog& cat, NameResolver* vars, bool condition,
                                           const std::string& link) {
    auto tr = std::make_shared<Translation>();
    tr->kind = TK::Query;
    Writer w(cat, vars, nullptr, nullptr);
    w.link_ = link;
    std::string x = w.W(e);
    // A condition has three outcomes: 1 when true, 0 when false, and NULL when it is unknown, as
    // neither branch applies then and there is no ELSE. The text of the condition stands there
    // twice, but its binds are numbered and need their values only once.
    if (condition) tr->sql.push_back("SELECT CASE WHEN " + x + " THEN 1 WHEN NOT " + x + " THEN 0 END");
    else tr->sql.push_back("SELECT " + x);
    // The type is asked after the expression is written, so a scalar subquery in it is already
    // known and is not written again.
    tr->columns.push_back(OutColumn{"VALUE", w.TypeOf(*e), nullptr});
    tr->binds = w.binds;
    return tr;
}

}  // namespace ora
