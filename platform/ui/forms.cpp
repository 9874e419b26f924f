// Forms: show/hide, modal runs, closing, focus and the keyboard rules.
#include "platform/ui/forms.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/language.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace ui {

Form::Form(Component* owner)
    : Control(owner),
      ActiveControl(this, prop::ActiveControl, nullptr,
                    [](Component& c, Control* const& v) {
                        auto& self = static_cast<Form&>(c);
                        // On a hidden form this only names the control that
                        // gets the focus (and its OnEnter) when the form shows.
                        if (!self.Visible()) {
                            self.ActiveControl.Set(v == &self ? nullptr : v);
                            self.pendingEnter_ = self.ActiveControl() != nullptr;
                            return;
                        }
                        self.FocusControl(v);
                    }),
      KeyPreview(this, prop::KeyPreview, false), ModalResult(this, prop::ModalResult, mrNone),
      WindowState(this, prop::WindowState, ui::WindowState::wsNormal),
      Position(this, prop::Position, FormPosition::poDesigned),
      BorderStyle(this, prop::BorderStyle, FormBorderStyle::bsSizeable),
      BorderIcons(this, prop::BorderIcons, biSystemMenu | biMinimize | biMaximize),
      FormStyle(this, prop::FormStyle, ui::FormStyle::fsNormal), Menu(this, prop::Menu, nullptr),
      EnterRule(this, prop::EnterRule, EnterKeyRule::None), Scaled(this, prop::Scaled, true) {
    isForm_ = true;
    Visible.Set(false);
    Width.Set(640);
    Height.Set(480);
    Application->AddForm(this);
}

Form::~Form() {
    isForm_ = false;
    if (modal_) Application->PopModal(this);
    Application->RemoveForm(this);
}

void Form::AfterConstruction() {
    created_ = true;
    // The caption tables built in the constructor follow the active language.
    if (ActiveLanguage() != lgPortuguese)
        for (Component* c : ComponentList())
            if (auto* t = dynamic_cast<LangTable*>(c)) t->Apply();
    if (OnCreate) OnCreate(this);
}

void Form::BeforeDestruction() {
    if (OnDestroy) OnDestroy(this);
}

void Form::Show() {
    if (Visible()) {
        BringToFront();
        return;
    }
    ShowState(true);
}

TRect Form::ClientRect() const {
    const int menu = Menu() ? kMenuBarHeight : 0;
    return TRect{0, 0, Width() - kFrameWidth, Height() - kFrameHeight - menu};
}

void Form::ShowState(bool visible) {
    if (visible) {
        Visible.Set(true);
        Notify(*this, prop::Show);
        {
            rtl::Restore showing(showingNow_, true);
            if (OnShow) OnShow(this);
        }
        shown_ = true;
        Application->SetActiveForm(this);
        // Without a designated control the first one in tab order takes the focus.
        if (Visible() && ActiveControl() && pendingEnter_) {
            pendingEnter_ = false;
            Notify(*this, prop::Focus);
            ActiveControl()->DoEnter();
        } else if (!ActiveControl() && Visible()) {
            if (Control* first = FindNextControl(nullptr, true, true)) FocusControl(first);
        }
    } else {
        Visible.Set(false);
        if (OnHide) OnHide(this);
        Notify(*this, prop::Hide);
        if (Application->ActiveForm() == this) {
            Application->SetActiveForm(nullptr);
            // The most recent visible form becomes active again.
            const auto& forms = Application->Forms();
            for (auto it = forms.rbegin(); it != forms.rend(); ++it)
                if (*it != this && (*it)->Visible()) {
                    Application->SetActiveForm(*it);
                    break;
                }
        }
    }
}

void Form::Hide() {
    if (!Visible()) return;
    ShowState(false);
}

void Form::BringToFront() {
    Application->SetActiveForm(this);
    if (Visible()) Notify(*this, prop::Front);
}

bool Form::Active() const { return Application->ActiveForm() == this; }

