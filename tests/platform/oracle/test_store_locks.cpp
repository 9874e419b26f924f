// The store's locks against what else the process does with its files (a
// file dialog reads a file to name its type and closes it) and against
// other programs on the same file: the sqlite3 shell, with SQLite's own
// locks.
#include <sqlite3.h>

#include "platform/oracle/store_vfs.h"
#include "store_folder.h"

namespace {

using storelocks::StoreFolder;

class StoreLocks : public StoreFolder {
protected:
    // What a file dialog does to name a file's type: opens it, reads its
    // head, closes it.
    static void Sniff(const std::string& file) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char head[512];
        (void)!read(fd, head, sizeof head);
        close(fd);
    }
    static void SniffAll(const std::string& folder) {
        for (const char* name : {"demo.db", "demo.db-wal", "demo.db-shm"}) Sniff(folder + "/" + name);
    }
    void SniffAll() { SniffAll(dir); }
};

TEST_F(StoreLocks, WhatBothProgramsWriteAfterAFileDialogIsKeptAcrossARestart) {
    BothWriteAfter([](const std::string& folder) { SniffAll(folder); });
}

// A session's transaction keeps the shell's writes out and lets its reads
// in; the shell writes once it is committed.
TEST_F(StoreLocks, ASessionsTransactionKeepsOtherProgramsFromWritingButNotFromReading) {
    auto a = ora::Connect(path);
    a->ExecuteDirect("CREATE TABLE KORVA.NOTA (N NUMBER)");
    a->ExecuteDirect("INSERT INTO KORVA.NOTA VALUES (1)");
    a->StartTransaction();
    a->ExecuteDirect("INSERT INTO KORVA.NOTA VALUES (2)");
    SniffAll();
    EXPECT_NE(Shell("INSERT INTO \"KORVA$NOTA\" VALUES (9);").find("database is locked"), std::string::npos);
    EXPECT_EQ(Shell("SELECT count(*) FROM \"KORVA$NOTA\";"), "1\n");
    a->Commit();
    EXPECT_EQ(Shell("INSERT INTO \"KORVA$NOTA\" VALUES (9);"), "");
    EXPECT_EQ(Numbers(*a), "1,2,9");
}

// The other way round: a classic lock that another holder takes on the
// writer's slot of the log's index keeps the session from writing, and only
// that holder's own close releases it.
TEST_F(StoreLocks, ALockOfAnotherHolderOnTheLogsIndexKeepsTheSessionFromWriting) {
    auto a = ora::Connect(path);
    a->ExecuteDirect("CREATE TABLE KORVA.NOTA (N NUMBER)");
    const int fd = open((path + "-shm").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock writer {};
    writer.l_type = F_WRLCK;
    writer.l_whence = SEEK_SET;
    writer.l_start = 120;  // the first of SQLite's slots: the writer's
    writer.l_len = 1;
    ASSERT_EQ(fcntl(fd, F_SETLK, &writer), 0);
    a->StartTransaction();
    try {
        a->ExecuteDirect("LOCK TABLE KORVA.NOTA IN EXCLUSIVE MODE NOWAIT");
        ADD_FAILURE() << "the session wrote past another holder's lock";
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.Code, 54) << e.Message;
    }
    a->Rollback();
    close(fd);
    a->StartTransaction();
    EXPECT_NO_THROW(a->ExecuteDirect("LOCK TABLE KORVA.NOTA IN EXCLUSIVE MODE NOWAIT"));
    a->ExecuteDirect("INSERT INTO KORVA.NOTA VALUES (1)");
    a->Commit();
    EXPECT_EQ(Numbers(*a), "1");
}

// A store behind a database link keeps a rollback journal: there the
// database file's own lock levels keep the programs apart. Each row: what
// the store's connection holds, and what the shell's read and write meet.
TEST_F(StoreLocks, TheFileLevelsOfARollbackJournalKeepOtherProgramsOut) {
    ora::InstallStoreVfs();  // as the first store opened does
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE; CREATE TABLE T (N); INSERT INTO T VALUES (1);", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    struct Case {
        const char* holds;
        bool readLocked, writeLocked;
    } cases[] = {
        {"BEGIN; SELECT count(*) FROM T;", false, true},  // shared: the writer cannot commit
        {"BEGIN IMMEDIATE;", false, true},               // reserved
        {"BEGIN EXCLUSIVE;", true, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holds);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.holds, [](void*, int, char**, char**) { return 0; }, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        SniffAll();
        const std::string read = Shell("SELECT count(*) FROM T;");
        const std::string write = Shell("INSERT INTO T VALUES (2); DELETE FROM T WHERE N = 2;");
        EXPECT_EQ(read.find("database is locked") != std::string::npos, c.readLocked) << read;
        EXPECT_EQ(write.find("database is locked") != std::string::npos, c.writeLocked) << write;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

}  // namespace
