// Common controls: page control and tab sheets, status bar, progress bar,
// tool bar and tool buttons, list view.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/stdctrls.h"

namespace ui {

class PageControl;

class TabSheet : public Control {
public:
    explicit TabSheet(Component* owner);
    ~TabSheet() override;
    const char* ClassName() const override { return "TTabSheet"; }
    WidgetKind Widget() const override { return WidgetKind::TabSheet; }
    // A sheet fills its page control's page area, whatever its own bounds.
    TRect BoundsRect() const override;
    // Assigning puts the sheet into that page control (and makes it the parent).
    Property<ui::PageControl*> PageControl;
    Property<bool> TabVisible;
    Property<int> ImageIndex;
    int PageIndex() const;
};

using TabChangingEvent = std::function<void(Component* Sender, bool& AllowChange)>;

// Assigning ActivePage in code switches pages without events, as on the
// original; a person choosing a tab (SelectPage) runs OnChanging (which may
// refuse), switches, then runs OnChange. Hiding the open page's tab opens the
// tab that takes its place in the row, and the first tab shown on a control
// without an open page opens, both without events, as on the original.
class PageControl : public Control {
public:
    explicit PageControl(Component* owner);
    ~PageControl() override;
    const char* ClassName() const override { return "TPageControl"; }
    WidgetKind Widget() const override { return WidgetKind::PageControl; }
    bool IsFocusable() const override { return true; }
    // The tabs' row of the 8-point font the screens were laid out for; the
    // pages' designed heights count on it.
    static constexpr int kTabRowHeight = 21;
    // Below the tabs' row (none without pages).
    TRect ClientInsets() const override;
    Property<TabSheet*> ActivePage;
    Property<bool> MultiLine;
    NotifyEvent OnChange;
    TabChangingEvent OnChanging;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabSheet* Pages(int index) const { return pages_.at(index); }
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The user clicks the tab: nothing for a hidden tab or a disabled control.
    // True when the page changed.
    bool SelectPage(TabSheet* page);
    TabSheet* FindNextPage(TabSheet* current, bool forward = true, bool checkTabVisible = true) const;
    void SelectNextPage(bool forward = true);

private:
    friend class TabSheet;
    void AddPage(TabSheet* page);
    void RemovePage(TabSheet* page);
    void ShowPage(TabSheet* page);
    void TabShown(TabSheet* page);  // the page's TabVisible changed
    std::vector<TabSheet*> pages_;
};

struct StatusPanel {
    std::string Text;
    int Width = 50;
    ui::Alignment Alignment = ui::Alignment::taLeftJustify;
};

class StatusBar : public Control {
public:
    explicit StatusBar(Component* owner);
    const char* ClassName() const override { return "TStatusBar"; }
    WidgetKind Widget() const override { return WidgetKind::StatusBar; }
    Property<std::string> SimpleText;
    Property<bool> SimplePanel;
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    StatusPanel& AddPanel(const std::string& text = {}, int width = 50);
    const StatusPanel& Panel(int index) const { return panels_.at(index); }
    void SetPanelText(int index, const std::string& text);
    void SetPanelWidth(int index, int width);
    void ClearPanels();

private:
    std::vector<StatusPanel> panels_;
};

class ProgressBar : public Control {
public:
    explicit ProgressBar(Component* owner);
    const char* ClassName() const override { return "TProgressBar"; }
    WidgetKind Widget() const override { return WidgetKind::ProgressBar; }
    Property<int> Min;
    Property<int> Max;
    Property<int> Position;  // kept within Min..Max
    Property<int> Step;
    void StepIt();
    void StepBy(int delta);
};

class ToolBar : public Control {
public:
    explicit ToolBar(Component* owner);
    const char* ClassName() const override { return "TToolBar"; }
    WidgetKind Widget() const override { return WidgetKind::ToolBar; }
    Property<int> ButtonHeight;
    Property<int> ButtonWidth;
    Property<bool> Flat;
    Property<bool> ShowCaptions;
    Property<bool> List;
    Property<bool> Wrapable;
};

enum class ToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class ToolButton : public Control {
public:
    explicit ToolButton(Component* owner);
    const char* ClassName() const override { return "TToolButton"; }
    WidgetKind Widget() const override { return WidgetKind::SpeedButton; }
    Property<ToolButtonStyle> Style;
    Property<bool> Down;
    Property<bool> Grouped;
    Property<int> ImageIndex;
    Property<class PopupMenu*> DropdownMenu;

protected:
    void DoClick() override;
};

enum class ViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

struct ListColumn {
    std::string Caption;
    int Width = 50;
    ui::Alignment Alignment = ui::Alignment::taLeftJustify;
};

struct ListItem {
    std::string Caption;
    std::vector<std::string> SubItems;
    bool Checked = false;
    bool Selected = false;
    int ImageIndex = -1;
    int64_t Data = 0;
};

using SelectItemEvent = std::function<void(Component* Sender, int Item, bool Selected)>;
using ColumnClickEvent = std::function<void(Component* Sender, int Column)>;

class ListView : public Control {
public:
    explicit ListView(Component* owner);
    const char* ClassName() const override { return "TListView"; }
    WidgetKind Widget() const override { return WidgetKind::ListView; }
    bool IsFocusable() const override { return true; }
    Property<ui::ViewStyle> ViewStyle;
    Property<bool> Checkboxes;
    Property<bool> MultiSelect;
    Property<bool> RowSelect;
    Property<bool> ReadOnly;
    Property<bool> GridLines;
    SelectItemEvent OnSelectItem;
    ColumnClickEvent OnColumnClick;
    NotifyEvent OnChange;

    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    ListColumn& AddColumn(const std::string& caption, int width = 50);
    const ListColumn& Column(int index) const { return columns_.at(index); }
    void ClearColumns();

    int ItemCount() const { return static_cast<int>(items_.size()); }
    int AddItem(const std::string& caption, std::vector<std::string> subItems = {});
    const ListItem& Item(int index) const { return items_.at(index); }
    // Changes an item and announces it.
    void UpdateItem(int index, const std::function<void(ListItem&)>& change);
    void DeleteItem(int index);
    void ClearItems();
    // Selection: ItemIndex is the first selected item, -1 when none.
    int ItemIndex() const;
    void Select(int index, bool selected = true);  // a single-select list drops the others
    void SetChecked(int index, bool checked);
    int SelCount() const;
    void ClickColumn(int column);

private:
    std::vector<ListColumn> columns_;
    std::vector<ListItem> items_;
};

}  // namespace ui
