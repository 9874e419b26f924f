// Syntax tree of the Oracle statements the stand-in understands. The parser
// builds it, the SQL writer turns it into SQLite text, and the PL/SQL
// interpreter walks the block forms.
#pragma once

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/oracle/lexer.h"
#include "platform/rtl/arena.h"

namespace ora {


struct Select;
struct Expr;
// Nodes live in the AstPool of the parse that made them and die with it:
// whoever keeps a node keeps its statement (which holds the pool) or the
// pool itself.
using ExprP = Expr*;
using SelectP = Select*;

// Storage of node lists from the arena of the pool that owns the nodes
// (nothing is given back one by one); without an arena, the heap.
template <class T>
struct PoolAlloc {
    using value_type = T;
    rtl::Arena* arena = nullptr;
    PoolAlloc() = default;
    explicit PoolAlloc(rtl::Arena* a) : arena(a) {}
    template <class U>
    PoolAlloc(const PoolAlloc<U>& o) : arena(o.arena) {}
    T* allocate(size_t n) {
        if (!arena) return std::allocator<T>().allocate(n);
        return static_cast<T*>(arena->Alloc(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, size_t n) {
        if (!arena) std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const PoolAlloc<U>& o) const { return arena == o.arena; }
    // A copy is the copier's own: it lives on the heap, never in a pool
    // that may end first.
    PoolAlloc select_on_container_copy_construction() const { return PoolAlloc(); }
};
using ExprList = std::vector<ExprP, PoolAlloc<ExprP>>;

// Texts of the tree are views: into the token text the pool keeps, into
// the pool's arena for the ones the parser puts together, or into static
// words; a name made outside a parse views a text that outlives its use.
struct Ident {
    std::string_view text;  // upper case unless quoted
    bool quoted = false;
};
// A dotted name; a node's own lists grow in its pool, every other one
// (and every copy) on the heap.
using IdentPath = std::vector<Ident, PoolAlloc<Ident>>;

class AstPool {
public:
    AstPool() { dtors_.reserve(256); }
    AstPool(const AstPool&) = delete;
    AstPool& operator=(const AstPool&) = delete;
    ~AstPool() {
        for (auto it = dtors_.rbegin(); it != dtors_.rend(); ++it) it->second(it->first);
    }
    // The statement text the tokens (and so the tree's names) view; the
    // pool keeps it as long as any node lives.
    void KeepText(std::unique_ptr<char[]> text) { text_ = std::move(text); }
    // A text put together while parsing (a dotted name), kept in the arena.
    std::string_view Keep(std::string_view s) {
        char* p = static_cast<char*>(arena_.Alloc(s.size() ? s.size() : 1, 1));
        if (!s.empty()) std::memcpy(p, s.data(), s.size());
        return std::string_view(p, s.size());
    }
    template <class T, class... Args>
    T* New(Args&&... args) {
        T* t = new (arena_.Alloc(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
        if constexpr (!std::is_trivially_destructible_v<T>)
            dtors_.emplace_back(t, [](void* p) { static_cast<T*>(p)->~T(); });
        return t;
    }
    // An expression whose operand and name lists grow in this pool.
    Expr* NewExpr();
    template <class T>
    PoolAlloc<T> Alloc() { return PoolAlloc<T>(&arena_); }

private:
    rtl::Arena arena_{32768};
    std::unique_ptr<char[]> text_;
    std::vector<std::pair<void*, void (*)(void*)>> dtors_;
};
using AstPoolP = std::shared_ptr<AstPool>;

enum class EK : uint8_t {
    Num, Str, Null, Bind, Name, Star, Func, Unary, Binary, Case, SubQ, In, Between, Like, IsNull,
    Exists, Cast, DateLit, Tuple, Trim, Extract
};

struct OrderItem {
    ExprP e = nullptr;
    bool desc = false;
    int nulls = 0;  // 0 Oracle's default, 1 first, 2 last
};

struct Window {
    std::vector<ExprP> partition;
    std::vector<OrderItem> order;
};

struct Expr {
    Expr() = default;
    // A node of a pool: its name and operand lists grow in the pool's arena.
    explicit Expr(rtl::Arena* arena)
        : path(PoolAlloc<Ident>(arena)), a(PoolAlloc<ExprP>(arena)), named(PoolAlloc<Ident>(arena)) {}
    Expr(const Expr&) = delete;  // nodes stay where their pool put them
    Expr& operator=(const Expr&) = delete;

    EK k = EK::Null;
    K op = K::None;            // Binary / Unary: the operator as a number
    bool neg = false;          // NOT IN / NOT BETWEEN / NOT LIKE / IS NOT NULL / NOT EXISTS
    bool outer = false;        // column marked (+)
    bool distinct = false;     // aggregate with DISTINCT
    bool hasOperand = false;   // simple CASE
    bool hasElse = false;
    bool noParens = false;     // function called without parentheses
    bool over = false;         // analytic: `window` holds its clause
    std::string_view s;        // literal, operator, function name (dotted, upper), cast type
    IdentPath path;            // Name / qualified Star / Func name parts
    ExprList a;                // operands, arguments; Case: [operand?] when/then pairs, else
    SelectP q = nullptr;       // SubQ, Exists, In with a subquery
    Window* window = nullptr;  // OVER (PARTITION BY ... ORDER BY ...)
    IdentPath named;           // Func: names of named arguments ("" for positional); empty when none is named
    size_t tb = 0, te = 0;     // token range, for Oracle's default column names
};

// Such an expression holds nothing but arena memory (its lists grow in the
// arena, names are views), so the pool need not run its destructor.
static_assert(std::is_trivially_destructible_v<Ident>);
inline Expr* AstPool::NewExpr() { return new (arena_.Alloc(sizeof(Expr), alignof(Expr))) Expr(&arena_); }

struct TableRef {
    enum Kind { Table, Sub, TableFn } kind = Table;
    IdentPath path;
    SelectP sub = nullptr;
    ExprP fn = nullptr;
    Ident alias;
    bool hasAlias = false;
};

struct Join {
    std::string type;  // "" (first), "," or "INNER"/"LEFT"/"RIGHT"/"FULL"/"CROSS"
    TableRef ref;
    ExprP on = nullptr;
    IdentPath usingCols;
};

struct SelectItem {
    ExprP e = nullptr;  // null for "*"
    bool star = false;
    IdentPath starPath;  // "t.*"
    Ident alias;
    bool hasAlias = false;
    size_t tb = 0, te = 0;
};

struct Select {
    std::vector<std::pair<Ident, SelectP>> with;
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<IdentPath> into;  // PL/SQL SELECT ... INTO
    std::vector<Join> from;
    ExprP where = nullptr;
    std::vector<ExprP> groupBy;
    ExprP having = nullptr;
    std::vector<std::pair<std::string, SelectP>> setOps;  // "UNION", "UNION ALL", "INTERSECT", "EXCEPT"
    std::vector<OrderItem> orderBy;
    bool forUpdate = false;
    // FOR UPDATE: how long to wait for the lock, in seconds; 0 for NOWAIT,
    // -1 for the session's lock wait.
    int lockWait = -1;
};

struct SetItem {
    IdentPath cols;  // one, or several for "(a, b) = (SELECT ...)"
    ExprP value = nullptr;
};

struct MergeStmt;

enum class SK {
    Select, Insert, Update, Delete, Merge, CreateTable, CreateView, CreateSequence, CreateIndex,
    Drop, AlterTableAdd, Commit, Rollback, Savepoint, SetRole, Lock, AlterSession, Grant, Comment,
    Truncate, Block
};

struct ColumnDef {
    Ident name;
    std::string type;  // Oracle type name, upper
    int size = 0, precision = 0, scale = 0;
    bool hasPrecision = false;
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
    ExprP def = nullptr;
    ExprP check = nullptr;
};

struct Statement {
    SK kind = SK::Select;
    SelectP select = nullptr;        // Select, Insert ... SELECT, CreateView
    IdentPath table;                 // target / created object
    bool nowait = false;             // LOCK TABLE ... NOWAIT
    Ident alias;
    bool hasAlias = false;
    IdentPath columns;               // Insert column list; view column list; index columns
    std::vector<std::vector<ExprP>> values;  // Insert VALUES rows
    std::vector<SetItem> sets;       // Update
    ExprP where = nullptr;
    std::vector<IdentPath> returningInto;
    // Merge
    TableRef using_;
    ExprP on = nullptr;
    std::vector<SetItem> mergeSets;
    ExprP mergeUpdateWhere = nullptr;
    IdentPath mergeInsCols;
    std::vector<ExprP> mergeInsVals;
    bool mergeMatched = false, mergeNotMatched = false;
    // DDL
    std::vector<ColumnDef> colDefs;
    std::vector<std::string> tableConstraints;  // already written for SQLite
    std::vector<IdentPath> pkCols;
    bool temporary = false;
    bool deleteOnCommit = true;
    bool orReplace = false;
    bool unique = false;
    std::string objectType;  // Drop: TABLE, VIEW, SEQUENCE, INDEX
    double seqStart = 1, seqIncrement = 1;
    bool hasSeqStart = false;
    std::vector<std::pair<std::string, std::string>> settings;  // ALTER SESSION SET k = v
    std::string name;  // savepoint; SET ROLE: the role
    std::string password;  // SET ROLE ... IDENTIFIED BY: handed to the role check, never kept
    bool hasPassword = false;
    AstPoolP pool;  // holds the nodes the statement points to
};
using StatementP = std::shared_ptr<Statement>;

// Parser over a token vector; raises db::EDatabaseError with ORA codes.
class Parser {
public:
    Parser(const std::string& text, TokenList toks)
        : text_(text), t_(std::move(toks.tokens)), pool_(std::make_shared<AstPool>()) {
        pool_->KeepText(std::move(toks.text));
    }

    StatementP ParseStatement();  // one SQL statement (not a block); trailing ";" allowed
    ExprP ParseExpr();
    SelectP ParseSelect();
    IdentPath ParsePath();
    void LinkSuffix(IdentPath& path);

    // Cursor access for the PL/SQL parser.
    // The cursor never passes the End token that closes every list.
    const Token& Peek() const { return t_[p_]; }
    const Token& Peek(int ahead) const {
        size_t i = p_ + ahead;
        return i < t_.size() ? t_[i] : t_.back();
    }
    const Token& Next() {
        const Token& t = t_[p_];
        if (t.kind != Tok::End) ++p_;
        return t;
    }
    // A word or symbol of the lexer's list.
    bool Accept(Word word) {
        if (Peek().code != word.code) return false;
        Next();
        return true;
    }
    void Expect(Word word) {
        if (!Accept(word)) Fail("expected " + std::string(WordText(word.code)));
    }
    bool AtEnd() const { return Peek().kind == Tok::End; }
    size_t Pos() const { return p_; }
    void Seek(size_t p) { p_ = p; }
    const std::vector<Token>& Tokens() const { return t_; }
    const std::string& Text() const { return text_; }
    const AstPoolP& Pool() const { return pool_; }
    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void Unsupported(const std::string& construct) const;
    Ident ParseIdent();
    bool IsIdentTok(const Token& t) const;
    StatementP ParseDml();  // INSERT/UPDATE/DELETE/MERGE/SELECT at the cursor

private:
    ExprP Climb(int min);
    ExprP Unary();
    ExprP Primary();
    SelectP SelectCore();
    void ParseFrom(Select& s);
    TableRef ParseTableRef();
    std::vector<OrderItem> ParseOrderBy();
    bool OptionalAlias(Ident& alias);
    StatementP ParseInsert();
    StatementP ParseUpdate();
    StatementP ParseDelete();
    StatementP ParseMerge();
    StatementP DmlAtCursor();
    StatementP ParseCreate();
    StatementP ParseAlter();
    ColumnDef ParseColumnDef();
    std::vector<SetItem> ParseSetList();
    ExprP Mk(EK k, size_t tb);

    std::string text_;
    std::vector<Token> t_;
    AstPoolP pool_;
    size_t p_ = 0;
};

}  // namespace ora
