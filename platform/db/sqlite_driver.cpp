// The plain SQLite driver. ":name" binds become markers of our own (one per
// distinct name); a text of several statements runs them in order (each is
// compiled when its turn comes, so a script may create what it then uses)
// and the last one gives the result.
#include "platform/db/sqlite_driver.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/db/internal.h"
#include "platform/rtl/strings.h"

namespace db {

namespace {

// Owns the sqlite3 connection. The connection object and its statements share one Handle, so the
// database closes only when the last of them lets go; a statement may outlive the connection that
// prepared it.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() {
        if (db) sqlite3_close_v2(db);
    }
};

// Throws with SQLite's message for db, which the next SQLite call on that connection may replace,
// so call it straight after the failure. Without a db, the text comes from the code alone.
[[noreturn]] void Fail(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw EDatabaseError(msg ? msg : "SQLite error", sqlite3_extended_errcode(db) ? rc : rc);
}

// Named markers of our own: a ":x" that reached the text through "::x"
// takes SQLite's next free number, so numbered markers could collide.
std::string Marker(size_t index) { return ":kv_bind_" + std::to_string(index + 1); }

// Turns each bind into a marker and records names in order of first use. "a = :Id OR b = :id AND c
// = :x" becomes "a = :kv_bind_1 OR b = :kv_bind_1 AND c = :kv_bind_2", with names {Id, x}. A
// name's index is its place in names_ and values_, and its marker carries that index plus one.
std::string Rewrite(const std::string& sql, std::vector<std::string>& names,
                    std::unordered_map<std::string, size_t>& places) {
    auto binds = ScanSql(sql, nullptr);
    // Build the text: copy the original, replacing "::" by ":" and binds by ?N.
    std::string out;
    out.reserve(sql.size());
    size_t pos = 0;
    auto copyPlain = [&](size_t from, size_t to) {
        // "::" outside literals and comments only: ScanSql on the piece
        // gives the unescaped form (a piece holds no bind).
        std::string piece = sql.substr(from, to - from), u;
        ScanSql(piece, &u);
        out += u;
    };
    for (const auto& b : binds) {
        copyPlain(pos, b.offset);
        // Bind names are case-blind: one place per upper-cased name.
        auto [at, fresh] = places.try_emplace(rtl::UpperCase(b.name), names.size());
        if (fresh) names.push_back(b.name);
        out += Marker(at->second);
        pos = b.offset + b.length;
    }
    // The rest after the last bind. With no binds this is the whole text, so "::" is still
    // unescaped.
    copyPlain(pos, sql.size());
    return out;
}

// Bind only stores values by place; nothing reaches SQLite until Execute, which binds them afresh
// to each statement of the text and runs them in turn. Columns, Fetch, Value and the raw reads all
// serve the last statement, so they mean something only after Execute, and the value reads only
// while Fetch has a current row.
class SqliteStatement : public Statement {
public:
    SqliteStatement(std::shared_ptr<Handle> h, const std::string& sql) : h_(std::move(h)), text_(sql) {
        sql_ = Rewrite(sql, names_, places_);
        // Compiles the first statement only, so an error in it shows at Prepare, while an error in
        // a later one shows when Execute gets there. A text without any statement leaves stmts_
        // empty.
        PrepareNext(0);
        values_.resize(names_.size());
        types_.resize(names_.size(), FieldType::Unknown);
    }
    // The statements are finalized here, before the member h_ is released and perhaps closes the
    // database.
    ~SqliteStatement() override { Finalize(); }

    std::vector<std::string> BindNames() const override { return names_; }

    // Looks the name up in upper case, as Rewrite stored it, and hands over to the positional
    // form; an unknown name throws.
    void Bind(const std::string& name, const rtl::Variant& value, FieldType type, ParamDir dir) override {
        auto at = places_.find(rtl::UpperCase(name));
        if (at == places_.end()) throw EDatabaseError("Parameter '" + name + "' not found");
        Bind(static_cast<int>(at->second), value, type, dir);
    }

