// Grid widgets (see grid.h). Every paint of a cell asks the model to paint
// it (PaintCell), so custom-draw handlers decide colours and texts exactly as
// they do headless; clicks, double clicks and title clicks go back to the
// model's own entry points inside the Application's loop.
#include "platform/ui/qt/grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/grids.h"
#include "platform/ui/qt/util.h"

namespace ui::qt {

namespace {

// Where a detail row starts, right of the master rows' expand box.
constexpr int kDetailIndent = 18;
constexpr int kExpandBox = 16;
constexpr int kCellButton = 16;  // width of a button a cell shows

// A line of a view with detail levels: a row of the master view, or under an
// expanded master row the title line and the records of a detail level.
struct Line {
    int viewRow = -1;  // master view row; -1 on a detail line
    GridLevel* level = nullptr;
    int record = -1;   // the detail record; -1 on the title line
};

// The two kinds of grid behind one face.
struct GridAccess {
    DBGrid* db = nullptr;
    Grid* site = nullptr;
    DBVerticalGrid* vg = nullptr;  // rows are fields: caption column, value column
    bool leveled = false;          // the shown view has detail levels: rows are `lines`
    std::vector<Line> lines;
    GridTableView* View() const { return site ? site->ActiveView() : nullptr; }
    bool Valid() const { return db || vg || View(); }

    void LayOutLines() {
        GridTableView* v = View();
        leveled = false;
        lines.clear();
        if (!v) return;
        for (GridLevel* l : v->Levels())
            if (l->Visible() && l->GridView()) leveled = true;
        if (!leveled) return;
        const auto& rows = v->ViewRows();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            lines.push_back(Line{r, nullptr, -1});
            if (rows[r].IsGroup || !v->MasterRowExpanded(rows[r].Record)) continue;
            for (GridLevel* l : v->Levels()) {
                if (!l->Visible() || !l->GridView()) continue;
                std::vector<int> recs = v->DetailRecords(l, rows[r].Record);
                if (recs.empty()) continue;
                if (l->GridView()->ShowHeader()) lines.push_back(Line{-1, l, -1});
                for (int rec : recs) lines.push_back(Line{-1, l, rec});
            }
        }
    }
    // The master view row of a grid row; -1 for a detail line.
    int ViewRowOf(int row) const {
        if (!leveled) return row;
        return row >= 0 && row < static_cast<int>(lines.size()) ? lines[row].viewRow : -1;
    }
    const Line* DetailLine(int row) const {
        if (!leveled || row < 0 || row >= static_cast<int>(lines.size()) || lines[row].viewRow >= 0) return nullptr;
        return &lines[row];
    }
    // A master data row that has detail records to show or hide.
    bool HasExpander(int row) const {
        const int vr = ViewRowOf(row);
        if (!leveled || vr < 0) return false;
        const ViewRow& r = View()->ViewRows()[vr];
        return !r.IsGroup && View()->HasDetails(r.Record);
    }
    bool Expanded(int row) const {
        return HasExpander(row) && View()->MasterRowExpanded(View()->ViewRows()[ViewRowOf(row)].Record);
    }
    // The detail column under x (pixels from the start of the line).
    static GridColumn* DetailColumnAt(const Line& l, int x) {
        int left = kDetailIndent;
        for (GridColumn* c : l.level->GridView()->VisibleColumns()) {
            const int w = c->Width() > 0 ? c->Width() : 64;
            if (x >= left && x < left + w) return c;
            left += w;
        }
        return nullptr;
    }

