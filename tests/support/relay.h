// A session handed on to another call by call, so that a test or a
// benchmark sees what crosses between the dataset layer and the driver:
// derive and override what is watched. Header only (the benchmarks use it
// too).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/driver.h"

namespace dbtest {

class RelayStatement : public db::Statement {
public:
    explicit RelayStatement(std::unique_ptr<db::Statement> s) : s_(std::move(s)) {}
    std::vector<std::string> BindNames() const override { return s_->BindNames(); }
    void Bind(const std::string& n, const rtl::Variant& v, db::FieldType t, db::ParamDir d) override { s_->Bind(n, v, t, d); }
    void Bind(int p, const rtl::Variant& v, db::FieldType t, db::ParamDir d) override { s_->Bind(p, v, t, d); }
    bool BindFile(const std::string& n, const std::string& path) override { return s_->BindFile(n, path); }
    void Execute() override { s_->Execute(); }
    const std::vector<db::ColumnInfo>& Columns() const override { return s_->Columns(); }
    bool Fetch() override { return s_->Fetch(); }
    rtl::Variant Value(int c) const override { return s_->Value(c); }
    bool ValueRaw(int c, db::RawValue& out) const override { return s_->ValueRaw(c, out); }
    void RowRaw(db::RawValue* out, int n) const override { s_->RowRaw(out, n); }
    std::shared_ptr<db::LobSource> Lob(int c) const override { return s_->Lob(c); }
    bool HoldOpen(std::function<void()> f) override { return s_->HoldOpen(std::move(f)); }
    int64_t RowsAffected() const override { return s_->RowsAffected(); }
    rtl::Variant OutValue(const std::string& n) const override { return s_->OutValue(n); }

private:
    std::unique_ptr<db::Statement> s_;
};

// `Base` is db::Connection or a driver's own connection class; a derived
// relay answers that class's own calls.
template <class Base>
class RelayConnection : public Base {
public:
    explicit RelayConnection(Base& c) : c_(c) {}
    std::unique_ptr<db::Statement> Prepare(const std::string& sql) override { return c_.Prepare(sql); }
    void StartTransaction() override { c_.StartTransaction(); }
    void Commit() override { c_.Commit(); }
    void Rollback() override { c_.Rollback(); }
    bool InTransaction() const override { return c_.InTransaction(); }
    std::unique_ptr<db::Connection> NewSession() override { return c_.NewSession(); }
    std::string DriverName() const override { return c_.DriverName(); }
    std::string LastError() const override { return c_.LastError(); }

protected:
    Base& c_;
};

}  // namespace dbtest
