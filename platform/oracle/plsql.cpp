// A small PL/SQL interpreter for anonymous blocks: scalar variables,
// assignments, IF/ELSIF/ELSE, loops (cursor FOR over a query, numeric FOR,
// WHILE, LOOP/EXIT), SELECT INTO, DML with variables and binds, calls of
// package stand-ins with positional or named arguments and out binds,
// COMMIT/ROLLBACK, RAISE_APPLICATION_ERROR and exception handlers.
// Expressions run through the SQL translator as "SELECT <expr>", so every
// built-in function behaves as it does in SQL.
#include <cmath>
#include <set>

#include "platform/oracle/engine.h"
#include "platform/rtl/strings.h"

namespace ora {

namespace {

// Text goes through two passes: PlParser turns it into a tree of blocks and statements, and Interp
// walks that tree. The two structs refer to each other, a block holding statements and a statement
// possibly holding a nested block, hence the forward declarations. Variables live in a stack of
// scopes, and the translated SQL reads them as binds whose names start with '#'. EXIT, RETURN and
// errors all travel as C++ exceptions, so scopes are popped by destructors. RunBlock at the end
// ties it together: parse first, then run inside one Atomic, then copy the binds back.
struct PBlock;
struct PStmt;
using PStmtP = std::shared_ptr<PStmt>;

// Each kind is set in one place or more of ParseStatement() and dispatched in Interp::Run(); a new
// kind needs both.
enum class PK { Assign, If, ForQuery, ForRange, While, Loop, Exit, Sql, Call, Null, Commit, Rollback, Raise, Return, Block, ExecImmediate };

// One node type serves every statement kind, and k decides which fields mean something. For
// example, expr is the right-hand side of an assignment, the condition of WHILE or EXIT WHEN, the
// whole call for Call and the SQL text for ExecImmediate.
struct PStmt {
    PK k = PK::Null;
    IdentPath target;  // Assign ("" first part = bind)
    // Tells Assign() to write to the host's bind map instead of looking for a declared variable.
    bool targetBind = false;
    ExprP expr = nullptr;
    // IF and ELSIF arms in source order, each a condition with its statements; the first condition
    // that holds wins. ELSE goes to elseBody, which stays empty when there is none.
    std::vector<std::pair<ExprP, std::vector<PStmtP>>> branches;
    std::vector<PStmtP> body, elseBody;
    std::string var;
    // A FOR loop over rows has either this inline query or a cursor name; when query is null the
    // name is looked up at run time.
    SelectP query = nullptr;
    std::string cursor;  // FOR r IN cursor_name
    ExprP lo = nullptr, hi = nullptr;
    bool reverse = false;
    StatementP sql;
    std::shared_ptr<PBlock> block;
    std::string name;
    // Position of the statement's first token, counted from 1, used in ORA-06550 messages.
    size_t line = 1, col = 1;
    // Filled on the first run and reused, so SQL inside a loop is translated once. Only the text
    // is reused: variable values are fetched again for each execution.
    std::shared_ptr<Translation> tr;  // cached translation
};

// One WHEN clause. Several names joined by OR share the same body, and any one of them matching is
// enough.
struct Handler {
    std::vector<std::string> names;
    std::vector<PStmtP> body;
};

// Covers variables, exceptions and cursors. isException or a non-null cursor marks the other two
// sorts, and for those type and init are left at their defaults.
struct VarDecl {
    std::string name;
    VT type = VT::Unknown;
    ExprP init = nullptr;
    bool isException = false;
    SelectP cursor = nullptr;
    bool notNull = false;
};

struct PBlock {
    std::vector<VarDecl> decls;
    std::vector<PStmtP> body;
    std::vector<Handler> handlers;
    AstPoolP pool;  // the outermost block holds the nodes of the whole text
};

// Thrown to leave a loop or the whole block. Neither signal derives from EDatabaseError, so the
// catch in Interp::RunBlock() lets them through and a WHEN OTHERS handler cannot swallow an EXIT
// or RETURN.
struct ExitSignal {};
struct ReturnSignal {};

// An exception declared in the block and raised by name. Handlers compare the name, while a host
// that receives it unhandled sees an ordinary database error with code 6510.
struct UserException : db::EDatabaseError {
    UserException(std::string n)
        : db::EDatabaseError("ORA-06510: PL/SQL: unhandled user-defined exception", 6510), name(std::move(n)) {}
    std::string name;
};

// ---- parsing ---------------------------------------------------------------

class PlParser {
public:
    // Keeps references to the text and the catalog, so both must outlive the parser.
    PlParser(const std::string& text, const Catalog& cat) : text_(text), p_(text, Tokenize(text)), cat_(cat) {}

    // Accepts one block with an optional ';' and an optional '/' after it; anything further is an
    // error, so a script of several blocks is refused.
    std::shared_ptr<PBlock> ParseTop() {
        auto b = ParseBlock();
        p_.Accept(";");
        p_.Accept("/");
        if (!p_.AtEnd()) p_.Fail("text after the end of the block");
        // The tree points at nodes owned by the parser's pool. Without this the nodes would not be
        // held once the parser is destroyed, which happens before the block starts to run.
        b->pool = p_.Pool();
        return b;
    }

