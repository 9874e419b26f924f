// The plain bases as a user meets them: the toolbar and its commands, Esc,
// what Enter does on each base, and the OK of the "5" dialogs.
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "bases_fixture.h"
#include "frame/forms/C_Consult_Form5.h"
#include "frame/forms/C_Filter.h"
#include "frame/forms/C_Filter5.h"
#include "frame/forms/C_Global_Form.h"
#include "frame/forms/C_Global_Form5.h"
#include "frame/forms/C_Single_Form.h"
#include "frame/forms/C_Single_Form5.h"
#include "frame/forms/C_Ordenacao.h"
#include "platform/ui/stdctrls.h"

using namespace korva;
using basestest::Base;

namespace {

class Plain : public Base {};

struct Botao {
    const char* nome;
    const char* caption;
    const char* hint;
};

TEST_F(Plain, EachBaseHasTheToolbarAndItsButtons) {
    struct Caso {
        std::function<ui::Form*()> cria;
        std::vector<Botao> botoes;
        const char* naoVisivel;  // a button that exists hidden, or null
    };
    const std::vector<Caso> casos = {
        {[] { return ui::Create<TF_Global_Form>(ui::Application); }, {}, nullptr},
        {[] { return ui::Create<TF_Single_Form>(ui::Application); }, {{"B_Sair", "&Sair", "Cerra la pantalla"}}, nullptr},
        {[] { return ui::Create<TF_Global_Form5>(ui::Application); }, {}, nullptr},
        {[] { return ui::Create<TF_Single_Form5>(ui::Application); }, {{"B_Sair", "&Sair", "Fechar a tela"}}, nullptr},
        {[] { return ui::Create<TF_Consult_Form5>(ui::Application); },
         {{"B_Sair", "&Sair", "Fechar a janela"},
          {"B_Localiza", "&Localizar", "Localiza um registro"},
          {"b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado"},
          {"b_imprime", "&Imprime", "Imprimir os dados da consulta"},
          {"b_grafico", "&Gráfico", "Exibir o gráfico da consulta"}},
         "b_grafico"},
        {[] { return ui::Create<TFilter>(ui::Application); }, {{"B_OK", "&OK", ""}, {"B_Cancela", "&Cancela", ""}}, nullptr},
        {[] { return ui::Create<TFilter5>(ui::Application); },
         {{"SpeedButton2", "&OK", ""}, {"SpeedButton1", "&Cancela", ""}}, nullptr},
    };
    for (const Caso& caso : casos) {
        ui::Form* f = caso.cria();
        SCOPED_TRACE(f->ClassName());
        auto* painel = f->Find<ui::Panel>("Panel_ToolBar");
        ASSERT_NE(painel, nullptr);
        EXPECT_EQ(painel->Height(), 37);
        EXPECT_EQ(painel->Align(), ui::Align::alTop);
        EXPECT_EQ(painel->Color(), ui::clWhite);
        ASSERT_NE(f->Find<ui::Panel>("Panel_TopToolBar"), nullptr);
        EXPECT_EQ(f->Find<ui::Panel>("Panel_TopToolBar")->Height(), 5);
        auto* barra = f->Find<ui::ToolBar>("ToolBar1");
        ASSERT_NE(barra, nullptr);
        EXPECT_EQ(barra->ButtonHeight(), 26);
        EXPECT_EQ(barra->Parent(), painel);
        ASSERT_NE(f->Find<ui::Bevel>("Bevel_Panel"), nullptr);
        int esquerda = -1;
        for (const Botao& b : caso.botoes) {
            auto* botao = f->Find<ui::SpeedButton>(b.nome);
            ASSERT_NE(botao, nullptr) << b.nome;
            EXPECT_EQ(botao->Caption(), b.caption);
            EXPECT_EQ(botao->Hint(), b.hint);
            EXPECT_EQ(botao->Parent(), barra);
            EXPECT_TRUE(botao->Flat());
            EXPECT_EQ(botao->Font.Color(), ui::clNavy);
            EXPECT_EQ(botao->Font.Style(), ui::fsBold);
            EXPECT_EQ(botao->Visible(), caso.naoVisivel == nullptr || std::string(b.nome) != caso.naoVisivel);
            // Buttons follow one another on the bar, in order.
            EXPECT_GT(botao->Left(), esquerda);
            esquerda = botao->Left();
        }
        f->Free();
    }
}

TEST_F(Plain, FormSettingsOfTheBases) {
    auto* global = ui::Create<TF_Global_Form>(ui::Application);
    EXPECT_EQ(global->Position(), ui::FormPosition::poScreenCenter);
    EXPECT_EQ(global->BorderStyle(), ui::FormBorderStyle::bsSingle);
    auto* single = ui::Create<TF_Single_Form>(ui::Application);
    EXPECT_EQ(single->BorderStyle(), ui::FormBorderStyle::bsSizeable);
    EXPECT_EQ(single->BorderIcons(), ui::biSystemMenu | ui::biMinimize);
    EXPECT_TRUE(single->KeyPreview());
    EXPECT_EQ(single->Sair1->Caption(), "&Salir");
    EXPECT_EQ(single->Sair1->ShortCut(), ui::TextToShortCut("Esc"));
    auto* single5 = ui::Create<TF_Single_Form5>(ui::Application);
    EXPECT_TRUE(single5->KeyPreview());
    EXPECT_EQ(single5->Sair1->Caption(), "&Sair");
    EXPECT_EQ(single5->B_Sair->Layout(), ui::ButtonLayout::blGlyphTop);
    ASSERT_NE(single5->Find<ui::Panel>("Panel_Separator_1"), nullptr);
    EXPECT_EQ(single5->Find<ui::Panel>("Panel_Separator_1")->Width(), 1);
    EXPECT_EQ(single5->Find<ui::Panel>("Panel_Separator_1")->Parent(), single5->ToolBar1);
    auto* consulta = ui::Create<TF_Consult_Form5>(ui::Application);
    EXPECT_TRUE(consulta->BorderIcons() & ui::biMaximize);
    EXPECT_NE(consulta->Find<ui::PrintDialog>("PrintDialog1"), nullptr);
    auto* filtro = ui::Create<TFilter>(ui::Application);
    EXPECT_EQ(filtro->BorderStyle(), ui::FormBorderStyle::bsSingle);
    EXPECT_EQ(filtro->Position(), ui::FormPosition::poScreenCenter);
    EXPECT_TRUE(filtro->KeyPreview());
    EXPECT_TRUE(ui::Create<TFilter5>(ui::Application)->KeyPreview());
}

// A screen of each "Single" family that counts its own exit.
template <class B>
class TF_ComSaida : public B {
public:
    explicit TF_ComSaida(ui::Component* owner) : B(owner) {
        E_Campo = new ui::Edit(this);
        E_Campo->Name = "E_Campo";
        E_Campo->Parent = this;
        E_Campo->SetBounds(10, 50, 100, 21);
    }
    void B_SairClick(ui::Component* Sender) override {
        ++saidas;
        B::B_SairClick(Sender);
    }
    ui::Edit* E_Campo;
    int saidas = 0;
};

template <class B>
void EscRodaOSairDaTela(ui::HeadlessRunner& runner) {
    auto* tela = ui::Create<TF_ComSaida<B>>(ui::Application);
    int vistas = 0;
    runner.OnForm(tela->ClassName(), [&](ui::Form& f) {
        ++vistas;
        ui::Application->UserFocus(static_cast<TF_ComSaida<B>&>(f).E_Campo);
        ui::Application->UserKey(ui::VK_ESCAPE);
    });
    tela->ShowModal();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(tela->saidas, 1);
    EXPECT_FALSE(tela->Visible());
    // The button itself runs the same code.
    tela->Show();
    ui::Application->UserClick(tela->B_Sair);
    EXPECT_EQ(tela->saidas, 2);
    EXPECT_FALSE(tela->Visible());
}

TEST_F(Plain, EscRunsTheScreensOwnSairOnBothSingleFamilies) {
    EscRodaOSairDaTela<TF_Single_Form>(runner);
    EscRodaOSairDaTela<TF_Single_Form5>(runner);
}

// A screen with an edit, a memo and a two-column grid, on any base.
template <class B>
class TF_Teclas : public B {
public:
    explicit TF_Teclas(ui::Component* owner) : B(owner) {
        E1 = Poe<ui::Edit>("E1", 0);
        M1 = Poe<ui::Memo>("M1", 1);
        M1->WantReturns = true;
        M1->AutoSelect = false;
        G1 = Poe<ui::DBGrid>("G1", 2);
        E2 = Poe<ui::Edit>("E2", 3);
    }
    template <class T>
    T* Poe(const char* nome, int ordem) {
        T* c = new T(this);
        c->Name = nome;
        c->Parent = this;
        c->SetBounds(10, 50 + ordem * 30, 200, 25);
        c->TabOrder = ordem;
        return c;
    }
    ui::Edit* E1;
    ui::Memo* M1;
    ui::DBGrid* G1;
    ui::Edit* E2;
};

template <class B>
struct Teclas {
    TF_Teclas<B>* tela;
    std::unique_ptr<db::Query> q;
    std::unique_ptr<db::DataSource> ds;
    Teclas() {
        tela = ui::Create<TF_Teclas<B>>(ui::Application);
        if constexpr (std::is_base_of_v<TF_EntryGrid5, B>)
            tela->MainTable->SQL.Add("SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO");
        q = std::make_unique<db::Query>("Data_Base");
        q->SQL.Add("SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO");
        q->Open();
        ds = std::make_unique<db::DataSource>(q.get());
        tela->G1->DataSource = ds.get();
        tela->Show();
    }
    ~Teclas() {
        tela->G1->DataSource = nullptr;
        tela->Free();
    }
    // Where Enter in each control leaves the focus, the memo's text and the
    // grid's column.
    std::string Enter(ui::Control* onde) {
        ui::Application->UserFocus(onde);
        ui::Application->UserKey(ui::VK_RETURN);
        ui::Control* foco = tela->ActiveControl();
        return foco ? foco->Name() : std::string("-");
    }
};

template <class B>
void RegrasDoEnter(const std::string& depoisDoMemo, bool memoQuebraLinha, bool gradePassa) {
    SCOPED_TRACE(B(nullptr).ClassName());
    Teclas<B> t;
    EXPECT_EQ(t.Enter(t.tela->E1), "M1");
    t.tela->M1->Text = "linha";
    t.tela->M1->SelStart = 5;
    EXPECT_EQ(t.Enter(t.tela->M1), depoisDoMemo);
    EXPECT_EQ(t.tela->M1->Text(), memoQuebraLinha ? "linha\r\n" : "linha");
    t.tela->G1->SelectedIndex = 0;
    if (gradePassa) {
        // In a grid Enter moves the selected column; the last goes back to the first.
        EXPECT_EQ(t.Enter(t.tela->G1), "G1");
        EXPECT_EQ(t.tela->G1->SelectedIndex(), 1);
        EXPECT_EQ(t.Enter(t.tela->G1), "G1");
        EXPECT_EQ(t.tela->G1->SelectedIndex(), 0);
    } else {
        EXPECT_EQ(t.Enter(t.tela->G1), "E2");
        EXPECT_EQ(t.tela->G1->SelectedIndex(), 0);
    }
}

TEST_F(Plain, EnterMovesOnExceptInTheControlsEachBaseLeavesItTo) {
    RegrasDoEnter<TF_Single_Form>("G1", false, true);
    RegrasDoEnter<TF_Single_Form5>("M1", true, true);
    RegrasDoEnter<TFilter>("M1", true, true);
    RegrasDoEnter<TFilter5>("G1", false, true);
    RegrasDoEnter<TF_DetailGrid2>("M1", true, true);
    RegrasDoEnter<TF_DetailGrid5>("M1", true, true);
    RegrasDoEnter<TF_EntryGrid5>("G1", false, true);
    RegrasDoEnter<TF_EntryGrid2>("G1", false, false);
}

TEST_F(Plain, Filter5OkEndsTheRunOnlyOnceTheFieldWasLeft) {
    auto* dialogo = ui::Create<TF_Teclas<TFilter5>>(ui::Application);
    int saidas = 0;
    bool recusa = true;
    dialogo->E1->OnExit = [&](ui::Component*) {
        ++saidas;
        if (recusa) throw rtl::EAbort();
    };
    runner.OnForm("TFilter5", [&](ui::Form&) {
        ui::Application->UserFocus(dialogo->E1);
        ui::Application->UserClick(dialogo->SpeedButton2);
        // The refused exit keeps the dialog open with the focus in the field.
        EXPECT_TRUE(dialogo->Visible());
        EXPECT_EQ(dialogo->ActiveControl(), dialogo->E1);
        recusa = false;
        ui::Application->UserClick(dialogo->SpeedButton2);
    });
    EXPECT_EQ(dialogo->ShowModal(), ui::mrOk);
    EXPECT_EQ(saidas, 2);

    runner.OnForm("TFilter5", [&](ui::Form&) {
        ui::Application->UserFocus(dialogo->E1);
        ui::Application->UserClick(dialogo->SpeedButton1);
    });
    EXPECT_EQ(dialogo->ShowModal(), ui::mrCancel);
    EXPECT_EQ(saidas, 3);
}

TEST_F(Plain, FilterOkMerelyCloses) {
    auto* dialogo = ui::Create<TF_Teclas<TFilter>>(ui::Application);
    int saidas = 0;
    dialogo->E1->OnExit = [&](ui::Component*) { ++saidas; };
    runner.OnForm("TFilter", [&](ui::Form&) {
        ui::Application->UserFocus(dialogo->E1);
        ui::Application->UserClick(dialogo->B_OK);
    });
    // A speed button takes no focus: the field was never left.
    EXPECT_EQ(dialogo->ShowModal(), ui::mrCancel);
    EXPECT_FALSE(dialogo->Visible());
}

TEST_F(Plain, ConsultLocalizaRunsThePendingExitAndTitleClickAddsBothMarkers) {
    auto* tela = ui::Create<TF_Teclas<TF_Consult_Form5>>(ui::Application);
    db::Query q("Data_Base");
    q.SQL.Add("SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO");
    db::DataSource ds(&q);
    tela->G1->DataSource = &ds;
    q.Open();
    tela->Show();
    int saidas = 0;
    tela->E1->OnExit = [&](ui::Component*) { ++saidas; };
    ui::Application->UserFocus(tela->E1);
    ui::Application->UserClick(tela->B_Localiza);
    EXPECT_EQ(saidas, 1);

    tela->G1->OnTitleClick = [&](ui::Column* c) { tela->CliqueTitulo(c); };
    tela->G1->AddColumn("CODIGO");
    tela->G1->AddColumn("NOME");
    tela->G1->ClickTitle(1);
    EXPECT_EQ(q.SQL.Lines(), (std::vector<std::string>{"SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO",
                                                        kClausulaWhere, kClausulaOrderBy, "ORDER BY \"NOME\""}));
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "ALFA");
    // A later click replaces only the order section.
    tela->G1->ClickTitle(0);
    EXPECT_EQ(q.SQL.Lines(), (std::vector<std::string>{"SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO",
                                                        kClausulaWhere, kClausulaOrderBy, "ORDER BY \"CODIGO\""}));
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 1);
    tela->G1->DataSource = nullptr;
}

}  // namespace
