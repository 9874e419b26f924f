// The store's folder in the tests of its locks: a session in a program of
// its own, the sqlite3 shell as the other program, and the sequence in which
// a file dialog goes over the folder while both write.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/oracle/driver.h"

namespace storelocks {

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

inline bool Exists(const std::string& file) {
    struct stat st;
    return stat(file.c_str(), &st) == 0;
}

class StoreFolder : public ::testing::Test {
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

    static std::string Numbers(db::Connection& c) {
        auto st = c.Prepare("SELECT N FROM KORVA.NOTA ORDER BY N");
        st->Execute();
        std::string r;
        while (st->Fetch()) r += (r.empty() ? "" : ",") + st->Value(0).AsString();
        return r;
    }

    // The shell comes, writes and goes while the session runs, each time
    // after `dialog` went over the store's folder in the session's program:
    // it must find the store in use (and leave its log alone) and see what
    // the session wrote after it; everything is there when the store opens
    // again after the session's program was killed.
    void BothWriteAfter(const std::function<void(const std::string& folder)>& dialog) {
        std::unique_ptr<ora::OracleConnection> a;
        {
            Program session({
                [&] {
                    a = ora::Connect(path);
                    a->ExecuteDirect("CREATE TABLE KORVA.NOTA (N NUMBER)");
                    a->ExecuteDirect("INSERT INTO KORVA.NOTA VALUES (1)");
                    dialog(dir);
                },
                [&] {
                    a->ExecuteDirect("INSERT INTO KORVA.NOTA VALUES (3)");
                    dialog(dir);
                },
            });
            ASSERT_TRUE(session.Next()) << "the session's first step failed";
            EXPECT_EQ(Shell("INSERT INTO \"KORVA$NOTA\" VALUES (2);"), "");
            EXPECT_TRUE(Exists(path + "-wal")) << "the shell took the store over and removed its log";
            ASSERT_TRUE(session.Next()) << "the session's second step failed";
            EXPECT_EQ(Shell("SELECT group_concat(N) FROM (SELECT N FROM \"KORVA$NOTA\" ORDER BY N);"), "1,2,3\n");
        }
        auto again = ora::Connect(path);
        EXPECT_EQ(Numbers(*again), "1,2,3");
    }

    std::string dir, path;
};

}  // namespace storelocks