    int Rows() const {
        if (vg) return static_cast<int>(vg->VisibleRows().size());
        if (db) return db->ShownRowCount();
        if (leveled) return static_cast<int>(lines.size());
        if (auto* v = View()) return v->ViewRowCount();
        return 0;
    }
    // A long list's next packet, read as the table scrolls to its end.
    bool CanFetchMore() const {
        if (vg) return false;
        if (db) return db->CanFetchMore();
        auto* v = View();
        return v && v->CanFetchMore();
    }
    void FetchMore() {
        if (db) db->FetchMore();
        else if (auto* v = View()) v->FetchMore();
    }
    int Cols() const {
        if (vg) return 2;
        if (db) return static_cast<int>(db->VisibleColumns().size());
        if (auto* v = View()) return static_cast<int>(v->VisibleColumns().size());
        return 0;
    }
    GridColumn* ViewColumn(int col) const {
        auto* v = View();
        if (!v) return nullptr;
        auto cols = v->VisibleColumns();
        return col >= 0 && col < static_cast<int>(cols.size()) ? cols[col] : nullptr;
    }
    Column* DbColumn(int col) const {
        if (!db) return nullptr;
        auto cols = db->VisibleColumns();
        return col >= 0 && col < static_cast<int>(cols.size()) ? cols[col] : nullptr;
    }
    std::string Title(int col) const {
        if (Column* c = DbColumn(col)) return c->Title.Caption.empty() ? c->FieldName : c->Title.Caption;
        if (GridColumn* c = ViewColumn(col)) return c->Caption();
        return {};
    }
    int Width(int col) const {
        if (vg) return col == 0 ? vg->CaptionWidth() : std::max(64, vg->Width() - vg->CaptionWidth() - 4);
        if (Column* c = DbColumn(col)) return c->Width;
        if (GridColumn* c = ViewColumn(col)) return c->Width() > 0 ? c->Width() : 64;
        return 64;
    }
    ui::Alignment Align(int col) const {
        if (Column* c = DbColumn(col)) return c->Alignment;
        if (GridColumn* c = ViewColumn(col)) return c->Properties.Alignment;
        return ui::Alignment::taLeftJustify;
    }
    bool ShowTitles() const {
        if (vg) return false;
        return db ? (db->Options() & dgTitles) != 0 : true;
    }
    bool IsGroupRow(int row) const {
        auto* v = View();
        row = ViewRowOf(row);
        return v && row >= 0 && row < v->ViewRowCount() && v->ViewRows()[row].IsGroup;
    }
    std::string GroupText(int row) const { return View()->ViewRows()[ViewRowOf(row)].GroupText; }
    CellPaint Paint(int row, int col) const {
        if (leveled) {
            if (ViewRowOf(row) < 0) return {};
            row = ViewRowOf(row);
        }
        if (vg) {
            CellPaint p;
            p.Text = Text(row, col);
            p.BrushColor = col == 0 ? clBtnFace : clWindow;
            return p;
        }
        if (db) return db->PaintCell(row, col);
        if (GridColumn* c = ViewColumn(col)) return View()->PaintCell(row, c);
        return {};
    }
    // The ticked value of a cell that shows a tick box, else null.
    const std::string* CheckBoxOf(int row, int col) const {
        if (db) {
            Column* c = DbColumn(col);
            return c && c->CheckBox && row >= 0 && row < db->RowCount() ? &c->ValueChecked : nullptr;
        }
        GridColumn* c = ViewColumn(col);
        if (!c || ViewRowOf(row) < 0 || IsGroupRow(row)) return nullptr;
        const EditProperties* p = c->PropertiesFor(View()->ViewRows()[ViewRowOf(row)].Record);
        return p && p->Kind == EditKind::CheckBox ? &p->ValueChecked : nullptr;
    }
    std::string Text(int row, int col) const {
        if (vg) {
            auto rows = vg->VisibleRows();
            if (row < 0 || row >= static_cast<int>(rows.size())) return {};
            return col == 0 ? rows[row]->Caption : vg->RowText(rows[row]->FieldName);
        }
        if (db) return db->CellText(row, col);
        if (const Line* l = DetailLine(row)) {
            // A detail line reads as its cells, one after the other.
            GridTableView* d = l->level->GridView();
            if (col != 0) return {};
            std::string t;
            for (GridColumn* c : d->VisibleColumns()) {
                if (!t.empty()) t += " | ";
                t += l->record < 0 ? c->Caption() : d->DisplayText(l->record, c);
            }
            return t;
        }
        if (GridColumn* c = ViewColumn(col)) {
            auto* v = View();
            if (IsGroupRow(row) || ViewRowOf(row) < 0) return {};
            return v->DisplayText(v->ViewRows()[ViewRowOf(row)].Record, c);
        }
        return {};
    }
    int CurrentRow() const {
        if (vg) return -1;
        if (db) return db->CurrentRow();
        if (auto* v = View()) {
            int rec = v->FocusedRecord();
            const auto& rows = v->ViewRows();
            for (int i = 0; i < static_cast<int>(rows.size()); ++i)
                if (!rows[i].IsGroup && rows[i].Record == rec) {
                    if (!leveled) return i;
                    for (int j = 0; j < static_cast<int>(lines.size()); ++j)
                        if (lines[j].viewRow == i) return j;
                }
        }
        return -1;
    }
    int CurrentCol() const {
        if (db) return db->SelectedIndex();
        if (auto* v = View()) {
            auto cols = v->VisibleColumns();
            for (int i = 0; i < static_cast<int>(cols.size()); ++i)
                if (cols[i] == v->FocusedColumn()) return i;
        }
        return 0;
    }
    bool ShowFooter() const { return View() && View()->ShowFooter(); }
    std::string Footer(int col) const {
        if (GridColumn* c = ViewColumn(col)) return View()->FooterText(c);
        return {};
    }
    // `x`: pixels from the left of the row's first cell (the expand box,
    // the detail columns).
    void Click(int row, int col, ShiftState shift, int x = -1) const {
        if (const Line* l = DetailLine(row)) {
            if (l->record >= 0) l->level->GridView()->ClickRecord(l->record, DetailColumnAt(*l, x));
            return;
        }
        if (col == 0 && x >= 0 && x < kExpandBox && HasExpander(row)) {
            GridTableView* v = View();
            const int rec = v->ViewRows()[ViewRowOf(row)].Record;
            v->SetMasterRowExpanded(rec, !v->MasterRowExpanded(rec));
            return;
        }
        row = ViewRowOf(row);
        // The view's own click ticks or clears a check box cell.
        if (db) db->ClickCell(row, col, shift);
        else if (GridColumn* c = ViewColumn(col)) View()->ClickCell(row, c, shift);
    }
    // The buttons a cell shows, left to right: the ellipsis of a grid
    // column, the visible buttons of a table view's button edit.
    std::vector<std::string> Buttons(int row, int col) const {
        if (vg || DetailLine(row) || IsGroupRow(row)) return {};
        if (db) return db->CellShowsEditButton(ViewRowOf(row), col) ? std::vector<std::string>{"..."}
                                                                     : std::vector<std::string>{};
        GridColumn* c = ViewColumn(col);
        const int vr = ViewRowOf(row);
        if (!c || vr < 0 || !View()->CellShowsButtons(vr, c)) return {};
        std::vector<std::string> out;
        for (const EditButton& b : c->PropertiesFor(View()->ViewRows()[vr].Record)->Buttons) {
            if (!b.Visible) continue;
            out.push_back(b.Kind == ButtonKind::bkDown       ? std::string("\u25BE")
                          : b.Kind == ButtonKind::bkEllipsis ? std::string("...")
                          : b.Caption.empty()                ? std::string("...")
                                                             : b.Caption);
        }
        return out;
    }
    // A click on the shown button `shown` (0: the leftmost) of a cell.
    void ClickButton(int row, int col, int shown) const {
        if (db) return db->ClickEditButton(ViewRowOf(row), col);
        GridColumn* c = ViewColumn(col);
        const int vr = ViewRowOf(row);
        if (!c || vr < 0) return;
        const auto& botoes = c->PropertiesFor(View()->ViewRows()[vr].Record)->Buttons;
        for (int i = 0; i < static_cast<int>(botoes.size()); ++i)
            if (botoes[i].Visible && shown-- == 0) return View()->ClickCellButton(vr, c, i);
    }
    void DblClick(int row, int col) const {
        if (DetailLine(row)) return;
        row = ViewRowOf(row);
        if (db) db->DblClickCell(row, col);
        else if (GridColumn* c = ViewColumn(col)) View()->DblClickCell(row, c);
    }
    void TitleClick(int col) const {
        if (db) db->ClickTitle(col);
        else if (GridColumn* c = ViewColumn(col)) View()->ClickHeader(c);
    }
};

GridAccess AccessOf(Component* c) {
    GridAccess a;
    a.db = dynamic_cast<DBGrid*>(c);
    a.vg = dynamic_cast<DBVerticalGrid*>(c);
    a.site = dynamic_cast<Grid*>(c);
    a.LayOutLines();
    return a;
}

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(Component* grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}
    GridAccess Access() const { return AccessOf(grid_.Get()); }

