// Dataset cases that run on every driver: each test executable instantiates
// them for its own driver name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/db/database.h"

namespace dbtest {

// A fresh store in a private file, reached through the given driver.
class DriverTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;
    // A second, independent database object on the same store.
    std::unique_ptr<db::Database> OpenAnother(const std::string& name);
    int64_t Count(const std::string& where = "");
    // Every row of the store, as text, read by another session.
    std::string Store();

    std::string path_;
    std::unique_ptr<db::Database> db_;
};

}  // namespace dbtest
