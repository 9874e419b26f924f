// Stores and sessions: opening the SQLite connection with the settings the
// stand-in relies on, the catalogue tables, transactions and savepoints,
// sequences, running translated statements, and Oracle's error texts.
#include "platform/oracle/engine.h"
#include "platform/oracle/packages.h"
#include "platform/oracle/store_vfs.h"
#include "platform/oracle/template.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <utility>

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace ora {

std::function<double()>& ClockFn() {
    static std::function<double()> fn;
    return fn;
}

namespace {

const char* kBootstrap[] = {
    "CREATE TABLE IF NOT EXISTS \"ORA$TABLES\" (NAME TEXT PRIMARY KEY, OWNER TEXT, TABLE_NAME TEXT, KIND TEXT, "
    "ON_COMMIT TEXT, CREATE_SQL TEXT)",
    "CREATE TABLE IF NOT EXISTS \"ORA$COLUMNS\" (OWNER TEXT, TABLE_NAME TEXT, COLUMN_NAME TEXT, COLUMN_ID INTEGER, "
    "DATA_TYPE TEXT, DATA_LENGTH INTEGER, DATA_PRECISION INTEGER, DATA_SCALE INTEGER, NULLABLE TEXT, "
    "PRIMARY KEY (OWNER, TABLE_NAME, COLUMN_NAME))",
    "CREATE TABLE IF NOT EXISTS \"ORA$SEQUENCES\" (NAME TEXT PRIMARY KEY, NEXT_VALUE NUMERIC, INCREMENT_BY NUMERIC)",
    "CREATE TABLE IF NOT EXISTS \"DUAL\" (\"DUMMY\" TEXT)",
    "INSERT INTO \"DUAL\" SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM \"DUAL\")",
    "CREATE VIEW IF NOT EXISTS \"ALL_TAB_COLUMNS\" AS SELECT NULLIF(OWNER, '-') AS \"OWNER\", TABLE_NAME AS "
    "\"TABLE_NAME\", COLUMN_NAME AS \"COLUMN_NAME\", DATA_TYPE AS \"DATA_TYPE\", DATA_LENGTH AS \"DATA_LENGTH\", "
    "DATA_PRECISION AS \"DATA_PRECISION\", DATA_SCALE AS \"DATA_SCALE\", NULLABLE AS \"NULLABLE\", COLUMN_ID AS "
    "\"COLUMN_ID\" FROM \"ORA$COLUMNS\"",
    "CREATE VIEW IF NOT EXISTS \"ALL_TABLES\" AS SELECT NULLIF(OWNER, '-') AS \"OWNER\", TABLE_NAME AS \"TABLE_NAME\", "
    "CASE KIND WHEN 'GTT' THEN 'Y' ELSE 'N' END AS \"TEMPORARY\" FROM \"ORA$TABLES\" WHERE KIND <> 'VIEW'",
    "CREATE VIEW IF NOT EXISTS \"ALL_SEQUENCES\" AS SELECT substr(NAME, 1, instr(NAME, '.') - 1) AS \"SEQUENCE_OWNER\", "
    "substr(NAME, instr(NAME, '.') + 1) AS \"SEQUENCE_NAME\", INCREMENT_BY AS \"INCREMENT_BY\", NEXT_VALUE AS "
    "\"LAST_NUMBER\" FROM \"ORA$SEQUENCES\"",
};

// The catalogue's stamp: a token that triggers draw again whenever a row of
// the catalogue tables changes, whoever writes it (another process, a tool),
// so that a new session can tell that the catalogue it would read is the one
// the store already holds. A sequence's value drawn changes no name and
// leaves the token as it is.
const char* kStampSetup[] = {
    "CREATE TABLE IF NOT EXISTS \"ORA$CATALOG_STAMP\" (TOKEN INTEGER)",
    "INSERT INTO \"ORA$CATALOG_STAMP\" SELECT random() WHERE NOT EXISTS (SELECT 1 FROM \"ORA$CATALOG_STAMP\")",
    "CREATE TRIGGER IF NOT EXISTS \"ORA$STAMP_TABLES_I\" AFTER INSERT ON \"ORA$TABLES\" BEGIN "
    "UPDATE \"ORA$CATALOG_STAMP\" SET TOKEN = random(); END",
    "CREATE TRIGGER IF NOT EXISTS \"ORA$STAMP_TABLES_U\" AFTER UPDATE ON \"ORA$TABLES\" BEGIN "
    "UPDATE \"ORA$CATALOG_STAMP\" SET TOKEN = random(); END",
    "CREATE TRIGGER IF NOT EXISTS \"ORA$STAMP_TABLES_D\" AFTER DELETE ON \"ORA$TABLES\" BEGIN "
    "UPDATE \"ORA$CATALOG_STAMP\" SET TOKEN = random(); END",
    "CREATE TRIGGER IF NOT EXISTS \"ORA$STAMP_COLUMNS_I\" AFTER INSERT ON \"ORA$COLUMNS\" BEGIN "
    "UPDATE \"ORA$CATALOG_STAMP\" SET TOKEN = random(); END",
    "CREATE TRIGGER IF NOT EXISTS \"ORA$STAMP_COLUMNS_U\" AFTER UPDATE ON \"ORA$COLUMNS\" BEGIN "
    "UPDATE \"ORA$CATALOG_STAMP\" SET TOKEN = random(); END",
    "CREATE TRIGGER IF NOT EXISTS \"ORA$STAMP_COLUMNS_D\" AFTER DELETE ON \"ORA$COLUMNS\" BEGIN "
    "UPDATE \"ORA$CATALOG_STAMP\" SET TOKEN = random(); END",
    "CREATE TRIGGER IF NOT EXISTS \"ORA$STAMP_SEQUENCES_I\" AFTER INSERT ON \"ORA$SEQUENCES\" BEGIN "
    "UPDATE \"ORA$CATALOG_STAMP\" SET TOKEN = random(); END",
    "CREATE TRIGGER IF NOT EXISTS \"ORA$STAMP_SEQUENCES_U\" AFTER UPDATE OF NAME ON \"ORA$SEQUENCES\" BEGIN "
    "UPDATE \"ORA$CATALOG_STAMP\" SET TOKEN = random(); END",
    "CREATE TRIGGER IF NOT EXISTS \"ORA$STAMP_SEQUENCES_D\" AFTER DELETE ON \"ORA$SEQUENCES\" BEGIN "
    "UPDATE \"ORA$CATALOG_STAMP\" SET TOKEN = random(); END",
};

bool HasObject(sqlite3* db, const char* name) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    const bool has = st && sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return has;
}

// The token with SQLite's schema version (which a table made or changed
// outside the catalogue moves), read in the caller's snapshot; empty when
// the store has no stamp.
std::string CatalogStamp(sqlite3* db) {
    std::string stamp;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT TOKEN FROM \"ORA$CATALOG_STAMP\"", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        stamp = std::to_string(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    if (stamp.empty()) return stamp;
    st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_ROW)
        stamp.clear();
    else
        stamp += "/" + std::to_string(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return stamp;
}

// Catalogue entries of the built-in views, so their columns are typed.
const char* kBuiltinColumns[][3] = {
    {"DUAL", "DUMMY", "VARCHAR2"},
    {"ALL_TAB_COLUMNS", "OWNER", "VARCHAR2"},       {"ALL_TAB_COLUMNS", "TABLE_NAME", "VARCHAR2"},
    {"ALL_TAB_COLUMNS", "COLUMN_NAME", "VARCHAR2"}, {"ALL_TAB_COLUMNS", "DATA_TYPE", "VARCHAR2"},
    {"ALL_TAB_COLUMNS", "DATA_LENGTH", "NUMBER"},   {"ALL_TAB_COLUMNS", "DATA_PRECISION", "NUMBER"},
    {"ALL_TAB_COLUMNS", "DATA_SCALE", "NUMBER"},    {"ALL_TAB_COLUMNS", "NULLABLE", "VARCHAR2"},
    {"ALL_TAB_COLUMNS", "COLUMN_ID", "NUMBER"},     {"ALL_TABLES", "OWNER", "VARCHAR2"},
    {"ALL_TABLES", "TABLE_NAME", "VARCHAR2"},       {"ALL_TABLES", "TEMPORARY", "VARCHAR2"},
    {"ALL_SEQUENCES", "SEQUENCE_OWNER", "VARCHAR2"}, {"ALL_SEQUENCES", "SEQUENCE_NAME", "VARCHAR2"},
    {"ALL_SEQUENCES", "INCREMENT_BY", "NUMBER"},    {"ALL_SEQUENCES", "LAST_NUMBER", "NUMBER"},
};

std::mutex& StoresMu() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::weak_ptr<Store>>& Stores() {
    static std::map<std::string, std::weak_ptr<Store>> m;
    return m;
}

std::string Unmangle(const std::string& key) {
    size_t d = key.find('$');
    if (d == std::string::npos) return "\"" + key + "\"";
    return "\"" + key.substr(0, d) + "\".\"" + key.substr(d + 1) + "\"";
}

}  // namespace

void SetClock(std::function<double()> clock) { ClockFn() = std::move(clock); }

void ThrowOra(const std::string& message) {
    int code = 0;
    if (message.rfind("ORA-", 0) == 0) code = std::atoi(message.c_str() + 4);
    throw db::EDatabaseError(message, code);
}

void ThrowSqlite(sqlite3* db, int rc, const std::string& sql) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int ext = db ? sqlite3_extended_errcode(db) : rc;
    if (msg.rfind("ORA-", 0) == 0 || msg.rfind("PLS-", 0) == 0) ThrowOra(msg);
    std::smatch m;
    static const std::regex notNull("NOT NULL constraint failed: ([^.]+)\\.(.+)");
    static const std::regex unique("(UNIQUE|PRIMARY KEY) constraint failed: ([^.,]+)\\.");
    static const std::regex noTable("no such table: (.+)");
    static const std::regex noColumn("no such column: (.+)");
    static const std::regex noFunction("no such function: (.+)");
    static const std::regex ambiguous("ambiguous column name: (.+)");
    if (std::regex_search(msg, m, notNull))
        throw db::EDatabaseError("ORA-01400: cannot insert NULL into (" + Unmangle(m[1]) + ".\"" + std::string(m[2]) + "\")", 1400);
    if (std::regex_search(msg, m, unique))
        throw db::EDatabaseError("ORA-00001: unique constraint (" + Unmangle(m[2]) + ") violated", 1);
    if (std::regex_search(msg, m, noTable)) {
        std::string t = m[1];
        if (t.rfind("main.", 0) == 0) t = t.substr(5);
        throw db::EDatabaseError("ORA-00942: table or view does not exist: " + Unmangle(t), 942);
    }
    if (std::regex_search(msg, m, noColumn)) {
        std::string c = m[1];
        throw db::EDatabaseError("ORA-00904: \"" + c + "\": invalid identifier", 904);
    }
    if (std::regex_search(msg, m, noFunction))
        throw db::EDatabaseError("ORA-00904: \"" + std::string(m[1]) + "\": invalid identifier", 904);
    if (std::regex_search(msg, m, ambiguous))
        throw db::EDatabaseError("ORA-00918: column ambiguously defined: " + std::string(m[1]), 918);
    if (msg.find("already exists") != std::string::npos)
        throw db::EDatabaseError("ORA-00955: name is already used by an existing object", 955);
    if (msg.find("CHECK constraint failed") != std::string::npos)
        throw db::EDatabaseError("ORA-02290: check constraint violated", 2290);
    if ((ext & 0xFF) == SQLITE_BUSY || (ext & 0xFF) == SQLITE_LOCKED)
        throw db::EDatabaseError("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired", 54);
    if (msg.find("misuse of aggregate") != std::string::npos)
        throw db::EDatabaseError("ORA-00934: group function is not allowed here", 934);
    if (msg.find("values for") != std::string::npos && msg.find("columns") != std::string::npos)
        throw db::EDatabaseError("ORA-00913: too many values", 913);
    throw db::EDatabaseError("ORA-00600: internal error code, arguments: [" + msg + "] in [" + sql + "]", 600);
}

