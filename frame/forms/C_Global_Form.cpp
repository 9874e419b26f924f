// The shared toolbar and Enter-key table of the bases, and the first plain base.
#include "frame/forms/C_Global_Form.h"

#include <algorithm>

namespace korva {

ui::EnterKeyRule RegraTeclaEnter(BaseTeclaEnter base) {
    using R = ui::EnterKeyRule;
    switch (base) {
        case BaseTeclaEnter::Single_Form:
        case BaseTeclaEnter::EntryGrid5:
        case BaseTeclaEnter::Print_Form: return R::PassGrid;
        case BaseTeclaEnter::Single_Form5: return R::PassGridMemoSite;
        case BaseTeclaEnter::Filter:
        case BaseTeclaEnter::DetailGrid2:
        case BaseTeclaEnter::DetailGrid5:
        case BaseTeclaEnter::Print_Form5: return R::PassGridMemo;
        case BaseTeclaEnter::Filter5: return R::PassGridOrNone;
        case BaseTeclaEnter::EntryGrid2: return R::MoveAlways;
    }
    return R::None;
}

BarraFerramentas CriaBarraFerramentas(ui::Form* form, ui::Control* parent) {
    // A white top-aligned panel without bevel.
    auto painel = [form](const char* nome, ui::Control* pai, int altura) {
        auto* p = new ui::Panel(form);
        p->Name = nome;
        p->Parent = pai;
        p->Caption = "";
        p->SetBounds(0, 0, form->Width(), altura);
        p->Align = ui::Align::alTop;
        p->Color = ui::clWhite;
        p->BevelOuter = ui::BevelCut::bvNone;
        return p;
    };
    BarraFerramentas b;
    b.Panel_ToolBar = painel("Panel_ToolBar", parent ? parent : form, 37);
    b.Panel_TopToolBar = painel("Panel_TopToolBar", b.Panel_ToolBar, 5);

    b.ToolBar1 = new ui::ToolBar(form);
    b.ToolBar1->Name = "ToolBar1";
    b.ToolBar1->Parent = b.Panel_ToolBar;
    b.ToolBar1->SetBounds(0, 5, form->Width(), 30);
    b.ToolBar1->Align = ui::Align::alTop;
    b.ToolBar1->Color = ui::clWhite;
    b.ToolBar1->ButtonHeight = 26;
    b.ToolBar1->Flat = true;
    b.ToolBar1->ShowCaptions = true;

    b.Bevel_Panel = new ui::Bevel(form);
    b.Bevel_Panel->Name = "Bevel_Panel";
    b.Bevel_Panel->Parent = b.Panel_ToolBar;
    b.Bevel_Panel->SetBounds(0, 35, form->Width(), 2);
    b.Bevel_Panel->Align = ui::Align::alBottom;
    b.Bevel_Panel->Shape = ui::BevelShape::bsBottomLine;
    return b;
}

void MontaBarraFerramentas(BarraFerramentas& membros, ui::Form* form, ui::Control* parent) {
    membros = CriaBarraFerramentas(form, parent);
}

namespace {

int ProximaPosicao(ui::ToolBar* barra) {
    int x = 0;
    for (ui::Control* c : barra->ControlList())
        if (c->Visible()) x = std::max(x, c->Left() + c->Width());
    return x;
}

}  // namespace

ui::SpeedButton* CriaBotaoBarra(ui::Form* form, ui::ToolBar* barra, const std::string& nome,
                                const std::string& caption, const std::string& hint) {
    auto* b = new ui::SpeedButton(form);
    b->Name = nome;
    b->Parent = barra;
    b->Caption = caption;
    b->SetBounds(ProximaPosicao(barra), 0, 62, barra->ButtonHeight());
    b->Hint = hint;
    b->ShowHint = true;
    b->Flat = true;
    b->ParentFont = false;
    b->Font.Color = ui::clNavy;
    b->Font.Style = ui::fsBold;
    return b;
}

ui::ToolButton* CriaDivisorBarra(ui::Form* form, ui::ToolBar* barra, const std::string& nome) {
    auto* d = new ui::ToolButton(form);
    d->Name = nome;
    d->Parent = barra;
    d->SetBounds(ProximaPosicao(barra), 0, 8, barra->ButtonHeight());
    d->Style = ui::ToolButtonStyle::tbsDivider;
    return d;
}

TF_Global_Form::TF_Global_Form(ui::Component* owner) : ui::Form(owner) {
    Name = "F_Global_Form";
    Caption = "F_Global_Form";
    SetBounds(0, 0, 640, 400);
    Position = ui::FormPosition::poScreenCenter;
    BorderStyle = ui::FormBorderStyle::bsSingle;
    Color = ui::clBtnFace;
    MontaBarraFerramentas(*this, this);
}

void TF_Global_Form::B_SairClick(ui::Component*) { Close(); }

}  // namespace korva
