// Query, UpdateSql and StoredProc: the datasets and statements that talk to
// a Database through its driver.
#include "platform/db/query.h"

#include <algorithm>
#include <unordered_map>

#include "platform/db/bind_names.h"
#include "platform/db/internal.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace db {

namespace {

// True when a statement holds nothing but blanks and comments: update
// objects use such statements to keep rows in the client only.
bool IsBlankSql(const std::string& sql) {
    size_t i = 0, n = sql.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (c <= ' ' || c == ';') {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t e = sql.find('\n', i);
            i = e == std::string::npos ? n : e + 1;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else {
            return false;
        }
    }
    return true;
}

rtl::Variant BindValue(const rtl::Variant& v) { return v.IsEmpty() ? rtl::Null() : v; }

FieldType TypeOf(const Param& p) {
    if (p.DataType != FieldType::Unknown) return p.DataType;
    switch (p.Value.Type()) {
        case rtl::VarType::Integer: return FieldType::Integer;
        case rtl::VarType::Float: return FieldType::Float;
        case rtl::VarType::Currency: return FieldType::Currency;
        case rtl::VarType::Boolean: return FieldType::Boolean;
        case rtl::VarType::DateTime: return FieldType::DateTime;
        case rtl::VarType::Blob: return FieldType::Blob;
        default: return FieldType::String;
    }
}

}  // namespace

// Follows the master's data source: the detail reopens with the master's
// current values whenever the master moves or its key fields change.
class Query::MasterLink : public DataLink {
public:
    explicit MasterLink(Query& q) : q_(q) {}

protected:
    void ActiveChanged() override { q_.MasterChanged(); }
    void DataSetChanged() override { q_.MasterChanged(); }
    void DataSetScrolled() override { q_.MasterChanged(); }
    // How the master's fields show changes none of their values.
    void LayoutChanged() override {}
    void RecordChanged(Field* f) override {
        if (!f || q_.Params.FindParam(f->FieldName())) q_.MasterChanged();
    }

private:
    Query& q_;
};

Query::Query() {
    SQL.OnChange = [this] { SqlChanged(); };
}

Query::Query(const std::string& databaseName) : Query() { DatabaseName = databaseName; }

Query::~Query() {
    reopening_ = true;  // leaving the master must not reopen us now
    masterLink_.reset();
    try {
        Close();
    } catch (...) {
    }
    stmt_.reset();
    if (attachedTo_) attachedTo_->DetachDataSet(this);
}

Database* Query::GetDatabase() const {
    if (database_) return database_;
    // Asked several times at every open: the one found stands while no
    // database came or went and it still goes by the name as written.
    const uint64_t live = Database::LiveGeneration();
    if (found_ && foundAt_ == live && found_->DatabaseName == DatabaseName) return found_;
    found_ = Database::Find(DatabaseName);
    foundAt_ = live;
    return found_;
}

Database& Query::CheckDatabase() const {
    Database* db = GetDatabase();
    if (!db) throw EDatabaseError((Name.empty() ? "" : Name + ": ") + "Database '" + DatabaseName + "' not found");
    return *db;
}

void Query::SqlChanged() {
    Close();
    UnPrepare();
    Params.ParseSQL(SQL.Joined(), true);
    layout_ = KeptLayoutOf(SQL.Joined());
    layoutAt_ = SQL.Changes();
}

DataSource* Query::GetDataSource() const { return masterLink_ ? masterLink_->GetDataSource() : nullptr; }

void Query::SetDataSource(DataSource* master) {
    if (GetDataSource() == master) return;
    if (!master) {
        masterLink_.reset();
        return;
    }
    if (!masterLink_) masterLink_ = std::make_unique<MasterLink>(*this);
    masterLink_->SetDataSource(master);
}

void Query::MasterChanged() {
    if (!Active() || reopening_) return;
    reopening_ = true;
    rtl::ScopeExit done([this] { reopening_ = false; });
    if (State() == DataSetState::Edit || State() == DataSetState::Insert) Cancel();
    Close();
    Open();
}