// ---- values --------------------------------------------------------------

void BindValue(sqlite3_stmt* st, int idx, const rtl::Variant& v, bool keep) {
    switch (v.Type()) {
        case rtl::VarType::Empty:
        case rtl::VarType::Null: sqlite3_bind_null(st, idx); break;
        case rtl::VarType::Integer:
        case rtl::VarType::Boolean: sqlite3_bind_int64(st, idx, v.AsInteger()); break;
        case rtl::VarType::Float:
        case rtl::VarType::DateTime: sqlite3_bind_double(st, idx, v.AsFloat()); break;
        case rtl::VarType::Currency: {
            double d = v.AsFloat();
            if (d == std::floor(d)) sqlite3_bind_int64(st, idx, static_cast<int64_t>(d));
            else sqlite3_bind_double(st, idx, d);
            break;
        }
        case rtl::VarType::String: {
            const std::string& s = v.TextRef();
            if (s.empty()) sqlite3_bind_null(st, idx);  // Oracle: the empty string is NULL
            else sqlite3_bind_text(st, idx, s.data(), static_cast<int>(s.size()), keep ? SQLITE_STATIC : SQLITE_TRANSIENT);
            break;
        }
        case rtl::VarType::Blob: {
            const rtl::Bytes& b = v.AsBytes();
            if (b.empty()) sqlite3_bind_null(st, idx);
            else sqlite3_bind_blob(st, idx, b.data(), static_cast<int>(b.size()), keep ? SQLITE_STATIC : SQLITE_TRANSIENT);
            break;
        }
    }
}

rtl::Variant ReadValue(sqlite3_stmt* st, int col, VT type) {
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL: return rtl::Null();
        case SQLITE_INTEGER:
            if (type == VT::Date) return rtl::Variant::FromDateTime(sqlite3_column_double(st, col));
            if (type == VT::Text || type == VT::Lob) return rtl::Variant(std::to_string(sqlite3_column_int64(st, col)));
            return rtl::Variant(static_cast<long long>(sqlite3_column_int64(st, col)));
        case SQLITE_FLOAT: {
            double d = sqlite3_column_double(st, col);
            if (type == VT::Date) return rtl::Variant::FromDateTime(d);
            return rtl::Variant(d);
        }
        case SQLITE_BLOB: {
            const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, col));
            int n = sqlite3_column_bytes(st, col);
            return rtl::Variant(rtl::Bytes(p, p + n));
        }
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            return rtl::Variant(std::string(p, sqlite3_column_bytes(st, col)));
        }
    }
}

// ---- store ---------------------------------------------------------------

Store::Store(std::string path) : path_(std::move(path)) {
    if (path_ == ":memory:") {
        // An in-memory store is a private temporary file, so that second
        // sessions get real isolation (WAL) instead of shared-cache locks.
        const char* tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/korva-store-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        int fd = mkstemp(buf.data());
        if (fd < 0) throw db::EDatabaseError("ORA-01034: ORACLE not available (cannot create a temporary store)", 1034);
        close(fd);
        path_ = buf.data();
        temporary_ = true;
    }
}

Store::~Store() {
    CloseIdle();
    if (temporary_) {
        unlink(path_.c_str());
        unlink((path_ + "-wal").c_str());
        unlink((path_ + "-shm").c_str());
    }
}

