// Geometry: a form's window size and every control's place, by the model's
// alignment rule (ui::AlignControls) and the anchors, on the widgets' real
// client areas.
#include "platform/ui/qt/renderer.h"

#include "platform/ui/qt/widgets.h"

namespace ui::qt {

void Renderer::SyncGeometry(Control* c) {
    if (dynamic_cast<Form*>(c)) {
        Entry* e = Find(c);
        if (!e) return;
        auto* f = static_cast<Form*>(c);
        // One size rule for every window: the design, or the size its user
        // last gave a resizable form, and never larger than the screen, so
        // the commands anchored to its edges stay reachable on a small one.
        QSize outer(f->Width(), f->Height());
        const QVariant usuario = e->widget->property("korvaTamanhoUsuario");
        if (usuario.isValid()) outer = usuario.toSize();
        if (const QScreen* tela = e->widget->screen()) outer = outer.boundedTo(tela->availableGeometry().size());
        QSize size(std::max(80, outer.width() - kFrameWidth), std::max(40, outer.height() - kFrameHeight));
        // The designed size is the window's normal size, maximised or not:
        // "Restore" comes back to it, and without a window manager (which
        // would maximise the window) the form opens at it.
        const bool normal = !(e->widget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
        if (normal) e->widget->setProperty("korvaTamanhoDado", size);
        if (e->widget->size() != size && normal) {
            e->widget->resize(size);
            // A shown window that grows stays on the screen, as at its show.
            if (e->widget->isVisible() && e->widget->screen()) {
                const QRect screen = e->widget->screen()->availableGeometry();
                QPoint at = e->widget->pos();
                at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - f->Width())));
                at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - f->Height())));
                if (at != e->widget->pos()) e->widget->move(at);
            }
        }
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
std::vector<std::pair<Control*, QRect>> AlignChildren(const std::vector<Control*>& kids, QRect& r,
                                                      bool giveWay = true) {
    TRect area{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    std::vector<std::pair<Control*, QRect>> out;
    for (auto& [k, t] : AlignControls(kids, area, giveWay)) out.push_back({k, QRect(t.Left, t.Top, t.Width(), t.Height())});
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
    // The design's places: anchored fields keep their distances to these.
    QRect r = DesignClientRect(parent);
    for (auto& [k, g] : AlignChildren(parent->ControlList(), r, false))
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
