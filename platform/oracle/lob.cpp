// Large objects written from a file without holding them whole: the
// statement runs with a zero blob of the file's size in place of the bind
// (SQLite makes the room without a buffer), SQLite's update hook names the
// rows it wrote, and the file's bytes go into each of them in chunks through
// SQLite's incremental blob I/O. Statement and chunks are one atomic unit, so
// a failure half-way leaves the rows as they were.
//
// Large objects read the other way: a cursor leaves a large BLOB in its row
// and hands a reader over (StoredLob), which streams it from the row in
// chunks when it is wanted. The reader keeps the value as it was fetched:
// before any session of the store changes or deletes the row, and before its
// own session rolls back or closes, the value is read out into the reader.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/oracle/ast.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/lexer.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

// The pre-update hook (the library is built with it), declared here since
// sqlite3.h declares it only for builds that define SQLITE_ENABLE_PREUPDATE_HOOK.
extern "C" {
void* sqlite3_preupdate_hook(sqlite3*,
                             void (*)(void*, sqlite3*, int, const char*, const char*, sqlite3_int64, sqlite3_int64),
                             void*);
int sqlite3_preupdate_old(sqlite3*, int, sqlite3_value**);
}

namespace ora {

namespace {

constexpr size_t kLobChunk = 256 * 1024;

struct LobWritten {
    std::string db, table;
    sqlite3_int64 rowid;
};

void LobOnWrite(void* arg, int op, const char* db, const char* table, sqlite3_int64 rowid) {
    if (op == SQLITE_DELETE) return;
    static_cast<std::vector<LobWritten>*>(arg)->push_back({db, table, rowid});
}

std::string LobBindName(std::string_view token) {
    if (!token.empty() && token.front() == ':') token.remove_prefix(1);
    return rtl::AsciiUpperCase(std::string(token));
}

// The column each file bind fills: "SET col = :bind" of an UPDATE, or the
// column at the bind's place in an INSERT's VALUES.
std::map<std::string, std::string> LobColumnsOfBinds(const std::string& sql) {
    Parser parser(sql, Tokenize(sql));
    StatementP st = parser.ParseStatement();
    std::map<std::string, std::string> out;
    if (st->kind == SK::Update) {
        for (const SetItem& s : st->sets)
            if (s.cols.size() == 1 && s.value && s.value->k == EK::Bind)
                out[LobBindName(s.value->s)] = rtl::AsciiUpperCase(std::string(s.cols[0].text));
    } else if (st->kind == SK::Insert && st->values.size() == 1) {
        const auto& row = st->values[0];
        for (size_t i = 0; i < row.size() && i < st->columns.size(); ++i)
            if (row[i] && row[i]->k == EK::Bind)
                out[LobBindName(row[i]->s)] = rtl::AsciiUpperCase(std::string(st->columns[i].text));
    }
    return out;
}

int64_t LobFileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) ThrowOra("ORA-22288: file or LOB operation FILEOPEN failed: " + path);
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// The file's bytes into the blob of one row, chunk by chunk.
void LobWriteChunks(sqlite3* db, const LobWritten& w, const std::string& column, const std::string& path, int64_t size) {
    sqlite3_blob* blob = nullptr;
    int rc = sqlite3_blob_open(db, w.db.c_str(), w.table.c_str(), column.c_str(), w.rowid, 1, &blob);
    if (rc != SQLITE_OK) ThrowSqlite(db, rc, "blob " + w.table + "." + column);
    rtl::ScopeExit close([blob] { sqlite3_blob_close(blob); });
    if (sqlite3_blob_bytes(blob) != size) ThrowOra("ORA-22925: operation would exceed maximum size allowed for a LOB value");
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) ThrowOra("ORA-22288: file or LOB operation FILEOPEN failed: " + path);
    std::vector<char> chunk(kLobChunk);
    int64_t at = 0;
    while (at < size) {
        const size_t n = std::fread(chunk.data(), 1, static_cast<size_t>(std::min<int64_t>(kLobChunk, size - at)), f.get());
        // A file that shrank since it was measured would leave zeros behind.
        if (n == 0) ThrowOra("ORA-22288: file or LOB operation FILEREAD failed: " + path);
        rc = sqlite3_blob_write(blob, chunk.data(), static_cast<int>(n), static_cast<int>(at));
        if (rc != SQLITE_OK) ThrowSqlite(db, rc, "blob " + w.table + "." + column);
        at += static_cast<int64_t>(n);
    }
}

int PragmaValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    int v = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

// The pages a statement's files fill are kept in the page cache until the
// transaction ends, up to this much: the zeros the statement writes and the
// chunks written over them then meet there, and each page reaches the WAL
// once instead of being spilled, read back and written again. A larger file
// spills the rest, as any large transaction does.
constexpr int64_t kLobUnspilledBytes = 64ll << 20;

}  // namespace

// A BLOB left in its row, or read out of it (held) once the row was to change.
class StoredLob : public db::LobSource {
public:
    StoredLob(std::shared_ptr<Store> store, Conn* conn, std::string table, std::string column, int index,
              sqlite3_int64 rowid)
        : store_(std::move(store)), conn_(conn), table_(std::move(table)), column_(std::move(column)),
          index_(index), rowid_(rowid) {}
    ~StoredLob() override {
        std::lock_guard<std::mutex> lock(store_->lobMu);
        auto& v = store_->lobs;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }

    void Stream(const std::function<void(const char*, size_t)>& sink) const override {
        std::lock_guard<std::mutex> lock(store_->lobMu);
        if (!conn_) {
            for (size_t at = 0; at < held_.size(); at += kLobChunk)
                sink(held_.data() + at, std::min(kLobChunk, held_.size() - at));
            return;
        }
        sqlite3* db = conn_->Db();
        sqlite3_blob* blob = nullptr;
        if (sqlite3_blob_open(db, "main", table_.c_str(), column_.c_str(), rowid_, 0, &blob) != SQLITE_OK) {
            sqlite3_blob_close(blob);
            throw db::EDatabaseError("ORA-22922: nonexistent LOB value", 22922);
        }
        rtl::ScopeExit close([blob] { sqlite3_blob_close(blob); });
        const int size = sqlite3_blob_bytes(blob);
        std::vector<char> chunk(std::min<size_t>(kLobChunk, static_cast<size_t>(size)));
        for (int at = 0; at < size;) {
            const int n = std::min(static_cast<int>(chunk.size()), size - at);
            const int rc = sqlite3_blob_read(blob, chunk.data(), n, at);
            if (rc != SQLITE_OK) ThrowSqlite(db, rc, "blob " + table_ + "." + column_);
            sink(chunk.data(), static_cast<size_t>(n));
            at += n;
        }
    }

    // Reads the value out of the row (lobMu held): from the row's old values
    // in a pre-update hook (`db` the writer's), else from the row itself.
    void Hold(sqlite3* db) {
        if (!conn_) return;
        if (db) {
            sqlite3_value* v = nullptr;
            if (sqlite3_preupdate_old(db, index_, &v) == SQLITE_OK && v) {
                const char* p = static_cast<const char*>(sqlite3_value_blob(v));
                held_.assign(p, p + sqlite3_value_bytes(v));
            }
        } else {
            sqlite3_blob* blob = nullptr;
            if (sqlite3_blob_open(conn_->Db(), "main", table_.c_str(), column_.c_str(), rowid_, 0, &blob) ==
                SQLITE_OK) {
                held_.resize(static_cast<size_t>(sqlite3_blob_bytes(blob)));
                if (sqlite3_blob_read(blob, held_.data(), static_cast<int>(held_.size()), 0) != SQLITE_OK)
                    held_.clear();
            }
            sqlite3_blob_close(blob);
        }
        conn_ = nullptr;
    }

    const Conn* Session() const { return conn_; }
    bool Is(const char* table, sqlite3_int64 rowid) const {
        return rowid == rowid_ && rtl::AsciiUpperCase(table) == table_;
    }

private:
    std::shared_ptr<Store> store_;
    Conn* conn_;  // nullptr once held
    std::string table_, column_;
    int index_;
    sqlite3_int64 rowid_;
    std::vector<char> held_;
};

std::shared_ptr<db::LobSource> Conn::StoredBlob(const std::string& table, const std::string& column,
                                                sqlite3_int64 rowid) {
    auto& index = lobColumnIndex_[table + "." + column];
    if (index == 0) {
        // The column's place in the table, for the pre-update hook's old values.
        static const std::string kPlace = "SELECT cid FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE";
        Lease lease(*this, kPlace);
        sqlite3_stmt* st = lease.get();
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, column.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW) ThrowOra("ORA-22922: nonexistent LOB value");
        index = sqlite3_column_int(st, 0) + 1;
    }
    auto lob = std::make_shared<StoredLob>(store_, this, table, column, index - 1, rowid);
    std::lock_guard<std::mutex> lock(store_->lobMu);
    store_->lobs.push_back(lob.get());
    return lob;
}

