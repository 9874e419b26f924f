// The builders of the screens' design (the place of a form design
// file): each creates one component with its owner, parent and name, then
// the caption, position, binding and handlers the screen gives it, so a
// screen's constructor reads as its design, one control a line. Every
// screen builds with these; a screen adds no builder of its own.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva::desenho {

// A component with its owner (which frees it), its parent when it is a
// control and one is given, and its name.
template <class C>
C* Cria(ui::Component* dono, ui::Control* pai, const std::string& nome) {
    auto* c = new C(dono);
    c->Name = nome;
    if constexpr (std::is_base_of_v<ui::Control, C>) {
        if (pai) c->Parent = pai;
    }
    return c;
}

// The same, placed at its bounds.
template <class C>
C* Cria(ui::Component* dono, ui::Control* pai, const std::string& nome, int l, int t, int w, int h) {
    C* c = Cria<C>(dono, pai, nome);
    c->SetBounds(l, t, w, h);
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

inline ui::Panel* Painel(ui::Component* dono, ui::Control* pai, const std::string& nome, ui::Align align, int tamanho) {
    auto* p = Cria<ui::Panel>(dono, pai, nome);
    p->Caption = "";
    p->BevelOuter = ui::BevelCut::bvNone;
    return Alinhado(p, align, tamanho);
}

// A caption; it sizes itself to its text (AutoSize), so the design's width
// `w` (0: as wide as the text) matters only where a screen turns that off.
inline ui::Label* Rotulo(ui::Component* dono, ui::Control* pai, const std::string& nome, const std::string& texto,
                         int l, int t, int w = 0) {
    auto* r = Cria<ui::Label>(dono, pai, nome);
    r->Caption = texto;
    r->SetBounds(l, t, w ? w : 7 * static_cast<int>(texto.size()) + 4, 13);
    return r;
}

// A data-aware control on a column of the data source.
template <class C>
C* Ligado(ui::Component* dono, ui::Control* pai, const std::string& nome, db::DataSource* fonte,
          const std::string& campo, int l, int t, int w, int h) {
    auto* e = Cria<C>(dono, pai, nome);
    e->DataSource = fonte;
    e->DataField = campo;
    e->SetBounds(l, t, w, h);
    return e;
}

inline ui::DBEdit* Campo(ui::Component* dono, ui::Control* pai, const std::string& nome, db::DataSource* fonte,
                         const std::string& campo, int l, int t, int w) {
    return Ligado<ui::DBEdit>(dono, pai, nome, fonte, campo, l, t, w, 21);
}

// A data edit with its caption (named "lbl" + the edit's name) `acima`
// pixels above it; no caption when `rotulo` is empty.
inline ui::DBEdit* CampoRotulado(ui::Component* dono, ui::Control* pai, const std::string& nome,
                                 const std::string& rotulo, db::DataSource* fonte, const std::string& campo, int l,
                                 int t, int w, int acima = 16) {
    if (!rotulo.empty()) Rotulo(dono, pai, "lbl" + nome, rotulo, l, t);
    return Campo(dono, pai, nome, fonte, campo, l, t + acima, w);
}

inline ui::DBText* Texto(ui::Component* dono, ui::Control* pai, const std::string& nome, db::DataSource* fonte,
                         const std::string& campo, int l, int t, int w) {
    return Ligado<ui::DBText>(dono, pai, nome, fonte, campo, l, t, w, 17);
}

// A drop-down of a coded column whose choices are the rows of `lista`:
// `chave` is stored, `mostra` is shown.
inline ui::DBLookupComboBox* Lista(ui::Component* dono, ui::Control* pai, const std::string& nome,
                                   db::DataSource* fonte, const std::string& campo, db::DataSource* lista,
                                   const std::string& chave, const std::string& mostra, int l, int t, int w) {
    auto* c = Ligado<ui::DBLookupComboBox>(dono, pai, nome, fonte, campo, l, t, w, 21);
    c->ListSource = lista;
    c->KeyField = chave;
    c->ListField = mostra;
    return c;
}

// A check box of a 0/1 column: ticked is 1.
inline ui::DBCheckBox* Marca(ui::Component* dono, ui::Control* pai, const std::string& nome, const std::string& legenda,
                             db::DataSource* fonte, const std::string& campo, int l, int t, int w = 260) {
    auto* c = Ligado<ui::DBCheckBox>(dono, pai, nome, fonte, campo, l, t, w, 17);
    c->Caption = legenda;
    c->ValueChecked = "1";
    c->ValueUnchecked = "0";
    return c;
}

// A radio group of a coded column, the items' codes in `valores`, the items
// side by side.
inline ui::DBRadioGroup* Opcoes(ui::Component* dono, ui::Control* pai, const std::string& nome,
                                const std::string& texto, db::DataSource* fonte, const std::string& campo,
                                const std::vector<std::string>& itens, const std::vector<std::string>& valores, int l,
                                int t, int w) {
    auto* g = Ligado<ui::DBRadioGroup>(dono, pai, nome, fonte, campo, l, t, w, 44);
    g->Caption = texto;
    g->Columns = static_cast<int>(itens.size());
    g->Items = itens;
    g->Values = valores;
    return g;
}

// A button with its hint (none when `dica` is empty).
inline ui::SpeedButton* Botao(ui::Component* dono, ui::Control* pai, const std::string& nome, const std::string& texto,
                              const std::string& dica, int l, int t, int w = 23, int h = 22) {
    auto* b = Cria<ui::SpeedButton>(dono, pai, nome);
    b->Caption = texto;
    b->Hint = dica;
    b->ShowHint = !dica.empty();
    b->SetBounds(l, t, w, h);
    return b;
}

// A push button for a command of the screen, with its hint (none when
// `dica` is empty).
inline ui::Button* Comando(ui::Component* dono, ui::Control* pai, const std::string& nome, const std::string& texto,
                           const std::string& dica, int l, int t, int w, int h) {
    auto* b = Cria<ui::Button>(dono, pai, nome);
    b->Caption = texto;
    b->Hint = dica;
    b->ShowHint = !dica.empty();
    b->SetBounds(l, t, w, h);
    return b;
}

// The "..." search button at its place in the design, with its hint when
// one is given.
inline ui::SpeedButton* BotaoPesquisa(ui::Component* dono, ui::Control* pai, const std::string& nome, int l, int t,
                                      const std::string& dica = "") {
    return Botao(dono, pai, nome, "...", dica, l, t);
}

// The search button right of an edit, as high as the edit; F3 in the edit
// clicks it (the form's SearchButton rule).
inline ui::SpeedButton* BotaoPesquisa(ui::Component* dono, ui::Control* edit, const std::string& nome,
                                      const std::string& dica = "Pesquisa") {
    auto* b = Botao(dono, edit->Parent(), nome, "...", dica, edit->Left() + edit->Width() + 2, edit->Top(), 23,
                    edit->Height());
    edit->SearchButton = b;
    return b;
}

// A code typed or searched, one row of the design: its caption, the code's
// edit `acima` pixels below it, the "..." search button right of the edit
// and the text the code stands for right of the button (none when its name
// is null). Each control is stored in the screen's member given (null: the
// screen keeps none).
struct Pesquisa {
    const char* nomeRotulo;
    const char* rotulo;
    int l, t;
    const char* nomeCodigo;
    ui::DBEdit** codigo;
    const char* campo;
    int w;
    const char* nomeBotao;
    ui::SpeedButton** botao;
    const char* dica;
    const char* nomeDescricao;
    ui::DBText** descricao;
    const char* campoDescricao;
    int ld, wd;
    int acima = 16;
    ui::Label** membroRotulo = nullptr;
    int descida = 3;  // the description's top below the edit's
};
void Pesquisas(ui::Component* dono, ui::Control* pai, db::DataSource* fonte, std::initializer_list<Pesquisa> linhas);

// A data edit with its caption `acima` pixels above it, one row of the
// design; the edit is stored in the screen's member given (null: none).
struct CampoComRotulo {
    const char* nomeRotulo;
    const char* rotulo;
    int l, t;
    const char* nomeCampo;
    ui::DBEdit** membro;
    const char* campo;
    int w;
    int acima = 16;
};
void CamposRotulados(ui::Component* dono, ui::Control* pai, db::DataSource* fonte,
                     std::initializer_list<CampoComRotulo> linhas);

// A designed read-only query of the form on `sql` and its data source
// "DS_" + the table (the query's name without "Q_").
db::Query* ConsultaLista(ui::Component* dono, const std::string& nome, const std::string& sql,
                         std::unique_ptr<db::DataSource>& fonte);

// A designed query of the form with cached updates written by `gravacao`,
// and its data source "DS_" + the table (the query's name without "Q_");
// the statements are the caller's.
db::Query* ConsultaGravavel(ui::Component* dono, const std::string& nome, const std::string& sql,
                            db::UpdateSql& gravacao, std::unique_ptr<db::DataSource>& fonte);

// The tab order of a designed panel's controls: the order given, from 0.
inline void OrdemTab(std::initializer_list<ui::Control*> controles) {
    int ordem = 0;
    for (ui::Control* c : controles) c->TabOrder = ordem++;
}

// An edit switched on (white) or off (grey).
inline void Liga(ui::Control* c, bool ligado) {
    c->Enabled = ligado;
    c->Color = ligado ? ui::clWindow : ui::clMenu;
}

inline ui::GroupBox* Grupo(ui::Component* dono, ui::Control* pai, const std::string& nome, const std::string& texto,
                           ui::Align align, int tamanho) {
    auto* g = Cria<ui::GroupBox>(dono, pai, nome);
    g->Caption = texto;
    return Alinhado(g, align, tamanho);
}

inline ui::TabSheet* Aba(ui::Component* dono, ui::PageControl* paginas, const std::string& nome,
                         const std::string& texto) {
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
    bool marca = false;  // a tick box of "1" and "0"
};
// The tick column a list's commands work on ("Sel").
inline constexpr Coluna ColunaMarca{"SEL", "Sel", 30, true};

inline void Colunas(ui::DBGrid& g, std::initializer_list<Coluna> colunas) {
    for (const Coluna& c : colunas) g.AddColumn(c.campo, c.titulo, c.largura).CheckBox = c.marca;
}

inline ui::DBGrid* Grade(ui::Component* dono, ui::Control* pai, const std::string& nome, db::DataSource* fonte,
                         std::initializer_list<Coluna> colunas) {
    auto* g = Cria<ui::DBGrid>(dono, pai, nome);
    g->Align = ui::Align::alClient;
    g->DataSource = fonte;
    g->ReadOnly = true;
    Colunas(*g, colunas);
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

namespace korva {

// A refused operation: the message box (with its caption when one is
// given; none when the text is empty, the user was already told), the focus
// back on the control to mend when one is given, then the silent abort.
[[noreturn]] inline void Recusa(const std::string& texto, ui::MsgDlgType tipo, const std::string& caption,
                                ui::Control* foco = nullptr) {
    if (!caption.empty())
        ui::MessageDlgCaption(caption, texto, tipo, ui::mbOK);
    else if (!texto.empty())
        ui::MessageDlg(texto, tipo, ui::mbOK);
    if (foco && foco->CanFocus()) foco->SetFocus();
    throw rtl::EAbort();
}
[[noreturn]] inline void Recusa(const std::string& texto, ui::MsgDlgType tipo, ui::Control* foco = nullptr) {
    Recusa(texto, tipo, std::string(), foco);
}

}  // namespace korva
