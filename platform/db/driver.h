// The driver interface under the dataset layer. A driver turns a connection
// parameter list into a Connection; a Connection prepares Statements. SQL
// reaches the driver as the library wrote it, with ":name" binds and "::" as
// an escaped colon; every driver finds the binds with db::ScanSql so that the
// dataset layer and the drivers agree on what a parameter is.
//
// Drivers: "SQLITE" (plain SQLite), "ORACLE" (the embedded stand-in of the
// application's server, SQLite underneath) and "ODBC" (unixODBC).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/exception.h"
#include "platform/rtl/variant.h"

namespace db {

struct BindLayout;

enum class FieldType {
    Unknown,
    String,    // VARCHAR2, CHAR, TEXT
    Integer,   // NUMBER(p,0) with p <= 18, INTEGER
    Float,     // NUMBER, NUMBER(p,s), FLOAT
    Currency,  // fixed point money
    Date,      // date only
    DateTime,  // Oracle DATE (date and time)
    Time,
    Boolean,
    Memo,      // CLOB
    Blob,      // BLOB, RAW
};

enum class ParamDir { Input, Output, InputOutput, Result };

// A column value read without building a Variant (bulk reads). `text`
// points into the driver's own buffer and is valid until the next Fetch.
struct RawValue {
    rtl::VarType type = rtl::VarType::Null;  // Null, Integer, Float, DateTime, String or Blob
    // A Blob the driver left in the store: Statement::Lob gives its reader.
    bool byReference = false;
    size_t size = 0;  // of a text or a blob
    // The one the type names. Kept in the same 8 bytes, so that a row of
    // values is small and a number is copied without asking which it is.
    union {
        int64_t integer = 0;
        double real;  // a Float or a DateTime
        const char* text;
    };
};

// A large object left in the store and read on demand, in chunks, for as
// long as its reader lives: a fetched row need not hold it whole. The driver
// keeps the value it had when it was fetched (a later change of the row or
// the end of the session reads it out first).
class LobSource {
public:
    virtual ~LobSource() = default;
    // The bytes in order, handed to `sink` a chunk at a time; raises
    // EDatabaseError when the value is gone.
    virtual void Stream(const std::function<void(const char* data, size_t n)>& sink) const = 0;
};

// A column of a result set as the server reports it.
struct ColumnInfo {
    std::string name;  // as the server reports it (Oracle: upper case unless quoted)
    FieldType type = FieldType::Unknown;
    int size = 0;       // characters for text, 0 when unknown
    int precision = 0;  // NUMBER(p,s)
    int scale = 0;
    bool nullable = true;
};

// A server error. Message holds the server's own text (for the stand-in,
// Oracle's "ORA-nnnnn: ..." form), so callers can look for codes in it.
class EDatabaseError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
    EDatabaseError(std::string message, int code) : rtl::Exception(std::move(message)), Code(code) {}
    int Code = 0;  // ORA code number when known, else 0
};

// One bind marker found in a statement text.
struct BindRef {
    std::string name;   // as written, without the colon
    size_t offset = 0;  // position of the ':' in the original text
    size_t length = 0;  // length of ":name"
};

// Finds ":name" binds outside string literals, quoted identifiers and
// comments. "::" is an escaped colon: it is not a bind and stands for one
// ':' in the text sent to the server. `unescaped` (when given) receives the
// text with every "::" made ":" and the binds left as written; the offsets
// in the result refer to the original text. Names are compared without
// regard to letter case by callers.
std::vector<BindRef> ScanSql(const std::string& sql, std::string* unescaped = nullptr);
// The length of the bind ":name" whose colon is at `i` (outside literals and
// comments), 0 when the colon starts none ("::", or no name after it). The
// one rule ScanSql applies, for scanners that walk the text themselves.
size_t BindLengthAt(std::string_view sql, size_t i);

class Statement {
public:
    virtual ~Statement() = default;

    // Names of the distinct binds in order of first appearance.
    virtual std::vector<std::string> BindNames() const = 0;
    // The same names without a copy, where the statement holds them for
    // as long as it lives (one made on a kept layout); nullptr otherwise.
    virtual const std::vector<std::string>* HeldBindNames() const { return nullptr; }