    void Bind(int position, const rtl::Variant& value, FieldType type, ParamDir dir) override {
        if (position < 0 || position >= static_cast<int>(names_.size()))
            throw EDatabaseError("Parameter index out of range: " + std::to_string(position));
        // Output and result parameters have no input value, so they go as NULL whatever the caller
        // passed; OutValue gives NULL for them too.
        values_[position] = dir == ParamDir::Output || dir == ParamDir::Result ? rtl::Null() : value;
        types_[position] = type;
    }

    // Runs the whole text again from its first statement. The first run compiles as it goes: for
    // "CREATE TABLE t(a); SELECT a FROM t", stmts_ holds one entry at the start and two after the
    // CREATE has run. Later runs find both already compiled. With stmts_ empty the loop does
    // nothing and Fetch reports no rows.
    void Execute() override {
        done_ = true;
        pending_ = false;
        changes_ = 0;
        columns_.clear();
        // The size is read anew each round, because PrepareNext appends to stmts_ inside the loop.
        for (size_t s = 0; s < stmts_.size(); ++s) {
            sqlite3_stmt* st = stmts_[s];
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset must come before BindValues.
            sqlite3_reset(st);
            BindValues(st);
            int rc = sqlite3_step(st);
            // True when another statement follows this one. PrepareNext is tried only at the end
            // of the compiled list, and only after the step above, so that the next statement can
            // be compiled against what this one created.
            if (s + 1 < stmts_.size() || PrepareNext(tails_[s])) {
                while (rc == SQLITE_ROW) rc = sqlite3_step(st);
                if (rc != SQLITE_DONE) {
                    sqlite3_reset(st);
                    Fail(h_->db, rc);
                }
                sqlite3_reset(st);
                continue;
            }
            // The step that ran the statement has already reached the first row. pending_ keeps it
            // for the first Fetch, which would otherwise step past it.
            if (rc == SQLITE_ROW) {
                pending_ = true;
                done_ = false;
            } else if (rc != SQLITE_DONE) {
                sqlite3_reset(st);
                Fail(h_->db, rc);
            }
            // SQLite keeps the count of the latest write, so a SELECT would report the rows of an
            // earlier statement; for a read-only last statement the count stays 0. Counts of
            // earlier statements in the text are not added up.
            if (!sqlite3_stmt_readonly(st)) changes_ = sqlite3_changes64(h_->db);
            // Must follow the step: a column without a declared type is typed from the first row,
            // which pending_ says is there.
            Describe(st);
        }
    }

    const std::vector<ColumnInfo>& Columns() const override { return columns_; }

    bool Fetch() override {
        if (pending_) {
            pending_ = false;
            return true;
        }
        // Stepping a finished statement again would make SQLite restart it and return its rows a
        // second time.
        if (done_) return false;
        int rc = sqlite3_step(stmts_.back());
        if (rc == SQLITE_ROW) return true;
        // Set before the error is raised, so a Fetch after a failed one returns false instead of
        // stepping again.
        done_ = true;
        if (rc != SQLITE_DONE) Fail(h_->db, rc);
        return false;
    }

