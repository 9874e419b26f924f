// The connection engine of the stand-in: a Store is one database file shared
// by every session opened on it (catalogue, translation cache); a Conn is
// one session (its own SQLite connection, transaction, variables, NLS
// settings, sequences' CURRVAL, temporary tables).
#pragma once

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/driver.h"
#include "platform/oracle/session.h"
#include "platform/oracle/driver.h"
#include "platform/oracle/translator.h"
#include "platform/rtl/scope.h"

namespace ora {

class Store {
public:
    explicit Store(std::string path);  // ":memory:" gets a private temporary file
    ~Store();
    const std::string& Path() const { return path_; }

    std::mutex mu;
    Catalog catalog;
    // Grows with every DDL, mu held; read without it to see that nothing changed.
    std::atomic<int> generation{0};
    std::unordered_map<std::string, std::shared_ptr<Translation>> cache;
    // The routine registry's generation the cached translations were made
    // under (-1: none yet).
    int cacheRegistryGeneration = -1;
    // The stamp of the catalogue as `catalog` holds it (CatalogStamp in
    // engine.cpp); empty when unknown, and a new session then reads the
    // catalogue again.
    std::string catalogStamp;
    // Stores attached under a database link, by link name (upper case):
    // every session of the store reaches them (mu held to read or write).
    std::map<std::string, std::string> links;
    // The large objects cursors of every session left in their rows
    // (lob.cpp), read out before a session changes one of those rows.
    std::mutex lobMu;
    std::vector<class StoredLob*> lobs;
    // Told the text of every SQLite statement a session of the store runs
    // (a tool reading the plans of what screens run); empty: nobody.
    std::function<void(const std::string&)> watch;
    // SQLite connections that closed sessions left, kept for the next ones
    // while any session of the store is open (mu held): a new connection
    // reads and parses the whole schema at its first statement, which a
    // kept one has done. Each is left with no transaction, statement, hook,
    // attached store or temporary object, and the routines of `registry`.
    struct IdleDb {
        sqlite3* db;
        int registry;
    };
    std::vector<IdleDb> idle;
    static constexpr size_t kIdleLimit = 4;
    int sessions = 0;  // Conns open on the store
    void CloseIdle();  // mu held

    void Reload(sqlite3* db);  // reads the catalogue tables (mu held)
    // Reads again only what one DDL statement changed (mu held): a script
    // of many statements would otherwise read the whole catalogue after
    // each one.
    void Reload(sqlite3* db, const CatalogTouch& touch);

private:
    std::string path_;
    bool temporary_ = false;
};

// Shared by every connection of a path within the process.
std::shared_ptr<Store> OpenStoreFor(const std::string& path);

// The clock behind SYSDATE that SetClock installs (empty: the system's time).
std::function<double()>& ClockFn();

// Store templates (store_template.cpp): the template's file copied over a
// private store's, and, once a session is open on the copy, the recorded
// dates moved to its SYSDATE (nothing when the file is no template).
void CopyTemplateFile(const std::string& from, const std::string& to);
class Conn;
void FollowTemplateClock(Conn& conn);

// A value converted for SQLite and back. With `keep`, a text or blob is
// bound where it stands, uncopied: the caller keeps `v` as it is until the
// statement is bound again or reset and cleared.
void BindValue(sqlite3_stmt* st, int idx, const rtl::Variant& v, bool keep = false);
rtl::Variant ReadValue(sqlite3_stmt* st, int col, VT type);

// The running of one SQLite statement with Oracle's error texts.
[[noreturn]] void ThrowSqlite(sqlite3* db, int rc, const std::string& sql);
[[noreturn]] void ThrowOra(const std::string& message);

class Conn : public Session {
public:
    Conn(std::shared_ptr<Store> store, const db::ConnectionParams& params);
    ~Conn() override;

