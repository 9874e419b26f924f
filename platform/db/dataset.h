// Datasets: a cursor over rows held in the client, with the states, events,
// fields, bookmarks, searches, client-side filters and cached updates that
// screens and grids work through. Query, StoredProc and MemTable derive from
// Dataset and only say where rows come from and where changes go.
//
// Rows are kept in the client once read, so moving back, bookmarks and
// searches over them never go back to the server. A query's rows are read
// in packets: Open reads the first and keeps the cursor open (a long list
// shown in a grid may leave the rest of it for later: LazyFirstPacket);
// whatever needs more (moving past the rows read, Last, RecordCount,
// searches, bookmarks, filters, sorting, editing) reads on, and a grid reads
// the next packet as it scrolls. The driver has the rest read before anything else runs on the
// session, so every row is the row as it was when the query ran.
//
// How a control or a grid links to a DataSource
// ---------------------------------------------
// A data-aware control owns a DataLink (derive from it) and points it at a
// DataSource with SetDataSource; the data source forwards what its dataset
// does to every link:
//   ActiveChanged()     the dataset opened or closed (re-find your Field*:
//                       a dataset's default fields are made anew on Open);
//   DataSetChanged()    the rows changed as a whole (open, refresh, filter,
//                       post, cancel, delete, insert): redraw everything;
//   DataSetScrolled()   the current row moved (default: DataSetChanged);
//   RecordChanged(f)    a value of the current row changed: f is the field,
//                       or nullptr when the whole row changed;
//   EditingChanged()    the dataset entered or left Edit/Insert;
//   UpdateData()        the dataset is about to post: a control holding
//                       typed text not yet written must write it into its
//                       field now (Field::SetText), or throw to stop the post.
// A control that wants to change a value calls DataLink::Edit() first (it
// puts the dataset into Edit when the data source's AutoEdit allows) and then
// writes the field. Grids read rows without moving the cursor through
// Dataset::RecordCount() and Dataset::DisplayTextAt()/ValueAt().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <unordered_map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/driver.h"
#include "platform/rtl/arena.h"
#include "platform/rtl/handler.h"
#include "platform/rtl/sparse_text.h"
#include "platform/rtl/variant.h"

namespace db {

class Database;
class Dataset;
struct FilterNode;
class DataSource;
class Field;
class UpdateSql;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };
constexpr DataSetState dsInactive = DataSetState::Inactive;
constexpr DataSetState dsBrowse = DataSetState::Browse;
constexpr DataSetState dsEdit = DataSetState::Edit;
constexpr DataSetState dsInsert = DataSetState::Insert;
constexpr DataSetState dsCalcFields = DataSetState::CalcFields;

enum class FieldKind { Data, Calculated, Lookup };

// Cached updates: what a row of the change log is.
enum class UpdateStatus : uint8_t { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };
// What an OnUpdateRecord / OnUpdateError handler decided.
enum class UpdateAction { Fail, Abort, Skip, Retry, Applied };

// Locate options; combine with |.
enum LocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = unsigned;
// Filter options; combine with |.
enum FilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using FilterOptions = unsigned;

// A position that survives moves, filters and sorts; invalid once its row
// is gone.
struct Bookmark {
    uint64_t id = 0;  // 0: no bookmark
    bool IsNull() const { return id == 0; }
    bool operator==(const Bookmark&) const = default;
};

using DataSetNotifyEvent = std::function<void(Dataset&)>;
using FieldNotifyEvent = rtl::Handler<void(Field&)>;

// ---------------------------------------------------------------------------
// A field's display or edit format. Assigning another one tells the
// controls that show the field, which read their text again: an edit shows
// its value in the format its field has now, as the grid beside it does.
class Field;
class FieldFormat {
public:
    explicit FieldFormat(Field& owner) : owner_(owner) {}
    FieldFormat(const FieldFormat&) = delete;
    FieldFormat& operator=(const FieldFormat& other) { return *this = other.text_; }
    FieldFormat& operator=(std::string text);
    FieldFormat& operator=(const char* text) { return *this = std::string(text ? text : ""); }

    operator const std::string&() const { return text_; }
    const std::string& str() const { return text_; }
    bool empty() const { return text_.empty(); }
    size_t size() const { return text_.size(); }
    size_t find(char c, size_t from = 0) const { return text_.find(c, from); }
    size_t find(const std::string& s, size_t from = 0) const { return text_.find(s, from); }

    friend bool operator==(const FieldFormat& a, std::string_view b) { return a.text_ == b; }
    friend std::string operator+(const FieldFormat& a, const FieldFormat& b) { return a.text_ + b.text_; }
    friend std::string operator+(const FieldFormat& a, const std::string& b) { return a.text_ + b; }
    friend std::string operator+(const std::string& a, const FieldFormat& b) { return a + b.text_; }
    friend std::ostream& operator<<(std::ostream& o, const FieldFormat& f) { return o << f.text_; }

private:
    Field& owner_;
    std::string text_;
};

