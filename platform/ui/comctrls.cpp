// Common controls: pages, status and progress, tool bars, list views.
#include "platform/ui/comctrls.h"

#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

namespace ui {

// ---------------------------------------------------------------- TabSheet

TabSheet::TabSheet(Component* owner)
    : Control(owner),
      PageControl(this, prop::PageControl, nullptr,
                  [](Component& c, ui::PageControl* const& pc) {
                      auto& self = static_cast<TabSheet&>(c);
                      if (self.PageControl() == pc) return;
                      if (self.PageControl()) self.PageControl()->RemovePage(&self);
                      self.PageControl.Set(pc);
                      if (pc) {
                          self.Parent = pc;
                          pc->AddPage(&self);
                      }
                  }),
      TabVisible(this, prop::TabVisible, true,
                 [](Component& c, const bool& visible) {
                     auto& self = static_cast<TabSheet&>(c);
                     if (self.TabVisible.Set(visible) && self.PageControl()) self.PageControl()->TabShown(&self);
                 }),
      ImageIndex(this, prop::ImageIndex, -1) {
    Align.Set(ui::Align::alClient);
}

TabSheet::~TabSheet() {
    if (PageControl()) PageControl()->RemovePage(this);
}

TRect TabSheet::BoundsRect() const {
    if (PageControl() && Parent() == PageControl()) return PageControl()->ClientRect();
    return Control::BoundsRect();
}

TRect PageControl::ClientInsets() const {
    const int tabs = pages_.empty() ? 0 : kTabRowHeight;
    return TRect{2, tabs + 2, 2, 2};
}

int TabSheet::PageIndex() const {
    if (!PageControl()) return -1;
    const auto& p = PageControl()->pages_;
    auto it = std::find(p.begin(), p.end(), this);
    return it == p.end() ? -1 : static_cast<int>(it - p.begin());
}

// ---------------------------------------------------------------- PageControl

PageControl::PageControl(Component* owner)
    : Control(owner),
      ActivePage(this, prop::ActivePage, nullptr,
                 [](Component& c, TabSheet* const& page) { static_cast<ui::PageControl&>(c).ShowPage(page); }),
      MultiLine(this, prop::MultiLine, false) {
    TabStop.Set(true);
}

PageControl::~PageControl() {
    // The sheets go with this control (they are its children) after this
    // part is gone: they must not call back.
    for (TabSheet* p : pages_) p->PageControl.Set(nullptr);
    pages_.clear();
}

void PageControl::AddPage(TabSheet* page) {
    if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    pages_.push_back(page);
    // The first page becomes the active one; others wait hidden.
    if (!ActivePage()) ShowPage(page);
    else page->Visible.Set(false);
    Notify(*this, prop::Pages);
}

void PageControl::RemovePage(TabSheet* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    if (ActivePage() == page) {
        ActivePage.Set(nullptr);
        if (!Destroying()) {
            for (TabSheet* p : pages_)
                if (p->TabVisible()) {
                    ShowPage(p);
                    break;
                }
        }
    }
    if (!Destroying()) Notify(*this, prop::Pages);
}

void PageControl::TabShown(TabSheet* page) {
    if (Destroying()) return;
    if (page->TabVisible()) {
        // The first tab to show on a control without a page takes it.
        if (!ActivePage()) ShowPage(page);
        return;
    }
    if (ActivePage() != page) return;
    // The open page's tab went: the tab that takes its place in the row (the
    // next one, else the one before) is the open page, as the strip shows it.
    const int at = page->PageIndex();
    TabSheet* next = nullptr;
    for (int i = at + 1; i < PageCount() && !next; ++i)
        if (pages_[i]->TabVisible()) next = pages_[i];
    for (int i = at - 1; i >= 0 && !next; --i)
        if (pages_[i]->TabVisible()) next = pages_[i];
    ShowPage(next);
}

void PageControl::ShowPage(TabSheet* page) {
    if (page && page->PageControl() != this) return;
    TabSheet* old = ActivePage();
    if (old == page) return;
    if (old) old->Visible = false;
    ActivePage.Set(page);
    if (page) page->Visible = true;
}

int PageControl::ActivePageIndex() const { return ActivePage() ? ActivePage()->PageIndex() : -1; }

void PageControl::SetActivePageIndex(int index) {
    ActivePage = (index >= 0 && index < PageCount()) ? pages_[index] : nullptr;
}

bool PageControl::SelectPage(TabSheet* page) {
    if (!page || page->PageControl() != this || !page->TabVisible()) return false;
    if (!IsEnabled() || !IsVisible()) return false;
    if (page == ActivePage()) return false;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return false;
    ShowPage(page);
    if (OnChange) OnChange(this);
    return true;
}

TabSheet* PageControl::FindNextPage(TabSheet* current, bool forward, bool checkTabVisible) const {
    int n = PageCount();
    if (!n) return nullptr;
    int start = current ? current->PageIndex() : (forward ? -1 : n);
    for (int step = 1; step <= n; ++step) {
        int i = ((forward ? start + step : start - step) % n + n) % n;
        if (!checkTabVisible || pages_[i]->TabVisible()) return pages_[i];
    }
    return nullptr;
}

void PageControl::SelectNextPage(bool forward) {
    if (TabSheet* p = FindNextPage(ActivePage(), forward, true)) SelectPage(p);
}

// ---------------------------------------------------------------- StatusBar

StatusBar::StatusBar(Component* owner)
    : Control(owner), SimpleText(this, prop::SimpleText), SimplePanel(this, prop::SimplePanel, false) {
    Align.Set(ui::Align::alBottom);
    Height.Set(19);
}

StatusPanel& StatusBar::AddPanel(const std::string& text, int width) {
    panels_.push_back({text, width, ui::Alignment::taLeftJustify});
    Notify(*this, prop::Panels);
    return panels_.back();
}

void StatusBar::SetPanelText(int index, const std::string& text) {
    auto& p = panels_.at(index);
    if (p.Text == text) return;
    p.Text = text;
    Notify(*this, prop::Panels);
}

void StatusBar::SetPanelWidth(int index, int width) {
    panels_.at(index).Width = width;
    Notify(*this, prop::Panels);
}

void StatusBar::ClearPanels() {
    panels_.clear();
    Notify(*this, prop::Panels);
}

// ---------------------------------------------------------------- ProgressBar

ProgressBar::ProgressBar(Component* owner)
    : Control(owner), Min(this, prop::Min, 0), Max(this, prop::Max, 100),
      Position(this, prop::Position, 0,
               [](Component& c, const int& v) {
                   auto& self = static_cast<ProgressBar&>(c);
                   self.Position.Set(std::max(self.Min(), std::min(self.Max(), v)));
               }),
      Step(this, prop::Step, 10) {
    Width.Set(150);
    Height.Set(16);
}

void ProgressBar::StepIt() {
    // Past the end it starts again, as the original's progress bar did.
    int next = Position() + Step();
    Position = next > Max() ? Min() + (next - Max()) : next;
}

void ProgressBar::StepBy(int delta) { Position = Position() + delta; }

// ---------------------------------------------------------------- ToolBar

ToolBar::ToolBar(Component* owner)
    : Control(owner), ButtonHeight(this, prop::ButtonHeight, 22), ButtonWidth(this, prop::ButtonWidth, 23),
      Flat(this, prop::Flat, false), ShowCaptions(this, prop::ShowCaptions, false), List(this, prop::List, false),
      Wrapable(this, prop::Wrapable, true) {
    Align.Set(ui::Align::alTop);
    Height.Set(29);
}

ToolButton::ToolButton(Component* owner)
    : Control(owner), Style(this, prop::Style, ToolButtonStyle::tbsButton), Down(this, prop::Down, false),
      Grouped(this, prop::Grouped, false), ImageIndex(this, prop::ImageIndex, -1), DropdownMenu(this, prop::DropdownMenu, nullptr) {
    Width.Set(23);
    Height.Set(22);
}

void ToolButton::DoClick() {
    if (Style() == ToolButtonStyle::tbsSeparator || Style() == ToolButtonStyle::tbsDivider) return;
    if (Style() == ToolButtonStyle::tbsCheck) Down = !Down();
    Control::DoClick();
}

// ---------------------------------------------------------------- ListView

ListView::ListView(Component* owner)
    : Control(owner), ViewStyle(this, prop::ViewStyle, ui::ViewStyle::vsIcon), Checkboxes(this, prop::Checkboxes, false),
      MultiSelect(this, prop::MultiSelect, false), RowSelect(this, prop::RowSelect, false), ReadOnly(this, prop::ReadOnly, false),
      GridLines(this, prop::GridLines, false) {
    TabStop.Set(true);
    Color.Set(clWindow);
}

ListColumn& ListView::AddColumn(const std::string& caption, int width) {
    columns_.push_back({caption, width, ui::Alignment::taLeftJustify});
    Notify(*this, prop::Columns);
    return columns_.back();
}

void ListView::ClearColumns() {
    columns_.clear();
    Notify(*this, prop::Columns);
}

int ListView::AddItem(const std::string& caption, std::vector<std::string> subItems) {
    ListItem item;
    item.Caption = caption;
    item.SubItems = std::move(subItems);
    items_.push_back(std::move(item));
    Notify(*this, prop::Items);
    return ItemCount() - 1;
}

void ListView::UpdateItem(int index, const std::function<void(ListItem&)>& change) {
    change(items_.at(index));
    Notify(*this, prop::Items);
}

void ListView::DeleteItem(int index) {
    (void)items_.at(index);
    items_.erase(items_.begin() + index);
    Notify(*this, prop::Items);
}

void ListView::ClearItems() {
    items_.clear();
    Notify(*this, prop::Items);
}

int ListView::ItemIndex() const {
    for (int i = 0; i < ItemCount(); ++i)
        if (items_[i].Selected) return i;
    return -1;
}

void ListView::Select(int index, bool selected) {
    auto& item = items_.at(index);
    if (selected && !MultiSelect()) {
        for (int i = 0; i < ItemCount(); ++i)
            if (i != index && items_[i].Selected) {
                items_[i].Selected = false;
                if (OnSelectItem) OnSelectItem(this, i, false);
            }
    }
    if (item.Selected == selected) return;
    item.Selected = selected;
    Notify(*this, prop::Items);
    if (OnSelectItem) OnSelectItem(this, index, selected);
    if (OnChange) OnChange(this);
}

void ListView::SetChecked(int index, bool checked) {
    auto& item = items_.at(index);
    if (item.Checked == checked) return;
    item.Checked = checked;
    Notify(*this, prop::Items);
    if (OnChange) OnChange(this);
}

int ListView::SelCount() const {
    int n = 0;
    for (const auto& i : items_) n += i.Selected;
    return n;
}

void ListView::ClickColumn(int column) {
    if (!IsEnabled() || !IsVisible()) return;
    if (OnColumnClick) OnColumnClick(this, column);
}

}  // namespace ui
