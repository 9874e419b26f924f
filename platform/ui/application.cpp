// Application: posted messages, the exception handler, modal runs, timers
// and the user-action entry points.
#include "platform/ui/application.h"

#include <algorithm>

#include "platform/rtl/clock.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/headless.h"
#include "platform/ui/menus.h"

namespace ui {

namespace {
// The screen first: it outlives the application, whose forms may still use it.
ScreenClass screen_instance;
ApplicationClass app_instance;

HeadlessRunner& DefaultRunner() {
    static HeadlessRunner runner(false);
    return runner;
}
}  // namespace

ApplicationClass* const Application = &app_instance;
ScreenClass* const Screen = &screen_instance;

ApplicationClass::ApplicationClass() : Component(nullptr), Title(this, prop::Title, "Korva") {
    Name.Set("Application");
}

ApplicationClass::~ApplicationClass() {
    // Forms still owned at exit go with the application, while its lists live.
    while (ComponentCount() > 0) {
        Component* c = Components(ComponentCount() - 1);
        c->Free();
    }
    queue_.clear();
    timers_.clear();
}

// ---------------------------------------------------------------- messages

void ApplicationClass::Post(std::function<void()> message) { queue_.push_back(std::move(message)); }

void ApplicationClass::PostClose(Form* form) {
    ComponentRef ref(form);
    Post([ref] {
        if (auto* f = ref.As<Form>()) f->Close();
    });
}

void ApplicationClass::ProcessMessages() {
    // A nested call (a handler processing messages) runs what is there too.
    rtl::Restore processing(processing_, true);
    CheckTimers();
    // Messages posted while processing run in the same call, with a
    // bound so that a message that always re-posts cannot hang the loop.
    for (int guard = 0; !queue_.empty() && guard < 100000; ++guard) {
        std::function<void()> m = std::move(queue_.front());
        queue_.pop_front();
        Perform(m);
    }
}

// ---------------------------------------------------------------- exceptions

ExceptionEvent ApplicationClass::SetExceptionHandler(ExceptionEvent handler) {
    ExceptionEvent previous = std::move(OnException);
    OnException = std::move(handler);
    return previous;
}

void ApplicationClass::HandleException(Component* sender) { HandleException(std::current_exception(), sender); }

void ApplicationClass::HandleException(std::exception_ptr error, Component* sender) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const rtl::EAbort&) {
        // The silent abort: the action simply stops.
    } catch (const EUnexpectedDialog&) {
        throw;
    } catch (const std::exception& e) {
        if (OnException) OnException(sender ? sender : this, e);
        else ShowException(e);
    } catch (...) {
        std::runtime_error e("Unknown error");
        if (OnException) OnException(sender ? sender : this, e);
        else ShowException(e);
    }
}

void ApplicationClass::ShowException(const std::exception& e) {
    MessageRequest r;
    r.Kind = MsgDlgType::mtError;
    r.Caption = Title();
    r.Text = e.what();
    r.Buttons = mbOK;
    Runner().ShowMessage(r);
}

// ---------------------------------------------------------------- runner

ModalRunner* ApplicationClass::SetModalRunner(ModalRunner* runner) {
    ModalRunner* previous = runner_;
    runner_ = runner;
    return previous;
}

ModalRunner& ApplicationClass::Runner() { return runner_ ? *runner_ : DefaultRunner(); }

int ApplicationClass::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    MessageRequest r;
    r.Text = text;
    r.Caption = caption;
    switch (flags & 0xF) {
        case MB_OKCANCEL: r.Buttons = mbOKCancel; break;
        case MB_ABORTRETRYIGNORE: r.Buttons = mbAbortRetryIgnore; break;
        case MB_YESNOCANCEL: r.Buttons = mbYesNoCancel; break;
        case MB_YESNO: r.Buttons = mbYesNo; break;
        case MB_RETRYCANCEL: r.Buttons = mbRetry | mbCancel; break;
        default: r.Buttons = mbOK; break;
    }
    switch (flags & 0xF0) {
        case MB_ICONERROR: r.Kind = MsgDlgType::mtError; break;
        case MB_ICONQUESTION: r.Kind = MsgDlgType::mtConfirmation; break;
        case MB_ICONWARNING: r.Kind = MsgDlgType::mtWarning; break;
        case MB_ICONINFORMATION: r.Kind = MsgDlgType::mtInformation; break;
        default: r.Kind = MsgDlgType::mtCustom; break;
    }
    std::vector<ModalResult> order = ButtonsInOrder(r.Buttons);
    int def = (flags & 0x300) >> 8;
    r.Default = def < static_cast<int>(order.size()) ? order[def] : order.front();
    return Runner().ShowMessage(r);
}

// ---------------------------------------------------------------- forms

void ApplicationClass::AddForm(Form* form) { forms_.push_back(form); }

void ApplicationClass::RemoveForm(Form* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), form), modalStack_.end());
    if (activeForm_ == form) activeForm_ = nullptr;
    if (MainForm == form) MainForm = nullptr;
}

void ApplicationClass::SetActiveForm(Form* form) {
    if (activeForm_ == form) return;
    Form* old = activeForm_;
    activeForm_ = form;
    if (old && old->OnDeactivate) old->OnDeactivate(old);
    if (form && form->OnActivate) form->OnActivate(form);
}

void ApplicationClass::PushModal(Form* form) { modalStack_.push_back(form); }

void ApplicationClass::PopModal(Form* form) {
    auto it = std::find(modalStack_.rbegin(), modalStack_.rend(), form);
    if (it != modalStack_.rend()) modalStack_.erase(std::next(it).base());
}