// ---------------------------------------------------------------------------
// A field's Required mark: a post refuses the row while a marked data field
// is empty. Setting it tells the dataset, whose posts look through the fields
// only once one of them was marked.
class FieldRequired {
public:
    explicit FieldRequired(Field& owner) : owner_(owner) {}
    FieldRequired(const FieldRequired&) = delete;
    FieldRequired& operator=(const FieldRequired& other) { return *this = other.on_; }
    FieldRequired& operator=(bool on);
    operator bool() const { return on_; }

private:
    Field& owner_;
    bool on_ = false;
};

// The text a field of `type` gives of the value `v`, as Field::AsString
// gives it ("" for a null).
std::string FieldText(const rtl::Variant& v, FieldType type);

// ---------------------------------------------------------------------------
// Field: one column of the current row (or of the row a grid is drawing).
class Field {
public:
    Field(Dataset* dataset, std::string fieldName, FieldType type, int size = 0,
          FieldKind kind = FieldKind::Data);
    // Named by a text that outlives the field (the column description the
    // dataset keeps while its default fields live): no copy of it is made.
    Field(Dataset* dataset, const std::string* keptName, FieldType type, int size, FieldKind kind);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset* DataSet() const { return dataset_; }
    const std::string& FieldName() const { return *named_; }
    FieldType DataType() const { return type_; }
    FieldKind Kind() const { return kind_; }
    bool Calculated() const { return kind_ != FieldKind::Data; }
    bool IsBlob() const { return type_ == FieldType::Blob || type_ == FieldType::Memo; }
    int Index() const;  // position among the dataset's fields

    // The value of the current row; Null for a database NULL.
    rtl::Variant Value() const;
    // Writes the value (the dataset must be in Edit or Insert, or computing
    // calculated fields): OnValidate runs first and may throw to refuse it,
    // keeping the old value; then the value is stored and OnChange runs.
    void SetValue(const rtl::Variant& value);
    void SetValue(rtl::Variant&& value);  // the same, taking the value over
    // The value the row had when it was read (or last applied), Null for an
    // inserted row.
    rtl::Variant OldValue() const;
    rtl::Variant NewValue() const { return Value(); }

    bool IsNull() const;
    void Clear() { SetValue(rtl::Null()); }
    // Whether the character can be part of the text of a value of this
    // field's type: a number's digits, sign, separators and exponent; any
    // character for the other types.
    bool IsValidChar(char32_t c) const;

    std::string AsString() const;
    double AsFloat() const;
    int64_t AsInteger() const;
    rtl::TDateTime AsDateTime() const;
    bool AsBoolean() const;
    rtl::Currency AsCurrency() const;
    rtl::Variant AsVariant() const { return Value(); }
    rtl::Bytes AsBytes() const;
    // Writes the value's bytes (a blob or memo) to a file straight from the
    // row, without a copy of the value; a null value gives an empty file.
    void SaveToFile(const std::string& path) const;
    void SetAsString(const std::string& v);
    void SetAsFloat(double v);
    void SetAsInteger(int64_t v);
    void SetAsDateTime(rtl::TDateTime v);
    void SetAsBoolean(bool v);
    void SetAsCurrency(rtl::Currency v);
    void SetAsVariant(const rtl::Variant& v) { SetValue(v); }
    void SetAsBytes(const rtl::Bytes& v);

    // Text for showing (DisplayFormat, OnGetText) and for editing
    // (EditFormat, OnGetText with displayText false).
    std::string DisplayText() const;
    std::string Text() const;
    // Writes typed text: OnSetText when assigned, else the text converted to
    // the field's type with the pt-BR settings (empty text gives Null).
    void SetText(const std::string& text);
    std::string DisplayName() const { return DisplayLabel.empty() ? FieldName() : DisplayLabel.str(); }

    // Blob and memo fields: true once written since the row was read.
    bool Modified() const;

    // Properties, familiar names.
    rtl::SparseText DisplayLabel;
    FieldFormat DisplayFormat{*this};  // rtl::FormatFloat / rtl::FormatDateTime mask
    FieldFormat EditFormat{*this};
    rtl::SparseText EditMask;
    rtl::SparseText DisplayValues;  // Boolean: "Sim;Não"
    int DisplayWidth = 0;
    int Size = 0;        // characters for text
    int Precision = 0;
    int Scale = 0;
    bool Visible = true;
    bool ReadOnly = false;
    FieldRequired Required{*this};
    int Tag = 0;

    // Lookup fields: the value of LookupResultField in LookupDataSet where
    // LookupKeyFields equal this dataset's KeyFields (names joined by ';').
    Dataset* LookupDataSet = nullptr;
    rtl::SparseText LookupKeyFields;
    rtl::SparseText LookupResultField;
    rtl::SparseText KeyFields;

