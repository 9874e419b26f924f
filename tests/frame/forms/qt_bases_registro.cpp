// A record dialog of each generation worked by a clerk in the Qt window:
// mouse and keyboard only, the store read after. Nothing typed is dropped
// without the question, a dialog only looked at (or a new row left as the
// screen filled it in) asks nothing, a date field takes a typed date
// over its mask and refuses an impossible one in Portuguese, and a number
// field showing zero takes the digits typed in place of the zero however
// the clerk got into it, refuses letters, and gives its value back on Esc.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_DetailGrid2.h"
#include "frame/forms/C_DetailGrid5.h"
#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/U_Erro.h"
#include "frame/forms/U_NumEdit.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "support/loja.h"
#include "support/telas_qt.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// The record dialog of a small invoice register: number, supplier, issue
// date and notes; the screen fills in the date of a new row when it shows.
template <class Base>
class TF_Nota : public Base {
public:
    explicit TF_Nota(ui::Component* owner) : Base(owner) {
        this->Name = "F_Nota";
        this->Caption = "Nota";
        this->SetBounds(0, 0, 560, 380);
        DS = std::make_unique<db::DataSource>();
        E_Nota = Campo("E_Nota", "NOTA", 10, 50, 80, 0);
        E_Fornecedor = Campo("E_Fornecedor", "FORNECEDOR", 10, 80, 300, 1);
        E_Emissao = Campo("E_Emissao", "EMISSAO", 10, 110, 92, 2);
        M_Observacoes = new ui::DBMemo(this);
        M_Observacoes->Name = "M_Observacoes";
        M_Observacoes->Parent = this;
        M_Observacoes->SetBounds(10, 140, 400, 60);
        M_Observacoes->TabOrder = 3;
        M_Observacoes->DataSource = DS.get();
        M_Observacoes->DataField = "OBSERVACAO";
        this->ActiveControl = E_Nota;
        this->FirstTabField = E_Nota;
        ui::NotifyEvent base = this->OnShow;
        this->OnShow = [this, base](ui::Component* s) {
            if (base) base(s);
            if (this->MainTable && this->MainTable->State() == db::dsInsert)
                this->MainTable->FieldByName("EMISSAO").SetAsDateTime(rtl::EncodeDate(2026, 12, 17));
        };
    }
    ~TF_Nota() override {
        for (ui::DBEdit* e : {E_Nota, E_Fornecedor, E_Emissao}) e->DataSource = nullptr;
        M_Observacoes->DataSource = nullptr;
    }
    ui::DBEdit* Campo(const char* nome, const char* campo, int x, int y, int w, int ordem) {
        auto* e = new ui::DBEdit(this);
        e->Name = nome;
        e->Parent = this;
        e->SetBounds(x, y, w, 21);
        e->TabOrder = ordem;
        e->DataSource = DS.get();
        e->DataField = campo;
        return e;
    }
    std::unique_ptr<db::DataSource> DS;
    ui::DBEdit* E_Nota;
    ui::DBEdit* E_Fornecedor;
    ui::DBEdit* E_Emissao;
    ui::DBMemo* M_Observacoes;
};

// The invoice's dialog with its load's weight (a number field of the row)
// and, apart from the row, the kit's number field for a box count that
// starts empty.
class TF_NotaPesada : public TF_Nota<korva::TF_DetailGrid2> {
public:
    explicit TF_NotaPesada(ui::Component* owner) : TF_Nota(owner) {
        E_Peso = Campo("E_Peso", "PESO", 10, 210, 120, 4);
        N_Caixas = new korva::TNumEdit(this);
        N_Caixas->Name = "N_Caixas";
        N_Caixas->Parent = this;
        N_Caixas->Decimals = 0;
        N_Caixas->SetBounds(10, 240, 80, 21);
        N_Caixas->TabOrder = 5;
        N_Caixas->Text = std::string();
    }
    ~TF_NotaPesada() override { E_Peso->DataSource = nullptr; }
    ui::DBEdit* E_Peso;
    korva::TNumEdit* N_Caixas;
};