Statement& Query::PrepareStatement() {
    Connection& c = CheckDatabase().CheckConnection();
    if (stmt_ && stmtConn_ == &c) return *stmt_;
    stmt_.reset();
    bindNames_.clear();
    bindPlaces_.clear();
    placedAs_.clear();
    stmt_ = layout_ && layoutAt_ == SQL.Changes() ? c.PrepareText(layout_) : c.Prepare(SQL.Joined());
    stmtConn_ = &c;
    return *stmt_;
}

Statement& Query::ExecuteStatement() {
    // The statement may still hold this dataset's rows: they are read first.
    FetchAll();
    // The other lists of the database read the first packet they owe, as
    // they would have at their open: one that ends within it lets go of its
    // cursor, so this statement finds the session as it would have then.
    if (Database* db = GetDatabase(); db && db->FirstPacketDue())
        for (int i = 0; i < db->DataSetCount(); ++i) db->DataSets(i)->ReadFirstPacket();
    Statement& st = PrepareStatement();
    BindAll();
    st.Execute();
    return st;
}

void Query::Prepare() {
    try {
        PrepareStatement();
    } catch (EDatabaseError& e) {
        RaiseStatementError(e.Message, e.Code, Text());
    }
    userPrepared_ = true;
}

void Query::UnPrepare() {
    FetchAll();
    stmt_.reset();
    bindNames_.clear();
    bindPlaces_.clear();
    placedAs_.clear();
    stmtConn_ = nullptr;
    userPrepared_ = false;
}

void Query::BindAll() {
    // Through the link: it forgets a data source that is freed first.
    Dataset* master = masterLink_ ? masterLink_->DataSet() : nullptr;
    // Each parameter's place among the statement's binds, found once for the
    // statement (again when the list changed): a long INSERT run row after
    // row binds by place, without a search by name.
    // The names they were placed under stand for them: a parameter renamed
    // since is placed again.
    bool places = static_cast<int>(bindPlaces_.size()) == Params.Count();
    for (int i = 0; places && i < Params.Count(); ++i) places = Params[i].Name == *placedAs_[static_cast<size_t>(i)];
    if (!places) {
        const std::vector<std::string>* held = stmt_->HeldBindNames();
        if (!held) bindNames_ = stmt_->BindNames();
        const std::vector<std::string>& bindNames = held ? *held : bindNames_;
        bindPlaces_.assign(static_cast<size_t>(Params.Count()), -1);
        placedAs_.clear();
        placedAs_.reserve(static_cast<size_t>(Params.Count()));
        placedCopies_.clear();
        // The list parsed from the text names the binds in the statement's
        // order (distinct names, as every driver gives them): a parameter is
        // found at its own place, and only one that is not is looked up.
        std::unordered_map<std::string, int> byName;
        for (int i = 0; i < Params.Count(); ++i) {
            const std::string& name = Params[i].Name;
            const size_t own = static_cast<size_t>(i);
            const bool alike = own < bindNames.size() && name == bindNames[own];
            if (alike) {
                placedAs_.push_back(&bindNames[own]);
            } else {
                // Reserved whole at the first: placedAs_ points into it.
                if (placedCopies_.empty()) placedCopies_.reserve(static_cast<size_t>(Params.Count()));
                placedAs_.push_back(&placedCopies_.emplace_back(name));
            }
            if (alike || (own < bindNames.size() && rtl::AsciiSameText(name, bindNames[own]))) {
                bindPlaces_[own] = i;
                continue;
            }
            if (byName.empty())
                for (size_t k = 0; k < bindNames.size(); ++k)
                    byName.try_emplace(rtl::AsciiUpperCase(bindNames[k]), static_cast<int>(k));
            if (auto at = byName.find(rtl::AsciiUpperCase(name)); at != byName.end()) bindPlaces_[own] = at->second;
        }
    }
    static const rtl::Variant kNull = rtl::Null();
    for (int i = 0; i < Params.Count(); ++i) {
        Param& p = Params[i];
        const int at = bindPlaces_[static_cast<size_t>(i)];
        auto bind = [&](const rtl::Variant& v, FieldType t) {
            if (at >= 0) stmt_->Bind(at, v, t, p.ParamType);
            else stmt_->Bind(p.Name, v, t, p.ParamType);
        };
        if (!p.File.empty() && p.Value.IsNull()) {
            if (!stmt_->BindFile(p.Name, p.File)) {
                const std::string bytes = rtl::ReadFileBytes(p.File);
                bind(rtl::Variant(rtl::Bytes(bytes.begin(), bytes.end())), TypeOf(p));
            }
            continue;
        }
        FieldType t = TypeOf(p);
        if (!p.Value.IsEmpty()) {
            // The parameter's own value, uncopied: it stands until the run.
            if (at >= 0) stmt_->BindKept(at, p.Value, t, p.ParamType);
            else stmt_->Bind(p.Name, p.Value, t, p.ParamType);
            continue;
        }
        rtl::Variant v;
        if (master) {
            if (Field* f = master->Active() ? master->FindField(p.Name) : nullptr) {
                v = f->Value();
                if (p.DataType == FieldType::Unknown) t = f->DataType();
            } else if (!master->Active()) {
                v = rtl::Null();
            }
        }
        if (v.IsEmpty() && p.ParamType != ParamDir::Output && p.ParamType != ParamDir::Result)
            throw EDatabaseError("No value for parameter '" + p.Name + "'");
        bind(v.IsEmpty() ? kNull : v, t);
    }
}

