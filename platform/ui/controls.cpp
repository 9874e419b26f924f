// Control: parenting, the enabled/visible chain, focus requests and clicks.
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/rtl/strings.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

namespace ui {

// Keeps the tree of controls and answers the questions that depend on it: where a control sits,
// and whether it is enabled, visible or focused. SetParentControl and the destructor keep a
// parent's child list in step with the Parent property. BoundsRect takes the parent's ClientRect
// and runs AlignControls over the siblings, so a place is worked out up the parent chain on demand
// and not stored. The focus lives in the form's ActiveControl, and the form is found by climbing
// Parent, so steps that touch the focus must run before the parent link changes.
Control::Control(Component* owner)
    : Component(owner),
      Parent(this, prop::Parent, nullptr,
             [](Component& c, Control* const& p) { static_cast<Control&>(c).SetParentControl(p); }),
      Left(this, prop::Left), Top(this, prop::Top), Width(this, prop::Width, 75), Height(this, prop::Height, 25),
      Align(this, prop::Align, ui::Align::alNone), Anchors(this, prop::Anchors, akLeft | akTop),
      Visible(this, prop::Visible, true,
              [](Component& c, const bool& v) {
                  auto& self = static_cast<Control&>(c);
                  if (!v && self.Focused()) {
                      // A hidden control cannot keep the focus: it moves on
                      // without an exit check (nothing can be refused here).
                      Form* f = self.ParentForm();
                      // Set stores the value without running this setter again. It comes before
                      // the search so that the control already counts as hidden when the form
                      // looks for the next one.
                      self.Visible.Set(false);
                      Control* next = f->FindNextControl(&self, true, true);
                      // The search may come round to this same control; the focus is then cleared
                      // instead of staying on something hidden.
                      f->ActiveControl.Set(next && next != &self ? next : nullptr);
                      Notify(*f, prop::Focus);
                      return;
                  }
                  self.Visible.Set(v);
              }),
      Enabled(this, prop::Enabled, true), Caption(this, prop::Caption), Hint(this, prop::Hint),
      ShowHint(this, prop::ShowHint, false), Font(this), Color(this, prop::Color, clBtnFace),
      ParentFont(this, prop::ParentFont, true), TabOrder(this, prop::TabOrder, 0), TabStop(this, prop::TabStop, false),
      PopupMenu(this, prop::PopupMenu, nullptr,
                [](Component& c, ui::PopupMenu* const& m) {
                    auto& self = static_cast<Control&>(c);
                    // The free notification moves from the old menu to the new one. It is what
                    // lets Notification() clear the property when the menu is freed first, so no
                    // dangling pointer stays behind.
                    if (self.PopupMenu()) self.RemoveFreeNotification(self.PopupMenu());
                    if (m) self.FreeNotification(m);
                    self.PopupMenu.Set(m);
                }),
      Cursor(this, prop::Cursor, crDefault),
      SearchButton(this, prop::SearchButton, nullptr, [](Component& c, Control* const& b) {
          auto& self = static_cast<Control&>(c);
          if (self.SearchButton()) self.RemoveFreeNotification(self.SearchButton());
          if (b) self.FreeNotification(b);
          self.SearchButton.Set(b);
      }) {}

Control::~Control() {
    // Child controls go with their parent, last first, as on the original.
    while (!children_.empty()) {
        Control* c = children_.back();
        c->Free();
        // A child's destructor normally takes it out of this list itself. The pop covers a child
        // that is still listed after Free(), without which the loop would never end; the pointer
        // is only compared here, not followed.
        if (!children_.empty() && children_.back() == c) children_.pop_back();
    }
    Form* f = ParentForm();
    // Told while Parent is still set, because ParentForm() climbs it. A form does not report
    // itself, and one already being destroyed is not called.
    if (f && f != static_cast<Component*>(this) && !f->Destroying()) f->ControlGone(this);
    if (Parent()) {
        auto& sib = Parent()->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
}

void Control::SetParentControl(Control* parent) {
    if (parent == Parent()) return;
    // Checked before anything changes, so a refused move leaves the tree as it was. If panel A
    // holds panel B, setting A's parent to B climbs B, then A, and raises; a loop in the chain
    // would make every climb to the form endless.
    for (Control* p = parent; p; p = p->Parent())
        if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (Control* old = Parent()) {
        // Must run while the old parent is still linked, since ParentForm() would otherwise find
        // the new form or none. The focus is dropped without an exit check.
        if (Form* f = ParentForm(); f && f->ActiveControl() == this) f->ActiveControl.Set(nullptr);
        auto& sib = old->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    if (parent) {
        // A new child goes last in its parent's tab order.
        int order = 0;
        // One more than the highest order in use, so gaps are not filled: siblings at 0 and 4 give
        // the newcomer 5, and a first child gets 0.
        for (Control* s : parent->children_) order = std::max(order, s->TabOrder() + 1);
        parent->children_.push_back(this);
        TabOrder.Set(order);
    }
    Parent.Set(parent);
}

void Control::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

// ---------------------------------------------------------------- alignment

int NeededWidth(const Control* c) {
    // Fields placed by hand reach their right edge (one stretched with its
    // container's right edge only a part of it); stacked children need
    // their widest, side-by-side ones their sum.
    constexpr int kStretchedPart = 120;
    // Three measures that compete for the same width, so the largest wins. With insets of 2 on
    // both sides, a field at Left 8 and Width 100 reaches 108, and one at Left 120 and Width 400
    // anchored to both edges counts as 120 + 120 = 240; the result is 240 + 4 = 244.
    int placed = 0, stacked = 0, sideBySide = 0;
    for (const Control* k : c->ControlList()) {
        if (!k->Visible()) continue;
        switch (k->Align()) {
            case ui::Align::alNone: {
                const bool stretches = (k->Anchors() & akLeft) && (k->Anchors() & akRight);
                placed = std::max(placed, k->Left() + (stretches ? std::min(k->Width(), kStretchedPart) : k->Width()));
                break;
            }
            // Columns count by what their own contents need, found by recursion, and not by their
            // present Width. That difference is the spare width AlignControls can take from them.
            case ui::Align::alLeft:
            case ui::Align::alRight:
            case ui::Align::alClient: sideBySide += NeededWidth(k); break;
            default: stacked = std::max(stacked, NeededWidth(k)); break;
        }
    }
    const TRect in = c->ClientInsets();
    return std::max({placed, stacked, sideBySide}) + in.Left + in.Right;
}

std::vector<std::pair<Control*, TRect>> AlignControls(const std::vector<Control*>& children, TRect& r,
                                                      bool giveWay) {
    std::vector<std::pair<Control*, TRect>> out;
    auto ofAlign = [&](ui::Align a) {
        std::vector<Control*> v;
        for (Control* k : children)
            if (k->Align() == a && k->Visible()) v.push_back(k);
        // Position decides who gets the outer edge first: the lowest Top for alTop, the furthest
        // bottom edge for alBottom, and likewise for the sides. The stable sort leaves controls at
        // equal positions in child-list order.
        std::stable_sort(v.begin(), v.end(), [a](Control* x, Control* y) {
            switch (a) {
                case ui::Align::alTop: return x->Top() < y->Top();
                case ui::Align::alBottom: return x->Top() + x->Height() > y->Top() + y->Height();
                case ui::Align::alLeft: return x->Left() < y->Left();
                case ui::Align::alRight: return x->Left() + x->Width() > y->Left() + y->Width();
                default: return false;
            }
        });
        return v;
    };
    for (Control* k : ofAlign(ui::Align::alTop)) {
        out.push_back({k, TRect{r.Left, r.Top, r.Right, r.Top + k->Height()}});
        r.Top += k->Height();
    }
    for (Control* k : ofAlign(ui::Align::alBottom)) {
        out.push_back({k, TRect{r.Left, r.Bottom - k->Height(), r.Right, r.Bottom}});
        r.Bottom -= k->Height();
    }
    // On a screen narrower than the design, the columns beside the client
    // give up their spare width (down to what their own fields need, the
    // inner right one first) before the client's fields go under them.
    const std::vector<Control*> lados[] = {ofAlign(ui::Align::alLeft), ofAlign(ui::Align::alRight)};
    std::vector<std::pair<Control*, int>> largura;
    int ocupado = 0;
    for (const auto& lado : lados)
        for (Control* k : lado) {
            // Left columns go in first, then right ones, each group from the outside in. The
            // reverse walk below and the shared index further down both rely on this order.
            largura.push_back({k, k->Width()});
            ocupado += k->Width();
        }
    const std::vector<Control*> clientes = ofAlign(ui::Align::alClient);
    // Width the first client child lacks; zero or negative means the columns keep their design
    // widths. Area 800, left column 200 (needs 120), right column 250 (needs 180), client needing
    // 500: 500 - (800 - 450) = 150 short.
    int falta = !giveWay || clientes.empty() || largura.empty() ? 0 : NeededWidth(clientes.front()) - (r.Width() - ocupado);
    for (auto it = largura.rbegin(); falta > 0 && it != largura.rend(); ++it) {
        // Continuing that example, the right column has 70 to spare and drops to 180, leaving 80
        // short; the left one gives 80 and drops to 120, and the client gets its 500. The inner
        // min keeps the spare at zero for a column already narrower than its need.
        const int sobra = it->second - std::min(it->second, NeededWidth(it->first));
        const int cede = std::min(sobra, falta);
        it->second -= cede;
        falta -= cede;
    }
    // Runs on through both loops without a reset, matching the left-then-right order of the width
    // list.
    size_t i = 0;
    for (Control* k : lados[0]) {
        const int w = largura[i++].second;
        out.push_back({k, TRect{r.Left, r.Top, r.Left + w, r.Bottom}});
        r.Left += w;
    }
    for (Control* k : lados[1]) {
        const int w = largura[i++].second;
        out.push_back({k, TRect{r.Right - w, r.Top, r.Right, r.Bottom}});
        r.Right -= w;
    }
    // What is left, or nothing at its corner when the others took it all.
    const TRect rest = r.Width() > 0 && r.Height() > 0 ? r : TRect{r.Left, r.Top, r.Left, r.Top};
    // All client children get the same rectangle, and the area is not reduced for them.
    for (Control* k : ofAlign(ui::Align::alClient)) out.push_back({k, rest});
    return out;
}

TRect Control::BoundsRect() const {
    const TRect own{Left(), Top(), Left() + Width(), Top() + Height()};
    Control* parent = Parent();
    if (!parent || Align() == ui::Align::alNone) return own;
    // Climbs further: the parent's ClientRect() needs its own BoundsRect(), which may be aligned
    // in turn. The local copy is what AlignControls shrinks.
    TRect area = parent->ClientRect();
    for (auto& [k, r] : AlignControls(parent->ControlList(), area))
        if (k == this) return r;
    // Reached by a hidden aligned control, which AlignControls leaves out.
    return own;
}

TRect Control::ClientRect() const {
    const TRect b = BoundsRect();
    const TRect in = ClientInsets();
    // The origin is the control's own corner, not its parent's. Bounds (10,20)-(210,120) with
    // insets of 2 give (2,2)-(198,98).
    return TRect{in.Left, in.Top, b.Width() - in.Right, b.Height() - in.Bottom};
}

bool Control::IsEnabled() const {
    // The climb does not stop at the form, unlike IsVisible(), so a disabled form disables all
    // that sits on it.
    for (const Control* c = this; c; c = c->Parent())
        if (!c->Enabled()) return false;
    return true;
}

bool Control::IsVisible() const {
    for (const Control* c = this; c; c = c->Parent()) {
        if (dynamic_cast<const Form*>(c)) return true;  // the form's own state is its shown state
        if (!c->Visible()) return false;
    }
    return true;
}

bool Control::CanFocus() const { return IsFocusable() && IsVisible() && IsEnabled(); }

Form* Control::ParentForm() const {
    // Starts at the control itself, so a form returns itself; Focused() and the destructor test
    // for that case.
    for (Control* c = const_cast<Control*>(this); c; c = c->Parent())
        if (c->isForm_) return static_cast<Form*>(c);
    return nullptr;
}

bool Control::Focused() const {
    Form* f = ParentForm();
    return f && f != this && f->ActiveControl() == this;
}

void Control::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // A control that sits on no form passes the check above but has nowhere to register the focus,
    // so nothing happens.
    if (Form* f = ParentForm()) f->FocusControl(this);
}

void Control::Click() {
    if (!IsEnabled() || !IsVisible()) return;
    DoClick();
}

void Control::DoClick() {
    if (OnClick) OnClick(this);
}

void Control::DblClick() {
    if (!IsEnabled() || !IsVisible()) return;
    if (OnDblClick) OnDblClick(this);
}

void Control::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void Control::DoExit() {
    if (OnExit) OnExit(this);
}

void Control::KeyDown(Word& key, ShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void Control::KeyPress(char32_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void Control::Notification(Component* component, Operation operation) {
    Component::Notification(component, operation);
    if (operation != Operation::opRemove) return;
    // Stored directly, because the property's setter would call RemoveFreeNotification on the
    // component that is going away. The two tests are independent of each other.
    if (component == PopupMenu()) PopupMenu.Set(nullptr);
    if (component == SearchButton()) SearchButton.Set(nullptr);
}

}  // namespace ui