std::shared_ptr<Store> OpenStoreFor(const std::string& path) {
    if (path.empty() || path == ":memory:") return std::make_shared<Store>(":memory:");
    char* real = realpath(path.c_str(), nullptr);
    std::string key = real ? real : path;
    free(real);
    std::lock_guard<std::mutex> lock(StoresMu());
    auto& m = Stores();
    if (auto s = m[key].lock()) return s;
    auto s = std::make_shared<Store>(path);
    m[key] = s;
    return s;
}

namespace {

// The catalogue of the store, or of the one attached under `link`, whose
// objects then carry the link in their keys.
void ReadCatalog(sqlite3* db, const std::string& link, Catalog& c) {
    const std::string from = link.empty() ? std::string() : "\"" + link + "\".";
    const std::string at = link.empty() ? std::string() : "@" + link;
    sqlite3_stmt* st = nullptr;
    const std::string tables = "SELECT NAME, OWNER, TABLE_NAME, KIND, ON_COMMIT, CREATE_SQL FROM " + from + "\"ORA$TABLES\"";
    sqlite3_prepare_v2(db, tables.c_str(), -1, &st, nullptr);
    auto text = [&](int i) {
        const unsigned char* p = sqlite3_column_text(st, i);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    };
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        TableMeta t;
        t.key = text(0) + at;
        t.owner = text(1) == "-" ? "" : text(1);
        t.name = text(2);
        t.kind = text(3);
        t.deleteOnCommit = text(4) == "DELETE";
        t.createSql = text(5);
        // A scratch table is the session's own: the linked store's is not reached.
        if (!link.empty() && t.kind == "GTT") continue;
        c.tables[t.key] = t;
    }
    sqlite3_finalize(st);
    const std::string columns =
        "SELECT OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE FROM " +
        from + "\"ORA$COLUMNS\" ORDER BY OWNER, TABLE_NAME, COLUMN_ID";
    sqlite3_prepare_v2(db, columns.c_str(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string owner = text(0);
        std::string key = (owner == "-" ? text(1) : owner + "$" + text(1)) + at;
        auto it = c.tables.find(key);
        if (it == c.tables.end()) {
            TableMeta t;
            t.key = key;
            t.owner = owner == "-" ? "" : owner;
            t.name = text(1);
            t.kind = "VIEW";
            it = c.tables.emplace(key, t).first;
        }
        ColumnMeta m;
        m.name = text(2);
        m.oraType = text(3);
        m.size = sqlite3_column_int(st, 4);
        m.precision = sqlite3_column_int(st, 5);
        m.scale = sqlite3_column_int(st, 6);
        m.nullable = text(7) != "N";
        it->second.columns.push_back(m);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, ("SELECT NAME FROM " + from + "\"ORA$SEQUENCES\"").c_str(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) c.sequences[text(0) + at] = true;
    sqlite3_finalize(st);
}

}  // namespace

void Store::CloseIdle() {
    for (const IdleDb& i : idle) sqlite3_close_v2(i.db);
    idle.clear();
}

void Store::Reload(sqlite3* db) {
    Catalog c;
    ReadCatalog(db, "", c);
    for (auto& [name, path] : links) {
        ReadCatalog(db, name, c);
        c.links[name] = true;
    }
    catalog = std::move(c);
}

void Store::Reload(sqlite3* db, const CatalogTouch& touch) {
    using W = CatalogTouch::What;
    if (touch.what == W::None) return;
    if (touch.what == W::All) return Reload(db);
    sqlite3_stmt* st = nullptr;
    auto text = [&](int i) {
        const unsigned char* p = sqlite3_column_text(st, i);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    };
    auto bind = [&](int i, const std::string& v) {
        sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    };
    if (touch.what == W::Sequence) {
        catalog.sequences.erase(touch.key);
        sqlite3_prepare_v2(db, "SELECT 1 FROM \"ORA$SEQUENCES\" WHERE NAME = ?1", -1, &st, nullptr);
        bind(1, touch.key);
        if (st && sqlite3_step(st) == SQLITE_ROW) catalog.sequences[touch.key] = true;
        sqlite3_finalize(st);
        return;
    }
    catalog.tables.erase(touch.key);
    sqlite3_prepare_v2(db, "SELECT OWNER, TABLE_NAME, KIND, ON_COMMIT, CREATE_SQL FROM \"ORA$TABLES\" WHERE NAME = ?1",
                       -1, &st, nullptr);
    bind(1, touch.key);
    TableMeta t;
    bool found = false;
    if (st && sqlite3_step(st) == SQLITE_ROW) {
        found = true;
        t.key = touch.key;
        t.owner = text(0) == "-" ? "" : text(0);
        t.name = text(1);
        t.kind = text(2);
        t.deleteOnCommit = text(3) == "DELETE";
        t.createSql = text(4);
    }
    sqlite3_finalize(st);
    if (!found) return;
    sqlite3_prepare_v2(db,
                       "SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE FROM "
                       "\"ORA$COLUMNS\" WHERE OWNER = ?1 AND TABLE_NAME = ?2 ORDER BY COLUMN_ID",
                       -1, &st, nullptr);
    bind(1, touch.owner.empty() ? std::string("-") : touch.owner);
    bind(2, touch.name);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        ColumnMeta m;
        m.name = text(0);
        m.oraType = text(1);
        m.size = sqlite3_column_int(st, 2);
        m.precision = sqlite3_column_int(st, 3);
        m.scale = sqlite3_column_int(st, 4);
        m.nullable = text(5) != "N";
        t.columns.push_back(m);
    }
    sqlite3_finalize(st);
    catalog.tables[touch.key] = std::move(t);
}

// ---- connection ----------------------------------------------------------

namespace {

// Unique across the process's connections: a slot noted on one never holds
// on another made later at the same address.
uint64_t NewCacheEpoch() {
    static std::atomic<uint64_t> epochs{0};
    return ++epochs;
}

}  // namespace

