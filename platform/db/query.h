// Query: a dataset over an SQL statement with ":name" parameters on a
// Database; UpdateSql: the statements that write a query's changes;
// StoredProc: a server procedure with in, out and in-out parameters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/params.h"

namespace db {

class Query : public Dataset {
public:
    Query();
    explicit Query(const std::string& databaseName);
    ~Query() override;

    std::string DatabaseName;
    // A database object directly, in place of DatabaseName.
    void SetDatabase(Database* database) { database_ = database; }
    Database* GetDatabase() const;  // by DatabaseName when not set directly

    // Changing the text closes the query and re-parses Params, keeping the
    // values of the names that remain. "::" is an escaped colon.
    StringList SQL;
    ParamList Params;
    Param& ParamByName(const std::string& name) { return Params.ParamByName(name); }
    int ParamCount() const { return Params.Count(); }

    // Master-detail: parameters without a value take the value of the
    // master's field of the same name; the query reopens as the master moves.
    void SetDataSource(DataSource* master);
    DataSource* GetDataSource() const;

    // Kept for the familiar properties. Writes always go through
    // CachedUpdates / UpdateObject / OnUpdateRecord: no statement is made up
    // from the query's text.
    bool RequestLive = false;
    bool UniDirectional = false;

    // Runs a statement that returns no rows.
    void ExecSQL();
    int64_t RowsAffected() const { return rowsAffected_; }
    void Prepare();
    void UnPrepare();
    bool Prepared() const { return stmt_ != nullptr; }
    // The statement as sent to the driver.
    std::string Text() const { return SQL.Joined(); }

protected:
    void DoOpen(Source& source) override;
    void DoClose() override;
    void DoFetchDone() override;
    void DoFetchError(EDatabaseError& error) override;
    Database* UpdateDatabase() const override { return GetDatabase(); }
    Database* AttachedDatabase() const override { return attachedTo_; }
    std::string DescribeForErrors() const override;

private:
    class MasterLink;
    void SqlChanged();
    void MasterChanged();
    Database& CheckDatabase() const;
    void BindAll();
    Statement& PrepareStatement();
    // Prepared, bound with the parameters and run.
    Statement& ExecuteStatement();
    Database* database_ = nullptr;
    // The database DatabaseName found, at Database::LiveGeneration() foundAt_.
    mutable Database* found_ = nullptr;
    mutable uint64_t foundAt_ = 0;
    Database* attachedTo_ = nullptr;
    std::unique_ptr<MasterLink> masterLink_;
    std::unique_ptr<Statement> stmt_;
    Connection* stmtConn_ = nullptr;
    // A long text's layout, taken when the text changed (at SQL.Changes()
    // layoutAt_): its statements are prepared without looking it up again.
    std::shared_ptr<const BindLayout> layout_;
    uint64_t layoutAt_ = 0;
    // The statement's bind names, and each parameter's place among them (-1:
    // bound by name), found once for stmt_ (BindAll).
    std::vector<std::string> bindNames_;
    std::vector<int> bindPlaces_;
    // Each parameter's name when it was placed: the statement's own bind
    // name where the two are written alike (the statement outlives the
    // places), else a copy in placedCopies_.
    std::vector<const std::string*> placedAs_;
    std::vector<std::string> placedCopies_;
    int64_t rowsAffected_ = -1;
    bool userPrepared_ = false;
    bool reopening_ = false;
};

// The statements that write one changed row of a dataset. ":NAME" is the
// field's new value, ":OLD_NAME" the value the row had when read. An empty
// (or comment-only) statement writes nothing for its kind.
class UpdateSql {
public:
    std::string Name;
    StringList ModifySQL, InsertSQL, DeleteSQL;
    StringList& SQL(UpdateKind kind);
    // The dataset whose row is written; set by ApplyUpdates.
    Dataset* DataSet = nullptr;

    // Binds from the dataset's row being applied and runs the statement.
    void Apply(UpdateKind kind);
    void ExecSQL(UpdateKind kind) { Apply(kind); }
    int64_t RowsAffected() const { return rowsAffected_; }

private:
    int64_t rowsAffected_ = 0;
};

// A server procedure. On the ORACLE driver the call is the anonymous block
// "BEGIN name(:p1, :p2); END;" (a Result parameter makes it
// "BEGIN :Result := name(...); END;"); on ODBC the "{call name(?, ?)}" escape.
class StoredProc : public Dataset {
public:
    StoredProc();
    explicit StoredProc(const std::string& databaseName);
    ~StoredProc() override;

    std::string DatabaseName;
    void SetDatabase(Database* database) { database_ = database; }
    Database* GetDatabase() const;
    std::string StoredProcName;
    ParamList Params;
    Param& ParamByName(const std::string& name) { return Params.ParamByName(name); }
    int ParamCount() const { return Params.Count(); }

    // Runs the call; output and in-out parameters receive their values.
    void ExecProc();
    void Prepare() {}
    // The statement ExecProc sends on this database's driver.
    std::string CallText() const;

protected:
    void DoOpen(Source& source) override;

private:
    Database* database_ = nullptr;
};

}  // namespace db
