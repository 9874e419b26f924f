// MemTable: rows that live only in the client.
#include "platform/db/memtable.h"

#include "platform/rtl/scope.h"

namespace db {

// Builds the table's columns from FieldDefs at open and fills or empties its rows through the
// ordinary Dataset calls. CopyStructure has to come before the open, since DoOpen is what reads
// the definitions. LoadFromDataSet opens a closed table itself, then appends row by row.
MemTable::~MemTable() = default;

void MemTable::DoOpen(Source& source) {
    // Persistent fields (added before Open) win; else the definitions.
    for (const auto& d : FieldDefs.Items()) {
        ColumnInfo c;
        c.name = d.Name;
        c.type = d.DataType;
        c.size = d.Size;
        c.precision = d.Precision;
        c.scale = d.Scale;
        c.nullable = !d.Required;
        source.columns.push_back(c);
    }
}

void MemTable::EmptyTable() {
    if (!Active()) return;
    // A row still being edited is given up before the rows beneath it go.
    Cancel();
    ClearRows();
}

void MemTable::CopyStructure(const Dataset& source) {
    CheckInactive();
    FieldDefs.Clear();
    for (Field* f : source.FieldList()) {
        if (f->Kind() != FieldKind::Data) continue;
        FieldDefs.Add(f->FieldName(), f->DataType(), f->Size, f->Required);
    }
}

void MemTable::LoadFromDataSet(Dataset& source) {
    if (!Active()) Open();
    if (!source.Active()) throw EDatabaseError(source.Name + ": Cannot perform this operation on a closed dataset");
    Bookmark mark = source.GetBookmark();
    source.DisableControls();
    DisableControls();
    rtl::ScopeExit enable([&] {
        EnableControls();
        source.EnableControls();
    });
    // Declared after enable, so it runs first when an exception leaves the loop: the half-filled
    // row is cancelled while the controls are still disabled.
    rtl::ScopeExit refused([this] {
        if (State() == DataSetState::Insert) Cancel();
    });
    source.First();
    while (!source.Eof()) {
        Append();
        for (Field* f : FieldList()) {
            if (f->Kind() != FieldKind::Data) continue;
            // A field the source lacks keeps what Append gave it.
            if (Field* s = source.FindField(f->FieldName())) f->SetValue(s->Value());
        }
        Post();
        source.Next();
    }
    if (source.BookmarkValid(mark)) source.GotoBookmark(mark);
    refused.Release();
}

}  // namespace db
