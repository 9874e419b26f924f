// Number fields of the screen kit worked in the Qt window: a field showing
// zero takes what is typed in place of the zero however the clerk got into
// it, letters never go into a number field, and Esc gives the field back its
// value before the record dialog leaves, with the store as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_DetailGrid2.h"
#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/U_NumEdit.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "support/loja.h"
#include "support/telas_qt.h"

#include <QtWidgets/QWidget>

namespace {

// A weighing dialog: the ticket's number, its weight (a number field of the
// row) and, apart from the row, the kit's number field for a box count that
// starts empty.
class TF_Pesagem : public korva::TF_DetailGrid2 {
public:
    explicit TF_Pesagem(ui::Component* owner) : TF_DetailGrid2(owner) {
        Name = "F_Pesagem";
        Caption = "Pesagem";
        DS = std::make_unique<db::DataSource>();
        E_Ticket = Campo("E_Ticket", "TICKET", 10, 50, 0);
        E_Peso = Campo("E_Peso", "PESO", 10, 80, 1);
        N_Caixas = new korva::TNumEdit(this);
        N_Caixas->Name = "N_Caixas";
        N_Caixas->Parent = this;
        N_Caixas->Decimals = 0;
        N_Caixas->SetBounds(10, 110, 80, 21);
        N_Caixas->TabOrder = 2;
        N_Caixas->Text = std::string();
        FirstTabField = E_Ticket;
    }
    ~TF_Pesagem() override {
        for (ui::DBEdit* e : {E_Ticket, E_Peso}) e->DataSource = nullptr;
    }
    ui::DBEdit* Campo(const char* nome, const char* campo, int x, int y, int ordem) {
        auto* e = new ui::DBEdit(this);
        e->Name = nome;
        e->Parent = this;
        e->SetBounds(x, y, 120, 21);
        e->TabOrder = ordem;
        e->DataSource = DS.get();
        e->DataField = campo;
        return e;
    }
    std::unique_ptr<db::DataSource> DS;
    ui::DBEdit* E_Ticket;
    ui::DBEdit* E_Peso;
    korva::TNumEdit* N_Caixas;
};

class TF_Pesagens : public korva::TF_EntryGrid2 {
public:
    explicit TF_Pesagens(ui::Component* owner) : TF_EntryGrid2(owner) {
        Name = "F_Pesagens";
        Caption = "Pesagens";
        Q_Pesagem = std::make_unique<db::Query>("Data_Base");
        Q_Pesagem->SQL.Add("SELECT TICKET, PESO FROM KORVA.TESTE_PESAGEM ORDER BY TICKET");
        Q_Pesagem->CachedUpdates = true;
        Upd.ModifySQL.Add("UPDATE KORVA.TESTE_PESAGEM SET PESO = :PESO WHERE TICKET = :OLD_TICKET");
        Q_Pesagem->UpdateObject = &Upd;
    }
    void FormCreate(ui::Component* Sender) override {
        TF_EntryGrid2::FormCreate(Sender);
        MainTable = Q_Pesagem.get();
        F_Pesagem = ui::Create<TF_Pesagem>(this);
        F_Pesagem->DS->SetDataSet(Q_Pesagem.get());
    }
    void B_AlteraClick(ui::Component* Sender) override {
        TF_EntryGrid2::B_AlteraClick(Sender);
        F_Pesagem->AlteraRegistro(MainTable);
    }
    std::unique_ptr<db::Query> Q_Pesagem;
    db::UpdateSql Upd;
    TF_Pesagem* F_Pesagem = nullptr;
};

class NumeroNaJanela : public ::testing::Test {
public:
    static void SetUpTestSuite() { teste::IniciaQt("test_forms_bases_qt"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Exec("CREATE TABLE KORVA.TESTE_PESAGEM (TICKET NUMBER(9) PRIMARY KEY, PESO NUMBER(12,3))");
        Exec("INSERT INTO KORVA.TESTE_PESAGEM VALUES (7001, 0)");
        Exec("INSERT INTO KORVA.TESTE_PESAGEM VALUES (7002, 18450.5)");
        lista = ui::Create<TF_Pesagens>(ui::Application);
        lista->Show();
        ui::qt::ProcessEvents();
    }
    void TearDown() override {
        if (lista) lista->Free();
        ui::qt::ProcessEvents();
        database.reset();
        conn.reset();
    }
    void Exec(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.ExecSQL();
    }
    std::string Linhas() {
        db::Query q("Data_Base");
        q.SQL.Add("SELECT TICKET || '|' || PESO FROM KORVA.TESTE_PESAGEM ORDER BY TICKET");
        q.Open();
        std::string s;
        for (; !q.Eof(); q.Next()) s += q.Fields(0).AsString() + "\n";
        return s;
    }
    // "Altera" on ticket `ticket`; `acoes` runs in the dialog's own loop.
    void NoDialogo(int ticket, std::function<void(TF_Pesagem&)> acoes) {
        ASSERT_TRUE(lista->Q_Pesagem->Locate("TICKET", ticket));
        TF_Pesagem* d = lista->F_Pesagem;
        teste::QuandoModal([acoes, d](QWidget*) {
            acoes(*d);
            if (d->Visible()) {
                ADD_FAILURE() << "o diálogo ficou aberto";
                d->OnClose = nullptr;
                d->ModalResult = ui::mrCancel;
            }
        });
        teste::Clica(lista->B_Altera);
        EXPECT_FALSE(d->Visible());
    }
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    TF_Pesagens* lista = nullptr;
};

const std::string kPesagens = "7001|0\n7002|18450,5\n";

// Typed into a field that shows zero: the digits are the number, whether the
// clerk came by Tab or clicked anywhere in the field (the click may leave the
// caret before the zero).
TEST_F(NumeroNaJanela, DigitsTypedIntoAFieldShowingZeroAreTheNumber) {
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
        lista->F_Pesagem->N_Caixas->Text = std::string();
        std::string mostrado;
        NoDialogo(7001, [&](TF_Pesagem& d) {
            ui::Control* campo = c.doKit ? static_cast<ui::Control*>(d.N_Caixas) : d.E_Peso;
            ui::Control* antes = c.doKit ? static_cast<ui::Control*>(d.E_Peso) : d.E_Ticket;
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
        EXPECT_EQ(Linhas(), kPesagens);
    }
}

// Letters typed into the weight do not go in; pasted, the field refuses to
// be left with them, and Esc gives the weight back and leaves the dialog
// without a question. The kit's field gives back its value on Esc too.
TEST_F(NumeroNaJanela, EscGivesANumberFieldBackItsValueAndTheDialogLeaves) {
    {
        teste::Mensagens mensagens;
        NoDialogo(7002, [&](TF_Pesagem& d) {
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
        EXPECT_EQ(Linhas(), kPesagens);
    }
    {
        teste::Mensagens mensagens;
        TF_Pesagem* d = lista->F_Pesagem;
        NoDialogo(7002, [&](TF_Pesagem& dialogo) {
            teste::Clica(dialogo.N_Caixas);
            teste::Digita(dialogo.N_Caixas, "12");
            EXPECT_EQ(dialogo.N_Caixas->Value(), 12);
            teste::Tecla(dialogo.N_Caixas, Qt::Key_Escape);
        });
        EXPECT_EQ(d->N_Caixas->Value(), 0);
        EXPECT_TRUE(mensagens.Textos().empty()) << mensagens.Todas();
        EXPECT_EQ(Linhas(), kPesagens);
    }
}

}  // namespace
