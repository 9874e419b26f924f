// Two sessions ("Data_Base" and "Data_Outra") of the Oracle stand-in on one
// store file of the temporary folder, which goes with the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/db/database.h"
#include "platform/oracle/driver.h"

class TwoSessionsOnAFile : public ::testing::Test {
protected:
    explicit TwoSessionsOnAFile(const std::string& name)
        : path_((std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".db")).string()) {
        ora::RegisterOracleDriver();
        for (db::Database* d : {&base, &outra}) {
            d->DriverName = "ORACLE";
            d->Params.Add("DATABASE=" + path_);
        }
    }
    ~TwoSessionsOnAFile() override { RemoveStore(); }
    void RemoveStore() {
        outra.Close();
        base.Close();
        for (const char* s : {"", "-wal", "-shm", ".copia"}) std::filesystem::remove(path_ + s);
    }
    const std::string path_;

public:  // the cases' steps work the two sessions
    db::Database base{"Data_Base"}, outra{"Data_Outra"};
};
