// Grids bound to a data source. The grid asks the dataset for rows
// (Dataset::RecordCount, ValueAt, DisplayTextAt) and never keeps business
// data of its own; moving the focused row moves the dataset.
//
//  - DBGrid: columns with title, field, width, visibility; title clicks;
//    multi-select with bookmarks; OnDrawColumnCell.
//  - GridTableView / GridBandedTableView (the table and banded views of the
//    screens' grids): columns that are named components, bands, per-cell
//    editor properties (ellipsis buttons, check boxes, memos), custom-draw
//    cells, footer summaries, grouping with expand/collapse, client-side
//    sorting and filtering, focused row and column, BeginUpdate/EndUpdate.
//  - GridLevel: a detail level under the rows of a master view (a view of
//    its own, with its own columns and dataset); each master row shows the
//    detail records whose detail key fields equal its master key fields,
//    and expands or collapses them.
//  - Grid: the control that shows a view.
//  - DBCtrlGrid: a repeating panel per record.
//
// Painting headless: PaintCell(row, column) runs the custom-draw events with
// a Canvas and returns what a person would see (text, font, brush). Draw
// handlers read the drawn row through the cell information they receive
// (RowValue / GridRecord.Values), not through the dataset's current row.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/ui/dbctrls.h"

namespace ui {

class DBGrid;

// ---------------------------------------------------------------- DBGrid

class Column {
public:
    Column(DBGrid* grid, std::string fieldName) : FieldName(std::move(fieldName)), grid_(grid) {}
    DBGrid* Grid() const { return grid_; }
    db::Field* Field() const;  // null when the dataset is closed or lacks it
    int Index() const;
    struct TitleInfo {
        std::string Caption;
        ui::Alignment Alignment = ui::Alignment::taLeftJustify;
        TColor Color = clBtnFace;
    } Title;
    std::string FieldName;
    int Width = 64;
    bool Visible = true;
    bool ReadOnly = false;
    ui::Alignment Alignment = ui::Alignment::taLeftJustify;
    TColor Color = clWindow;
    TColor FontColor = clWindowText;
    bool ButtonStyleEllipsis = false;
    std::vector<std::string> PickList;
    // A tick box in place of the text: a click or the space bar on an
    // editable cell writes the other of the two values (the row is posted).
    bool CheckBox = false;
    std::string ValueChecked = "1";
    std::string ValueUnchecked = "0";

private:
    DBGrid* grid_;
};

using GridDrawState = unsigned;
constexpr GridDrawState gdSelected = 1, gdFocused = 2, gdFixed = 4;

using GridOptions = unsigned;
constexpr GridOptions dgEditing = 1, dgAlwaysShowEditor = 2, dgTitles = 4, dgIndicator = 8, dgColumnResize = 16,
                      dgColLines = 32, dgRowLines = 64, dgTabs = 128, dgRowSelect = 256,
                      dgAlwaysShowSelection = 512, dgConfirmDelete = 1024, dgCancelOnExit = 2048,
                      dgMultiSelect = 4096;

// What a person sees in one cell after the custom-draw events ran.
struct CellPaint {
    std::string Text;
    // A picture a handler drew in the cell, placed from the cell's right
    // and top edges (so it stays where it was drawn whatever the width).
    struct Picture {
        int FromRight = 0, FromTop = 0;
        Bitmap Image;
    };
    std::vector<Picture> Pictures;
    TColor FontColor = clWindowText;
    FontStyles FontStyle = 0;
    TColor BrushColor = clWindow;
    bool Selected = false;
    bool Focused = false;
};

using DrawColumnCellEvent =
    std::function<void(Component* Sender, Canvas& Canvas, const TRect& Rect, int DataCol, Column* Column,
                        GridDrawState State)>;
using ColumnEvent = std::function<void(Column* Column)>;

class DBGrid : public Control {
public:
    explicit DBGrid(Component* owner);
    ~DBGrid() override;
    const char* ClassName() const override { return "TDBGrid"; }
    WidgetKind Widget() const override { return WidgetKind::Grid; }
    bool IsFocusable() const override { return true; }
    EnterRole GetEnterRole() const override { return EnterRole::DataGrid; }
    void EnterInGrid() override;