    FieldNotifyEvent OnChange;
    // Runs with the field already reading the proposed value; throwing
    // (e.g. rtl::Abort) refuses it and the old value comes back.
    FieldNotifyEvent OnValidate;
    rtl::Handler<void(Field&, std::string& text, bool displayText)> OnGetText;
    rtl::Handler<void(Field&, const std::string& text)> OnSetText;

private:
    friend class Dataset;
    friend class FieldFormat;
    friend class FieldRequired;
    // A format changed: the controls showing the field read it again.
    void FormatChanged();
    // Marked Required: the dataset's posts look for empty marked fields.
    void MarkedRequired();
    // The typed reads of a value that is not a packed fetched one.
    bool IsNullRead() const;
    std::string AsStringRead() const;
    double AsFloatRead() const;
    int64_t AsIntegerRead() const;
    Dataset* dataset_;
    std::string name_;                // its own name, when it is not a kept one
    const std::string* named_ = &name_;  // the name it goes by
    FieldType type_;
    FieldKind kind_;
    int slot_ = -1;     // position in the row's values
    int column_ = -1;   // result-set column feeding it, -1 for none
};

// ---------------------------------------------------------------------------
// Field definitions of a MemTable (or of a dataset built at run time).
struct FieldDef {
    std::string Name;
    FieldType DataType = FieldType::String;
    int Size = 0;
    bool Required = false;
    int Precision = 0;
    int Scale = 0;
};

class FieldDefs {
public:
    void Add(const std::string& name, FieldType type, int size = 0, bool required = false);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    const FieldDef& operator[](int i) const { return items_.at(i); }
    FieldDef& operator[](int i) { return items_.at(i); }
    int IndexOf(const std::string& name) const;  // -1 when absent
    const std::vector<FieldDef>& Items() const { return items_; }

private:
    std::vector<FieldDef> items_;
};

// ---------------------------------------------------------------------------
// DataLink: the observer a control or grid owns to follow a DataSource.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void SetDataSource(DataSource* source);
    DataSource* GetDataSource() const { return source_; }
    Dataset* DataSet() const;
    bool Active() const;   // linked to an open dataset
    bool Editing() const;  // that dataset is in Edit or Insert
    bool ReadOnly = false;
    // Puts the dataset into Edit when allowed (AutoEdit, not ReadOnly);
    // true when it is in Edit or Insert afterwards.
    bool Edit();

protected:
    friend class DataSource;
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() {}
    virtual void DataSetScrolled() { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(Field* /*field*/) {}
    // The field's display or edit format changed (its value did not).
    virtual void FieldFormatChanged(Field* /*field*/) {}
    virtual void EditingChanged() {}
    virtual void UpdateData() {}

private:
    DataSource* source_ = nullptr;
};

// A DataSource connects a dataset to the controls that show it.
class DataSource {
public:
    DataSource() = default;
    explicit DataSource(Dataset* dataset) { SetDataSet(dataset); }
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    std::string Name;
    bool AutoEdit = true;
    bool Enabled = true;

    void SetDataSet(Dataset* dataset);
    Dataset* DataSet() const { return dataset_; }
    DataSetState State() const;
    // Starts editing when AutoEdit and the dataset is browsing.
    void Edit();

    std::function<void(DataSource&, Field* field)> OnDataChange;
    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&)> OnUpdateData;

private:
    friend class Dataset;
    friend class DataLink;
    friend class Field;
    enum class Event { Active, DataSet, Scroll, Layout, Record, Format, State, UpdateData };
    void Notify(Event ev, Field* field = nullptr);
    void AddLink(DataLink* link);
    void RemoveLink(DataLink* link);
    void DataSetGone() { dataset_ = nullptr; }
    Dataset* dataset_ = nullptr;
    std::vector<DataLink*> links_;
    uint64_t removals_ = 0;  // links that left, ever: none while telling means all are still there
};

// ---------------------------------------------------------------------------
class Dataset {
public:
    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    std::string Name;
    int Tag = 0;

    // Open and close.
    void Open();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    DataSetState State() const { return state_; }
    // Editing a row: dsEdit or dsInsert, the states a Post or Cancel ends.
    bool Editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    // Closes and opens again, staying at the same position (RecNo).
    void Refresh();