    int rowCount(const QModelIndex& parent) const override {
        if (parent.isValid()) return 0;
        int n = 0;
        SafeCall([&] { n = Access().Rows(); });
        return n;
    }
    bool canFetchMore(const QModelIndex& parent) const override {
        if (parent.isValid()) return false;
        bool more = false;
        SafeCall([&] { more = Access().CanFetchMore(); });
        return more;
    }
    void fetchMore(const QModelIndex& parent) override {
        if (parent.isValid()) return;
        SafeCall([&] {
            GridAccess a = Access();
            const int before = a.Rows();
            a.FetchMore();
            const int after = AccessOf(grid_.Get()).Rows();
            if (after <= before) return;
            beginInsertRows(QModelIndex(), before, after - 1);
            endInsertRows();
        });
    }
    int columnCount(const QModelIndex& parent) const override {
        if (parent.isValid()) return 0;
        int n = 0;
        SafeCall([&] { n = Access().Cols(); });
        return n;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::CheckStateRole) {
            // A check-box cell tells assistive tools (and tests) its state.
            QVariant state;
            SafeCall([&] {
                GridAccess a = Access();
                if (const std::string* marcado = a.CheckBoxOf(index.row(), index.column()))
                    state = a.Text(index.row(), index.column()) == *marcado ? Qt::Checked : Qt::Unchecked;
            });
            return state;
        }
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        std::string text;
        SafeCall([&] {
            GridAccess a = Access();
            text = a.IsGroupRow(index.row()) ? (index.column() == 0 ? a.GroupText(index.row()) : std::string())
                                             : a.Text(index.row(), index.column());
        });
        return Q(text);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
        std::string t;
        SafeCall([&] { t = Access().Title(section); });
        if (role == Qt::DisplayRole && header_) {
            // A title wider than its column ends in "..." (its full text in the
            // hint) instead of losing letters on both sides when centred.
            const int margin = 2 * header_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header_) + 2;
            return header_->fontMetrics().elidedText(Q(t), Qt::ElideRight, header_->sectionSize(section) - margin);
        }
        return Q(t);
    }
    void SetHeader(const QHeaderView* header) { header_ = header; }
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    ComponentRef grid_;
    const QHeaderView* header_ = nullptr;
};

