// The standard and extra controls (labels, edits, memos, check and radio
// boxes, combos, buttons, panels, bevels, shapes, images, the coloured log):
// a changed property of the model shown on the control's widget.
#include "platform/ui/qt/renderer.h"

#include "platform/ui/qt/widgets.h"

#include <QStyle>
#include <QStyledItemDelegate>

namespace ui::qt {

namespace {

// The columns a radio group's items take: the design's, unless its captions
// would be cut (fewer columns, while the rows still fit the group's height)
// or its rows run into each other (more columns, while the captions fit).
int RadioColumns(const RadioGroup& m, const QGroupBox& g) {
    const int n = m.Items.Count();
    const int desenho = std::clamp(m.Columns(), 1, std::max(1, n));
    if (n == 0) return desenho;
    const QFontMetrics fm(g.font());
    // The box, its gap and the layout's margins around each caption.
    const int caixa = g.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                      g.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 8;
    // The client under the title, less the layout's margins (renderer.cpp).
    const int largura = m.Width() - 12, altura = m.Height() - fm.height() - 6;
    const int linha = std::max(fm.height(), g.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight));
    auto cabe = [&](int cols) {
        const int rows = (n + cols - 1) / cols;
        if (rows * linha > altura) return false;
        for (int c = 0; c < cols; ++c) {
            int maior = 0;
            for (int i = c * rows; i < std::min(n, (c + 1) * rows); ++i)
                maior = std::max(maior, fm.horizontalAdvance(Q(m.Items[i])) + caixa);
            if (maior * cols > largura) return false;
        }
        return true;
    };
    if (cabe(desenho)) return desenho;
    for (int c = desenho - 1; c >= 1; --c)
        if (cabe(c)) return c;
    for (int c = desenho + 1; c <= n; ++c)
        if (cabe(c)) return c;
    return desenho;
}

// The drop-down of an owner-drawn list: each item painted as the model's
// PaintItem says (its owner's brush, font colour and text).
class OwnerDrawnItemDelegate : public QStyledItemDelegate {
public:
    OwnerDrawnItemDelegate(Component* combo, QObject* parent) : QStyledItemDelegate(parent), combo_(combo) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* m = combo_.As<ComboBox>();
        if (!m) return;
        p->save();
        SafeCall([&] {
            const ItemPaint ip = m->PaintItem(index.row(), option.state & QStyle::State_Selected);
            p->fillRect(option.rect, ToQColor(ip.BrushColor, option.palette, QPalette::Base));
            p->setPen(ToQColor(ip.FontColor, option.palette, QPalette::Text));
            p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Q(ip.Text));
        });
        p->restore();
    }

private:
    ComponentRef combo_;
};

// The style's own message-box icon, at the image's size.
QPixmap StockPixmap(StockPicture picture, int width, int height) {
    QStyle::StandardPixmap icone = QStyle::SP_MessageBoxCritical;
    switch (picture) {
        case StockPicture::spWarning: icone = QStyle::SP_MessageBoxWarning; break;
        case StockPicture::spInformation: icone = QStyle::SP_MessageBoxInformation; break;
        case StockPicture::spConfirmation: icone = QStyle::SP_MessageBoxQuestion; break;
        default: break;
    }
    return QApplication::style()->standardIcon(icone).pixmap(QSize(width, height));
}

}  // namespace

