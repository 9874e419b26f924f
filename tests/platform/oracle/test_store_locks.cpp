// The store's locks against what else the process does with its files (a
// file dialog reads a file to name its type and closes it) and against
// other programs on the same file: the sqlite3 shell, with SQLite's own
// locks.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <vector>

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/oracle/driver.h"
#include "platform/oracle/store_vfs.h"

namespace {

class StoreLocks : public ::testing::Test {
protected:
    void SetUp() override {
        char d[] = "/tmp/korva-locks-XXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        dir = d;
        path = dir + "/demo.db";
    }
    void TearDown() override {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((path + suffix).c_str());
        rmdir(dir.c_str());
    }

    // The sqlite3 shell on the store, as a clerk's colleague would run it:
    // what it printed (errors too), "exit N" after it when it failed.
    std::string Shell(const std::string& sql) {
        const std::string script = dir + "/shell.sql";
        FILE* f = fopen(script.c_str(), "w");
        if (!f) return "cannot write " + script;
        fputs(sql.c_str(), f);
        fclose(f);
        const std::string cmd = "sqlite3 -bail " + path + " < " + script + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return "cannot run sqlite3";
        std::string out;
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        const int status = pclose(p);
        unlink(script.c_str());
        if (status != 0) out += "exit " + std::to_string(WEXITSTATUS(status));
        return out;
    }

    // What a file dialog does to name a file's type: opens it, reads its
    // head, closes it.
    static void Sniff(const std::string& file) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char head[512];
        (void)!read(fd, head, sizeof head);
        close(fd);
    }
    void SniffAll() {
        for (const char* suffix : {"", "-wal", "-shm"}) Sniff(path + suffix);
    }

    static std::string Numbers(db::Connection& c) {
        auto st = c.Prepare("SELECT N FROM KORVA.NOTA ORDER BY N");
        st->Execute();
        std::string r;
        while (st->Fetch()) r += (r.empty() ? "" : ",") + st->Value(0).AsString();
        return r;
    }

    std::string dir, path;
};

bool Exists(const std::string& file) {
    struct stat st;
    return stat(file.c_str(), &st) == 0;
}

// A program of its own for the session, which runs its steps one at a time
// when Next() asks and is killed at the end, as a program that ends without
// closing anything.
class Program {
public:
    explicit Program(std::vector<std::function<void()>> steps) {
        if (pipe(go_) != 0 || pipe(done_) != 0) return;
        fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(go_[1]);
            close(done_[0]);
            char c;
            try {
                for (auto& step : steps) {
                    if (read(go_[0], &c, 1) != 1) _exit(2);
                    step();
                    if (write(done_[1], "+", 1) != 1) _exit(2);
                }
            } catch (...) {
                _exit(1);
            }
            (void)!read(go_[0], &c, 1);
            _exit(0);
        }
        close(go_[0]);
        close(done_[1]);
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(go_[1]);
        close(done_[0]);
    }
    // Runs the next step; false when it failed.
    bool Next() {
        char c = '+';
        return pid_ > 0 && write(go_[1], &c, 1) == 1 && read(done_[0], &c, 1) == 1;
    }

private:
    int go_[2] = {-1, -1}, done_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// The other program comes, writes and goes while the session runs, after the
// files were read and closed elsewhere in the session's process: it must
// find the store in use (and leave its log alone) and see what the session
// wrote after it; everything is there when the store opens again after the
// session's program was killed.
TEST_F(StoreLocks, WhatBothProgramsWriteAfterAFileDialogIsKeptAcrossARestart) {
    std::unique_ptr<ora::OracleConnection> a;
    {
        Program session({
            [&] {
                a = ora::Connect(path);
                a->ExecuteDirect("CREATE TABLE KORVA.NOTA (N NUMBER)");
                a->ExecuteDirect("INSERT INTO KORVA.NOTA VALUES (1)");
                SniffAll();
            },
            [&] {
                a->ExecuteDirect("INSERT INTO KORVA.NOTA VALUES (3)");
                SniffAll();
            },
        });
        ASSERT_TRUE(session.Next());
        EXPECT_EQ(Shell("INSERT INTO \"KORVA$NOTA\" VALUES (2);"), "");
        EXPECT_TRUE(Exists(path + "-wal")) << "the shell took the store over and removed its log";
        ASSERT_TRUE(session.Next());
        EXPECT_EQ(Shell("SELECT group_concat(N) FROM (SELECT N FROM \"KORVA$NOTA\" ORDER BY N);"), "1,2,3\n");
    }
    auto again = ora::Connect(path);
    EXPECT_EQ(Numbers(*again), "1,2,3");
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