class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(Component* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        GridAccess a = AccessOf(grid_.Get());
        if (!a.Valid()) return;
        const QPalette& pal = option.palette;
        p->save();
        SafeCall([&] {
            if (const Line* l = a.DetailLine(index.row())) return PaintDetail(p, option, *l);
            if (a.IsGroupRow(index.row())) {
                p->fillRect(option.rect, pal.color(QPalette::AlternateBase));
                if (index.column() == 0) {
                    QFont f = option.font;
                    f.setBold(true);
                    p->setFont(f);
                    p->setPen(pal.color(QPalette::Text));
                    p->drawText(option.rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                Q(a.GroupText(index.row())));
                }
                return;
            }
            CellPaint cp = a.Paint(index.row(), index.column());
            QRect cell = option.rect;
            if (index.column() == 0 && a.HasExpander(index.row())) {
                // The master row's box: "+" shows its detail rows, "-" hides them.
                p->fillRect(QRect(cell.x(), cell.y(), kExpandBox, cell.height()), pal.color(QPalette::Base));
                QRect box(cell.x() + 3, cell.y() + (cell.height() - 9) / 2, 9, 9);
                p->setPen(pal.color(QPalette::Dark));
                p->drawRect(box);
                p->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
                if (!a.Expanded(index.row()))
                    p->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
                cell.setLeft(cell.left() + kExpandBox);
            }
            QStyleOptionViewItem opt2 = option;
            opt2.rect = cell;
            PaintCellText(p, opt2, a, index, cp);
        });
        p->restore();
    }

