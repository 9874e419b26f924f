// Large objects written from a file without holding them whole: the
// statement runs with a zero blob of the file's size in place of the bind
// (SQLite makes the room without a buffer), SQLite's update hook names the
// rows it wrote, and the file's bytes go into each of them in chunks through
// SQLite's incremental blob I/O. Statement and chunks are one atomic unit, so
// a failure half-way leaves the rows as they were.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/oracle/ast.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/lexer.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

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

}  // namespace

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
    Atomic atomic(*this);
    std::vector<LobWritten> written;
    sqlite3_stmt* st = Prepare(tr->sql[0]);
    const bool cached = [&] {
        auto it = stmts_.find(tr->sql[0]);
        return it != stmts_.end() && it->second == st;
    }();
    rtl::ScopeExit finish([&] {
        sqlite3_update_hook(db_, nullptr, nullptr);
        if (cached) sqlite3_reset(st);
        else sqlite3_finalize(st);
    });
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