    // Binds by name (case-insensitive) or by 0-based position among the
    // distinct names. The type guides the conversion of the value; an Output
    // parameter's value is ignored on the way in.
    virtual void Bind(const std::string& name, const rtl::Variant& value, FieldType type,
                      ParamDir dir = ParamDir::Input) = 0;
    virtual void Bind(int position, const rtl::Variant& value, FieldType type,
                      ParamDir dir = ParamDir::Input) = 0;
    // Bind by position of a value the caller keeps, unchanged, until the
    // next Execute returns: a driver may read it there instead of copying
    // it now. That run is the only one it binds for.
    virtual void BindKept(int position, const rtl::Variant& value, FieldType type, ParamDir dir = ParamDir::Input) {
        Bind(position, value, type, dir);
    }

    // Binds a large object to a file's bytes, which the driver reads in
    // chunks while the statement runs, so that the object is never held
    // whole in memory. False when the driver has no such way: the caller
    // binds the bytes instead.
    virtual bool BindFile(const std::string& name, const std::string& path) {
        (void)name;
        (void)path;
        return false;
    }

    // Runs the statement with the current binds; a query is then positioned
    // before its first row. Raises EDatabaseError with the server's text.
    virtual void Execute() = 0;

    // Result set; empty column list for statements without one.
    virtual const std::vector<ColumnInfo>& Columns() const = 0;
    // What keeps Columns() as it is now, names and all, for as long as it is
    // held, even past the statement; null where only the statement holds it.
    virtual std::shared_ptr<const void> ColumnsKeeper() const { return nullptr; }
    virtual bool Fetch() = 0;  // next row; false at the end
    virtual rtl::Variant Value(int column) const = 0;  // Null for a database NULL
    // The same value as Value gives, when the driver can hand it over
    // without a Variant; false sends the caller to Value.
    virtual bool ValueRaw(int column, RawValue& out) const {
        (void)column;
        (void)out;
        return false;
    }
    // Every column of the current row as ValueRaw gives it; a column it
    // cannot hand over comes back as Empty, for Value to read.
    virtual void RowRaw(RawValue* out, int count) const {
        for (int c = 0; c < count; ++c)
            if (!ValueRaw(c, out[c])) out[c].type = rtl::VarType::Empty;
    }
    // The reader of a column ValueRaw gave as byReference, on the current row.
    virtual std::shared_ptr<LobSource> Lob(int column) const {
        (void)column;
        return nullptr;
    }

    // Keeps a query's cursor open after the caller stops fetching, so that
    // a long list need not be read whole before its first rows show. The
    // driver calls `finish` once, before anything else runs on the session
    // (another statement, a transaction's start or end): the caller then
    // reads the rest of the rows, so every row comes from the moment the
    // query ran, as if it had been read whole at once. False when the
    // driver cannot keep the cursor so (the caller reads every row now); a
    // null `finish` lets go of the one given before.
    virtual bool HoldOpen(std::function<void()> finish) {
        (void)finish;
        return false;
    }

    virtual int64_t RowsAffected() const = 0;
    // Value of an output or input-output bind after Execute.
    virtual rtl::Variant OutValue(const std::string& name) const = 0;
};

// A driver's parameter list: the database's "NAME=value" lines, already
// split, with upper-case keys.
using ConnectionParams = std::map<std::string, std::string>;

class Connection {
public:
    virtual ~Connection() = default;

    virtual std::unique_ptr<Statement> Prepare(const std::string& sql) = 0;
    // A text whose layout the caller holds (KeptLayoutOf's): a driver that
    // reads binds by the layout is spared looking the text up again.
    virtual std::unique_ptr<Statement> PrepareText(const std::shared_ptr<const BindLayout>& text);
    // Convenience: prepare, bind nothing, execute.
    virtual void ExecuteDirect(const std::string& sql);

    // Statements autocommit unless a transaction was started.
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;

    // A second, independent session on the same store (own transaction state).
    virtual std::unique_ptr<Connection> NewSession() = 0;
    // What opens another connection to the same server through the driver
    // registry, for a connection handed over without its parameter list.
    virtual ConnectionParams ConnectParams() const { return {}; }

    virtual std::string DriverName() const = 0;
    virtual std::string LastError() const = 0;
};

// Driver registry: a driver is a factory from a parameter list to an open
// connection.
using DriverFactory = std::function<std::unique_ptr<Connection>(const ConnectionParams&)>;

void RegisterDriver(const std::string& name, DriverFactory factory);
bool HasDriver(const std::string& name);
std::unique_ptr<Connection> Connect(const std::string& driverName, const ConnectionParams& params);

}  // namespace db
