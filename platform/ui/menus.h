// Menus: main and pop-up menus with their items and shortcuts. A shortcut
// fires for an enabled item even when it is hidden (screens hide commands
// yet keep their keys); a disabled item, or one under a disabled parent, is
// never clicked.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/component.h"

namespace ui {

class Menu;

class MenuItem : public Component {
public:
    explicit MenuItem(Component* owner);
    ~MenuItem() override;
    const char* ClassName() const override { return "TMenuItem"; }

    Property<std::string> Caption;  // "-" is a separator
    Property<TShortCut> ShortCut;
    Property<bool> Enabled;
    Property<bool> Visible;
    Property<bool> Checked;
    Property<bool> RadioItem;
    Property<bool> AutoCheck;
    Property<int> GroupIndex;
    Property<std::string> Hint;
    Property<int> ImageIndex;
    NotifyEvent OnClick;

    int Count() const { return static_cast<int>(items_.size()); }
    MenuItem* Items(int index) const { return items_.at(index); }
    MenuItem* operator[](int index) const { return items_.at(index); }
    void Add(MenuItem* item);
    void Insert(int index, MenuItem* item);
    void Remove(MenuItem* item);
    MenuItem* ParentItem() const { return parent_; }
    int MenuIndex() const;
    bool IsLine() const { return Caption() == "-"; }
    // Enabled, and every parent item enabled.
    bool IsEnabledChain() const;
    // Runs OnClick when enabled (AutoCheck toggles Checked first).
    virtual void Click();
    // Finds the item, in this one or below, that has the shortcut.
    MenuItem* FindShortCut(TShortCut sc);
    MenuItem* FindByCaption(const std::string& caption);

private:
    std::vector<MenuItem*> items_;
    MenuItem* parent_ = nullptr;
};

class Menu : public Component {
public:
    explicit Menu(Component* owner);
    MenuItem* Items() const { return root_; }
    // Clicks the enabled item with that shortcut; true when one took it.
    bool IsShortCut(TShortCut sc);
    // New item under the root (or `parent`), owned by this menu's owner.
    MenuItem* AddItem(const std::string& name, const std::string& caption, TShortCut shortcut = 0,
                      NotifyEvent onClick = nullptr, MenuItem* parent = nullptr);

private:
    MenuItem* root_;
};

class MainMenu : public Menu {
public:
    explicit MainMenu(Component* owner) : Menu(owner) {}
    const char* ClassName() const override { return "TMainMenu"; }
};

class PopupMenu : public Menu {
public:
    explicit PopupMenu(Component* owner) : Menu(owner), AutoPopup(this, "AutoPopup", true) {}
    const char* ClassName() const override { return "TPopupMenu"; }
    Property<bool> AutoPopup;
    NotifyEvent OnPopup;
    Component* PopupComponent = nullptr;
    // The menu is about to open over a control (OnPopup runs).
    void Popup(Component* over = nullptr);
};

}  // namespace ui
