// The builders the editor's row dialogs share in their constructors (the
// place of a form's design): a control with its owner, parent, name and
// bounds; a caption; a data-aware control, a search button, a 0/1 check
// box; an edit switched on (white) or off (grey).
#pragma once

#include <string>

#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva::montagem {

template <class C>
C* Cria(ui::Component* dono, ui::Control* pai, const char* nome, int l, int t, int w, int h) {
    auto* c = new C(dono);
    c->Parent = pai;
    c->Name = nome;
    c->SetBounds(l, t, w, h);
    return c;
}

inline void Rotulo(ui::Component* dono, ui::Control* pai, const char* nome, const char* texto, int l, int t) {
    Cria<ui::Label>(dono, pai, nome, l, t, 7 * static_cast<int>(std::string(texto).size()) + 4, 13)->Caption = texto;
}

// A data-aware control of `campo` of `fonte`.
template <class C>
C* CriaCampo(ui::Component* dono, ui::Control* pai, const char* nome, db::DataSource* fonte, const char* campo, int l,
             int t, int w, int h) {
    auto* c = Cria<C>(dono, pai, nome, l, t, w, h);
    c->DataSource = fonte;
    c->DataField = campo;
    return c;
}

// A data-aware edit with its caption above it (named "lbl" + the edit's name).
inline ui::DBEdit* CampoRotulado(ui::Component* dono, ui::Control* pai, const char* nome, db::DataSource* fonte,
                                 const char* campo, const char* rotulo, int l, int t, int w) {
    Rotulo(dono, pai, (std::string("lbl") + nome).c_str(), rotulo, l, t);
    return CriaCampo<ui::DBEdit>(dono, pai, nome, fonte, campo, l, t + 14, w, 21);
}

// The "..." search button beside a code edit.
inline ui::SpeedButton* BotaoPesquisa(ui::Component* dono, ui::Control* pai, const char* nome, int l, int t) {
    auto* b = Cria<ui::SpeedButton>(dono, pai, nome, l, t, 23, 22);
    b->Caption = "...";
    return b;
}

// A check box of a 0/1 field.
inline ui::DBCheckBox* Marca(ui::Component* dono, ui::Control* pai, const char* nome, db::DataSource* fonte,
                             const char* campo, const char* legenda, int l, int t) {
    auto* c = CriaCampo<ui::DBCheckBox>(dono, pai, nome, fonte, campo, l, t, 260, 17);
    c->Caption = legenda;
    c->ValueChecked = "1";
    c->ValueUnchecked = "0";
    return c;
}

inline void Liga(ui::Control* c, bool ligado) {
    c->Enabled = ligado;
    c->Color = ligado ? ui::clWindow : ui::clMenu;
}

}  // namespace korva::montagem