void Conn::LobBeforeWrite(void* arg, sqlite3* db, int op, const char* schema, const char* table,
                          sqlite3_int64 rowid, sqlite3_int64) {
    if (op == SQLITE_INSERT || std::strcmp(schema, "main") != 0) return;
    Store& store = *static_cast<Conn*>(arg)->store_;
    std::lock_guard<std::mutex> lock(store.lobMu);
    if (store.lobs.empty()) return;
    for (StoredLob* lob : store.lobs)
        if (lob->Session() && lob->Is(table, rowid)) lob->Hold(db);
}

void Conn::WatchLobs() { sqlite3_preupdate_hook(db_, &Conn::LobBeforeWrite, this); }
void Conn::StopWatchingLobs() { sqlite3_preupdate_hook(db_, nullptr, nullptr); }

void Conn::HoldLobs() {
    std::lock_guard<std::mutex> lock(store_->lobMu);
    for (StoredLob* lob : store_->lobs)
        if (lob->Session() == this) lob->Hold(nullptr);
}

int64_t Conn::RunWithFiles(const std::string& sql, const std::map<std::string, rtl::Variant>& binds,
                           const std::map<std::string, std::string>& files) {
    if (IsBlockText(sql)) ThrowOra("ORA-22275: invalid LOB locator specified (a file is bound only to an INSERT or UPDATE)");
    auto tr = Translate(sql);
    if (tr->kind != TK::Dml || tr->sql.size() != 1)
        ThrowOra("ORA-22275: invalid LOB locator specified (a file is bound only to an INSERT or UPDATE)");
    const std::map<std::string, std::string> columns = LobColumnsOfBinds(sql);
    struct Stream {
        std::string path, column;
        int64_t size;
    };
    std::map<std::string, Stream> streams;
    for (const auto& [name, path] : files) {
        auto c = columns.find(name);
        if (c == columns.end())
            ThrowOra("ORA-22275: invalid LOB locator specified (:" + name + " fills no column of the statement)");
        streams[name] = {path, c->second, LobFileSize(path)};
    }
    int64_t total = 0;
    for (const auto& [name, s] : streams) total += s.size;
    const int spill = PragmaValue(db_, "PRAGMA main.cache_spill");
    const int page = std::max(512, PragmaValue(db_, "PRAGMA main.page_size"));
    const int64_t pages = std::min(total, kLobUnspilledBytes) / page + 256;
    if (pages > spill) Exec("PRAGMA main.cache_spill=" + std::to_string(pages));
    rtl::ScopeExit spillAsBefore([&] {
        if (pages > spill)
            sqlite3_exec(db_, ("PRAGMA main.cache_spill=" + std::to_string(spill)).c_str(), nullptr, nullptr, nullptr);
    });
    Atomic atomic(*this);
    std::vector<LobWritten> written;
    Lease lease(*this, tr->sql[0]);
    sqlite3_stmt* st = lease.get();
    rtl::ScopeExit finish([&] { sqlite3_update_hook(db_, nullptr, nullptr); });
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n && i <= static_cast<int>(tr->binds.size()); ++i) {
        const std::string& name = tr->binds[i - 1];
        if (auto s = streams.find(name); s != streams.end()) {
            // An empty file is a null content, as an empty bound value is.
            if (s->second.size == 0) sqlite3_bind_null(st, i);
            else sqlite3_bind_zeroblob64(st, i, static_cast<sqlite3_uint64>(s->second.size));
            continue;
        }
        auto b = binds.find(name);
        if (b == binds.end()) ThrowOra("ORA-01008: not all variables bound");
        BindValue(st, i, b->second);
    }
    sqlite3_update_hook(db_, &LobOnWrite, &written);
    const int rc = sqlite3_step(st);
    sqlite3_update_hook(db_, nullptr, nullptr);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) ThrowSqlite(db_, rc, tr->sql[0]);
    const int64_t changes = sqlite3_changes(db_);
    for (const LobWritten& w : written) {
        // Rows that triggers wrote in other tables have no such column.
        const TableMeta* t = Cat().Find(rtl::AsciiUpperCase(w.table));
        for (const auto& [name, s] : streams)
            if (s.size > 0 && t && t->Find(s.column)) LobWriteChunks(db_, w, s.column, s.path, s.size);
    }
    atomic.Done();
    return changes;
}

}  // namespace ora