private:
    // One painted cell: the brush, the font and the text (or the check box).
    static void PaintCellText(QPainter* p, const QStyleOptionViewItem& option, const GridAccess& a,
                              const QModelIndex& index, const CellPaint& cp) {
        const QPalette& pal = option.palette;
        {
            QColor brush = ToQColor(cp.BrushColor, pal, QPalette::Base);
            QColor pen = ToQColor(cp.FontColor, pal, QPalette::Text);
            if (cp.Selected && cp.BrushColor == clWindow) {
                brush = pal.color(QPalette::Highlight);
                if (cp.FontColor == clWindowText) pen = pal.color(QPalette::HighlightedText);
            }
            p->fillRect(option.rect, brush);
            QFont f = option.font;
            f.setBold(cp.FontStyle & fsBold);
            f.setItalic(cp.FontStyle & fsItalic);
            f.setUnderline(cp.FontStyle & fsUnderline);
            f.setStrikeOut(cp.FontStyle & fsStrikeOut);
            p->setFont(f);
            p->setPen(pen);
            if (const std::string* marcado = a.CheckBoxOf(index.row(), index.column())) {
                // A check-box column shows the box, checked for its checked value.
                QStyleOptionButton opt;
                opt.palette = pal;
                opt.state = QStyle::State_Enabled | (cp.Text == *marcado ? QStyle::State_On : QStyle::State_Off);
                QStyle* style = option.widget ? option.widget->style() : QApplication::style();
                QRect box = style->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, option.widget);
                opt.rect = QRect(option.rect.x() + (option.rect.width() - box.width()) / 2,
                                 option.rect.y() + (option.rect.height() - box.height()) / 2, box.width(),
                                 box.height());
                style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, p, option.widget);
            } else {
                ui::Alignment al = a.Align(index.column());
                Qt::Alignment h = al == ui::Alignment::taRightJustify ? Qt::AlignRight
                                  : al == ui::Alignment::taCenter     ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft;
                const std::vector<std::string> botoes = a.Buttons(index.row(), index.column());
                QRect texto = option.rect.adjusted(3, 0, -3 - kCellButton * int(botoes.size()), 0);
                // The text keeps clear of the pictures the handler drew.
                for (const CellPaint::Picture& f : cp.Pictures)
                    texto.setRight(std::min(texto.right(), option.rect.right() + 1 - f.FromRight - 3));
                p->drawText(texto, int(h | Qt::AlignVCenter),
                            p->fontMetrics().elidedText(Q(cp.Text), Qt::ElideRight, texto.width()));
                PaintPictures(p, option, cp);
                PaintButtons(p, option, botoes);
            }
            if (cp.Focused) {
                p->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
                p->drawRect(option.rect.adjusted(0, 0, -1, -1));
            }
        }
    }
    // The pictures a custom-draw handler drew, from the cell's right and top edges.
    static void PaintPictures(QPainter* p, const QStyleOptionViewItem& option, const CellPaint& cp) {
        for (const CellPaint::Picture& f : cp.Pictures) {
            QImage img;
            if (!img.loadFromData(f.Image.Data.data(), static_cast<int>(f.Image.Data.size()))) continue;
            p->drawImage(QRect(option.rect.right() + 1 - f.FromRight, option.rect.top() + f.FromTop,
                               f.Image.Width > 0 ? f.Image.Width : img.width(),
                               f.Image.Height > 0 ? f.Image.Height : img.height()),
                         img);
        }
    }
    // A cell's buttons at its right end, kCellButton pixels each.
    static void PaintButtons(QPainter* p, const QStyleOptionViewItem& option, const std::vector<std::string>& botoes) {
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        int x = option.rect.right() + 1 - kCellButton * int(botoes.size());
        for (const std::string& b : botoes) {
            QStyleOptionButton opt;
            opt.palette = option.palette;
            opt.state = QStyle::State_Enabled | QStyle::State_Raised;
            opt.rect = QRect(x, option.rect.y(), kCellButton, option.rect.height());
            opt.text = Q(b);
            style->drawControl(QStyle::CE_PushButton, &opt, p, option.widget);
            x += kCellButton;
        }
    }
    // A detail line spans the master's columns: its own columns from the
    // indent, at their own widths; the title line in the buttons' colour.
    static void PaintDetail(QPainter* p, const QStyleOptionViewItem& option, const Line& l) {
        const QPalette& pal = option.palette;
        GridTableView* d = l.level->GridView();
        p->fillRect(option.rect, pal.color(QPalette::AlternateBase));
        int left = option.rect.x() + kDetailIndent;
        for (GridColumn* c : d->VisibleColumns()) {
            const int w = c->Width() > 0 ? c->Width() : 64;
            QRect r(left, option.rect.y(), w, option.rect.height());
            left += w;
            if (l.record < 0) {
                p->fillRect(r, pal.color(QPalette::Button));
                p->setPen(pal.color(QPalette::Mid));
                p->drawRect(r.adjusted(0, 0, -1, -1));
                p->setPen(pal.color(QPalette::ButtonText));
                p->drawText(r.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                            p->fontMetrics().elidedText(Q(c->Caption()), Qt::ElideRight, w - 6));
                continue;
            }
            CellPaint cp = d->PaintRecord(l.record, c);
            QColor brush = ToQColor(cp.BrushColor, pal, QPalette::Base);
            QColor pen = ToQColor(cp.FontColor, pal, QPalette::Text);
            if (cp.Selected && cp.BrushColor == clWindow) {
                brush = pal.color(QPalette::Highlight);
                if (cp.FontColor == clWindowText) pen = pal.color(QPalette::HighlightedText);
            }
            p->fillRect(r, brush);
            p->setPen(pal.color(QPalette::Midlight));
            p->drawRect(r.adjusted(0, 0, -1, -1));
            QFont f = option.font;
            f.setBold(cp.FontStyle & fsBold);
            f.setStrikeOut(cp.FontStyle & fsStrikeOut);
            p->setFont(f);
            p->setPen(pen);
            const ui::Alignment al = c->Properties.Alignment;
            Qt::Alignment h = al == ui::Alignment::taRightJustify ? Qt::AlignRight
                              : al == ui::Alignment::taCenter     ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
            p->drawText(r.adjusted(3, 0, -3, 0), int(h | Qt::AlignVCenter),
                        p->fontMetrics().elidedText(Q(cp.Text), Qt::ElideRight, w - 6));
            p->setFont(option.font);
        }
    }
    ComponentRef grid_;
};

