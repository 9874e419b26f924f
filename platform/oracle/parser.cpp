// Recursive-descent parser of Oracle SQL into the syntax tree. It knows the
// statement forms the library sends; anything else fails with an ORA error
// that names the construct, so that nothing runs with a changed meaning.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "platform/db/driver.h"
#include "platform/oracle/ast.h"

namespace ora {


// Turns a token sequence into Statement, Select and Expr nodes by looking at the token under the
// cursor p_ and moving it forward. ParseStatement picks a method by the first word; those methods
// lead to ParseSelect, ParseTableRef and ParseExpr, which call each other for nested queries.
// Expression and query nodes, and names joined from several tokens, live in the pool, which
// ParseDml and ParseStatement attach to the finished statement. Fail and Unsupported end the parse
// by throwing, so a caller gets a whole tree or an exception.
void Parser::Fail(const std::string& what) const {
    const Token& t = Peek();
    // The quoted text is cut from the source by the token's position and length, so the message
    // shows it as it was typed and not as the lexer stored it.
    std::string near = t.kind == Tok::End ? "end of statement" : "\"" + text_.substr(t.pos, t.len) + "\"";
    throw db::EDatabaseError("ORA-00900: invalid SQL statement: " + what + " near " + near +
                                 " at position " + std::to_string(t.pos + 1),
                             900);
}

// Kept apart from Fail by its error code, so a caller can tell valid Oracle SQL that is not
// covered (3001) from text that does not parse (900).
void Parser::Unsupported(const std::string& construct) const {
    throw db::EDatabaseError("ORA-03001: unimplemented feature: " + construct +
                                 " is not supported by the embedded server",
                             3001);
}


// An unquoted reserved word does not count as a name here. Optional aliases rely on this: in "FROM
// t WHERE ..." the word WHERE must not become the alias of t. A clause word that the lexer does
// not mark reserved would be swallowed that way.
bool Parser::IsIdentTok(const Token& t) const {
    return t.kind == Tok::QIdent || (t.kind == Tok::Ident && !t.reserved);
}

// Takes any word, reserved or not, because type names and the parts after a dot may be keywords.
// Where a clause word could stand instead of a name, the caller has to test IsIdentTok first. The
// flag in the result tells whether the name was quoted.
Ident Parser::ParseIdent() {
    const Token& t = Peek();
    if (t.kind == Tok::QIdent) {
        Next();
        return Ident{t.text, true};
    }
    if (t.kind == Tok::Ident) {
        Next();
        return Ident{t.text, false};
    }
    Fail("expected an identifier");
}

IdentPath Parser::ParsePath() {
    IdentPath path;
    path.reserve(2);
    path.push_back(ParseIdent());
    // The dot is consumed only when a name follows it, so a path never ends in a dot and anything
    // else after one is left to the caller.
    while (Peek().IsOp(".") && (Peek(1).kind == Tok::Ident || Peek(1).kind == Tok::QIdent)) {
        Next();
        path.push_back(ParseIdent());
    }
    LinkSuffix(path);
    return path;
}

// "name@link": the link rides on the last part of the name ("X@MASTER"),
// so that every consumer of the path sees it and none mistakes the remote
// object for the local one.
void Parser::LinkSuffix(IdentPath& path) {
    if (!Peek().IsOp("@")) return;
    Next();
    const Ident link = ParseIdent();
    std::string named(path.back().text);
    named += '@';
    named += link.text;
    // The local string ends with this call while the path lives as long as the tree, so the joined
    // text has to be kept in the pool.
    path.back().text = pool_->Keep(named);
}

// tb and te bound the tokens of a node as a half-open range: tb is the index of its first token,
// and the caller sets te to p_ once the last one is read. A node built after its left operand gets
// the tb saved before that operand, so its range covers both sides.
ExprP Parser::Mk(EK k, size_t tb) {
    Expr* e = pool_->NewExpr();
    e->k = k;
    e->tb = tb;
    return e;
}

// Binding strength of the operators, weakest first. Every operand is read
// by one loop over this table instead of one call per level of the grammar.
namespace {
// Climb compares these numbers, so their order is the grammar. A new level between two others also
// needs a look at each "prec + 1" and each Climb call that names a neighbouring level.
enum Prec : int { kOr = 1, kAnd, kNot, kCompare, kAdditive, kMultiplicative, kUnary };
}

ExprP Parser::ParseExpr() { return Climb(kOr); }

// Operators at or above `min`, left-associative; NOT as a prefix binds
// weaker than comparisons and stronger than AND.
ExprP Parser::Climb(int min) {
    // For "a OR b AND c" the call with min 1 reads a, sees OR and calls Climb(2). That call reads
    // b, takes the AND because its strength 2 is not below min, and returns "b AND c", which
    // becomes the right side of the OR.
    const size_t tb = p_;
    ExprP l;
    // A prefix NOT is accepted only where a whole condition may stand, not as an operand of a
    // comparison. Its operand is read at kNot, so "NOT a = b" negates the comparison, "NOT NOT a"
    // nests, and an AND that follows is left to the loop below.
    if (min <= kNot && Peek().code == K::NOT) {
        Next();
        l = Mk(EK::Unary, tb);
        l->s = "NOT";
        l->op = K::NOT;
        l->a = {Climb(kNot)};
        l->te = p_;
    } else {
        l = Unary();
    }
    for (;;) {
        const Token& t = Peek();
        switch (t.code) {
            case K::OR:
            case K::AND: {
                const int prec = t.code == K::OR ? kOr : kAnd;
                if (prec < min) return l;
                const K op = t.code;
                Next();
                ExprP e = Mk(EK::Binary, tb);
                e->s = WordText(op);
                e->op = op;
                // Reading the right side one level higher keeps an equal operator out of it, so "a
                // AND b AND c" becomes (a AND b) AND c.
                e->a = {l, Climb(prec + 1)};
                e->te = p_;
                l = e;
                continue;
            }
            case K::Eq:
            case K::NotEq:
            case K::Less:
            case K::Greater:
            case K::LessEq:
            case K::GreaterEq: {
                if (kCompare < min) return l;
                const Token& opTok = Next();
                ExprP e = Mk(EK::Binary, tb);
                e->s = opTok.text;
                e->op = opTok.code;
                // Tested before the operand is read, since "ANY (...)" could otherwise pass for a
                // function call.
                if (Peek().IsWord("ANY") || Peek().IsWord("SOME") || Peek().IsWord("ALL"))
                    Unsupported("comparison with ANY/SOME/ALL");
                e->a = {l, Climb(kAdditive)};
                e->te = p_;
                l = e;
                continue;
            }
            case K::NOT:
            case K::IS:
            case K::IN:
            case K::LIKE:
            case K::BETWEEN: {
                if (kCompare < min) return l;
                bool neg = false;
                if (t.code == K::NOT) {
                    const K next = Peek(1).code;
                    // A NOT that starts none of these three tests belongs to the caller and must
                    // stay unread. In a column definition "DEFAULT 0 NOT NULL" the expression has
                    // to end after the 0, so that ParseColumnDef can take NOT NULL as a
                    // constraint.
                    if (next != K::IN && next != K::LIKE && next != K::BETWEEN) return l;
                    Next();
                    neg = true;
                }
                if (Accept("IS")) {
                    ExprP e = Mk(EK::IsNull, tb);
                    // Here the negation follows the keyword, as in "x IS NOT NULL", unlike the NOT
                    // before IN, LIKE and BETWEEN that was read above.
                    e->neg = Accept("NOT");
                    Expect("NULL");
                    e->a = {l};
                    e->te = p_;
                    l = e;
                    continue;
                }
                if (Accept("IN")) {
                    // a[0] is the tested value. Either q holds the subquery and a has no more
                    // entries, or the list follows from a[1]: "x NOT IN (1, 2)" gives neg set and
                    // a = {x, 1, 2}.
                    ExprP e = Mk(EK::In, tb);
                    e->neg = neg;
                    e->a = {l};
                    Expect("(");
                    if (Peek().IsWord("SELECT") || Peek().IsWord("WITH")) {
                        e->q = ParseSelect();
                    } else {
                        do e->a.push_back(ParseExpr());
                        while (Accept(","));
                    }
                    Expect(")");
                    e->te = p_;
                    l = e;
                    continue;
                }
                if (Accept("LIKE")) {
                    ExprP e = Mk(EK::Like, tb);
                    e->neg = neg;
                    // a holds the value, the pattern and, only when ESCAPE is given, the escape
                    // expression as a third entry. These operands are read at kAdditive so that a
                    // following AND or OR is not drawn into the pattern.
                    e->a = {l, Climb(kAdditive)};
                    if (Accept("ESCAPE")) e->a.push_back(Climb(kAdditive));
                    e->te = p_;
                    l = e;
                    continue;
                }
                Next();  // BETWEEN
                ExprP e = Mk(EK::Between, tb);
                e->neg = neg;
                // Bounds are read above the strength of AND, because the first AND belongs to
                // BETWEEN. In "x BETWEEN 1 AND 5 AND y = 2" the lower bound stops at 1, the upper
                // at 5, and the second AND is left for the loop to join the two conditions.
                ExprP lo = Climb(kAdditive);
                Expect("AND");
                ExprP hi = Climb(kAdditive);
                e->a = {l, lo, hi};
                e->te = p_;
                l = e;
                continue;
            }
            case K::Plus:
            case K::Minus:
            case K::Concat:
            case K::Star:
            case K::Slash:
            case K::Power: {
                // Concatenation binds as strongly as plus and minus, so "a || b + c" is read as (a
                // || b) + c.
                const bool additive = t.code == K::Plus || t.code == K::Minus || t.code == K::Concat;
                const int prec = additive ? kAdditive : kMultiplicative;
                if (prec < min) return l;
                const Token& opTok = Next();
                ExprP e = Mk(EK::Binary, tb);
                e->s = opTok.text;
                e->op = opTok.code;
                // An additive operator lets its right side collect products, while a
                // multiplicative one takes a single signed operand. "1 - 2 * 3 - 4" therefore
                // becomes (1 - (2 * 3)) - 4, and "8 / 4 / 2" becomes (8 / 4) / 2.
                e->a = {l, additive ? Climb(kMultiplicative) : Unary()};
                e->te = p_;
                l = e;
                continue;
            }
            default:
                return l;
        }
    }
}

// A sign applies to the next operand alone, so "-a * b" is (-a) * b. The method calls itself to
// allow several signs in a row. Without a sign it adds no node and passes on what Primary returns.
ExprP Parser::Unary() {
    size_t tb = p_;
    if (Peek().IsOp("-") || Peek().IsOp("+")) {
        const Token& opTok = Next();
        ExprP e = Mk(EK::Unary, tb);
        e->s = opTok.text;
        e->op = opTok.code;
        e->a = {Unary()};
        e->te = p_;
        return e;
    }
    if (Peek().IsWord("PRIOR")) Unsupported("CONNECT BY / PRIOR");
    return Primary();
}

ExprP Parser::Primary() {
    size_t tb = p_;
    const Token& t = Peek();
    ExprP e = nullptr;
    switch (t.kind) {
        case Tok::Number:
            e = Mk(EK::Num, tb);
            e->s = Next().text;
            break;
        case Tok::String:
            e = Mk(EK::Str, tb);
            e->s = Next().text;
            break;
        case Tok::Bind:
            e = Mk(EK::Bind, tb);
            e->s = Next().text;
            break;
        case Tok::Op:
            if (t.code == K::LParen) {
                Next();
                // Both "SELECT" and "WITH" can open a query, so the word after the parenthesis
                // decides between a subquery and an expression before any of it is read.
                if (Peek().IsWord("SELECT") || Peek().IsWord("WITH")) {
                    e = Mk(EK::SubQ, tb);
                    e->q = ParseSelect();
                    Expect(")");
                } else {
                    ExprP first = ParseExpr();
                    if (Accept(",")) {
                        e = Mk(EK::Tuple, tb);
                        e->a.push_back(first);
                        do e->a.push_back(ParseExpr());
                        while (Accept(","));
                    } else {
                        // A single expression in parentheses is also a Tuple, told apart from a
                        // real one by the mark "paren" in s. Code that walks the tree must check
                        // the mark before it treats the node as a list: "(a)" has one entry and
                        // the mark, "(a, b)" has two and no mark.
                        e = Mk(EK::Tuple, tb);
                        e->a.push_back(first);
                        e->s = "paren";
                    }
                    Expect(")");
                }
                break;
            }
            if (t.code == K::Star) {
                Next();
                e = Mk(EK::Star, tb);
                break;
            }
            // Fail throws, so control does not run on into the identifier case.
            Fail("unexpected symbol");
        case Tok::QIdent:
        case Tok::Ident: {
            if (t.kind == Tok::Ident) {
                if (t.code == K::NULL_) {
                    Next();
                    e = Mk(EK::Null, tb);
                    break;
                }
                if (t.code == K::CASE) {
                    Next();
                    // All parts go into a in the order written, and the two flags are needed to
                    // read them back. "CASE x WHEN 1 THEN 'a' ELSE 'b' END" gives {x, 1, 'a', 'b'}
                    // with hasOperand and hasElse set; without the operand and the ELSE only WHEN
                    // and THEN pairs remain.
                    e = Mk(EK::Case, tb);
                    if (!Peek().IsWord("WHEN")) {
                        e->hasOperand = true;
                        e->a.push_back(ParseExpr());
                    }
                    while (Accept("WHEN")) {
                        e->a.push_back(ParseExpr());
                        Expect("THEN");
                        e->a.push_back(ParseExpr());
                    }
                    if (Accept("ELSE")) {
                        e->hasElse = true;
                        e->a.push_back(ParseExpr());
                    }
                    Expect("END");
                    break;
                }
                // EXISTS, CAST, TRIM and EXTRACT get their own syntax only before a parenthesis,
                // and DATE and TIMESTAMP only before a string. Otherwise the word goes on to the
                // name branch, which refuses it if it is reserved.
                if (t.code == K::EXISTS && Peek(1).IsOp("(")) {
                    Next();
                    Next();
                    e = Mk(EK::Exists, tb);
                    e->q = ParseSelect();
                    Expect(")");
                    break;
                }
                if (t.code == K::DATE && Peek(1).kind == Tok::String) {
                    Next();
                    e = Mk(EK::DateLit, tb);
                    e->s = Next().text;
                    break;
                }
                if ((t.code == K::TIMESTAMP) && Peek(1).kind == Tok::String) {
                    Next();
                    e = Mk(EK::DateLit, tb);
                    e->s = Next().text;
                    break;
                }
                if (t.code == K::INTERVAL) Unsupported("INTERVAL literals");
                if (t.code == K::CAST && Peek(1).IsOp("(")) {
                    Next();
                    Next();
                    e = Mk(EK::Cast, tb);
                    e->a.push_back(ParseExpr());
                    Expect("AS");
                    e->s = ParseIdent().text;
                    if (Accept("(")) {
                        while (!Peek().IsOp(")") && !AtEnd()) Next();
                        Expect(")");
                    }
                    Expect(")");
                    break;
                }
                if (t.code == K::TRIM && Peek(1).IsOp("(")) {
                    Next();
                    Next();
                    e = Mk(EK::Trim, tb);
                    // s holds the side to trim, BOTH when none is written. The source always comes
                    // first in a and the characters to trim second, the reverse of the text:
                    // "TRIM(LEADING '0' FROM code)" gives a = {code, '0'}, while "TRIM(code)"
                    // gives a = {code}.
                    e->s = "BOTH";
                    if (Peek().IsWord("LEADING") || Peek().IsWord("TRAILING") || Peek().IsWord("BOTH"))
                        e->s = Next().text;
                    // Whether this first expression is the source or the set of characters is
                    // known only once FROM has been seen or not, so it is held back until then.
                    ExprP first = nullptr;
                    if (!Peek().IsWord("FROM")) first = ParseExpr();
                    if (Accept("FROM")) {
                        e->a.push_back(ParseExpr());
                        if (first) e->a.push_back(first);
                    } else {
                        if (!first) Fail("expected an expression");
                        e->a.push_back(first);
                    }
                    Expect(")");
                    break;
                }
                if (t.code == K::EXTRACT && Peek(1).IsOp("(")) {
                    Next();
                    Next();
                    e = Mk(EK::Extract, tb);
                    // The part to take, such as YEAR, is read as a plain identifier into s; the
                    // expression it is taken from becomes a[0].
                    e->s = ParseIdent().text;
                    Expect("FROM");
                    e->a.push_back(ParseExpr());
                    Expect(")");
                    break;
                }
                // ParseIdent would accept a reserved word, so a misplaced one such as the second
                // AND in "a AND AND b" has to be stopped here. LOG is let through because it is
                // also the name of a function.
                if (t.reserved && t.code != K::LOG) Fail("unexpected keyword " + t.Str());
            }
            // The name is read into the node itself; its kind follows.
            e = Mk(EK::Name, tb);
            IdentPath& path = e->path;
            path.reserve(2);
            path.push_back(ParseIdent());
            // A name followed by ".*" turns into a Star node that keeps its path, so "t.*" ends as
            // Star with path {t}. SelectCore moves that path into the select item.
            bool star = false;
            while (Peek().IsOp(".")) {
                if (Peek(1).IsOp("*")) {
                    Next();
                    Next();
                    star = true;
                    break;
                }
                Next();
                path.push_back(ParseIdent());
            }
            // Done before the parenthesis is looked at, so a remote function keeps its link in the
            // name: "pkg.fn@lnk(1)" becomes a call of "pkg.fn@lnk".
            if (!star) LinkSuffix(path);
            if (star) {
                e->k = EK::Star;
                break;
            }
            if (Peek().IsOp("(")) {
                Next();
                e->k = EK::Func;
                // s holds the full name of the function. One part is used as it is; several are
                // joined with dots into new text, which must be kept in the pool because the local
                // string does not last.
                if (path.size() == 1) {
                    e->s = path[0].text;
                } else {
                    std::string dotted;
                    for (auto& p : path) {
                        if (!dotted.empty()) dotted += '.';
                        dotted += p.text;
                    }
                    e->s = pool_->Keep(dotted);
                }
                if (Accept("DISTINCT")) e->distinct = true;
                else Accept("ALL");
                if (!Peek().IsOp(")")) {
                    e->a.reserve(4);
                    // Names of arguments are kept only when one is named:
                    // then one entry per argument, "" for the positional.
                    do {
                        if ((Peek().kind == Tok::Ident || Peek().kind == Tok::QIdent) && Peek(1).IsOp("=>")) {
                            // The resize fills in empty names for the positional arguments read so
                            // far. For "f(1, p => 2)" a has one entry when p is met, so named
                            // grows to one empty name and then gets p, in step with a = {1, 2}.
                            // The resize after the loop does the same for positional arguments
                            // that come last.
                            e->named.resize(e->a.size());
                            e->named.push_back(ParseIdent());
                            Next();
                        }
                        e->a.push_back(ParseExpr());
                    } while (Accept(","));
                    if (!e->named.empty()) e->named.resize(e->a.size());
                }
                Expect(")");
                // These suffixes change what the call computes, and left unread they could be
                // taken for a column alias, so they are refused by name.
                if (Peek().IsWord("WITHIN")) Unsupported("WITHIN GROUP");
                if (Peek().IsWord("KEEP")) Unsupported("KEEP (DENSE_RANK ...)");
                if (Peek().IsWord("OVER")) {
                    Next();
                    e->over = true;
                    e->window = pool_->New<Window>();
                    Expect("(");
                    if (Accept("PARTITION")) {
                        Expect("BY");
                        do e->window->partition.push_back(ParseExpr());
                        while (Accept(","));
                    }
                    // Only the partition and the order of a window are represented; an explicit
                    // frame is refused because the node has no place for it here.
                    if (Peek().IsWord("ORDER")) e->window->order = ParseOrderBy();
                    if (Peek().IsWord("ROWS") || Peek().IsWord("RANGE")) Unsupported("window frames");
                    Expect(")");
                }
                break;
            }
            // PL/SQL attributes: SQL%ROWCOUNT, v%TYPE ...
            while (Peek().IsOp("%") && Peek(1).kind == Tok::Ident) {
                Next();
                // The percent sign stays in front of the attribute, so the path {SQL, %ROWCOUNT}
                // cannot be confused with the dotted name SQL.ROWCOUNT.
                path.push_back(Ident{pool_->Keep("%" + Next().Str()), false});
            }
            // The outer join mark is a single token, which is why the test for "(" above did not
            // take it for an argument list. It is stored on the column it follows.
            if (Peek().IsOp("(+)")) {
                Next();
                e->outer = true;
            }
            break;
        }
        default:
            Fail("expected an expression");
    }
    e->te = p_;
    return e;
}

std::vector<OrderItem> Parser::ParseOrderBy() {
    Expect("ORDER");
    Accept("SIBLINGS");
    Expect("BY");
    std::vector<OrderItem> items;
    do {
        OrderItem o;
        o.e = ParseExpr();
        if (Accept("DESC")) o.desc = true;
        else Accept("ASC");
        if (Accept("NULLS")) {
            // 1 puts nulls first and 2 puts them last. The field keeps its initial value when the
            // clause is absent, so the default order can still be told from an explicit one.
            if (Accept("FIRST")) o.nulls = 1;
            else {
                Expect("LAST");
                o.nulls = 2;
            }
        }
        items.push_back(o);
    } while (Accept(","));
    return items;
}

// After AS any word is taken as the alias; without AS a reserved word is left alone, since it most
// likely opens the next clause. alias is unchanged when the result is false.
bool Parser::OptionalAlias(Ident& alias) {
    if (Accept("AS")) {
        alias = ParseIdent();
        return true;
    }
    if (IsIdentTok(Peek())) {
        alias = ParseIdent();
        return true;
    }
    return false;
}

SelectP Parser::ParseSelect() {
    std::vector<std::pair<Ident, SelectP>> with;
    if (Accept("WITH")) {
        do {
            // Each named query is a full ParseSelect of its own, so it may have set operators, an
            // ORDER BY or another WITH inside its parentheses.
            Ident name = ParseIdent();
            if (Peek().IsOp("(")) Unsupported("WITH column lists");
            Expect("AS");
            Expect("(");
            SelectP q = ParseSelect();
            Expect(")");
            with.emplace_back(name, q);
        } while (Accept(","));
    }
    SelectP s = SelectCore();
    s->with = std::move(with);
    for (;;) {
        std::string op;
        // The operators are collected in a flat list in the order written, with no precedence
        // among them. MINUS is stored under its standard SQL name EXCEPT, so later code never
        // meets the Oracle word.
        if (Accept("UNION")) op = Accept("ALL") ? "UNION ALL" : "UNION";
        else if (Accept("INTERSECT")) op = "INTERSECT";
        else if (Accept("MINUS")) op = "EXCEPT";
        else break;
        SelectP other = nullptr;
        if (Peek().IsOp("(")) {
            Next();
            other = ParseSelect();
            Expect(")");
        } else {
            // Reads only one SELECT and not a whole query. ParseSelect would also take the
            // operators that follow, turning "A MINUS B MINUS C" into A MINUS (B MINUS C), and
            // would claim the final ORDER BY for the last branch.
            other = SelectCore();
        }
        s->setOps.emplace_back(op, other);
    }
    // Reached after the last set operator, so for "SELECT a FROM t UNION SELECT a FROM u ORDER BY
    // 1" the order applies to the union. It is stored on the first SELECT, the one that also
    // carries the set operators.
    if (Peek().IsWord("ORDER")) s->orderBy = ParseOrderBy();
    if (Accept("FOR")) {
        Expect("UPDATE");
        s->forUpdate = true;
        if (Accept("OF")) {
            do ParsePath();
            while (Accept(","));
        }
        // lockWait is a number of seconds, with 0 meaning not to wait at all, so "WAIT 0" and
        // NOWAIT give the same value. With neither word the field keeps its initial value.
        if (Accept("NOWAIT")) {
            s->lockWait = 0;
        } else if (Accept("WAIT")) {
            const Token& n = Next();
            if (n.kind != Tok::Number) Fail("a number of seconds after WAIT");
            s->lockWait = std::max(0, std::atoi(n.Str().c_str()));
        }
    }
    return s;
}

SelectP Parser::SelectCore() {
    if (Peek().IsOp("(")) {
        Next();
        SelectP inner = ParseSelect();
        Expect(")");
        return inner;
    }
    Expect("SELECT");
    Select* s = pool_->New<Select>();
    if (Peek().code == K::Slash) Fail("hint");
    if (Accept("DISTINCT") || Accept("UNIQUE")) s->distinct = true;
    else Accept("ALL");
    do {
        SelectItem it;
        it.tb = p_;
        if (Peek().IsOp("*")) {
            Next();
            it.star = true;
        } else {
            it.e = ParseExpr();
            // ParseExpr returns "t.*" as a Star node. It is unpacked here so that an item has
            // either star set, with an optional starPath, or an expression in e, and never both.
            if (it.e->k == EK::Star) {
                it.star = true;
                it.starPath = it.e->path;
                it.e = nullptr;
            }
        }
        // Set before the alias is read, so the range tb to te covers the text of the expression
        // alone.
        it.te = p_;
        if (!it.star) it.hasAlias = OptionalAlias(it.alias);
        s->items.push_back(std::move(it));
    } while (Accept(","));
    if (Accept("INTO")) {
        do {
            if (Peek().kind == Tok::Bind) {
                // The colon is put back in front of the bind name, so that the target ":X" stays
                // distinct from a PL/SQL variable X in the same list.
                Ident bind{pool_->Keep(":" + Next().Str()), true};
                s->into.push_back({bind});
            } else {
                s->into.push_back(ParsePath());
            }
        } while (Accept(","));
    }
    // FROM is optional here, so a SELECT of plain expressions parses with an empty from list.
    if (Accept("FROM")) ParseFrom(*s);
    if (Accept("WHERE")) s->where = ParseExpr();
    // Either word may open a hierarchical query, as START WITH can be written before CONNECT BY.
    if (Peek().IsWord("CONNECT") || Peek().IsWord("START")) Unsupported("CONNECT BY");
    if (Accept("GROUP")) {
        Expect("BY");
        if (Peek().IsWord("ROLLUP") || Peek().IsWord("CUBE")) Unsupported("GROUP BY ROLLUP/CUBE");
        do s->groupBy.push_back(ParseExpr());
        while (Accept(","));
    }
    if (Accept("HAVING")) s->having = ParseExpr();
    return s;
}

TableRef Parser::ParseTableRef() {
    TableRef r;
    if (Peek().IsOp("(")) {
        Next();
        // In a FROM clause a parenthesis must hold a query; a join in parentheses is not accepted.
        if (Peek().IsWord("SELECT") || Peek().IsWord("WITH")) {
            r.kind = TableRef::Sub;
            r.sub = ParseSelect();
            Expect(")");
        } else {
            Fail("expected a subquery");
        }
    } else if (Peek().IsWord("TABLE") && Peek(1).IsOp("(")) {
        Next();
        Next();
        r.kind = TableRef::TableFn;
        r.fn = ParseExpr();
        Expect(")");
        // A bare name is allowed beside a call, because a function without arguments may be
        // written without parentheses, as in "TABLE(pkg.fn)".
        if (r.fn->k != EK::Func && r.fn->k != EK::Name) Fail("expected a function in TABLE()");
    } else {
        r.path = ParsePath();
        if (Peek().IsOp("(")) Unsupported("table function without TABLE()");
    }
    // Looked for before the alias, since either word could otherwise be taken as one.
    if (Peek().IsWord("SAMPLE") || Peek().IsWord("PARTITION")) Unsupported(Peek().Str() + " clause");
    // Oracle does not allow AS before a table alias, but OptionalAlias, shared with the select
    // list, would accept it.
    if (Peek().IsWord("AS")) Fail("AS before a table alias");
    r.hasAlias = OptionalAlias(r.alias);
    return r;
}

void Parser::ParseFrom(Select& s) {
    // The first entry carries just its table. Each later one names how it joins what stands before
    // it, so the list must be read from left to right and its order kept.
    Join first;
    first.ref = ParseTableRef();
    s.from.push_back(std::move(first));
    for (;;) {
        Join j;
        if (Accept(",")) {
            // A comma has its own type and no condition; the rows are then matched in WHERE, where
            // the "(+)" marks may also appear.
            j.type = ",";
            j.ref = ParseTableRef();
            s.from.push_back(std::move(j));
            continue;
        }
        if (Peek().IsWord("NATURAL")) Unsupported("NATURAL JOIN");
        if (Accept("JOIN")) j.type = "INNER";
        else if (Accept("INNER")) {
            Expect("JOIN");
            j.type = "INNER";
        } else if (Peek().IsWord("LEFT") || Peek().IsWord("RIGHT") || Peek().IsWord("FULL")) {
            // The keyword itself becomes the type, LEFT, RIGHT or FULL, and the word OUTER is
            // dropped because it adds nothing.
            j.type = Next().text;
            Accept("OUTER");
            Expect("JOIN");
        } else if (Accept("CROSS")) {
            Expect("JOIN");
            j.type = "CROSS";
        } else {
            break;
        }
        j.ref = ParseTableRef();
        // Every join but CROSS must say how rows match. A missing condition is an error here and
        // does not quietly become a cross join.
        if (j.type != "CROSS") {
            if (Accept("ON")) j.on = ParseExpr();
            else if (Accept("USING")) {
                Expect("(");
                do j.usingCols.push_back(ParseIdent());
                while (Accept(","));
                Expect(")");
            } else {
                Fail("expected ON or USING");
            }
        }
        s.from.push_back(std::move(j));
    }
}

std::vector<SetItem> Parser::ParseSetList() {
    std::vector<SetItem> sets;
    do {
        SetItem si;
        if (Accept("(")) {
            // One SetItem may have several target columns for one value, as in "SET (a, b) =
            // (SELECT x, y FROM u)". Only the last part of each path is kept, so "t.a" and "a"
            // give the same column.
            do si.cols.push_back(ParsePath().back());
            while (Accept(","));
            Expect(")");
        } else {
            si.cols.push_back(ParsePath().back());
        }
        // The sign has to be consumed before ParseExpr, which would read it as a comparison.
        Expect("=");
        si.value = ParseExpr();
        sets.push_back(std::move(si));
    } while (Accept(","));
    return sets;
}

static void ParseReturning(Parser& p, Statement& st) {
    // Gives the clause its own error; ParseStatement would otherwise report it only as unexpected
    // text after the statement.
    if (p.Accept("RETURNING") || p.Accept("RETURN")) p.Unsupported("RETURNING ... INTO");
    (void)st;
}

StatementP Parser::ParseInsert() {
    Expect("INSERT");
    if (Peek().IsWord("ALL") || Peek().IsWord("FIRST")) Unsupported("multi-table INSERT");
    Expect("INTO");
    auto st = std::make_shared<Statement>();
    st->kind = SK::Insert;
    st->table = ParsePath();
    // Depends on VALUES and SELECT being reserved words, as "INSERT INTO t VALUES (1)" would
    // otherwise take VALUES as the alias.
    if (IsIdentTok(Peek())) {
        st->alias = ParseIdent();
        st->hasAlias = true;
    }
    // A parenthesis after the table opens either a column list or a query, and the word behind it
    // decides. "INSERT INTO t (a, b) ..." enters here, while "INSERT INTO t (SELECT ...)" goes on
    // to the branch that reads a query. Without a list, columns stays empty.
    if (Peek().IsOp("(") && !(Peek(1).IsWord("SELECT") || Peek(1).IsWord("WITH"))) {
        Next();
        do st->columns.push_back(ParsePath().back());
        while (Accept(","));
        Expect(")");
    }
    if (Accept("VALUES")) {
        Expect("(");
        std::vector<ExprP> row;
        do row.push_back(ParseExpr());
        while (Accept(","));
        Expect(")");
        // values is a list of rows, but this grammar adds exactly one, since a second
        // parenthesised row is not read.
        st->values.push_back(std::move(row));
    } else {
        bool paren = Peek().IsOp("(");
        if (paren) Next();
        st->select = ParseSelect();
        if (paren) Expect(")");
    }
    ParseReturning(*this, *st);
    return st;
}

StatementP Parser::ParseUpdate() {
    Expect("UPDATE");
    auto st = std::make_shared<Statement>();
    st->kind = SK::Update;
    st->table = ParsePath();
    if (IsIdentTok(Peek())) {
        st->alias = ParseIdent();
        st->hasAlias = true;
    }
    // An alias is read before this point only if it is not reserved, so SET itself is never taken
    // for one.
    Expect("SET");
    st->sets = ParseSetList();
    if (Accept("WHERE")) {
        if (Peek().IsWord("CURRENT")) Unsupported("WHERE CURRENT OF");
        st->where = ParseExpr();
    }
    ParseReturning(*this, *st);
    return st;
}

StatementP Parser::ParseDelete() {
    Expect("DELETE");
    // Oracle lets FROM be left out, so "DELETE t" and "DELETE FROM t" give the same tree.
    Accept("FROM");
    auto st = std::make_shared<Statement>();
    st->kind = SK::Delete;
    st->table = ParsePath();
    if (IsIdentTok(Peek())) {
        st->alias = ParseIdent();
        st->hasAlias = true;
    }
    if (Accept("WHERE")) {
        if (Peek().IsWord("CURRENT")) Unsupported("WHERE CURRENT OF");
        st->where = ParseExpr();
    }
    ParseReturning(*this, *st);
    return st;
}

StatementP Parser::ParseMerge() {
    Expect("MERGE");
    Expect("INTO");
    auto st = std::make_shared<Statement>();
    st->kind = SK::Merge;
    st->table = ParsePath();
    if (IsIdentTok(Peek())) {
        st->alias = ParseIdent();
        st->hasAlias = true;
    }
    Expect("USING");
    st->using_ = ParseTableRef();
    Expect("ON");
    // The parentheses around the condition are part of the MERGE syntax and are required, unlike
    // in a join.
    Expect("(");
    st->on = ParseExpr();
    Expect(")");
    // The two branches may come in either order and either may be missing; the flags mergeMatched
    // and mergeNotMatched record which were written.
    while (Accept("WHEN")) {
        if (Accept("MATCHED")) {
            Expect("THEN");
            Expect("UPDATE");
            Expect("SET");
            st->mergeMatched = true;
            st->mergeSets = ParseSetList();
            // This condition limits only the update branch, so it has a field of its own apart
            // from the join condition in on.
            if (Accept("WHERE")) st->mergeUpdateWhere = ParseExpr();
            if (Peek().IsWord("DELETE")) Unsupported("MERGE ... DELETE WHERE");
        } else {
            Expect("NOT");
            Expect("MATCHED");
            Expect("THEN");
            Expect("INSERT");
            st->mergeNotMatched = true;
            // The column list may be left out, in which case mergeInsCols stays empty and only the
            // values are known.
            if (Accept("(")) {
                do st->mergeInsCols.push_back(ParsePath().back());
                while (Accept(","));
                Expect(")");
            }
            Expect("VALUES");
            Expect("(");
            do st->mergeInsVals.push_back(ParseExpr());
            while (Accept(","));
            Expect(")");
            if (Peek().IsWord("WHERE")) Unsupported("MERGE ... INSERT WHERE");
        }
    }
    return st;
}

// A whole number of DDL (a length, a precision, a sequence value). Oracle
// wants a plain integer there; a value beyond what the catalog keeps is
// refused with the server's own error rather than escaping as a C++ one.
static long long ParseInt(Parser& p) {
    bool neg = p.Accept("-");
    const Token& t = p.Peek();
    if (t.kind != Tok::Number) p.Fail("expected a number");
    // The sign was read as a separate token, so a plain integer has digits only. "1.5" and "1e3"
    // are number tokens too and are refused here.
    if (t.text.find_first_not_of("0123456789") != std::string::npos)
        throw db::EDatabaseError("ORA-02017: integer value required", 2017);
    // Leading zeros do not count towards the size. At most 18 digits remain, and a long long holds
    // every 18-digit number, so stoll below cannot throw. A text of zeros only has no first digit
    // and gives 0.
    const size_t first = t.text.find_first_not_of('0');
    if (first != std::string::npos && t.text.size() - first > 18)
        throw db::EDatabaseError("ORA-01426: numeric overflow", 1426);
    p.Next();
    long long v = std::stoll(t.Str());
    return neg ? -v : v;
}

// Length or precision of a column type, within the limits Oracle sets.
static int ParseTypeSize(Parser& p, const std::string& type) {
    long long v = ParseInt(p);
    const bool text = type == "VARCHAR2" || type == "VARCHAR" || type == "CHAR" || type == "NVARCHAR2" ||
                      type == "NCHAR" || type == "RAW";
    // Each group of types has its own range and its own server error. Zero is an error for a text
    // length and a NUMBER precision, but passes in the last branch, where types such as
    // TIMESTAMP(0) end up.
    if (text) {
        if (v <= 0) throw db::EDatabaseError("ORA-01723: zero-length columns are not allowed", 1723);
        if (v > 32767) throw db::EDatabaseError("ORA-00910: specified length too long for its datatype", 910);
    } else if (type == "FLOAT") {
        if (v < 1 || v > 126)
            throw db::EDatabaseError("ORA-01724: floating point precision is out of range (1 to 126)", 1724);
    } else if (type == "NUMBER" || type == "DECIMAL" || type == "NUMERIC") {
        if (v < 1 || v > 38)
            throw db::EDatabaseError("ORA-01727: numeric precision specifier is out of range (1 to 38)", 1727);
    } else if (v < 0 || v > 32767) {
        throw db::EDatabaseError("ORA-00910: specified length too long for its datatype", 910);
    }
    // The largest value that gets this far is 32767, so the cast loses nothing.
    return static_cast<int>(v);
}

static int ParseTypeScale(Parser& p) {
    long long v = ParseInt(p);
    // A negative scale is legal and rounds to the left of the point: NUMBER(5,-2) keeps hundreds.
    // ParseInt reads the sign.
    if (v < -84 || v > 127)
        throw db::EDatabaseError("ORA-01728: numeric scale specifier is out of range (-84 to 127)", 1728);
    return static_cast<int>(v);
}

ColumnDef Parser::ParseColumnDef() {
    ColumnDef c;
    c.name = ParseIdent();
    // Type names such as DATE may be reserved words, which ParseIdent accepts.
    c.type = ParseIdent().text;
    if (c.type == "LONG" && Peek().IsWord("RAW")) {
        Next();
        c.type = "LONG RAW";
    }
    // The second word is dropped and the type stays "DOUBLE", whereas LONG RAW keeps both words
    // because LONG is a different type.
    if (c.type == "DOUBLE" && Peek().IsWord("PRECISION")) {
        Next();
    }
    if (Accept("(")) {
        // The star stands for the largest precision, so "NUMBER(*,0)" is an integer with 38
        // digits: precision 38 and scale 0.
        if (Peek().IsOp("*")) {
            Next();
            c.precision = 38;
        } else {
            c.precision = ParseTypeSize(*this, c.type);
        }
        c.hasPrecision = true;
        // The same number is a length for text types and a precision for numeric ones, so both
        // fields get it and the type tells which one has meaning.
        c.size = c.precision;
        if (Accept(",")) c.scale = ParseTypeScale(*this);
        // The unit of a length, as in "VARCHAR2(20 BYTE)", is read but not kept.
        Accept("BYTE") || Accept("CHAR");
        Expect(")");
    }
    // Column attributes may stand in any order, and the loop ends at the first word it does not
    // know, normally the comma or parenthesis that closes the definition.
    for (;;) {
        if (Accept("DEFAULT")) {
            c.def = ParseExpr();
        } else if (Accept("CONSTRAINT")) {
            // The name of a constraint is dropped; the constraint itself is read in the next round
            // of the loop.
            ParseIdent();
        } else if (Accept("NOT")) {
            Expect("NULL");
            c.notNull = true;
        } else if (Accept("NULL")) {
        } else if (Accept("PRIMARY")) {
            Expect("KEY");
            c.primaryKey = true;
        } else if (Accept("UNIQUE")) {
            c.unique = true;
        } else if (Accept("CHECK")) {
            Expect("(");
            c.check = ParseExpr();
            Expect(")");
        } else if (Accept("REFERENCES")) {
            // The referenced table, its columns and the delete rule are read only to get past
            // them; the column definition records nothing of the reference.
            ParsePath();
            if (Accept("(")) {
                do ParseIdent();
                while (Accept(","));
                Expect(")");
            }
            if (Accept("ON")) {
                Expect("DELETE");
                Accept("CASCADE") || (Accept("SET") && Accept("NULL"));
            }
        } else if (Accept("ENABLE") || Accept("DISABLE")) {
        } else {
            break;
        }
    }
    return c;
}

StatementP Parser::ParseCreate() {
    Expect("CREATE");
    auto st = std::make_shared<Statement>();
    // The words before the object type are read in one fixed order, and their flags are set before
    // it is known what is being created.
    if (Accept("OR")) {
        Expect("REPLACE");
        st->orReplace = true;
    }
    Accept("FORCE");
    if (Accept("GLOBAL")) {
        Expect("TEMPORARY");
        st->temporary = true;
    }
    if (Accept("UNIQUE")) st->unique = true;
    if (Accept("TABLE")) {
        st->kind = SK::CreateTable;
        st->table = ParsePath();
        if (Peek().IsWord("AS")) Unsupported("CREATE TABLE ... AS SELECT");
        Expect("(");
        do {
            // One of these words at the start of an element means a table constraint, so an
            // unquoted column with such a name cannot be declared here.
            if (Peek().IsWord("CONSTRAINT") || Peek().IsWord("PRIMARY") || Peek().IsWord("UNIQUE") ||
                Peek().IsWord("FOREIGN") || Peek().IsWord("CHECK")) {
                if (Accept("CONSTRAINT")) ParseIdent();
                std::string kind;
                if (Accept("PRIMARY")) {
                    Expect("KEY");
                    kind = "PRIMARY KEY";
                } else if (Accept("UNIQUE")) {
                    kind = "UNIQUE";
                } else if (Accept("FOREIGN")) {
                    Expect("KEY");
                    kind = "FOREIGN";
                } else {
                    Expect("CHECK");
                    Expect("(");
                    ColumnDef holder;
                    holder.check = ParseExpr();
                    Expect(")");
                    holder.name.text = "";
                    st->colDefs.push_back(holder);  // a nameless entry carries a table check
                    // In a do-while loop continue jumps to the condition, so the comma after this
                    // element is still consumed and the next one is read. The foreign key branch
                    // below relies on the same thing.
                    continue;
                }
                Expect("(");
                IdentPath cols;
                do cols.push_back(ParseIdent());
                while (Accept(","));
                Expect(")");
                if (kind == "FOREIGN") {
                    Expect("REFERENCES");
                    ParsePath();
                    if (Accept("(")) {
                        do ParseIdent();
                        while (Accept(","));
                        Expect(")");
                    }
                    if (Accept("ON")) {
                        Expect("DELETE");
                        Accept("CASCADE") || (Accept("SET") && Accept("NULL"));
                    }
                    continue;  // foreign keys are not enforced by the stand-in
                }
                std::string w = kind + " (";
                // Column names are quoted, so "PRIMARY KEY (A, B)" is stored as the text PRIMARY
                // KEY ("A", "B"). For a primary key the names also go into pkCols, where they can
                // be read without taking the text apart.
                for (size_t i = 0; i < cols.size(); ++i) w += (i ? ", \"" : "\"") + std::string(cols[i].text) + "\"";
                st->tableConstraints.push_back(w + ")");
                if (kind == "PRIMARY KEY") st->pkCols.push_back(cols);
                while (Accept("USING") || Accept("ENABLE")) {
                    if (Accept("INDEX")) {
                    }
                }
            } else {
                st->colDefs.push_back(ParseColumnDef());
            }
        } while (Accept(","));
        Expect(")");
        if (Accept("ON")) {
            Expect("COMMIT");
            // Only PRESERVE changes the field; "ON COMMIT DELETE ROWS" and no clause at all both
            // leave it at its initial value.
            if (Accept("PRESERVE")) st->deleteOnCommit = false;
            else Expect("DELETE");
            Expect("ROWS");
        }
        while (!AtEnd() && !Peek().IsOp(";")) Next();  // storage clauses
        return st;
    }
    // Tables have been dealt with above, so GLOBAL TEMPORARY before anything else is an error.
    if (st->temporary) Fail("expected TABLE");
    if (Accept("VIEW")) {
        st->kind = SK::CreateView;
        st->table = ParsePath();
        // Names given after the view replace those of the query's columns; without them columns
        // stays empty.
        if (Accept("(")) {
            do st->columns.push_back(ParseIdent());
            while (Accept(","));
            Expect(")");
        }
        Expect("AS");
        st->select = ParseSelect();
        if (Accept("WITH")) {
            while (!AtEnd() && !Peek().IsOp(";")) Next();
        }
        return st;
    }
    if (Accept("SEQUENCE")) {
        st->kind = SK::CreateSequence;
        st->table = ParsePath();
        while (!AtEnd() && !Peek().IsOp(";")) {
            if (Accept("START")) {
                Expect("WITH");
                st->seqStart = static_cast<double>(ParseInt(*this));
                st->hasSeqStart = true;
            } else if (Accept("INCREMENT")) {
                Expect("BY");
                st->seqIncrement = static_cast<double>(ParseInt(*this));
            } else if (Accept("MINVALUE") || Accept("MAXVALUE") || Accept("CACHE")) {
                // The limits and the cache size must be integers, but their values are not stored.
                ParseInt(*this);
            } else if (Accept("NOCACHE") || Accept("NOCYCLE") || Accept("ORDER") || Accept("NOORDER") ||
                       Accept("NOMINVALUE") || Accept("NOMAXVALUE")) {
            } else if (Accept("CYCLE")) {
                Unsupported("CYCLE sequences");
            } else {
                Fail("unknown sequence option");
            }
        }
        // Has to wait until all options are read, because INCREMENT BY may come after the place
        // where START WITH would stand. An ascending sequence begins at 1 and a descending one at
        // -1, so "INCREMENT BY -5" alone starts at -1.
        if (!st->hasSeqStart) st->seqStart = st->seqIncrement > 0 ? 1 : -1;
        return st;
    }
    if (Accept("INDEX")) {
        st->kind = SK::CreateIndex;
        // Only the last part of the index name is kept, so a schema in front of it is dropped; the
        // table keeps its whole path.
        st->name = ParsePath().back().text;
        Expect("ON");
        st->table = ParsePath();
        Expect("(");
        do {
            // Takes plain columns only. An expression such as "UPPER(x)" fails at its parenthesis,
            // and the sort direction is read without being stored.
            st->columns.push_back(ParseIdent());
            Accept("ASC") || Accept("DESC");
        } while (Accept(","));
        Expect(")");
        while (!AtEnd() && !Peek().IsOp(";")) Next();
        return st;
    }
    Unsupported("CREATE " + Peek().Str());
}

StatementP Parser::ParseAlter() {
    Expect("ALTER");
    auto st = std::make_shared<Statement>();
    if (Accept("SESSION")) {
        st->kind = SK::AlterSession;
        Expect("SET");
        // One statement may set several parameters, written one after another without commas. Each
        // value is a single token, stored as its text.
        while (!AtEnd() && !Peek().IsOp(";")) {
            std::string k(ParseIdent().text);
            Expect("=");
            const Token& v = Next();
            st->settings.emplace_back(k, v.text);
        }
        return st;
    }
    if (Accept("TABLE")) {
        st->kind = SK::AlterTableAdd;
        st->table = ParsePath();
        if (!Accept("ADD")) Unsupported("ALTER TABLE other than ADD");
        // Oracle allows one column without parentheses or a list inside them; both end up in
        // colDefs.
        if (Accept("(")) {
            do st->colDefs.push_back(ParseColumnDef());
            while (Accept(","));
            Expect(")");
        } else {
            st->colDefs.push_back(ParseColumnDef());
        }
        return st;
    }
    Unsupported("ALTER " + Peek().Str());
}

// Reads one statement and stops behind it, without asking for a semicolon or the end of the text,
// so it can be used in the middle of a longer text. The nodes are plain pointers into the pool, so
// the statement has to carry the pool with it.
StatementP Parser::ParseDml() {
    StatementP st = DmlAtCursor();
    st->pool = pool_;
    return st;
}

StatementP Parser::DmlAtCursor() {
    const Token& t = Peek();
    // A query may begin with a parenthesis, as in "(SELECT ...) UNION ...", so that sign counts as
    // the start of a SELECT.
    if (t.IsWord("SELECT") || t.IsWord("WITH") || t.IsOp("(")) {
        auto st = std::make_shared<Statement>();
        st->kind = SK::Select;
        st->select = ParseSelect();
        return st;
    }
    if (t.IsWord("INSERT")) return ParseInsert();
    if (t.IsWord("UPDATE")) return ParseUpdate();
    if (t.IsWord("DELETE")) return ParseDelete();
    if (t.IsWord("MERGE")) return ParseMerge();
    Fail("expected a statement");
}

StatementP Parser::ParseStatement() {
    const Token& t = Peek();
    StatementP st;
    if (t.IsWord("SELECT") || t.IsWord("WITH") || t.IsOp("(") || t.IsWord("INSERT") || t.IsWord("UPDATE") ||
        t.IsWord("DELETE") || t.IsWord("MERGE")) {
        st = ParseDml();
    } else if (t.IsWord("CREATE")) {
        st = ParseCreate();
    } else if (t.IsWord("ALTER")) {
        st = ParseAlter();
    } else if (t.IsWord("DROP")) {
        Next();
        st = std::make_shared<Statement>();
        st->kind = SK::Drop;
        st->objectType = ParseIdent().text;
        st->table = ParsePath();
        while (!AtEnd() && !Peek().IsOp(";")) Next();  // CASCADE CONSTRAINTS, PURGE
    } else if (t.IsWord("TRUNCATE")) {
        Next();
        Expect("TABLE");
        st = std::make_shared<Statement>();
        st->kind = SK::Truncate;
        st->table = ParsePath();
    } else if (t.IsWord("COMMIT")) {
        Next();
        Accept("WORK");
        st = std::make_shared<Statement>();
        st->kind = SK::Commit;
    } else if (t.IsWord("ROLLBACK")) {
        Next();
        Accept("WORK");
        st = std::make_shared<Statement>();
        st->kind = SK::Rollback;
        // name is set only for a return to a savepoint; a full rollback leaves it unset, which is
        // how the two are told apart.
        if (Accept("TO")) {
            Accept("SAVEPOINT");
            st->name = ParseIdent().text;
        }
    } else if (t.IsWord("SAVEPOINT")) {
        Next();
        st = std::make_shared<Statement>();
        st->kind = SK::Savepoint;
        st->name = ParseIdent().text;
    } else if (t.IsWord("SET") && Peek(1).IsWord("ROLE")) {
        Next();
        Next();
        st = std::make_shared<Statement>();
        st->kind = SK::SetRole;
        st->name = ParseIdent().text;
        if (Accept("IDENTIFIED")) {
            Expect("BY");
            // The role password goes to the role check and nowhere else.
            st->password = Peek().text;
            // A separate flag, so that an empty password still differs from none given.
            st->hasPassword = true;
            Next();
        }
    } else if (t.IsWord("LOCK")) {
        Next();
        Expect("TABLE");
        st = std::make_shared<Statement>();
        st->kind = SK::Lock;
        st->table = ParsePath();
        // The words between IN and MODE are skipped, so the lock mode is not recorded; only NOWAIT
        // is.
        Expect("IN");
        while (!Peek().IsWord("MODE") && !AtEnd()) Next();
        Expect("MODE");
        st->nowait = Accept("NOWAIT");
    } else if (t.IsWord("GRANT") || t.IsWord("REVOKE")) {
        // Nothing is consumed before the loop, which starts at the keyword and runs to the
        // semicolon. GRANT and REVOKE share one kind, and no details are kept.
        st = std::make_shared<Statement>();
        st->kind = SK::Grant;
        while (!AtEnd() && !Peek().IsOp(";")) Next();
    } else if (t.IsWord("COMMENT")) {
        st = std::make_shared<Statement>();
        st->kind = SK::Comment;
        while (!AtEnd() && !Peek().IsOp(";")) Next();
    } else {
        Fail("unknown statement");
    }
    // A single semicolon may close the text. Anything behind it is an error, so a second statement
    // in the same text is never dropped unnoticed.
    Accept(";");
    if (!AtEnd()) Fail("unexpected text after the statement");
    st->pool = pool_;
    return st;
}

}  // namespace ora