Conn::Conn(std::shared_ptr<Store> store, const db::ConnectionParams& params) : store_(std::move(store)), params_(params) {
    cacheEpoch_ = NewCacheEpoch();
    // Through the store's VFS, the default from here on: its locks stay
    // whatever else the process opens and closes (store_vfs.cpp).
    InstallStoreVfs();
    db_ = TakeIdleDb();
    if (!db_) {
        int rc = sqlite3_open_v2(store_->Path().c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open";
            sqlite3_close(db_);
            db_ = nullptr;
            throw db::EDatabaseError("ORA-12154: TNS:could not resolve the connect identifier specified (" +
                                         store_->Path() + ": " + msg + ")",
                                     12154);
        }
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    }
    WatchLobs();
    UsualLockWait();
    std::map<std::string, std::string> links;
    {
        std::lock_guard<std::mutex> lock(store_->mu);
        links = store_->links;
    }
    // A store with links keeps a rollback journal (see AttachLink).
    Exec(links.empty() ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    AttachLinks(links);
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA case_sensitive_like=ON");
    Exec("PRAGMA temp_store=MEMORY");
    RegisterBuiltins(db_, this);
    {
        std::lock_guard<std::mutex> lock(store_->mu);
        const bool fresh = !HasObject(db_, "ORA$TABLES");
        if (fresh) {
            Exec("BEGIN IMMEDIATE");
            for (const char* s : kBootstrap) Exec(s);
            int id = 0;
            std::string last;
            for (auto& c : kBuiltinColumns) {
                if (last != c[0]) {
                    id = 0;
                    last = c[0];
                    Exec(std::string("INSERT OR IGNORE INTO \"ORA$TABLES\" (NAME, OWNER, TABLE_NAME, KIND) VALUES ('") +
                         c[0] + "', '-', '" + c[0] + "', 'VIEW')");
                }
                Exec(std::string("INSERT OR IGNORE INTO \"ORA$COLUMNS\" VALUES ('-', '") + c[0] + "', '" + c[1] + "', " +
                     std::to_string(++id) + ", '" + c[2] + "', " + (std::string(c[2]) == "NUMBER" ? "22" : "128") +
                     ", NULL, NULL, 'Y')");
            }
            for (const char* s : kStampSetup) Exec(s);
            Exec("COMMIT");
        } else if (!HasObject(db_, "ORA$CATALOG_STAMP")) {
            // A store made before the stamp gets it; one that cannot be
            // written goes on without it, its catalogue read by every session.
            try {
                Exec("BEGIN IMMEDIATE");
                rtl::ScopeFail undo([&] { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); });
                for (const char* s : kStampSetup) Exec(s);
                Exec("COMMIT");
            } catch (const db::EDatabaseError&) {
            }
        }
        // The stamp and the catalogue from one snapshot: what the stamp
        // vouches for is what was read. Linked stores have no stamp here
        // and are read every time.
        Exec("BEGIN");
        rtl::ScopeExit end([&] { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); });
        const std::string stamp = store_->links.empty() ? CatalogStamp(db_) : std::string();
        if (stamp.empty() || stamp != store_->catalogStamp) {
            store_->Reload(db_);
            store_->catalogStamp = stamp;
            ++store_->generation;
            store_->cache.clear();
        }
    }
    auto p = [&](const char* k) {
        auto it = params_.find(k);
        return it == params_.end() ? std::string() : it->second;
    };
    user_ = rtl::AsciiUpperCase(p("USER NAME"));
    if (user_.empty()) user_ = rtl::AsciiUpperCase(p("USER_NAME"));
    if (user_.empty()) user_ = "KORVA";
    uid_ = 0;
    for (char ch : user_) uid_ = (uid_ * 31 + static_cast<unsigned char>(ch)) % 9000;
    uid_ += 100;
    nls_ = {{"NLS_DATE_FORMAT", "DD/MM/RR"},
            {"NLS_NUMERIC_CHARACTERS", ",."},
            {"NLS_DATE_LANGUAGE", "BRAZILIAN PORTUGUESE"},
            {"NLS_LANGUAGE", "BRAZILIAN PORTUGUESE"},
            {"NLS_TERRITORY", "BRAZIL"},
            {"NLS_SORT", "BINARY"}};
    for (auto& [k, v] : params_)
        if (k.rfind("NLS_", 0) == 0) nls_[k] = v;
    Sync();
    std::lock_guard<std::mutex> lock(store_->mu);
    ++store_->sessions;
}

Conn::~Conn() {
    HoldLobs();
    if (verdictSt_) sqlite3_finalize(verdictSt_);
    for (Cached& c : cacheOrder_) sqlite3_finalize(c.st);
    for (auto& [name, st] : nextvalSt_) sqlite3_finalize(st);
    if (db_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!KeepIdleDb()) sqlite3_close_v2(db_);
    }
    // With the last session the kept connections close too: the store's
    // log is then checkpointed and removed as SQLite does at its last close.
    std::lock_guard<std::mutex> lock(store_->mu);
    if (--store_->sessions == 0) store_->CloseIdle();
}

sqlite3* Conn::TakeIdleDb() {
    const int registry = RegistryGeneration();
    std::lock_guard<std::mutex> lock(store_->mu);
    while (!store_->idle.empty()) {
        const Store::IdleDb i = store_->idle.back();
        store_->idle.pop_back();
        // Its functions are overwritten by this session's: a routine the
        // registry no longer has would stay behind, calling a closed session.
        if (i.registry == registry && store_->links.empty()) return i.db;
        sqlite3_close_v2(i.db);
    }
    return nullptr;
}

bool Conn::KeepIdleDb() {
    if (!attached_.empty() || registryGeneration_ != RegistryGeneration() || !sqlite3_get_autocommit(db_) ||
        sqlite3_next_stmt(db_, nullptr))
        return false;
    // Another session stays to take it, the store has no link, and there is room (mu held).
    auto wanted = [this] {
        return store_->sessions > 1 && store_->links.empty() && store_->idle.size() < Store::kIdleLimit;
    };
    {
        std::lock_guard<std::mutex> lock(store_->mu);
        if (!wanted()) return false;
    }
    // Nothing of this session reaches the next: its hooks, its scratch
    // tables (whose rows a session keeps across transactions), its settings.
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    StopWatchingLobs();
    sqlite3_update_hook(db_, nullptr, nullptr);
    sqlite3_busy_handler(db_, nullptr, nullptr);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    // A companion reads only; the next session may be no companion.
    if (sqlite3_exec(db_, "PRAGMA query_only=0", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    std::vector<std::string> drops;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT type, name FROM temp.sqlite_master WHERE type IN ('table', 'view')", -1,
                               &st, nullptr) != SQLITE_OK)
            return false;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const bool view = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "view") == 0;
            std::string name;
            for (const unsigned char* p = sqlite3_column_text(st, 1); p && *p; ++p)
                name += *p == '"' ? std::string("\"\"") : std::string(1, static_cast<char>(*p));
            drops.push_back(std::string(view ? "DROP VIEW" : "DROP TABLE") + " IF EXISTS temp.\"" + name + "\"");
        }
        if (sqlite3_finalize(st) != SQLITE_OK) return false;
    }
    for (const std::string& d : drops)
        if (sqlite3_exec(db_, d.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_db_release_memory(db_);
    std::lock_guard<std::mutex> lock(store_->mu);
    if (!wanted()) return false;
    store_->idle.push_back({db_, registryGeneration_});
    return true;
}

std::string Conn::VarKey(const std::string& key) const {
    std::string up = rtl::AsciiUpperCase(key);
    return linkScope_.empty() ? up : linkScope_ + "@" + up;
}

rtl::Variant Conn::Get(const std::string& key) const {
    auto it = vars_.find(VarKey(key));
    return it == vars_.end() ? rtl::Null() : it->second;
}

void Conn::Set(const std::string& key, const rtl::Variant& value) {
    vars_[VarKey(key)] = value;
    ++varsChanged_;
}

std::string Conn::JournalMode(const std::string& schema, const std::string& mode) {
    readersFree_ = -1;
    const std::string sql = "PRAGMA \"" + schema + "\".journal_mode=" + mode;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc, sql);
    std::string now;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        now = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return rtl::AsciiUpperCase(now);
}

void Conn::AttachLinks(const std::map<std::string, std::string>& links) {
    for (auto& [name, path] : links) {
        if (attached_.count(name)) continue;
        std::string quoted;
        for (char ch : path) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        Exec("ATTACH DATABASE '" + quoted + "' AS \"" + name + "\"");
        attached_[name] = true;
        if (JournalMode(name, "DELETE") != "DELETE")
            throw db::EDatabaseError("ORA-02019: the store behind the database link " + name +
                                         " is held by another session",
                                     2019);
    }
}

