// Grids: the plain data grid, the table and banded views with grouping,
// sorting, summaries and custom drawing, the grid site and the control grid.
#include "platform/ui/grids.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace ui {

namespace {
// The rows Page Up and Page Down move a grid by.
constexpr int kGridPageRows = 10;
}  // namespace

namespace {

// A row of the dataset exists: read already, or read on to it (a list reads
// its rows in packets).
bool HasRecord(const db::Dataset* ds, int record) {
    // The fetched count is asked first, so a row already read is answered without reaching
    // RecordCount. With 50 rows fetched, record 49 passes on the first test and record 50 goes on
    // to the second. A null dataset or a negative record is false before either count is asked.
    return ds && record >= 0 && (record < ds->FetchedRecordCount() || record < ds->RecordCount());
}

// Dates and booleans are taken in beside what IsNumeric accepts, because sorting, detail keys and
// footers all read such values through AsFloat. A type added here changes all three at once.
bool IsNumberish(const rtl::Variant& v) { return v.IsNumeric() || v.Type() == rtl::VarType::DateTime || v.Type() == rtl::VarType::Boolean; }

// Nulls first; numbers and dates by value; everything else by text.
int CompareValues(const rtl::Variant& a, const rtl::Variant& b) {
    // Null and empty text count as the same value, so the two compare equal and both come before
    // anything else. That keeps the comparison consistent, which the stable sort in Order depends
    // on.
    bool an = a.IsNullOrEmpty(), bn = b.IsNullOrEmpty();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    // Both sides must qualify; a number against a plain text falls through to the text comparison.
    // The difference shows in the order: as numbers 9 comes before 10, as texts "10" comes before
    // "9".
    if (IsNumberish(a) && IsNumberish(b)) {
        double x = a.AsFloat(), y = b.AsFloat();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // The texts are compared byte by byte, so case counts: "B" comes before "a".
    std::string x = a.AsString(), y = b.AsString();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The rectangle a custom-draw handler is handed: the column's width and the
// grid's usual row height, from 0, 0. The toolkit's front places what the
// handler drew from the cell's real edges.
TRect HandlerCellRect(int width) { return TRect{0, 0, width, 17}; }

// The pictures the handler drew, kept from the cell's right and top edges.
void KeepDrawnPictures(const Canvas& canvas, const TRect& cell, CellPaint& out) {
    // The horizontal distance is kept from the right edge, so a picture stays at the same distance
    // from that edge when the cell is shown at another width. In a 64 wide cell, a picture drawn
    // at X 44 is stored as 20 from the right.
    for (const Canvas::Drawing& d : canvas.Drawings)
        out.Pictures.push_back({cell.Right - d.X, d.Y - cell.Top, d.Picture});
}

}  // namespace

// ================================================================ DBGrid

db::Field* Column::Field() const {
    // The field is looked up by name on each call and not remembered, so a column holds no pointer
    // to a field of a dataset that was closed or exchanged. Callers must expect null: without a
    // grid, without an open dataset, or when no field is found.
    db::Dataset* ds = grid_ ? grid_->DataSet() : nullptr;
    return ds ? ds->FindField(FieldName) : nullptr;
}

// The position counts hidden columns too, so it is not the visibleColumn that painting and clicks
// use. The column must belong to a grid here; Field accepts one without.
int Column::Index() const {
    for (int i = 0; i < grid_->ColumnCount(); ++i)
        if (grid_->Columns(i) == this) return i;
    return -1;
}

// The automatic columns were made from the fields of the earlier opening, and the selected
// bookmarks belong to it as well, so both go. Columns added with AddColumn stay.
void DBGrid::Link::ActiveChanged() {
    grid->defaultColumns_.clear();
    grid->selected_.clear();
    Notify(*grid, prop::Data);
}
// The automatic columns are dropped so that the next ColumnCount builds them from the fields as
// they are now. The selection is kept, unlike when the dataset opens or closes, because it holds
// bookmarks and not row numbers.
void DBGrid::Link::DataSetChanged() {
    grid->defaultColumns_.clear();
    Notify(*grid, prop::Data);
}
// Cell texts are not stored in the grid but read from the dataset at each paint, so telling the
// listeners is enough for a changed field.
void DBGrid::Link::RecordChanged(db::Field*) { Notify(*grid, prop::Data); }
void DBGrid::Link::EditingChanged() { Notify(*grid, prop::Data); }

// ---------------------------------------------------------------- DBVerticalGrid

void DBVerticalGrid::Link::ActiveChanged() { Notify(*grid, prop::Data); }
void DBVerticalGrid::Link::DataSetChanged() { Notify(*grid, prop::Data); }
void DBVerticalGrid::Link::RecordChanged(db::Field*) { Notify(*grid, prop::Data); }

DBVerticalGrid::DBVerticalGrid(Component* owner)
    : Control(owner),
      DataSource(this, prop::DataSource, nullptr,
                 [](Component& c, db::DataSource* const& v) {
                     // This setter takes the place of the plain assignment, so it has to store the
                     // value itself with Set. It stores first and moves the link after, so
                     // whatever the link reports already finds the new data source in the
                     // property.
                     auto& self = static_cast<DBVerticalGrid&>(c);
                     self.DataSource.Set(v);
                     self.link_.SetDataSource(v);
                 }),
      CaptionWidth(this, prop::CaptionWidth, 140) {
    // The link's callbacks go straight through this pointer, so it must be in place before a data
    // source is assigned.
    link_.grid = this;
    TabStop.Set(true);
    Color.Set(clWindow);
    Width.Set(240);
    Height.Set(320);
}

// The link is detached while the grid's members still exist, because its callbacks reach back into
// the grid.
DBVerticalGrid::~DBVerticalGrid() { link_.SetDataSource(nullptr); }

// Rows are held by pointer, so the reference returned stays good while more rows are added. It can
// be used to adjust the row after this call.
VerticalGridRow& DBVerticalGrid::AddRow(const std::string& fieldName, const std::string& caption, bool visible) {
    rows_.push_back(std::make_unique<VerticalGridRow>(VerticalGridRow{fieldName, caption, visible}));
    Notify(*this, prop::Columns);
    return *rows_.back();
}

std::vector<const VerticalGridRow*> DBVerticalGrid::VisibleRows() const {
    std::vector<const VerticalGridRow*> out;
    for (const auto& r : rows_)
        if (r->Visible) out.push_back(r.get());
    return out;
}

// Upper and lower case are equal here, and with two rows on the same field the first one added is
// found.
const VerticalGridRow* DBVerticalGrid::RowByFieldName(const std::string& fieldName) const {
    for (const auto& r : rows_)
        if (rtl::SameText(r->FieldName, fieldName)) return r.get();
    return nullptr;
}

// A closed dataset is reported as none, so callers have a single test for both cases and do not
// read fields of a dataset that is not open.
db::Dataset* DBVerticalGrid::DataSet() const {
    db::Dataset* ds = link_.GetDataSource() ? link_.GetDataSource()->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

bool DBVerticalGrid::HasRecord() const {
    db::Dataset* ds = DataSet();
    return ds && !ds->IsEmpty();
}

// The text comes from the dataset's current record, so it changes as the dataset scrolls. A closed
// or empty dataset and a name without a field all give an empty text.
std::string DBVerticalGrid::RowText(const std::string& fieldName) const {
    if (!HasRecord()) return {};
    db::Field* f = DataSet()->FindField(fieldName);
    return f ? f->DisplayText() : std::string();
}

DBGrid::DBGrid(Component* owner)
    : Control(owner),
      DataSource(this, prop::DataSource, nullptr,
                 [](Component& c, db::DataSource* const& v) {
                     auto& self = static_cast<DBGrid&>(c);
                     self.DataSource.Set(v);
                     self.link_.SetDataSource(v);
                 }),
      Options(this, prop::Options,
              dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                  dgConfirmDelete | dgCancelOnExit),
      ReadOnly(this, prop::ReadOnly, false), DefaultDrawing(this, prop::DefaultDrawing, true),
      SelectedIndex(this, prop::SelectedIndex, 0) {
    link_.grid = this;
    TabStop.Set(true);
    Color.Set(clWindow);
    Width.Set(320);
    Height.Set(120);
}

// Detached here for the same reason as in the vertical grid: the link's callbacks clear lists that
// are members of this object.
DBGrid::~DBGrid() { link_.SetDataSource(nullptr); }

db::Dataset* DBGrid::DataSet() const {
    // Through the link: the data source may be gone before the grid.
    db::Dataset* ds = link_.GetDataSource() ? link_.GetDataSource()->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

// The first column added replaces the automatic ones altogether, since ColumnCount looks at this
// list before it builds any. Columns are held by pointer, so the reference stays good as others
// are added. An empty title shows the field name.
Column& DBGrid::AddColumn(const std::string& fieldName, const std::string& title, int width) {
    columns_.push_back(std::make_unique<Column>(this, fieldName));
    Column& c = *columns_.back();
    c.Title.Caption = title.empty() ? fieldName : title;
    c.Width = width;
    Notify(*this, prop::Columns);
    return c;
}

// With the list empty the grid falls back to automatic columns made from the dataset's fields, so
// an open dataset still shows columns after this.
void DBGrid::ClearColumns() {
    columns_.clear();
    Notify(*this, prop::Columns);
}

// Columns added in code win. Otherwise the automatic ones are built here at the first question and
// kept until the link drops them, which is why a const method fills a list and needs the cast.
// Fields that are not visible get no column, and without an open dataset the count is 0.
int DBGrid::ColumnCount() const {
    if (!columns_.empty()) return static_cast<int>(columns_.size());
    if (defaultColumns_.empty()) {
        if (db::Dataset* ds = DataSet())
            for (db::Field* f : ds->FieldList())
                if (f->Visible) {
                    auto col = std::make_unique<Column>(const_cast<DBGrid*>(this), f->FieldName());
                    col->Title.Caption = f->DisplayName();
                    // As wide as the field's display width (a text's size), or
                    // its title, in the grid's digits: a name reads whole.
                    int caracteres = f->DisplayWidth > 0 ? f->DisplayWidth
                                     : f->DataType() == db::FieldType::String ? f->Size
                                                                                : 10;
                    // The title may widen the column, and 40 characters is the ceiling for both. A
                    // text field of size 60 without a display width is cut to 40 and gives 7 * 40
                    // + 8 = 288; a number titled "Total" takes the default of 10 and gives 78. The
                    // column's initial width remains the minimum.
                    caracteres = std::min(std::max(caracteres, rtl::Length(col->Title.Caption)), 40);
                    col->Width = std::max(col->Width, 7 * caracteres + 8);
                    defaultColumns_.push_back(std::move(col));
                }
    }
    return static_cast<int>(defaultColumns_.size());
}

// ColumnCount must be called before the lists are read, because it is what builds the automatic
// columns. An index out of range gives null.
Column* DBGrid::Columns(int index) const {
    int n = ColumnCount();
    if (index < 0 || index >= n) return nullptr;
    return columns_.empty() ? defaultColumns_[index].get() : columns_[index].get();
}

// Positions in this list are what SelectedIndex and the visibleColumn arguments mean. With A, B
// and C where B is hidden, C is 1 here but 2 in Columns. Hiding or showing a column therefore
// shifts the meaning of a position kept from before.
std::vector<Column*> DBGrid::VisibleColumns() const {
    std::vector<Column*> out;
    for (int i = 0; i < ColumnCount(); ++i)
        if (Columns(i)->Visible) out.push_back(Columns(i));
    return out;
}

db::Field* DBGrid::SelectedField() const {
    auto cols = VisibleColumns();
    int i = SelectedIndex();
    return i >= 0 && i < static_cast<int>(cols.size()) ? cols[i]->Field() : nullptr;
}

int DBGrid::RowCount() const {
    db::Dataset* ds = DataSet();
    return ds ? ds->RecordCount() : 0;
}

// This counts the rows read so far, and so grows with FetchMore, while RowCount asks the dataset
// for its full count.
int DBGrid::ShownRowCount() const {
    db::Dataset* ds = DataSet();
    return ds ? ds->FetchedRecordCount() : 0;
}

bool DBGrid::CanFetchMore() const {
    db::Dataset* ds = DataSet();
    return ds && ds->Active() && !ds->AllRowsFetched();
}

int DBGrid::FetchMore() { return CanFetchMore() ? DataSet()->FetchMore() : 0; }

int DBGrid::CurrentRow() const {
    db::Dataset* ds = DataSet();
    return ds ? ds->ActiveRow() : -1;
}

std::string DBGrid::CellText(int row, int visibleColumn) const {
    auto cols = VisibleColumns();
    if (visibleColumn < 0 || visibleColumn >= static_cast<int>(cols.size())) return {};
    db::Field* f = cols[visibleColumn]->Field();
    db::Dataset* ds = DataSet();
    if (!f || !HasRecord(ds, row)) return {};
    return ds->DisplayTextAt(row, *f);
}

// A row that does not exist gives an empty value before the name is looked up. The name itself
// must exist: FieldByName returns a reference, so it has no null to answer with as FindField does
// in CellText.
rtl::Variant DBGrid::RowValue(int row, const std::string& fieldName) const {
    db::Dataset* ds = DataSet();
    if (!HasRecord(ds, row)) return rtl::Variant();
    return ds->ValueAt(row, ds->FieldByName(fieldName));
}

CellPaint DBGrid::PaintCell(int row, int visibleColumn) {
    auto cols = VisibleColumns();
    CellPaint out;
    if (visibleColumn < 0 || visibleColumn >= static_cast<int>(cols.size())) return out;
    Column* col = cols[visibleColumn];
    bool current = row == CurrentRow();
    // With row selection every cell of the current row is highlighted; without it just the cell at
    // SelectedIndex is. Rows picked by multiple selection are highlighted across all their cells,
    // current or not.
    GridDrawState state = 0;
    if ((current && ((Options() & dgRowSelect) || visibleColumn == SelectedIndex())) || RowSelected(row))
        state |= gdSelected;
    if (current && visibleColumn == SelectedIndex() && Focused()) state |= gdFocused;
    Canvas canvas;
    canvas.Font.Color = col->FontColor;
    canvas.Brush.Color = col->Color;
    // The highlight replaces the column's own colours before the handler runs, so the handler
    // starts from what the cell would look like and has the last word on it.
    if (state & gdSelected) {
        canvas.Font.Color = clHighlightText;
        canvas.Brush.Color = clHighlight;
    }
    out.Text = CellText(row, visibleColumn);
    const TRect cell = HandlerCellRect(col->Width);
    if (OnDrawColumnCell) {
        // The handler's arguments carry the column and the state but no row, so the row being
        // painted is kept in drawingRow_ during the call.
        rtl::Restore drawing(drawingRow_, row);
        OnDrawColumnCell(this, canvas, cell, visibleColumn, col, state);
    }
    // Text the handler wrote replaces the cell's text. A handler that changes just the colours
    // leaves the text read from the dataset in place.
    if (canvas.TextDrawn) out.Text = canvas.TextWritten;
    KeepDrawnPictures(canvas, cell, out);
    out.FontColor = canvas.Font.Color;
    out.FontStyle = canvas.Font.Style;
    out.BrushColor = canvas.Brush.Color;
    out.Selected = (state & gdSelected) != 0;
    out.Focused = (state & gdFocused) != 0;
    return out;
}

// After the last visible column the selection wraps to the first, so with three columns it runs 0,
// 1, 2, 0. The record does not change, and OnColExit and OnColEnter are not raised here.
void DBGrid::EnterInGrid() {
    int n = static_cast<int>(VisibleColumns().size());
    if (n == 0) return;
    SelectedIndex = SelectedIndex() + 1 >= n ? 0 : SelectedIndex() + 1;
}

void DBGrid::ClickTitle(int visibleColumn) {
    if (!IsEnabled() || !IsVisible()) return;
    auto cols = VisibleColumns();
    if (visibleColumn < 0 || visibleColumn >= static_cast<int>(cols.size())) return;
    if (OnTitleClick) OnTitleClick(cols[visibleColumn]);
}

// The common first step of clicks, double clicks and edits. The focus comes first, then the
// record, then the column and the selection, so a refusal to give up the focus leaves the record
// and column as they were. False tells the caller to do nothing more.
bool DBGrid::MoveToCell(int row, int visibleColumn, ShiftState shift) {
    if (!IsEnabled() || !IsVisible()) return false;
    db::Dataset* ds = DataSet();
    if (!HasRecord(ds, row)) return false;
    if (CanFocus() && !Focused()) {
        SetFocus();
        // The control that had the focus may keep it, so the outcome is checked before the record
        // moves.
        if (!Focused()) return false;
    }
    // Rows count from 0 in the grid and record numbers from 1 in the dataset.
    ds->SetRecNo(row + 1);
    auto cols = VisibleColumns();
    // A column out of range does not fail the move: the record has changed and the result is still
    // true. That is why callers check the column again themselves.
    if (visibleColumn >= 0 && visibleColumn < static_cast<int>(cols.size()) && visibleColumn != SelectedIndex()) {
        if (OnColExit) OnColExit(this);
        SelectedIndex = visibleColumn;
        if (OnColEnter) OnColEnter(this);
    }
    // Ctrl turns the row's mark over and keeps the others. A plain click empties the selection and
    // does not add the row, which is then highlighted as the current one and not as a marked one.
    if (Options() & dgMultiSelect) {
        if (shift & ssCtrl) SelectRow(row, !RowSelected(row));
        else {
            ClearSelection();
        }
    }
    return true;
}

void DBGrid::ClickCell(int row, int visibleColumn, ShiftState shift) {
    if (!MoveToCell(row, visibleColumn, shift)) return;
    auto cols = VisibleColumns();
    if (visibleColumn < 0 || visibleColumn >= static_cast<int>(cols.size())) return;
    // The handlers may rebuild the columns: the column is taken before.
    Column* coluna = cols[visibleColumn];
    // The box is turned over before OnCellClick, so the click handler reads the new value.
    if (CanToggleCheck(visibleColumn)) ToggleCheck(visibleColumn);
    if (OnCellClick) OnCellClick(coluna);
}

bool DBGrid::IsCheckColumn(int visibleColumn) const {
    auto cols = VisibleColumns();
    return visibleColumn >= 0 && visibleColumn < static_cast<int>(cols.size()) && cols[visibleColumn]->CheckBox;
}

// Any text other than ValueChecked counts as unticked, so a null or unexpected value becomes
// ticked at the first toggle. If the link cannot put the dataset into editing, nothing changes.
void DBGrid::ToggleCheck(int visibleColumn) {
    if (!CanToggleCheck(visibleColumn) || !link_.Edit()) return;
    Column* coluna = VisibleColumns()[visibleColumn];
    db::Field* f = coluna->Field();
    f->SetAsString(f->AsString() == coluna->ValueChecked ? coluna->ValueUnchecked : coluna->ValueChecked);
    db::Dataset* ds = DataSet();
    // A copy: the handler may rebuild the grid's columns.
    ColumnEvent mudou = OnEditValueChanged;
    // The tick is saved at once. The state is tested because a dataset already back in Browse has
    // nothing to post.
    if (ds && ds->State() != db::DataSetState::Browse) ds->Post();
    if (mudou) mudou(coluna);
}

void DBGrid::DblClickCell(int row, int visibleColumn) {
    // The first click of the pair already turned a tick box over.
    if (!MoveToCell(row, visibleColumn, 0)) return;
    auto cols = VisibleColumns();
    if (OnCellClick && visibleColumn >= 0 && visibleColumn < static_cast<int>(cols.size()))
        OnCellClick(cols[visibleColumn]);
    // The click handler may have disabled or hidden the grid, so this is asked again before the
    // double click is raised.
    if (!IsEnabled() || !IsVisible()) return;
    DblClick();
}

bool DBGrid::CellShowsEditButton(int row, int visibleColumn) const {
    auto cols = VisibleColumns();
    if (visibleColumn < 0 || visibleColumn >= static_cast<int>(cols.size())) return false;
    // The test for row >= 0 matters when no dataset is open: CurrentRow is then -1 and would match
    // a row of -1.
    return cols[visibleColumn]->ButtonStyleEllipsis && row >= 0 && row == CurrentRow() &&
           visibleColumn == SelectedIndex();
}

void DBGrid::ClickEditButton(int row, int visibleColumn) {
    if (!IsEnabled() || !IsVisible()) return;
    // The click makes the cell current, and the button exists just on the current cell. If the
    // click could not move there, the test below fails and the button's handler does not run.
    ClickCell(row, visibleColumn);
    if (!CellShowsEditButton(row, visibleColumn)) return;
    if (OnEditButtonClick) OnEditButtonClick(this);
}

bool DBGrid::CanEditCell(int visibleColumn) const {
    auto cols = VisibleColumns();
    if (visibleColumn < 0 || visibleColumn >= static_cast<int>(cols.size())) return false;
    // Row selection turns cell editing off even with dgEditing set, because the grid then works on
    // whole rows.
    if (ReadOnly() || !(Options() & dgEditing) || (Options() & dgRowSelect)) return false;
    Column* c = cols[visibleColumn];
    db::Field* f = c->Field();
    db::Dataset* ds = DataSet();
    // Every side can forbid the edit: the column, the field and the dataset. Fields of another
    // kind than Data, such as calculated ones, are refused here too.
    return !c->ReadOnly && f && !f->ReadOnly && f->Kind() == db::FieldKind::Data && ds && ds->CanModify();
}

// The permission is checked before the move, so a cell that cannot be edited does not take the
// focus or change the record. The text is left in the record being edited; unlike ToggleCheck,
// nothing here posts it.
bool DBGrid::EditCell(int row, int visibleColumn, const std::string& text) {
    if (!IsEnabled() || !IsVisible() || !CanEditCell(visibleColumn)) return false;
    db::Dataset* ds = DataSet();
    if (!HasRecord(ds, row)) return false;
    // Typing into a tick box writes the value typed, without turning it over first.
    if (!MoveToCell(row, visibleColumn, 0)) return false;
    if (OnCellClick) OnCellClick(VisibleColumns()[visibleColumn]);
    if (!link_.Edit()) return false;
    // The column is fetched again at this point because the click handler and the start of editing
    // may both have rebuilt the columns.
    Column* coluna = VisibleColumns()[visibleColumn];
    coluna->Field()->SetText(text);
    // A copy: the handler may rebuild the grid's columns.
    ColumnEvent mudou = OnEditValueChanged;
    if (mudou) mudou(coluna);
    return true;
}

// A key set to 0 means handled. The inherited handler runs first and may use the key up; after
// that, a case that ends with break consumes it, and one that returns leaves it for the form.
void DBGrid::KeyDown(Word& key, ShiftState shift) {
    Control::KeyDown(key, shift);
    if (!key) return;
    db::Dataset* ds = DataSet();
    int n = static_cast<int>(VisibleColumns().size());
    switch (key) {
        case VK_SPACE: {
            // The focused cell's box, else the row's first one.
            int caixa = CanToggleCheck(SelectedIndex()) ? SelectedIndex() : -1;
            for (int c = 0; c < n && caixa < 0; ++c)
                if (CanToggleCheck(c)) caixa = c;
            // With no box in the row or no record, Space is left unhandled and not swallowed.
            if (caixa < 0 || !ds || ds->IsEmpty()) return;
            ToggleCheck(caixa);
            break;
        }
        case VK_DOWN: if (ds) ds->Next(); break;
        case VK_UP: if (ds) ds->Prior(); break;
        // Home and End move across columns, or to the first and last record with Ctrl. Without an
        // open dataset, Ctrl makes no difference and the column moves.
        case VK_HOME: if (ds && (shift & ssCtrl)) ds->First(); else SelectedIndex = 0; break;
        case VK_END: if (ds && (shift & ssCtrl)) ds->Last(); else SelectedIndex = std::max(0, n - 1); break;
        case VK_NEXT: if (ds) ds->MoveBy(kGridPageRows); break;
        case VK_PRIOR: if (ds) ds->MoveBy(-kGridPageRows); break;
        case VK_LEFT: if (SelectedIndex() > 0) SelectedIndex = SelectedIndex() - 1; break;
        case VK_RIGHT: if (SelectedIndex() + 1 < n) SelectedIndex = SelectedIndex() + 1; break;
        case VK_RETURN:
            // A list that is only read opens (or picks) its row on Enter, as on a double click.
            if (shift != 0 || !(ReadOnly() || (Options() & dgRowSelect)) || !OnDblClick || !ds || ds->IsEmpty())
                return;
            DblClick();
            break;
        default: return;
    }
    key = 0;
}

bool DBGrid::RowSelected(int row) const {
    // This runs for each cell painted, so an empty selection is answered before a bookmark is
    // made.
    if (selected_.empty()) return false;
    db::Dataset* ds = DataSet();
    if (!ds) return false;
    // Rows are matched by bookmark, so a mark stays with its record when rows above it come or go.
    db::Bookmark b = ds->BookmarkAt(row);
    return !b.IsNull() && std::find(selected_.begin(), selected_.end(), b) != selected_.end();
}

// Listeners hear of it when the selection really changed; marking a marked row again does nothing,
// so the list holds no duplicates. A row that has no bookmark cannot be marked.
void DBGrid::SelectRow(int row, bool selected) {
    db::Dataset* ds = DataSet();
    if (!ds) return;
    db::Bookmark b = ds->BookmarkAt(row);
    if (b.IsNull()) return;
    auto it = std::find(selected_.begin(), selected_.end(), b);
    if (selected && it == selected_.end()) selected_.push_back(b);
    else if (!selected && it != selected_.end()) selected_.erase(it);
    else return;
    Notify(*this, prop::Selection);
}

void DBGrid::ClearSelection() {
    if (selected_.empty()) return;
    selected_.clear();
    Notify(*this, prop::Selection);
}

// ================================================================ columns

namespace {
template <class T, Property<T> GridColumn::*M>
typename Property<T>::Setter ViewSetter() {
    // The property is a template argument, so one setter serves several column properties without
    // capturing anything. Set reports whether the value changed, which spares the view a rebuild
    // when the same value is assigned.
    return [](Component& c, const T& v) {
        auto& self = static_cast<GridColumn&>(c);
        if ((self.*M).Set(v) && self.GridView()) self.GridView()->Refresh();
    };
}
}  // namespace

// The value -1 stands for none: GroupIndex from 0 up makes the column a group, and a negative
// ColIndex sorts after the numbered ones in its band. Properties that affect which rows or columns
// show refresh the view; others, such as Width, do not.
GridColumn::GridColumn(Component* owner)
    : Component(owner), Caption(this, prop::Caption),
      FieldName(this, prop::FieldName, std::string(), ViewSetter<std::string, &GridColumn::FieldName>()),
      Visible(this, prop::Visible, true, ViewSetter<bool, &GridColumn::Visible>()), Width(this, prop::Width, 64),
      Editing(this, prop::Editing, true),
      SortOrder(this, prop::SortOrder, ui::SortOrder::soNone, ViewSetter<ui::SortOrder, &GridColumn::SortOrder>()),
      SortIndex(this, prop::SortIndex, -1, ViewSetter<int, &GridColumn::SortIndex>()),
      GroupIndex(this, prop::GroupIndex, -1, ViewSetter<int, &GridColumn::GroupIndex>()),
      FooterKind(this, prop::FooterKind, SummaryKind::skNone), FooterFormat(this, prop::FooterFormat),
      BandIndex(this, prop::BandIndex, 0), ColIndex(this, prop::ColIndex, -1), RowIndex(this, prop::RowIndex, 0) {}

// Columns belong to an owner and not to the view, so either may be destroyed first. The column
// takes itself out of the view here, and the view's destructor clears view_ for the opposite
// order.
GridColumn::~GridColumn() {
    if (view_) view_->ColumnGone(this);
}

int GridColumn::Index() const {
    if (!view_) return -1;
    for (int i = 0; i < view_->ColumnCount(); ++i)
        if (view_->Columns(i) == this) return i;
    return -1;
}

db::Field* GridColumn::Field() const {
    db::Dataset* ds = view_ ? view_->DataSet() : nullptr;
    return ds ? ds->FindField(FieldName()) : nullptr;
}

// A repository item replaces the column's own properties, and the handler may replace either for a
// single record. If the handler leaves null, the own properties are used, so callers can use the
// result without a test. It should be asked again for another record.
EditProperties* GridColumn::PropertiesFor(int record) {
    EditProperties* p = RepositoryItem ? &RepositoryItem->Properties : &Properties;
    if (OnGetProperties) OnGetProperties(this, record, p);
    return p ? p : &Properties;
}

// ================================================================ view

rtl::Variant GridRecordInfo::Values(int columnIndex) const {
    // The index counts the view's columns in their present order, hidden ones included, so
    // MoveColumn changes which column a number means.
    if (!View || columnIndex < 0 || columnIndex >= View->ColumnCount()) return rtl::Variant();
    return View->Value(RecordIndex, columnIndex);
}

// This reaches fields of the dataset that have no column in the view, which Values cannot.
rtl::Variant GridRecordInfo::ValueOf(const std::string& fieldName) const {
    db::Dataset* ds = View ? View->DataSet() : nullptr;
    if (!HasRecord(ds, RecordIndex)) return rtl::Variant();
    return ds->ValueAt(RecordIndex, ds->FieldByName(fieldName));
}

std::string GridRecordInfo::DisplayTexts(int columnIndex) const {
    if (!View || columnIndex < 0 || columnIndex >= View->ColumnCount()) return {};
    return View->DisplayText(RecordIndex, View->Columns(columnIndex));
}

// Marks and expanded master rows are kept as record numbers, which mean other records after
// reopening, so they are dropped. Collapsed groups are kept by their texts and so stay closed
// across a reopening.
void GridTableView::Link::ActiveChanged() {
    view->selected_.clear();
    view->expanded_.clear();
    view->Changed();
}
void GridTableView::Link::DataSetChanged() { view->Changed(); }
void GridTableView::Link::DataSetScrolled() {
    int now = view->FocusedRecord();
    int prev = view->lastFocused_;
    // The new record is stored before the event runs, so a handler that moves the dataset again is
    // compared with the record it came from and not with an older one.
    view->lastFocused_ = now;
    Notify(*view, prop::Focus);
    if (prev != now && view->OnFocusedRecordChanged) view->OnFocusedRecordChanged(view, prev, now);
}
// A changed value can alter the record's place in the sort, its group or its detail key, so
// everything derived is marked as stale and not just the cell.
void GridTableView::Link::RecordChanged(db::Field*) { view->Changed(); }

GridTableView::GridTableView(Component* owner)
    : Component(owner),
      DataSource(this, prop::DataSource, nullptr,
                 [](Component& c, db::DataSource* const& v) {
                     auto& self = static_cast<GridTableView&>(c);
                     self.DataSource.Set(v);
                     self.link_.SetDataSource(v);
                 }),
      Editing(this, prop::Editing, true), Inserting(this, prop::Inserting, true), Deleting(this, prop::Deleting, true),
      MultiSelect(this, prop::MultiSelect, false), CellSelect(this, prop::CellSelect, true),
      ShowFooter(this, prop::ShowFooter, false), ShowGroupByBox(this, prop::ShowGroupByBox, true),
      ShowEditButtonsFocusedOnly(this, prop::ShowEditButtonsFocusedOnly, false), ShowHeader(this, prop::ShowHeader, true),
      DetailKeyFieldNames(this, prop::DetailKeyFieldNames, std::string(),
                          [](Component& c, const std::string& v) {
                              // The detail index is built from these names, so a changed name must
                              // mark it stale, which Changed does.
                              if (static_cast<GridTableView&>(c).DetailKeyFieldNames.Set(v))
                                  static_cast<GridTableView&>(c).Changed();
                          }),
      MasterKeyFieldNames(this, prop::MasterKeyFieldNames, std::string(), [](Component& c, const std::string& v) {
          if (static_cast<GridTableView&>(c).MasterKeyFieldNames.Set(v)) static_cast<GridTableView&>(c).Changed();
      }) {
    link_.view = this;
}

// Columns, levels and the level above all keep pointers to this view and may outlive it, so each
// is cut loose. GridView is cleared with Set because the full setter would work on this view while
// it is being destroyed.
GridTableView::~GridTableView() {
    link_.SetDataSource(nullptr);
    for (GridColumn* c : columns_) c->view_ = nullptr;
    for (GridLevel* l : levels_) l->master_ = nullptr;
    if (masterLevel_) masterLevel_->GridView.Set(nullptr);
}

// A detail view has no site of its own, so the search goes up through its level to the master view
// until one with a site is found. Null means the view is not shown in any grid.
Grid* GridTableView::ShowingGrid() const {
    if (Site) return Site;
    GridTableView* master = masterLevel_ ? masterLevel_->MasterView() : nullptr;
    return master && master != this ? master->ShowingGrid() : nullptr;
}

db::Dataset* GridTableView::DataSet() const {
    db::Dataset* ds = link_.GetDataSource() ? link_.GetDataSource()->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

GridColumn* GridTableView::CreateColumn(const std::string& name, const std::string& fieldName,
                                        const std::string& caption) {
    // The column goes to the view's owner when there is one, so it then stands beside the view and
    // can outlive it; a view without an owner owns its columns itself.
    auto* c = new GridColumn(Owner() ? Owner() : this);
    c->Name = name;
    c->Caption = caption.empty() ? fieldName : caption;
    AdoptColumn(c, fieldName);
    return c;
}

void GridTableView::AdoptColumn(GridColumn* c, const std::string& fieldName) {
    c->view_ = this;
    columns_.push_back(c);
    // Set stores the name without running the column's setter, which would refresh the view; the
    // refresh is done once, by the call below.
    c->FieldName.Set(fieldName);
    Changed();
    Notify(*this, prop::Columns);
}

GridColumn* GridTableView::ColumnByFieldName(const std::string& fieldName) const {
    for (GridColumn* c : columns_)
        if (rtl::AsciiLowerCase(c->FieldName()) == rtl::AsciiLowerCase(fieldName)) return c;
    return nullptr;
}

std::vector<GridColumn*> GridTableView::VisibleColumns() const {
    std::vector<GridColumn*> out;
    for (GridColumn* c : columns_)
        if (c->Visible()) out.push_back(c);
    return out;
}

// The new index counts the columns with the moved one already taken out. Moving A to 2 in A, B, C,
// D leaves B, C, D and then gives B, C, A, D. An index beyond either end is brought to that end.
void GridTableView::MoveColumn(GridColumn* column, int newIndex) {
    auto it = std::find(columns_.begin(), columns_.end(), column);
    if (it == columns_.end()) return;
    columns_.erase(it);
    newIndex = std::clamp(newIndex, 0, static_cast<int>(columns_.size()));
    columns_.insert(columns_.begin() + newIndex, column);
    Notify(*this, prop::Columns);
}

void GridTableView::ColumnGone(GridColumn* column) {
    columns_.erase(std::remove(columns_.begin(), columns_.end(), column), columns_.end());
    if (focusedColumn_ == column) focusedColumn_ = nullptr;
    // While the view itself is being destroyed its columns may go one by one, and no listener
    // should be told about a half dismantled view.
    if (!Destroying()) Changed();
}

void GridTableView::BeginUpdate() { ++updating_; }

void GridTableView::EndUpdate() {
    // Updates can nest, and one notice goes out when the outermost ends, if something changed
    // meanwhile. An EndUpdate without its BeginUpdate is ignored, so the counter does not go below
    // 0.
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        pending_ = false;
        Notify(*this, prop::Data);
    }
}

// The caches are marked stale even during an update; just the notice waits. Code that reads the
// rows between BeginUpdate and EndUpdate therefore gets them rebuilt and not the old ones.
void GridTableView::Changed() {
    dirty_ = true;
    detailDirty_ = true;
    if (updating_) {
        pending_ = true;
        return;
    }
    Notify(*this, prop::Data);
}

void GridTableView::Refresh() { Changed(); }

int GridTableView::RecordCount() const {
    db::Dataset* ds = DataSet();
    return ds ? ds->RecordCount() : 0;
}

void GridTableView::SetRecordFilter(RecordFilterEvent filter) {
    filter_ = std::move(filter);
    Changed();
}

rtl::Variant GridTableView::Value(int record, int columnIndex) const {
    if (columnIndex < 0 || columnIndex >= ColumnCount()) return rtl::Variant();
    return Value(record, columns_[columnIndex]);
}

rtl::Variant GridTableView::Value(int record, GridColumn* column) const {
    db::Dataset* ds = DataSet();
    db::Field* f = column ? column->Field() : nullptr;
    if (!f || !HasRecord(ds, record)) return rtl::Variant();
    return ds->ValueAt(record, *f);
}

// The text passes through three steps: the dataset's text, then the editor's item description or
// format, then OnGetDisplayText. Rebuild also groups by this result, so a handler that changes the
// text changes the groups too.
std::string GridTableView::DisplayText(int record, GridColumn* column) const {
    db::Dataset* ds = DataSet();
    db::Field* f = column ? column->Field() : nullptr;
    if (!f || !HasRecord(ds, record)) return {};
    std::string text = ds->DisplayTextAt(record, *f);
    EditProperties* p = column->PropertiesFor(record);
    if (p->Kind == EditKind::ImageComboBox) {
        rtl::Variant v = ds->ValueAt(record, *f);
        // The loop runs through all items, so the last one with an equal value gives the text. A
        // value without an item keeps the dataset's text, and null matches an item whose value is
        // empty.
        for (const auto& item : p->ImageItems)
            if (CompareValues(item.Value, v) == 0) text = item.Description;
    } else if (!p->DisplayFormat.empty()) {
        rtl::Variant v = ds->ValueAt(record, *f);
        // The mask is for numbers; a null or a date keeps the dataset's text.
        if (v.IsNumeric()) text = rtl::FormatFloat(p->DisplayFormat, v.AsFloat());
    }
    if (column->OnGetDisplayText) column->OnGetDisplayText(column, record, text);
    return text;
}

// Without a filter, a sort or groups the view shows the rows read so far
// and reads on as it scrolls; with them it needs every row.
bool GridTableView::ShowsEveryRecord() const {
    if (filter_) return true;
    for (GridColumn* c : columns_)
        if (c->GroupIndex() >= 0 || c->SortOrder() != ui::SortOrder::soNone) return true;
    return false;
}

bool GridTableView::CanFetchMore() const {
    db::Dataset* ds = DataSet();
    return ds && ds->Active() && !ds->AllRowsFetched() && !ShowsEveryRecord();
}

int GridTableView::FetchMore() {
    if (!CanFetchMore()) return 0;
    const int added = DataSet()->FetchMore();
    // The caches are marked stale without a notice, so the caller has to act on the count
    // returned. The new rows are laid out when the rows are next asked for.
    dirty_ = true;
    detailDirty_ = true;
    return added;
}

// The record numbers in the order shown. Records are filtered first, then sorted by the group
// columns and after them by the sorted ones, so the members of a group end up next to each other,
// as Rebuild needs.
std::vector<int> GridTableView::Order() const {
    std::vector<int> recs;
    db::Dataset* ds = DataSet();
    int n = !ds ? 0 : ShowsEveryRecord() ? ds->RecordCount() : ds->FetchedRecordCount();
    for (int r = 0; r < n; ++r)
        if (!filter_ || filter_(const_cast<GridTableView&>(*this), r)) recs.push_back(r);
    std::vector<GridColumn*> keys;
    for (GridColumn* c : columns_)
        if (c->GroupIndex() >= 0) keys.push_back(c);
    // GroupIndex decides the level. Two columns with the same index keep their order in the view,
    // because the sort is stable.
    std::stable_sort(keys.begin(), keys.end(),
                     [](GridColumn* a, GridColumn* b) { return a->GroupIndex() < b->GroupIndex(); });
    size_t groupCount = keys.size();
    std::vector<GridColumn*> sorts;
    for (GridColumn* c : columns_)
        if (c->SortOrder() != ui::SortOrder::soNone && c->GroupIndex() < 0) sorts.push_back(c);
    // SortIndex gives the rank: a column with 0 decides first, and one with 1 matters where the
    // first is equal.
    std::stable_sort(sorts.begin(), sorts.end(),
                     [](GridColumn* a, GridColumn* b) { return a->SortIndex() < b->SortIndex(); });
    keys.insert(keys.end(), sorts.begin(), sorts.end());
    if (keys.empty()) return recs;
    // The first key that differs decides. Records equal in all keys keep the dataset's order,
    // because the sort is stable.
    std::stable_sort(recs.begin(), recs.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            int c = CompareValues(Value(a, keys[k]), Value(b, keys[k]));
            if (c == 0) continue;
            bool desc = keys[k]->SortOrder() == ui::SortOrder::soDescending;
            if (k < groupCount && keys[k]->SortOrder() == ui::SortOrder::soNone) desc = false;
            return desc ? c > 0 : c < 0;
        }
        return false;
    });
    return recs;
}

// Records inside collapsed groups are counted, since collapsing hides rows and does not touch this
// list.
int GridTableView::FilteredRecordCount() const {
    Rebuild();
    return static_cast<int>(order_.size());
}

// Turns a position in the sorted and filtered order into a record number of the dataset, or -1
// when out of range.
int GridTableView::FilteredRecordIndex(int index) const {
    Rebuild();
    return index >= 0 && index < static_cast<int>(order_.size()) ? order_[index] : -1;
}

void GridTableView::Rebuild() const {
    if (!dirty_) return;
    // The flag is cleared before the work starts, so a filter or text handler that asks for the
    // rows meanwhile does not start a second rebuild inside this one.
    dirty_ = false;
    order_ = Order();
    rows_.clear();
    groupKeys_.clear();
    std::vector<GridColumn*> groups;
    for (GridColumn* c : columns_)
        if (c->GroupIndex() >= 0) groups.push_back(c);
    std::stable_sort(groups.begin(), groups.end(),
                     [](GridColumn* a, GridColumn* b) { return a->GroupIndex() < b->GroupIndex(); });
    std::vector<std::string> current(groups.size());
    bool first = true;
    // Depth of the innermost collapsed group above the rows being laid out.
    int hiddenBelow = -1;
    for (int rec : order_) {
        std::string path;
        size_t changedAt = groups.size();
        // Finds the outermost level whose text differs from the record before; all levels below it
        // then start anew as well. Going from A / Open to B / Open changes level 0, so Open gets a
        // new heading under B although its text is the same.
        for (size_t g = 0; g < groups.size(); ++g) {
            std::string key = DisplayText(rec, groups[g]);
            if (first || changedAt < groups.size() || key != current[g]) {
                if (changedAt == groups.size()) changedAt = g;
            }
            current[g] = key;
        }
        first = false;
        for (size_t g = 0; g < groups.size(); ++g) {
            // The path is built through every level, unchanged ones included, because it
            // identifies the group. The separator keeps "ab" with "c" apart from "a" with "bc",
            // and Open under A apart from Open under B.
            path += current[g];
            path += '\x1f';
            if (g < changedAt) continue;
            // Headings deeper than a collapsed group are skipped. A new heading at the collapsed
            // level or above ends the hiding: with level 0 closed, a change at level 1 adds
            // nothing, and the next change at level 0 shows a heading again.
            if (hiddenBelow >= 0 && static_cast<int>(g) > hiddenBelow) continue;
            if (hiddenBelow >= static_cast<int>(g)) hiddenBelow = -1;
            ViewRow row;
            row.IsGroup = true;
            row.Level = static_cast<int>(g);
            // A heading carries the first record of its group, so code that wants data rows must
            // test IsGroup and not the record number.
            row.Record = rec;
            row.GroupText = StripHotkey(groups[g]->Caption()) + " : " + current[g];
            row.GroupId = static_cast<int>(groupKeys_.size());
            groupKeys_.push_back(path);
            // Groups are open unless their path was stored as collapsed. As the path is made of
            // texts, the state survives a new sort, a new filter and rows added before the group.
            row.Expanded = std::find(collapsedKeys_.begin(), collapsedKeys_.end(), path) == collapsedKeys_.end();
            rows_.push_back(row);
            if (!row.Expanded) hiddenBelow = static_cast<int>(g);
        }
        if (hiddenBelow >= 0) continue;
        ViewRow row;
        row.Record = rec;
        // A data row sits one level below the deepest group, or at level 0 without groups.
        row.Level = static_cast<int>(groups.size());
        rows_.push_back(row);
    }
}

// The result refers to the view's own list, which the next rebuild rewrites. Copy the row or its
// record before running a handler or changing the view.
const std::vector<ViewRow>& GridTableView::ViewRows() const {
    Rebuild();
    return rows_;
}

// ---------------------------------------------------------------- detail levels

namespace {

std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> out;
    std::string cur;
    // The added semicolon ends the last name, so it needs no handling after the loop. Spaces are
    // dropped and empty pieces skipped: "A; B;;C" gives A, B and C.
    for (char ch : names + ";") {
        if (ch != ';') {
            if (ch != ' ') cur += ch;
            continue;
        }
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
    }
    return out;
}

// One text per key value, so that 10 and 10.0 of two datasets meet.
std::string KeyText(const rtl::Variant& v) {
    // An empty value still gives a text, so the key is not taken for a missing one. A null in the
    // master thus meets a null or an empty text in the detail.
    if (v.IsNullOrEmpty()) return "\x01";
    if (IsNumberish(v)) return rtl::FormatFloat("0.##########", v.AsFloat());
    return v.AsString();
}

}  // namespace

// An empty result means there is no key: no names, an unknown field or a record that does not
// exist. The mark after each part keeps 1 with 23 apart from 12 with 3.
std::string GridTableView::KeyOf(int record, const std::string& fieldNames) const {
    db::Dataset* ds = DataSet();
    std::string key;
    for (const std::string& name : SplitNames(fieldNames)) {
        db::Field* f = ds ? ds->FindField(name) : nullptr;
        if (!f || !HasRecord(ds, record)) return {};
        key += KeyText(ds->ValueAt(record, *f));
        key += '\x1f';
    }
    return key;
}

// The index is a list sorted by key, built once after a change and then searched by halves, so
// painting many master rows does not scan the detail records each time. The pointer returned holds
// until the index is next built, and null means no record has the key.
const std::vector<int>* GridTableView::RecordsOfKey(const std::string& key) const {
    if (detailDirty_) {
        detailDirty_ = false;
        detailIndex_.clear();
        Rebuild();
        // Going through the view's own order keeps the detail records of a key filtered and sorted
        // as the detail view shows them.
        for (int rec : order_) {
            std::string k = KeyOf(rec, DetailKeyFieldNames());
            if (k.empty()) continue;
            auto it = std::lower_bound(detailIndex_.begin(), detailIndex_.end(), k,
                                       [](const auto& e, const std::string& x) { return e.first < x; });
            if (it == detailIndex_.end() || it->first != k) it = detailIndex_.insert(it, {k, {}});
            it->second.push_back(rec);
        }
    }
    auto it = std::lower_bound(detailIndex_.begin(), detailIndex_.end(), key,
                               [](const auto& e, const std::string& x) { return e.first < x; });
    return it != detailIndex_.end() && it->first == key ? &it->second : nullptr;
}

void GridTableView::AddLevel(GridLevel* level) {
    if (!level || level->master_ == this) return;
    // A level has one master at a time, so it leaves its former view before joining this one.
    // Adding it again to the same view does nothing.
    if (level->master_) {
        auto& own = level->master_->levels_;
        own.erase(std::remove(own.begin(), own.end(), level), own.end());
    }
    level->master_ = this;
    levels_.push_back(level);
    Changed();
}

std::vector<int> GridTableView::DetailRecords(const GridLevel* level, int masterRecord) const {
    GridTableView* detail = level ? level->GridView() : nullptr;
    if (!detail || level->master_ != this || detail == this) return {};
    // The master's key is read from this view's dataset but with the names stored in the detail
    // view, while the detail indexes its records by DetailKeyFieldNames. The two lists pair by
    // position, so "A;B" against "X;Y" joins A to X and B to Y.
    std::string key = KeyOf(masterRecord, detail->MasterKeyFieldNames());
    if (key.empty()) return {};
    const std::vector<int>* recs = detail->RecordsOfKey(key);
    return recs ? *recs : std::vector<int>{};
}

bool GridTableView::HasDetails(int masterRecord) const {
    for (GridLevel* l : levels_)
        if (l->Visible() && !DetailRecords(l, masterRecord).empty()) return true;
    return false;
}

bool GridTableView::MasterRowExpanded(int masterRecord) const {
    return std::find(expanded_.begin(), expanded_.end(), masterRecord) != expanded_.end();
}

void GridTableView::SetMasterRowExpanded(int masterRecord, bool expanded) {
    // A request that changes nothing stops here, so a record stands at most once in the list and
    // no needless rebuild follows.
    if (masterRecord < 0 || masterRecord >= RecordCount() || MasterRowExpanded(masterRecord) == expanded) return;
    if (expanded) expanded_.push_back(masterRecord);
    else expanded_.erase(std::remove(expanded_.begin(), expanded_.end(), masterRecord), expanded_.end());
    Changed();
}

CellPaint GridTableView::PaintRecord(int record, GridColumn* column) {
    if (!column || record < 0 || record >= RecordCount()) return {};
    // A detail row is highlighted once a person chose it.
    const bool focused = record == FocusedRecord() && detailChosen_;
    return PaintRecordCell(record, column, focused, focused);
}

void GridTableView::ClickRecord(int record, GridColumn* column) {
    // A detail view has no site, so the grid that shows it is found through its master, and that
    // grid decides whether clicks count.
    Grid* site = ShowingGrid();
    if (site && (!site->IsEnabled() || !site->IsVisible())) return;
    if (record < 0 || record >= RecordCount()) return;
    detailChosen_ = true;
    SetFocusedRecord(record);
    if (column) SetFocusedColumn(column);
    // Clicking the record that is already current does not move the dataset, so the new highlight
    // has to be announced here.
    Notify(*this, prop::Data);
    if (OnCellClick) OnCellClick(this, record, column);
}

// The group is opened by removing its stored path. The row number holds for the present layout
// alone, as the rows below move once the group opens.
void GridTableView::Expand(int viewRow) {
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size()) || !rows[viewRow].IsGroup) return;
    std::string key = groupKeys_[rows[viewRow].GroupId];
    collapsedKeys_.erase(std::remove(collapsedKeys_.begin(), collapsedKeys_.end(), key), collapsedKeys_.end());
    Changed();
}

