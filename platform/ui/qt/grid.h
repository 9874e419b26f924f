// The grid widgets: a Qt table view over the model's data grid (DBGrid) or
// over the table view a grid site shows (Grid with a GridTableView). The Qt
// side asks the model for every row, column and painted cell (custom-draw
// events included) and keeps none of the data.
#pragma once

#include <functional>

class QPoint;
class QWidget;

namespace ui {
class Component;
class Control;
}  // namespace ui

namespace ui::qt {

bool IsGridControl(Control* control);
QWidget* CreateGridWidget(Control* control, QWidget* parent);
void ConnectGridWidget(Component* control, QWidget* widget, std::function<void()> afterAction);
// A double click at a global position of the grid's widget: the cell under
// it gets it (focus first), as the model's DblClickCell. False when no cell
// lies there.
bool GridDoubleClick(Control* control, QWidget* widget, const QPoint& global);
// Re-reads rows, columns and the current row from the model.
void RefreshGridWidget(Component* control, QWidget* widget);
// The inner table of a grid widget (where the keyboard focus goes); null for
// other widgets.
QWidget* GridFocusWidget(QWidget* widget);
// The grid control that shows a view or a view's column; null for others.
Control* GridShowing(Component* viewOrColumn);

}  // namespace ui::qt