    Property<db::DataSource*> DataSource;
    Property<GridOptions> Options;
    Property<bool> ReadOnly;
    Property<bool> DefaultDrawing;
    Property<int> SelectedIndex;  // focused column (visible columns), -1 when none
    DrawColumnCellEvent OnDrawColumnCell;
    ColumnEvent OnTitleClick;
    ColumnEvent OnCellClick;
    NotifyEvent OnColEnter;
    NotifyEvent OnColExit;
    std::function<void(Component* Sender)> OnEditButtonClick;
    // After a person changed a cell's value (EditCell), not when code writes
    // the field; the row is still being edited.
    ColumnEvent OnEditValueChanged;

    // Columns: explicit ones, or (when none were added) one per visible field.
    Column& AddColumn(const std::string& fieldName, const std::string& title = {}, int width = 64);
    void ClearColumns();
    int ColumnCount() const;
    Column* Columns(int index) const;
    std::vector<Column*> VisibleColumns() const;
    db::Field* SelectedField() const;

    // Rows, read from the dataset without moving it.
    int RowCount() const;  // every row (a long list reads them all)
    // The rows read so far, and the next packet of a long list as it scrolls.
    int ShownRowCount() const;
    bool CanFetchMore() const;
    int FetchMore();
    int CurrentRow() const;  // the dataset's current row (0-based), -1 when none
    std::string CellText(int row, int visibleColumn) const;
    // The value of a field in the row being drawn (or in any row).
    rtl::Variant RowValue(int row, const std::string& fieldName) const;
    int DrawingRow() const { return drawingRow_; }
    rtl::Variant DrawingValue(const std::string& fieldName) const { return RowValue(drawingRow_, fieldName); }
    CellPaint PaintCell(int row, int visibleColumn);

    // A person's actions.
    void ClickTitle(int visibleColumn);
    void ClickCell(int row, int visibleColumn, ShiftState shift = 0);
    void DblClickCell(int row, int visibleColumn);
    // The ellipsis of a column with ButtonStyleEllipsis shows in the current
    // cell; clicking it moves there and runs OnEditButtonClick.
    bool CellShowsEditButton(int row, int visibleColumn) const;
    void ClickEditButton(int row, int visibleColumn);
    // Types a value into a cell: refused (false) when the grid, the column or
    // the field is read-only, editing is off, or the dataset cannot go into
    // Edit (AutoEdit off while browsing). The field takes the text at once.
    bool EditCell(int row, int visibleColumn, const std::string& text);
    bool CanEditCell(int visibleColumn) const;
    // Whether a cell shows a tick box, and whether a person may turn it over.
    bool IsCheckColumn(int visibleColumn) const;
    bool CanToggleCheck(int visibleColumn) const { return IsCheckColumn(visibleColumn) && CanEditCell(visibleColumn); }
    void KeyDown(Word& key, ShiftState shift) override;
    db::Dataset* DataSet() const;  // open dataset shown, or null

    // Multi-select: bookmarks of the selected rows, in the order chosen.
    // Selecting leaves the cursor where it is.
    const std::vector<db::Bookmark>& SelectedRows() const { return selected_; }
    bool RowSelected(int row) const;
    void SelectRow(int row, bool selected);
    void ClearSelection();

private:
    struct Link : db::DataLink {
        DBGrid* grid = nullptr;
        void ActiveChanged() override;
        void DataSetChanged() override;
        void RecordChanged(db::Field*) override;
        void EditingChanged() override;
    };
    std::vector<std::unique_ptr<Column>> columns_;
    mutable std::vector<std::unique_ptr<Column>> defaultColumns_;
    std::vector<db::Bookmark> selected_;  // records, so inserts and deletes elsewhere leave them
    Link link_;
    int drawingRow_ = -1;
    // Moves to a cell as a click does; false when the grid cannot take it.
    bool MoveToCell(int row, int visibleColumn, ShiftState shift);
    // Turns over the tick box of the current row's cell.
    void ToggleCheck(int visibleColumn);
};

// ---------------------------------------------------------------- DBVerticalGrid

// A vertical grid (cxDBVerticalGrid): one captioned row per field of the
// data source's current record, captions on the left, values on the right.
// It shows; it never edits (the screens that use it are viewers).
struct VerticalGridRow {
    std::string FieldName;
    std::string Caption;
    bool Visible = true;
};

class DBVerticalGrid : public Control {
public:
    explicit DBVerticalGrid(Component* owner);
    ~DBVerticalGrid() override;
    const char* ClassName() const override { return "TcxDBVerticalGrid"; }
    WidgetKind Widget() const override { return WidgetKind::Grid; }
    bool IsFocusable() const override { return true; }

    Property<db::DataSource*> DataSource;
    Property<int> CaptionWidth;