// The register's list, which opens the dialog on its own query.
template <class Dialogo>
class TF_Notas : public korva::TF_EntryGrid2 {
public:
    explicit TF_Notas(ui::Component* owner) : TF_EntryGrid2(owner) {
        Name = "F_Notas";
        Caption = "Notas de Teste";
        Q_Nota = std::make_unique<db::Query>("Data_Base");
        Q_Nota->SQL.Add("SELECT NOTA, FORNECEDOR, EMISSAO, OBSERVACAO, PESO FROM KORVA.TESTE_NOTA ORDER BY NOTA");
        Q_Nota->CachedUpdates = true;
        Upd.InsertSQL.Add("INSERT INTO KORVA.TESTE_NOTA (NOTA, FORNECEDOR, EMISSAO, OBSERVACAO) "
                          "VALUES (:NOTA, :FORNECEDOR, :EMISSAO, :OBSERVACAO)");
        Upd.ModifySQL.Add("UPDATE KORVA.TESTE_NOTA SET FORNECEDOR = :FORNECEDOR, EMISSAO = :EMISSAO, "
                          "OBSERVACAO = :OBSERVACAO, PESO = :PESO WHERE NOTA = :OLD_NOTA");
        Upd.DeleteSQL.Add("DELETE FROM KORVA.TESTE_NOTA WHERE NOTA = :OLD_NOTA");
        Q_Nota->UpdateObject = &Upd;
    }
    void FormCreate(ui::Component* Sender) override {
        TF_EntryGrid2::FormCreate(Sender);
        MainTable = Q_Nota.get();
        F_Nota = ui::Create<Dialogo>(this);
        F_Nota->DS->SetDataSet(Q_Nota.get());
    }
    void B_NovoClick(ui::Component*) override { F_Nota->NovoRegistro(MainTable); }
    void B_AlteraClick(ui::Component* Sender) override {
        TF_EntryGrid2::B_AlteraClick(Sender);
        F_Nota->AlteraRegistro(MainTable);
    }
    std::unique_ptr<db::Query> Q_Nota;
    db::UpdateSql Upd;
    Dialogo* F_Nota = nullptr;
};

