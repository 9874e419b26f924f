// Database: one named session on a driver ("Data_Base"). Datasets find it by
// name in any letter case. It either connects from its parameter list (then
// runs AfterConnect) or adopts a connection someone else opened (the host's
// session) without connecting and without the handler.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/params.h"

namespace db {

class Dataset;

class Database {
public:
    Database();
    explicit Database(const std::string& name, const std::string& driverName = "");
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::string DatabaseName;
    std::string DriverName;  // "SQLITE", "ORACLE", "ODBC"
    StringList Params;       // "NAME=value" lines given to the driver
    bool KeepConnection = true;
    bool LoginPrompt = false;

    // Connects from DriverName and Params, then runs AfterConnect. Does
    // nothing when already connected (or adopted).
    void Open();
    // Closes every dataset open on it, then drops the connection (an
    // adopted one is left open for its owner).
    void Close();
    bool Connected() const { return conn_ != nullptr; }
    void SetConnected(bool on) { on ? Open() : Close(); }

    // Takes over a connection that is already open: no AfterConnect.
    void Adopt(Connection* connection);                     // the caller keeps it
    void Adopt(std::unique_ptr<Connection> connection);     // the database frees it
    Connection* Handle() const { return conn_; }
    Connection& CheckConnection();  // connects when needed
    // Test seam of the fault injector (faults.h): from now on statements,
    // transactions and new sessions go through `through`; the database's
    // own connection stays open and owned, datasets stay open. Returns the
    // connection used before.
    Connection* Interpose(Connection* through);

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Runs a statement with optional parameters (by name); rows affected.
    int64_t Execute(const std::string& sql, const ParamList* params = nullptr);

    int DataSetCount() const { return static_cast<int>(datasets_.size()); }
    Dataset* DataSets(int i) const { return datasets_.at(i); }
    void CloseDataSets();

    // Applies the cached updates of the datasets in one transaction and
    // commits them, as one unit.
    void ApplyUpdates(const std::vector<Dataset*>& datasets);

    std::function<void(Database&)> BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // The live database with this name, any letter case; nullptr when none.
    static Database* Find(const std::string& name);
    // Changes whenever a database is made or goes: a database found by name
    // stays the one found while this stands and it keeps the name.
    static uint64_t LiveGeneration();
    // As Find, but raises "Database 'X' not found".
    static Database& Get(const std::string& name);

    // Datasets tell the database they are open on it.
    void AttachDataSet(Dataset* ds);
    void DetachDataSet(Dataset* ds);
    // Whether a dataset open on it owes the rest of its first packet.
    bool FirstPacketDue() const { return firstPacketsDue_ > 0; }

private:
    friend class Dataset;
    Connection* conn_ = nullptr;
    std::unique_ptr<Connection> owned_;
    std::vector<Dataset*> datasets_;
    int firstPacketsDue_ = 0;
};

// Splits "NAME=value" lines into driver parameters with upper-case names.
ConnectionParams SplitParams(const StringList& lines);

}  // namespace db