void Conn::AttachLink(const std::string& nameIn, const std::string& path) {
    // The companion is a session of its own on the store, which the link
    // must be alone on; the rollback journal leaves no room for it after.
    companion_.reset();
    noCompanion_ = true;
    const std::string name = rtl::AsciiUpperCase(nameIn);
    if (name.empty() || name.find_first_of("\".@ ") != std::string::npos)
        throw db::EDatabaseError("ORA-02010: missing host connect string", 2010);
    if (userTxn_ || !sqlite3_get_autocommit(db_))
        throw db::EDatabaseError("ORA-02074: cannot attach a database link in a distributed transaction", 2074);
    if (access(path.c_str(), F_OK) != 0)
        throw db::EDatabaseError("ORA-12154: TNS:could not resolve the connect identifier specified (" + path + ")",
                                 12154);
    {
        std::lock_guard<std::mutex> lock(store_->mu);
        if (store_->links.count(name))
            throw db::EDatabaseError("ORA-02011: duplicate database link name", 2011);
    }
    // WAL commits each file on its own: the local store leaves it first,
    // which only the one session open on it may do (connections kept for
    // later sessions close first).
    {
        std::lock_guard<std::mutex> lock(store_->mu);
        store_->CloseIdle();
    }
    if (JournalMode("main", "DELETE") != "DELETE")
        throw db::EDatabaseError("ORA-00054: resource busy: other sessions are open on the store", 54);
    std::map<std::string, std::string> one{{name, path}};
    {
        rtl::ScopeFail desliga([&] {
            if (attached_.erase(name))
                sqlite3_exec(db_, ("DETACH DATABASE \"" + name + "\"").c_str(), nullptr, nullptr, nullptr);
        });
        AttachLinks(one);
    }
    std::lock_guard<std::mutex> lock(store_->mu);
    store_->links[name] = path;
    store_->Reload(db_);
    store_->catalogStamp.clear();
    ++store_->generation;
    store_->cache.clear();
}

std::string Conn::Nls(const std::string& key) const {
    auto it = nls_.find(rtl::AsciiUpperCase(key));
    return it == nls_.end() ? std::string() : it->second;
}

void Conn::SetNls(const std::string& key, const std::string& value) {
    nls_[rtl::AsciiUpperCase(key)] = value;
    ++varsChanged_;
}

double Conn::Now() const { return SysDate(); }

double SysDate() {
    if (ClockFn()) return ClockFn()();
    time_t t = time(nullptr);
    struct tm lt;
    localtime_r(&t, &lt);
    return rtl::EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) +
           (lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec) / 86400.0;
}

void Conn::Exec(const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        ThrowSqlite(db_, rc, sql);
    }
}

void Conn::Sync() {
    // Mostly nothing changed, which the generation tells without the lock.
    int gen = store_->generation.load(std::memory_order_acquire);
    if (gen != syncedGeneration_) {
        std::lock_guard<std::mutex> lock(store_->mu);
        gen = store_->generation;
        if (gen != syncedGeneration_) {
            AttachLinks(store_->links);
            if (owner_) Exec("PRAGMA query_only=0");
            for (auto& [key, t] : store_->catalog.tables)
                if (t.kind == "GTT" && !t.createSql.empty()) Exec(t.createSql);
            if (owner_) Exec("PRAGMA query_only=1");
        }
    }
    syncedGeneration_ = gen;
    if (registryGeneration_ != RegistryGeneration()) {
        RegisterRoutineFunctions();
        // A cached text may have read a routine name as a column before the
        // routine existed: the cache goes when the routines changed since
        // it was made, not when a session merely registers them first.
        std::lock_guard<std::mutex> lock(store_->mu);
        if (store_->cacheRegistryGeneration != registryGeneration_) {
            store_->cache.clear();
            store_->cacheRegistryGeneration = registryGeneration_;
        }
    }
}

std::shared_ptr<Translation> Conn::Translate(const std::string& sql) {
    RefreshReadSnapshot();
    Sync();
    std::lock_guard<std::mutex> lock(store_->mu);
    // Behind a link the same text names other objects.
    const std::string scoped = linkScope_.empty() ? std::string() : "@" + linkScope_ + "\n" + sql;
    const std::string& key = linkScope_.empty() ? sql : scoped;
    auto it = store_->cache.find(key);
    if (it != store_->cache.end()) return it->second;
    auto tr = TranslateSql(sql, store_->catalog, linkScope_);
    if (tr->kind != TK::Ddl && tr->kind != TK::Block) {
        if (store_->cache.size() > 20000) store_->cache.clear();
        store_->cache.emplace(key, tr);
    }
    return tr;
}

std::shared_ptr<Translation> Conn::Translate(const std::string& sql, const std::shared_ptr<Translation>& known,
                                             TranslationStamp& stamp) {
    if (known && linkScope_.empty()) {
        RefreshReadSnapshot();
        Sync();
        if (stamp.generation == syncedGeneration_ && stamp.registry == registryGeneration_) return known;
    }
    auto tr = Translate(sql);
    // Taken after the translation's own Sync; behind a link never reused.
    stamp = {linkScope_.empty() ? syncedGeneration_ : -1, registryGeneration_};
    return tr;
}

Conn::KnownText* Conn::FindKnownText(const void* layout) {
    for (const RecentText& r : recentTexts_)
        if (r.layout == layout) return r.known;
    auto it = knownTexts_.find(layout);
    if (it == knownTexts_.end()) return nullptr;
    std::move_backward(recentTexts_.begin(), recentTexts_.end() - 1, recentTexts_.end());
    recentTexts_.front() = {layout, &it->second};
    return &it->second;
}

void Conn::KeepKnownText(std::shared_ptr<const void> layout, std::shared_ptr<Translation> tr, TranslationStamp stamp) {
    const void* key = layout.get();
    // Texts made up at run time could fill it: it starts over instead.
    if (knownTexts_.size() >= 2000 && !knownTexts_.count(key)) {
        knownTexts_.clear();
        recentTexts_.fill({});
    }
    knownTexts_[key] = {std::move(layout), std::move(tr), stamp, {}};
}

Conn::CachedCopies::value_type* Conn::CachedTextAt(const std::string& sql, const CacheSlot* slot) {
    if (slot && slot->entry && slot->epoch == cacheEpoch_ && slot->text == &sql)
        return static_cast<CachedCopies::value_type*>(slot->entry);
    auto it = cacheByText_.find(sql);
    return it == cacheByText_.end() ? nullptr : &*it;
}

void Conn::EraseCachedText(CachedCopies::iterator it) {
    cacheByText_.erase(it);
    cacheEpoch_ = NewCacheEpoch();
}

sqlite3_stmt* Conn::CheckoutQuery(const std::string& sql, CacheSlot* slot) {
    if (store_->watch) store_->watch(sql);
    if (verdictSt_) {
        sqlite3_stmt* st = std::exchange(verdictSt_, nullptr);
        if (verdictSql_ == sql) {
            ++out_;
            return st;
        }
        sqlite3_finalize(st);
    }
    auto* text = CachedTextAt(sql, slot);
    // Noted once the text has an entry: the first statement handed back makes it.
    if (slot && text) *slot = {cacheEpoch_, &sql, text};
    // The text's entry stays while its statement is out, so that handing
    // it back copies no text.
    if (text && !text->second.empty()) {
        auto at = text->second.back();
        text->second.pop_back();
        sqlite3_stmt* st = at->st;
        cacheOrder_.erase(at);
        ++out_;
        return st;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        ThrowSqlite(db_, rc, sql);
    }
    ++prepared_;
    ++out_;
    return st;
}

void Conn::ReturnQuery(const std::string& sql, sqlite3_stmt* st, const CacheSlot* slot) {
    --out_;
    // Reset, it holds no lock and no row; its error, if any, was reported
    // by the step that met it.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    auto* text = CachedTextAt(sql, slot);
    if (!text) text = &*cacheByText_.try_emplace(sql).first;
    std::vector<std::list<Cached>::iterator>& copies = text->second;
    if (copies.size() >= kCopiesPerText || cacheLimit_ == 0) {
        if (copies.empty()) EraseCachedText(cacheByText_.find(sql));
        sqlite3_finalize(st);
        return;
    }
    Conn& session = owner_ ? *owner_ : *this;
    cacheOrder_.push_front({&text->first, st, ++session.useClock_});
    copies.push_back(cacheOrder_.begin());
    session.TrimStatementCache();
}