    // Fields.
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) const;
    Field* FindField(std::string_view name) const;  // any letter case; nullptr when absent
    Field* FindField(const std::string& name) const { return FindField(std::string_view(name)); }
    Field* FindField(const char* name) const { return FindField(std::string_view(name)); }
    Field& FieldByName(std::string_view name) const;  // raises "Field 'X' not found"
    Field& FieldByName(const std::string& name) const { return FieldByName(std::string_view(name)); }
    Field& FieldByName(const char* name) const { return FieldByName(std::string_view(name)); }
    std::vector<Field*> FieldList() const;
    // Persistent fields, defined before Open: then only these exist, and
    // data fields bind to the result's columns by name.
    Field& AddField(const std::string& name, FieldType type, int size = 0);
    Field& AddCalcField(const std::string& name, FieldType type, int size = 0);
    Field& AddLookupField(const std::string& name, FieldType type, Dataset* lookupDataSet,
                          const std::string& lookupKeyFields, const std::string& lookupResultField,
                          const std::string& keyFields, int size = 0);
    void ClearFields();  // current row's fields to Null (Edit/Insert)

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecordCount() const;  // rows visible through the filter (reads every row)
    // Reading in packets (see above): the visible rows read so far, whether
    // the cursor is done, the next packet (the visible rows it added; the
    // controls are not told, the grid asking for it knows) and the rest.
    int FetchedRecordCount() const;
    bool AllRowsFetched() const;
    // A long list shown in a grid: Open reads only the row the cursor shows,
    // and the rest of the first packet comes as soon as anything looks past
    // it (the grid asking how many rows it shows, a move, a search, another
    // statement of the database), unannounced, as if Open had read it. An
    // error in those rows then shows there, as in any later packet; a list
    // with BLOB columns reads its first packet at the open all the same.
    bool LazyFirstPacket = false;
    int FetchMore();
    void FetchAll();
    static constexpr int kPacketRows = 50;
    // Bytes the client holds for the rows: their packed values with the
    // bookkeeping of each row (values taken out as Variants add their own).
    size_t RowMemory() const;
    int RecNo() const;        // 1-based, 0 when empty
    void SetRecNo(int recNo);

    // Bookmarks.
    Bookmark GetBookmark() const;
    void GotoBookmark(const Bookmark& bookmark);  // raises when not valid
    bool BookmarkValid(const Bookmark& bookmark) const;
    void FreeBookmark(Bookmark&) {}

    // Editing.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Runs UpdateData on the linked controls (their typed text into fields).
    void UpdateRecord();
    // Posts a pending edit or insert (cancels one where nothing was typed).
    void CheckBrowseMode();
    bool Modified() const { return modified_; }
    // Writable when not ReadOnly and the rows can go somewhere: a MemTable,
    // CachedUpdates, an UpdateObject or OnUpdateRecord. Without cached
    // updates a post or delete is written at once through the update object.
    bool CanModify() const;
    bool ReadOnly = false;
    // Appends a row with the given values (by field position) and posts it.
    void AppendRecord(const std::vector<rtl::Variant>& values);
    void InsertRecord(const std::vector<rtl::Variant>& values);

    // Searches. Field names are joined by ';'; values one per field.
    bool Locate(const std::string& keyFields, const std::vector<rtl::Variant>& keyValues,
                LocateOptions options = 0);
    bool Locate(const std::string& keyFields, const rtl::Variant& keyValue, LocateOptions options = 0) {
        return Locate(keyFields, std::vector<rtl::Variant>{keyValue}, options);
    }
    // The result field's value in the first matching row (Null when none);
    // the cursor does not move.
    rtl::Variant Lookup(const std::string& keyFields, const std::vector<rtl::Variant>& keyValues,
                        const std::string& resultField);
    rtl::Variant Lookup(const std::string& keyFields, const rtl::Variant& keyValue,
                        const std::string& resultField) {
        return Lookup(keyFields, std::vector<rtl::Variant>{keyValue}, resultField);
    }
    std::vector<rtl::Variant> LookupValues(const std::string& keyFields,
                                           const std::vector<rtl::Variant>& keyValues,
                                           const std::string& resultFields);

    // Client-side filter: Filter text such as "a = 1 and b = 'X*'" (and, or,
    // not, parentheses, = <> < > <= >=, IS NULL, IS NOT NULL; a trailing '*'
    // in a text compares the start) and/or OnFilterRecord, active while
    // Filtered. Changing them refilters an open dataset.
    void SetFilter(const std::string& text);
    const std::string& Filter() const { return filterText_; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return filtered_; }
    void SetFilterOptions(FilterOptions options);
    FilterOptions GetFilterOptions() const { return filterOptions_; }
    std::function<void(Dataset&, bool& accept)> OnFilterRecord;
    // Re-evaluates the filter (after OnFilterRecord's rule changed).
    void Refilter();

    // Sorting in the client (MemTable's SortOnFields, grids' title clicks).
    void SortOnFields(const std::string& fieldNames, bool caseInsensitive = true,
                      bool descending = false);

    // Controls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Cached updates.
    bool CachedUpdates = false;
    UpdateSql* UpdateObject = nullptr;
    // Writes the change log through OnUpdateRecord or the update object, in
    // change order. Outside a transaction it runs inside one of its own, so a
    // failure writes nothing. The log is kept until CommitUpdates; a failure
    // leaves it whole.
    void ApplyUpdates();
    void CommitUpdates();  // the applied log is dropped; rows become unchanged
    void CancelUpdates();  // every change of the log is undone
    void RevertRecord();   // undoes the current row's change
    bool UpdatesPending() const;
    UpdateStatus GetUpdateStatus() const;  // of the current row
    std::function<void(Dataset&, UpdateKind, UpdateAction&)> OnUpdateRecord;
    std::function<void(Dataset&, EDatabaseError&, UpdateKind, UpdateAction&)> OnUpdateError;

    // Events.
    DataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    DataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    DataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    DataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    DataSetNotifyEvent BeforeRefresh, AfterRefresh;
    DataSetNotifyEvent OnNewRecord, OnCalcFields;

    // For grids: reads a visible row (0-based) without moving the cursor or
    // firing scroll events. Calculated and lookup fields are computed.
    rtl::Variant ValueAt(int row, const Field& field) const;
    std::string DisplayTextAt(int row, const Field& field) const;
    // The bookmark of a visible row (0-based); null outside the rows.
    Bookmark BookmarkAt(int row) const;
    int ActiveRow() const { return cur_; }  // 0-based visible row, -1 when empty

