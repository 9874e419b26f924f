// Inside of the Qt front: the renderer that gives every control of a shown
// form a widget, keeps the widget in step with the model through the
// notification point, and turns what a person does on the widgets into the
// Application's user actions. It holds no rule of its own: enabled,
// read-only, typing filters, focus refusals and close queries all run in the
// model; the widgets only show the model's state afterwards.
#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/controls.h"

class QMenuBar;
class QCloseEvent;
class QResizeEvent;
class QKeyEvent;
class QMouseEvent;

namespace ui {
class Control;
class Form;
class Timer;
class MenuItem;
}  // namespace ui

namespace ui::qt {

// The model names each control's widget family (Control::Widget()).
using Kind = ui::WidgetKind;

// The top-level window of a form: an optional menu bar over the client
// area that holds the controls. Closing it asks the model.
class FormWindow : public QWidget {
public:
    FormWindow(Form* form);
    Form* form() const;
    QWidget* client() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    void setMenuBar(QMenuBar* bar);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    ComponentRef form_;
    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
};

class Renderer : public QObject, public ComponentObserver {
public:
    static Renderer& Instance();
    void Attach();
    void Detach();
    bool Attached() const { return attached_; }

    // The widget of a component (building the window of a shown form).
    QWidget* WidgetOf(Component* component);
    FormWindow* WindowOf(Form& form);
    // The component a widget (or one of its inner widgets) shows.
    Component* ComponentOf(QObject* object) const;
    Form* FormOfWindow(QWidget* window) const;

    // Runs the posted messages of the model (and builds pending widgets).
    void Pump();

    // Modal runs: the loop ends when the form hides, closes or goes away.
    void RunModal(Form& form);
    // After a dialog of Qt's own (message box, file dialog) closed: the
    // form a person was in gets its window activated and the keyboard
    // focus back on its active control.
    void GiveFocusBack();

    void PropertyChanged(Component& component, const char* property) override;
    void Destroying(Component& component) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        Component* comp = nullptr;
        Kind kind = Kind::Container;
        QPointer<QWidget> widget;
        QPointer<QWidget> client;  // where child controls go
        int syncing = 0;
    };
    struct ModalLoop {
        ComponentRef form;
        QEventLoop* loop;
    };

    Renderer();
    Entry* Find(Component* c);
    Entry* Realize(Control* control);
    void RealizeChildren(Control* control);
    QWidget* Create(Control* control, Kind kind, QWidget* parent, QPointer<QWidget>& client);
    void Connect(Entry& e);
    void SyncAll(Entry& e);
    void Sync(Entry& e, const std::string& property);
    void SyncText(Entry& e);
    void SyncSelection(Entry& e);
    void SyncGeometry(Control* control);
    void SyncFont(Entry& e);
    void SyncColors(Entry& e);
    void SyncItems(Entry& e);
    void SyncPages(Entry& e);
    void SyncGrid(Entry& e);
    void SyncList(Entry& e);
    void Relayout(Control* container);
    // Where the design put a control (aligned ones as their alignment
    // places them on the designed parent), and its designed client area.
    QRect DesignRect(Control* control);
    QRect DesignClientRect(Control* container);
    void ScheduleRelayout(Control* container);
    void ScheduleRealize(Control* control);
    void FlushPending();
    void RebuildMenus();
    void ScheduleMenus();
    void ShowPopup(Control* control, const QPoint& globalPos);
    void FollowFocus(Form& form);
    void FormShown(Form& form);
    void FormHidden(Form& form);
    void EndLoopsOf(Component* form);
    bool HandleKey(QWidget* window, QKeyEvent* event);
    bool HandleText(QWidget* window, const QString& text);
    bool HandleMouse(QObject* watched, QMouseEvent* event, bool doubleClick);
    void AfterUserAction();

    bool attached_ = false;
    std::unordered_map<Component*, std::unique_ptr<Entry>> entries_;
    std::unordered_map<const QObject*, Component*> owners_;
    std::vector<ModalLoop> loops_;
    std::vector<ComponentRef> pendingRealize_;
    std::vector<ComponentRef> pendingLayout_;
    bool flushQueued_ = false;
    bool menusQueued_ = false;
    QTimer* pump_ = nullptr;
    bool overrideCursor_ = false;
    struct {
        QPointF global;
        quint64 time = 0;
        QEvent::Type type = QEvent::None;
    } lastMouse_;
};

}  // namespace ui::qt