    void Where(const Token& t, size_t& line, size_t& col) const {
        line = 1;
        col = 1;
        for (size_t i = 0; i < t.pos && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
    }

private:
    // Skips any number of <<name>> labels. The brackets are matched as pairs of single '<' and '>'
    // tokens, and the name is not kept.
    void Labels() {
        while (p_.Peek().IsOp("<") && p_.Peek(1).IsOp("<")) {
            p_.Next();
            p_.Next();
            p_.ParseIdent();
            p_.Expect(">");
            p_.Expect(">");
        }
    }

    // Reads a declared type and reduces it to the few kinds the interpreter distinguishes. Lengths
    // and precisions are read past, not stored.
    VT TypeOfDecl() {
        IdentPath path = p_.ParsePath();
        if (p_.Peek().IsOp("%")) {
            p_.Next();
            std::string attr(p_.ParseIdent().text);
            if (attr == "ROWTYPE") p_.Unsupported("%ROWTYPE variables");
            if (attr != "TYPE") p_.Fail("expected %TYPE");
            // For emp.salary%TYPE the last part is the column and what precedes it is the table,
            // looked up in the catalog. If that finds nothing, or the path has a single part, the
            // last part is tried as a variable declared earlier in the text.
            if (path.size() >= 2) {
                IdentPath table(path.begin(), path.end() - 1);
                if (const TableMeta* tm = cat_.Find(TableKey(table)))
                    if (const ColumnMeta* m = tm->Find(std::string(path.back().text))) return m->Kind();
            }
            auto it = declared_.find(std::string(path.back().text));
            return it == declared_.end() ? VT::Unknown : it->second;
        }
        std::string t(path.back().text);
        // Skips a size such as (20) or (10,2) up to the closing bracket.
        if (p_.Accept("(")) {
            while (!p_.Peek().IsOp(")") && !p_.AtEnd()) p_.Next();
            p_.Expect(")");
        }
        if (t == "DATE" || t == "TIMESTAMP") return VT::Date;
        if (t == "VARCHAR2" || t == "VARCHAR" || t == "CHAR" || t == "STRING" || t == "LONG" || t == "NVARCHAR2") return VT::Text;
        if (t == "CLOB") return VT::Lob;
        if (t == "BLOB" || t == "RAW") return VT::Blob;
        // BOOLEAN is held as a number, in line with TRUE and FALSE, which the interpreter's root
        // scope defines as 1 and 0.
        if (t == "NUMBER" || t == "INTEGER" || t == "PLS_INTEGER" || t == "BINARY_INTEGER" || t == "FLOAT" ||
            t == "NATURAL" || t == "POSITIVE" || t == "BOOLEAN" || t == "DECIMAL" || t == "SIMPLE_INTEGER" || t == "INT")
            return VT::Number;
        p_.Unsupported("variables of type " + t);
    }

    // Parses one block, top-level or nested, and leaves the ';' after END to the caller: it is
    // optional for the outermost block and required for a nested one.
    std::shared_ptr<PBlock> ParseBlock() {
        auto b = std::make_shared<PBlock>();
        Labels();
        if (p_.Accept("DECLARE")) {
            while (!p_.Peek().IsWord("BEGIN") && !p_.AtEnd()) {
                if (p_.Accept("PRAGMA")) {
                    while (!p_.Peek().IsOp(";") && !p_.AtEnd()) p_.Next();
                    p_.Expect(";");
                    continue;
                }
                if (p_.Peek().IsWord("CURSOR")) {
                    p_.Next();
                    VarDecl d;
                    d.name = p_.ParseIdent().text;
                    if (p_.Peek().IsOp("(")) p_.Unsupported("cursors with parameters");
                    p_.Expect("IS");
                    // The query is only stored here. It is translated and run when a FOR loop
                    // names the cursor, so it sees the variable values of that moment.
                    d.cursor = p_.ParseSelect();
                    p_.Expect(";");
                    b->decls.push_back(d);
                    continue;
                }
                // These words must be tested before the general case below, which would otherwise
                // take them for the name of a variable.
                if (p_.Peek().IsWord("TYPE") || p_.Peek().IsWord("SUBTYPE") || p_.Peek().IsWord("PROCEDURE") ||
                    p_.Peek().IsWord("FUNCTION"))
                    p_.Unsupported("local " + p_.Peek().Str() + " declarations");
                VarDecl d;
                d.name = p_.ParseIdent().text;
                if (p_.Accept("EXCEPTION")) {
                    d.isException = true;
                    p_.Expect(";");
                    b->decls.push_back(d);
                    continue;
                }
                p_.Accept("CONSTANT");
                d.type = TypeOfDecl();
                if (p_.Accept("NOT")) {
                    p_.Expect("NULL");
                    d.notNull = true;
                }
                if (p_.Accept(":=") || p_.Accept("DEFAULT")) d.init = p_.ParseExpr();
                p_.Expect(";");
                // Remembered so that a later declaration can use this name with %TYPE. One map
                // serves the whole text, nested blocks included.
                declared_[d.name] = d.type;
                b->decls.push_back(d);
            }
        }
        p_.Expect("BEGIN");
        // The list stops in front of END or EXCEPTION without consuming it, so the next lines can
        // tell whether handlers follow.
        b->body = ParseStatements({"END", "EXCEPTION"});
        if (p_.Accept("EXCEPTION")) {
            while (p_.Accept("WHEN")) {
                Handler h;
                // Only the last part of a dotted exception name is kept, as RAISE does too, so
                // both sides compare the same short form.
                do h.names.emplace_back(p_.ParsePath().back().text);
                while (p_.Accept("OR"));
                p_.Expect("THEN");
                h.body = ParseStatements({"END", "WHEN"});
                b->handlers.push_back(h);
            }
        }
        p_.Expect("END");
        if (p_.IsIdentTok(p_.Peek())) p_.Next();  // END label
        return b;
    }

    // Collects statements until one of the given words stands at the start of a statement. That
    // word is left for the caller. An empty list is an error, as in PL/SQL, where an empty body
    // needs NULL;.
    std::vector<PStmtP> ParseStatements(std::initializer_list<Word> enders) {
        std::vector<PStmtP> out;
        for (;;) {
            // Labels are taken before the test for an ending word, so a label may also stand right
            // before END.
            Labels();
            const Token& t = p_.Peek();
            if (t.kind == Tok::End) p_.Fail("unexpected end of block");
            bool stop = false;
            for (Word e : enders)
                if (t.IsWord(e)) stop = true;
            if (stop) break;
            out.push_back(ParseStatement());
        }
        if (out.empty()) p_.Fail("a statement is required");
        return out;
    }

    std::vector<PStmtP> UntilEnd(std::initializer_list<Word> enders) { return ParseStatements(enders); }

    // Chooses the statement kind from the first word or two and parses up to and including the
    // ';'. The order matters: keywords are tried first, and only what remains is read as an
    // assignment or a call.
    PStmtP ParseStatement() {
        auto s = std::make_shared<PStmt>();
        const Token& t = p_.Peek();
        Where(t, s->line, s->col);
        if (t.IsWord("BEGIN") || t.IsWord("DECLARE")) {
            s->k = PK::Block;
            s->block = ParseBlock();
            p_.Expect(";");
            return s;
        }
        if (p_.Accept("NULL")) {
            s->k = PK::Null;
            p_.Expect(";");
            return s;
        }
        if (p_.Accept("IF")) {
            s->k = PK::If;
            ExprP c = p_.ParseExpr();
            p_.Expect("THEN");
            s->branches.emplace_back(c, UntilEnd({"ELSIF", "ELSE", "END"}));
            while (p_.Accept("ELSIF")) {
                ExprP c2 = p_.ParseExpr();
                p_.Expect("THEN");
                s->branches.emplace_back(c2, UntilEnd({"ELSIF", "ELSE", "END"}));
            }
            if (p_.Accept("ELSE")) s->elseBody = UntilEnd({"END"});
            p_.Expect("END");
            p_.Expect("IF");
            p_.Expect(";");
            return s;
        }
        if (p_.Accept("FOR")) {
            s->var = p_.ParseIdent().text;
            p_.Expect("IN");
            if (p_.Accept("REVERSE")) s->reverse = true;
            // Two tokens are needed to decide. "(SELECT" starts an inline query, whereas "(a +
            // 1)..10" also opens with a bracket but is a numeric range.
            if (p_.Peek().IsOp("(") && (p_.Peek(1).IsWord("SELECT") || p_.Peek(1).IsWord("WITH"))) {
                s->k = PK::ForQuery;
                p_.Next();
                s->query = p_.ParseSelect();
                p_.Expect(")");
            } else if (p_.IsIdentTok(p_.Peek()) && p_.Peek(1).IsWord("LOOP")) {
                s->k = PK::ForQuery;
                s->cursor = p_.ParseIdent().text;
            } else {
                s->k = PK::ForRange;
                s->lo = p_.ParseExpr();
                p_.Expect("..");
                s->hi = p_.ParseExpr();
            }
            LoopBody(*s);
            return s;
        }
        if (p_.Accept("WHILE")) {
            s->k = PK::While;
            s->expr = p_.ParseExpr();
            LoopBody(*s);
            return s;
        }
        if (t.IsWord("LOOP")) {
            s->k = PK::Loop;
            LoopBody(*s);
            return s;
        }
        if (p_.Accept("EXIT")) {
            s->k = PK::Exit;
            if (p_.IsIdentTok(p_.Peek())) p_.Next();
            // Without WHEN the expression stays null, which Run() takes as an unconditional exit.
            if (p_.Accept("WHEN")) s->expr = p_.ParseExpr();
            p_.Expect(";");
            return s;
        }
        if (p_.Accept("RETURN")) {
            s->k = PK::Return;
            p_.Expect(";");
            return s;
        }
        if (p_.Accept("COMMIT")) {
            s->k = PK::Commit;
            p_.Accept("WORK");
            p_.Expect(";");
            return s;
        }
        if (p_.Accept("ROLLBACK")) {
            s->k = PK::Rollback;
            p_.Accept("WORK");
            if (p_.Peek().IsWord("TO")) p_.Unsupported("ROLLBACK TO SAVEPOINT inside blocks");
            p_.Expect(";");
            return s;
        }
        if (p_.Accept("RAISE")) {
            s->k = PK::Raise;
            // An empty name means a bare RAISE, which raises the current error again and is valid
            // only inside a handler.
            if (!p_.Peek().IsOp(";")) s->name = p_.ParsePath().back().text;
            p_.Expect(";");
            return s;
        }
        if (t.IsWord("EXECUTE") && p_.Peek(1).IsWord("IMMEDIATE")) {
            p_.Next();
            p_.Next();
            s->k = PK::ExecImmediate;
            s->expr = p_.ParseExpr();
            if (p_.Peek().IsWord("USING") || p_.Peek().IsWord("INTO")) p_.Unsupported("EXECUTE IMMEDIATE with USING/INTO");
            p_.Expect(";");
            return s;
        }
        if (t.IsWord("SELECT") || t.IsWord("WITH") || t.IsWord("INSERT") || t.IsWord("UPDATE") || t.IsWord("DELETE") ||
            t.IsWord("MERGE")) {
            s->k = PK::Sql;
            s->sql = p_.ParseDml();
            p_.Expect(";");
            // Rejected while parsing, so nothing of the block has run yet when the error appears.
            if (s->sql->kind == SK::Select && s->sql->select->into.empty())
                p_.Unsupported("SELECT without INTO inside a block");
            return s;
        }
        // LOCK TABLE: the same session statement as outside a block.
        if (t.IsWord("LOCK") && p_.Peek(1).IsWord("TABLE")) {
            p_.Next();
            p_.Next();
            s->k = PK::Sql;
            s->sql = std::make_shared<Statement>();
            s->sql->kind = SK::Lock;
            s->sql->pool = p_.Pool();  // the table's name views the text it keeps
            s->sql->table = p_.ParsePath();
            // The words naming the lock mode are skipped; only the table and NOWAIT are passed on.
            p_.Expect("IN");
            while (!p_.Peek().IsWord("MODE") && !p_.AtEnd()) p_.Next();
            p_.Expect("MODE");
            s->sql->nowait = p_.Accept("NOWAIT");
            p_.Expect(";");
            return s;
        }
        if (t.IsWord("SAVEPOINT") || t.IsWord("GOTO") || t.IsWord("OPEN") || t.IsWord("FETCH") || t.IsWord("CLOSE") ||
            t.IsWord("CASE") || t.IsWord("FORALL") || t.IsWord("PIPE"))
            p_.Unsupported(t.Str() + " statements in blocks");
        // Assignment or call.
        if (t.kind == Tok::Bind) {
            s->k = PK::Assign;
            s->targetBind = true;
            s->target = {Ident{p_.Next().text, false}};
            p_.Expect(":=");
            s->expr = p_.ParseExpr();
            p_.Expect(";");
            return s;
        }
        if (t.kind != Tok::Ident && t.kind != Tok::QIdent) p_.Fail("expected a statement");
        // An assignment and a call both begin with a name. The path is read first to look for
        // ':='; if it is missing, the parser returns here and reads the same tokens again as an
        // expression, which also takes in the arguments.
        size_t save = p_.Pos();
        IdentPath path = p_.ParsePath();
        if (p_.Accept(":=")) {
            s->k = PK::Assign;
            s->target = path;
            s->expr = p_.ParseExpr();
            p_.Expect(";");
            return s;
        }
        p_.Seek(save);
        s->k = PK::Call;
        s->expr = p_.ParseExpr();
        // A call with brackets parses as a function and one without as a plain name. Anything
        // else, such as a + b;, is no statement.
        if (s->expr->k != EK::Func && s->expr->k != EK::Name) p_.Fail("expected a procedure call");
        p_.Expect(";");
        return s;
    }

    // Shared tail of FOR, WHILE and plain LOOP, from the word LOOP to the ';' after END LOOP. An
    // optional label after END LOOP is skipped.
    void LoopBody(PStmt& s) {
        p_.Expect("LOOP");
        s.body = UntilEnd({"END"});
        p_.Expect("END");
        p_.Expect("LOOP");
        if (p_.IsIdentTok(p_.Peek())) p_.Next();
        p_.Expect(";");
    }

    const std::string& text_;
    Parser p_;
    const Catalog& cat_;
    std::map<std::string, VT> declared_;
};

// ---- running ---------------------------------------------------------------

struct Scope {
    std::map<std::string, rtl::Variant> vars;
    std::map<std::string, VT> types;
    std::map<std::string, SelectP> cursors;
    std::set<std::string> exceptions;
};

// Runs the parsed tree. As a NameResolver it is also asked by the SQL translator, for each name it
// meets, whether that name is a variable of the block.
class Interp : public NameResolver {
public:
    Interp(Conn& c, std::map<std::string, rtl::Variant>& binds) : c_(c), binds_(binds) {
        // The root scope is at index 0 for the whole run and is searched last, so a declared
        // variable may hide these names. FOUND and NOTFOUND start as NULL because no statement has
        // run yet.
        Scope root;
        root.vars["TRUE"] = rtl::Variant(1);
        root.vars["FALSE"] = rtl::Variant(0);
        root.vars["SQL.%ROWCOUNT"] = rtl::Variant(0);
        root.vars["SQL.%FOUND"] = rtl::Null();
        root.vars["SQL.%NOTFOUND"] = rtl::Null();
        root.vars["SQLCODE"] = rtl::Variant(0);
        root.vars["SQLERRM"] = rtl::Variant("ORA-0000: normal, successful completion");
        scopes_.push_back(root);
    }