    // Session
    QueryResult Execute(const std::string& sql, const BindList& binds = {}) override;
    rtl::Variant Get(const std::string& key) const override;
    void Set(const std::string& key, const rtl::Variant& value) override;
    std::string UserName() const override { return user_; }
    std::string Nls(const std::string& key) const override;
    void SetNls(const std::string& key, const std::string& value) override;

    sqlite3* Db() const { return db_; }
    Store& GetStore() { return *store_; }
    std::shared_ptr<Store> StorePtr() { return store_; }
    const db::ConnectionParams& Params() const { return params_; }
    int Uid() const { return uid_; }

    // Translation through the store's cache; brings temporary tables and
    // SQL functions up to date first.
    std::shared_ptr<Translation> Translate(const std::string& sql);
    // For a statement run many times: its translation `known` while the
    // catalogue and the routines stand as they stood when `stamp` was taken
    // (and no link scopes the text), without looking the text up again;
    // Translate's otherwise, `stamp` then taken anew.
    struct TranslationStamp {
        int generation = -1, registry = -1;
    };
    std::shared_ptr<Translation> Translate(const std::string& sql, const std::shared_ptr<Translation>& known,
                                           TranslationStamp& stamp);
    // ReadsAlone's verdict on a text, with the catalogue and routines it
    // was given under.
    struct AloneVerdict {
        int generation = -1, registry = -1;
        bool alone = false;
    };
    // Where a connection's cache last held a text's statements: a cursor
    // opened again on the text finds them without hashing or comparing
    // the text. Good while the text is the same string and the cache has
    // let go of no text since (its epoch, unique to the connection, moves
    // on each time one goes).
    struct CacheSlot {
        uint64_t epoch = 0;
        const std::string* text = nullptr;
        void* entry = nullptr;
    };
    // What the last statement on a kept text (one whose layout the process
    // keeps, the same object for every statement on it) learnt of it: the
    // next statement on the text starts from that translation instead of
    // looking the text up.
    struct KnownText {
        std::shared_ptr<const void> layout;  // held, so that its address stays the text's
        std::shared_ptr<Translation> tr;
        TranslationStamp stamp;
        AloneVerdict alone;  // on the translation's query
        CacheSlot slot;      // of the translation's query text
    };
    KnownText* FindKnownText(const void* layout);
    void KeepKnownText(std::shared_ptr<const void> layout, std::shared_ptr<Translation> tr, TranslationStamp stamp);
    const Catalog& Cat() const { return store_->catalog; }
    void Sync();