    VerticalGridRow& AddRow(const std::string& fieldName, const std::string& caption, bool visible = true);
    std::vector<const VerticalGridRow*> VisibleRows() const;
    const VerticalGridRow* RowByFieldName(const std::string& fieldName) const;
    // The display text of a row's field in the current record; empty when the
    // dataset is closed or empty, or the field is missing.
    std::string RowText(const std::string& fieldName) const;
    db::Dataset* DataSet() const;  // open dataset shown, or null
    bool HasRecord() const;

private:
    struct Link : db::DataLink {
        DBVerticalGrid* grid = nullptr;
        void ActiveChanged() override;
        void DataSetChanged() override;
        void RecordChanged(db::Field*) override;
    };
    std::vector<std::unique_ptr<VerticalGridRow>> rows_;
    Link link_;
};

// ---------------------------------------------------------------- editor properties

enum class EditKind { Text, Memo, CheckBox, ButtonEdit, ComboBox, ImageComboBox, CurrencyEdit, DateEdit,
                      MaskEdit, SpinEdit, Lookup, Image };
enum class ButtonKind { bkEllipsis, bkDown, bkGlyph, bkText };

struct EditButton {
    std::string Caption;
    ButtonKind Kind = ButtonKind::bkEllipsis;
    bool Visible = true;
    std::string Hint;
};

struct ImageComboItem {
    rtl::Variant Value;
    std::string Description;
    int ImageIndex = -1;
};

using EditButtonClickEvent = std::function<void(Component* Sender, int ButtonIndex)>;

// What editor a cell has and how it shows its value.
struct EditProperties {
    EditKind Kind = EditKind::Text;
    bool ReadOnly = false;
    std::string DisplayFormat;
    std::string ValueChecked = "1";    // check boxes
    std::string ValueUnchecked = "0";
    std::vector<EditButton> Buttons;   // button edits
    std::vector<std::string> Items;    // combo boxes
    std::vector<ImageComboItem> ImageItems;
    ui::Alignment Alignment = ui::Alignment::taLeftJustify;
    EditButtonClickEvent OnButtonClick;
    // Check boxes: the row is posted as soon as the person ticks the cell.
    bool ImmediatePost = false;
    // After a person changed the cell's value (not when code writes the field).
    NotifyEvent OnEditValueChanged;
};

// A shared editor (an edit-repository item) that several columns use.
class EditRepositoryItem : public Component {
public:
    explicit EditRepositoryItem(Component* owner) : Component(owner) {}
    const char* ClassName() const override { return "TcxEditRepositoryItem"; }
    EditProperties Properties;
};

// ---------------------------------------------------------------- table views

class GridTableView;
class GridLevel;

enum class SortOrder { soNone, soAscending, soDescending };
enum class SummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };

class GridColumn : public Component {
public:
    explicit GridColumn(Component* owner);
    ~GridColumn() override;
    const char* ClassName() const override { return "TcxGridDBColumn"; }
    GridTableView* GridView() const { return view_; }

    Property<std::string> Caption;
    Property<std::string> FieldName;  // DataBinding.FieldName
    Property<bool> Visible;
    Property<int> Width;
    Property<bool> Editing;           // Options.Editing
    Property<ui::SortOrder> SortOrder;
    Property<int> SortIndex;
    Property<int> GroupIndex;         // -1: not grouped
    Property<SummaryKind> FooterKind;
    Property<std::string> FooterFormat;  // FormatFloat mask; text around it is kept
    // Banded views: the band and the place in it.
    Property<int> BandIndex;
    Property<int> ColIndex;
    Property<int> RowIndex;
    EditProperties Properties;
    EditRepositoryItem* RepositoryItem = nullptr;  // used instead of Properties when set

    // Per record: the editor a cell gets (OnGetProperties may pick another).
    std::function<void(GridColumn* Sender, int Record, EditProperties*& Properties)> OnGetProperties;
    std::function<void(GridColumn* Sender, int Record, std::string& Text)> OnGetDisplayText;
    std::function<void(GridColumn* Sender, int Record, std::string& Hint)> OnGetCellHint;

    int Index() const;  // among the view's columns
    db::Field* Field() const;
    EditProperties* PropertiesFor(int record);

private:
    friend class GridTableView;
    GridTableView* view_ = nullptr;
};

class GridBandedColumn : public GridColumn {
public:
    explicit GridBandedColumn(Component* owner) : GridColumn(owner) {}
    const char* ClassName() const override { return "TcxGridDBBandedColumn"; }
};