    std::string Key(const IdentPath& path) const {
        std::string k;
        for (auto& p : path) k += (k.empty() ? "" : ".") + std::string(p.text);
        return k;
    }

    // Searches from the innermost scope outwards, so an inner declaration hides an outer one.
    // Returns null when the name is not a variable.
    rtl::Variant* Find(const std::string& key) {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            auto v = it->vars.find(key);
            if (v != it->vars.end()) return &v->second;
        }
        return nullptr;
    }

    // Gives the bind name for a variable, or an empty string to say that the name is not ours and
    // belongs to the SQL. The '#' keeps variables apart from host binds, and BindValue() strips it
    // again.
    std::string Resolve(const IdentPath& path) override {
        std::string k = Key(path);
        if (Find(k)) return "#" + k;
        return "";
    }

    VT TypeOf(const IdentPath& path) override {
        std::string k = Key(path);
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            // Stops at the innermost scope that has the variable, even if no type is recorded
            // there, so the type of a hidden outer variable is never returned by mistake.
            if (it->vars.count(k)) {
                auto t = it->types.find(k);
                return t == it->types.end() ? VT::Unknown : t->second;
            }
        }
        return VT::Unknown;
    }

    // Supplies values to translated SQL at execution time. "#X" reads variable X, and any other
    // name is a host bind, which must exist already or ORA-01008 is raised.
    rtl::Variant BindValue(const std::string& name) {
        if (!name.empty() && name[0] == '#') {
            rtl::Variant* v = Find(name.substr(1));
            return v ? *v : rtl::Null();
        }
        auto it = binds_.find(name);
        if (it == binds_.end()) throw db::EDatabaseError("ORA-01008: not all variables bound", 1008);
        return it->second;
    }