void GridTableView::Collapse(int viewRow) {
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size()) || !rows[viewRow].IsGroup) return;
    std::string key = groupKeys_[rows[viewRow].GroupId];
    if (std::find(collapsedKeys_.begin(), collapsedKeys_.end(), key) == collapsedKeys_.end())
        collapsedKeys_.push_back(key);
    Changed();
}

void GridTableView::FullExpand() {
    collapsedKeys_.clear();
    Changed();
}

void GridTableView::FullCollapse() {
    // The rows are first laid out with everything open, since a group under a closed one has no
    // heading to take a path from. The flag is set directly so listeners are not told about this
    // passing state.
    dirty_ = true;
    collapsedKeys_.clear();
    Rebuild();
    // Every group of the first level closed: only the top groups show.
    for (const auto& r : rows_)
        if (r.IsGroup) collapsedKeys_.push_back(groupKeys_[r.GroupId]);
    Changed();
}

void GridTableView::SortBy(GridColumn* column, ui::SortOrder order, bool keepOthers) {
    BeginUpdate();
    // Without keepOthers the grouping columns lose their direction as well; they go on grouping,
    // in ascending order.
    if (!keepOthers)
        for (GridColumn* c : columns_)
            if (c != column) {
                c->SortOrder.Set(ui::SortOrder::soNone);
                c->SortIndex.Set(-1);
            }
    if (column) {
        // The column is ranked after those already sorted: with others at 0 and 1 it gets 2. When
        // the others were just cleared it gets 0. A column whose sort is removed goes back to -1.
        int next = 0;
        for (GridColumn* c : columns_)
            if (c != column && c->SortOrder() != ui::SortOrder::soNone) next = std::max(next, c->SortIndex() + 1);
        column->SortOrder.Set(order);
        column->SortIndex.Set(order == ui::SortOrder::soNone ? -1 : next);
    }
    // The values above were stored with Set, which does not refresh, so the change is announced
    // here once. The event follows after EndUpdate, when the view can already be read in its new
    // order.
    Changed();
    EndUpdate();
    if (OnSortingChanged) OnSortingChanged(this);
}