    // SQLite stores a type with each value, not with the column, so the declared type and the
    // stored one can differ. The first switch converts to the column's type; where that does not
    // fit, it breaks out to the second, which returns the value as stored. Text "abc" in an
    // INTEGER column thus comes back as the string "abc".
    rtl::Variant Value(int column) const override {
        sqlite3_stmt* st = stmts_.back();
        int storage = sqlite3_column_type(st, column);
        if (storage == SQLITE_NULL) return rtl::Null();
        switch (columns_[column].type) {
            case FieldType::Integer:
                if (storage == SQLITE_FLOAT) {
                    double d = sqlite3_column_double(st, column);
                    // The fraction is cut off, not rounded: 2.7 gives 2.
                    return rtl::Variant(static_cast<long long>(d));
                }
                if (storage == SQLITE_TEXT) break;
                return rtl::Variant(static_cast<long long>(sqlite3_column_int64(st, column)));
            case FieldType::Float:
                if (storage == SQLITE_TEXT) break;
                return rtl::Variant(sqlite3_column_double(st, column));
            case FieldType::Currency:
                if (storage == SQLITE_TEXT) break;
                return rtl::Variant(rtl::Currency::FromDouble(sqlite3_column_double(st, column)));
            case FieldType::Boolean:
                if (storage == SQLITE_TEXT) break;
                return rtl::Variant(sqlite3_column_int64(st, column) != 0);
            case FieldType::Date:
            case FieldType::DateTime:
            case FieldType::Time:
                if (storage == SQLITE_TEXT) {
                    rtl::TDateTime dt;
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
                    // Text that does not parse as ISO 8601 is returned as plain text rather than
                    // failing the read.
                    if (rtl::TryISO8601ToDate(t, dt)) return rtl::Variant::FromDateTime(dt);
                    break;
                }
                // A stored number is taken as the date value itself, the same form in which
                // BindValues writes dates.
                return rtl::Variant::FromDateTime(sqlite3_column_double(st, column));
            case FieldType::Blob: {
                const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, column));
                // Asked after the pointer, since fetching the value may convert it and change its
                // length. An empty blob has a null pointer and length 0, which makes an empty
                // range.
                int n = sqlite3_column_bytes(st, column);
                return rtl::Variant(rtl::Bytes(p, p + n));
            }
            default:
                break;
        }
        switch (storage) {
            case SQLITE_INTEGER:
                return rtl::Variant(static_cast<long long>(sqlite3_column_int64(st, column)));
            case SQLITE_FLOAT:
                return rtl::Variant(sqlite3_column_double(st, column));
            case SQLITE_BLOB: {
                const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, column));
                int n = sqlite3_column_bytes(st, column);
                return rtl::Variant(rtl::Bytes(p, p + n));
            }
            // Only text is left here, as NULL returned at the top. The length comes from SQLite,
            // so zero bytes inside the text are kept.
            default: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
                int n = sqlite3_column_bytes(st, column);
                return rtl::Variant(std::string(t, static_cast<size_t>(n)));
            }
        }
    }

    // Reads the current row's first count columns without building Variants. Empty, as distinct
    // from Null, marks a value ReadRaw declined; Value can still read it. Text pointers belong to
    // SQLite and last only until the statement is stepped, reset or finalized.
    void RowRaw(RawValue* out, int count) const override {
        sqlite3_stmt* st = stmts_.back();
        for (int c = 0; c < count; ++c)
            if (!ReadRaw(st, c, out[c])) out[c].type = rtl::VarType::Empty;
    }

    bool ValueRaw(int column, RawValue& out) const override { return ReadRaw(stmts_.back(), column, out); }

