#include "oracle_test_util.h"

#include <cstdio>

#include "platform/rtl/datetime.h"

namespace oratest {

std::string Show(const rtl::Variant& v) {
    switch (v.Type()) {
        case rtl::VarType::Null:
        case rtl::VarType::Empty: return "<null>";
        case rtl::VarType::Integer: return std::to_string(v.AsInteger());
        case rtl::VarType::Float: {
            char buf[64];
            snprintf(buf, sizeof buf, "%.10g", v.AsFloat());
            return buf;
        }
        case rtl::VarType::DateTime: {
            int y, m, d, h, mi, s, ms;
            rtl::DecodeDateTime(v.AsFloat() + 1e-9, y, m, d, h, mi, s, ms);
            char buf[64];
            snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, mi, s);
            return buf;
        }
        default: return v.AsString();
    }
}

void OracleTest::SetUp() { conn = ora::Connect(":memory:"); }

static void BindAll(db::Statement& st, const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
    for (auto& [k, v] : binds) {
        db::FieldType t = db::FieldType::Unknown;
        if (v.Type() == rtl::VarType::DateTime) t = db::FieldType::DateTime;
        st.Bind(k, v, t);
    }
}

void OracleTest::Exec(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
    auto st = conn->Prepare(sql);
    BindAll(*st, binds);
    st->Execute();
}

Rows OracleTest::Query(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
    auto st = conn->Prepare(sql);
    BindAll(*st, binds);
    st->Execute();
    Rows rows;
    while (st->Fetch()) {
        std::vector<std::string> row;
        for (size_t i = 0; i < st->Columns().size(); ++i) row.push_back(Show(st->Value(static_cast<int>(i))));
        rows.push_back(row);
    }
    return rows;
}

std::string OracleTest::One(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
    Rows r = Query(sql, binds);
    if (r.empty()) return "<no row>";
    return r[0][0];
}

rtl::Variant OracleTest::Value(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
    auto st = conn->Prepare(sql);
    BindAll(*st, binds);
    st->Execute();
    if (!st->Fetch()) return rtl::Variant();
    return st->Value(0);
}

std::vector<db::ColumnInfo> OracleTest::Columns(const std::string& sql) {
    auto st = conn->Prepare(sql);
    for (auto& n : st->BindNames()) st->Bind(n, rtl::Null(), db::FieldType::Unknown);
    st->Execute();
    return st->Columns();
}

std::string OracleTest::Error(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
    try {
        auto st = conn->Prepare(sql);
        BindAll(*st, binds);
        st->Execute();
        while (st->Fetch()) {
        }
    } catch (const db::EDatabaseError& e) {
        return e.Message;
    }
    return "<no error>";
}

}  // namespace oratest
