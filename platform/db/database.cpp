// Database: a named session, either connected from its parameters or
// adopted from whoever opened it.
#include "platform/db/database.h"

#include <algorithm>
#include <mutex>

#include "platform/db/dataset.h"
#include "platform/db/internal.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace db {

namespace {

std::vector<Database*>& Live() {
    static std::vector<Database*> all;
    return all;
}

uint64_t g_liveGeneration = 0;

}  // namespace

uint64_t Database::LiveGeneration() { return g_liveGeneration; }

Database::Database() {
    Live().push_back(this);
    ++g_liveGeneration;
}

Database::Database(const std::string& name, const std::string& driverName) : Database() {
    DatabaseName = name;
    DriverName = driverName;
}

Database::~Database() {
    try {
        Close();
    } catch (...) {
    }
    // A dataset still open on it counts on it no longer.
    for (Dataset* ds : datasets_)
        if (ds->dueOn_ == this) ds->dueOn_ = nullptr;
    auto& all = Live();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    ++g_liveGeneration;
    internal::ForgetConnection(this);
}

Database* Database::Find(const std::string& name) {
    // Mostly asked by the name as written: that needs no folding.
    for (Database* d : Live())
        if (d->DatabaseName == name) return d;
    for (Database* d : Live())
        if (rtl::SameText(d->DatabaseName, name)) return d;
    return nullptr;
}

Database& Database::Get(const std::string& name) {
    Database* d = Find(name);
    if (!d) throw EDatabaseError("Database '" + name + "' not found");
    return *d;
}

ConnectionParams SplitParams(const StringList& lines) {
    ConnectionParams out;
    for (const auto& l : lines.Lines()) {
        auto eq = l.find('=');
        if (eq == std::string::npos) continue;
        out[rtl::AsciiUpperCase(rtl::Trim(l.substr(0, eq)))] = l.substr(eq + 1);
    }
    return out;
}

void Database::Open() {
    if (conn_) return;
    if (BeforeConnect) BeforeConnect(*this);
    if (DriverName.empty()) throw EDatabaseError("Database '" + DatabaseName + "': no driver given");
    owned_ = Connect(DriverName, SplitParams(Params));
    conn_ = owned_.get();
    // A failing handler leaves the database unconnected.
    rtl::ScopeExit refused([this] {
        conn_ = nullptr;
        owned_.reset();
    });
    if (AfterConnect) AfterConnect(*this);
    refused.Release();
}

void Database::Adopt(Connection* connection) {
    if (conn_) Close();
    owned_.reset();
    conn_ = connection;
}

void Database::Adopt(std::unique_ptr<Connection> connection) {
    if (conn_) Close();
    owned_ = std::move(connection);
    conn_ = owned_.get();
}

void Database::Close() {
    if (!conn_) return;
    if (BeforeDisconnect) BeforeDisconnect(*this);
    CloseDataSets();
    if (owned_ && owned_->InTransaction()) {
        try {
            owned_->Rollback();
        } catch (...) {
        }
    }
    conn_ = nullptr;
    owned_.reset();
    if (AfterDisconnect) AfterDisconnect(*this);
}

Connection& Database::CheckConnection() {
    if (!conn_) Open();
    return *conn_;
}

Connection* Database::Interpose(Connection* through) {
    Connection* before = &CheckConnection();
    conn_ = through;
    return before;
}

void Database::StartTransaction() {
    Connection& c = CheckConnection();
    if (c.InTransaction()) throw EDatabaseError("Database '" + DatabaseName + "': a transaction is already active");
    c.StartTransaction();
}

void Database::Commit() {
    Connection& c = CheckConnection();
    c.Commit();
}

void Database::Rollback() {
    Connection& c = CheckConnection();
    c.Rollback();
}

bool Database::InTransaction() const { return conn_ && conn_->InTransaction(); }

int64_t Database::Execute(const std::string& sql, const ParamList* params) {
    Connection& c = CheckConnection();
    try {
        auto st = c.Prepare(sql);
        if (params)
            for (int i = 0; i < params->Count(); ++i) {
                const Param& p = (*params)[i];
                st->Bind(p.Name, p.Value.IsEmpty() ? rtl::Null() : p.Value, p.DataType, p.ParamType);
            }
        st->Execute();
        return st->RowsAffected();
    } catch (EDatabaseError& e) {
        RaiseStatementError(e.Message, e.Code, sql);
    }
}

void Database::CloseDataSets() {
    for (Dataset* ds : std::vector<Dataset*>(datasets_)) ds->Close();
}

void Database::ApplyUpdates(const std::vector<Dataset*>& datasets) {
    StartTransaction();
    {
        rtl::ScopeExit rollback([this] { Rollback(); });
        for (Dataset* ds : datasets) ds->ApplyUpdates();
        Commit();
        rollback.Release();
    }
    for (Dataset* ds : datasets) ds->CommitUpdates();
}

void Database::AttachDataSet(Dataset* ds) {
    if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end()) datasets_.push_back(ds);
}

void Database::DetachDataSet(Dataset* ds) { datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), ds), datasets_.end()); }

}  // namespace db