private:
    // Gives the value only where no conversion rule of Value is needed; false means out holds no
    // usable value and the caller has to go through Value. A NULL counts as read and returns true.
    bool ReadRaw(sqlite3_stmt* st, int column, RawValue& out) const {
        // The column's value once, then read through it: each column call
        // looks the column up again and checks for a failed allocation,
        // which a long list pays on every value.
        sqlite3_value* value = sqlite3_column_value(st, column);
        FieldType t = columns_[column].type;
        if (t == FieldType::String) {
            // A text column is read as text (a number stored in it comes as
            // its text); NULL is the only value without one.
            const unsigned char* text = sqlite3_value_text(value);
            if (!text) {
                out.type = rtl::VarType::Null;
                return true;
            }
            out.type = rtl::VarType::String;
            out.text = reinterpret_cast<const char*>(text);
            out.size = static_cast<size_t>(sqlite3_value_bytes(value));
            return true;
        }
        int storage = sqlite3_value_type(value);
        if (storage == SQLITE_NULL) {
            out.type = rtl::VarType::Null;
            return true;
        }
        switch (t) {
            case FieldType::String:
            case FieldType::Memo:
            case FieldType::Unknown:
                if (storage == SQLITE_TEXT) {
                    out.type = rtl::VarType::String;
                    out.text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                    out.size = static_cast<size_t>(sqlite3_value_bytes(value));
                    return true;
                }
                if (storage == SQLITE_INTEGER) {
                    out.type = rtl::VarType::Integer;
                    out.integer = sqlite3_value_int64(value);
                    return true;
                }
                if (storage == SQLITE_FLOAT) {
                    out.type = rtl::VarType::Float;
                    out.real = sqlite3_value_double(value);
                    return true;
                }
                // A blob in a memo or untyped column is left to Value, which copies its bytes.
                return false;
            case FieldType::Integer:
                // A fraction or a text in an integer column needs Value's handling: truncation for
                // the one, the text itself for the other.
                if (storage != SQLITE_INTEGER) return false;
                out.type = rtl::VarType::Integer;
                out.integer = sqlite3_value_int64(value);
                return true;
            case FieldType::Float:
                // Integers are accepted too, as SQLite widens them: a stored 3 reads as 3.0.
                if (storage != SQLITE_INTEGER && storage != SQLITE_FLOAT) return false;
                out.type = rtl::VarType::Float;
                out.real = sqlite3_value_double(value);
                return true;
            // Dates, currency, booleans and blobs need conversion or a copy, so they go through
            // Value.
            default:
                return false;
        }
    }

public:
    int64_t RowsAffected() const override { return changes_; }
    rtl::Variant OutValue(const std::string&) const override { return rtl::Null(); }