// Footer summaries under the columns, painted at the columns' places.
class FooterBar : public QWidget {
public:
    FooterBar(Component* grid, QTableView* table, QWidget* parent) : QWidget(parent), grid_(grid), table_(table) {
        setFixedHeight(fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        GridAccess a = AccessOf(grid_.Get());
        if (!a.Valid()) return;
        int x0 = table_->verticalHeader()->isVisible() ? table_->verticalHeader()->width() : 0;
        x0 += table_->frameWidth();
        SafeCall([&] {
            for (int c = 0; c < a.Cols(); ++c) {
                int x = x0 + table_->columnViewportPosition(c);
                QRect r(x, 0, table_->columnWidth(c), height());
                p.setPen(palette().color(QPalette::Mid));
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.setPen(palette().color(QPalette::ButtonText));
                p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, Q(a.Footer(c)));
            }
        });
    }

private:
    ComponentRef grid_;
    QTableView* table_;
};

// The bands of a banded view above its column titles: each caption over the
// run of visible columns of its band, so that columns of one name in two
// bands (the CT-e's "Documento" and the invoice's) say whose they are.
class BandBar : public QWidget {
public:
    BandBar(Component* grid, QTableView* table, QWidget* parent) : QWidget(parent), grid_(grid), table_(table) {
        setFixedHeight(fontMetrics().height() + 6);
    }
    static GridBandedTableView* BandsOf(const GridAccess& a) {
        auto* v = dynamic_cast<GridBandedTableView*>(a.View());
        return v && v->BandCount() > 0 ? v : nullptr;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        GridAccess a = AccessOf(grid_.Get());
        GridBandedTableView* v = a.Valid() ? BandsOf(a) : nullptr;
        if (!v) return;
        int x0 = table_->verticalHeader()->isVisible() ? table_->verticalHeader()->width() : 0;
        x0 += table_->frameWidth();
        SafeCall([&] {
            const int cols = a.Cols();
            for (int inicio = 0; inicio < cols;) {
                GridColumn* primeira = a.ViewColumn(inicio);
                const int banda = primeira ? primeira->BandIndex() : -1;
                int fim = inicio + 1;
                while (fim < cols && a.ViewColumn(fim) && a.ViewColumn(fim)->BandIndex() == banda) ++fim;
                if (banda >= 0 && banda < v->BandCount() && v->Bands(banda).Visible) {
                    const int x = x0 + table_->columnViewportPosition(inicio);
                    const int largura = table_->columnViewportPosition(fim - 1) + table_->columnWidth(fim - 1) -
                                        table_->columnViewportPosition(inicio);
                    QRect r(x, 0, largura, height());
                    p.setPen(palette().color(QPalette::Mid));
                    p.drawRect(r.adjusted(0, 0, -1, -1));
                    p.setPen(palette().color(QPalette::ButtonText));
                    p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignCenter, Q(v->Bands(banda).Caption));
                }
                inicio = fim;
            }
        });
    }