class RegistroNaJanela : public ::testing::Test {
public:
    static void SetUpTestSuite() { teste::IniciaQt("test_forms_bases_qt"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Exec("CREATE TABLE KORVA.TESTE_NOTA (NOTA NUMBER(9) PRIMARY KEY, FORNECEDOR VARCHAR2(40), "
             "EMISSAO DATE, OBSERVACAO VARCHAR2(200), PESO NUMBER(12,3))");
        Exec("INSERT INTO KORVA.TESTE_NOTA VALUES (1234, 'FRIGORIFICO SUL', TO_DATE('22/11/2026', 'DD/MM/YYYY'), "
             "NULL, NULL)");
        Exec("BEGIN KORVA.PKG_KORVA.SET_PROGRAMA('TESTE'); END;");
    }
    void TearDown() override {
        std::vector<ui::ComponentRef> formas;
        for (ui::Form* f : ui::Application->Forms()) formas.push_back(f->Ref());
        for (const ui::ComponentRef& f : formas)
            if (ui::Component* c = f.Get()) c->Free();
        ui::qt::ProcessEvents();
        database.reset();
        conn.reset();
    }
    void Exec(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.ExecSQL();
    }
    // The stored row as one text, for comparing before and after.
    std::string Linhas() {
        db::Query q("Data_Base");
        q.SQL.Add("SELECT NOTA || '|' || FORNECEDOR || '|' || TO_CHAR(EMISSAO, 'DD/MM/YYYY') || '|' || OBSERVACAO "
                  "FROM KORVA.TESTE_NOTA ORDER BY NOTA");
        q.Open();
        std::string s;
        for (; !q.Eof(); q.Next()) s += q.Fields(0).AsString() + "\n";
        return s;
    }
    // Opens the list and, from the dialog's own loop, runs `acoes` once the
    // dialog is up; returns once the dialog closed.
    template <class Lista>
    void NoDialogo(Lista* lista, ui::Control* botao, std::function<void()> acoes) {
        auto* dialogo = lista->F_Nota;
        teste::QuandoModal([acoes, dialogo](QWidget*) {
            acoes();
            // A step that failed may have left the dialog up: end its run
            // without the close question, so the test goes on.
            if (dialogo->Visible()) {
                ADD_FAILURE() << "o diálogo ficou aberto";
                dialogo->OnClose = nullptr;
                dialogo->ModalResult = ui::mrCancel;
            }
        });
        teste::Clica(botao);
        EXPECT_FALSE(lista->F_Nota->Visible());
    }
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

template <class Dialogo>
TF_Notas<Dialogo>* AbreLista() {
    auto* l = ui::Create<TF_Notas<Dialogo>>(ui::Application);
    l->Show();
    ui::qt::ProcessEvents();
    return l;
}

const std::string kPergunta = "Dados alterados. Deseja gravar o registro?";
const std::string k1234 = "1234|FRIGORIFICO SUL|22/11/2026|\n";

template <class Dialogo>
void SoOlharNadaPergunta(RegistroNaJanela& t) {
    auto* lista = AbreLista<Dialogo>();
    ASSERT_TRUE(lista->Q_Nota->Locate("NOTA", 1234));
    teste::Mensagens mensagens;
    // Looked at, its fields visited by mouse and by Tab, then left.
    t.NoDialogo(lista, lista->B_Altera, [&] {
        auto* d = lista->F_Nota;
        EXPECT_EQ(teste::TextoMostrado(d->E_Emissao), "22/11/2026");
        teste::Clica(d->M_Observacoes);
        teste::Clica(d->E_Emissao);
        teste::Tecla(d->E_Emissao, Qt::Key_Tab);
        teste::Clica(d->B_Sair);
    });
    EXPECT_TRUE(mensagens.Textos().empty()) << mensagens.Todas();
    EXPECT_EQ(t.Linhas(), k1234);

    // A new row the screen dated and the clerk left blank: nothing to keep.
    t.NoDialogo(lista, lista->B_Novo, [&] {
        EXPECT_EQ(teste::TextoMostrado(lista->F_Nota->E_Emissao), "17/12/2026");
        teste::Clica(lista->F_Nota->B_Sair);
    });
    EXPECT_TRUE(mensagens.Textos().empty()) << mensagens.Todas();
    EXPECT_EQ(t.Linhas(), k1234);
    lista->Free();
}

TEST_F(RegistroNaJanela, ARowOnlyLookedAtOrANewRowLeftBlankAsksNothing) {
    SoOlharNadaPergunta<TF_Nota<korva::TF_DetailGrid2>>(*this);
    SoOlharNadaPergunta<TF_Nota<korva::TF_DetailGrid5>>(*this);
}

template <class Dialogo>
void DigitadoNaoSePerde(RegistroNaJanela& t, const std::string& geracao) {
    SCOPED_TRACE(geracao);
    t.Exec("UPDATE KORVA.TESTE_NOTA SET OBSERVACAO = NULL");
    auto* lista = AbreLista<Dialogo>();
    ASSERT_TRUE(lista->Q_Nota->Locate("NOTA", 1234));
    {
        // Typed in the notes and left with Sair: asked; "Não" keeps the store.
        teste::Mensagens mensagens({"Não"});
        t.NoDialogo(lista, lista->B_Altera, [&] {
            teste::Clica(lista->F_Nota->M_Observacoes);
            teste::Digita(lista->F_Nota->M_Observacoes, "Carga com avaria");
            teste::Clica(lista->F_Nota->B_Sair);
        });
        EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{kPergunta});
        EXPECT_EQ(t.Linhas(), k1234);
    }
    {
        // The same with "Sim": the notes are stored, the rest as it was.
        teste::Mensagens mensagens({"Sim"});
        t.NoDialogo(lista, lista->B_Altera, [&] {
            teste::Clica(lista->F_Nota->M_Observacoes);
            teste::Digita(lista->F_Nota->M_Observacoes, "Carga com avaria");
            teste::Clica(lista->F_Nota->B_Sair);
        });
        EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{kPergunta});
        EXPECT_EQ(t.Linhas(), "1234|FRIGORIFICO SUL|22/11/2026|Carga com avaria\n");
    }
    {
        // "Cancelar" keeps the dialog with the typed text; Sair asks again.
        teste::Mensagens mensagens({"Cancelar", "Não"});
        t.NoDialogo(lista, lista->B_Altera, [&] {
            teste::Clica(lista->F_Nota->E_Fornecedor);
            teste::Tecla(lista->F_Nota->E_Fornecedor, Qt::Key_End);
            teste::Digita(lista->F_Nota->E_Fornecedor, " LTDA");
            teste::Clica(lista->F_Nota->B_Sair);
            EXPECT_TRUE(lista->F_Nota->Visible());
            EXPECT_EQ(teste::TextoMostrado(lista->F_Nota->E_Fornecedor), "FRIGORIFICO SUL LTDA");
            teste::Clica(lista->F_Nota->B_Sair);
        });
        EXPECT_EQ(mensagens.Textos(), (std::vector<std::string>{kPergunta, kPergunta}));
        EXPECT_EQ(t.Linhas(), "1234|FRIGORIFICO SUL|22/11/2026|Carga com avaria\n");
    }
    lista->Free();
}