void GridTableView::ClearSorting() { SortBy(nullptr, ui::SortOrder::soNone); }

int GridTableView::FocusedRecord() const {
    db::Dataset* ds = DataSet();
    return ds ? ds->ActiveRow() : -1;
}

void GridTableView::SetFocusedRecord(int record) {
    db::Dataset* ds = DataSet();
    if (!HasRecord(ds, record)) return;
    // Nothing is done when the record is already current, so the dataset is not asked to scroll to
    // where it stands.
    if (ds->ActiveRow() != record) ds->SetRecNo(record + 1);
}

// Moves by data rows as shown, passing over headings. With the rows heading, 5, 2, heading, 7, one
// step down from record 2 lands on 7. When toEnd is set, just the sign of the step counts.
void GridTableView::MoveFocusedRow(int by, bool toEnd) {
    const auto& rows = ViewRows();
    std::vector<int> dados;  // the view rows that show a record
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (!rows[i].IsGroup) dados.push_back(i);
    if (dados.empty() || by == 0) return;
    const int rec = FocusedRecord();
    int atual = -1;
    for (int i = 0; i < static_cast<int>(dados.size()); ++i)
        if (rows[dados[i]].Record == rec) atual = i;
    // If the current record is not shown, such as in a collapsed group, a step down starts at the
    // first row and a step up at the last. Otherwise the target is held inside the list: from 7 of
    // 0 to 9, ten down gives 9.
    int alvo = toEnd ? (by < 0 ? 0 : static_cast<int>(dados.size()) - 1)
               : atual < 0 ? (by < 0 ? static_cast<int>(dados.size()) - 1 : 0)
                           : std::clamp(atual + by, 0, static_cast<int>(dados.size()) - 1);
    if (alvo == atual) return;
    const int viewRow = dados[alvo];
    if (!FocusCell(viewRow, FocusedColumn(), 0)) return;
}