protected:
    // What a subclass supplies: the columns and rows on open, and (when it
    // has no change log) the write of one change.
    struct Source {
        std::vector<ColumnInfo> columns;
        std::vector<std::vector<rtl::Variant>> rows;
        // Or an executed statement whose columns and rows Open takes itself.
        Statement* stream = nullptr;
    };
    virtual void DoOpen(Source& source) = 0;
    virtual void DoClose() {}
    // After Open has fetched a stream (or given up on it).
    virtual void DoFetchDone() {}
    // A fetch from the stream failed; raise the error as the subclass names
    // it (the default passes it on).
    virtual void DoFetchError(EDatabaseError& error) { throw error; }
    // Is the data there for writing without an update object (MemTable).
    virtual bool StoresInClient() const { return false; }
    // The database that a change log is applied on (nullptr for none).
    virtual Database* UpdateDatabase() const { return nullptr; }
    // The database the open dataset told it is open on (nullptr for none).
    virtual Database* AttachedDatabase() const { return nullptr; }
    virtual std::string DescribeForErrors() const { return Name; }

    void CheckActive() const;
    void CheckInactive() const;
    // Drops every row and the change log (the dataset stays open).
    void ClearRows();
    // Tells the controls; while they are disabled, notes that they are to
    // hear of it when enabled (a write costs no call then).
    void DataEvent(DataSource::Event ev, Field* field = nullptr) {
        if (disableCount_ > 0) {
            pendingChange_ = true;
            if (ev == DataSource::Event::Active) pendingActive_ = true;
            return;
        }
        if (!sources_.empty()) TellSources(ev, field);
    }

