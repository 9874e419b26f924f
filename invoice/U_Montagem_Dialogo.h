// The builders the editor's row dialogs share in their constructors (the
// place of a form's design): a control with its owner, parent, name and
// bounds; a caption; an edit switched on (white) or off (grey).
#pragma once

#include <string>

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

inline void Liga(ui::Control* c, bool ligado) {
    c->Enabled = ligado;
    c->Color = ligado ? ui::clWindow : ui::clMenu;
}

}  // namespace korva::montagem
