// MemTable: a dataset whose rows live only in the client (the screens'
// memory tables and mark columns). Fields come from FieldDefs (or from
// persistent fields added before Open); everything else is the Dataset
// interface, cached updates included: with CachedUpdates the change log works
// as on a query, and ApplyUpdates without an update object or OnUpdateRecord
// simply accepts the rows.
#pragma once

#include "platform/db/dataset.h"

namespace db {

class MemTable : public Dataset {
public:
    MemTable() = default;
    ~MemTable() override;

    db::FieldDefs FieldDefs;

    // Opens empty with the defined fields.
    void CreateDataSet() { Open(); }
    // Removes every row (the table stays open).
    void EmptyTable();
    // Field definitions taken from another dataset's fields.
    void CopyStructure(const Dataset& source);
    // Appends every row of the source (fields matched by name).
    void LoadFromDataSet(Dataset& source);

protected:
    void DoOpen(Source& source) override;
    bool StoresInClient() const override { return true; }
};

}  // namespace db