void GridTableView::SetFocusedColumn(GridColumn* column) {
    if (focusedColumn_ == column) return;
    focusedColumn_ = column;
    Notify(*this, prop::Focus);
}

void GridTableView::SelectRecord(int record, bool selected) {
    auto it = std::find(selected_.begin(), selected_.end(), record);
    if (selected && it == selected_.end()) selected_.push_back(record);
    else if (!selected && it != selected_.end()) selected_.erase(it);
    else return;
    Notify(*this, prop::Selection);
}

void GridTableView::ClearSelection() {
    if (selected_.empty()) return;
    selected_.clear();
    Notify(*this, prop::Selection);
}

// The summary covers the records that pass the filter, including those in collapsed groups. Empty
// values are left out, so the average of 10, null and 20 is 15. A text that is not a number counts
// as 0 but is counted.
rtl::Variant GridTableView::FooterValue(GridColumn* column) const {
    if (!column || column->FooterKind() == SummaryKind::skNone) return rtl::Variant();
    Rebuild();
    double sum = 0, mn = 0, mx = 0;
    int count = 0;
    for (int rec : order_) {
        rtl::Variant v = Value(rec, column);
        if (v.IsNullOrEmpty()) continue;
        double d = IsNumberish(v) ? v.AsFloat() : 0;
        // The first value sets both limits; starting from 0 would give a minimum of 0 for values
        // that are all positive.
        if (count == 0) mn = mx = d;
        mn = std::min(mn, d);
        mx = std::max(mx, d);
        sum += d;
        ++count;
    }
    // With no values, count and sum are 0 and are shown, while minimum, maximum and average are
    // null and show as empty. The average also avoids dividing by 0 that way.
    switch (column->FooterKind()) {
        case SummaryKind::skCount: return rtl::Variant(count);
        case SummaryKind::skSum: return rtl::Variant(sum);
        case SummaryKind::skMin: return count ? rtl::Variant(mn) : rtl::Null();
        case SummaryKind::skMax: return count ? rtl::Variant(mx) : rtl::Null();
        case SummaryKind::skAverage: return count ? rtl::Variant(sum / count) : rtl::Null();
        case SummaryKind::skNone: break;
    }
    return rtl::Variant();
}