private:
    ComponentRef grid_;
    QTableView* table_;
};

class GridWidget : public QWidget {
public:
    GridWidget(Control* grid, QWidget* parent)
        : QWidget(parent), table(new QTableView(this)), model(new GridModel(grid, this)),
          footer(new FooterBar(grid, table, this)), bands(new BandBar(grid, table, this)) {
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        lay->addWidget(bands);
        lay->addWidget(table);
        lay->addWidget(footer);
        table->setModel(model);
        table->setItemDelegate(new GridDelegate(grid, table));
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setFocusPolicy(Qt::NoFocus);
        table->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 5);
        table->verticalHeader()->setFixedWidth(12);
        table->horizontalHeader()->setHighlightSections(false);
        table->horizontalHeader()->setSectionsClickable(true);
        model->SetHeader(table->horizontalHeader());
        footer->hide();
        bands->hide();
        table->viewport()->installEventFilter(this);
    }
    QTableView* table;
    GridModel* model;
    FooterBar* footer;
    BandBar* bands;
    // The release that ends a double click is not a click of its own (the
    // first click of the pair already acted): Qt may still signal it when
    // the double click re-read the rows.
    bool endsDoubleClick = false;
    QPoint lastPress;  // in the viewport: where on its row a click fell

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == table->viewport() && event->type() == QEvent::MouseButtonPress) {
            endsDoubleClick = false;
            lastPress = static_cast<QMouseEvent*>(event)->position().toPoint();
        }
        return QWidget::eventFilter(watched, event);
    }
};

ShiftState ShiftOf(Qt::KeyboardModifiers m) {
    ShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (m & Qt::AltModifier) s |= ssAlt;
    return s;
}

}  // namespace

bool IsGridControl(Control* control) {
    return dynamic_cast<DBGrid*>(control) != nullptr || dynamic_cast<Grid*>(control) != nullptr ||
           dynamic_cast<DBVerticalGrid*>(control) != nullptr;
}

QWidget* CreateGridWidget(Control* control, QWidget* parent) { return new GridWidget(control, parent); }

QWidget* GridFocusWidget(QWidget* widget) {
    auto* g = dynamic_cast<GridWidget*>(widget);
    return g ? g->table : nullptr;
}

Control* GridShowing(Component* c) {
    if (auto* col = dynamic_cast<GridColumn*>(c)) c = col->GridView();
    if (auto* l = dynamic_cast<GridLevel*>(c)) c = l->MasterView();
    if (auto* v = dynamic_cast<GridTableView*>(c)) return v->ShowingGrid();
    return nullptr;
}

