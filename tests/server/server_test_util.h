// Helpers of the server tests: a fresh in-memory store with the DDL and,
// when asked, the demo data.
#pragma once

#include <gtest/gtest.h>

#include "server/store.h"
#include "support/loja.h"

namespace servertest {

inline std::string Text(const rtl::Variant& v) { return v.IsNull() ? "<null>" : v.AsString(); }

inline rtl::Variant One(db::Connection& c, const std::string& sql,
                        const std::vector<std::pair<std::string, rtl::Variant>>& binds = {}) {
    auto st = c.Prepare(sql);
    for (auto& [k, v] : binds) st->Bind(k, v, db::FieldType::Unknown);
    st->Execute();
    if (!st->Fetch()) return rtl::Variant();
    return st->Value(0);
}

inline void Exec(db::Connection& c, const std::string& sql,
                 const std::vector<std::pair<std::string, rtl::Variant>>& binds = {}) {
    auto st = c.Prepare(sql);
    for (auto& [k, v] : binds) st->Bind(k, v, db::FieldType::Unknown);
    st->Execute();
}

inline std::string ErrorOf(db::Connection& c, const std::string& sql,
                           const std::vector<std::pair<std::string, rtl::Variant>>& binds = {}) {
    try {
        Exec(c, sql, binds);
    } catch (const db::EDatabaseError& e) {
        return e.Message;
    }
    return "<no error>";
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    }
    std::unique_ptr<ora::OracleConnection> conn;
};

}  // namespace servertest