struct GridBand {
    std::string Caption;
    int Width = 0;
    bool Visible = true;
};

// A row of the view: a data row (a record of the dataset) or a group row.
struct ViewRow {
    bool IsGroup = false;
    int Record = -1;        // data rows: the dataset row (0-based)
    int Level = 0;          // grouping depth
    std::string GroupText;  // group rows: "Caption : value"
    int GroupId = -1;
    bool Expanded = true;
};

// The record a custom-draw handler is drawing.
struct GridRecordInfo {
    GridTableView* View = nullptr;
    int RecordIndex = -1;
    bool Selected = false;
    bool Focused = false;
    rtl::Variant Values(int columnIndex) const;
    rtl::Variant ValueOf(const std::string& fieldName) const;
    std::string DisplayTexts(int columnIndex) const;
};

struct CellViewInfo {
    GridRecordInfo GridRecord;
    GridColumn* Item = nullptr;
    TRect Bounds;
    std::string Text;
    bool Selected = false;
    bool Focused = false;
    rtl::Variant Value;
};

using CustomDrawCellEvent =
    std::function<void(GridTableView* Sender, Canvas& ACanvas, CellViewInfo& AViewInfo, bool& ADone)>;
using FocusedRecordChangedEvent = std::function<void(GridTableView* Sender, int PrevRecord, int FocusedRecord)>;
using RecordFilterEvent = std::function<bool(GridTableView& View, int Record)>;

// The table view of the screens' grids ("TcxGridDBTableView").
class GridTableView : public Component {
public:
    explicit GridTableView(Component* owner);
    ~GridTableView() override;
    const char* ClassName() const override { return "TcxGridDBTableView"; }

    Property<db::DataSource*> DataSource;  // DataController.DataSource
    Property<bool> Editing;                // OptionsData.Editing
    Property<bool> Inserting;
    Property<bool> Deleting;
    Property<bool> MultiSelect;            // OptionsSelection.MultiSelect
    Property<bool> CellSelect;
    Property<bool> ShowFooter;             // OptionsView.Footer
    Property<bool> ShowGroupByBox;
    Property<bool> ShowEditButtonsFocusedOnly;
    Property<bool> ShowHeader;             // OptionsView.Header: the column titles
    // A detail view's link to its master (DataController): field names
    // separated by ";", matched in order.
    Property<std::string> DetailKeyFieldNames;
    Property<std::string> MasterKeyFieldNames;
    CustomDrawCellEvent OnCustomDrawCell;
    NotifyEvent OnDblClick;
    std::function<void(GridTableView* Sender, GridColumn* Column)> OnColumnHeaderClick;
    FocusedRecordChangedEvent OnFocusedRecordChanged;
    NotifyEvent OnSortingChanged;
    std::function<void(GridTableView* Sender, int Record, GridColumn* Column)> OnCellClick;

    // Columns (named components owned by the form, as the screens name them).
    GridColumn* CreateColumn(const std::string& name = {}, const std::string& fieldName = {},
                             const std::string& caption = {});
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    GridColumn* Columns(int index) const { return columns_.at(index); }
    GridColumn* ColumnByFieldName(const std::string& fieldName) const;
    std::vector<GridColumn*> VisibleColumns() const;
    void MoveColumn(GridColumn* column, int newIndex);

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    // Records: the dataset's rows through the view's filter (the "filtered
    // rows"), in the view's sort order.
    int RecordCount() const;          // DataController.RecordCount
    int FilteredRecordCount() const;  // rows passing the view's filter
    // The next packet of a long list as the view scrolls (see Order).
    bool CanFetchMore() const;
    int FetchMore();
    int FilteredRecordIndex(int index) const;  // index-th filtered row, in view order
    rtl::Variant Value(int record, int columnIndex) const;  // DataController.Values
    rtl::Variant Value(int record, GridColumn* column) const;
    std::string DisplayText(int record, GridColumn* column) const;
    void SetRecordFilter(RecordFilterEvent filter);  // null: no filter
    void Refresh();                                  // re-read and rebuild rows

    // Grouping and view rows.
    const std::vector<ViewRow>& ViewRows() const;
    int ViewRowCount() const { return static_cast<int>(ViewRows().size()); }
    void Expand(int viewRow);
    void Collapse(int viewRow);
    void FullExpand();
    void FullCollapse();

