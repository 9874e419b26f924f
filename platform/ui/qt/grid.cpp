// Grid widgets (see grid.h). Every paint of a cell asks the model to paint
// it (PaintCell), so custom-draw handlers decide colours and texts exactly as
// they do headless; clicks, double clicks and title clicks go back to the
// model's own entry points inside the Application's loop.
#include "platform/ui/qt/grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/grids.h"
#include "platform/ui/qt/util.h"

namespace ui::qt {

namespace {

// The two kinds of grid behind one face.
struct GridAccess {
    DBGrid* db = nullptr;
    Grid* site = nullptr;
    DBVerticalGrid* vg = nullptr;  // rows are fields: caption column, value column
    GridTableView* View() const { return site ? site->ActiveView() : nullptr; }
    bool Valid() const { return db || vg || View(); }

    int Rows() const {
        if (vg) return static_cast<int>(vg->VisibleRows().size());
        if (db) return db->RowCount();
        if (auto* v = View()) return v->ViewRowCount();
        return 0;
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
        return v && row >= 0 && row < v->ViewRowCount() && v->ViewRows()[row].IsGroup;
    }
    std::string GroupText(int row) const { return View()->ViewRows()[row].GroupText; }
    CellPaint Paint(int row, int col) const {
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
    // The editor of a table-view cell when it is a check box, else null.
    const EditProperties* CheckBoxOf(int row, int col) const {
        GridColumn* c = ViewColumn(col);
        if (!c || IsGroupRow(row)) return nullptr;
        const EditProperties* p = c->PropertiesFor(View()->ViewRows()[row].Record);
        return p && p->Kind == EditKind::CheckBox ? p : nullptr;
    }
    std::string Text(int row, int col) const {
        if (vg) {
            auto rows = vg->VisibleRows();
            if (row < 0 || row >= static_cast<int>(rows.size())) return {};
            return col == 0 ? rows[row]->Caption : vg->RowText(rows[row]->FieldName);
        }
        if (db) return db->CellText(row, col);
        if (GridColumn* c = ViewColumn(col)) {
            auto* v = View();
            if (IsGroupRow(row)) return {};
            return v->DisplayText(v->ViewRows()[row].Record, c);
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
                if (!rows[i].IsGroup && rows[i].Record == rec) return i;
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
    void Click(int row, int col, ShiftState shift) const {
        // The view's own click ticks or clears a check box cell.
        if (db) db->ClickCell(row, col, shift);
        else if (GridColumn* c = ViewColumn(col)) View()->ClickCell(row, c, shift);
    }
    void DblClick(int row, int col) const {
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
                if (const EditProperties* caixa = a.CheckBoxOf(index.row(), index.column()))
                    state = a.Text(index.row(), index.column()) == caixa->ValueChecked ? Qt::Checked : Qt::Unchecked;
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
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        std::string t;
        SafeCall([&] { t = Access().Title(section); });
        return Q(t);
    }
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    ComponentRef grid_;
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
            if (const EditProperties* caixa = a.CheckBoxOf(index.row(), index.column())) {
                // A check-box column shows the box, checked for its checked value.
                QStyleOptionButton opt;
                opt.palette = pal;
                opt.state = QStyle::State_Enabled | (cp.Text == caixa->ValueChecked ? QStyle::State_On
                                                                                    : QStyle::State_Off);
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
                p->drawText(option.rect.adjusted(3, 0, -3, 0), int(h | Qt::AlignVCenter),
                            p->fontMetrics().elidedText(Q(cp.Text), Qt::ElideRight, option.rect.width() - 6));
            }
            if (cp.Focused) {
                p->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
                p->drawRect(option.rect.adjusted(0, 0, -1, -1));
            }
        });
        p->restore();
    }

private:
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == table->viewport() && event->type() == QEvent::MouseButtonPress) endsDoubleClick = false;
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
    if (auto* v = dynamic_cast<GridTableView*>(c)) return v->Site;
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
        SafeCall([c, index, shift] {
            Application->Perform([c, index, shift] { AccessOf(c).Click(index.row(), index.column(), shift); }, c);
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
        if (a.IsGroupRow(r) && cols > 1) g->table->setSpan(r, 0, 1, cols);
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