std::string GridTableView::FooterText(GridColumn* column) const {
    rtl::Variant v = FooterValue(column);
    if (v.IsNullOrEmpty()) return {};
    std::string mask = column->FooterFormat();
    if (mask.empty()) mask = column->FooterKind() == SummaryKind::skCount ? "0" : ",0.00";
    return rtl::FormatFloat(mask, v.AsFloat());
}

CellPaint GridTableView::PaintCell(int viewRow, GridColumn* column) {
    CellPaint out;
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size()) || !column) return out;
    ViewRow row = rows[viewRow];
    // A heading gives the same text and colour whichever column is asked for.
    if (row.IsGroup) {
        out.Text = row.GroupText;
        out.BrushColor = clBtnFace;
        return out;
    }
    bool focusedRow = row.Record == FocusedRecord();
    // The focused row is shown as selected even when it is not in the selection list.
    bool selected = focusedRow || std::find(selected_.begin(), selected_.end(), row.Record) != selected_.end();
    return PaintRecordCell(row.Record, column, selected, focusedRow);
}

CellPaint GridTableView::PaintRecordCell(int record, GridColumn* column, bool selected, bool focusedRow) {
    CellPaint out;
    CellViewInfo info;
    info.GridRecord.View = this;
    info.GridRecord.RecordIndex = record;
    info.GridRecord.Selected = selected;
    info.GridRecord.Focused = focusedRow;
    info.Item = column;
    info.Selected = selected;
    info.Focused = focusedRow && column == focusedColumn_;
    info.Text = DisplayText(record, column);
    info.Value = Value(record, column);
    FillCellInfo(info);
    Canvas canvas;
    // The highlight is set before the handler runs, so a handler can build on it or replace it.
    if (selected) {
        canvas.Font.Color = clHighlightText;
        canvas.Brush.Color = clHighlight;
    }
    bool done = false;
    info.Bounds = HandlerCellRect(column ? column->Width() : 0);
    if (OnCustomDrawCell) OnCustomDrawCell(this, canvas, info, done);
    out.Text = canvas.TextDrawn ? canvas.TextWritten : info.Text;
    KeepDrawnPictures(canvas, info.Bounds, out);
    out.FontColor = canvas.Font.Color;
    out.FontStyle = canvas.Font.Style;
    out.BrushColor = canvas.Brush.Color;
    out.Selected = selected;
    out.Focused = info.Focused;
    return out;
}