    // Sorting: by the columns' SortOrder (client side, the dataset untouched).
    void SortBy(GridColumn* column, ui::SortOrder order, bool keepOthers = false);
    void ClearSorting();

    // Focus and selection.
    int FocusedRecord() const;  // dataset row, -1 when none
    void SetFocusedRecord(int record);  // moves the dataset to that row
    // The keys' moves: `by` data rows from the focused one in the order the
    // rows are shown (sorted, grouped), stopping at the first and last; with
    // `toEnd` to the first (by < 0) or last shown data row. The dataset
    // follows, so the row the view marks is the record the commands act on.
    void MoveFocusedRow(int by, bool toEnd = false);
    GridColumn* FocusedColumn() const { return focusedColumn_; }
    void SetFocusedColumn(GridColumn* column);
    const std::vector<int>& SelectedRecords() const { return selected_; }
    void SelectRecord(int record, bool selected);
    void ClearSelection();

    // Footer summaries over the filtered rows.
    rtl::Variant FooterValue(GridColumn* column) const;
    std::string FooterText(GridColumn* column) const;

    // Painting and a person's actions.
    CellPaint PaintCell(int viewRow, GridColumn* column);
    // A click focuses the cell; on an editable check-box cell it also ticks
    // or unticks it, as the box under the mouse does.
    void ClickCell(int viewRow, GridColumn* column, ShiftState shift = 0);
    // The second click of a double click: focuses the cell (the first click
    // already ticked a check box) and runs OnDblClick.
    void DblClickCell(int viewRow, GridColumn* column);
    void ClickHeader(GridColumn* column);
    // Clicks the button of the cell's editor (ellipsis and the like).
    void ClickCellButton(int viewRow, GridColumn* column, int buttonIndex = 0);
    // A check-box cell: writes the other value into the record's field.
    void ToggleCheck(int viewRow, GridColumn* column);
    // Whether the cell shows an editor that a click ticks (an editable check box).
    bool IsCheckCell(int viewRow, GridColumn* column);
    // Space on the focused row: ticks the focused column's box, or the
    // view's first editable check-box column when another column is focused.
    void ToggleFocusedCheck();
    // Types a value into a cell (the view's and the column's Editing, the
    // editor's and the field's read-only state decide); false when refused.
    bool EditCell(int viewRow, GridColumn* column, const std::string& text);
    // The hint of a cell (OnGetCellHint), empty when none.
    std::string CellHint(int viewRow, GridColumn* column);
    // Which buttons the cell shows now (edit buttons for the focused row only
    // when ShowEditButtonsFocusedOnly).
    bool CellShowsButtons(int viewRow, GridColumn* column);

    // Detail levels under this view's rows. A level shows its view's records
    // of a master row only while the level is visible and the row expanded;
    // a reopened master dataset starts with every row collapsed.
    void AddLevel(GridLevel* level);
    const std::vector<GridLevel*>& Levels() const { return levels_; }
    GridLevel* MasterLevel() const { return masterLevel_; }  // set on a detail view
    // The records of the level's view that belong to the master record, in
    // the detail view's order (its filter and sorting).
    std::vector<int> DetailRecords(const GridLevel* level, int masterRecord) const;
    // Whether a visible level has records under the master record.
    bool HasDetails(int masterRecord) const;
    bool MasterRowExpanded(int masterRecord) const;
    void SetMasterRowExpanded(int masterRecord, bool expanded);
    // Paints a record of this view (a detail view's row under its master).
    CellPaint PaintRecord(int record, GridColumn* column);
    // A click on a detail record: its dataset goes to the record.
    void ClickRecord(int record, GridColumn* column);

