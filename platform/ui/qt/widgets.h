// Inside of the Qt front, shared by its files: the widgets of our own
// (panel, shape, control grid, page control), the generic property reads and
// the kind tests the renderer's families use.
#pragma once

#include "platform/ui/qt/renderer.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QHeaderView>

#include <algorithm>
#include <functional>

#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/qt/grid.h"
#include "platform/ui/qt/util.h"
#include "platform/ui/stdctrls.h"


namespace ui::qt {


// Window frame of the original platform: a form's Width and Height include
// it, the client area does not.
inline constexpr int kFrameWidth = Form::kFrameWidth;
inline constexpr int kFrameHeight = Form::kFrameHeight;

inline rtl::Variant Prop(Component* c, const char* name) {
    PropertyBase* p = c->FindProperty(name);
    return p ? p->Value() : rtl::Variant();
}

inline int IntProp(Component* c, const char* name, int def = 0) {
    rtl::Variant v = Prop(c, name);
    if (v.IsNullOrEmpty()) return def;
    try {
        return v.AsInt();
    } catch (...) {
        return def;
    }
}

inline bool BoolProp(Component* c, const char* name, bool def = false) {
    rtl::Variant v = Prop(c, name);
    if (v.IsNullOrEmpty()) return def;
    try {
        return v.AsBoolean();
    } catch (...) {
        return def;
    }
}

inline std::string StrProp(Component* c, const char* name) { return Prop(c, name).AsString(); }

inline Kind KindOf(Control* c) { return c->Widget(); }

// Kinds whose click is reported by a Qt signal (the rest by a mouse release).
inline bool ClicksBySignal(Kind k) {
    switch (k) {
        case Kind::Button: case Kind::SpeedButton: case Kind::CheckBox: case Kind::RadioButton:
        case Kind::RadioGroup: case Kind::ComboBox: case Kind::PageControl: case Kind::Grid:
        case Kind::Form:
            return true;
        default: return false;
    }
}

inline bool IsEditKind(Kind k) { return k == Kind::Edit || k == Kind::Memo || k == Kind::ComboBox; }

// A panel paints its caption in the middle, as the original's did.
class PanelWidget : public QFrame {
public:
    using QFrame::QFrame;
    QString caption;
    Qt::Alignment align = Qt::AlignCenter;

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        if (caption.isEmpty()) return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect().adjusted(4, 0, -4, 0), int(align | Qt::AlignVCenter) | Qt::TextShowMnemonic,
                   caption);
    }
};

class ShapeWidget : public QWidget {
public:
    using QWidget::QWidget;
    ShapeType shape = ShapeType::stRectangle;
    QColor brush = Qt::white, pen = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pen);
        p.setBrush(brush);
        QRect r = rect().adjusted(0, 0, -1, -1);
        if (shape == ShapeType::stSquare || shape == ShapeType::stRoundSquare || shape == ShapeType::stCircle) {
            int s = std::min(r.width(), r.height());
            r = QRect(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        }
        switch (shape) {
            case ShapeType::stEllipse: case ShapeType::stCircle: p.drawEllipse(r); break;
            case ShapeType::stRoundRect: case ShapeType::stRoundSquare: p.drawRoundedRect(r, 6, 6); break;
            default: p.drawRect(r); break;
        }
    }
};

// Control grid: a panel per record. The real controls stand on the current
// record's panel; the other panels show their records' values where those
// controls stand, as boxes that a click moves the dataset to.
inline QRect PanelRect(DBCtrlGrid* g, int panel, const QSize& area) {
    const int cols = std::max(1, g->ColCount()), rows = std::max(1, g->RowCount());
    const int w = area.width() / cols, h = area.height() / rows;
    return QRect((panel % cols) * w, (panel / cols) * h, w, h);
}