// True means that a data row is now current, and callers raise their cell events just then. On a
// heading the click opens or closes the group and the result is false.
bool GridTableView::FocusCell(int viewRow, GridColumn* column, ShiftState shift) {
    if (Site && (!Site->IsEnabled() || !Site->IsVisible())) return false;
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size())) return false;
    // As in the data grid, the former control may keep the focus, and then neither the record nor
    // the column changes.
    if (Site && Site->CanFocus() && !Site->Focused()) {
        Site->SetFocus();
        if (!Site->Focused()) return false;
    }
    ViewRow row = rows[viewRow];
    if (row.IsGroup) {
        row.Expanded ? Collapse(viewRow) : Expand(viewRow);
        return false;
    }
    SetFocusedRecord(row.Record);
    if (column) SetFocusedColumn(column);
    // Choosing a row of this view takes the highlight away from the detail views below it, so one
    // row at a time appears chosen.
    for (GridLevel* l : levels_)
        if (GridTableView* d = l->GridView(); d && d->detailChosen_) {
            d->detailChosen_ = false;
            Notify(*d, prop::Data);
        }
    if (MultiSelect()) {
        if (shift & ssCtrl) {
            bool sel = std::find(selected_.begin(), selected_.end(), row.Record) != selected_.end();
            SelectRecord(row.Record, !sel);
        } else {
            // The list is emptied without a notice, because adding the row just after sends one
            // for both changes.
            selected_.clear();
            SelectRecord(row.Record, true);
        }
    }
    return true;
}

