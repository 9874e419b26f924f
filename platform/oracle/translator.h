// Translation of Oracle SQL into SQLite SQL. Names of the application's
// schemas become tables "SCHEMA$TABLE"; the catalogue of executed DDL types
// the columns; results are cached per statement text by the store.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/oracle/ast.h"
#include "platform/oracle/packages.h"

namespace ora {

using VT = ValueKind;

struct ColumnMeta {
    std::string name;
    std::string oraType;  // NUMBER, VARCHAR2, CHAR, DATE, CLOB, BLOB ...
    int size = 0, precision = 0, scale = 0;
    bool nullable = true;
    VT Kind() const;
};

struct TableMeta {
    std::string key;    // SQLite name, e.g. "KORVA$CONFIG_KORVA"
    std::string owner;  // "KORVA" ("" for names without a schema)
    std::string name;   // "CONFIG_KORVA"
    std::string kind;   // TABLE, VIEW, GTT
    bool deleteOnCommit = false;
    std::string createSql;  // GTT: the SQLite text each session runs
    std::vector<ColumnMeta> columns;
    const ColumnMeta* Find(std::string_view col) const;
};

// Objects of a store attached under a database link carry the link in
// their key: "KORVA_VEN$PEDIDO@MASTER", "KORVA_VEN.SQ_X@MASTER".
struct Catalog {
    std::map<std::string, TableMeta> tables;  // by key, upper case
    std::map<std::string, bool> sequences;    // "KORVA.SEQ_X"
    std::map<std::string, bool> links;        // names of the attached links
    const TableMeta* Find(const std::string& key) const;
};

// "X@LINK" split into "X" and "LINK" (no link: the name and "").
std::pair<std::string_view, std::string_view> SplitLink(std::string_view name);
// ORA-02019 unless the catalogue knows the link.
void CheckLink(const Catalog& cat, std::string_view link);

// Whether a name is one of the application's schemas (any letter case).
bool IsAppSchema(std::string_view upperName);
// "SCHEMA$TABLE" for a schema-qualified name; the bare name otherwise.
std::string TableKey(const IdentPath& path);

enum class TK { Query, Dml, Ddl, Transaction, Session, NoOp, Block };

struct OutColumn {
    std::string name;  // as Oracle reports it
    VT type = VT::Unknown;
    const ColumnMeta* meta = nullptr;  // when the item is a plain column of a known table
};

// A BLOB value over this many bytes stays in its row when a cursor fetches
// it, and is read from there when it is wanted (Translation::lobSql).
constexpr int64_t kLobByReference = 1 << 20;

// A column of a cursor's query whose large values stay in their rows: the
// select-list item, and the table and column a value is read from.
struct LobColumn {
    int item = 0;
    std::string table, column;
};

// What a DDL statement changes in the catalogue: one table or view (its
// key, owner and name), one sequence, nothing (an index), or, where the
// statement does not say, everything.
struct CatalogTouch {
    enum class What { All, Table, Sequence, None } what = What::All;
    std::string key, owner, name;  // a sequence: key is its full name
};

struct CursorDescription;  // the driver's

struct Translation {
    TK kind = TK::NoOp;
    StatementP ast;  // kept where running reads it again: transaction and session statements
    std::vector<std::string> sql;    // SQLite statements, run in order
    std::vector<std::string> binds;  // distinct bind names (upper case) in order: ?1, ?2 ...
    std::vector<OutColumn> columns;  // query result (names, types)
    // A cursor's form of the query, when plain BLOB columns of its one table
    // may hold large values: such a value reads as NULL, and one more column
    // per entry of lobColumns, after the select list, gives its rowid.
    std::string lobSql;
    std::vector<LobColumn> lobColumns;
    bool catalogChange = false;
    CatalogTouch touch;  // DDL: what to read again after it ran
    bool createsTemp = false;
    // SELECT ... FOR UPDATE: the statement first takes the store's write
    // lock, waiting `lockWait` seconds (0 NOWAIT, -1 the session's wait).
    bool forUpdate = false;
    int lockWait = -1;
    // A query's columns as a cursor describes them, made at its first run
    // (sessions share the translation, hence atomic).
    mutable std::atomic<std::shared_ptr<const CursorDescription>> cursorColumns;
    // Each of `binds`' place among the distinct binds of the text, -1 for
    // none, found at the first run (the driver's; the text decides both).
    mutable std::atomic<std::shared_ptr<const std::vector<int>>> bindPlaces;
};

// Variables of a PL/SQL scope: the writer turns them into binds.
class NameResolver {
public:
    virtual ~NameResolver() = default;
    // Returns the bind name to use for a variable reference, or "" when the
    // path is not a variable.
    virtual std::string Resolve(const IdentPath& path) = 0;
    // The declared type of a variable (Unknown when not one).
    virtual VT TypeOf(const IdentPath& path) { (void)path; return VT::Unknown; }
};

// Translates one SQL statement (not a block).
// `link`: the database link a routine called through it runs behind; the
// statement's schema-qualified names then name that store's objects.
std::shared_ptr<Translation> TranslateSql(const std::string& sql, const Catalog& cat, const std::string& link = {});
// Translates a parsed statement, with PL/SQL variables as binds.
std::shared_ptr<Translation> TranslateAst(const StatementP& st, const Catalog& cat, NameResolver* vars,
                                          const std::vector<Token>* toks = nullptr,
                                          const std::string* text = nullptr, const std::string& link = {});
// Translates an expression into "SELECT <expr>" for the interpreter.
std::shared_ptr<Translation> TranslateExpr(const ExprP& e, const Catalog& cat, NameResolver* vars,
                                           bool condition, const std::string& link = {});

// Whether a statement text is an anonymous block (DECLARE or BEGIN first).
bool IsBlockText(const std::string& sql);

}  // namespace ora