TEST_F(RegistroNaJanela, TextTypedAndLeftWithSairIsAskedAbout) {
    DigitadoNaoSePerde<TF_Nota<korva::TF_DetailGrid2>>(*this, "2");
    DigitadoNaoSePerde<TF_Nota<korva::TF_DetailGrid5>>(*this, "5");
}

template <class Dialogo>
void DataNaMascara(RegistroNaJanela& t, const std::string& geracao) {
    SCOPED_TRACE(geracao);
    t.Exec("UPDATE KORVA.TESTE_NOTA SET EMISSAO = TO_DATE('22/11/2026', 'DD/MM/YYYY')");
    auto* lista = AbreLista<Dialogo>();
    ASSERT_TRUE(lista->Q_Nota->Locate("NOTA", 1234));
    teste::Mensagens mensagens;
    t.NoDialogo(lista, lista->B_Altera, [&] {
        auto* d = lista->F_Nota;
        // Clicked into and typed over: the date takes the digits in place.
        teste::Clica(d->E_Emissao);
        teste::Tecla(d->E_Emissao, Qt::Key_Home);
        teste::Digita(d->E_Emissao, "31022027");
        EXPECT_EQ(teste::TextoMostrado(d->E_Emissao), "31/02/2027");
        // Leaving with Enter refuses it in Portuguese and keeps the focus.
        teste::Tecla(d->E_Emissao, Qt::Key_Return);
        EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{"'31/02/2027' não é uma data válida"});
        EXPECT_EQ(d->ActiveControl(), d->E_Emissao);
        // Delete blanks the selected day; typed again, Enter moves on to the notes.
        teste::Tecla(d->E_Emissao, Qt::Key_Home);
        teste::Tecla(d->E_Emissao, Qt::Key_Right, Qt::ShiftModifier);
        teste::Tecla(d->E_Emissao, Qt::Key_Right, Qt::ShiftModifier);
        teste::Tecla(d->E_Emissao, Qt::Key_Delete);
        EXPECT_EQ(teste::TextoMostrado(d->E_Emissao), "__/02/2027");
        teste::Digita(d->E_Emissao, "28");
        teste::Tecla(d->E_Emissao, Qt::Key_Return);
        EXPECT_EQ(mensagens.Textos().size(), 1u) << mensagens.Todas();
        EXPECT_EQ(d->ActiveControl(), d->M_Observacoes);
        teste::Clica(d->B_Grava);
    });
    EXPECT_EQ(mensagens.Textos().size(), 1u) << mensagens.Todas();
    EXPECT_EQ(t.Linhas(), "1234|FRIGORIFICO SUL|28/02/2027|\n");

    // Emptied with Delete over the whole field, the date is stored empty.
    t.NoDialogo(lista, lista->B_Altera, [&] {
        auto* d = lista->F_Nota;
        teste::Clica(d->E_Emissao);
        teste::Tecla(d->E_Emissao, Qt::Key_A, Qt::ControlModifier);
        teste::Tecla(d->E_Emissao, Qt::Key_Delete);
        EXPECT_EQ(teste::TextoMostrado(d->E_Emissao), "__/__/____");
        teste::Clica(d->B_Grava);
    });
    EXPECT_EQ(t.Linhas(), "1234|FRIGORIFICO SUL||\n");
    lista->Free();
}