private:
    friend class Field;
    friend class DataSource;
    friend class UpdateSql;
    friend class Query;
    struct Row;
    // Rows are shared between the row list, the change log and the edit
    // buffer; the count lives in the row, and fetched rows sit in the
    // dataset's arena (a release there only runs the destructor).
    class RowPtr {
    public:
        RowPtr() = default;
        explicit RowPtr(Row* row);
        RowPtr(const RowPtr& o);
        RowPtr(RowPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
        RowPtr& operator=(RowPtr o) noexcept {
            std::swap(p_, o.p_);
            return *this;
        }
        ~RowPtr();
        Row* get() const { return p_; }
        Row* operator->() const { return p_; }
        Row& operator*() const { return *p_; }
        explicit operator bool() const { return p_ != nullptr; }
        void reset() { RowPtr().swap(*this); }
        // Lets go without touching the row: for rows of an arena about to
        // be cleared that own nothing apart.
        void Forget() { p_ = nullptr; }
        void swap(RowPtr& o) noexcept { std::swap(p_, o.p_); }
        bool operator==(const RowPtr& o) const { return p_ == o.p_; }

    private:
        Row* p_ = nullptr;
    };
    static RowPtr NewRow();
    static RowPtr NewRow(const Row& copy);
    void StartInsert(bool atEnd);

    // Fetched rows are kept packed until something needs them as Variants:
    // the row and its cells (rows.h) lie together in the arena.
    struct Cell {  // one packed value as read
        rtl::VarType type = rtl::VarType::Null;
        uint32_t len = 0;
        union {
            int64_t i;
            double d;
            const char* p;
        };
        Cell() : i(0) {}
    };
    bool PackedCell(const Field& f, Cell& out) const;
    // The bytes of `f`'s packed cell in the active row (null: NULL); false
    // when that row's values are not packed.
    bool PackedCellBytes(const Field& f, const uint8_t*& cell) const;
    static std::string CellText(const Cell& c) { return std::string(c.p, c.len); }
    // Lets go of every row, the change log and the edit buffer, then of the arena.
    void DropRows();
    // A row's cells are written into pack_ (cell `k` of `cells`), then
    // moved into the arena with the row.
    void PackBegin(int cells);
    void PackFixed(int k, rtl::VarType t, const void* value);
    void PackText(int k, rtl::VarType t, const char* data, size_t n);
    void PackVariant(int k, const rtl::Variant& v);
    Row* PackEnd();
    // A value the driver left in the store: its reader, kept with the rows.
    void PackLob(int k, std::shared_ptr<LobSource> lob);
    void PackAt(int k);
    rtl::Variant CellVariant(const Cell& c) const;
    Cell ReadCell(const Row& row, int column) const;
    void IndexCells(const Row& row) const;
    void Materialize(Row& row) const;
    // Reads the first packet of the stream (all of it when the driver cannot
    // keep the cursor open, or a filter is on).
    void StartFetch();
    // Reads up to `limit` rows (all when negative); lets go of the stream at
    // its end. The rows read.
    int FetchPacket(int limit);
    void PackFetched(Statement& st);
    void PackSlowly(Statement& st);
    // Which column each data field takes, worked out once per open, in slot
    // order (the order of the cells).
    void PlanPacking();
    struct PackPlan {
        int column;
        int slot;
        FieldType type;
        // How the column's last value was taken.
        uint8_t take;
        // What decided that take (its type, a reference, an empty text):
        // the next value like it is taken the same way.
        uint8_t seen;
    };
    // Reads on until the visible row `index` (0-based) exists or the stream
    // ends; true when it exists. Controls hear of rows read on the way.
    bool EnsureRow(int index) const;
    // The rest of the first packet, when Open left it (see above).
    void ReadFirstPacket() const;
    // Marks that the rest of the first packet is owed, counted on the
    // database the dataset is open on: a statement about to run asks that
    // database's lists only when one owes it.
    void SetFirstPacketDue(bool due);
    friend class Database;
    Database* dueOn_ = nullptr;
    void FetchRest(bool notify);
    void EndStream();  // lets go of the stream (DoFetchDone)
    int FindVisible(uint64_t id) const;

    Row* ActiveRowData() const;
    const rtl::Variant& ReadSlot(const Field& f) const;
    // A data value of the row being edited or inserted, as the edit has it.
    const rtl::Variant& EditValue(int slot) const;
    rtl::Variant ReadOldSlot(const Field& f) const;
    bool SlotModified(const Field& f) const;
    // Converts the value for the field and stores it in the row being edited
    // (or being worked out); the value is taken over.
    void WriteSlot(Field& f, rtl::Variant&& v);
    void CalcRow(Row& row) const;
    void Rebuild(uint64_t keepId);
    // Every row is visible: no filter decides, and the view holds them all
    // (but the `added` rows just put into the row list).
    bool ShowsEveryRow(size_t added = 0) const;
    // Lets go of the edit buffer (kept for the next Edit when nobody holds it).
    void DropEdit();
    bool Accept(Row& row) const;
    bool MatchRow(Row& row, const std::vector<Field*>& keys, const std::vector<rtl::Variant>& values,
                  LocateOptions options) const;
    std::vector<Field*> ResolveFields(const std::string& names) const;
    void SetState(DataSetState s);
    void TellSources(DataSource::Event ev, Field* field);
    void DoScroll(const std::function<void()>& move);
    void ApplyChange(Row& row, UpdateKind kind);
    void WriteNow(Row& row, UpdateKind kind);
    void LogChange(const RowPtr& row, UpdateStatus status);
    Field& NewField(const std::string& name, FieldType type, int size, FieldKind kind);
    void BindFields(const std::vector<ColumnInfo>& columns, std::shared_ptr<const void> kept);

    DataSetState state_ = DataSetState::Inactive;
    // Default fields lie side by side in one block, made at each open (a
    // wide result has hundreds); persistent ones are allocated one by one.
    struct FieldDrop {
        bool pooled = false;
        void operator()(Field* f) const;
    };
    // What keeps the column description whose names default fields go by
    // (declared first: it goes after the fields and the names' index).
    std::shared_ptr<const void> columnsKept_;
    std::unique_ptr<std::byte[]> fieldBlock_;  // before fields_: it goes after them
    std::vector<std::unique_ptr<Field, FieldDrop>> fields_;
    void DropFields();
    // Some field was marked Required since the fields were made.
    bool requiredMarked_ = false;
    // FindField's answers (nullptr too) by the name as it was asked: a screen
    // asks the same few names of a wide row over and over. An open table
    // looked up without a copy of the name; forgotten whenever the fields change.
    class NameCache {
    public:
        // The answer kept for the name, nullptr when it was never asked.
        Field* const* Find(std::string_view name) const;
        void Add(std::string_view name, Field* field);
        void Clear();

    private:
        struct Slot {
            uint64_t hash = 0;
            std::string name;
            Field* field = nullptr;
            bool used = false;
        };
        static uint64_t Hash(std::string_view name);
        std::vector<Slot> slots_;  // a power of two, at most half used
        size_t used_ = 0;
    };
    mutable NameCache byName_;
    // The value last read of each data field of a packed row, by slot.
    mutable std::vector<rtl::Variant> read_;
    bool persistentFields_ = false;
    int dataSlots_ = 0;
    // The arena is declared before every holder of rows so it goes last.
    rtl::Arena arena_;  // fetched rows with their values
    std::vector<std::shared_ptr<LobSource>> lobs_;  // the packed rows' values left in the store
    std::string pack_;       // the values of the row being packed
    std::vector<uint64_t> packBits_;   // its cells that hold one
    int packedCells_ = 0;    // cells of each packed row
    // Where each cell of the packed row last read starts (0: NULL), by slot:
    // a list is read field by field, row after row, so its cells are found
    // once a row instead of by walking them on every read. Packed bytes are
    // never moved or reused until the arena is cleared.
    mutable const uint8_t* cellsOf_ = nullptr;
    mutable std::vector<uint16_t> cellAt_;
    // cellAt_ of a row before its cells are found, by slot: 0 for the fields
    // a fetched row packs, kNoCell for the others (no column, calculated),
    // so that the usual read tells them apart without the field. Made at
    // each fetch, as the fields and their columns stand then.
    static constexpr uint16_t kNoCell = 0xffff;
    mutable std::vector<uint16_t> cellsBlank_;
    mutable bool blankChanged_ = true;  // cellAt_ is to start again from cellsBlank_
    void BlankCells() const;
    // When those cells are the browsed row's: its place in the view and the
    // list's version then. A read in Browse at the same place and version
    // goes straight to the cells, without the view and the row.
    mutable int cellsCur_ = -1;
    mutable uint64_t cellsVersion_ = 0;
    // Changes whenever a place in the view may come to hold another row, or
    // a row's packed values are let go (appended rows change nothing).
    mutable uint64_t rowsVersion_ = 1;
    // Some row of the list lives apart or holds values of its own: the rows
    // are let go one by one, not with the arena alone.
    mutable bool rowsOwnStorage_ = false;
    void RowsChanged() const { ++rowsVersion_; }
    bool PackedCellBytesOfRow(const Field& f, const uint8_t*& cell) const;
    std::vector<RowPtr> rows_;      // every live row, in order
    Statement* stream_ = nullptr;   // the open cursor still holding rows
    bool fetching_ = false;
    bool firstPacketDue_ = false;  // Open read the first row only
    bool finishAsked_ = false;  // the session asked for the rest during a fetch
    uint64_t fetchedId_ = 0;        // rows read from the stream so far
    std::vector<RawValue> raw_;
    std::vector<PackPlan> plan_;
    bool packed_ = false;
    std::vector<int> view_;         // indices into rows_ passing the filter
    int cur_ = -1;                  // index into view_
    bool eof_ = true, bof_ = true;
    RowPtr edit_;                   // the row being edited or inserted
    // In Edit: the row being edited. The buffer holds only the data values
    // written since (written_), and reads the others from the row, which
    // stays as it is until the post (and gives the old values).
    RowPtr editOf_;
    std::vector<uint8_t> written_;  // per data slot
    RowPtr spare_;                  // an edit buffer let go, reused by the next Edit
    int insertAt_ = -1;             // position in rows_ of an inserted row
    bool modified_ = false;
    mutable Row* override_ = nullptr;  // row read by ValueAt or while applying
    std::vector<RowPtr> log_;       // change log, in change order
    std::vector<RowPtr> deleted_;   // deleted rows waiting for CommitUpdates
    std::string filterText_;
    std::shared_ptr<FilterNode> filterTree_;
    bool filtered_ = false;
    FilterOptions filterOptions_ = 0;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    bool pendingActive_ = false;
    bool calculating_ = false;
    uint64_t insertedCount_ = 0;
    std::vector<DataSource*> sources_;
};