    std::shared_ptr<Translation> ExprTr(const ExprP& e, bool cond) {
        // The same node can be wanted as a value and as a condition, which are translated
        // differently, so the flag is part of the key. The node's address is a sound key because
        // the block's pool keeps the nodes alive during the run.
        auto key = std::make_pair(static_cast<const Expr*>(e), cond);
        auto it = exprCache_.find(key);
        if (it != exprCache_.end()) return it->second;
        auto tr = TranslateExpr(e, c_.Cat(), this, cond, c_.LinkScope());
        exprCache_[key] = tr;
        return tr;
    }

    // Evaluates an expression to one value. The simple cases are answered directly; everything
    // else runs as a one-row query, and no row gives NULL.
    rtl::Variant Eval(const ExprP& e) {
        // Constants and plain variables need no trip through SQLite.
        if (e->k == EK::Null) return rtl::Null();
        // Oracle treats the empty string as NULL.
        if (e->k == EK::Str) return e->s.empty() ? rtl::Null() : rtl::Variant(std::string(e->s));
        if (e->k == EK::Bind) return BindValue(rtl::AsciiUpperCase(std::string(e->s)));
        // A name that is no variable falls through to SQL, which is how SYSDATE, for instance,
        // gets its value.
        if (e->k == EK::Name) {
            if (rtl::Variant* v = Find(Key(e->path))) return *v;
        }
        auto tr = ExprTr(e, false);
        rtl::Variant out = rtl::Null();
        VT t = tr->columns.empty() ? VT::Unknown : tr->columns[0].type;
        c_.Run(*tr, [&](const std::string& n) { return BindValue(n); },
               [&](sqlite3_stmt* st) {
                   out = ReadValue(st, 0, t);
                   // Returning false from the row callback stops after the first row.
                   return false;
               });
        return out;
    }

