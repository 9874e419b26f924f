// The Qt Widgets front of the component model. Starting it gives the process
// a QApplication (when it has none), makes the renderer follow the model's
// notification point, and installs the Qt modal runner, so modal forms run a
// real nested event loop and message boxes, input boxes and file dialogs are
// Qt dialogs. The headless runner stays the default everywhere else: only a
// program that calls Start() gets windows.
//
// This header stays free of Qt so that the host (and anything else) can use
// it without pulling Qt into its build; QWidget is only named for tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace ui {
class Component;
class Form;
}  // namespace ui

namespace ui::qt {

// Starts Qt for the process (idempotent). argc/argv go to QApplication when
// this call creates it; they must outlive the application, as Qt requires.
void Start(int& argc, char** argv);
// Puts the model back to headless (the earlier runner), removes every
// window, and deletes the QApplication when Start() created it.
void Stop();
bool Started();

// Runs the event loop until Quit() is called or no form is visible any
// longer; returns the exit code given to Quit (0 otherwise).
int Run();
void Quit(int code = 0);
// Handles pending window events and the model's posted messages once.
void ProcessEvents();

// Saves what the form's window shows, with a simple title bar carrying its
// caption, as a PNG. False when the form has no window or the file cannot be
// written.
bool SaveScreenshot(Form& form, const std::string& file);
// The same for the window a person is looking at: the innermost modal
// dialog (message boxes included), else the active window, else the last
// visible one. False when no window is shown.
bool SaveActiveWindowScreenshot(const std::string& file);
// Whether some window of the process (form or Qt dialog) is shown.
bool AnyWindowShown();
// Closes the window a person is looking at, as its close button would: a
// message box answers its escape button, a form runs its close.
void CloseActiveWindow();

// Calls `tick` every `intervalMs` milliseconds of the event loop (modal runs
// and dialogs included) until the returned handle goes.
class Ticker {
public:
    virtual ~Ticker() = default;
};
std::unique_ptr<Ticker> Every(int intervalMs, std::function<void()> tick);

// The widget that shows a component (the form's window for a form), built
// on demand for a form that is shown; null when the component has none.
QWidget* WidgetOf(Component* component);

}  // namespace ui::qt