// The rows and the fields' fast reads of their packed values: defined here so
// that a loop over a list's fields reads a fetched value without a call.
namespace rows {

// A vector that most rows never fill: one pointer until it gets elements.
template <class T>
class Sparse {
public:
    Sparse() = default;
    Sparse(const Sparse& o) : v_(o.v_ ? std::make_unique<std::vector<T>>(*o.v_) : nullptr) {}
    Sparse& operator=(const Sparse& o) {
        v_ = o.v_ ? std::make_unique<std::vector<T>>(*o.v_) : nullptr;
        return *this;
    }
    bool empty() const { return !v_ || v_->empty(); }
    size_t size() const { return v_ ? v_->size() : 0; }
    size_t capacity() const { return v_ ? v_->capacity() : 0; }
    void clear() { v_.reset(); }
    template <class It>
    void assign(It first, It last) { Get().assign(first, last); }
    void resize(size_t n) { Get().resize(n); }
    typename std::vector<T>::reference operator[](size_t i) { return (*v_)[i]; }
    typename std::vector<T>::const_reference operator[](size_t i) const { return (*v_)[i]; }
    auto begin() { return Get().begin(); }
    auto end() { return Get().end(); }

private:
    std::vector<T>& Get() {
        if (!v_) v_ = std::make_unique<std::vector<T>>();
        return *v_;
    }
    std::unique_ptr<std::vector<T>> v_;
};

inline const unsigned char* ReadLength(const unsigned char* q, uint32_t& len) {
    len = 0;
    for (int shift = 0;; shift += 7) {
        len |= static_cast<uint32_t>(*q & 0x7f) << shift;
        if (!(*q++ & 0x80)) break;
    }
    return q;
}

// The 8 bytes of a packed cell that holds a number, a date or a flag of
// type `type`; false for any other cell.
inline bool Fixed(const uint8_t* cell, rtl::VarType type, void* out) {
    if (*cell != static_cast<uint8_t>(type)) return false;
    std::memcpy(out, cell + 1, 8);
    return true;
}

}  // namespace rows

