// Menu items, shortcut search and the menu trees.
#include "platform/ui/menus.h"

#include <algorithm>

#include "platform/ui/stdctrls.h"

namespace ui {

MenuItem::MenuItem(Component* owner)
    : Component(owner), Caption(this, prop::Caption), ShortCut(this, prop::ShortCut, 0), Enabled(this, prop::Enabled, true),
      Visible(this, prop::Visible, true), Checked(this, prop::Checked, false,
                                             [](Component& c, const bool& v) {
                                                 auto& self = static_cast<MenuItem&>(c);
                                                 // Clearing siblings is needed only when a radio item
                                                 // with a parent becomes checked. Unchecking one
                                                 // leaves the group with none checked.
                                                 if (!self.Checked.Set(v) || !v || !self.RadioItem() ||
                                                     !self.parent_)
                                                     return;
                                                 // Siblings are cleared through Set directly, the
                                                 // same call this handler uses to store its own
                                                 // value. Checking an item of group 2 leaves items of
                                                 // group 1 and non-radio items as they are.
                                                 for (MenuItem* s : self.parent_->items_)
                                                     if (s != &self && s->RadioItem() &&
                                                         s->GroupIndex() == self.GroupIndex())
                                                         s->Checked.Set(false);
                                             }),
      RadioItem(this, prop::RadioItem, false), AutoCheck(this, prop::AutoCheck, false), GroupIndex(this, prop::GroupIndex, 0),
      Hint(this, prop::Hint), ImageIndex(this, prop::ImageIndex, -1) {}

MenuItem::~MenuItem() {
    // Sub-items not owned elsewhere would dangle: detach them.
    for (MenuItem* i : items_) i->parent_ = nullptr;
    // Takes the item out of its parent's list, which would otherwise keep a pointer to freed
    // memory.
    if (parent_) parent_->Remove(this);
}

void MenuItem::Add(MenuItem* item) { Insert(Count(), item); }

void MenuItem::Insert(int index, MenuItem* item) {
    if (!item || item == this) return;
    // An item has one parent at most, so inserting it elsewhere moves it.
    if (item->parent_) item->parent_->Remove(item);
    // Clamped after the removal, because a move within the same parent has just shortened the
    // list. With A, B, C, adding A again asks for index 3, which becomes 2 and gives B, C, A.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    Notify(*this, prop::Items);
}

// Only unlinks the item, without deleting it. An item that is not a direct child is ignored and
// sends no notification.
void MenuItem::Remove(MenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    Notify(*this, prop::Items);
}

int MenuItem::MenuIndex() const {
    // A menu's root, or a detached item, has no position and gives -1.
    if (!parent_) return -1;
    auto& v = parent_->items_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

bool MenuItem::IsEnabledChain() const {
    for (const MenuItem* i = this; i; i = i->parent_)
        if (!i->Enabled()) return false;
    return true;
}

void MenuItem::Click() {
    if (!IsEnabledChain()) return;
    // Toggled before OnClick, so the handler sees the new state.
    if (AutoCheck()) Checked = !Checked();
    if (OnClick) OnClick(this);
}

MenuItem* MenuItem::FindShortCut(TShortCut sc) {
    // Zero means no shortcut. Without this test it would match the first item whose ShortCut is
    // still the default 0.
    if (!sc) return nullptr;
    // Searches depth first: each item is tested before its own sub-items, and those before its
    // next sibling. The item the search starts from is not tested.
    for (MenuItem* i : items_) {
        if (i->ShortCut() == sc) return i;
        if (MenuItem* r = i->FindShortCut(sc)) return r;
    }
    return nullptr;
}

MenuItem* MenuItem::FindByCaption(const std::string& caption) {
    for (MenuItem* i : items_) {
        // Both sides pass through StripHotkey, so the caller may give the caption with or without
        // its hotkey mark.
        if (StripHotkey(i->Caption()) == StripHotkey(caption)) return i;
        if (MenuItem* r = i->FindByCaption(caption)) return r;
    }
    return nullptr;
}

// The root is an invisible-to-callers container owned by the menu, and the top-level items hang
// under it.
Menu::Menu(Component* owner) : Component(owner), root_(new MenuItem(this)) {}

bool Menu::IsShortCut(TShortCut sc) {
    MenuItem* item = root_->FindShortCut(sc);
    if (!item || !item->IsEnabledChain()) return false;
    item->Click();
    return true;
}

MenuItem* Menu::AddItem(const std::string& name, const std::string& caption, TShortCut shortcut,
                        NotifyEvent onClick, MenuItem* parent) {
    // Ownership and position are separate: the menu's owner owns the item, or the menu itself when
    // it has none, while Add below places it in the tree.
    auto* item = new MenuItem(Owner() ? Owner() : this);
    item->Name = name;
    item->Caption = caption;
    item->ShortCut = shortcut;
    item->OnClick = std::move(onClick);
    (parent ? parent : root_)->Add(item);
    return item;
}

void PopupMenu::Popup(Component* over) {
    // Set before OnPopup runs, so the handler can tell which component the menu opens over.
    PopupComponent = over;
    if (OnPopup) OnPopup(this);
}

}  // namespace ui