    // Three-valued logic ends here: a NULL result counts as not true, so IF NULL moves on to the
    // next arm and WHILE NULL ends the loop.
    bool Cond(const ExprP& e) {
        auto tr = ExprTr(e, true);
        bool r = false;
        c_.Run(*tr, [&](const std::string& n) { return BindValue(n); },
               [&](sqlite3_stmt* st) {
                   r = sqlite3_column_type(st, 0) != SQLITE_NULL && sqlite3_column_int(st, 0) == 1;
                   return false;
               });
        return r;
    }

    // Stores a value, converting it to the variable's declared type where needed. Host binds have
    // no declared type and take the value unchanged, and are created if absent. Variables must
    // already be declared.
    void Assign(const IdentPath& target, bool isBind, const rtl::Variant& v) {
        if (isBind) {
            binds_[rtl::AsciiUpperCase(std::string(target[0].text))] = v;
            return;
        }
        std::string k = Key(target);
        rtl::Variant* slot = Find(k);
        if (!slot) throw Compile("PLS-00201: identifier '" + k + "' must be declared");
        VT t = TypeOf(target);
        // Conversion works on a copy and the slot is written last, so a failed conversion leaves
        // the old value in place.
        rtl::Variant val = v;
        if (val.Type() == rtl::VarType::String && val.AsString().empty()) val = rtl::Null();
        if (!val.IsNull()) {
            if (t == VT::Date && val.Type() != rtl::VarType::DateTime) {
                // A number given to a date variable is read as the date's floating-point form.
                if (val.IsNumeric()) val = rtl::Variant::FromDateTime(val.AsFloat());
            } else if (t == VT::Number && val.Type() == rtl::VarType::String) {
                double d;
                if (!ParseNumber(val.AsString(), "", c_, d))
                    throw db::EDatabaseError("ORA-06502: PL/SQL: numeric or value error: character to number conversion error", 6502);
                // Whole numbers are kept as integers, so '42' becomes the integer 42 and '1.5' a
                // double. The limit of 9e15 lies just below 2^53, up to which a double holds every
                // integer exactly.
                val = d == std::floor(d) && std::fabs(d) < 9e15 ? rtl::Variant(static_cast<long long>(d)) : rtl::Variant(d);
            } else if (t == VT::Text && val.IsNumeric()) {
                val = rtl::Variant(NumberText(val.AsFloat(), val.Type() == rtl::VarType::Integer, val.Type() == rtl::VarType::Integer ? val.AsInteger() : 0, c_));
            }
        }
        *slot = val;
    }

    // Builds the error with the position of the statement last started. It only returns the
    // object; the caller throws it.
    db::EDatabaseError Compile(const std::string& what) {
        return db::EDatabaseError("ORA-06550: line " + std::to_string(line_) + ", column " + std::to_string(col_) + ":\n" + what, 6550);
    }

    // Sets the SQL% attributes after a statement. They go to the root scope so that they outlive
    // the block that ran the statement. With n = 0, FOUND becomes 0 and NOTFOUND 1.
    void SetRowCount(int64_t n) {
        scopes_[0].vars["SQL.%ROWCOUNT"] = rtl::Variant(static_cast<long long>(n));
        scopes_[0].vars["SQL.%FOUND"] = rtl::Variant(n > 0 ? 1 : 0);
        scopes_[0].vars["SQL.%NOTFOUND"] = rtl::Variant(n > 0 ? 0 : 1);
    }

    // Runs declarations, then the body, and on a database error the first handler that matches.
    // The scope is pushed before the try and popped by a destructor, so handlers still see the
    // block's variables and every way out removes them.
    void RunBlock(const PBlock& b) {
        Scope sc;
        scopes_.push_back(sc);
        struct Pop {
            std::vector<Scope>& s;
            ~Pop() { s.pop_back(); }
        } pop{scopes_};
        try {
            for (auto& d : b.decls) {
                if (d.isException) {
                    scopes_.back().exceptions.insert(d.name);
                    continue;
                }
                if (d.cursor) {
                    scopes_.back().cursors[d.name] = d.cursor;
                    continue;
                }
                // The variable and its type must exist before the initial value is assigned:
                // Assign() refuses unknown names and converts by type, so n NUMBER := '5' stores
                // the number 5.
                scopes_.back().vars[d.name] = rtl::Null();
                scopes_.back().types[d.name] = d.type;
                if (d.init) Assign({Ident{d.name, false}}, false, Eval(d.init));
            }
            RunList(b.body);
        } catch (const db::EDatabaseError& e) {
            // The dynamic type decides how names are compared: a user exception by its name, other
            // errors by their Oracle code.
            const UserException* ue = dynamic_cast<const UserException*>(&e);
            for (auto& h : b.handlers) {
                bool match = false;
                for (auto& n : h.names) {
                    if (n == "OTHERS") match = true;
                    else if (ue) match = match || ue->name == n;
                    else if (n == "NO_DATA_FOUND") match = match || e.Code == 1403;
                    else if (n == "TOO_MANY_ROWS") match = match || e.Code == 1422;
                    else if (n == "DUP_VAL_ON_INDEX") match = match || e.Code == 1;
                    else if (n == "ZERO_DIVIDE") match = match || e.Code == 1476;
                    else if (n == "VALUE_ERROR") match = match || e.Code == 6502;
                    else if (n == "INVALID_NUMBER") match = match || e.Code == 1722;
                }
                // Handlers are tried in source order and only the first match runs.
                if (!match) continue;
                // Set in the block's own scope, so they vanish with it and the outer values show
                // again. Codes are negated, so error 1422 gives SQLCODE -1422; a user exception
                // gives 1.
                scopes_.back().vars["SQLCODE"] = rtl::Variant(ue ? 1 : -e.Code);
                scopes_.back().vars["SQLERRM"] = rtl::Variant(ue ? std::string("User-Defined Exception") : e.Message);
                // Kept for a bare RAISE. Copying into the base class loses the UserException part,
                // so its name is saved separately on the next line. The two stacks are pushed and
                // popped together.
                current_.push_back(std::make_shared<db::EDatabaseError>(e));
                currentUser_.push_back(ue ? ue->name : "");
                struct PopErr {
                    Interp& i;
                    ~PopErr() {
                        i.current_.pop_back();
                        i.currentUser_.pop_back();
                    }
                } popErr{*this};
                // An error raised in here leaves the catch clause and goes to the enclosing block;
                // the other handlers of this block do not see it.
                RunList(h.body);
                return;
            }
            // Rethrows the original object, so a UserException keeps its type and name for the
            // outer block.
            throw;
        }
    }