void Query::DoOpen(Source& source) {
    Database& db = CheckDatabase();
    const std::string& sql = SQL.Joined();
    if (IsBlankSql(sql)) throw EDatabaseError((Name.empty() ? "" : Name + ": ") + "No SQL statement available");
    {
        // A statement the user did not prepare goes with a failure.
        rtl::ScopeExit failed([this] {
            if (!userPrepared_) UnPrepare();
        });
        try {
            Statement& st = ExecuteStatement();
            if (st.Columns().empty()) throw EDatabaseError("The statement does not return a result set");
            source.stream = &st;  // Open fetches the rows, then DoFetchDone
        } catch (EDatabaseError& e) {
            RaiseStatementError(e.Message, e.Code, sql);
        }
        failed.Release();
    }
    db.AttachDataSet(this);
    attachedTo_ = &db;
}

void Query::DoFetchDone() {
    if (!userPrepared_) UnPrepare();
}

void Query::DoFetchError(EDatabaseError& error) { RaiseStatementError(error.Message, error.Code, Text()); }

void Query::DoClose() {
    if (attachedTo_) {
        attachedTo_->DetachDataSet(this);
        attachedTo_ = nullptr;
    }
}

void Query::ExecSQL() {
    CheckDatabase();
    // A statement the user did not prepare lives for this run only.
    rtl::ScopeExit done([this] {
        if (!userPrepared_) UnPrepare();
    });
    try {
        Statement& st = ExecuteStatement();
        rowsAffected_ = st.RowsAffected();
        for (int i = 0; i < Params.Count(); ++i) {
            Param& p = Params[i];
            if (p.ParamType != ParamDir::Input) p.Value = st.OutValue(p.Name);
        }
    } catch (EDatabaseError& e) {
        // The text joined only for the error: a run joins none.
        RaiseStatementError(e.Message, e.Code, Text());
    }
}

std::string Query::DescribeForErrors() const { return Name; }

// ---------------------------------------------------------------------------

StringList& UpdateSql::SQL(UpdateKind kind) {
    switch (kind) {
        case UpdateKind::Insert: return InsertSQL;
        case UpdateKind::Delete: return DeleteSQL;
        default: return ModifySQL;
    }
}