// The session's bound covers its companion's statements too: past it the
// least recently used of either goes.
void Conn::TrimStatementCache() {
    auto held = [](const Conn* c) { return c ? c->cacheOrder_.size() : 0; };
    while (held(this) + held(companion_.get()) > cacheLimit_) {
        Conn* from = this;
        if (held(companion_.get()) && (!held(this) || companion_->cacheOrder_.back().used < cacheOrder_.back().used))
            from = companion_.get();
        from->EvictLeastUsed();
    }
}

Conn::CacheStats Conn::StatementCacheStats() const {
    CacheStats stats{cacheOrder_.size(), cacheLimit_, prepared_};
    if (companion_) {
        stats.held += companion_->cacheOrder_.size();
        stats.prepared += companion_->prepared_;
    }
    return stats;
}

// The text's entry goes with its last statement, unless a copy of it is
// out (a cursor holds it), whose return finds the entry again.
void Conn::EvictLeastUsed() {
    auto last = std::prev(cacheOrder_.end());
    auto it = cacheByText_.find(*last->sql);
    std::erase(it->second, last);
    sqlite3_finalize(last->st);
    cacheOrder_.erase(last);
    if (it->second.empty()) EraseCachedText(it);
}

void Conn::SetStatementCacheLimit(size_t limit) {
    cacheLimit_ = limit;
    if (companion_) companion_->cacheLimit_ = limit;
    TrimStatementCache();
}

int64_t Conn::Run(const Translation& tr, const std::function<rtl::Variant(const std::string&)>& bind, const RowFn& row) {
    if (tr.forUpdate) TakeWriteLock(tr.lockWait < 0 ? kLockWaitMs : tr.lockWait * 1000);
    int64_t changes = 0;
    for (const std::string& sql : tr.sql) {
        Lease lease(*this, sql);
        sqlite3_stmt* st = lease.get();
        int n = sqlite3_bind_parameter_count(st);
        for (int i = 1; i <= n && i <= static_cast<int>(tr.binds.size()); ++i) BindValue(st, i, bind(tr.binds[i - 1]));
        for (;;) {
            int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                if (row && !row(st)) break;
                continue;
            }
            if (rc == SQLITE_DONE) {
                if (!sqlite3_stmt_readonly(st)) changes += sqlite3_changes(db_);
                break;
            }
            ThrowSqlite(db_, rc, sql);
        }
    }
    return changes;
}

Conn::Atomic::Atomic(Conn& c) : c_(c) {
    depth_ = ++c_.atomicDepth;
    c_.Exec("SAVEPOINT ora_sp_" + std::to_string(depth_));
    savepoint_ = true;
}

void Conn::Atomic::Done() {
    if (done_) return;
    done_ = true;
    c_.Exec("RELEASE ora_sp_" + std::to_string(depth_));
    --c_.atomicDepth;
}

Conn::Atomic::~Atomic() {
    if (done_) return;
    try {
        c_.Exec("ROLLBACK TO ora_sp_" + std::to_string(depth_));
        c_.Exec("RELEASE ora_sp_" + std::to_string(depth_));
    } catch (...) {
    }
    --c_.atomicDepth;
}

void Conn::Hold(const void* cursor, std::function<void()> finish) {
    LetGo(cursor);
    held_.emplace_back(cursor, std::move(finish));
}

void Conn::LetGo(const void* cursor) {
    std::erase_if(held_, [&](const auto& h) { return h.first == cursor; });
}

// Each finish lets go of its cursor; one may open (or finish) another, so
// the list is taken out before any runs.
void Conn::FinishHeld() {
    while (!held_.empty()) {
        auto held = std::move(held_);
        held_.clear();
        for (size_t i = 0; i < held.size(); ++i) {
            // A finish that fails leaves the cursors after it held.
            rtl::ScopeFail keep([&] { held_.insert(held_.begin(), held.begin() + i + 1, held.end()); });
            held[i].second();
        }
    }
}

void Conn::OpenCompanion() {
    if (companion_ || noCompanion_ || userTxn_) return;
    // With a rollback journal an open reader would hold every writer.
    noCompanion_ = !ReadersLeaveWritersFree();
    if (noCompanion_) return;
    companion_ = std::make_shared<Conn>(store_, params_);
    companion_->owner_ = this;
    companion_->cacheLimit_ = cacheLimit_;
    // A routine a query calls writes nothing, as on the server (ORA-14551).
    companion_->Exec("PRAGMA query_only=1");
    companion_->ApplyTrace();
}

void Conn::TraceStatements(StatementTrace trace, RowTrace rows) {
    trace_ = std::move(trace);
    rowTrace_ = trace_ ? std::move(rows) : nullptr;
    ApplyTrace();
    if (companion_) companion_->ApplyTrace();
}

void Conn::ApplyTrace() {
    const Conn& session = owner_ ? *owner_ : *this;
    if (session.trace_)
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT | (session.rowTrace_ ? SQLITE_TRACE_ROW : 0), &Conn::Traced, this);
    else
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
}

int Conn::Traced(unsigned what, void* conn, void* stmt, void* text) {
    const Conn* c = static_cast<Conn*>(conn);
    const Conn& session = c->owner_ ? *c->owner_ : *c;
    if (what == SQLITE_TRACE_ROW) {
        if (session.rowTrace_) session.rowTrace_(static_cast<sqlite3_stmt*>(stmt));
    } else if (session.trace_) {
        session.trace_(static_cast<sqlite3_stmt*>(stmt), static_cast<const char*>(text));
    }
    return 0;
}

std::shared_ptr<Conn> Conn::CursorConn(const std::string& sql, AloneVerdict* verdict) {
    if (!companion_ || userTxn_ || atomicDepth > 0 || !linkScope_.empty() || !sqlite3_get_autocommit(db_))
        return nullptr;
    Conn& r = *companion_;
    // A read on the companion that is under way holds its snapshot; only a
    // cursor's statement can be (every other use of it runs to its end).
    if (r.out_ > 0 && (r.underWay_ > 0 || sqlite3_txn_state(r.db_, nullptr) != SQLITE_TXN_NONE)) return nullptr;
    r.Sync();
    if (!r.ReadsAlone(sql, verdict)) return nullptr;
    // What the query's functions read of the session (USERENV, NLS), when
    // the session's or the companion's own changed since they were copied.
    if (r.varsCopied_ != varsChanged_ || r.varsChangedAtCopy_ != r.varsChanged_) {
        r.vars_ = vars_;
        r.nls_ = nls_;
        r.varsCopied_ = varsChanged_;
        r.varsChangedAtCopy_ = r.varsChanged_;
    }
    return companion_;
}