private:
    // Compiles the statement starting at offset; false when only blanks or
    // comments remain.
    bool PrepareNext(size_t offset) {
        // A piece of blanks or comments compiles without error but gives no statement, so the loop
        // moves on to the text after it.
        while (offset < sql_.size()) {
            sqlite3_stmt* st = nullptr;
            const char* begin = sql_.c_str() + offset;
            const char* tail = nullptr;
            int rc = sqlite3_prepare_v2(h_->db, begin, static_cast<int>(sql_.size() - offset), &st, &tail);
            if (rc != SQLITE_OK) Fail(h_->db, rc);
            size_t next = tail ? static_cast<size_t>(tail - sql_.c_str()) : sql_.size();
            if (st) {
                // stmts_ and tails_ grow together: tails_[i] is where the text after stmts_[i]
                // begins.
                stmts_.push_back(st);
                tails_.push_back(next);
                return true;
            }
            // Without progress the loop would never end.
            if (next <= offset) break;
            offset = next;
        }
        return false;
    }

    void Finalize() {
        for (auto* st : stmts_) sqlite3_finalize(st);
        stmts_.clear();
    }

    void BindValues(sqlite3_stmt* st) {
        // A reset keeps the old bindings; this drops them, so nothing carries over from the
        // previous run.
        sqlite3_clear_bindings(st);
        for (size_t i = 0; i < names_.size(); ++i) {
            std::string marker = Marker(i);
            int idx = sqlite3_bind_parameter_index(st, marker.c_str());
            // Names are collected over the whole text, so a single statement may use only some. In
            // "DELETE FROM t WHERE a = :a; INSERT INTO t VALUES (:b)", the DELETE has no marker
            // for b.
            if (idx == 0) continue;
            const rtl::Variant& v = values_[i];
            int rc = SQLITE_OK;
            if (v.IsNullOrEmpty()) {
                rc = sqlite3_bind_null(st, idx);
            } else {
                FieldType t = types_[i];
                // Without a type from the caller, the value's own type decides. A given type wins
                // over it, so a string bound as Integer is sent as an integer.
                if (t == FieldType::Unknown) {
                    switch (v.Type()) {
                        case rtl::VarType::Integer: t = FieldType::Integer; break;
                        case rtl::VarType::Float: t = FieldType::Float; break;
                        case rtl::VarType::Currency: t = FieldType::Currency; break;
                        case rtl::VarType::Boolean: t = FieldType::Boolean; break;
                        case rtl::VarType::DateTime: t = FieldType::DateTime; break;
                        case rtl::VarType::Blob: t = FieldType::Blob; break;
                        default: t = FieldType::String; break;
                    }
                }
                switch (t) {
                    case FieldType::Integer:
                        rc = sqlite3_bind_int64(st, idx, v.AsInteger());
                        break;
                    case FieldType::Boolean:
                        rc = sqlite3_bind_int64(st, idx, v.AsBoolean() ? 1 : 0);
                        break;
                    case FieldType::Float:
                    case FieldType::Currency:
                        rc = sqlite3_bind_double(st, idx, v.AsFloat());
                        break;
                    case FieldType::Date:
                    case FieldType::DateTime:
                    case FieldType::Time:
                        rc = sqlite3_bind_double(st, idx, v.AsDateTime());
                        break;
                    case FieldType::Blob: {
                        if (v.Type() == rtl::VarType::Blob) {
                            const auto& b = v.AsBytes();
                            rc = sqlite3_bind_blob64(st, idx, b.data(), b.size(), SQLITE_TRANSIENT);
                        } else {
                            std::string s = v.AsString();
                            // SQLITE_TRANSIENT makes SQLite take its own copy; s is gone at the
                            // end of this block, before the statement is stepped.
                            rc = sqlite3_bind_blob64(st, idx, s.data(), s.size(), SQLITE_TRANSIENT);
                        }
                        break;
                    }
                    default: {
                        std::string s = v.AsString();
                        rc = sqlite3_bind_text64(st, idx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                    }
                }
            }
            if (rc != SQLITE_OK) Fail(h_->db, rc);
        }
    }

    // Fills columns_ for the last statement. Execute has cleared the list, so each entry starts
    // with ColumnInfo's defaults.
    void Describe(sqlite3_stmt* st) {
        int n = sqlite3_column_count(st);
        columns_.resize(n);
        for (int i = 0; i < n; ++i) {
            ColumnInfo& c = columns_[i];
            c.name = sqlite3_column_name(st, i);
            const char* decl = sqlite3_column_decltype(st, i);
            // Only a column taken straight from a table has a declared type; count(*) or a + 1 has
            // none.
            if (decl) {
                c.type = SqliteDeclaredType(decl, &c.size, &c.precision, &c.scale);
            } else if (pending_) {
                // An expression: the first row's value tells.
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER: c.type = FieldType::Integer; break;
                    case SQLITE_FLOAT: c.type = FieldType::Float; break;
                    case SQLITE_BLOB: c.type = FieldType::Blob; break;
                    default: c.type = FieldType::String; break;
                }
            } else {
                // An expression with no row to look at is taken as text.
                c.type = FieldType::String;
            }
            const char* table = sqlite3_column_table_name(st, i);
            const char* origin = sqlite3_column_origin_name(st, i);
            // Expressions have no table or origin column, so their nullable keeps its default, as
            // it does when the lookup fails. These calls need an SQLite library built with column
            // metadata enabled.
            if (table && origin) {
                int notNull = 0, pk = 0, autoinc = 0;
                if (sqlite3_table_column_metadata(h_->db, sqlite3_column_database_name(st, i), table, origin,
                                                  nullptr, nullptr, &notNull, &pk, &autoinc) == SQLITE_OK)
                    c.nullable = !notNull;
            }
        }
    }

    std::shared_ptr<Handle> h_;
    std::string text_;
    // The rewritten text. The offsets in tails_ point into it, not into the caller's text, so it
    // must stay unchanged once the first statement is compiled.
    std::string sql_;
    std::vector<sqlite3_stmt*> stmts_;
    std::vector<size_t> tails_;  // where the text after each statement starts
    std::vector<std::string> names_;
    std::unordered_map<std::string, size_t> places_;  // upper-cased name -> its place in names_
    std::vector<rtl::Variant> values_;
    std::vector<FieldType> types_;
    std::vector<ColumnInfo> columns_;
    // pending_: the first row is reached but not yet handed out. done_: no more steps may be made;
    // it is true before the first Execute and for a statement without rows.
    bool pending_ = false, done_ = true;
    int64_t changes_ = 0;
};

