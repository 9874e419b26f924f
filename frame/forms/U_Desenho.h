// The builders of the screens' design (the place of a form design
// file): each creates one component with its owner, parent and name, then
// the caption, position and binding the screen gives it.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva::desenho {

// The builders of the design: owner the form, then parent, name, caption
// and position.
template <class C>
C* Cria(ui::Component* dono, ui::Control* pai, const char* nome) {
    auto* c = new C(dono);
    c->Parent = pai;
    c->Name = nome;
    return c;
}

// Aligned to a side, with its size across that side.
template <class C>
C* Alinhado(C* c, ui::Align align, int tamanho) {
    c->Align = align;
    if (align == ui::Align::alLeft || align == ui::Align::alRight)
        c->Width = tamanho;
    else
        c->Height = tamanho;
    return c;
}

inline ui::Panel* Painel(ui::Component* dono, ui::Control* pai, const char* nome, ui::Align align, int tamanho) {
    auto* p = Cria<ui::Panel>(dono, pai, nome);
    p->Caption = "";
    p->BevelOuter = ui::BevelCut::bvNone;
    return Alinhado(p, align, tamanho);
}

inline ui::Label* Rotulo(ui::Component* dono, ui::Control* pai, const char* nome, const char* texto, int l, int t) {
    auto* r = Cria<ui::Label>(dono, pai, nome);
    r->Caption = texto;
    r->SetBounds(l, t, 7 * static_cast<int>(std::string(texto).size()) + 4, 13);
    return r;
}

// A data-aware control on a column of the data source.
template <class C>
C* Ligado(ui::Component* dono, ui::Control* pai, const char* nome, db::DataSource* fonte, const char* campo, int l,
          int t, int w, int h) {
    auto* e = Cria<C>(dono, pai, nome);
    e->DataSource = fonte;
    e->DataField = campo;
    e->SetBounds(l, t, w, h);
    return e;
}

inline ui::DBEdit* Campo(ui::Component* dono, ui::Control* pai, const char* nome, db::DataSource* fonte, const char* campo,
                  int l, int t, int w) {
    return Ligado<ui::DBEdit>(dono, pai, nome, fonte, campo, l, t, w, 21);
}

inline ui::DBText* Texto(ui::Component* dono, ui::Control* pai, const char* nome, db::DataSource* fonte, const char* campo,
                  int l, int t, int w) {
    return Ligado<ui::DBText>(dono, pai, nome, fonte, campo, l, t, w, 17);
}

inline ui::SpeedButton* Botao(ui::Component* dono, ui::Control* pai, const char* nome, const char* texto, const char* dica,
                       int l, int t, int w = 23) {
    auto* b = Cria<ui::SpeedButton>(dono, pai, nome);
    b->Caption = texto;
    b->Hint = dica;
    b->ShowHint = true;
    b->SetBounds(l, t, w, 22);
    return b;
}

inline ui::GroupBox* Grupo(ui::Component* dono, ui::Control* pai, const char* nome, const char* texto, ui::Align align,
                    int tamanho) {
    auto* g = Cria<ui::GroupBox>(dono, pai, nome);
    g->Caption = texto;
    return Alinhado(g, align, tamanho);
}

inline ui::TabSheet* Aba(ui::Component* dono, ui::PageControl* paginas, const char* nome, const char* texto) {
    auto* a = new ui::TabSheet(dono);
    a->Name = nome;
    a->Caption = texto;
    a->PageControl = paginas;
    return a;
}

struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
};

inline ui::DBGrid* Grade(ui::Component* dono, ui::Control* pai, const char* nome, db::DataSource* fonte,
                  std::initializer_list<Coluna> colunas) {
    auto* g = Cria<ui::DBGrid>(dono, pai, nome);
    g->Align = ui::Align::alClient;
    g->DataSource = fonte;
    g->ReadOnly = true;
    for (const Coluna& c : colunas) g->AddColumn(c.campo, c.titulo, c.largura);
    return g;
}

// The add / change / delete buttons of a child list, on a panel at its right.
struct BotaoLista {
    const char* nome;
    ui::SpeedButton** membro;
    const char* caption;
};
constexpr const char* kAdiciona = "&Adiciona";
constexpr const char* kModifica = "&Modifica";
constexpr const char* kExclui = "&Exclui";
inline ui::Panel* Botoes(ui::Component* dono, ui::Control* pai, const char* painel, std::initializer_list<BotaoLista> botoes) {
    ui::Panel* p = Painel(dono, pai, painel, ui::Align::alRight, 96);
    int t = 4;
    for (const BotaoLista& b : botoes) {
        const std::string dica = std::string(b.caption + 1) + " registro";
        *b.membro = Botao(dono, p, b.nome, b.caption, dica.c_str(), 4, t, 88);
        t += 26;
    }
    return p;
}

}  // namespace korva::desenho