void UpdateSql::Apply(UpdateKind kind) {
    rowsAffected_ = 0;
    const std::string sql = SQL(kind).Joined();
    if (IsBlankSql(sql)) return;
    if (!DataSet) throw EDatabaseError("UpdateSql '" + Name + "': no dataset");
    Database* db = DataSet->UpdateDatabase();
    if (!db) throw EDatabaseError("UpdateSql '" + Name + "': the dataset has no database");
    try {
        auto st = db->CheckConnection().Prepare(sql);
        for (const std::string& name : st->BindNames()) {
            Field* f = nullptr;
            bool old = false;
            if (name.size() > 4 && rtl::AsciiUpperCase(name.substr(0, 4)) == "OLD_") {
                f = DataSet->FindField(name.substr(4));
                old = f != nullptr;
            }
            if (!f) f = DataSet->FindField(name);
            if (!f) throw EDatabaseError("Field '" + (name.size() > 4 && rtl::AsciiUpperCase(name.substr(0, 4)) == "OLD_" ? name.substr(4) : name) + "' not found for parameter '" + name + "'");
            st->Bind(name, old ? f->OldValue() : f->Value(), f->DataType());
        }
        st->Execute();
        rowsAffected_ = st->RowsAffected();
    } catch (EDatabaseError& e) {
        RaiseStatementError(e.Message, e.Code, sql);
    }
}

// ---------------------------------------------------------------------------

StoredProc::StoredProc() = default;
StoredProc::StoredProc(const std::string& databaseName) { DatabaseName = databaseName; }
StoredProc::~StoredProc() = default;

Database* StoredProc::GetDatabase() const { return database_ ? database_ : Database::Find(DatabaseName); }

std::string StoredProc::CallText() const {
    Database* db = GetDatabase();
    if (!db) throw EDatabaseError("Database '" + DatabaseName + "' not found");
    std::string driver = rtl::AsciiUpperCase(db->Handle() ? db->Handle()->DriverName() : db->DriverName);
    std::string result, args;
    for (int i = 0; i < Params.Count(); ++i) {
        const Param& p = Params[i];
        if (p.ParamType == ParamDir::Result) {
            result = ":" + p.Name;
            continue;
        }
        if (!args.empty()) args += ", ";
        args += ":" + p.Name;
    }
    // Built by appending: the optimiser warns (wrongly) about the chained form.
    std::string text;
    if (driver == "ORACLE") {
        text = "BEGIN ";
        if (!result.empty()) text.append(result).append(" := ");
        text.append(StoredProcName);
        if (!args.empty()) text.append("(").append(args).append(")");
        return text.append("; END;");
    }
    if (driver == "ODBC") {
        text = "{";
        if (!result.empty()) text.append(result).append(" = ");
        return text.append("call ").append(StoredProcName).append("(").append(args).append(")}");
    }
    throw EDatabaseError("Stored procedures are not supported by the " + driver + " driver");
}

void StoredProc::ExecProc() {
    Database* db = GetDatabase();
    if (!db) throw EDatabaseError("Database '" + DatabaseName + "' not found");
    db->CheckConnection();
    const std::string sql = CallText();
    try {
        auto st = db->CheckConnection().Prepare(sql);
        for (int i = 0; i < Params.Count(); ++i) {
            const Param& p = Params[i];
            if (p.Value.IsEmpty() && (p.ParamType == ParamDir::Input))
                throw EDatabaseError("No value for parameter '" + p.Name + "'");
            st->Bind(p.Name, BindValue(p.Value), TypeOf(p), p.ParamType);
        }
        st->Execute();
        for (int i = 0; i < Params.Count(); ++i) {
            Param& p = Params[i];
            if (p.ParamType != ParamDir::Input) p.Value = st->OutValue(p.Name);
        }
    } catch (EDatabaseError& e) {
        RaiseStatementError(e.Message, e.Code, sql);
    }
}

void StoredProc::DoOpen(Source&) {
    throw EDatabaseError("StoredProc '" + StoredProcName + "' returns no rows: use ExecProc");
}

}  // namespace db
