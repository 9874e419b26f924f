// Forms: showing, modal runs and their results, closing with close actions,
// the focus and tab order, and the keyboard rules every screen relies on
// (key preview, shortcuts, accelerators, default and cancel buttons, Enter as
// the next control, F3 on a field with a search button), kept once here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

namespace ui {

class MainMenu;

enum class CloseAction { caNone, caHide, caFree, caMinimize };
enum class WindowState { wsNormal, wsMinimized, wsMaximized };
enum class FormPosition { poDesigned, poDefault, poDefaultPosOnly, poScreenCenter, poDesktopCenter,
                          poMainFormCenter, poOwnerFormCenter };
enum class FormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class FormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using BorderIcons = unsigned;
constexpr BorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;

// What Enter (character 13) does on a form, decided by the focused control.
enum class EnterKeyRule {
    None,              // Enter goes to the control
    MoveAlways,        // always consumed; the focus moves to the next control
    PassGrid,          // passed on in a data grid; otherwise the focus moves
    PassGridMemo,      // passed on in a data grid or a memo
    PassGridMemoSite,  // passed on in a data grid, a memo or a table/banded grid
    PassGridOrNone,    // passed on in a data grid or with no focused control;
                       // an error while moving the focus is ignored
};

using CloseEvent = std::function<void(Component* Sender, CloseAction& Action)>;
using CloseQueryEvent = std::function<void(Component* Sender, bool& CanClose)>;

class Form : public Control {
public:
    explicit Form(Component* owner);
    ~Form() override;
    const char* ClassName() const override { return "TForm"; }
    WidgetKind Widget() const override { return WidgetKind::Form; }
    void AfterConstruction() override;   // OnCreate
    // The window's frame around the client area (borders and title bar), and
    // the menu bar's height; Width and Height include the frame, as designed.
    static constexpr int kFrameWidth = 16, kFrameHeight = 39, kMenuBarHeight = 20;
    TRect ClientRect() const override;
    void BeforeDestruction() override;   // OnDestroy

    Property<Control*> ActiveControl;  // assigning moves the focus (exit check included)
    Property<bool> KeyPreview;
    Property<ui::ModalResult> ModalResult;
    Property<ui::WindowState> WindowState;
    Property<FormPosition> Position;
    Property<FormBorderStyle> BorderStyle;
    Property<ui::BorderIcons> BorderIcons;
    Property<ui::FormStyle> FormStyle;
    Property<MainMenu*> Menu;
    Property<EnterKeyRule> EnterRule;
    Property<bool> Scaled;

    NotifyEvent OnCreate;
    NotifyEvent OnDestroy;
    NotifyEvent OnShow;
    NotifyEvent OnHide;
    NotifyEvent OnActivate;
    NotifyEvent OnDeactivate;
    CloseEvent OnClose;
    CloseQueryEvent OnCloseQuery;

    void Show();
    void Hide();
    // Shows the form modally through the Application's modal runner and
    // returns its ModalResult once a close was accepted.
    ui::ModalResult ShowModal();
    // Modal: sets ModalResult to mrCancel (the modal run then closes the form).
    // Otherwise asks OnCloseQuery, then OnClose, and acts on the close action.
    void Close();
    // Frees the form once the pending messages have run.
    void Release();
    bool CloseQuery();
    bool Modal() const { return modal_; }
    bool Active() const;
    void BringToFront();

    // Tries to end the modal run for the ModalResult set: the close query and
    // OnClose may refuse (ModalResult goes back to mrNone). True when closed.
    bool CloseModal();

    // Moves the focus; the exit check of the current control may refuse by
    // raising (the focus then stays). Null removes the focus from any control.
    void FocusControl(Control* control);
    // Takes the focus from the active control so its pending edit and exit
    // handler run; the exception of a refusing exit handler propagates.
    void DefocusControl();
    // Next (or previous) control in tab order that can take the focus.
    Control* FindNextControl(Control* current, bool forward = true, bool checkTabStop = true) const;
    void SelectNext(Control* current, bool forward = true, bool checkTabStop = true);
    // Every focusable control of the form in tab order.
    std::vector<Control*> TabOrderList() const;

    // Keyboard entry points (the Application forwards user keys here).
    // KeyDown: key preview, menu shortcuts (the focused control's pop-up menu
    // first, then its parents', the form's pop-up and main menu; a shortcut
    // fires for an enabled item even when it is hidden), accelerators,
    // the focused control, F3, Tab, default and cancel buttons.
    void HandleKeyDown(Word& key, ShiftState shift);
    // KeyPress: key preview, then the Enter rule, then the focused control.
    void HandleKeyPress(char32_t& key);
    // KeyUp: key preview, then the focused control.
    void HandleKeyUp(Word& key, ShiftState shift);

    bool CloseActionFree() const { return lastCloseAction_ == CloseAction::caFree; }

protected:
    void Notification(Component* component, Operation operation) override;

private:
    friend class Control;
    void ShowState(bool visible);
    void ControlGone(Control* c);
    void ApplyEnterRule(char32_t& key);
    bool DispatchShortCut(TShortCut sc);
    bool DispatchAccelerator(char hot);
    bool modal_ = false;
    bool shown_ = false;
    bool created_ = false;
    bool showingNow_ = false;
    bool pendingEnter_ = false;
    Control* exiting_ = nullptr;  // the control whose exit handler is running
    CloseAction lastCloseAction_ = CloseAction::caHide;
};

// Keeps the hourglass cursor (or the one given, such as crSQLWait) for a
// scope and restores the earlier cursor.
class HourGlass {
public:
    explicit HourGlass(TCursor cursor = crHourGlass);
    ~HourGlass();
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    TCursor previous_;
};

}  // namespace ui