void ConnectGridWidget(Component* control, QWidget* widget, std::function<void()> afterAction) {
    auto* g = dynamic_cast<GridWidget*>(widget);
    if (!g) return;
    ComponentRef ref(control);
    auto refresh = [ref, g] {
        if (ref.Get()) RefreshGridWidget(ref.Get(), g);
    };
    QObject::connect(g->table, &QTableView::clicked, g, [g, ref, afterAction, refresh](const QModelIndex& index) {
        auto* c = ref.As<Control>();
        if (!c) return;
        if (g->endsDoubleClick) {
            g->endsDoubleClick = false;
            return;
        }
        ShiftState shift = ShiftOf(QApplication::keyboardModifiers());
        const int x = g->lastPress.x() - g->table->columnViewportPosition(0);
        // A click on a button the cell showed is the button's, not the cell's.
        const int naCelula = g->lastPress.x() - g->table->columnViewportPosition(index.column());
        const int largura = g->table->columnWidth(index.column());
        int botao = -1;
        SafeCall([&] {
            const int n = int(AccessOf(c).Buttons(index.row(), index.column()).size());
            const int inicio = largura - kCellButton * n;
            if (n > 0 && naCelula >= inicio && naCelula < largura) botao = (naCelula - inicio) / kCellButton;
        });
        SafeCall([c, index, shift, x, botao] {
            Application->Perform(
                [c, index, shift, x, botao] {
                    if (botao >= 0) AccessOf(c).ClickButton(index.row(), index.column(), botao);
                    else AccessOf(c).Click(index.row(), index.column(), shift, x);
                },
                c);
        });
        refresh();
        afterAction();
    });
    QObject::connect(g->table->horizontalHeader(), &QHeaderView::sectionClicked, g,
                     [ref, afterAction, refresh](int section) {
                         auto* c = ref.As<Control>();
                         if (!c) return;
                         SafeCall([c, section] {
                             Application->Perform([c, section] { AccessOf(c).TitleClick(section); }, c);
                         });
                         refresh();
                         afterAction();
                     });
    QObject::connect(g->table->horizontalScrollBar(), &QScrollBar::valueChanged, g->footer, [g] {
        g->footer->update();
        g->bands->update();
    });
}

bool GridDoubleClick(Control* control, QWidget* widget, const QPoint& global) {
    // Not by the table's doubleClicked signal: the first click of the pair
    // re-reads the rows, and Qt then no longer sees both presses on one cell.
    auto* g = dynamic_cast<GridWidget*>(widget);
    if (!g) return false;
    QModelIndex index = g->table->indexAt(g->table->viewport()->mapFromGlobal(global));
    if (!index.isValid()) return false;
    ComponentRef ref(control);
    g->endsDoubleClick = true;
    SafeCall([control, index] {
        Application->UserAct(control, [control, index] { AccessOf(control).DblClick(index.row(), index.column()); });
    });
    if (ref.Get()) RefreshGridWidget(control, g);
    return true;
}

void RefreshGridWidget(Component* control, QWidget* widget) {
    auto* g = dynamic_cast<GridWidget*>(widget);
    if (!g) return;
    GridAccess a = AccessOf(control);
    g->model->Reset();
    if (!a.Valid()) return;
    g->table->horizontalHeader()->setVisible(a.ShowTitles());
    int cols = a.Cols();
    for (int c = 0; c < cols; ++c) g->table->setColumnWidth(c, a.Width(c));
    g->table->clearSpans();
    for (int r = 0, n = a.Rows(); r < n; ++r)
        if ((a.DetailLine(r) || a.IsGroupRow(r)) && cols > 1) g->table->setSpan(r, 0, 1, cols);
    g->footer->setVisible(a.ShowFooter());
    g->footer->update();
    g->bands->setVisible(a.ShowTitles() && BandBar::BandsOf(a) != nullptr);
    g->bands->update();
    int row = a.CurrentRow();
    if (row >= 0 && cols > 0) {
        int col = std::clamp(a.CurrentCol(), 0, cols - 1);
        g->table->scrollTo(g->model->index(row, col));
    }
    g->table->viewport()->update();
}

}  // namespace ui::qt
