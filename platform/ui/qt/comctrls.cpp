// The common controls with lists of their own: the page control's tabs and
// the list view's rows, from the model.
#include "platform/ui/qt/renderer.h"

#include "platform/ui/qt/widgets.h"

namespace ui::qt {

void Renderer::SyncPages(Entry& e) {
    if (e.kind != Kind::PageControl) return;
    auto* pw = static_cast<PageWidget*>(e.widget.data());
    auto* pc = static_cast<PageControl*>(e.comp);
    QSignalBlocker block(pw->bar);
    while (pw->bar->count()) pw->bar->removeTab(0);
    int current = -1;
    for (int i = 0; i < pc->PageCount(); ++i) {
        TabSheet* sheet = pc->Pages(i);
        bool isActive = sheet == pc->ActivePage();
        Entry* se = Find(sheet);
        if (!sheet->TabVisible()) {
            if (se) se->widget->hide();
            continue;
        }
        int idx = pw->bar->addTab(Q(sheet->Caption()));
        pw->bar->setTabData(idx, Q(sheet->Name()));
        if (isActive) current = idx;
        if (se) se->widget->setVisible(isActive && sheet->Visible());
    }
    if (current >= 0) pw->bar->setCurrentIndex(current);
    pw->bar->setGeometry(0, 0, pw->width(), pw->BarHeight());
    Relayout(pc);
}

void Renderer::SyncGrid(Entry& e) { RefreshGridWidget(e.comp, e.widget); }

void Renderer::SyncList(Entry& e) {
    auto* t = static_cast<QTreeWidget*>(e.widget.data());
    auto* lv = static_cast<ListView*>(e.comp);
    QSignalBlocker block(t);
    int cols = std::max(1, lv->ColumnCount());
    t->setColumnCount(cols);
    QStringList headers;
    for (int i = 0; i < lv->ColumnCount(); ++i) headers << Q(lv->Column(i).Caption);
    t->setHeaderLabels(headers);
    t->setHeaderHidden(lv->ViewStyle() != ViewStyle::vsReport || lv->ColumnCount() == 0);
    for (int i = 0; i < lv->ColumnCount(); ++i) t->setColumnWidth(i, lv->Column(i).Width);
    while (t->topLevelItemCount() > lv->ItemCount()) delete t->takeTopLevelItem(t->topLevelItemCount() - 1);
    while (t->topLevelItemCount() < lv->ItemCount()) t->addTopLevelItem(new QTreeWidgetItem());
    QPalette pal = t->palette();
    for (int i = 0; i < lv->ItemCount(); ++i) {
        const ListItem& it = lv->Item(i);
        QTreeWidgetItem* qi = t->topLevelItem(i);
        qi->setText(0, Q(it.Caption));
        for (int c = 1; c < cols; ++c)
            qi->setText(c, c - 1 < static_cast<int>(it.SubItems.size()) ? Q(it.SubItems[c - 1]) : QString());
        if (lv->Checkboxes()) qi->setCheckState(0, it.Checked ? Qt::Checked : Qt::Unchecked);
        else qi->setData(0, Qt::CheckStateRole, QVariant());
        for (int c = 0; c < cols; ++c) {
            qi->setBackground(c, it.Selected ? pal.highlight() : pal.base());
            qi->setForeground(c, it.Selected ? pal.highlightedText() : pal.text());
        }
    }
}

}  // namespace ui::qt
