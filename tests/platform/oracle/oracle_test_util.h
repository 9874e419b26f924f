// A small fixture for the stand-in's tests: an in-memory store, and helpers
// that run a statement and give its rows as text (NULL shown as "<null>").
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/oracle/driver.h"

namespace oratest {

using Rows = std::vector<std::vector<std::string>>;

std::string Show(const rtl::Variant& v);

class OracleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void Exec(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds = {});
    Rows Query(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds = {});
    std::string One(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds = {});
    rtl::Variant Value(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds = {});
    std::vector<db::ColumnInfo> Columns(const std::string& sql);
    // The server's error text of a statement that must fail.
    std::string Error(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds = {});

    std::unique_ptr<ora::OracleConnection> conn;
};

}  // namespace oratest
