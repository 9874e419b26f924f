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

#include "platform/rtl/ini.h"
#include "platform/rtl/paths.h"

#include "platform/ui/qt/widgets.h"

namespace ui::qt {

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
            // The items share the client height as the design spaced them
            // (a row of 19 pixels each): no room lost to the style's margins.
            auto* grade = new QGridLayout(g);
            grade->setContentsMargins(6, 0, 4, 2);
            grade->setVerticalSpacing(0);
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
    // (Qt hands the parents a copy with the same time and place.) The
    // window system's event reaches the filter first on the window handle,
    // with that same time and place: it is not one of the copies.
    if (!watched->isWidgetType()) return false;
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
        // A grid's double click goes to the cell under the mouse (the view's
        // handler), else to the grid itself.
        if (e->kind != Kind::Grid || !GridDoubleClick(c, e->widget, ev->globalPosition().toPoint()))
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
        if (prop == prop::Front) {
            if (Entry* fe = Find(form); fe && fe->widget && fe->widget->isVisible()) {
                fe->widget->raise();
                fe->widget->activateWindow();
            }
            return;
        }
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

namespace {

// Window sizes a user gave resizable forms, kept per user by the form's name
// in the program's configuration folder, so a form opens at the same size
// each time. Without a window manager (the offscreen platform) nobody
// resizes a window, and a desktop session's sizes are not applied there.
bool TamanhosDoUsuario() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

bool Redimensionavel(const Form& form) {
    const FormBorderStyle b = form.BorderStyle();
    return b == FormBorderStyle::bsSizeable || b == FormBorderStyle::bsSizeToolWin;
}

std::string ArquivoTamanhos() { return rtl::UserConfigFolder() + "janelas.ini"; }

bool TamanhoLembrado(const Form& form, int& largura, int& altura) {
    if (!TamanhosDoUsuario() || !Redimensionavel(form) || form.Name().empty()) return false;
    rtl::TMemIniFile ini(ArquivoTamanhos());
    const int l = ini.ReadInteger("Janelas", form.Name() + ".Largura", 0);
    const int a = ini.ReadInteger("Janelas", form.Name() + ".Altura", 0);
    if (l <= 0 || a <= 0) return false;
    largura = l;
    altura = a;
    return true;
}

void LembraTamanho(const Form& form, QWidget& w) {
    if (!TamanhosDoUsuario() || !Redimensionavel(form) || form.Name().empty()) return;
    if (w.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    if (w.size() == w.property("korvaTamanhoDado").toSize()) return;  // not resized by the user
    const int largura = w.width() + Form::kFrameWidth, altura = w.height() + Form::kFrameHeight;
    w.setProperty("korvaTamanhoUsuario", QSize(largura, altura));
    try {
        rtl::ForceDirectories(rtl::UserConfigFolder());
        rtl::TMemIniFile ini(ArquivoTamanhos());
        ini.WriteInteger("Janelas", form.Name() + ".Largura", largura);
        ini.WriteInteger("Janelas", form.Name() + ".Altura", altura);
        ini.UpdateFile();
    } catch (const std::exception&) {
        // A folder the user cannot write keeps the designed size.
    }
}

}  // namespace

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
    // The size a user gave this form before, once per window; SyncGeometry
    // applies it within the screen.
    if (!w->property("korvaTamanhoLido").toBool()) {
        w->setProperty("korvaTamanhoLido", true);
        int largura = 0, altura = 0;
        if (TamanhoLembrado(form, largura, altura)) w->setProperty("korvaTamanhoUsuario", QSize(largura, altura));
    }
    SyncGeometry(&form);
    // Place the window once, as the form's Position asks.
    if (!w->property("korvaPlaced").toBool()) {
        w->setProperty("korvaPlaced", true);
        FormPosition pos = form.Position();
        QPoint at = w->pos();
        if (pos == FormPosition::poDesigned) {
            at = QPoint(form.Left(), form.Top());
        } else if (pos != FormPosition::poDefault && pos != FormPosition::poDefaultPosOnly) {
            QRect area = w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
            QWidget* over = nullptr;
            if (pos == FormPosition::poMainFormCenter && Application->MainForm && Application->MainForm != &form)
                over = WidgetOf(Application->MainForm);
            if (pos == FormPosition::poOwnerFormCenter)
                if (auto* owner = dynamic_cast<Form*>(form.Owner())) over = WidgetOf(owner);
            if (over && over->isVisible()) area = over->frameGeometry();
            at = area.center() - QPoint(w->width() / 2, w->height() / 2);
        }
        w->move(at);
    }
    {
        // Fully on screen, at every show, so that a form that grew since it
        // was placed (a dialog whose lower tabs came in) is brought back up.
        // A top-level move places the frame, whose size the form's Width and
        // Height give (the window system's is not known before the first
        // show). A form larger than the screen keeps its top left corner on it.
        const QRect screen = w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        QPoint at = w->pos();
        const int outerW = std::max(w->width(), form.Width()), outerH = std::max(w->height(), form.Height());
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - outerW)));
        at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - outerH)));
        w->move(at);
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
    if (Entry* e = Find(&form)) {
        LembraTamanho(form, *e->widget);
        e->widget->hide();
    }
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

void Renderer::GiveFocusBack() {
    Form* form = Application->ModalForm();
    if (!form) form = Application->ActiveForm();
    if (!form || !form->Visible()) return;
    Entry* e = Find(form);
    if (!e || !e->widget->isVisible()) return;
    e->widget->activateWindow();
    FollowFocus(*form);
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

}  // namespace ui::qt