Form* ApplicationClass::FindForm(const std::string& nameOrClass) const {
    for (Form* f : forms_)
        if (f->Name() == nameOrClass || nameOrClass == f->ClassName() || f->Caption() == nameOrClass) return f;
    return nullptr;
}

void ApplicationClass::CheckModal() {
    // Every modal form whose result is set tries to close, innermost first.
    for (int i = static_cast<int>(modalStack_.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(modalStack_.size())) continue;
        Form* f = modalStack_[i];
        if (f->Modal() && f->Visible() && f->ModalResult() != mrNone) f->CloseModal();
    }
}

// ---------------------------------------------------------------- user actions

bool ApplicationClass::Perform(const std::function<void()>& action, Component* sender) {
    bool ok = true;
    try {
        action();
    } catch (...) {
        ok = false;
        try {
            HandleException(std::current_exception(), sender);
        } catch (const EUnexpectedDialog&) {
            throw;
        } catch (...) {
            // The handler itself failed; nothing more can be done here.
        }
    }
    try {
        CheckModal();
    } catch (const EUnexpectedDialog&) {
        throw;
    } catch (...) {
        HandleException(std::current_exception(), sender);
        ok = false;
    }
    return ok;
}

bool ApplicationClass::UserClick(Control* control) {
    return UserAct(control, [control] {
        // A control that takes no focus (a tool button) acts on the field
        // that has it: that field's value must stand first.
        if (!control->IsFocusable() && control->OnClick)
            if (Form* f = control->ParentForm())
                if (Control* active = f->ActiveControl()) active->ValidateEdit();
        control->Click();
    });
}

bool ApplicationClass::UserAct(Control* control, const std::function<void()>& action) {
    if (!control) return false;
    return Perform(
        [control, &action] {
            if (!control->IsEnabled() || !control->IsVisible()) return;
            if (control->IsFocusable() && control->CanFocus() && !control->Focused()) {
                control->SetFocus();
                if (!control->Focused()) return;  // the focus was refused
            }
            action();
        },
        control);
}

bool ApplicationClass::UserDblClick(Control* control) {
    if (!control) return false;
    return Perform(
        [control] {
            if (!control->IsEnabled() || !control->IsVisible()) return;
            if (control->IsFocusable() && control->CanFocus() && !control->Focused()) control->SetFocus();
            if (!control->IsFocusable() || control->Focused()) control->DblClick();
        },
        control);
}

bool ApplicationClass::UserFocus(Control* control) {
    if (!control) return false;
    return Perform([control] { control->SetFocus(); }, control);
}

namespace {
Form* KeyTarget() {
    if (Form* m = Application->ModalForm()) return m;
    return Application->ActiveForm();
}

char32_t CharOfKey(Word key, ShiftState shift) {
    if (shift & (ssCtrl | ssAlt)) return 0;
    switch (key) {
        case VK_RETURN: return U'\r';
        case VK_ESCAPE: return 27;
        case VK_BACK: return 8;
        case VK_SPACE: return U' ';
        default: break;
    }
    if (key >= 'A' && key <= 'Z') return (shift & ssShift) ? key : key + 32;
    if (key >= '0' && key <= '9' && !(shift & ssShift)) return key;
    return 0;
}
}  // namespace

bool ApplicationClass::UserKey(Word key, ShiftState shift) {
    Form* f = KeyTarget();
    if (!f) return false;
    return Perform(
        [f, key, shift] {
            ComponentRef ref(f);
            Word k = key;
            f->HandleKeyDown(k, shift);
            if (!ref.Get()) return;
            if (k) {
                char32_t ch = CharOfKey(k, shift);
                if (ch) f->HandleKeyPress(ch);
                if (!ref.Get()) return;
            }
            Word up = key;
            f->HandleKeyUp(up, shift);
        },
        f);
}

bool ApplicationClass::UserType(Control* control, const std::string& text) {
    if (!control) return false;
    return Perform(
        [control, text] {
            if (!control->Focused()) {
                control->SetFocus();
                if (!control->Focused()) return;
            }
            Form* f = control->ParentForm();
            char32_t cp;
            for (size_t i = 0; i < text.size();) {
                rtl::DecodeUtf8(text, i, cp);
                if (cp == U'\n') continue;
                if (cp == U'\r') {
                    // Enter is a key: its key-down rules run too.
                    Word k = VK_RETURN;
                    f->HandleKeyDown(k, 0);
                    if (!k) continue;
                }
                f->HandleKeyPress(cp);
            }
        },
        control);
}

bool ApplicationClass::UserMenu(MenuItem* item) {
    if (!item) return false;
    return Perform([item] { item->Click(); }, item);
}

// ---------------------------------------------------------------- timers

void ApplicationClass::RegisterTimer(Timer* timer) {
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) timers_.push_back(timer);
}

void ApplicationClass::UnregisterTimer(Timer* timer) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

void ApplicationClass::CheckTimers() {
    int64_t now = rtl::MonotonicMs();
    // A copy: a timer handler may stop, start or free timers.
    auto timers = timers_;
    for (Timer* t : timers) {
        if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
        if (t->DueAt() <= now) {
            t->Rearm(now);
            Perform([t] { t->Fire(); }, t);
        }
    }
}

// ---------------------------------------------------------------- Screen

ScreenClass::ScreenClass() : Component(nullptr), Cursor(this, prop::Cursor, crDefault) { Name.Set("Screen"); }

Control* ScreenClass::ActiveControl() const {
    Form* f = Application->ModalForm() ? Application->ModalForm() : Application->ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

}  // namespace ui