ui::ModalResult Form::ShowModal() {
    if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
    ModalResult.Set(mrNone);
    lastCloseAction_ = CloseAction::caHide;
    modal_ = true;
    Application->PushModal(this);
    ComponentRef self(this);
    {
        rtl::ScopeExit finish([&] {
            if (!self.Get()) return;
            modal_ = false;
            Application->PopModal(this);
            if (Visible()) ShowState(false);
        });
        ShowState(true);
        // A handler may already have ended the run while showing.
        if (ModalResult() != mrNone) CloseModal();
        if (modal_ && Visible()) Application->Runner().RunModal(*this);
    }
    if (!self.Get()) return mrCancel;
    ui::ModalResult result = ModalResult();
    if (lastCloseAction_ == CloseAction::caFree) Release();
    return result;
}

bool Form::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

bool Form::CloseModal() {
    if (!modal_ || ModalResult() == mrNone) return false;
    // A close handler's error ends this close request: the form stays up and
    // the next user action does not try the close again.
    rtl::ScopeFail fica([this] { ModalResult.Set(mrNone); });
    CloseAction action = CloseAction::caHide;
    if (!CloseQuery()) {
        action = CloseAction::caNone;
    } else if (OnClose) {
        OnClose(this, action);
    }
    if (action == CloseAction::caNone) {
        ModalResult.Set(mrNone);
        return false;
    }
    lastCloseAction_ = action;
    if (Visible()) ShowState(false);
    return true;
}

void Form::Close() {
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    CloseAction action = CloseAction::caHide;
    if (OnClose) OnClose(this, action);
    lastCloseAction_ = action;
    switch (action) {
        case CloseAction::caNone: break;
        case CloseAction::caHide: Hide(); break;
        case CloseAction::caFree:
            Hide();
            Release();
            break;
        case CloseAction::caMinimize: WindowState = ui::WindowState::wsMinimized; break;
    }
}

void Form::Release() {
    ComponentRef ref(this);
    Application->Post([ref] {
        if (Component* c = ref.Get()) c->Free();
    });
}

// ---------------------------------------------------------------- focus

void Form::FocusControl(Control* control) {
    if (control == this) control = nullptr;
    Control* old = ActiveControl();
    if (control == old) return;
    if (control && control->ParentForm() != this)
        throw EInvalidOperation("The control '" + control->Name() + "' is not on form '" + Name() + "'");
    // An exit handler that moves the focus itself leaves its control once:
    // the control is not exited again from inside its own exit.
    if (old && old != exiting_) {
        {
            rtl::Restore saindo(exiting_, old);
            old->DoExit();  // may raise: the focus then stays where it was
        }
        if (ActiveControl() != old) return;  // the exit handler moved the focus itself
    }
    ActiveControl.Set(control);
    pendingEnter_ = false;
    Notify(*this, prop::Focus);
    if (control) control->DoEnter();
}

void Form::DefocusControl() { FocusControl(nullptr); }

std::vector<Control*> Form::TabOrderList() const {
    std::vector<Control*> out;
    std::function<void(const Control*)> walk = [&](const Control* parent) {
        std::vector<Control*> kids = parent->ControlList();
        std::stable_sort(kids.begin(), kids.end(),
                         [](Control* a, Control* b) { return a->TabOrder() < b->TabOrder(); });
        for (Control* k : kids) {
            if (k->IsFocusable()) out.push_back(k);
            walk(k);
        }
    };
    walk(this);
    return out;
}

Control* Form::FindNextControl(Control* current, bool forward, bool checkTabStop) const {
    std::vector<Control*> list = TabOrderList();
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    int start = -1;
    if (current) {
        auto it = std::find(list.begin(), list.end(), current);
        if (it != list.end()) start = static_cast<int>(it - list.begin());
    }
    if (start < 0) start = forward ? -1 : n;
    for (int step = 1; step <= n; ++step) {
        int i = forward ? start + step : start - step;
        i = ((i % n) + n) % n;
        Control* c = list[i];
        if (c == current) continue;
        if (c->CanFocus() && (!checkTabStop || c->TabStop())) return c;
    }
    return nullptr;
}

void Form::SelectNext(Control* current, bool forward, bool checkTabStop) {
    if (Control* next = FindNextControl(current, forward, checkTabStop)) FocusControl(next);
}