class CtrlGridWidget : public QWidget {
public:
    CtrlGridWidget(DBCtrlGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {}

protected:
    void paintEvent(QPaintEvent*) override {
        auto* g = grid_.As<DBCtrlGrid>();
        if (!g) return;
        QPainter p(this);
        SafeCall([&] {
            const int panels = std::max(1, g->RowCount() * g->ColCount());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            for (int i = 1; i < panels; ++i) {
                QRect r = PanelRect(g, i, size());
                if (r.left() == 0) p.drawLine(0, r.top(), width(), r.top());
            }
            db::Dataset* ds = g->DataSource() ? g->DataSource()->DataSet() : nullptr;
            if (!ds || !ds->Active()) return;
            const int current = g->PanelIndex();
            for (int i = 0; i < panels; ++i) {
                const int rec = g->RecordOfPanel(i);
                if (rec < 0 || i == current) continue;
                const QPoint origin = PanelRect(g, i, size()).topLeft();
                for (Control* k : g->ControlList()) {
                    if (!k->Visible()) continue;
                    QRect r(origin.x() + k->Left(), origin.y() + k->Top(), k->Width(), k->Height());
                    const std::string fieldName = StrProp(k, prop::DataField);
                    db::Field* f = fieldName.empty() ? nullptr : ds->FindField(fieldName);
                    if (!f) continue;
                    p.fillRect(r, palette().color(QPalette::Base));
                    p.setPen(palette().color(QPalette::Mid));
                    p.drawRect(r.adjusted(0, 0, -1, -1));
                    p.setPen(palette().color(QPalette::Text));
                    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                               p.fontMetrics().elidedText(Q(ds->DisplayTextAt(rec, *f)), Qt::ElideRight,
                                                          r.width() - 8));
                }
            }
        });
    }
    void mouseReleaseEvent(QMouseEvent* ev) override {
        auto* g = grid_.As<DBCtrlGrid>();
        if (!g) return;
        const QPoint pos = ev->position().toPoint();
        SafeCall([&] {
            const int panels = std::max(1, g->RowCount() * g->ColCount());
            for (int i = 0; i < panels; ++i)
                if (PanelRect(g, i, size()).contains(pos) && i != g->PanelIndex())
                    // The click itself reaches the grid through the event filter;
                    // here only the record of the panel becomes current.
                    Application->Perform(
                        [g, i] {
                            db::Dataset* ds = g->DataSource() ? g->DataSource()->DataSet() : nullptr;
                            const int rec = g->RecordOfPanel(i);
                            if (ds && rec >= 0 && g->IsEnabled()) ds->SetRecNo(rec + 1);
                        },
                        g);
        });
    }

private:
    ComponentRef grid_;
};

// Page control: the tab bar over the area where the sheets (child controls)
// lie; only the active sheet is shown.
// Tabs no taller than the row the screens were designed for: the style's own
// taller tabs would push each page's last row of fields below its bottom.
class TabRow : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        QSize s = QTabBar::tabSizeHint(index);
        s.setHeight(std::min(s.height(), PageControl::kTabRowHeight));
        return s;
    }
};

class PageWidget : public QWidget {
public:
    explicit PageWidget(QWidget* parent) : QWidget(parent), bar(new TabRow(this)) {
        bar->setDrawBase(true);
        bar->setExpanding(false);
        bar->setFocusPolicy(Qt::NoFocus);
    }
    QTabBar* bar;
    int BarHeight() const { return bar->count() ? bar->sizeHint().height() : 0; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        bar->setGeometry(0, 0, width(), BarHeight());
        QWidget::resizeEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, BarHeight() - 1, -1, -1));
    }
};

inline QFrame::Shadow ShadowOf(BevelCut c) { return c == BevelCut::bvRaised ? QFrame::Raised : QFrame::Sunken; }

// Rich-text-free caption for window titles and tool tips.
inline QString Plain(const std::string& caption) { return Q(StripHotkey(caption)); }

}  // namespace ui::qt