bool Conn::ReadsAlone(const std::string& sql, AloneVerdict* verdict) {
    if (aloneGeneration_ != syncedGeneration_ || aloneRegistry_ != registryGeneration_ || alone_.size() > 20000) {
        alone_.clear();
        aloneGeneration_ = syncedGeneration_;
        aloneRegistry_ = registryGeneration_;
    }
    // The same store and routines give a text the same verdict.
    if (verdict && verdict->generation == aloneGeneration_ && verdict->registry == aloneRegistry_) return verdict->alone;
    auto keep = [&](bool alone) {
        if (verdict) *verdict = {aloneGeneration_, aloneRegistry_, alone};
        return alone;
    };
    auto it = alone_.find(sql);
    if (it != alone_.end()) return keep(it->second);
    struct Seen {
        bool alone = true;
    } seen;
    // Told every table and function the statement reaches (through views too).
    auto watch = [](void* p, int action, const char* a3, const char* a4, const char*, const char*) -> int {
        auto* s = static_cast<Seen*>(p);
        if (action == SQLITE_FUNCTION && a4) {
            for (const char* own : {"ora_tf", "ora_link_call", "ora_nextval", "ora_currval"})
                if (sqlite3_stricmp(a4, own) == 0) s->alone = false;
        }
        (void)a3;
        return SQLITE_OK;
    };
    sqlite3_set_authorizer(db_, watch, &seen);
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    bool alone = rc == SQLITE_OK && st && sqlite3_stmt_readonly(st) && seen.alone;
    // The session's temporary tables are its own connection's: a table the
    // program opens in database 1 is one of them (a COUNT(*) reads no
    // column, so the authorizer would not name it).
    if (alone) {
        const std::string plan = "EXPLAIN " + sql;
        sqlite3_stmt* ex = nullptr;
        alone = sqlite3_prepare_v2(db_, plan.c_str(), static_cast<int>(plan.size()), &ex, nullptr) == SQLITE_OK && ex;
        while (alone && sqlite3_step(ex) == SQLITE_ROW) {
            const char* op = reinterpret_cast<const char*>(sqlite3_column_text(ex, 1));
            if (op && (std::strcmp(op, "OpenRead") == 0 || std::strcmp(op, "OpenWrite") == 0 ||
                       std::strcmp(op, "ReopenIdx") == 0))
                alone = sqlite3_column_int(ex, 4) != 1;
        }
        sqlite3_finalize(ex);
    }
    if (st) {
        ++prepared_;
        if (alone) {
            // The cursor about to open takes it, whatever the cache's bound.
            if (verdictSt_) sqlite3_finalize(verdictSt_);
            verdictSt_ = st;
            verdictSql_ = sql;
        } else {
            sqlite3_finalize(st);
        }
    }
    alone_.emplace(sql, alone);
    return keep(alone);
}

bool Conn::ReadersLeaveWritersFree() {
    // Asked at every open of a list on the session itself. The store's mode
    // is set as a session opens and changed only through JournalMode (a
    // file in WAL cannot leave it while this session is open on it), so
    // the answer is read once and again after such a change.
    if (readersFree_ < 0) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA main.journal_mode", -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return false;
        }
        const bool wal = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) &&
                         sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
        sqlite3_finalize(st);
        readersFree_ = wal ? 1 : 0;
    }
    return readersFree_ == 1;
}

void Conn::StartUserTxn() {
    if (userTxn_) return;
    if (sqlite3_get_autocommit(db_)) Exec("BEGIN");
    userTxn_ = true;
}

// Oracle shows each statement of a transaction the data committed when the
// statement starts; SQLite keeps the snapshot of a transaction's first read
// to its end, and a write on that snapshot fails once another session has
// committed. A transaction that has written nothing yet (only read) takes
// the newest snapshot before each statement: it loses nothing by it, and a
// save that asked its user a question between reads and writes does not
// fail because a colleague saved meanwhile. Inside a running statement or
// block, or with a cursor still open, the snapshot stays.
void Conn::RefreshReadSnapshot() {
    if (!userTxn_ || atomicDepth > 0 || sqlite3_get_autocommit(db_)) return;
    if (sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_READ) return;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
        if (sqlite3_stmt_busy(s)) return;
    RestartReadTxn();
}

// Nothing was written yet, so every savepoint marks the same state: they
// are set again, in order, on the new transaction.
void Conn::RestartReadTxn() {
    Exec("ROLLBACK");
    Exec("BEGIN");
    for (const std::string& p : savepoints_) Exec("SAVEPOINT \"" + p + "\"");
}

int Conn::WaitForLock(void* conn, int tries) {
    auto* c = static_cast<Conn*>(conn);
    const int64_t left = c->lockDeadline_ - rtl::MonotonicMs();
    if (left <= 0) return 0;
    // The clock service waits, so a test clock runs the wait out at once.
    rtl::Sleep(std::min<int64_t>(left, tries < 10 ? tries + 1 : 20));
    return 1;
}

int Conn::WaitUsual(void* conn, int tries) {
    if (tries == 0) static_cast<Conn*>(conn)->lockDeadline_ = rtl::MonotonicMs() + kLockWaitMs;
    return WaitForLock(conn, tries);
}

void Conn::TakeWriteLock(int waitMs) {
    if (sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE) return;  // already the writer
    // A transaction that has only read waits from no snapshot at all (SQLite
    // gives up at once on an old one) and reads, as Oracle's FOR UPDATE
    // does, what was committed while it waited.
    if (userTxn_ && atomicDepth == 0 && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_READ) {
        bool busy = false;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s && !busy; s = sqlite3_next_stmt(db_, s))
            busy = sqlite3_stmt_busy(s);
        if (!busy) RestartReadTxn();
    }
    lockDeadline_ = rtl::MonotonicMs() + std::max(0, waitMs);
    if (waitMs <= 0) sqlite3_busy_handler(db_, nullptr, nullptr);
    else sqlite3_busy_handler(db_, &Conn::WaitForLock, this);
    rtl::ScopeExit usual([&] { UsualLockWait(); });
    // A write that changes nothing: the lock is taken, held until the
    // transaction ends (at once outside one).
    Exec("UPDATE \"ORA$TABLES\" SET NAME = NAME WHERE 0");
}

void Conn::CommitWork() {
    if (!sqlite3_get_autocommit(db_)) Exec("COMMIT");
    userTxn_ = false;
    savepoints_.clear();
    {
        std::lock_guard<std::mutex> lock(store_->mu);
        for (auto& [key, t] : store_->catalog.tables)
            if (t.kind == "GTT" && t.deleteOnCommit) Exec("DELETE FROM temp.\"" + key + "\"");
    }
    // Statements and blocks still running keep their savepoints.
    for (int d = 1; d <= atomicDepth; ++d) Exec("SAVEPOINT ora_sp_" + std::to_string(d));
}

void Conn::RollbackWork() {
    HoldLobs();  // the rows they were read from may go with the transaction
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    userTxn_ = false;
    savepoints_.clear();
    for (int d = 1; d <= atomicDepth; ++d) Exec("SAVEPOINT ora_sp_" + std::to_string(d));
}

std::string Conn::ResolveSequence(const std::string& nameIn) {
    std::string name = rtl::AsciiUpperCase(nameIn);
    std::lock_guard<std::mutex> lock(store_->mu);
    auto& seqs = store_->catalog.sequences;
    if (seqs.count(name)) return name;
    if (name.find('.') == std::string::npos) {
        if (seqs.count(user_ + "." + name)) return user_ + "." + name;
        std::string found;
        for (auto& [k, v] : seqs) {
            size_t d = k.find('.');
            if (d != std::string::npos && k.substr(d + 1) == name) {
                if (!found.empty()) found = "?";
                else found = k;
            }
        }
        if (!found.empty() && found != "?") return found;
    }
    throw db::EDatabaseError("ORA-02289: sequence does not exist", 2289);
}