void Form::ControlGone(Control* c) {
    if (ActiveControl() == c) ActiveControl.Set(nullptr);
    if (exiting_ == c) exiting_ = nullptr;
}

void Form::Notification(Component* component, Operation operation) {
    Control::Notification(component, operation);
    if (operation == Operation::opRemove && component == Menu()) Menu.Set(nullptr);
}

// ---------------------------------------------------------------- keyboard

bool Form::DispatchShortCut(TShortCut sc) {
    // The focused control's own pop-up menu comes first, then those of its
    // parents, then the form's pop-up and main menus.
    for (Control* c = ActiveControl(); c && c != this; c = c->Parent())
        if (c->PopupMenu() && c->PopupMenu()->IsShortCut(sc)) return true;
    if (PopupMenu() && PopupMenu()->IsShortCut(sc)) return true;
    if (Menu() && Menu()->IsShortCut(sc)) return true;
    return false;
}

bool Form::DispatchAccelerator(char hot) {
    // Alt+letter: the visible, enabled control whose caption carries that
    // letter after "&"; a label passes the focus to its FocusControl.
    // Two lists of one page may each have their "&Adiciona": the letter acts
    // on the control nearest the focus (the one sharing its innermost group),
    // the first in the form's order among equals. A page's tab answers to the
    // letter of its caption ("Imp&ostos") whether it is open or not.
    std::vector<Control*> found;
    std::function<void(Control*)> find = [&](Control* parent) {
        for (Control* k : parent->ControlList()) {
            if (auto* sheet = dynamic_cast<TabSheet*>(k);
                sheet && sheet->TabVisible() && sheet->Enabled() && HotKeyOf(sheet->Caption()) == hot)
                found.push_back(sheet);
            if (!k->Visible() || !k->IsEnabled()) continue;
            if (HotKeyOf(k->Caption()) == hot && !dynamic_cast<Form*>(k) && !dynamic_cast<TabSheet*>(k))
                found.push_back(k);
            find(k);
        }
    };
    find(this);
    auto depth = [](const Control* c) {
        int d = 0;
        for (; c; c = c->Parent()) ++d;
        return d;
    };
    // How deep the innermost parent shared with the focused control lies.
    Control* focused = ActiveControl();
    auto shared = [&](Control* c) {
        for (Control* p = c->Parent(); p; p = p->Parent())
            for (Control* f = focused; f; f = f->Parent())
                if (f == p) return depth(p);
        return 0;
    };
    Control* target = nullptr;
    int best = -1;
    for (Control* c : found)
        if (const int s = shared(c); s > best) {
            best = s;
            target = c;
        }
    if (!target) return false;
    if (auto* sheet = dynamic_cast<TabSheet*>(target)) {
        // As a click on the tab: the typed value goes into its field first.
        if (Control* active = ActiveControl()) active->ValidateEdit();
        if (sheet->PageControl()) sheet->PageControl()->SelectPage(sheet);
        return true;
    }
    if (auto* label = dynamic_cast<Label*>(target)) {
        if (label->FocusControl() && label->FocusControl()->CanFocus()) label->FocusControl()->SetFocus();
        return true;
    }
    if (target->IsFocusable() && target->CanFocus()) {
        target->SetFocus();
        if (dynamic_cast<Button*>(target) || dynamic_cast<CheckBox*>(target) ||
            dynamic_cast<RadioButton*>(target))
            target->Click();
        return true;
    }
    if (!target->IsFocusable() && target->OnClick)
        if (Control* active = ActiveControl()) active->ValidateEdit();
    target->Click();
    return true;
}

