// A fresh embedded store in memory with the library's database "Data_Base"
// adopting its session, as the host's hand-over leaves it: the fixture of the
// frame's tests that run the shared routines against the server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/db/database.h"
#include "server/store.h"
#include "support/loja.h"

namespace frametest {

class BancoDeTeste : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaVazia();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
    }
    void TearDown() override {
        database.reset();
        conn.reset();
    }
    void Exec(const std::string& sql) { database->Execute(sql); }

    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

}  // namespace frametest