// One SQLite connection, opened in the constructor and closed through the shared Handle.
// Statements get their own reference to that Handle, and NewSession opens a second connection to
// the same path.
class SqliteConnection : public Connection {
public:
    SqliteConnection(std::string path, bool uri) : path_(std::move(path)), uri_(uri) {
        h_ = std::make_shared<Handle>();
        // A connection serves one thread at a time (sessions are connections of
        // their own), so SQLite need not lock around every call.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (uri_) flags |= SQLITE_OPEN_URI;
        int rc = sqlite3_open_v2(path_.c_str(), &h_->db, flags, nullptr);
        // SQLite usually gives a handle even when opening fails, and the message is read from it.
        // The throw destroys h_, which closes it.
        if (rc != SQLITE_OK) {
            std::string msg = h_->db ? sqlite3_errmsg(h_->db) : sqlite3_errstr(rc);
            throw EDatabaseError("Cannot open database \"" + path_ + "\": " + msg, rc);
        }
        // Waits up to 5 seconds for another connection's lock before a call fails as busy.
        sqlite3_busy_timeout(h_->db, 5000);
        // Errors carry the primary code only: a broken unique key gives 19 (SQLITE_CONSTRAINT),
        // not its extended variant.
        sqlite3_extended_result_codes(h_->db, 0);
    }

    std::unique_ptr<Statement> Prepare(const std::string& sql) override {
        try {
            return std::make_unique<SqliteStatement>(h_, sql);
        } catch (EDatabaseError& e) {
            last_ = e.Message;
            throw;
        }
    }

    void StartTransaction() override { Run("BEGIN"); }
    void Commit() override { Run("COMMIT"); }
    void Rollback() override { Run("ROLLBACK"); }
    // SQLite leaves autocommit mode from BEGIN until COMMIT or ROLLBACK, so this also sees a
    // transaction started by a statement's text, which a flag set in StartTransaction would miss.
    bool InTransaction() const override { return sqlite3_get_autocommit(h_->db) == 0; }

    // The new connection has a transaction state of its own. For an in-memory store path_ is the
    // generated shared name, so both see the same data.
    std::unique_ptr<Connection> NewSession() override { return std::make_unique<SqliteConnection>(path_, uri_); }
    std::string DriverName() const override { return "SQLITE"; }
    std::string LastError() const override { return last_.empty() ? sqlite3_errmsg(h_->db) : last_; }

private:
    void Run(const char* sql) {
        char* err = nullptr;
        int rc = sqlite3_exec(h_->db, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            // The message is copied before its buffer is freed.
            std::string msg = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            last_ = msg;
            throw EDatabaseError(msg, rc);
        }
    }

    std::string path_;
    bool uri_;
    std::shared_ptr<Handle> h_;
    std::string last_;
};

}  // namespace

// Takes the path from the first of these keys that has a non-empty value, so DATABASE wins over
// FILE when both are set. No path at all means an in-memory store, not an error.
std::unique_ptr<Connection> OpenSqliteConnection(const ConnectionParams& params) {
    std::string path;
    for (const char* key : {"DATABASE", "PATH", "DATABASE NAME", "FILE"}) {
        auto it = params.find(key);
        if (it != params.end() && !it->second.empty()) {
            path = it->second;
            break;
        }
    }
    if (path.empty() || path == ":memory:") {
        // One private store per connection; its sessions share it.
        static std::atomic<int> counter{0};
        path = "file:korva_mem_" + std::to_string(++counter) + "?mode=memory&cache=shared";
        return std::make_unique<SqliteConnection>(path, true);
    }
    // A path starting with "file:" is opened as a URI; in others, characters such as "?" are part
    // of the file name.
    return std::make_unique<SqliteConnection>(path, path.rfind("file:", 0) == 0);
}