void Form::HandleKeyDown(Word& key, ShiftState shift) {
    if (key == VK_ESCAPE && shift == 0)
        if (Control* focused = ActiveControl()) focused->UndoTyping();
    if (KeyPreview() && OnKeyDown) {
        OnKeyDown(this, key, shift);
        if (!key) return;
    }
    if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) {
        if (DispatchShortCut(ShortCut(key, shift))) {
            key = 0;
            return;
        }
    }
    if ((shift & ssAlt) && key >= 'A' && key <= 'Z' && !(shift & ssCtrl)) {
        if (DispatchAccelerator(static_cast<char>(key))) {
            key = 0;
            return;
        }
    }
    Control* focused = ActiveControl();
    if (focused) {
        focused->KeyDown(key, shift);
        if (!key) return;
        if (key == VK_F3 && shift == 0 && focused->SearchButton()) {
            key = 0;
            focused->SearchButton()->Click();
            return;
        }
    }
    if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
        key = 0;
        SelectNext(focused, !(shift & ssShift), true);
        return;
    }
    if (key == VK_RETURN && shift == 0 && !(focused && (focused->WantsReturn() ||
                                                        dynamic_cast<Button*>(focused)))) {
        // The default button takes Enter when the focused control does not want it.
        std::function<Button*(Control*)> findDefault = [&](Control* p) -> Button* {
            for (Control* k : p->ControlList()) {
                if (auto* b = dynamic_cast<Button*>(k); b && b->Default() && b->IsVisible() && b->IsEnabled())
                    return b;
                if (Button* r = findDefault(k)) return r;
            }
            return nullptr;
        };
        if (Button* b = findDefault(this)) {
            key = 0;
            b->Click();
            return;
        }
    }
    if (key == VK_ESCAPE && shift == 0) {
        std::function<Button*(Control*)> findCancel = [&](Control* p) -> Button* {
            for (Control* k : p->ControlList()) {
                if (auto* b = dynamic_cast<Button*>(k); b && b->Cancel() && b->IsVisible() && b->IsEnabled())
                    return b;
                if (Button* r = findCancel(k)) return r;
            }
            return nullptr;
        };
        if (Button* b = findCancel(this)) {
            key = 0;
            b->Click();
            return;
        }
        // A dialog or list shown modally without a cancel button or an Esc
        // command still closes on Esc, as its close box does.
        if (Modal()) {
            key = 0;
            Close();
            return;
        }
    }
}

void Form::ApplyEnterRule(char32_t& key) {
    EnterKeyRule rule = EnterRule();
    if (rule == EnterKeyRule::None) return;
    Control* focused = ActiveControl();
    EnterRole role = focused ? focused->GetEnterRole() : EnterRole::Other;
    bool pass = false;
    switch (rule) {
        case EnterKeyRule::None: return;
        case EnterKeyRule::MoveAlways: pass = false; break;
        case EnterKeyRule::PassGrid: pass = role == EnterRole::DataGrid; break;
        case EnterKeyRule::PassGridMemo: pass = role == EnterRole::DataGrid || role == EnterRole::Memo; break;
        case EnterKeyRule::PassGridMemoSite:
            pass = role == EnterRole::DataGrid || role == EnterRole::Memo || role == EnterRole::GridSite;
            break;
        case EnterKeyRule::PassGridOrNone: pass = role == EnterRole::DataGrid || !focused; break;
    }
    if (pass) {
        // In a data grid Enter also moves the selected column; the key stays with the grid.
        if (role == EnterRole::DataGrid) focused->EnterInGrid();
        return;
    }
    key = 0;
    if (rule == EnterKeyRule::PassGridOrNone) {
        try {
            SelectNext(focused, true, true);
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception&) {
            // This base ignores a failure while moving the focus.
        }
        return;
    }
    SelectNext(focused, true, true);
}

void Form::HandleKeyPress(char32_t& key) {
    if (KeyPreview() && OnKeyPress) {
        OnKeyPress(this, key);
        if (!key) return;
    }
    if (key == U'\r') {
        ApplyEnterRule(key);
        if (!key) return;
    }
    if (Control* focused = ActiveControl()) focused->KeyPress(key);
}

void Form::HandleKeyUp(Word& key, ShiftState shift) {
    if (KeyPreview() && OnKeyUp) {
        OnKeyUp(this, key, shift);
        if (!key) return;
    }
    if (Control* focused = ActiveControl(); focused && focused->OnKeyUp) focused->OnKeyUp(focused, key, shift);
}

// ---------------------------------------------------------------- hourglass

HourGlass::HourGlass(TCursor cursor) : previous_(Screen->Cursor()) { Screen->Cursor = cursor; }
HourGlass::~HourGlass() { Screen->Cursor = previous_; }

}  // namespace ui