    // A statement for the caller's own use: one that nobody holds (reset,
    // binds cleared) when the text ran before, else prepared anew; handed
    // back with ReturnQuery when done. The session keeps the statements
    // handed back, most recently used first, up to its limit: past it the
    // least recently used goes. A statement in use is never in the cache,
    // so no eviction can reach it.
    // With `slot`, the text's place in the cache is taken from it when it
    // still holds, and noted in it otherwise.
    sqlite3_stmt* CheckoutQuery(const std::string& sql, CacheSlot* slot = nullptr);
    // A cursor on a statement checked out here reached its first row (on)
    // or its end (off): one under way holds the connection's read
    // transaction, which the session then asks no more about.
    void CursorUnderWay(bool on) { underWay_ += on ? 1 : -1; }
    void ReturnQuery(const std::string& sql, sqlite3_stmt* st, const CacheSlot* slot = nullptr);
    // A statement checked out for a scope and handed back when it ends.
    class Lease {
    public:
        Lease(Conn& c, const std::string& sql) : c_(c), sql_(sql), st_(c.CheckoutQuery(sql)) {}
        ~Lease() { c_.ReturnQuery(sql_, st_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        sqlite3_stmt* get() const { return st_; }
    private:
        Conn& c_;
        const std::string& sql_;
        sqlite3_stmt* st_;
    };
    struct CacheStats {
        size_t held = 0;      // statements kept for reuse
        size_t limit = 0;     // the most it keeps
        uint64_t prepared = 0;  // statements prepared since the session opened
    };
    CacheStats StatementCacheStats() const;  // the companion's statements counted in
    // Fewer statements kept finalizes the least recently used at once.
    void SetStatementCacheLimit(size_t limit);
    static constexpr size_t kStatementCacheLimit = 2000;
    // The copies of one text kept (nested cursors on one text each need one).
    static constexpr size_t kCopiesPerText = 4;
    void Exec(const std::string& sql);  // runs a statement without results

    // Runs a translated statement with bind values by name; for queries the
    // rows are handed to `row` (return false to stop). Returns rows affected.
    using RowFn = std::function<bool(sqlite3_stmt*)>;
    int64_t Run(const Translation& tr, const std::function<rtl::Variant(const std::string&)>& bind,
                const RowFn& row);
    // Runs any Oracle statement or block, binds by name; out binds written back.
    int64_t RunText(const std::string& sql, std::map<std::string, rtl::Variant>& binds, const RowFn& row,
                    std::shared_ptr<Translation>* used = nullptr);
    // Runs an INSERT or UPDATE whose binds in `files` (upper-case name ->
    // path) take a file's bytes, written in chunks into the rows the
    // statement wrote (lob.cpp); never the whole file in memory. Returns
    // rows affected.
    int64_t RunWithFiles(const std::string& sql, const std::map<std::string, rtl::Variant>& binds,
                         const std::map<std::string, std::string>& files);
    // A reader of the BLOB of `column` in the row `rowid` of `table`, which
    // streams it from the row on demand (lob.cpp).
    std::shared_ptr<db::LobSource> StoredBlob(const std::string& table, const std::string& column,
                                              sqlite3_int64 rowid);

    // Transactions. A user transaction lasts until Commit/Rollback; without
    // one every statement (and every block) commits on its own.
    void StartUserTxn();
    // Cursors kept open by their callers after a first packet of rows (see
    // db::Statement::HoldOpen): each one's `finish` runs, once, before the
    // session runs anything else, and reads the rest of its rows.
    void Hold(const void* cursor, std::function<void()> finish);
    void LetGo(const void* cursor);
    void FinishHeld();
    // The connection a query's cursor opened now runs on: outside any
    // transaction, a read-only companion of the session with its own
    // snapshot (the data committed when the query started, as Oracle reads
    // a statement), so that the session's next statements neither wait for
    // the cursor's rest nor read under its snapshot. Null: the session's
    // own connection (in a transaction, whose writes the query must see;
    // while the companion's snapshot is another cursor's; for a query that
    // reads temporary tables, sequences or table functions, or writes).
    // With `verdict`, the caller's copy of the text's verdict: read when it
    // still holds, else made and kept there.
    std::shared_ptr<Conn> CursorConn(const std::string& sql, AloneVerdict* verdict = nullptr);
    // Opens the companion (outside a transaction, once). Before a statement
    // is translated: a new connection may read the catalogue again.
    void OpenCompanion();
    // Told each SQLite statement a step starts on the session's own
    // connection and on its companion's (open now or later), with the text
    // SQLite traces it with (a trigger's statements as "--" comments): a
    // tool recording what a screen runs sees it all. Empty: nobody, and no
    // statement pays for the trace. With `rows`, also told each row a step
    // returns (what was read of a list, not only that it ran).
    using StatementTrace = std::function<void(sqlite3_stmt*, const char* text)>;
    using RowTrace = std::function<void(sqlite3_stmt*)>;
    void TraceStatements(StatementTrace trace, RowTrace rows = nullptr);
    // Whether a cursor may stay open: with a rollback journal an open reader
    // would keep every other session from writing.
    bool ReadersLeaveWritersFree();
    // A transaction that has only read yet moves to the newest committed
    // data before its next statement (see engine.cpp).
    void RefreshReadSnapshot();
    void CommitWork();
    void RollbackWork();
    bool UserTxn() const { return userTxn_; }
    // The store has one writer at a time: SELECT ... FOR UPDATE and LOCK
    // TABLE take its write lock for the session's transaction (for the
    // statement alone outside one), waiting up to `waitMs` for another
    // session's transaction to end (ORA-00054 after that; 0 fails at once).
    void TakeWriteLock(int waitMs);
    // How long a session waits for another's lock unless told otherwise.
    static constexpr int kLockWaitMs = 2000;
    // Scope of one statement or block: makes its work atomic and commits it
    // when no user transaction is open.
    class Atomic {
    public:
        explicit Atomic(Conn& c);
        ~Atomic();
        void Done();
    private:
        Conn& c_;
        bool began_ = false, savepoint_ = false, done_ = false;
        int depth_ = 0;
    };
    int atomicDepth = 0;
    bool committedInside = false;

    // Attaches the store file `path` under the database link `name`: its
    // objects are then "table@name", "seq.NEXTVAL@name", "pkg.proc@name(...)"
    // for every session of this store, in the same transaction as the local
    // work. Both stores keep a rollback journal from then on, which SQLite
    // commits atomically over several files (WAL does not), so no other
    // session may be open on either when the link is made.
    void AttachLink(const std::string& name, const std::string& path);
    // The link a routine called through one runs behind ("" at home): its
    // statements name that store's objects and its package state is its own.
    const std::string& LinkScope() const { return linkScope_; }
    class LinkScopeGuard : rtl::Restore<std::string> {
    public:
        LinkScopeGuard(Conn& c, const std::string& link) : rtl::Restore<std::string>(c.linkScope_, link) {}
    };

    // Sequences.
    double NextVal(const std::string& name);
    double CurrVal(const std::string& name);

    double Now() const;

    // Routines called from SQL.
    void RegisterRoutineFunctions();

    // SET ROLE, LOCK TABLE, ALTER SESSION (also from blocks).
    void SessionStatement(const Statement& st);

private:
    // The stored BLOBs' readers: a row one of them reads is read out before
    // any session writes it, and the session's own before it rolls back or
    // closes.
    void WatchLobs();
    void StopWatchingLobs();
    static void LobBeforeWrite(void* conn, sqlite3* db, int op, const char* schema, const char* table,
                               sqlite3_int64 rowid, sqlite3_int64 newRowid);
    void HoldLobs();
    // A connection another session left (nullptr: none fits), and the
    // handing of this one's to the next session instead of closing it.
    sqlite3* TakeIdleDb();
    bool KeepIdleDb();
    std::map<std::string, int> lobColumnIndex_;  // "TABLE.COLUMN": its place + 1
    // The companion's verdict on each text: true when it only reads the
    // store's own tables and calls no sequence, link or table function.
    bool ReadsAlone(const std::string& sql, AloneVerdict* verdict);
    std::shared_ptr<Conn> companion_;
    bool noCompanion_ = false;  // the store keeps a rollback journal
    StatementTrace trace_;  // the session's; its companion's goes to it
    RowTrace rowTrace_;
    void ApplyTrace();
    static int Traced(unsigned, void* conn, void* stmt, void* text);
    std::unordered_map<std::string, bool> alone_;
    std::unordered_map<const void*, KnownText> knownTexts_;
    // The texts last found there, most recent first: a screen opens the same
    // few again and again, and the map's buckets lie far from all else an
    // open reads. A text's entry stays where it is until the map is cleared.
    struct RecentText {
        const void* layout = nullptr;
        KnownText* known = nullptr;
    };
    std::array<RecentText, 4> recentTexts_{};
    int aloneGeneration_ = -1, aloneRegistry_ = -1;
    std::string ResolveSequence(const std::string& name);
    // Attaches the store's links this connection has not attached yet.
    void AttachLinks(const std::map<std::string, std::string>& links);
    // Sets the journal mode of one of the connection's databases; the mode it has after.
    std::string JournalMode(const std::string& schema, const std::string& mode);
    std::string VarKey(const std::string& key) const;
    std::map<std::string, bool> attached_;
    std::string linkScope_;

    std::shared_ptr<Store> store_;
    db::ConnectionParams params_;
    sqlite3* db_ = nullptr;
    std::string user_;
    int uid_ = 0;
    std::map<std::string, rtl::Variant> vars_;
    std::map<std::string, std::string> nls_;
    // Changes of vars_ and nls_ through Set and SetNls; of a companion: the
    // session's count when they were last copied from it, and its own then.
    uint64_t varsChanged_ = 0, varsCopied_ = ~uint64_t(0), varsChangedAtCopy_ = 0;
    std::map<std::string, double> currval_;
    // The step of each sequence of the store itself, prepared once: a save
    // draws one value per row.
    std::unordered_map<std::string, sqlite3_stmt*> nextvalSt_;
    // The statements nobody holds, most recently used first, and where each
    // text's copies stand in that order.
    struct Cached {
        const std::string* sql;  // the key of its text in cacheByText_
        sqlite3_stmt* st;
        uint64_t used;  // when it was handed back, on the session's count
    };
    std::list<Cached> cacheOrder_;
    using CachedCopies = std::unordered_map<std::string, std::vector<std::list<Cached>::iterator>>;
    CachedCopies cacheByText_;
    uint64_t cacheEpoch_;  // CacheSlot's: a new one whenever cacheByText_ lets go of a text
    void EraseCachedText(CachedCopies::iterator it);
    CachedCopies::value_type* CachedTextAt(const std::string& sql, const CacheSlot* slot);
    size_t cacheLimit_ = kStatementCacheLimit;
    uint64_t prepared_ = 0;
    int out_ = 0;  // statements CheckoutQuery handed out and not yet handed back
    int underWay_ = 0;  // of those, the cursors past their first row and not at their end
    void EvictLeastUsed();
    void TrimStatementCache();
    uint64_t useClock_ = 0;
    Conn* owner_ = nullptr;  // of a companion: the session it reads for
    // The statement ReadsAlone prepared for its verdict, for the cursor that
    // opens next on the text.
    sqlite3_stmt* verdictSt_ = nullptr;
    std::string verdictSql_;
    int readersFree_ = -1;  // ReadersLeaveWritersFree's answer, -1 until asked
    int syncedGeneration_ = -1;
    int registryGeneration_ = -1;
    bool userTxn_ = false;
    std::vector<std::pair<const void*, std::function<void()>>> held_;
    // The savepoints the session's transaction holds, oldest first: moving
    // a read-only transaction to newer data sets them again.
    std::vector<std::string> savepoints_;
    void RestartReadTxn();
    int64_t lockDeadline_ = 0;
    static int WaitForLock(void* conn, int tries);
    // The usual wait, kLockWaitMs from each refusal, through the clock
    // service as WaitForLock's (SQLite's own timeout sleeps for real).
    static int WaitUsual(void* conn, int tries);
    void UsualLockWait() { sqlite3_busy_handler(db_, &Conn::WaitUsual, this); }
};

// Registers the ora_* functions on a connection.
void RegisterBuiltins(sqlite3* db, Conn* conn);

// Formatting with Oracle's rules (format.cpp).
std::string FormatDate(double dt, const std::string& fmt, const Session& s);
bool ParseDate(const std::string& text, const std::string& fmt, const Session& s, double& out, std::string* err);
std::string FormatNumber(double v, const std::string& fmt, const Session& s);
std::string NumberText(double v, bool isInt, int64_t iv, const Session& s);  // TO_CHAR(n) without format
bool ParseNumber(const std::string& text, const std::string& fmt, const Session& s, double& out);

// Runs an anonymous block (plsql.cpp).
void RunBlock(Conn& c, const std::string& text, std::map<std::string, rtl::Variant>& binds);

}  // namespace ora