// An impossible date left with Tab, refused in the library's own error box
// (the handler the library installs): after its OK the clerk types over the
// date in place, and the mended date is what the save stores.
TEST_F(RegistroNaJanela, ADateRefusedInTheLibrarysErrorBoxIsMendedByTypingOverIt) {
    auto* erro = ui::Create<korva::TF_Erro>(ui::Application);
    auto anterior = ui::Application->SetExceptionHandler(
        [erro](ui::Component* sender, const std::exception& e) { erro->Translate(sender, e); });
    rtl::ScopeExit devolve([&] { ui::Application->SetExceptionHandler(std::move(anterior)); });
    std::vector<std::string> mostradas;
    // Each time the error box comes up, its text is kept and its OK clicked.
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!erro->Visible() || !m || m != ui::qt::WidgetOf(erro)) return;
        if (mostradas.size() > 3) return;  // a loop of refusals: the expectations tell
        mostradas.push_back(erro->Memo1->Text());
        teste::Clica(erro->SpeedButton1);
    });
    vigia.start();
    auto* lista = AbreLista<TF_Nota<korva::TF_DetailGrid2>>();
    ASSERT_TRUE(lista->Q_Nota->Locate("NOTA", 1234));
    NoDialogo(lista, lista->B_Altera, [&] {
        auto* d = lista->F_Nota;
        teste::Clica(d->E_Emissao);
        teste::Tecla(d->E_Emissao, Qt::Key_Home);
        teste::Digita(d->E_Emissao, "31022027");
        teste::Tecla(d->E_Emissao, Qt::Key_Tab);
        ASSERT_EQ(mostradas.size(), 1u);
        EXPECT_NE(mostradas[0].find("'31/02/2027' não é uma data válida"), std::string::npos) << mostradas[0];
        EXPECT_EQ(d->ActiveControl(), d->E_Emissao);
        // Typed over in place: no further refusal while typing.
        teste::Tecla(d->E_Emissao, Qt::Key_Home);
        teste::Digita(d->E_Emissao, "28");
        EXPECT_EQ(mostradas.size(), 1u) << mostradas.back();
        EXPECT_EQ(teste::TextoMostrado(d->E_Emissao), "28/02/2027");
        teste::Tecla(d->E_Emissao, Qt::Key_Tab);
        EXPECT_EQ(mostradas.size(), 1u) << mostradas.back();
        EXPECT_EQ(d->ActiveControl(), d->M_Observacoes);
        teste::Clica(d->B_Grava);
    });
    EXPECT_EQ(Linhas(), "1234|FRIGORIFICO SUL|28/02/2027|\n");
    lista->Free();
}

TEST_F(RegistroNaJanela, ADateFieldTakesTypedDatesOverItsMask) {
    DataNaMascara<TF_Nota<korva::TF_DetailGrid2>>(*this, "2");
    DataNaMascara<TF_Nota<korva::TF_DetailGrid5>>(*this, "5");
}

// The stored weight of invoice 1234.
std::string PesoGuardado() {
    db::Query q("Data_Base");
    q.SQL.Add("SELECT NVL(TO_CHAR(PESO), '-') FROM KORVA.TESTE_NOTA WHERE NOTA = 1234");
    q.Open();
    return q.Fields(0).AsString();
}