void GridTableView::ClickCell(int viewRow, GridColumn* column, ShiftState shift) {
    if (!FocusCell(viewRow, column, shift)) return;
    const int record = ViewRows()[viewRow].Record;
    // The handlers of the box may rebuild the rows: the record was taken before.
    if (IsCheckCell(viewRow, column)) ToggleCheck(viewRow, column);
    if (OnCellClick) OnCellClick(this, record, column);
}

void GridTableView::DblClickCell(int viewRow, GridColumn* column) {
    if (!FocusCell(viewRow, column, 0)) return;
    if (OnCellClick) OnCellClick(this, ViewRows()[viewRow].Record, column);
    // The click handler may have disabled or hidden the grid, which then gets no double click.
    if (Site && (!Site->IsEnabled() || !Site->IsVisible())) return;
    if (OnDblClick) OnDblClick(this);
}

void GridTableView::ClickHeader(GridColumn* column) {
    if (!column || (Site && (!Site->IsEnabled() || !Site->IsVisible()))) return;
    if (OnColumnHeaderClick) OnColumnHeaderClick(this, column);
}

std::string GridTableView::CellHint(int viewRow, GridColumn* column) {
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size()) || rows[viewRow].IsGroup || !column) return {};
    std::string hint;
    if (column->OnGetCellHint) column->OnGetCellHint(column, rows[viewRow].Record, hint);
    return hint;
}

bool GridTableView::CellShowsButtons(int viewRow, GridColumn* column) {
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size()) || rows[viewRow].IsGroup || !column) return false;
    int rec = rows[viewRow].Record;
    EditProperties* p = column->PropertiesFor(rec);
    if (p->Kind != EditKind::ButtonEdit || p->Buttons.empty()) return false;
    // The buttons can be limited to the focused record; the focused column plays no part.
    return !ShowEditButtonsFocusedOnly() || rec == FocusedRecord();
}

void GridTableView::ClickCellButton(int viewRow, GridColumn* column, int buttonIndex) {
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size()) || rows[viewRow].IsGroup || !column) return;
    int rec = rows[viewRow].Record;
    ClickCell(viewRow, column);
    // The editor is asked for after the click, so what the click's handlers changed about it is
    // taken into account.
    EditProperties* p = column->PropertiesFor(rec);
    if (p->Kind != EditKind::ButtonEdit || buttonIndex < 0 || buttonIndex >= static_cast<int>(p->Buttons.size()))
        return;
    if (!p->Buttons[buttonIndex].Visible) return;
    if (p->OnButtonClick) p->OnButtonClick(column, buttonIndex);
}

void GridTableView::ToggleCheck(int viewRow, GridColumn* column) {
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size()) || rows[viewRow].IsGroup || !column) return;
    if (Site && (!Site->IsEnabled() || !Site->IsVisible())) return;
    int rec = rows[viewRow].Record;
    EditProperties* p = column->PropertiesFor(rec);
    if (p->Kind != EditKind::CheckBox || p->ReadOnly || !Editing() || !column->Editing()) return;
    db::Field* f = column->Field();
    db::Dataset* ds = DataSet();
    if (!f || !ds || f->ReadOnly || !ds->CanModify()) return;
    SetFocusedRecord(rec);
    SetFocusedColumn(column);
    // The box is ticked when the field's text equals ValueChecked; any other text, null included,
    // becomes ticked.
    bool checked = f->AsString() == p->ValueChecked;
    // A record already being edited or inserted is left in that state, so the other pending values
    // are kept.
    if (ds->State() == db::DataSetState::Browse) ds->Edit();
    f->SetAsString(checked ? p->ValueUnchecked : p->ValueChecked);
    // Copies: the handlers may reopen the dataset and rebuild the columns' editors.
    const bool posta = p->ImmediatePost;
    NotifyEvent mudou = p->OnEditValueChanged;
    // Unlike in the data grid, the value is saved at once just when the editor asks for it;
    // otherwise the record stays in editing.
    if (posta && ds->State() != db::DataSetState::Browse) ds->Post();
    if (mudou) mudou(column);
}

bool GridTableView::IsCheckCell(int viewRow, GridColumn* column) {
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size()) || rows[viewRow].IsGroup || !column) return false;
    const EditProperties* p = column->PropertiesFor(rows[viewRow].Record);
    if (p->Kind != EditKind::CheckBox || p->ReadOnly || !Editing() || !column->Editing()) return false;
    db::Field* f = column->Field();
    db::Dataset* ds = DataSet();
    return f && ds && !f->ReadOnly && ds->CanModify();
}

// Space works on the focused column's box, or on the first visible box of the row when the focused
// column has none. A current record hidden in a collapsed group has no row, so nothing happens.
void GridTableView::ToggleFocusedCheck() {
    const int rec = FocusedRecord();
    if (rec < 0) return;
    const auto& rows = ViewRows();
    int viewRow = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (!rows[i].IsGroup && rows[i].Record == rec) viewRow = i;
    if (viewRow < 0) return;
    GridColumn* column = FocusedColumn();
    if (!IsCheckCell(viewRow, column)) {
        column = nullptr;
        for (GridColumn* c : VisibleColumns())
            if (IsCheckCell(viewRow, c)) {
                column = c;
                break;
            }
    }
    if (column) ToggleCheck(viewRow, column);
}

bool GridTableView::EditCell(int viewRow, GridColumn* column, const std::string& text) {
    const auto& rows = ViewRows();
    if (viewRow < 0 || viewRow >= static_cast<int>(rows.size()) || rows[viewRow].IsGroup || !column) return false;
    if (Site && (!Site->IsEnabled() || !Site->IsVisible())) return false;
    int rec = rows[viewRow].Record;
    EditProperties* p = column->PropertiesFor(rec);
    db::Field* f = column->Field();
    db::Dataset* ds = DataSet();
    // All permissions are checked before the click, so a refused edit leaves the focus and the
    // record where they were.
    if (!Editing() || !column->Editing() || p->ReadOnly || !f || f->ReadOnly || !ds || !ds->CanModify()) return false;
    ClickCell(viewRow, column);
    if (!link_.Edit()) return false;
    // The text goes into the record being edited and is not posted here.
    f->SetText(text);
    return true;
}

// ================================================================ banded view