void Renderer::Sync(Entry& e, const std::string& p) {
    auto* c = static_cast<Control*>(e.comp);
    QWidget* w = e.widget;
    if (p == prop::Left || p == prop::Top || p == prop::Width || p == prop::Height || p == prop::Align || p == prop::Anchors) {
        SyncGeometry(c);
        if (e.kind != Kind::Form) Relayout(c);
        if (e.kind == Kind::RadioGroup && (p == prop::Width || p == prop::Height)) SyncItems(e);
        return;
    }
    if (p == prop::WindowState) {
        // A shown form follows its state at once (a form that maximises
        // itself on show is maximised the first time too).
        if (e.kind == Kind::Form && w->isVisible()) {
            switch (static_cast<Form*>(c)->WindowState()) {
                case WindowState::wsMaximized: w->showMaximized(); break;
                case WindowState::wsMinimized: w->showMinimized(); break;
                default: w->showNormal(); break;
            }
        }
        return;
    }
    if (p == prop::Visible) {
        if (e.kind == Kind::Form) return;  // forms follow Show and Hide
        w->setVisible(c->Visible());
        if (e.kind == Kind::TabSheet && c->Parent())
            if (Entry* pe = Find(c->Parent())) SyncPages(*pe);
        if (c->Parent()) Relayout(c->Parent());
        return;
    }
    if (p == prop::Enabled) {
        w->setEnabled(c->Enabled());
        return;
    }
    if (p == prop::Hint || p == prop::ShowHint) {
        w->setToolTip(c->Hint().empty() ? QString() : Plain(c->Hint()));
        return;
    }
    if (p.rfind(prop::FontPrefix, 0) == 0 || p == prop::ParentFont) {
        SyncFont(e);
        if (e.kind == Kind::Label) SyncGeometry(c);
        if (e.kind == Kind::Grid) SyncGrid(e);
        return;
    }
    if (p == prop::Color || p == prop::ParentColor || p == prop::Transparent || p == prop::BrushColor || p == prop::PenColor) {
        SyncColors(e);
        if (e.kind == Kind::Shape) Sync(e, prop::Style);
        return;
    }
    if (p == prop::Parent) {
        Control* np = c->Parent();
        Entry* pe = np ? Find(np) : nullptr;
        if (!pe) {
            w->hide();
            w->setParent(nullptr);
            Destroying(*c);  // no shown parent: the widget goes until it joins one
            return;
        }
        w->setParent(pe->client);
        w->setVisible(c->Visible());
        Relayout(np);
        if (pe->kind == Kind::PageControl) SyncPages(*pe);
        return;
    }
    if (p == prop::Text || p == prop::SelStart || p == prop::SelLength || p == prop::Lines || p == prop::EditMask ||
        p == prop::PasswordChar || p == prop::Value || p == prop::Date) {
        SyncText(e);
        return;
    }
    if (e.kind == Kind::ListView && (p == prop::Items || p == prop::Columns || p == prop::ViewStyle || p == prop::Checkboxes)) {
        SyncList(e);
        return;
    }
    if (p == prop::Items || p == prop::ItemIndex || p == prop::ItemEnabled || p == prop::Columns || p == prop::Style ||
        p == prop::Panels || p == prop::SimpleText || p == prop::SimplePanel) {
        if (e.kind == Kind::ComboBox || e.kind == Kind::RadioGroup || e.kind == Kind::StatusBar ||
            e.kind == Kind::LookupCombo)
            SyncItems(e);
        if (p != prop::Style) return;
    }
    if (p == prop::Caption) {
        QString cap = Q(c->Caption());
        switch (e.kind) {
            case Kind::Form: w->setWindowTitle(Plain(c->Caption())); break;
            case Kind::Label: {
                auto* l = static_cast<QLabel*>(w);
                auto* lab = static_cast<Label*>(c);
                // A carriage return alone breaks a label's line, as a Windows label does.
                cap.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
                if (l->text() != cap) l->setText(cap);
                l->setWordWrap(lab->WordWrap());
                Qt::Alignment h = lab->Alignment() == ui::Alignment::taRightJustify ? Qt::AlignRight
                                  : lab->Alignment() == ui::Alignment::taCenter    ? Qt::AlignHCenter
                                                                                   : Qt::AlignLeft;
                Qt::Alignment v = lab->Layout() == TextLayout::tlCenter   ? Qt::AlignVCenter
                                  : lab->Layout() == TextLayout::tlBottom ? Qt::AlignBottom
                                                                          : Qt::AlignTop;
                l->setAlignment(h | v);
                if (lab->AutoSize()) SyncGeometry(c);
                break;
            }
            case Kind::CheckBox: case Kind::RadioButton: case Kind::Button: case Kind::SpeedButton:
                static_cast<QAbstractButton*>(w)->setText(cap);
                break;
            case Kind::GroupBox: case Kind::RadioGroup: static_cast<QGroupBox*>(w)->setTitle(cap); break;
            case Kind::Panel: case Kind::ToolBar: case Kind::StatusBar: {
                auto* pw = static_cast<PanelWidget*>(w);
                if (e.kind != Kind::StatusBar) pw->caption = cap;
                w->update();
                break;
            }
            case Kind::TabSheet:
                if (c->Parent())
                    if (Entry* pe = Find(c->Parent())) SyncPages(*pe);
                break;
            default: break;
        }
        return;
    }
    if (p == prop::Checked || p == prop::State || p == prop::Down || p == prop::AllowGrayed) {
        if (e.kind == Kind::CheckBox) {
            auto* cb = static_cast<QCheckBox*>(w);
            auto* m = static_cast<CheckBox*>(c);
            cb->setTristate(m->AllowGrayed());
            cb->setCheckState(m->State() == CheckBoxState::cbGrayed ? Qt::PartiallyChecked
                              : m->Checked()                        ? Qt::Checked
                                                                    : Qt::Unchecked);
        } else if (e.kind == Kind::RadioButton) {
            static_cast<QRadioButton*>(w)->setChecked(static_cast<RadioButton*>(c)->Checked());
        } else if (e.kind == Kind::SpeedButton) {
            auto* tb = static_cast<QToolButton*>(w);
            bool down = BoolProp(c, prop::Down);
            tb->setCheckable(IntProp(c, prop::GroupIndex) > 0 || down);
            tb->setChecked(down);
        }
        return;
    }
    if (p == prop::ReadOnly || p == prop::MaxLength || p == prop::CharCase) {
        if (e.kind == Kind::Edit) static_cast<QLineEdit*>(w)->setReadOnly(static_cast<Edit*>(c)->ReadOnly());
        if (e.kind == Kind::Memo) static_cast<QPlainTextEdit*>(w)->setReadOnly(static_cast<Edit*>(c)->ReadOnly());
        return;
    }
    if (p == prop::ActivePage || p == prop::Pages || p == prop::TabVisible || p == prop::PageControl) {
        Control* pc = e.kind == Kind::PageControl ? c : c->Parent();
        if (pc)
            if (Entry* pe = Find(pc)) SyncPages(*pe);
        return;
    }
    if (p == prop::Picture || p == prop::Stretch || p == prop::Center || p == prop::Proportional ||
        p == prop::StockPicture) {
        if (e.kind != Kind::Image) return;
        auto* l = static_cast<QLabel*>(w);
        auto* img = static_cast<Image*>(c);
        QPixmap pm;
        if (img->HasPicture())
            pm.loadFromData(reinterpret_cast<const uchar*>(img->PictureData().data()),
                            static_cast<uint>(img->PictureData().size()));
        else if (img->StockPicture() != StockPicture::spNone)
            pm = StockPixmap(img->StockPicture(), std::max(1, c->Width()), std::max(1, c->Height()));
        l->setScaledContents(img->Stretch() && !img->Proportional());
        if (img->Stretch() && img->Proportional() && !pm.isNull())
            pm = pm.scaled(std::max(1, c->Width()), std::max(1, c->Height()), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
        l->setAlignment(img->Center() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        l->setPixmap(pm);
        return;
    }
    if (p == prop::Position || p == prop::Min || p == prop::Max) {
        if (e.kind == Kind::ProgressBar) {
            auto* pb = static_cast<QProgressBar*>(w);
            pb->setRange(IntProp(c, prop::Min, 0), IntProp(c, prop::Max, 100));
            pb->setValue(IntProp(c, prop::Position, 0));
        }
        return;
    }
    if (p == prop::Data || p == prop::Columns || p == prop::Row || p == prop::Rows || p == prop::KeyValue || p == prop::ActiveView) {
        if (e.kind == Kind::Grid) SyncGrid(e);
        else if (e.kind == Kind::LookupCombo) SyncItems(e);
        else if (e.kind == Kind::CheckBox || e.kind == Kind::RadioButton) Sync(e, prop::Checked);
        else if (e.kind == Kind::RadioGroup) SyncItems(e);
        else if (e.kind == Kind::Label) Sync(e, prop::Caption);
        else if (e.kind == Kind::Image) Sync(e, prop::Picture);
        else if (dynamic_cast<DBCtrlGrid*>(c)) {
            // Another record is current: the controls move to its panel.
            Relayout(c);
            w->update();
        } else SyncText(e);
        return;
    }
    if (p == prop::Style || p == prop::BevelInner || p == prop::BevelOuter || p == prop::BevelWidth || p == prop::BorderWidth ||
        p == prop::Shape || p == prop::Flat || p == prop::Glyph || p == prop::Alignment || p == prop::WordWrap || p == prop::Layout ||
        p == prop::AutoSize) {
        switch (e.kind) {
            case Kind::Panel: case Kind::ToolBar: case Kind::StatusBar: {
                auto* pw = static_cast<PanelWidget*>(w);
                auto* pan = dynamic_cast<Panel*>(c);
                if (pan) {
                    if (pan->BevelOuter() == BevelCut::bvNone && pan->BevelInner() == BevelCut::bvNone)
                        pw->setFrameStyle(QFrame::NoFrame);
                    else
                        pw->setFrameStyle(QFrame::Panel | ShadowOf(pan->BevelOuter() != BevelCut::bvNone
                                                                       ? pan->BevelOuter()
                                                                       : pan->BevelInner()));
                    pw->setLineWidth(std::max(1, pan->BevelWidth()));
                    pw->align = pan->Alignment() == ui::Alignment::taLeftJustify    ? Qt::AlignLeft
                                : pan->Alignment() == ui::Alignment::taRightJustify ? Qt::AlignRight
                                                                                    : Qt::AlignHCenter;
                } else {
                    pw->setFrameStyle(QFrame::NoFrame);
                }
                pw->update();
                if (c->Parent()) Relayout(c);
                break;
            }
            case Kind::Bevel: {
                auto* f = static_cast<QFrame*>(w);
                auto* b = static_cast<Bevel*>(c);
                QFrame::Shadow sh = ShadowOf(b->Style());
                switch (b->Shape()) {
                    case BevelShape::bsTopLine: case BevelShape::bsBottomLine: f->setFrameStyle(QFrame::HLine | sh); break;
                    case BevelShape::bsLeftLine: case BevelShape::bsRightLine: f->setFrameStyle(QFrame::VLine | sh); break;
                    case BevelShape::bsSpacer: f->setFrameStyle(QFrame::NoFrame); break;
                    default: f->setFrameStyle(QFrame::Box | sh); break;
                }
                break;
            }
            case Kind::Shape: {
                auto* s = static_cast<ShapeWidget*>(w);
                auto* m = static_cast<Shape*>(c);
                s->shape = m->ShapeKind();
                s->brush = ToQColor(m->BrushColor(), w->palette(), QPalette::Base);
                s->pen = ToQColor(m->PenColor(), w->palette(), QPalette::WindowText);
                s->update();
                break;
            }
            case Kind::SpeedButton: {
                auto* tb = static_cast<QToolButton*>(w);
                if (auto* b = dynamic_cast<ToolButton*>(c);
                    b && (b->Style() == ToolButtonStyle::tbsDivider || b->Style() == ToolButtonStyle::tbsSeparator)) {
                    // A divider is an etched line between button groups; a separator only a gap.
                    tb->setAttribute(Qt::WA_TransparentForMouseEvents);
                    tb->setFocusPolicy(Qt::NoFocus);
                    tb->setStyleSheet(b->Style() == ToolButtonStyle::tbsDivider
                                          ? "QToolButton { border: none; border-left: 1px solid palette(mid);"
                                            " border-right: 1px solid palette(light); margin: 3px 3px;"
                                            " background: transparent; }"
                                          : "QToolButton { border: none; background: transparent; }");
                    break;
                }
                tb->setAutoRaise(BoolProp(c, prop::Flat));
                std::string glyph = StrProp(c, prop::Glyph);
                tb->setIcon(!glyph.empty() && QFile::exists(Q(glyph)) ? QIcon(Q(glyph)) : QIcon());
                tb->setToolButtonStyle(tb->icon().isNull() ? Qt::ToolButtonTextOnly
                                       : c->Caption().empty() ? Qt::ToolButtonIconOnly
                                                               : Qt::ToolButtonTextBesideIcon);
                break;
            }
            case Kind::Button: {
                std::string glyph = StrProp(c, prop::Glyph);
                static_cast<QPushButton*>(w)->setIcon(!glyph.empty() && QFile::exists(Q(glyph)) ? QIcon(Q(glyph))
                                                                                                 : QIcon());
                break;
            }
            case Kind::Edit: {
                auto* ed = static_cast<Edit*>(c);
                auto* le = static_cast<QLineEdit*>(w);
                le->setAlignment(ed->Alignment() == ui::Alignment::taRightJustify ? Qt::AlignRight
                                 : ed->Alignment() == ui::Alignment::taCenter     ? Qt::AlignHCenter
                                                                                  : Qt::AlignLeft);
                break;
            }
            case Kind::Label: Sync(e, prop::Caption); break;
            case Kind::ComboBox: SyncItems(e); break;
            default: break;
        }
        return;
    }
    // Anything else a control announces may change what it shows.
    if (e.kind == Kind::ListView) SyncList(e);
    else if (e.kind == Kind::Grid) SyncGrid(e);
    else if (e.kind == Kind::ColorLog || IsEditKind(e.kind)) SyncText(e);
}

void Renderer::SyncText(Entry& e) {
    auto* c = static_cast<Control*>(e.comp);
    switch (e.kind) {
        case Kind::Edit: {
            auto* le = static_cast<QLineEdit*>(e.widget.data());
            auto* ed = static_cast<Edit*>(c);
            le->setEchoMode(ed->PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
            QString t = Q(ShownText(*ed));
            if (le->text() != t) le->setText(t);
            SyncSelection(e);
            break;
        }
        case Kind::Memo: {
            auto* m = static_cast<QPlainTextEdit*>(e.widget.data());
            auto* ed = static_cast<Memo*>(c);
            QString t = Q(ed->Text());
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (m->toPlainText() != t) m->setPlainText(t);
            m->setLineWrapMode(ed->WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            SyncSelection(e);
            break;
        }
        case Kind::ComboBox: {
            auto* cb = static_cast<QComboBox*>(e.widget.data());
            auto* m = static_cast<ComboBox*>(c);
            if (cb->isEditable() && cb->lineEdit()->text() != Q(m->Text())) cb->lineEdit()->setText(Q(m->Text()));
            break;
        }
        case Kind::ColorLog: {
            auto* t = static_cast<QTextEdit*>(e.widget.data());
            auto* log = static_cast<ColorLog*>(c);
            int shown = t->property("korvaLines").toInt();
            if (shown > log->Count() || t->document()->isEmpty()) {
                t->clear();
                shown = 0;
            }
            for (int i = shown; i < log->Count(); ++i) {
                const auto& line = log->Lines(i);
                QTextCharFormat fmt;
                fmt.setForeground(ToQColor(line.Color, t->palette(), QPalette::Text));
                fmt.setFontWeight(line.Style & fsBold ? QFont::Bold : QFont::Normal);
                fmt.setFontItalic(line.Style & fsItalic);
                fmt.setFontUnderline(line.Style & fsUnderline);
                QTextCursor cur(t->document());
                cur.movePosition(QTextCursor::End);
                if (i > 0) cur.insertBlock();
                cur.insertText(Q(line.Text), fmt);
            }
            t->setProperty("korvaLines", log->Count());
            t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
            break;
        }
        default: break;
    }
}

void Renderer::SyncSelection(Entry& e) {
    auto* ed = dynamic_cast<Edit*>(e.comp);
    if (!ed) return;
    int start = ed->SelStart(), len = ed->SelLength();
    if (e.kind == Kind::Edit) {
        auto* le = static_cast<QLineEdit*>(e.widget.data());
        std::string shown = ShownText(*ed);
        int qs = ModelPosToQt(shown, start), qe = ModelPosToQt(shown, start + len);
        if (len > 0) {
            if (le->selectionStart() != qs || int(le->selectedText().size()) != qe - qs) le->setSelection(qs, qe - qs);
        } else if (le->cursorPosition() != qs || le->hasSelectedText()) {
            le->deselect();
            le->setCursorPosition(qs);
        }
    } else if (e.kind == Kind::Memo) {
        auto* m = static_cast<QPlainTextEdit*>(e.widget.data());
        std::string text = ed->Text();
        int qs = ModelPosToQt(text, start, true), qe = ModelPosToQt(text, start + len, true);
        QTextCursor cur = m->textCursor();
        if (cur.selectionStart() != qs || cur.selectionEnd() != qe) {
            cur.setPosition(qs);
            cur.setPosition(qe, QTextCursor::KeepAnchor);
            m->setTextCursor(cur);
        }
    }
}

void Renderer::SyncItems(Entry& e) {
    auto* c = static_cast<Control*>(e.comp);
    if (e.kind == Kind::ComboBox) {
        auto* cb = static_cast<QComboBox*>(e.widget.data());
        auto* m = static_cast<ComboBox*>(c);
        bool editable = m->Style() == ComboBoxStyle::csDropDown || m->Style() == ComboBoxStyle::csSimple;
        if (cb->isEditable() != editable) {
            cb->setEditable(editable);
            if (editable) {
                cb->lineEdit()->setFocusPolicy(Qt::NoFocus);
                cb->lineEdit()->setReadOnly(true);  // typing goes through the model
            }
        }
        const bool ownerDrawn = dynamic_cast<OwnerDrawnItemDelegate*>(cb->itemDelegate()) != nullptr;
        if (m->OwnerDrawn() != ownerDrawn)
            cb->setItemDelegate(m->OwnerDrawn() ? static_cast<QAbstractItemDelegate*>(new OwnerDrawnItemDelegate(c, cb))
                                                : new QStyledItemDelegate(cb));
        QStringList items;
        for (const auto& s : m->Items.Items()) items << Q(s);
        QStringList current;
        for (int i = 0; i < cb->count(); ++i) current << cb->itemText(i);
        if (current != items) {
            cb->clear();
            cb->addItems(items);
        }
        cb->setMaxVisibleItems(std::max(1, m->DropDownCount()));
        cb->setCurrentIndex(m->ItemIndex());
        if (editable && cb->lineEdit()->text() != Q(m->Text())) cb->lineEdit()->setText(Q(m->Text()));
        return;
    }
    if (e.kind == Kind::RadioGroup) {
        auto* g = static_cast<QGroupBox*>(e.widget.data());
        auto* m = static_cast<RadioGroup*>(c);
        auto* grid = static_cast<QGridLayout*>(g->layout());
        QList<QRadioButton*> buttons = g->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        bool same = buttons.size() == m->Items.Count();
        for (int i = 0; same && i < buttons.size(); ++i) same = buttons[i]->text() == Q(m->Items[i]);
        // The group's size or columns set after its items lay them out again.
        const int cols = RadioColumns(*m, *g);
        same = same && g->property("korvaColunas").toInt() == cols;
        if (!same) {
            g->setProperty("korvaColunas", cols);
            for (auto* b : buttons) delete b;
            buttons.clear();
            int rows = (m->Items.Count() + cols - 1) / cols;
            ComponentRef ref(c);
            for (int i = 0; i < m->Items.Count(); ++i) {
                auto* b = new QRadioButton(Q(m->Items[i]), g);
                b->setAutoExclusive(false);
                b->setFocusPolicy(Qt::NoFocus);
                grid->addWidget(b, i % std::max(1, rows), i / std::max(1, rows));
                connect(b, &QRadioButton::clicked, this, [this, ref, i] {
                    auto* rg = ref.As<RadioGroup>();
                    if (!rg) return;
                    SafeCall([rg, i] {
                        Application->UserAct(rg, [rg, i] { rg->ClickItem(i); });
                    });
                    if (Entry* en = Find(rg)) SyncItems(*en);
                    AfterUserAction();
                });
                buttons << b;
            }
        }
        for (int i = 0; i < buttons.size(); ++i) {
            buttons[i]->setChecked(i == m->ItemIndex());
            buttons[i]->setEnabled(m->ItemEnabled(i));
        }
        return;
    }
    if (e.kind == Kind::StatusBar) {
        // The panels' texts side by side (or the simple text).
        auto* pw = static_cast<PanelWidget*>(e.widget.data());
        auto* sb = static_cast<StatusBar*>(c);
        QStringList texts;
        if (sb->SimplePanel() || sb->PanelCount() == 0) texts << Q(sb->SimpleText());
        else
            for (int i = 0; i < sb->PanelCount(); ++i) texts << Q(sb->Panel(i).Text);
        pw->caption = texts.join(QStringLiteral("  |  "));
        pw->align = Qt::AlignLeft;
        pw->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        pw->update();
        return;
    }
    if (e.kind == Kind::LookupCombo) {
        auto* cb = static_cast<QComboBox*>(e.widget.data());
        auto* m = static_cast<DBLookupComboBox*>(c);
        QStringList items;
        for (int i = 0; i < m->ListCount(); ++i) items << Q(m->ListText(i));
        QStringList current;
        for (int i = 0; i < cb->count(); ++i) current << cb->itemText(i);
        QSignalBlocker block(cb);
        if (current != items) {
            cb->clear();
            cb->addItems(items);
        }
        cb->setCurrentIndex(cb->findText(Q(m->Text())));
    }
}

void Renderer::SyncFont(Entry& e) {
    auto* c = static_cast<Control*>(e.comp);
    bool own = e.kind == Kind::Form || !c->ParentFont() || !IsDefaultFont(c->Font);
    if (own) e.widget->setFont(ToQFont(c->Font));
    else e.widget->setFont(QFont());  // back to the parent's
    QPalette pal = e.widget->palette();
    TColor fc = c->Font.Color();
    if (!own || fc == clWindowText || fc == clBtnText || fc == clDefault) {
        // Group by group: a disabled control keeps the greyed text.
        const QPalette base;
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                pal.setBrush(g, r, base.brush(g, r));
    } else {
        // The font colour of an enabled control; a disabled one keeps the
        // greyed text, as a coloured caption of a disabled button does.
        QColor col = ToQColor(fc, pal, QPalette::WindowText);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::WindowText, col);
            pal.setColor(g, QPalette::Text, col);
            pal.setColor(g, QPalette::ButtonText, col);
        }
        const QPalette base;
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setBrush(QPalette::Disabled, r, base.brush(QPalette::Disabled, r));
    }
    e.widget->setPalette(pal);
}

void Renderer::SyncColors(Entry& e) {
    auto* c = static_cast<Control*>(e.comp);
    TColor col = c->Color();
    QWidget* w = e.widget;
    QPalette pal = w->palette();
    bool edit = e.kind == Kind::Edit || e.kind == Kind::Memo || e.kind == Kind::ComboBox || e.kind == Kind::ColorLog ||
                e.kind == Kind::Grid;
    TColor def = edit ? clWindow : clBtnFace;
    bool parentColor = BoolProp(c, prop::ParentColor, false);
    bool transparent = e.kind == Kind::Label && BoolProp(c, prop::Transparent, false);
    if (edit) {
        pal.setColor(QPalette::Base, col == def ? QPalette().color(QPalette::Base)
                                                : ToQColor(col, pal, QPalette::Base));
        w->setPalette(pal);
        return;
    }
    if (col == def || parentColor || transparent || col == clNone || col == clDefault) {
        w->setAutoFillBackground(false);
        if (e.kind != Kind::Form) return;
        pal.setColor(QPalette::Window, QPalette().color(QPalette::Window));
    } else {
        pal.setColor(QPalette::Window, ToQColor(col, pal, QPalette::Window));
        pal.setColor(QPalette::Button, ToQColor(col, pal, QPalette::Button));
        w->setAutoFillBackground(e.kind != Kind::Button);
    }
    w->setPalette(pal);
    if (e.kind == Kind::Form) {
        w->setAutoFillBackground(true);
        if (auto* fw = dynamic_cast<FormWindow*>(w)) fw->client()->setAutoFillBackground(false);
    }
}

}  // namespace ui::qt
