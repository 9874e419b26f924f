// The renderer: one widget per control of a shown form, kept in step with
// the model's notification point, and the translation of a person's mouse
// and keyboard into the Application's user actions.
//
// Keys never reach Qt's own editing: every key pressed in a form window goes
// to the model (key preview, shortcuts, accelerators, Enter rules, typing
// filters), and the widgets then show the model's text and caret. Qt's
// mnemonic shortcuts are declined for the same reason, though "&" captions
// keep their underline. Mouse focus is asked of the model first, so a
// refusing exit check keeps the focus where it was.
#include "platform/ui/qt/renderer.h"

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

namespace {

// Window frame of the original platform: a form's Width and Height include
// it, the client area does not.
constexpr int kFrameWidth = Form::kFrameWidth;
constexpr int kFrameHeight = Form::kFrameHeight;

rtl::Variant Prop(Component* c, const char* name) {
    PropertyBase* p = c->FindProperty(name);
    return p ? p->Value() : rtl::Variant();
}

int IntProp(Component* c, const char* name, int def = 0) {
    rtl::Variant v = Prop(c, name);
    if (v.IsNullOrEmpty()) return def;
    try {
        return v.AsInt();
    } catch (...) {
        return def;
    }
}

bool BoolProp(Component* c, const char* name, bool def = false) {
    rtl::Variant v = Prop(c, name);
    if (v.IsNullOrEmpty()) return def;
    try {
        return v.AsBoolean();
    } catch (...) {
        return def;
    }
}

std::string StrProp(Component* c, const char* name) { return Prop(c, name).AsString(); }

Kind KindOf(Control* c) { return c->Widget(); }

// Kinds whose click is reported by a Qt signal (the rest by a mouse release).
bool ClicksBySignal(Kind k) {
    switch (k) {
        case Kind::Button: case Kind::SpeedButton: case Kind::CheckBox: case Kind::RadioButton:
        case Kind::RadioGroup: case Kind::ComboBox: case Kind::PageControl: case Kind::Grid:
        case Kind::Form:
            return true;
        default: return false;
    }
}

bool IsEditKind(Kind k) { return k == Kind::Edit || k == Kind::Memo || k == Kind::ComboBox; }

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
QRect PanelRect(DBCtrlGrid* g, int panel, const QSize& area) {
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
class PageWidget : public QWidget {
public:
    explicit PageWidget(QWidget* parent) : QWidget(parent), bar(new QTabBar(this)) {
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

QFrame::Shadow ShadowOf(BevelCut c) { return c == BevelCut::bvRaised ? QFrame::Raised : QFrame::Sunken; }

// Rich-text-free caption for window titles and tool tips.
QString Plain(const std::string& caption) { return Q(StripHotkey(caption)); }

}  // namespace

// ---------------------------------------------------------------- FormWindow

FormWindow::FormWindow(Form* form) : QWidget(nullptr, Qt::Window), form_(form), client_(new QWidget(this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    client_->setFocusPolicy(Qt::NoFocus);
}

Form* FormWindow::form() const { return form_.As<Form>(); }

void FormWindow::setMenuBar(QMenuBar* bar) {
    if (menuBar_ == bar) return;
    delete menuBar_;
    menuBar_ = bar;
    if (bar) {
        bar->setParent(this);
        bar->show();
    }
    place();
}

void FormWindow::place() {
    int top = 0;
    if (menuBar_) {
        top = menuBar_->sizeHint().height();
        menuBar_->setGeometry(0, 0, width(), top);
    }
    client_->setGeometry(0, top, width(), std::max(0, height() - top));
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The model decides: OnCloseQuery may refuse, OnClose picks the action,
    // and a modal form ends its run. The window follows the model's Hide.
    event->ignore();
    Form* f = form();
    if (!f) {
        event->accept();
        return;
    }
    SafeCall([f] { Application->Perform([f] { f->Close(); }, f); });
    Renderer::Instance().Pump();
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// ---------------------------------------------------------------- Renderer

Renderer& Renderer::Instance() {
    static Renderer* r = new Renderer();  // lives as long as Qt may call it
    return *r;
}

Renderer::Renderer() = default;

void Renderer::Attach() {
    if (attached_) return;
    attached_ = true;
    AddObserver(this);
    qApp->installEventFilter(this);
    if (!pump_) {
        pump_ = new QTimer(this);
        // Timers of the model are due by the rtl clock; this tick lets the
        // Application fire them and run what was posted from outside a
        // user action.
        pump_->setInterval(25);
        connect(pump_, &QTimer::timeout, this, [this] { Pump(); });
    }
    pump_->start();
}

void Renderer::Detach() {
    if (!attached_) return;
    attached_ = false;
    RemoveObserver(this);
    if (qApp) qApp->removeEventFilter(this);
    if (pump_) pump_->stop();
    for (auto& l : loops_) l.loop->quit();
    // Top-level windows first: their children go with them.
    std::vector<QPointer<QWidget>> windows;
    for (auto& [c, e] : entries_)
        if (e->kind == Kind::Form && e->widget) windows.push_back(e->widget);
    entries_.clear();
    owners_.clear();
    for (auto& w : windows) delete w.data();
    if (overrideCursor_) {
        QApplication::restoreOverrideCursor();
        overrideCursor_ = false;
    }
}

Renderer::Entry* Renderer::Find(Component* c) {
    auto it = entries_.find(c);
    if (it == entries_.end()) return nullptr;
    if (!it->second->widget) {
        // Qt took the widget with a parent that went away: build it anew.
        entries_.erase(it);
        return nullptr;
    }
    return it->second.get();
}

Component* Renderer::ComponentOf(QObject* object) const {
    for (QObject* o = object; o; o = o->parent()) {
        auto it = owners_.find(o);
        if (it != owners_.end()) return it->second;
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
    }
    return nullptr;
}

Form* Renderer::FormOfWindow(QWidget* window) const {
    auto* fw = dynamic_cast<FormWindow*>(window);
    return fw ? fw->form() : nullptr;
}

QWidget* Renderer::WidgetOf(Component* component) {
    if (!component) return nullptr;
    FlushPending();
    if (Entry* e = Find(component)) return e->widget;
    if (auto* f = dynamic_cast<Form*>(component)) return WindowOf(*f);
    return nullptr;
}

FormWindow* Renderer::WindowOf(Form& form) {
    Entry* e = Find(&form);
    if (!e) e = Realize(&form);
    return e ? static_cast<FormWindow*>(e->widget.data()) : nullptr;
}

// ---------------------------------------------------------------- building

QWidget* Renderer::Create(Control* c, Kind kind, QWidget* parent, QPointer<QWidget>& client) {
    QWidget* w = nullptr;
    switch (kind) {
        case Kind::Form: {
            auto* fw = new FormWindow(static_cast<Form*>(c));
            client = fw->client();
            return fw;
        }
        case Kind::Label: {
            auto* l = new QLabel(parent);
            l->setBuddy(l);  // "&" shows its underline; the model handles the key
            w = l;
            break;
        }
        case Kind::Edit: w = new QLineEdit(parent); break;
        case Kind::Memo: {
            auto* m = new QPlainTextEdit(parent);
            m->setTabChangesFocus(false);
            w = m;
            break;
        }
        case Kind::CheckBox: w = new QCheckBox(parent); break;
        case Kind::RadioButton: {
            auto* r = new QRadioButton(parent);
            r->setAutoExclusive(false);  // the model unchecks the siblings
            w = r;
            break;
        }
        case Kind::RadioGroup: {
            auto* g = new QGroupBox(parent);
            new QGridLayout(g);
            w = g;
            break;
        }
        case Kind::ComboBox: case Kind::LookupCombo: w = new QComboBox(parent); break;
        case Kind::Button: w = new QPushButton(parent); break;
        case Kind::SpeedButton: w = new QToolButton(parent); break;
        case Kind::GroupBox: w = new QGroupBox(parent); break;
        case Kind::Panel: case Kind::ToolBar: case Kind::StatusBar: w = new PanelWidget(parent); break;
        case Kind::Bevel: w = new QFrame(parent); break;
        case Kind::ScrollBox: {
            auto* f = new QFrame(parent);
            f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            w = f;
            break;
        }
        case Kind::Image: w = new QLabel(parent); break;
        case Kind::Shape: w = new ShapeWidget(parent); break;
        case Kind::Splitter: {
            auto* f = new QFrame(parent);
            f->setCursor(Qt::SplitHCursor);
            w = f;
            break;
        }
        case Kind::ColorLog: {
            auto* t = new QTextEdit(parent);
            t->setReadOnly(true);
            w = t;
            break;
        }
        case Kind::PageControl: w = new PageWidget(parent); break;
        case Kind::ProgressBar: w = new QProgressBar(parent); break;
        case Kind::Grid: w = CreateGridWidget(c, parent); break;
        case Kind::ListView: {
            auto* t = new QTreeWidget(parent);
            t->setRootIsDecorated(false);
            t->setSelectionMode(QAbstractItemView::NoSelection);
            t->setFocusPolicy(Qt::NoFocus);
            w = t;
            break;
        }
        case Kind::TabSheet: case Kind::Container: default:
            if (auto* g = dynamic_cast<DBCtrlGrid*>(c)) w = new CtrlGridWidget(g, parent);
            else w = new QWidget(parent);
            break;
    }
    client = w;
    return w;
}

Renderer::Entry* Renderer::Realize(Control* control) {
    if (!control || control->Destroying()) return nullptr;
    if (Entry* e = Find(control)) return e;
    Kind kind = KindOf(control);
    QWidget* parentClient = nullptr;
    if (kind != Kind::Form) {
        Control* p = control->Parent();
        if (!p) return nullptr;
        Entry* pe = Find(p);
        if (!pe) return nullptr;
        parentClient = pe->client;
    }
    auto entry = std::make_unique<Entry>();
    entry->comp = control;
    entry->kind = kind;
    QPointer<QWidget> client;
    QWidget* w = Create(control, kind, parentClient, client);
    entry->widget = w;
    entry->client = client;
    Entry* e = entry.get();
    entries_[control] = std::move(entry);
    owners_[w] = control;
    if (client && client != w) owners_[client.data()] = control;
    // Keyboard focus is the model's: Qt never moves it by itself.
    w->setFocusPolicy(Qt::NoFocus);
    for (QWidget* inner : w->findChildren<QWidget*>()) inner->setFocusPolicy(Qt::NoFocus);
    Connect(*e);
    ++e->syncing;
    SyncAll(*e);
    --e->syncing;
    RealizeChildren(control);
    if (kind != Kind::Form) {
        if (control->Visible()) w->show();
        Relayout(control->Parent());
    }
    Relayout(control);
    return e;
}

void Renderer::RealizeChildren(Control* control) {
    for (Control* child : control->ControlList()) Realize(child);
}

void Renderer::ScheduleRealize(Control* control) {
    pendingRealize_.push_back(ComponentRef(control));
    if (!flushQueued_) {
        flushQueued_ = true;
        QTimer::singleShot(0, this, [this] { FlushPending(); });
    }
}

void Renderer::FlushPending() {
    flushQueued_ = false;
    auto pending = std::move(pendingRealize_);
    pendingRealize_.clear();
    for (auto& ref : pending)
        if (auto* c = ref.As<Control>()) {
            if (Find(c)) continue;
            if (c->Parent() && Find(c->Parent())) Realize(c);
        }
    auto layouts = std::move(pendingLayout_);
    pendingLayout_.clear();
    for (auto& ref : layouts)
        if (auto* c = ref.As<Control>()) Relayout(c);
}

// ---------------------------------------------------------------- events

void Renderer::Connect(Entry& e) {
    ComponentRef ref(e.comp);
    QWidget* w = e.widget;
    auto click = [this, ref] {
        auto* c = ref.As<Control>();
        if (!c) return;
        SafeCall([c] { Application->UserClick(c); });
        if (Entry* en = Find(c)) SyncAll(*en);
        AfterUserAction();
    };
    switch (e.kind) {
        case Kind::Button: connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, click); break;
        case Kind::SpeedButton: connect(static_cast<QToolButton*>(w), &QToolButton::clicked, this, click); break;
        case Kind::CheckBox: connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this, click); break;
        case Kind::RadioButton: connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this, click); break;
        case Kind::ComboBox: {
            auto* cb = static_cast<QComboBox*>(w);
            connect(cb, &QComboBox::activated, this, [this, ref](int index) {
                auto* c = ref.As<ComboBox>();
                if (!c) return;
                SafeCall([c, index] {
                    Application->UserAct(c, [c, index] { c->Select(index); });
                });
                if (Entry* en = Find(c)) SyncAll(*en);
                AfterUserAction();
            });
            break;
        }
        case Kind::Edit: {
            auto* le = static_cast<QLineEdit*>(w);
            auto follow = [this, ref, le] {
                Entry* en = Find(ref.Get());
                auto* ed = ref.As<Edit>();
                if (!en || !ed || en->syncing) return;
                std::string shown = ShownText(*ed);
                int start = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
                int len = le->hasSelectedText() ? int(le->selectedText().size()) : 0;
                int s = QtPosToModel(shown, start), l = QtPosToModel(shown, start + len) - s;
                ++en->syncing;
                SafeCall([ed, s, l] {
                    ed->SelStart = s;
                    ed->SelLength = l;
                });
                --en->syncing;
            };
            connect(le, &QLineEdit::cursorPositionChanged, this, follow);
            connect(le, &QLineEdit::selectionChanged, this, follow);
            break;
        }
        case Kind::Memo: {
            auto* m = static_cast<QPlainTextEdit*>(w);
            connect(m, &QPlainTextEdit::cursorPositionChanged, this, [this, ref, m] {
                Entry* en = Find(ref.Get());
                auto* ed = ref.As<Edit>();
                if (!en || !ed || en->syncing) return;
                QTextCursor cur = m->textCursor();
                std::string text = ed->Text();
                int s = QtPosToModel(text, cur.selectionStart(), true);
                int l = QtPosToModel(text, cur.selectionEnd(), true) - s;
                ++en->syncing;
                SafeCall([ed, s, l] {
                    ed->SelStart = s;
                    ed->SelLength = l;
                });
                --en->syncing;
            });
            break;
        }
        case Kind::PageControl: {
            auto* pw = static_cast<PageWidget*>(w);
            connect(pw->bar, &QTabBar::tabBarClicked, this, [this, ref, pw](int index) {
                auto* pc = ref.As<PageControl>();
                if (!pc || index < 0) return;
                std::string name = S(pw->bar->tabData(index).toString());
                SafeCall([pc, name] {
                    Application->Perform(
                        [pc, name] {
                            for (int i = 0; i < pc->PageCount(); ++i)
                                if (pc->Pages(i)->Name() == name) {
                                    pc->SelectPage(pc->Pages(i));
                                    return;
                                }
                        },
                        pc);
                });
                if (Entry* en = Find(pc)) SyncPages(*en);
                AfterUserAction();
            });
            break;
        }
        case Kind::LookupCombo: {
            auto* cb = static_cast<QComboBox*>(w);
            connect(cb, &QComboBox::activated, this, [this, ref](int index) {
                auto* c = ref.As<DBLookupComboBox>();
                if (!c) return;
                SafeCall([c, index] {
                    Application->UserAct(c, [c, index] {
                        if (index >= 0 && index < c->ListCount()) c->SelectKey(c->ListKey(index));
                    });
                });
                if (Entry* en = Find(c)) SyncItems(*en);
                AfterUserAction();
            });
            break;
        }
        case Kind::Grid: ConnectGridWidget(e.comp, w, [this] { AfterUserAction(); }); break;
        case Kind::ListView: {
            auto* t = static_cast<QTreeWidget*>(w);
            auto act = [this, ref](std::function<void(ListView*)> fn) {
                auto* lv = ref.As<ListView>();
                if (!lv) return;
                SafeCall([lv, fn] {
                    Application->UserAct(lv, [lv, fn] { fn(lv); });
                });
                if (Entry* en = Find(lv)) SyncList(*en);
                AfterUserAction();
            };
            connect(t, &QTreeWidget::itemClicked, this, [t, act](QTreeWidgetItem* item, int) {
                int index = t->indexOfTopLevelItem(item);
                act([index](ListView* lv) {
                    if (index >= 0 && index < lv->ItemCount()) lv->Select(index);
                });
            });
            connect(t, &QTreeWidget::itemChanged, this, [this, ref, t, act](QTreeWidgetItem* item, int column) {
                Entry* en = Find(ref.Get());
                if (!en || en->syncing || column != 0) return;
                int index = t->indexOfTopLevelItem(item);
                bool checked = item->checkState(0) == Qt::Checked;
                act([index, checked](ListView* lv) {
                    if (index >= 0 && index < lv->ItemCount() && lv->Checkboxes()) lv->SetChecked(index, checked);
                });
            });
            connect(t->header(), &QHeaderView::sectionClicked, this,
                    [act](int column) { act([column](ListView* lv) { lv->ClickColumn(column); }); });
            break;
        }
        default: break;
    }
}

void Renderer::AfterUserAction() {
    Pump();
}

void Renderer::Pump() {
    if (!attached_) return;
    SafeCall([] { Application->ProcessMessages(); });
    FlushPending();
}

namespace {

Word VirtualKey(const QKeyEvent* ev) {
    int k = ev->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return Word('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return Word('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return Word(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        default: return 0;
    }
}

bool IsModifierKey(int k) {
    return k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta ||
           k == Qt::Key_AltGr || k == Qt::Key_CapsLock || k == Qt::Key_NumLock;
}

Form* KeyForm(QWidget* window) {
    if (Form* m = Application->ModalForm()) return m;
    if (Form* f = Renderer::Instance().FormOfWindow(window)) return f;
    return Application->ActiveForm();
}

}  // namespace

bool Renderer::HandleKey(QWidget* window, QKeyEvent* ev) {
    if (IsModifierKey(ev->key())) return true;
    Form* form = KeyForm(window);
    if (!form) return false;
    Word vk = VirtualKey(ev);
    ShiftState shift = 0;
    Qt::KeyboardModifiers mods = ev->modifiers();
    if (mods & Qt::ShiftModifier) shift |= ssShift;
    if (mods & Qt::ControlModifier) shift |= ssCtrl;
    if (mods & Qt::AltModifier) shift |= ssAlt;
    if (ev->key() == Qt::Key_Backtab) shift |= ssShift;
    // The characters the key types, as the original's KeyPress saw them.
    std::u32string chars;
    if (vk == VK_RETURN) chars = U"\r";
    else if (vk == VK_ESCAPE) chars = U"\x1b";
    else if (vk == VK_BACK) chars = U"\b";
    else if (vk != VK_TAB && !(shift & (ssCtrl | ssAlt)))
        for (char32_t c : ev->text().toStdU32String())
            if (c >= 32 && c != 127) chars += c;
    SafeCall([form, vk, shift, chars] {
        Application->Perform(
            [form, vk, shift, chars] {
                ComponentRef ref(form);
                if (vk) {
                    Word k = vk;
                    form->HandleKeyDown(k, shift);
                    if (!k || !ref.Get()) return;
                }
                for (char32_t c : chars) {
                    if (!ref.Get()) return;
                    char32_t ch = c;
                    form->HandleKeyPress(ch);
                }
            },
            form);
    });
    AfterUserAction();
    return true;
}

bool Renderer::HandleText(QWidget* window, const QString& text) {
    Form* form = KeyForm(window);
    if (!form || text.isEmpty()) return false;
    std::u32string chars = text.toStdU32String();
    SafeCall([form, chars] {
        Application->Perform(
            [form, chars] {
                ComponentRef ref(form);
                for (char32_t c : chars) {
                    if (!ref.Get()) return;
                    char32_t ch = c;
                    form->HandleKeyPress(ch);
                }
            },
            form);
    });
    AfterUserAction();
    return true;
}

bool Renderer::HandleMouse(QObject* watched, QMouseEvent* ev, bool doubleClick) {
    // An event a child left unaccepted goes on to its parents: only the
    // control under the mouse acts on it.
    // (Qt hands the parents a copy with the same time and place.)
    QPointF global = ev->globalPosition();
    if (ev->timestamp() == lastMouse_.time && ev->type() == lastMouse_.type && global == lastMouse_.global)
        return false;
    lastMouse_ = {global, ev->timestamp(), ev->type()};
    auto* c = dynamic_cast<Control*>(ComponentOf(watched));
    if (!c || dynamic_cast<Form*>(c)) return false;
    Entry* e = Find(c);
    if (!e || ev->button() != Qt::LeftButton) return false;
    ComponentRef ref(c);
    if (doubleClick) {
        if (e->kind == Kind::Button || e->kind == Kind::CheckBox || e->kind == Kind::RadioButton) return false;
        SafeCall([c] { Application->UserDblClick(c); });
        AfterUserAction();
        return !ref.Get();
    }
    if (ev->type() == QEvent::MouseButtonPress) {
        // Buttons and the like focus as part of their click; the rest take
        // the focus on the press, and a refusal keeps the press from Qt.
        if (ClicksBySignal(e->kind) && e->kind != Kind::ComboBox && e->kind != Kind::Grid) return false;
        if (c->IsFocusable() && c->CanFocus() && !c->Focused()) {
            SafeCall([c] { Application->UserFocus(c); });
            AfterUserAction();
            if (!ref.Get() || !c->Focused()) return true;
        }
        return false;
    }
    // Release: a click for controls without a click signal.
    if (ClicksBySignal(e->kind)) return false;
    QWidget* w = e->widget;
    QPoint p = w->mapFromGlobal(ev->globalPosition().toPoint());
    if (!w->rect().contains(p)) return false;
    SafeCall([c] { Application->UserClick(c); });
    AfterUserAction();
    return false;
}

bool Renderer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::InputMethod: {
            if (!watched->isWidgetType()) return false;
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (!dynamic_cast<FormWindow*>(window)) return false;
            if (QApplication::activePopupWidget()) return false;
            if (event->type() == QEvent::ShortcutOverride) {
                // Keys belong to the model, not to Qt's shortcut map.
                event->accept();
                return true;
            }
            if (event->type() == QEvent::InputMethod)
                return HandleText(window, static_cast<QInputMethodEvent*>(event)->commitString());
            return HandleKey(window, static_cast<QKeyEvent*>(event));
        }
        case QEvent::KeyRelease: {
            if (!watched->isWidgetType()) return false;
            return dynamic_cast<FormWindow*>(static_cast<QWidget*>(watched)->window()) != nullptr;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            return HandleMouse(watched, static_cast<QMouseEvent*>(event), false);
        case QEvent::MouseButtonDblClick:
            return HandleMouse(watched, static_cast<QMouseEvent*>(event), true);
        case QEvent::ContextMenu: {
            auto* c = dynamic_cast<Control*>(ComponentOf(watched));
            if (!c) return false;
            auto* ce = static_cast<QContextMenuEvent*>(event);
            for (Control* k = c; k; k = k->Parent())
                if (k->PopupMenu()) {
                    ShowPopup(k, ce->globalPos());
                    return true;
                }
            return false;
        }
        case QEvent::Resize: {
            auto it = owners_.find(watched);
            if (it == owners_.end()) return false;
            Entry* e = Find(it->second);
            if (e && e->client == watched) Relayout(static_cast<Control*>(it->second));
            return false;
        }
        case QEvent::WindowActivate: {
            if (auto* fw = dynamic_cast<FormWindow*>(watched))
                if (Form* f = fw->form())
                    if (!Application->ModalForm() && f->Visible())
                        SafeCall([f] { Application->SetActiveForm(f); });
            return false;
        }
        default: return false;
    }
}

void Renderer::ShowPopup(Control* control, const QPoint& globalPos) {
    PopupMenu* pm = control->PopupMenu();
    if (!pm || !pm->AutoPopup()) return;
    ComponentRef ref(pm);
    SafeCall([pm, control] { Application->Perform([pm, control] { pm->Popup(control); }, control); });
    if (!ref.Get()) return;
    QMenu menu;
    BuildMenu(&menu, pm->Items(), [this](MenuItem* item) {
        SafeCall([item] { Application->UserMenu(item); });
        AfterUserAction();
    });
    menu.exec(globalPos);
}

// ---------------------------------------------------------------- model to widgets

void Renderer::PropertyChanged(Component& component, const char* property) {
    std::string prop = property;
    Component* c = &component;
    if (c == Screen && prop == prop::Cursor) {
        TCursor cur = Screen->Cursor();
        bool busy = cur == crHourGlass || cur == crSQLWait;
        if (busy && !overrideCursor_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            overrideCursor_ = true;
        } else if (!busy && overrideCursor_) {
            QApplication::restoreOverrideCursor();
            overrideCursor_ = false;
        }
        return;
    }
    if (dynamic_cast<MenuItem*>(c)) {
        ScheduleMenus();
        return;
    }
    if (Control* site = GridShowing(c)) {
        // A view or a column of a shown grid changed: the grid re-reads it.
        if (Entry* ge = Find(site)) SafeCall([&] { SyncGrid(*ge); });
        return;
    }
    if (auto* form = dynamic_cast<Form*>(c)) {
        if (prop == prop::Show) return FormShown(*form);
        if (prop == prop::Hide) return FormHidden(*form);
        if (prop == prop::Focus) return FollowFocus(*form);
        if (prop == prop::Menu) return ScheduleMenus();
    }
    Entry* e = Find(c);
    if (!e) {
        // A control that joins a shown form gets its widget once its
        // constructor has surely finished.
        if (prop == prop::Parent)
            if (auto* ctl = dynamic_cast<Control*>(c))
                if (ctl->Parent() && Find(ctl->Parent())) ScheduleRealize(ctl);
        return;
    }
    if (e->syncing) return;
    ++e->syncing;
    SafeCall([&] { Sync(*e, prop); });
    // The entry may have gone (or been built anew) while syncing.
    auto it = entries_.find(c);
    if (it != entries_.end() && it->second.get() == e) --e->syncing;
}

void Renderer::Destroying(Component& component) {
    Component* c = &component;
    if (dynamic_cast<MenuItem*>(c)) ScheduleMenus();
    EndLoopsOf(c);
    auto it = entries_.find(c);
    if (it == entries_.end()) return;
    std::unique_ptr<Entry> e = std::move(it->second);
    entries_.erase(it);
    for (auto o = owners_.begin(); o != owners_.end();)
        if (o->second == c) o = owners_.erase(o);
        else ++o;
    if (auto* ctl = dynamic_cast<Control*>(c))
        if (ctl->Parent() && e->kind != Kind::Form) {
            pendingLayout_.push_back(ComponentRef(ctl->Parent()));
            if (!flushQueued_) {
                flushQueued_ = true;
                QTimer::singleShot(0, this, [this] { FlushPending(); });
            }
        }
    if (e->widget) {
        // Never delete a widget inside one of its own signals.
        e->widget->hide();
        e->widget->deleteLater();
    }
}

void Renderer::FormShown(Form& form) {
    FormWindow* w = WindowOf(form);
    if (!w) return;
    Entry* e = Find(&form);
    ++e->syncing;
    SyncAll(*e);
    --e->syncing;
    RebuildMenus();
    Relayout(&form);
    w->setWindowModality(form.Modal() ? Qt::ApplicationModal : Qt::NonModal);
    // Place the window once, as the form's Position asks.
    if (!w->property("korvaPlaced").toBool()) {
        w->setProperty("korvaPlaced", true);
        FormPosition pos = form.Position();
        if (pos == FormPosition::poDesigned) {
            w->move(form.Left(), form.Top());
        } else if (pos != FormPosition::poDefault && pos != FormPosition::poDefaultPosOnly) {
            QRect area = w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
            QWidget* over = nullptr;
            if (pos == FormPosition::poMainFormCenter && Application->MainForm && Application->MainForm != &form)
                over = WidgetOf(Application->MainForm);
            if (pos == FormPosition::poOwnerFormCenter)
                if (auto* owner = dynamic_cast<Form*>(form.Owner())) over = WidgetOf(owner);
            if (over && over->isVisible()) area = over->frameGeometry();
            w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
        }
    }
    switch (form.WindowState()) {
        case ui::WindowState::wsMaximized: w->showMaximized(); break;
        case ui::WindowState::wsMinimized: w->showMinimized(); break;
        default: w->show(); break;
    }
    w->raise();
    w->activateWindow();
    FollowFocus(form);
}

void Renderer::FormHidden(Form& form) {
    if (Entry* e = Find(&form)) e->widget->hide();
    EndLoopsOf(&form);
}

void Renderer::EndLoopsOf(Component* form) {
    for (auto& l : loops_) {
        Component* f = l.form.Get();
        if (!f || f == form) l.loop->quit();
    }
}

void Renderer::RunModal(Form& form) {
    FormWindow* w = WindowOf(form);
    if (!w) return;
    ComponentRef ref(&form);
    auto running = [&] {
        auto* f = ref.As<Form>();
        return f && f->Modal() && f->Visible();
    };
    if (!running()) return;
    if (!w->isVisible()) FormShown(form);
    QEventLoop loop;
    loops_.push_back({ref, &loop});
    if (running()) loop.exec(QEventLoop::DialogExec);
    loops_.erase(std::remove_if(loops_.begin(), loops_.end(), [&](const ModalLoop& l) { return l.loop == &loop; }),
                 loops_.end());
    if (ref.Get())
        if (Entry* e = Find(ref.Get())) e->widget->setWindowModality(Qt::NonModal);
}

void Renderer::FollowFocus(Form& form) {
    Entry* fe = Find(&form);
    if (!fe) return;
    Control* ac = form.ActiveControl();
    QWidget* target = nullptr;
    if (ac)
        if (Entry* e = Find(ac)) {
            target = e->widget;
            if (auto* cb = qobject_cast<QComboBox*>(target); cb && cb->isEditable()) target = cb->lineEdit();
            if (auto* grid = GridFocusWidget(target)) target = grid;
        }
    if (target) target->setFocus(Qt::OtherFocusReason);
    else fe->widget->setFocus(Qt::OtherFocusReason);
}

void Renderer::ScheduleMenus() {
    if (menusQueued_) return;
    menusQueued_ = true;
    QTimer::singleShot(0, this, [this] { RebuildMenus(); });
}

void Renderer::RebuildMenus() {
    menusQueued_ = false;
    for (auto& [c, e] : entries_) {
        if (e->kind != Kind::Form || !e->widget) continue;
        auto* fw = static_cast<FormWindow*>(e->widget.data());
        auto* form = static_cast<Form*>(c);
        MainMenu* mm = form->Menu();
        if (!mm) {
            fw->setMenuBar(nullptr);
            continue;
        }
        auto* bar = new QMenuBar();
        bar->setFocusPolicy(Qt::NoFocus);
        BuildMenu(bar, mm->Items(), [this](MenuItem* item) {
            SafeCall([item] { Application->UserMenu(item); });
            AfterUserAction();
        });
        fw->setMenuBar(bar);
    }
}

// ---------------------------------------------------------------- sync

void Renderer::SyncAll(Entry& e) {
    auto* c = static_cast<Control*>(e.comp);
    QWidget* w = e.widget;
    if (e.kind != Kind::Form) {
        w->setVisible(c->Visible() && (!c->Parent() || Find(c->Parent())));
        if (!c->Visible()) w->hide();
    }
    w->setEnabled(c->Enabled());
    w->setToolTip(c->Hint().empty() ? QString() : Plain(c->Hint()));
    SyncFont(e);
    SyncColors(e);
    Sync(e, prop::Caption);
    SyncText(e);
    SyncItems(e);
    Sync(e, prop::Checked);
    Sync(e, prop::ReadOnly);
    if (e.kind == Kind::PageControl || e.kind == Kind::TabSheet) {
        Control* pc = e.kind == Kind::PageControl ? c : c->Parent();
        if (pc)
            if (Entry* pe = Find(pc)) SyncPages(*pe);
    }
    if (e.kind == Kind::Grid) SyncGrid(e);
    if (e.kind == Kind::ListView) SyncList(e);
    if (e.kind == Kind::Image) Sync(e, prop::Picture);
    if (e.kind == Kind::ProgressBar) Sync(e, prop::Position);
    if (e.kind == Kind::Shape || e.kind == Kind::Panel || e.kind == Kind::Bevel || e.kind == Kind::Label ||
        e.kind == Kind::ProgressBar || e.kind == Kind::SpeedButton || e.kind == Kind::Edit)
        Sync(e, prop::Style);
    SyncGeometry(c);
}

void Renderer::SyncGeometry(Control* c) {
    if (dynamic_cast<Form*>(c)) {
        Entry* e = Find(c);
        if (!e) return;
        auto* f = static_cast<Form*>(c);
        QSize size(std::max(80, f->Width() - kFrameWidth), std::max(40, f->Height() - kFrameHeight));
        if (e->widget->size() != size && f->WindowState() == ui::WindowState::wsNormal) e->widget->resize(size);
        bool fixed = f->BorderStyle() == FormBorderStyle::bsDialog || f->BorderStyle() == FormBorderStyle::bsSingle ||
                     f->BorderStyle() == FormBorderStyle::bsToolWindow;
        if (fixed) e->widget->setFixedSize(size);
        else {
            e->widget->setMinimumSize(0, 0);
            e->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        return;
    }
    if (c->Parent()) Relayout(c->Parent());
}

void Renderer::Sync(Entry& e, const std::string& p) {
    auto* c = static_cast<Control*>(e.comp);
    QWidget* w = e.widget;
    if (p == prop::Left || p == prop::Top || p == prop::Width || p == prop::Height || p == prop::Align || p == prop::Anchors) {
        SyncGeometry(c);
        if (e.kind != Kind::Form) Relayout(c);
        return;
    }
    if (p == prop::Visible) {
        if (e.kind == Kind::Form) return;  // forms follow Show and Hide
        w->setVisible(c->Visible());
        if (e.kind == Kind::TabSheet && c->Parent())
            if (Entry* pe = Find(c->Parent())) SyncPages(*pe);
        if (c->Parent()) Relayout(c->Parent());
        return;
    }
    if (p == prop::Enabled) {
        w->setEnabled(c->Enabled());
        return;
    }
    if (p == prop::Hint || p == prop::ShowHint) {
        w->setToolTip(c->Hint().empty() ? QString() : Plain(c->Hint()));
        return;
    }
    if (p.rfind(prop::FontPrefix, 0) == 0 || p == prop::ParentFont) {
        SyncFont(e);
        if (e.kind == Kind::Label) SyncGeometry(c);
        if (e.kind == Kind::Grid) SyncGrid(e);
        return;
    }
    if (p == prop::Color || p == prop::ParentColor || p == prop::Transparent || p == prop::BrushColor || p == prop::PenColor) {
        SyncColors(e);
        if (e.kind == Kind::Shape) Sync(e, prop::Style);
        return;
    }
    if (p == prop::Parent) {
        Control* np = c->Parent();
        Entry* pe = np ? Find(np) : nullptr;
        if (!pe) {
            w->hide();
            w->setParent(nullptr);
            Destroying(*c);  // no shown parent: the widget goes until it joins one
            return;
        }
        w->setParent(pe->client);
        w->setVisible(c->Visible());
        Relayout(np);
        if (pe->kind == Kind::PageControl) SyncPages(*pe);
        return;
    }
    if (p == prop::Text || p == prop::SelStart || p == prop::SelLength || p == prop::Lines || p == prop::EditMask ||
        p == prop::PasswordChar || p == prop::Value || p == prop::Date) {
        SyncText(e);
        return;
    }
    if (e.kind == Kind::ListView && (p == prop::Items || p == prop::Columns || p == prop::ViewStyle || p == prop::Checkboxes)) {
        SyncList(e);
        return;
    }
    if (p == prop::Items || p == prop::ItemIndex || p == prop::ItemEnabled || p == prop::Columns || p == prop::Style ||
        p == prop::Panels || p == prop::SimpleText || p == prop::SimplePanel) {
        if (e.kind == Kind::ComboBox || e.kind == Kind::RadioGroup || e.kind == Kind::StatusBar ||
            e.kind == Kind::LookupCombo)
            SyncItems(e);
        if (p != "Style") return;
    }
    if (p == prop::Caption) {
        QString cap = Q(c->Caption());
        switch (e.kind) {
            case Kind::Form: w->setWindowTitle(Plain(c->Caption())); break;
            case Kind::Label: {
                auto* l = static_cast<QLabel*>(w);
                auto* lab = static_cast<Label*>(c);
                if (l->text() != cap) l->setText(cap);
                l->setWordWrap(lab->WordWrap());
                Qt::Alignment h = lab->Alignment() == ui::Alignment::taRightJustify ? Qt::AlignRight
                                  : lab->Alignment() == ui::Alignment::taCenter    ? Qt::AlignHCenter
                                                                                   : Qt::AlignLeft;
                Qt::Alignment v = lab->Layout() == TextLayout::tlCenter   ? Qt::AlignVCenter
                                  : lab->Layout() == TextLayout::tlBottom ? Qt::AlignBottom
                                                                          : Qt::AlignTop;
                l->setAlignment(h | v);
                if (lab->AutoSize()) SyncGeometry(c);
                break;
            }
            case Kind::CheckBox: case Kind::RadioButton: case Kind::Button: case Kind::SpeedButton:
                static_cast<QAbstractButton*>(w)->setText(cap);
                break;
            case Kind::GroupBox: case Kind::RadioGroup: static_cast<QGroupBox*>(w)->setTitle(cap); break;
            case Kind::Panel: case Kind::ToolBar: case Kind::StatusBar: {
                auto* pw = static_cast<PanelWidget*>(w);
                if (e.kind != Kind::StatusBar) pw->caption = cap;
                w->update();
                break;
            }
            case Kind::TabSheet:
                if (c->Parent())
                    if (Entry* pe = Find(c->Parent())) SyncPages(*pe);
                break;
            default: break;
        }
        return;
    }
    if (p == prop::Checked || p == prop::State || p == prop::Down || p == prop::AllowGrayed) {
        if (e.kind == Kind::CheckBox) {
            auto* cb = static_cast<QCheckBox*>(w);
            auto* m = static_cast<CheckBox*>(c);
            cb->setTristate(m->AllowGrayed());
            cb->setCheckState(m->State() == CheckBoxState::cbGrayed ? Qt::PartiallyChecked
                              : m->Checked()                        ? Qt::Checked
                                                                    : Qt::Unchecked);
        } else if (e.kind == Kind::RadioButton) {
            static_cast<QRadioButton*>(w)->setChecked(static_cast<RadioButton*>(c)->Checked());
        } else if (e.kind == Kind::SpeedButton) {
            auto* tb = static_cast<QToolButton*>(w);
            bool down = BoolProp(c, prop::Down);
            tb->setCheckable(IntProp(c, prop::GroupIndex) > 0 || down);
            tb->setChecked(down);
        }
        return;
    }
    if (p == prop::ReadOnly || p == prop::MaxLength || p == prop::CharCase) {
        if (e.kind == Kind::Edit) static_cast<QLineEdit*>(w)->setReadOnly(static_cast<Edit*>(c)->ReadOnly());
        if (e.kind == Kind::Memo) static_cast<QPlainTextEdit*>(w)->setReadOnly(static_cast<Edit*>(c)->ReadOnly());
        return;
    }
    if (p == prop::ActivePage || p == prop::Pages || p == prop::TabVisible || p == prop::PageControl) {
        Control* pc = e.kind == Kind::PageControl ? c : c->Parent();
        if (pc)
            if (Entry* pe = Find(pc)) SyncPages(*pe);
        return;
    }
    if (p == prop::Picture || p == prop::Stretch || p == prop::Center || p == prop::Proportional) {
        if (e.kind != Kind::Image) return;
        auto* l = static_cast<QLabel*>(w);
        auto* img = static_cast<Image*>(c);
        QPixmap pm;
        if (img->HasPicture())
            pm.loadFromData(reinterpret_cast<const uchar*>(img->PictureData().data()),
                            static_cast<uint>(img->PictureData().size()));
        l->setScaledContents(img->Stretch() && !img->Proportional());
        if (img->Stretch() && img->Proportional() && !pm.isNull())
            pm = pm.scaled(std::max(1, c->Width()), std::max(1, c->Height()), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
        l->setAlignment(img->Center() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        l->setPixmap(pm);
        return;
    }
    if (p == prop::Position || p == prop::Min || p == prop::Max) {
        if (e.kind == Kind::ProgressBar) {
            auto* pb = static_cast<QProgressBar*>(w);
            pb->setRange(IntProp(c, prop::Min, 0), IntProp(c, prop::Max, 100));
            pb->setValue(IntProp(c, prop::Position, 0));
        }
        return;
    }
    if (p == prop::Data || p == prop::Columns || p == prop::Row || p == prop::Rows || p == prop::KeyValue || p == prop::ActiveView) {
        if (e.kind == Kind::Grid) SyncGrid(e);
        else if (e.kind == Kind::LookupCombo) SyncItems(e);
        else if (e.kind == Kind::CheckBox || e.kind == Kind::RadioButton) Sync(e, prop::Checked);
        else if (e.kind == Kind::RadioGroup) SyncItems(e);
        else if (e.kind == Kind::Label) Sync(e, prop::Caption);
        else if (e.kind == Kind::Image) Sync(e, prop::Picture);
        else if (dynamic_cast<DBCtrlGrid*>(c)) {
            // Another record is current: the controls move to its panel.
            Relayout(c);
            w->update();
        } else SyncText(e);
        return;
    }
    if (p == prop::Style || p == prop::BevelInner || p == prop::BevelOuter || p == prop::BevelWidth || p == prop::BorderWidth ||
        p == prop::Shape || p == prop::Flat || p == prop::Glyph || p == prop::Alignment || p == prop::WordWrap || p == prop::Layout ||
        p == prop::AutoSize) {
        switch (e.kind) {
            case Kind::Panel: case Kind::ToolBar: case Kind::StatusBar: {
                auto* pw = static_cast<PanelWidget*>(w);
                auto* pan = dynamic_cast<Panel*>(c);
                if (pan) {
                    if (pan->BevelOuter() == BevelCut::bvNone && pan->BevelInner() == BevelCut::bvNone)
                        pw->setFrameStyle(QFrame::NoFrame);
                    else
                        pw->setFrameStyle(QFrame::Panel | ShadowOf(pan->BevelOuter() != BevelCut::bvNone
                                                                       ? pan->BevelOuter()
                                                                       : pan->BevelInner()));
                    pw->setLineWidth(std::max(1, pan->BevelWidth()));
                    pw->align = pan->Alignment() == ui::Alignment::taLeftJustify    ? Qt::AlignLeft
                                : pan->Alignment() == ui::Alignment::taRightJustify ? Qt::AlignRight
                                                                                    : Qt::AlignHCenter;
                } else {
                    pw->setFrameStyle(QFrame::NoFrame);
                }
                pw->update();
                if (c->Parent()) Relayout(c);
                break;
            }
            case Kind::Bevel: {
                auto* f = static_cast<QFrame*>(w);
                auto* b = static_cast<Bevel*>(c);
                QFrame::Shadow sh = ShadowOf(b->Style());
                switch (b->Shape()) {
                    case BevelShape::bsTopLine: case BevelShape::bsBottomLine: f->setFrameStyle(QFrame::HLine | sh); break;
                    case BevelShape::bsLeftLine: case BevelShape::bsRightLine: f->setFrameStyle(QFrame::VLine | sh); break;
                    case BevelShape::bsSpacer: f->setFrameStyle(QFrame::NoFrame); break;
                    default: f->setFrameStyle(QFrame::Box | sh); break;
                }
                break;
            }
            case Kind::Shape: {
                auto* s = static_cast<ShapeWidget*>(w);
                auto* m = static_cast<Shape*>(c);
                s->shape = m->ShapeKind();
                s->brush = ToQColor(m->BrushColor(), w->palette(), QPalette::Base);
                s->pen = ToQColor(m->PenColor(), w->palette(), QPalette::WindowText);
                s->update();
                break;
            }
            case Kind::SpeedButton: {
                auto* tb = static_cast<QToolButton*>(w);
                if (auto* b = dynamic_cast<ToolButton*>(c);
                    b && (b->Style() == ToolButtonStyle::tbsDivider || b->Style() == ToolButtonStyle::tbsSeparator)) {
                    // A divider is an etched line between button groups; a separator only a gap.
                    tb->setAttribute(Qt::WA_TransparentForMouseEvents);
                    tb->setFocusPolicy(Qt::NoFocus);
                    tb->setStyleSheet(b->Style() == ToolButtonStyle::tbsDivider
                                          ? "QToolButton { border: none; border-left: 1px solid palette(mid);"
                                            " border-right: 1px solid palette(light); margin: 3px 3px;"
                                            " background: transparent; }"
                                          : "QToolButton { border: none; background: transparent; }");
                    break;
                }
                tb->setAutoRaise(BoolProp(c, prop::Flat));
                std::string glyph = StrProp(c, prop::Glyph);
                tb->setIcon(!glyph.empty() && QFile::exists(Q(glyph)) ? QIcon(Q(glyph)) : QIcon());
                tb->setToolButtonStyle(tb->icon().isNull() ? Qt::ToolButtonTextOnly
                                       : c->Caption().empty() ? Qt::ToolButtonIconOnly
                                                               : Qt::ToolButtonTextBesideIcon);
                break;
            }
            case Kind::Button: {
                std::string glyph = StrProp(c, prop::Glyph);
                static_cast<QPushButton*>(w)->setIcon(!glyph.empty() && QFile::exists(Q(glyph)) ? QIcon(Q(glyph))
                                                                                                 : QIcon());
                break;
            }
            case Kind::Edit: {
                auto* ed = static_cast<Edit*>(c);
                auto* le = static_cast<QLineEdit*>(w);
                le->setAlignment(ed->Alignment() == ui::Alignment::taRightJustify ? Qt::AlignRight
                                 : ed->Alignment() == ui::Alignment::taCenter     ? Qt::AlignHCenter
                                                                                  : Qt::AlignLeft);
                break;
            }
            case Kind::Label: Sync(e, prop::Caption); break;
            case Kind::ComboBox: SyncItems(e); break;
            default: break;
        }
        return;
    }
    // Anything else a control announces may change what it shows.
    if (e.kind == Kind::ListView) SyncList(e);
    else if (e.kind == Kind::Grid) SyncGrid(e);
    else if (e.kind == Kind::ColorLog || IsEditKind(e.kind)) SyncText(e);
}

void Renderer::SyncText(Entry& e) {
    auto* c = static_cast<Control*>(e.comp);
    switch (e.kind) {
        case Kind::Edit: {
            auto* le = static_cast<QLineEdit*>(e.widget.data());
            auto* ed = static_cast<Edit*>(c);
            le->setEchoMode(ed->PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
            QString t = Q(ShownText(*ed));
            if (le->text() != t) le->setText(t);
            SyncSelection(e);
            break;
        }
        case Kind::Memo: {
            auto* m = static_cast<QPlainTextEdit*>(e.widget.data());
            auto* ed = static_cast<Memo*>(c);
            QString t = Q(ed->Text());
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (m->toPlainText() != t) m->setPlainText(t);
            m->setLineWrapMode(ed->WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            SyncSelection(e);
            break;
        }
        case Kind::ComboBox: {
            auto* cb = static_cast<QComboBox*>(e.widget.data());
            auto* m = static_cast<ComboBox*>(c);
            if (cb->isEditable() && cb->lineEdit()->text() != Q(m->Text())) cb->lineEdit()->setText(Q(m->Text()));
            break;
        }
        case Kind::ColorLog: {
            auto* t = static_cast<QTextEdit*>(e.widget.data());
            auto* log = static_cast<ColorLog*>(c);
            int shown = t->property("korvaLines").toInt();
            if (shown > log->Count() || t->document()->isEmpty()) {
                t->clear();
                shown = 0;
            }
            for (int i = shown; i < log->Count(); ++i) {
                const auto& line = log->Lines(i);
                QTextCharFormat fmt;
                fmt.setForeground(ToQColor(line.Color, t->palette(), QPalette::Text));
                fmt.setFontWeight(line.Style & fsBold ? QFont::Bold : QFont::Normal);
                fmt.setFontItalic(line.Style & fsItalic);
                fmt.setFontUnderline(line.Style & fsUnderline);
                QTextCursor cur(t->document());
                cur.movePosition(QTextCursor::End);
                if (i > 0) cur.insertBlock();
                cur.insertText(Q(line.Text), fmt);
            }
            t->setProperty("korvaLines", log->Count());
            t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
            break;
        }
        default: break;
    }
}

void Renderer::SyncSelection(Entry& e) {
    auto* ed = dynamic_cast<Edit*>(e.comp);
    if (!ed) return;
    int start = ed->SelStart(), len = ed->SelLength();
    if (e.kind == Kind::Edit) {
        auto* le = static_cast<QLineEdit*>(e.widget.data());
        std::string shown = ShownText(*ed);
        int qs = ModelPosToQt(shown, start), qe = ModelPosToQt(shown, start + len);
        if (len > 0) {
            if (le->selectionStart() != qs || int(le->selectedText().size()) != qe - qs) le->setSelection(qs, qe - qs);
        } else if (le->cursorPosition() != qs || le->hasSelectedText()) {
            le->deselect();
            le->setCursorPosition(qs);
        }
    } else if (e.kind == Kind::Memo) {
        auto* m = static_cast<QPlainTextEdit*>(e.widget.data());
        std::string text = ed->Text();
        int qs = ModelPosToQt(text, start, true), qe = ModelPosToQt(text, start + len, true);
        QTextCursor cur = m->textCursor();
        if (cur.selectionStart() != qs || cur.selectionEnd() != qe) {
            cur.setPosition(qs);
            cur.setPosition(qe, QTextCursor::KeepAnchor);
            m->setTextCursor(cur);
        }
    }
}

void Renderer::SyncItems(Entry& e) {
    auto* c = static_cast<Control*>(e.comp);
    if (e.kind == Kind::ComboBox) {
        auto* cb = static_cast<QComboBox*>(e.widget.data());
        auto* m = static_cast<ComboBox*>(c);
        bool editable = m->Style() == ComboBoxStyle::csDropDown || m->Style() == ComboBoxStyle::csSimple;
        if (cb->isEditable() != editable) {
            cb->setEditable(editable);
            if (editable) {
                cb->lineEdit()->setFocusPolicy(Qt::NoFocus);
                cb->lineEdit()->setReadOnly(true);  // typing goes through the model
            }
        }
        QStringList items;
        for (const auto& s : m->Items.Items()) items << Q(s);
        QStringList current;
        for (int i = 0; i < cb->count(); ++i) current << cb->itemText(i);
        if (current != items) {
            cb->clear();
            cb->addItems(items);
        }
        cb->setMaxVisibleItems(std::max(1, m->DropDownCount()));
        cb->setCurrentIndex(m->ItemIndex());
        if (editable && cb->lineEdit()->text() != Q(m->Text())) cb->lineEdit()->setText(Q(m->Text()));
        return;
    }
    if (e.kind == Kind::RadioGroup) {
        auto* g = static_cast<QGroupBox*>(e.widget.data());
        auto* m = static_cast<RadioGroup*>(c);
        auto* grid = static_cast<QGridLayout*>(g->layout());
        QList<QRadioButton*> buttons = g->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        bool same = buttons.size() == m->Items.Count();
        for (int i = 0; same && i < buttons.size(); ++i) same = buttons[i]->text() == Q(m->Items[i]);
        if (!same) {
            for (auto* b : buttons) delete b;
            buttons.clear();
            int cols = std::max(1, m->Columns());
            int rows = (m->Items.Count() + cols - 1) / cols;
            ComponentRef ref(c);
            for (int i = 0; i < m->Items.Count(); ++i) {
                auto* b = new QRadioButton(Q(m->Items[i]), g);
                b->setAutoExclusive(false);
                b->setFocusPolicy(Qt::NoFocus);
                grid->addWidget(b, i % std::max(1, rows), i / std::max(1, rows));
                connect(b, &QRadioButton::clicked, this, [this, ref, i] {
                    auto* rg = ref.As<RadioGroup>();
                    if (!rg) return;
                    SafeCall([rg, i] {
                        Application->UserAct(rg, [rg, i] { rg->ClickItem(i); });
                    });
                    if (Entry* en = Find(rg)) SyncItems(*en);
                    AfterUserAction();
                });
                buttons << b;
            }
        }
        for (int i = 0; i < buttons.size(); ++i) {
            buttons[i]->setChecked(i == m->ItemIndex());
            buttons[i]->setEnabled(m->ItemEnabled(i));
        }
        return;
    }
    if (e.kind == Kind::StatusBar) {
        // The panels' texts side by side (or the simple text).
        auto* pw = static_cast<PanelWidget*>(e.widget.data());
        auto* sb = static_cast<StatusBar*>(c);
        QStringList texts;
        if (sb->SimplePanel() || sb->PanelCount() == 0) texts << Q(sb->SimpleText());
        else
            for (int i = 0; i < sb->PanelCount(); ++i) texts << Q(sb->Panel(i).Text);
        pw->caption = texts.join(QStringLiteral("  |  "));
        pw->align = Qt::AlignLeft;
        pw->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        pw->update();
        return;
    }
    if (e.kind == Kind::LookupCombo) {
        auto* cb = static_cast<QComboBox*>(e.widget.data());
        auto* m = static_cast<DBLookupComboBox*>(c);
        QStringList items;
        for (int i = 0; i < m->ListCount(); ++i) items << Q(m->ListText(i));
        QStringList current;
        for (int i = 0; i < cb->count(); ++i) current << cb->itemText(i);
        QSignalBlocker block(cb);
        if (current != items) {
            cb->clear();
            cb->addItems(items);
        }
        cb->setCurrentIndex(cb->findText(Q(m->Text())));
    }
}

void Renderer::SyncPages(Entry& e) {
    if (e.kind != Kind::PageControl) return;
    auto* pw = static_cast<PageWidget*>(e.widget.data());
    auto* pc = static_cast<PageControl*>(e.comp);
    QSignalBlocker block(pw->bar);
    while (pw->bar->count()) pw->bar->removeTab(0);
    int current = -1;
    for (int i = 0; i < pc->PageCount(); ++i) {
        TabSheet* sheet = pc->Pages(i);
        bool isActive = sheet == pc->ActivePage();
        Entry* se = Find(sheet);
        if (!sheet->TabVisible()) {
            if (se) se->widget->hide();
            continue;
        }
        int idx = pw->bar->addTab(Q(sheet->Caption()));
        pw->bar->setTabData(idx, Q(sheet->Name()));
        if (isActive) current = idx;
        if (se) se->widget->setVisible(isActive && sheet->Visible());
    }
    if (current >= 0) pw->bar->setCurrentIndex(current);
    pw->bar->setGeometry(0, 0, pw->width(), pw->BarHeight());
    Relayout(pc);
}

void Renderer::SyncGrid(Entry& e) { RefreshGridWidget(e.comp, e.widget); }

void Renderer::SyncList(Entry& e) {
    auto* t = static_cast<QTreeWidget*>(e.widget.data());
    auto* lv = static_cast<ListView*>(e.comp);
    QSignalBlocker block(t);
    int cols = std::max(1, lv->ColumnCount());
    t->setColumnCount(cols);
    QStringList headers;
    for (int i = 0; i < lv->ColumnCount(); ++i) headers << Q(lv->Column(i).Caption);
    t->setHeaderLabels(headers);
    t->setHeaderHidden(lv->ViewStyle() != ViewStyle::vsReport || lv->ColumnCount() == 0);
    for (int i = 0; i < lv->ColumnCount(); ++i) t->setColumnWidth(i, lv->Column(i).Width);
    while (t->topLevelItemCount() > lv->ItemCount()) delete t->takeTopLevelItem(t->topLevelItemCount() - 1);
    while (t->topLevelItemCount() < lv->ItemCount()) t->addTopLevelItem(new QTreeWidgetItem());
    QPalette pal = t->palette();
    for (int i = 0; i < lv->ItemCount(); ++i) {
        const ListItem& it = lv->Item(i);
        QTreeWidgetItem* qi = t->topLevelItem(i);
        qi->setText(0, Q(it.Caption));
        for (int c = 1; c < cols; ++c)
            qi->setText(c, c - 1 < static_cast<int>(it.SubItems.size()) ? Q(it.SubItems[c - 1]) : QString());
        if (lv->Checkboxes()) qi->setCheckState(0, it.Checked ? Qt::Checked : Qt::Unchecked);
        else qi->setData(0, Qt::CheckStateRole, QVariant());
        for (int c = 0; c < cols; ++c) {
            qi->setBackground(c, it.Selected ? pal.highlight() : pal.base());
            qi->setForeground(c, it.Selected ? pal.highlightedText() : pal.text());
        }
    }
}

void Renderer::SyncFont(Entry& e) {
    auto* c = static_cast<Control*>(e.comp);
    bool own = e.kind == Kind::Form || !c->ParentFont() || !IsDefaultFont(c->Font);
    if (own) e.widget->setFont(ToQFont(c->Font));
    else e.widget->setFont(QFont());  // back to the parent's
    QPalette pal = e.widget->palette();
    TColor fc = c->Font.Color();
    if (!own || fc == clWindowText || fc == clBtnText || fc == clDefault) {
        pal.setBrush(QPalette::WindowText, QPalette().windowText());
        pal.setBrush(QPalette::Text, QPalette().text());
        pal.setBrush(QPalette::ButtonText, QPalette().buttonText());
    } else {
        // The font colour of an enabled control; a disabled one keeps the
        // greyed text, as a coloured caption of a disabled button does.
        QColor col = ToQColor(fc, pal, QPalette::WindowText);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::WindowText, col);
            pal.setColor(g, QPalette::Text, col);
            pal.setColor(g, QPalette::ButtonText, col);
        }
        const QPalette base;
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setBrush(QPalette::Disabled, r, base.brush(QPalette::Disabled, r));
    }
    e.widget->setPalette(pal);
}

void Renderer::SyncColors(Entry& e) {
    auto* c = static_cast<Control*>(e.comp);
    TColor col = c->Color();
    QWidget* w = e.widget;
    QPalette pal = w->palette();
    bool edit = e.kind == Kind::Edit || e.kind == Kind::Memo || e.kind == Kind::ComboBox || e.kind == Kind::ColorLog ||
                e.kind == Kind::Grid;
    TColor def = edit ? clWindow : clBtnFace;
    bool parentColor = BoolProp(c, prop::ParentColor, false);
    bool transparent = e.kind == Kind::Label && BoolProp(c, prop::Transparent, false);
    if (edit) {
        pal.setColor(QPalette::Base, col == def ? QPalette().color(QPalette::Base)
                                                : ToQColor(col, pal, QPalette::Base));
        w->setPalette(pal);
        return;
    }
    if (col == def || parentColor || transparent || col == clNone || col == clDefault) {
        w->setAutoFillBackground(false);
        if (e.kind != Kind::Form) return;
        pal.setColor(QPalette::Window, QPalette().color(QPalette::Window));
    } else {
        pal.setColor(QPalette::Window, ToQColor(col, pal, QPalette::Window));
        pal.setColor(QPalette::Button, ToQColor(col, pal, QPalette::Button));
        w->setAutoFillBackground(e.kind != Kind::Button);
    }
    w->setPalette(pal);
    if (e.kind == Kind::Form) {
        w->setAutoFillBackground(true);
        if (auto* fw = dynamic_cast<FormWindow*>(w)) fw->client()->setAutoFillBackground(false);
    }
}

// ---------------------------------------------------------------- layout

void Renderer::ScheduleRelayout(Control* container) {
    pendingLayout_.push_back(ComponentRef(container));
    if (!flushQueued_) {
        flushQueued_ = true;
        QTimer::singleShot(0, this, [this] { FlushPending(); });
    }
}

namespace {

// The client rectangle aligned children share inside a container's rect.
QRect AdjustClient(Kind kind, Control* container, QRect r, const QWidget* widget) {
    if (kind == Kind::GroupBox || kind == Kind::RadioGroup) {
        int th = QFontMetrics(widget->font()).height();
        r.adjust(2, th + 2, -2, -2);
    } else if (kind == Kind::PageControl) {
        auto* pw = static_cast<const PageWidget*>(widget);
        r.adjust(2, pw->BarHeight() + 2, -2, -2);
    } else if (kind == Kind::Panel || kind == Kind::ScrollBox) {
        // The model knows these frames exactly.
        const TRect in = container->ClientInsets();
        r.adjust(in.Left, in.Top, -in.Right, -in.Bottom);
    }
    return r;
}

// The model's alignment rule (ui::AlignControls) on the widgets' rectangles.
std::vector<std::pair<Control*, QRect>> AlignChildren(const std::vector<Control*>& kids, QRect& r) {
    TRect area{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    std::vector<std::pair<Control*, QRect>> out;
    for (auto& [k, t] : AlignControls(kids, area)) out.push_back({k, QRect(t.Left, t.Top, t.Width(), t.Height())});
    r = QRect(area.Left, area.Top, area.Width(), area.Height());
    return out;
}

}  // namespace

QRect Renderer::DesignRect(Control* c) {
    if (auto* f = dynamic_cast<Form*>(c)) {
        int h = f->Height() - kFrameHeight;
        if (Entry* e = Find(f))
            if (auto* fw = dynamic_cast<FormWindow*>(e->widget.data()); fw && fw->menuBar())
                h -= fw->menuBar()->sizeHint().height();
        return QRect(0, 0, f->Width() - kFrameWidth, h);
    }
    Control* parent = c->Parent();
    if (!parent || c->Align() == ui::Align::alNone) return QRect(c->Left(), c->Top(), c->Width(), c->Height());
    if (auto* pe = Find(parent); pe && pe->kind == Kind::PageControl) return DesignClientRect(parent);
    QRect r = DesignClientRect(parent);
    for (auto& [k, g] : AlignChildren(parent->ControlList(), r))
        if (k == c) return g;
    return QRect(c->Left(), c->Top(), c->Width(), c->Height());
}

QRect Renderer::DesignClientRect(Control* container) {
    Entry* pe = Find(container);
    QRect outer(QPoint(0, 0), DesignRect(container).size());
    if (!pe) return outer;
    if (pe->kind == Kind::TabSheet && container->Parent())
        return QRect(QPoint(0, 0), DesignClientRect(container->Parent()).size());
    return AdjustClient(pe->kind, container, outer, pe->widget);
}

void Renderer::Relayout(Control* container) {
    if (!container) return;
    Entry* pe = Find(container);
    if (!pe || !pe->client) return;
    QWidget* client = pe->client;
    QRect r = AdjustClient(pe->kind, container, client->rect(), pe->widget);
    // Anchored controls keep the distance to the right and bottom edges
    // that the design gave them.
    QRect design = DesignClientRect(container);
    int dw = r.width() - design.width(), dh = r.height() - design.height();

    std::vector<Control*> kids;
    for (Control* k : container->ControlList())
        if (Find(k)) kids.push_back(k);
    auto place = [&](Control* k, const QRect& g) {
        QWidget* w = Find(k)->widget;
        if (w->geometry() != g) w->setGeometry(g);
    };
    QRect pageArea = r;
    if (pe->kind == Kind::ToolBar) {
        // A tool bar lines its buttons up itself, in their order.
        auto* tb = static_cast<ToolBar*>(container);
        // By their left positions, as a tool bar orders its buttons; the
        // list order among equal positions.
        std::stable_sort(kids.begin(), kids.end(), [](Control* a, Control* b) { return a->Left() < b->Left(); });
        int x = r.left() + 1;
        for (Control* k : kids) {
            if (!k->Visible()) continue;
            auto* b = dynamic_cast<ToolButton*>(k);
            bool gap = b && (b->Style() == ToolButtonStyle::tbsSeparator || b->Style() == ToolButtonStyle::tbsDivider);
            int w = !b || gap ? k->Width() : std::max(tb->ButtonWidth(), k->Width());
            int h = b && !gap ? tb->ButtonHeight() : std::min(k->Height(), r.height());
            place(k, QRect(x, r.top() + 2, w, h));
            x += w;
        }
        return;
    }
    for (auto& [k, g] : AlignChildren(kids, r)) place(k, g);
    for (Control* k : kids) {
        if (k->Align() != ui::Align::alNone) continue;
        Entry* ke = Find(k);
        int x = k->Left(), y = k->Top(), w = k->Width(), h = k->Height();
        if (ke->kind == Kind::TabSheet) {
            // Sheets fill the page area whatever their design bounds.
            place(k, pageArea);
            continue;
        }
        if (ke->kind == Kind::Label && static_cast<Label*>(k)->AutoSize() && !static_cast<Label*>(k)->WordWrap()) {
            QSize hint = static_cast<QLabel*>(ke->widget.data())->sizeHint();
            if (static_cast<Label*>(k)->Alignment() == ui::Alignment::taRightJustify) x = x + w - hint.width();
            w = hint.width();
            h = std::max(h, hint.height());
        }
        Anchors a = k->Anchors();
        if (a & akRight) {
            if (a & akLeft) w += dw;
            else x += dw;
        }
        if (a & akBottom) {
            if (a & akTop) h += dh;
            else y += dh;
        }
        if (auto* ctrlGrid = dynamic_cast<DBCtrlGrid*>(container)) {
            const QPoint panel = PanelRect(ctrlGrid, std::max(0, ctrlGrid->PanelIndex()), client->size()).topLeft();
            x += panel.x();
            y += panel.y();
        }
        place(k, QRect(x, y, std::max(0, w), std::max(0, h)));
    }
}

}  // namespace ui::qt