GridBandedColumn* GridBandedTableView::CreateBandedColumn(const std::string& name, const std::string& fieldName,
                                                          const std::string& caption, int bandIndex) {
    auto* c = new GridBandedColumn(Owner() ? Owner() : this);
    c->Name = name;
    c->Caption = caption.empty() ? fieldName : caption;
    // The band is set before the column joins the view, so listeners first see it in its band.
    c->BandIndex.Set(bandIndex);
    AdoptColumn(c, fieldName);
    return c;
}

GridBand& GridBandedTableView::AddBand(const std::string& caption, int width) {
    bands_.push_back({caption, width, true});
    Notify(*this, prop::Bands);
    return bands_.back();
}

void GridBandedTableView::MoveColumnToBand(GridColumn* column, int bandIndex, int colIndex) {
    if (!column || bandIndex < 0 || bandIndex >= BandCount()) return;
    std::vector<GridColumn*> inBand = BandColumns(bandIndex);
    // The column is taken out before the place is counted, so it can also move inside its own
    // band. With A, B, C, moving C to 0 gives C 0, A 1, B 2. An index out of range puts it last.
    inBand.erase(std::remove(inBand.begin(), inBand.end(), column), inBand.end());
    if (colIndex < 0 || colIndex > static_cast<int>(inBand.size())) colIndex = static_cast<int>(inBand.size());
    inBand.insert(inBand.begin() + colIndex, column);
    column->BandIndex.Set(bandIndex);
    // The whole band is numbered anew from 0, which also gives a number to columns that had none.
    // Hidden columns are not in this list and keep theirs.
    for (size_t i = 0; i < inBand.size(); ++i) inBand[i]->ColIndex.Set(static_cast<int>(i));
    Notify(*this, prop::Columns);
}

std::vector<GridColumn*> GridBandedTableView::BandColumns(int bandIndex) const {
    std::vector<GridColumn*> out;
    for (int i = 0; i < ColumnCount(); ++i)
        if (Columns(i)->BandIndex() == bandIndex && Columns(i)->Visible()) out.push_back(Columns(i));
    std::stable_sort(out.begin(), out.end(), [](GridColumn* a, GridColumn* b) {
        // A column without a place is treated as very far right, so it follows the numbered ones;
        // several of them keep their order in the view.
        int x = a->ColIndex() < 0 ? 1 << 20 : a->ColIndex();
        int y = b->ColIndex() < 0 ? 1 << 20 : b->ColIndex();
        return x < y;
    });
    return out;
}

// ================================================================ levels

GridLevel::GridLevel(Component* owner)
    : Component(owner),
      GridView(this, prop::GridView, nullptr,
               [](Component& c, GridTableView* const& v) {
                   auto& self = static_cast<GridLevel&>(c);
                   GridTableView* old = self.GridView();
                   if (old == v) return;
                   if (old) {
                       // Level and view point at each other, and both ends must change together.
                       // The old view is released first.
                       old->masterLevel_ = nullptr;
                       self.RemoveFreeNotification(old);
                   }
                   self.GridView.Set(v);
                   if (v) {
                       // A view hangs under one level at a time, so a former level lets go of it.
                       // Its back pointer is then overwritten by the next line.
                       if (v->masterLevel_ && v->masterLevel_ != &self) v->masterLevel_->GridView.Set(nullptr);
                       v->masterLevel_ = &self;
                       // The level asks to be told when the view is destroyed, so that
                       // Notification can clear the pointer.
                       self.FreeNotification(v);
                   }
                   if (self.master_) self.master_->Changed();
               }),
      Visible(this, prop::Visible, true,
              [](Component& c, const bool& v) {
                  auto& self = static_cast<GridLevel&>(c);
                  if (self.Visible.Set(v) && self.master_) self.master_->Changed();
              }),
      Caption(this, prop::Caption) {}

GridLevel::~GridLevel() {
    if (GridTableView* v = GridView()) v->masterLevel_ = nullptr;
    if (master_) {
        auto& own = master_->levels_;
        own.erase(std::remove(own.begin(), own.end(), this), own.end());
        // A master that is itself being destroyed is not asked to refresh.
        if (!master_->Destroying()) master_->Changed();
    }
}

void GridLevel::Notification(Component* component, Operation operation) {
    Component::Notification(component, operation);
    // Set is used and not the assignment, because the full setter would write into the view that
    // is going away.
    if (operation == Operation::opRemove && component == GridView()) GridView.Set(nullptr);
}

// ================================================================ grid site

Grid::Grid(Component* owner)
    : Control(owner), ActiveView(this, prop::ActiveView, nullptr, [](Component& c, GridTableView* const& v) {
          auto& self = static_cast<Grid&>(c);
          if (self.ActiveView()) {
              // The view reads Site to learn whether it may react to clicks and take the focus, so
              // the old view must lose it before the new one gets it.
              self.ActiveView()->Site = nullptr;
              self.RemoveFreeNotification(self.ActiveView());
          }
          self.ActiveView.Set(v);
          if (v) {
              v->Site = &self;
              self.FreeNotification(v);
          }
      }) {
    TabStop.Set(true);
    Color.Set(clWindow);
}

void Grid::Notification(Component* component, Operation operation) {
    Control::Notification(component, operation);
    if (operation == Operation::opRemove && component == ActiveView()) ActiveView.Set(nullptr);
}

void Grid::KeyDown(Word& key, ShiftState shift) {
    Control::KeyDown(key, shift);
    if (!key || !ActiveView()) return;
    db::Dataset* ds = ActiveView()->DataSet();
    // Without a view or an open dataset the keys stay unhandled and go on to the form.
    if (!ds) return;
    switch (key) {
        // Space counts as handled even when the row has no box to turn over.
        case VK_SPACE: ActiveView()->ToggleFocusedCheck(); break;
        // The rows as the view shows them, not the dataset's order under a
        // sorted or grouped view.
        case VK_DOWN: ActiveView()->MoveFocusedRow(1); break;
        case VK_UP: ActiveView()->MoveFocusedRow(-1); break;
        case VK_NEXT: ActiveView()->MoveFocusedRow(kGridPageRows); break;
        case VK_PRIOR: ActiveView()->MoveFocusedRow(-kGridPageRows); break;
        // The step of -1 gives just the direction here, as toEnd is set. Home and End without Ctrl
        // are left unhandled.
        case VK_HOME: if (shift & ssCtrl) ActiveView()->MoveFocusedRow(-1, true); else return; break;
        case VK_END: if (shift & ssCtrl) ActiveView()->MoveFocusedRow(1, true); else return; break;
        case VK_RETURN:
            // A list that is only read opens (or picks) its row on Enter, as on a double click.
            if (shift != 0 || ActiveView()->Editing() || !ActiveView()->OnDblClick) return;
            ActiveView()->OnDblClick(ActiveView());
            break;
        default: return;
    }
    key = 0;
}

// ================================================================ control grid

void DBCtrlGrid::Link::DataSetChanged() { Notify(*grid, prop::Data); }

DBCtrlGrid::DBCtrlGrid(Component* owner)
    : Control(owner),
      DataSource(this, prop::DataSource, nullptr,
                 [](Component& c, db::DataSource* const& v) {
                     auto& self = static_cast<DBCtrlGrid&>(c);
                     self.DataSource.Set(v);
                     self.link_.SetDataSource(v);
                 }),
      RowCount(this, prop::RowCount, 3), ColCount(this, prop::ColCount, 1) {
    link_.grid = this;
    TabStop.Set(true);
}

db::Dataset* DBCtrlGrid::DataSet() const {
    db::Dataset* ds = link_.GetDataSource() ? link_.GetDataSource()->DataSet() : nullptr;
    return ds && ds->Active() ? ds : nullptr;
}

int DBCtrlGrid::PanelIndex() const {
    db::Dataset* ds = DataSet();
    if (!ds || ds->ActiveRow() < 0) return -1;
    // At least one panel is assumed, so a row or column count of 0 does not give an empty window.
    int panels = std::max(1, RowCount() * ColCount());
    int row = ds->ActiveRow();
    // The window follows the current record.
    int top = top_;
    // The window moves just as far as needed. With 3 panels and the first record at 0, going to
    // record 4 makes the top 2 and the panel 2; going back to record 1 makes the top 1 and the
    // panel 0.
    if (row < top) top = row;
    if (row >= top + panels) top = row - panels + 1;
    // The new top is kept in spite of the const method, because the next call has to start from
    // where the window stands.
    const_cast<DBCtrlGrid*>(this)->top_ = top;
    return row - top;
}

int DBCtrlGrid::RecordOfPanel(int panel) const {
    db::Dataset* ds = DataSet();
    if (!ds) return -1;
    // Called for its effect on top_ alone: without it the panels would still be counted from the
    // window before the last scroll.
    PanelIndex();
    int rec = top_ + panel;
    return rec >= 0 && rec < ds->RecordCount() ? rec : -1;
}

void DBCtrlGrid::PaintPanels() {
    int panels = std::max(1, RowCount() * ColCount());
    for (int i = 0; i < panels; ++i)
        if (RecordOfPanel(i) >= 0 && OnPaintPanel) OnPaintPanel(this, i);
}

void DBCtrlGrid::ClickPanel(int panel) {
    if (!IsEnabled() || !IsVisible()) return;
    int rec = RecordOfPanel(panel);
    if (rec < 0) return;
    // The record becomes current before OnClick, so the handler works on the panel clicked. That
    // record already lies inside the window, so the panels do not shift under the click.
    if (db::Dataset* ds = DataSet()) ds->SetRecNo(rec + 1);
    if (OnClick) OnClick(this);
}

}  // namespace ui