    db::Dataset* DataSet() const;
    class Grid* Site = nullptr;
    // The grid that shows the view, directly or as a detail of a shown master.
    class Grid* ShowingGrid() const;

protected:
    friend class GridColumn;
    friend class GridLevel;
    void AdoptColumn(GridColumn* column, const std::string& fieldName);
    void ColumnGone(GridColumn* column);
    void Changed();
    virtual void FillCellInfo(CellViewInfo&) {}

private:
    struct Link : db::DataLink {
        GridTableView* view = nullptr;
        void ActiveChanged() override;
        void DataSetChanged() override;
        void DataSetScrolled() override;
        void RecordChanged(db::Field*) override;
    };
    void Rebuild() const;
    std::vector<int> Order() const;  // filtered records, sorted
    // Moves the focus to the cell; false when the click went nowhere.
    bool FocusCell(int viewRow, GridColumn* column, ShiftState shift);
    bool ShowsEveryRecord() const;
    std::vector<GridColumn*> columns_;
    std::vector<int> selected_;
    GridColumn* focusedColumn_ = nullptr;
    RecordFilterEvent filter_;
    std::vector<bool> collapsedGroups_;
    mutable std::vector<ViewRow> rows_;
    mutable std::vector<int> order_;
    mutable bool dirty_ = true;
    mutable std::vector<std::string> groupKeys_;  // key of each group id
    std::vector<std::string> collapsedKeys_;
    int updating_ = 0;
    bool pending_ = false;
    int lastFocused_ = -1;
    CellPaint PaintRecordCell(int record, GridColumn* column, bool selected, bool focusedRow);
    std::string KeyOf(int record, const std::string& fieldNames) const;
    const std::vector<int>* RecordsOfKey(const std::string& key) const;
    std::vector<GridLevel*> levels_;
    GridLevel* masterLevel_ = nullptr;
    std::vector<int> expanded_;  // master records shown open
    mutable std::vector<std::pair<std::string, std::vector<int>>> detailIndex_;  // detail key -> records, sorted
    mutable bool detailDirty_ = true;
    bool detailChosen_ = false;  // a detail view: a person clicked one of its rows
    Link link_;
};

// A detail level ("TcxGridLevel" under a master level): the view it shows
// under each row of its master view.
class GridLevel : public Component {
public:
    explicit GridLevel(Component* owner);
    ~GridLevel() override;
    const char* ClassName() const override { return "TcxGridLevel"; }
    Property<GridTableView*> GridView;
    Property<bool> Visible;
    Property<std::string> Caption;
    GridTableView* MasterView() const { return master_; }

protected:
    void Notification(Component* component, Operation operation) override;

private:
    friend class GridTableView;
    GridTableView* master_ = nullptr;
};

// The banded view ("TcxGridDBBandedTableView"): bands above the columns.
class GridBandedTableView : public GridTableView {
public:
    explicit GridBandedTableView(Component* owner) : GridTableView(owner) {}
    const char* ClassName() const override { return "TcxGridDBBandedTableView"; }
    GridBandedColumn* CreateBandedColumn(const std::string& name = {}, const std::string& fieldName = {},
                                         const std::string& caption = {}, int bandIndex = 0);
    int BandCount() const { return static_cast<int>(bands_.size()); }
    GridBand& AddBand(const std::string& caption, int width = 0);
    GridBand& Bands(int index) { return bands_.at(index); }
    // Moves a column to another band (at a place inside it).
    void MoveColumnToBand(GridColumn* column, int bandIndex, int colIndex = -1);
    // Visible columns of a band, left to right.
    std::vector<GridColumn*> BandColumns(int bandIndex) const;

private:
    std::vector<GridBand> bands_;
};

// The grid control that shows a view ("TcxGrid"): the grid site that the
// Enter rules of forms recognise.
class Grid : public Control {
public:
    explicit Grid(Component* owner);
    const char* ClassName() const override { return "TcxGrid"; }
    WidgetKind Widget() const override { return WidgetKind::Grid; }
    bool IsFocusable() const override { return true; }
    EnterRole GetEnterRole() const override { return EnterRole::GridSite; }
    Property<GridTableView*> ActiveView;
    void KeyDown(Word& key, ShiftState shift) override;

protected:
    void Notification(Component* component, Operation operation) override;
};

// ---------------------------------------------------------------- control grid

// A panel repeated per record: the controls on it show the current record;
// OnPaintPanel runs for each visible panel with the record it shows.
class DBCtrlGrid : public Control {
public:
    explicit DBCtrlGrid(Component* owner);
    const char* ClassName() const override { return "TDBCtrlGrid"; }
    bool IsFocusable() const override { return true; }
    Property<db::DataSource*> DataSource;
    Property<int> RowCount;  // panels shown
    Property<int> ColCount;
    std::function<void(DBCtrlGrid* Sender, int Index)> OnPaintPanel;
    int PanelIndex() const;   // panel of the current record
    int RecordOfPanel(int panel) const;  // -1 for an empty panel
    void PaintPanels();
    void ClickPanel(int panel);  // moves the dataset to that panel's record

private:
    struct Link : db::DataLink {
        DBCtrlGrid* grid = nullptr;
        void DataSetChanged() override;
    };
    db::Dataset* DataSet() const;
    int top_ = 0;
    Link link_;
};

}  // namespace ui