double Conn::NextVal(const std::string& nameIn) {
    std::string name = ResolveSequence(nameIn);
    // A linked store's sequence counts in that store.
    // Named, not bound: the lambdas below read them.
    const auto partes = SplitLink(name);
    const std::string_view base = partes.first, link = partes.second;
    // The text is made only to prepare the step or to name it in an error:
    // a save draws one value per row from a kept step.
    auto texto = [&] {
        return "UPDATE " + (link.empty() ? std::string() : "\"" + std::string(link) + "\".") +
               "\"ORA$SEQUENCES\" SET NEXT_VALUE = NEXT_VALUE + INCREMENT_BY WHERE NAME = ?1 "
               "RETURNING NEXT_VALUE - INCREMENT_BY";
    };
    // A linked store's statement is not kept: it would hold that store attached.
    const bool keep = link.empty();
    sqlite3_stmt* st = nullptr;
    if (keep) {
        auto it = nextvalSt_.find(name);
        if (it != nextvalSt_.end()) st = it->second;
    }
    auto done = [&] {
        if (keep) sqlite3_reset(st);
        else sqlite3_finalize(st);
    };
    if (!st) {
        const std::string sql = texto();
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            ThrowSqlite(db_, rc, sql);
        }
        if (keep) nextvalSt_[name] = st;
    }
    sqlite3_bind_text(st, 1, base.data(), static_cast<int>(base.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        done();
        ThrowSqlite(db_, rc, texto());
    }
    double v = sqlite3_column_double(st, 0);
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    done();
    currval_[name] = v;
    return v;
}

double Conn::CurrVal(const std::string& nameIn) {
    std::string name = ResolveSequence(nameIn);
    auto it = currval_.find(name);
    if (it == currval_.end())
        throw db::EDatabaseError("ORA-08002: sequence " + name + ".CURRVAL is not yet defined in this session", 8002);
    return it->second;
}

void Conn::SessionStatement(const Statement& st) {
    switch (st.kind) {
        case SK::SetRole:
            CheckRole(*this, st.name, st.hasPassword ? &st.password : nullptr);
            Set("ORA$ROLE", rtl::Variant(st.name));
            break;
        case SK::Lock: {
            std::string key = TableKey(st.table), kind;
            {
                std::lock_guard<std::mutex> lock(store_->mu);
                const TableMeta* t = store_->catalog.Find(key);
                if (!t) throw db::EDatabaseError("ORA-00942: table or view does not exist", 942);
                kind = t->kind;
            }
            // Inside a transaction the lock is the store's write lock, held
            // until the transaction ends: another session's lock waits for
            // it (NOWAIT: fails at once), as Oracle's exclusive table lock.
            if (kind == "TABLE" && !sqlite3_get_autocommit(db_)) TakeWriteLock(st.nowait ? 0 : kLockWaitMs);
            break;
        }
        case SK::AlterSession:
            for (auto& [k, v] : st.settings) SetNls(k, v);
            break;
        default: break;
    }
}

int64_t Conn::RunText(const std::string& sql, std::map<std::string, rtl::Variant>& binds, const RowFn& row,
                      std::shared_ptr<Translation>* used) {
    if (IsBlockText(sql)) {
        RunBlock(*this, sql, binds);
        return 0;
    }
    auto tr = Translate(sql);
    if (used) *used = tr;
    auto bind = [&](const std::string& name) -> rtl::Variant {
        auto it = binds.find(name);
        if (it == binds.end()) throw db::EDatabaseError("ORA-01008: not all variables bound", 1008);
        return it->second;
    };
    switch (tr->kind) {
        case TK::Query: return Run(*tr, bind, row);  // FOR UPDATE: Run takes the lock
        case TK::Dml: {
            if (tr->sql.size() == 1) return Run(*tr, bind, row);
            Atomic a(*this);
            int64_t n = Run(*tr, bind, row);
            a.Done();
            return n;
        }
        case TK::Ddl: {
            if (userTxn_) CommitWork();  // DDL commits the open transaction, as on Oracle
            {
                Atomic a(*this);
                Run(*tr, bind, row);
                a.Done();
            }
            std::lock_guard<std::mutex> lock(store_->mu);
            store_->Reload(db_, tr->touch);
            // Read after the commit, the stamp might already vouch for
            // another process's change too: the next session reads it all.
            store_->catalogStamp.clear();
            ++store_->generation;
            store_->cache.clear();
            syncedGeneration_ = store_->generation;
            return 0;
        }
        case TK::Transaction: {
            const Statement& st = *tr->ast;
            if (st.kind == SK::Commit) CommitWork();
            else if (st.kind == SK::Rollback && st.name.empty()) RollbackWork();
            else if (st.kind == SK::Rollback) {
                Exec("ROLLBACK TO \"" + st.name + "\"");
                // The savepoint stays; the later ones are gone.
                auto it = std::find(savepoints_.rbegin(), savepoints_.rend(), st.name);
                if (it != savepoints_.rend()) savepoints_.erase(it.base(), savepoints_.end());
            } else {
                if (sqlite3_get_autocommit(db_)) StartUserTxn();
                Exec("SAVEPOINT \"" + st.name + "\"");
                savepoints_.push_back(st.name);
            }
            return 0;
        }
        case TK::Session: SessionStatement(*tr->ast); return 0;
        default: return 0;
    }
}

namespace {

// Below the catalogue: no Oracle object, only the setups' own bookkeeping.
constexpr const char* kSetupMarks = "\"ORA$SETUP\"";

Conn& SessionOf(OracleConnection& conn) {
    auto* c = dynamic_cast<Conn*>(&conn.GetSession());
    if (!c) throw db::EDatabaseError("ORA-00600: internal error code, arguments: [not an embedded store]", 600);
    return *c;
}

}  // namespace

std::string SetupMark(OracleConnection& conn, const std::string& setup) {
    sqlite3* db = SessionOf(conn).Db();
    if (!HasObject(db, "ORA$SETUP")) return {};
    const std::string sql = std::string("SELECT MARK FROM ") + kSetupMarks + " WHERE NAME = ?1";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) ThrowSqlite(db, rc, sql);
    rtl::ScopeExit done([&] { sqlite3_finalize(st); });
    sqlite3_bind_text(st, 1, setup.data(), static_cast<int>(setup.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) ThrowSqlite(db, rc, sql);
    const unsigned char* p = sqlite3_column_text(st, 0);
    return p ? reinterpret_cast<const char*>(p) : std::string();
}

void SetSetupMark(OracleConnection& conn, const std::string& setup, const std::string& mark) {
    Conn& c = SessionOf(conn);
    Conn::Atomic a(c);
    c.Exec(std::string("CREATE TABLE IF NOT EXISTS ") + kSetupMarks + " (NAME TEXT PRIMARY KEY, MARK TEXT)");
    const std::string sql = std::string("INSERT OR REPLACE INTO ") + kSetupMarks + " (NAME, MARK) VALUES (?1, ?2)";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.Db(), sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) ThrowSqlite(c.Db(), rc, sql);
    rtl::ScopeExit done([&] { sqlite3_finalize(st); });
    sqlite3_bind_text(st, 1, setup.data(), static_cast<int>(setup.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, mark.data(), static_cast<int>(mark.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) ThrowSqlite(c.Db(), rc, sql);
    a.Done();
}

QueryResult Conn::Execute(const std::string& sql, const BindList& bindList) {
    FinishHeld();
    std::map<std::string, rtl::Variant> binds;
    for (auto& [k, v] : bindList) binds[rtl::AsciiUpperCase(k)] = v;
    QueryResult qr;
    std::shared_ptr<Translation> tr;
    bool first = true;
    qr.rowsAffected = RunText(
        sql, binds,
        [&](sqlite3_stmt* st) {
            int n = sqlite3_column_count(st);
            if (first) {
                first = false;
                for (int i = 0; i < n; ++i) qr.columns.push_back(sqlite3_column_name(st, i));
            }
            std::vector<rtl::Variant> row;
            for (int i = 0; i < n; ++i) {
                VT t = VT::Unknown;
                if (tr && i < static_cast<int>(tr->columns.size())) t = tr->columns[i].type;
                row.push_back(ReadValue(st, i, t));
            }
            qr.rows.push_back(std::move(row));
            return true;
        },
        &tr);
    return qr;
}

}  // namespace ora