// Kept small: a long list holds one per row.
struct Dataset::Row {
    uint64_t id = 0;
    std::vector<rtl::Variant> values;  // data slots, then calculated slots
    rows::Sparse<rtl::Variant> old;    // data values as read; empty: same as values
    rows::Sparse<bool> blobModified;   // empty: none
    uint64_t nextId = 0;  // deleted rows: the row that followed, for CancelUpdates
    // While the values are packed: the row's cells (the layout below).
    const uint8_t* packed = nullptr;
    uint32_t refs = 0;
    UpdateStatus status = UpdateStatus::Unmodified;
    bool calcValid = false;
    bool inLog = false;
    bool pooled = false;  // lives in the arena
};

inline Dataset::Row* Dataset::ActiveRowData() const {
    if (override_) return override_;
    if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && edit_) return edit_.get();
    if (cur_ >= 0 && cur_ < static_cast<int>(view_.size())) return rows_[view_[cur_]].get();
    return nullptr;
}

inline bool Dataset::PackedCellBytes(const Field& f, const uint8_t*& cell) const {
    // The usual read of a list: a field of the browsed row, whose cells are
    // indexed already. Told in one test, as it comes for every field. (The
    // rows stop being packed only when they are let go, which changes the
    // version: cells indexed at this version are packed ones.)
    const uint64_t other = static_cast<uint64_t>(static_cast<uint32_t>(cur_ ^ cellsCur_)) |
                           (cellsVersion_ ^ rowsVersion_) |
                           static_cast<uint64_t>(static_cast<int>(state_) ^ static_cast<int>(DataSetState::Browse)) |
                           reinterpret_cast<uintptr_t>(override_);
    if (!other) [[likely]] {
        const uint16_t at = cellAt_[static_cast<size_t>(f.slot_)];
        if (at == kNoCell) return false;
        cell = at ? cellsOf_ + at : nullptr;
        return true;
    }
    if (f.column_ < 0 || f.kind_ != FieldKind::Data || !packed_) return false;
    return PackedCellBytesOfRow(f, cell);
}

inline bool Field::IsNull() const {
    if (const uint8_t* cell; dataset_->PackedCellBytes(*this, cell)) return !cell;
    return IsNullRead();
}

inline std::string Field::AsString() const {
    if (const uint8_t* cell; (type_ == FieldType::String || type_ == FieldType::Memo) &&
                             dataset_->PackedCellBytes(*this, cell)) {
        if (!cell) return std::string();
        // A text kept within its row: its length, then its bytes.
        if (*cell == static_cast<uint8_t>(rtl::VarType::String)) {
            uint32_t len;
            const unsigned char* p = rows::ReadLength(cell + 1, len);
            return std::string(reinterpret_cast<const char*>(p), len);
        }
    }
    return AsStringRead();
}

inline double Field::AsFloat() const {
    if (const uint8_t* cell; dataset_->PackedCellBytes(*this, cell)) {
        if (!cell) return 0;
        if (double d; rows::Fixed(cell, rtl::VarType::Float, &d)) return d;
        if (int64_t i; rows::Fixed(cell, rtl::VarType::Integer, &i)) return static_cast<double>(i);
    }
    return AsFloatRead();
}

inline int64_t Field::AsInteger() const {
    if (const uint8_t* cell; dataset_->PackedCellBytes(*this, cell)) {
        if (!cell) return 0;
        if (int64_t i; rows::Fixed(cell, rtl::VarType::Integer, &i)) return i;
    }
    return AsIntegerRead();
}

}  // namespace db