    void RunList(const std::vector<PStmtP>& list) {
        for (auto& s : list) Run(*s);
    }

    // Runs one statement. It takes the statement by non-const reference because the SQL cases
    // store their translation in it.
    void Run(PStmt& s) {
        line_ = s.line;
        col_ = s.col;
        switch (s.k) {
            case PK::Null: break;
            case PK::Assign: Assign(s.target, s.targetBind, Eval(s.expr)); break;
            case PK::If: {
                for (auto& [cond, body] : s.branches) {
                    if (Cond(cond)) {
                        RunList(body);
                        // Leaves at once, so later conditions are not evaluated and ELSE is
                        // skipped.
                        return;
                    }
                }
                RunList(s.elseBody);
                break;
            }
            case PK::Block: RunBlock(*s.block); break;
            case PK::Loop:
                try {
                    // Ends only by an exception: an EXIT caught below, or a RETURN or error
                    // passing further out. The try stands outside the loop, so catching the signal
                    // ends the loop and not just one round.
                    for (;;) RunList(s.body);
                } catch (const ExitSignal&) {
                }
                break;
            case PK::While:
                try {
                    while (Cond(s.expr)) RunList(s.body);
                } catch (const ExitSignal&) {
                }
                break;
            case PK::Exit:
                if (!s.expr || Cond(s.expr)) throw ExitSignal{};
                break;
            case PK::Return: throw ReturnSignal{};
            case PK::ForRange: {
                // Both bounds are evaluated once, before the loop's scope is pushed, so a bound
                // may refer to an outer variable with the same name as the loop variable.
                rtl::Variant lo = Eval(s.lo), hi = Eval(s.hi);
                if (lo.IsNull() || hi.IsNull())
                    throw db::EDatabaseError("ORA-06502: PL/SQL: numeric or value error", 6502);
                // Bounds are rounded to whole numbers, halves away from zero: 1.5..3.2 runs for 2
                // and 3.
                int64_t a = static_cast<int64_t>(std::round(lo.AsFloat())), b = static_cast<int64_t>(std::round(hi.AsFloat()));
                Scope sc;
                scopes_.push_back(sc);
                struct Pop {
                    std::vector<Scope>& s;
                    ~Pop() { s.pop_back(); }
                } pop{scopes_};
                scopes_.back().types[s.var] = VT::Number;
                try {
                    if (!s.reverse) {
                        // The count is kept in i and copied to the variable for each round, so the
                        // body cannot change how often the loop runs. A lower bound above the
                        // upper one gives no rounds.
                        for (int64_t i = a; i <= b; ++i) {
                            scopes_.back().vars[s.var] = rtl::Variant(static_cast<long long>(i));
                            RunList(s.body);
                        }
                    } else {
                        // The bounds keep their order in the source: REVERSE 1..3 gives 3, 2, 1.
                        for (int64_t i = b; i >= a; --i) {
                            scopes_.back().vars[s.var] = rtl::Variant(static_cast<long long>(i));
                            RunList(s.body);
                        }
                    }
                } catch (const ExitSignal&) {
                }
                break;
            }
            case PK::ForQuery: {
                SelectP q = s.query;
                if (!q) {
                    // Cursor names are searched like variables, innermost scope first.
                    for (auto it = scopes_.rbegin(); it != scopes_.rend() && !q; ++it) {
                        auto c = it->cursors.find(s.cursor);
                        if (c != it->cursors.end()) q = c->second;
                    }
                    if (!q) throw Compile("PLS-00201: identifier '" + s.cursor + "' must be declared");
                }
                // Translated before the record's scope is pushed, so the query cannot refer to the
                // record of its own loop.
                if (!s.tr) {
                    auto st = std::make_shared<Statement>();
                    st->kind = SK::Select;
                    st->select = q;
                    s.tr = TranslateAst(st, c_.Cat(), this, nullptr, nullptr, c_.LinkScope());
                }
                // The rows are read first: the loop sees the data as it was
                // when it opened, as Oracle's read consistency gives.
                std::vector<std::vector<rtl::Variant>> rows;
                const auto& cols = s.tr->columns;
                c_.Run(*s.tr, [&](const std::string& n) { return BindValue(n); },
                       [&](sqlite3_stmt* st) {
                           std::vector<rtl::Variant> row;
                           int n = sqlite3_column_count(st);
                           for (int i = 0; i < n; ++i)
                               row.push_back(ReadValue(st, i, i < static_cast<int>(cols.size()) ? cols[i].type : VT::Unknown));
                           rows.push_back(std::move(row));
                           return true;
                       });
                Scope sc;
                scopes_.push_back(sc);
                struct Pop {
                    std::vector<Scope>& s;
                    ~Pop() { s.pop_back(); }
                } pop{scopes_};
                // Declares the record and one variable per column, such as "R.NAME" with the
                // column's type, so that R.NAME in the body resolves as a variable.
                scopes_.back().vars[s.var] = rtl::Null();
                for (size_t i = 0; i < cols.size(); ++i) {
                    scopes_.back().vars[s.var + "." + cols[i].name] = rtl::Null();
                    scopes_.back().types[s.var + "." + cols[i].name] = cols[i].type;
                }
                try {
                    for (auto& row : rows) {
                        for (size_t i = 0; i < cols.size() && i < row.size(); ++i)
                            scopes_.back().vars[s.var + "." + cols[i].name] = row[i];
                        RunList(s.body);
                    }
                } catch (const ExitSignal&) {
                }
                break;
            }
            case PK::Sql: RunSql(s); break;
            case PK::Commit: c_.CommitWork(); break;
            case PK::Rollback: c_.RollbackWork(); break;
            case PK::Raise: {
                if (s.name.empty()) {
                    if (current_.empty()) throw Compile("PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
                    // The saved copy is a plain database error, so a user exception is rebuilt
                    // from its name; otherwise outer handlers could not match it by name.
                    if (!currentUser_.back().empty()) throw UserException(currentUser_.back());
                    throw *current_.back();
                }
                // Predefined exceptions are raised as ordinary errors with their Oracle codes, so
                // a handler treats RAISE NO_DATA_FOUND just like an empty SELECT INTO. They are
                // looked up before declared exceptions.
                static const std::map<std::string, std::pair<int, const char*>> builtin = {
                    {"NO_DATA_FOUND", {1403, "ORA-01403: no data found"}},
                    {"TOO_MANY_ROWS", {1422, "ORA-01422: exact fetch returns more than requested number of rows"}},
                    {"DUP_VAL_ON_INDEX", {1, "ORA-00001: unique constraint violated"}},
                    {"ZERO_DIVIDE", {1476, "ORA-01476: divisor is equal to zero"}},
                    {"VALUE_ERROR", {6502, "ORA-06502: PL/SQL: numeric or value error"}},
                    {"INVALID_NUMBER", {1722, "ORA-01722: invalid number"}},
                    {"PROGRAM_ERROR", {6501, "ORA-06501: PL/SQL: program error"}}};
                auto it = builtin.find(s.name);
                if (it != builtin.end()) throw db::EDatabaseError(it->second.second, it->second.first);
                bool declared = false;
                // An exception declared in any enclosing block may be raised.
                for (auto& sc : scopes_) declared = declared || sc.exceptions.count(s.name);
                if (!declared) throw Compile("PLS-00201: identifier '" + s.name + "' must be declared");
                throw UserException(s.name);
            }
            case PK::ExecImmediate: {
                std::string sql = Eval(s.expr).AsString();
                std::map<std::string, rtl::Variant> none;
                // The text gets an empty bind map, so the host's binds are not passed to it. The
                // count it returns feeds SQL%ROWCOUNT.
                SetRowCount(c_.RunText(sql, none, nullptr));
                break;
            }
            case PK::Call: RunCall(s); break;
        }
    }

    // Runs LOCK TABLE, SELECT INTO or DML. The row attributes are set only after success, so a
    // failed statement leaves the earlier ones.
    void RunSql(PStmt& s) {
        if (s.sql->kind == SK::Lock) {
            c_.SessionStatement(*s.sql);
            return;
        }
        if (!s.tr) s.tr = TranslateAst(s.sql, c_.Cat(), this, nullptr, nullptr, c_.LinkScope());
        const Translation& tr = *s.tr;
        auto bind = [&](const std::string& n) { return BindValue(n); };
        if (s.sql->kind == SK::Select) {
            const auto& into = s.sql->select->into;
            std::vector<rtl::Variant> row;
            int count = 0;
            c_.Run(tr, bind, [&](sqlite3_stmt* st) {
                // SELECT INTO wants exactly one row. A second row is enough to know that it fails,
                // so reading stops there however many follow.
                if (++count > 1) return false;
                int n = sqlite3_column_count(st);
                for (int i = 0; i < n; ++i)
                    row.push_back(ReadValue(st, i, i < static_cast<int>(tr.columns.size()) ? tr.columns[i].type : VT::Unknown));
                return true;
            });
            // All checks come before the first assignment, so no target changes when there are no
            // rows, too many rows or the wrong number of columns.
            if (count == 0) throw db::EDatabaseError("ORA-01403: no data found", 1403);
            if (count > 1) throw db::EDatabaseError("ORA-01422: exact fetch returns more than requested number of rows", 1422);
            if (row.size() != into.size())
                throw Compile(row.size() > into.size() ? "PL/SQL: ORA-00913: too many values" : "PL/SQL: ORA-00947: not enough values");
            for (size_t i = 0; i < into.size(); ++i) {
                // A host bind among the targets arrives as a single quoted name starting with ':'.
                // The colon is dropped because the bind map's keys do not have it.
                bool isBind = into[i].size() == 1 && into[i][0].quoted && !into[i][0].text.empty() && into[i][0].text[0] == ':';
                if (isBind) Assign({Ident{into[i][0].text.substr(1), false}}, true, row[i]);
                else Assign(into[i], false, row[i]);
            }
            SetRowCount(1);
            return;
        }
        int64_t n;
        // One source statement may translate to several SQL statements. They run in one Atomic,
        // marked done only after the last, so that they count as a single step.
        if (tr.sql.size() > 1) {
            Conn::Atomic a(c_);
            n = c_.Run(tr, bind, nullptr);
            a.Done();
        } else {
            n = c_.Run(tr, bind, nullptr);
        }
        SetRowCount(n);
    }

    std::string CallName(const Expr& e) const {
        std::string n;
        for (auto& p : e.path) n += (n.empty() ? "" : ".") + std::string(p.text);
        return n;
    }

    // Runs a procedure call. A few names are handled here; the rest are looked up as routines,
    // with arguments matched to parameters, IN values evaluated, the routine run and OUT values
    // stored.
    void RunCall(PStmt& s) {
        const Expr& e = *s.expr;
        std::string name = CallName(e);
        const ExprList& args = e.a;
        // Only the first two arguments, code and message, are evaluated.
        if (name == "RAISE_APPLICATION_ERROR") {
            if (args.size() < 2) throw Compile("PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'");
            rtl::Variant code = Eval(args[0]);
            rtl::Variant msg = Eval(args[1]);
            RaiseApplicationError(static_cast<int>(code.AsInteger()), msg.AsString());
        }
        // These calls produce nothing here, but their arguments are still evaluated, so an error
        // in one is raised as usual.
        if (name == "DBMS_OUTPUT.PUT_LINE" || name == "DBMS_OUTPUT.PUT" || name == "DBMS_OUTPUT.ENABLE" ||
            name == "DBMS_OUTPUT.DISABLE" || name == "DBMS_LOCK.SLEEP" || name == "DBMS_APPLICATION_INFO.SET_MODULE" ||
            name == "DBMS_APPLICATION_INFO.SET_ACTION") {
            for (auto& a : args) Eval(a);
            return;
        }
        // A routine called through a database link runs behind it: its
        // statements, sequences and package state are the linked store's.
        std::string link;
        if (const auto [base, at] = SplitLink(name); !at.empty()) {
            CheckLink(c_.Cat(), at);
            // Copied before name is overwritten on the next line, since both halves may be views
            // into it.
            link = std::string(at);
            name = std::string(base);
        }
        const RoutineDef* def = FindRoutine(name, args.size());
        if (!def) {
            // Tells a known routine called with an unsuitable number of arguments from a name that
            // does not exist at all.
            if (HasRoutine(name))
                throw Compile("PLS-00306: wrong number or types of arguments in call to '" + std::string(e.path.back().text) + "'");
            throw Compile("PLS-00201: identifier '" + name + "' must be declared");
        }
        // Map arguments to parameters (positional first, then named).
        std::vector<const Expr*> bound(def->params.size(), nullptr);
        size_t pos = 0;
        for (size_t i = 0; i < args.size(); ++i) {
            size_t at = pos;
            if (i < e.named.size() && !e.named[i].text.empty()) {
                // Starts at one past the last parameter, which serves as the mark for "no such
                // name".
                at = def->params.size();
                for (size_t k = 0; k < def->params.size(); ++k)
                    if (def->params[k].name == e.named[i].text) at = k;
                if (at == def->params.size())
                    throw Compile("PLS-00306: wrong number or types of arguments in call to '" + std::string(e.path.back().text) + "'");
            } else {
                ++pos;
            }
            if (at < bound.size()) bound[at] = args[i];
        }
        std::vector<rtl::Variant> values(def->params.size(), rtl::Null());
        for (size_t k = 0; k < bound.size(); ++k) {
            if (!bound[k]) {
                if (!def->params[k].hasDefault)
                    throw Compile("PLS-00306: wrong number or types of arguments in call to '" + std::string(e.path.back().text) + "'");
                // An omitted parameter with a default is passed as NULL; the routine itself has to
                // supply the default.
                continue;
            }
            // A pure OUT argument is not read beforehand, so a bind used only for output need not
            // have a value yet.
            if (def->params[k].mode == ArgMode::Out) continue;
            ExprP holder = nullptr;
            // Eval() takes an ExprP while bound holds plain const pointers, so the argument is
            // found again by its address.
            for (auto& a : args)
                if (a == bound[k]) holder = a;
            values[k] = Eval(holder);
        }
        {
            // The link applies only while the routine runs, as the guard ends with these braces.
            // Arguments are evaluated before it and results stored after it, both in the caller's
            // own scope.
            Conn::LinkScopeGuard behind(c_, link.empty() ? c_.LinkScope() : link);
            def->fn(c_, values);
        }
        // Copies results back for OUT and IN OUT parameters. The target must be a bind or a
        // variable; variables go through Assign() and are converted to their declared type.
        for (size_t k = 0; k < bound.size(); ++k) {
            if (!bound[k] || def->params[k].mode == ArgMode::In) continue;
            const Expr* a = bound[k];
            if (a->k == EK::Bind) binds_[rtl::AsciiUpperCase(std::string(a->s))] = values[k];
            else if (a->k == EK::Name) Assign(a->path, false, values[k]);
            else throw Compile("PLS-00363: expression cannot be used as an assignment target");
        }
    }

private:
    Conn& c_;
    // Refers to the upper-cased copy made by the free function RunBlock(), so lookups must use
    // upper-cased names.
    std::map<std::string, rtl::Variant>& binds_;
    // Root scope first, innermost last. Blocks and FOR loops push one each and pop it in a
    // destructor.
    std::vector<Scope> scopes_;
    std::map<std::pair<const Expr*, bool>, std::shared_ptr<Translation>> exprCache_;
    // Errors being handled, innermost last; nested handlers make it deeper than one. Empty means
    // no handler is active.
    std::vector<std::shared_ptr<db::EDatabaseError>> current_;
    std::vector<std::string> currentUser_;
    size_t line_ = 1, col_ = 1;
};

}  // namespace

// Entry point for the rest of the program: runs one anonymous block and updates the caller's
// binds. Parsing comes first, so a syntax error is reported before any statement runs.
void RunBlock(Conn& c, const std::string& text, std::map<std::string, rtl::Variant>& bindsIn) {
    c.Sync();
    std::map<std::string, rtl::Variant> binds;
    // Bind names are not case-sensitive, so :Id and :ID become one key.
    for (auto& [k, v] : bindsIn) binds[rtl::AsciiUpperCase(k)] = v;
    std::shared_ptr<PBlock> block;
    try {
        PlParser p(text, c.Cat());
        block = p.ParseTop();
    } catch (const db::EDatabaseError& e) {
        // ORA-03001, Oracle's code for an unimplemented feature, is passed on as it is, so the
        // host can tell it from a syntax error.
        if (e.Code == 3001) throw;
        std::string msg = e.Message;
        // Drops the 11 characters of the inner prefix, so "ORA-00900: a statement is required" is
        // reported as "ORA-06550: PLS-00103: a statement is required".
        if (msg.rfind("ORA-00900: ", 0) == 0) msg = msg.substr(11);
        throw db::EDatabaseError("ORA-06550: PLS-00103: " + msg, 6550);
    }
    Interp in(c, binds);
    Conn::Atomic atomic(c);
    try {
        in.RunBlock(*block);
    } catch (const ReturnSignal&) {
    } catch (const ExitSignal&) {
        throw db::EDatabaseError("ORA-06550: PLS-00376: illegal EXIT statement; it must appear inside a loop", 6550);
    }
    // Reached only when the block ended normally. An error skips both this and the copying below,
    // so the caller's binds then keep the values they had.
    atomic.Done();
    for (auto& [k, v] : binds) bindsIn[k] = v;
}

}  // namespace ora