// Typed into a field that shows zero: the digits are the number, whether the
// clerk came by Tab or clicked anywhere in the field (the click may leave the
// caret before the zero).
TEST_F(RegistroNaJanela, DigitsTypedIntoAFieldShowingZeroAreTheNumber) {
    Exec("UPDATE KORVA.TESTE_NOTA SET PESO = 0");
    auto* lista = AbreLista<TF_NotaPesada>();
    ASSERT_TRUE(lista->Q_Nota->Locate("NOTA", 1234));
    enum class Entrada { Tab, CliqueEsquerda, CliqueDireita };
    struct Caso {
        const char* nome;
        bool doKit;  // the box count, else the row's weight
        Entrada entrada;
    };
    const std::vector<Caso> casos = {
        {"peso por Tab", false, Entrada::Tab},
        {"peso clicado à esquerda", false, Entrada::CliqueEsquerda},
        {"peso clicado à direita", false, Entrada::CliqueDireita},
        {"caixas por Tab", true, Entrada::Tab},
        {"caixas clicadas à esquerda", true, Entrada::CliqueEsquerda},
        {"caixas clicadas à direita", true, Entrada::CliqueDireita},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::Mensagens mensagens({"Não"});
        lista->F_Nota->N_Caixas->Text = std::string();
        std::string mostrado;
        NoDialogo(lista, lista->B_Altera, [&] {
            TF_NotaPesada& d = *lista->F_Nota;
            ui::Control* campo = c.doKit ? static_cast<ui::Control*>(d.N_Caixas) : d.E_Peso;
            ui::Control* antes = c.doKit ? static_cast<ui::Control*>(d.E_Peso) : d.M_Observacoes;
            QWidget* w = teste::WidgetDe(campo);
            switch (c.entrada) {
                case Entrada::Tab:
                    teste::Clica(antes);
                    teste::Tecla(antes, Qt::Key_Tab);
                    break;
                case Entrada::CliqueEsquerda: teste::Clica(w, 3, w->height() / 2); break;
                case Entrada::CliqueDireita: teste::Clica(w, w->width() - 3, w->height() / 2); break;
            }
            teste::Digita(campo, "30");
            mostrado = teste::TextoMostrado(campo);
            teste::Clica(d.B_Sair);
        });
        EXPECT_EQ(mostrado, "30");
        EXPECT_EQ(PesoGuardado(), "0");
    }
    lista->Free();
}

// Letters typed into the weight do not go in; pasted, the field refuses to
// be left with them, and Esc gives the weight back and leaves the dialog
// without a question. The kit's field gives back its value on Esc too.
TEST_F(RegistroNaJanela, EscGivesANumberFieldBackItsValueAndTheDialogLeaves) {
    Exec("UPDATE KORVA.TESTE_NOTA SET PESO = 18450.5");
    auto* lista = AbreLista<TF_NotaPesada>();
    ASSERT_TRUE(lista->Q_Nota->Locate("NOTA", 1234));
    TF_NotaPesada& d = *lista->F_Nota;
    {
        teste::Mensagens mensagens;
        NoDialogo(lista, lista->B_Altera, [&] {
            teste::Clica(d.E_Peso);
            teste::Tecla(d.E_Peso, Qt::Key_End);
            const std::string peso = teste::TextoMostrado(d.E_Peso);
            teste::Digita(d.E_Peso, "abc");
            EXPECT_EQ(teste::TextoMostrado(d.E_Peso), peso);
            ui::Clipboard().SetAsText("abc");
            d.E_Peso->SelectAll();
            teste::Tecla(d.E_Peso, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(teste::TextoMostrado(d.E_Peso), "abc");
            teste::Tecla(d.E_Peso, Qt::Key_Tab);
            EXPECT_TRUE(d.E_Peso->Focused());
            EXPECT_EQ(mensagens.Textos().size(), 1u) << mensagens.Todas();
            teste::Tecla(d.E_Peso, Qt::Key_Escape);
        });
        EXPECT_EQ(mensagens.Textos().size(), 1u) << mensagens.Todas();
        EXPECT_EQ(PesoGuardado(), "18450,5");
    }
    {
        teste::Mensagens mensagens;
        NoDialogo(lista, lista->B_Altera, [&] {
            teste::Clica(d.N_Caixas);
            teste::Digita(d.N_Caixas, "12");
            EXPECT_EQ(d.N_Caixas->Value(), 12);
            teste::Tecla(d.N_Caixas, Qt::Key_Escape);
        });
        EXPECT_EQ(d.N_Caixas->Value(), 0);
        EXPECT_TRUE(mensagens.Textos().empty()) << mensagens.Todas();
        EXPECT_EQ(PesoGuardado(), "18450,5");
    }
    lista->Free();
}

}  // namespace