// Maps a declared column type to a field type by words found in it, so the order of the tests
// decides. The part in parentheses is split off first: "NUMBER(10,2)" gives a = 10, b = 2 and d =
// "NUMBER". The size, precision and scale pointers may be null, and what the declaration does not
// tell is left as the caller set it.
FieldType SqliteDeclaredType(const std::string& declared, int* size, int* precision, int* scale) {
    std::string d = rtl::AsciiUpperCase(rtl::Trim(declared));
    int a = 0, b = 0;
    bool hasA = false, hasB = false;
    auto lp = d.find('(');
    if (lp != std::string::npos) {
        std::string inside = d.substr(lp + 1);
        auto rp = inside.find(')');
        if (rp != std::string::npos) inside = inside.substr(0, rp);
        auto comma = inside.find(',');
        // Without a comma, substr takes the whole inside.
        std::string first = rtl::Trim(inside.substr(0, comma));
        if (!first.empty() && std::isdigit(static_cast<unsigned char>(first[0]))) {
            // Reading stops at the first non-digit, so "VARCHAR2(30 CHAR)" gives 30.
            a = std::atoi(first.c_str());
            hasA = true;
        }
        if (comma != std::string::npos) {
            std::string second = rtl::Trim(inside.substr(comma + 1));
            // A scale may be negative: "NUMBER(5,-2)" gives b = -2 and ends up as Float.
            if (!second.empty() && (std::isdigit(static_cast<unsigned char>(second[0])) || second[0] == '-')) {
                b = std::atoi(second.c_str());
                hasB = true;
            }
        }
        d = rtl::Trim(d.substr(0, lp));
    }
    auto has = [&](const char* w) { return d.find(w) != std::string::npos; };
    FieldType t;
    // An exact match, so that "DATETIME" goes on to the next test.
    if (d == "DATE") {
        t = FieldType::Date;
    } else if (has("TIMESTAMP") || has("DATETIME")) {
        t = FieldType::DateTime;
    } else if (d == "TIME") {
        t = FieldType::Time;
    } else if (has("BOOL")) {
        t = FieldType::Boolean;
    } else if (has("MONEY") || has("CURRENCY")) {
        t = FieldType::Currency;
    } else if (has("CLOB") || has("MEMO") || d == "LONG") {
        t = FieldType::Memo;
    } else if (has("BLOB") || has("RAW") || has("BINARY") || has("BYTEA")) {
        t = FieldType::Blob;
    } else if (has("INT")) {
        t = FieldType::Integer;
    } else if (has("CHAR") || has("STRING") || has("CLOB")) {
        t = FieldType::String;
        if (size && hasA) *size = a;
    } else if (has("NUMBER") || has("NUMERIC") || has("DECIMAL")) {
        // Whole numbers of up to 18 digits always fit in 64 bits; 19 digits may not. NUMBER(10)
        // and NUMBER(10,0) are Integer; NUMBER(10,2), NUMBER(20) and a bare NUMBER are Float.
        t = hasA && (!hasB || b == 0) && a <= 18 ? FieldType::Integer : FieldType::Float;
        if (precision && hasA) *precision = a;
        if (scale && hasB) *scale = b;
    } else if (has("REAL") || has("FLOA") || has("DOUB")) {
        t = FieldType::Float;
    } else {
        // An unknown or empty declaration is read as text.
        t = FieldType::String;
    }
    return t;
}

void RegisterSqliteDriver() { RegisterDriver("SQLITE", OpenSqliteConnection); }

}  // namespace db
