// The first-generation plain base of every screen, and what all bases share:
// the white top toolbar (panel, strip, tool bar and bottom line), the flat
// navy toolbar buttons, and the one table of what Enter does on each base.
#pragma once

#include <string>

#include "platform/ui/comctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace korva {

// The bases whose key handler decides what Enter does.
enum class BaseTeclaEnter {
    Single_Form,
    Single_Form5,
    Filter,
    Filter5,
    EntryGrid2,
    EntryGrid5,
    DetailGrid2,
    DetailGrid5,
    Print_Form,
    Print_Form5,
};

// What Enter does on a base, decided by the focused control:
//   Single_Form, EntryGrid5, Print_Form        passed on only in a data grid
//   Single_Form5                               in a data grid, a memo or a grid site
//   Filter, DetailGrid2/5, Print_Form5         in a data grid or a memo
//   Filter5                                    in a data grid or with no focus
//                                              (a failing focus move is ignored)
//   EntryGrid2                                 never
// Otherwise the key is consumed and the focus moves to the next control. In
// a data grid Enter also moves its selected column (the last wraps to the first).
ui::EnterKeyRule RegraTeclaEnter(BaseTeclaEnter base);

// The common toolbar of the bases: a white 37-pixel top panel holding a
// 5-pixel white strip, the tool bar (white, buttons 26 high) and a bottom line.
// Every base that shows it derives from this, so its members keep their names.
struct BarraFerramentas {
    ui::Panel* Panel_ToolBar = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::ToolBar* ToolBar1 = nullptr;
    ui::Bevel* Bevel_Panel = nullptr;
};
// Builds the toolbar on `form` (which owns it); `parent` defaults to the form.
BarraFerramentas CriaBarraFerramentas(ui::Form* form, ui::Control* parent = nullptr);
// Builds it into a base's own toolbar members.
void MontaBarraFerramentas(BarraFerramentas& membros, ui::Form* form, ui::Control* parent = nullptr);

// A flat toolbar button with a bold navy caption, placed after the last
// control already on the tool bar.
ui::SpeedButton* CriaBotaoBarra(ui::Form* form, ui::ToolBar* barra, const std::string& nome,
                                const std::string& caption, const std::string& hint);
// A divider between groups of toolbar buttons.
ui::ToolButton* CriaDivisorBarra(ui::Form* form, ui::ToolBar* barra, const std::string& nome);

class TF_Global_Form : public ui::Form, public BarraFerramentas {
public:
    explicit TF_Global_Form(ui::Component* owner);
    const char* ClassName() const override { return "TF_Global_Form"; }

    // Closes the screen.
    virtual void B_SairClick(ui::Component* Sender);
};

}  // namespace korva
