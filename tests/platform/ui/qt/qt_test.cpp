// The Qt front under the offscreen platform: what a person does on the
// widgets reaches the model (clicks, typing, accelerators, closing, focus
// refusals), modal forms and message boxes run real nested loops, and the
// widgets show what the model holds (captions, states, alignment, grid rows
// with their custom-draw colours).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/menus.h"
#include "platform/ui/application.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/language.h"
#include "platform/ui/qt/qt.h"
#include "platform/ui/stdctrls.h"
#include "support/telas_qt.h"

using namespace ui;

// The system's font configuration keeps caches for the life of the process;
// the leak checker of sanitizer builds need not report them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace {

struct Freer {
    void operator()(Component* c) const {
        if (c) c->Free();
    }
};
template <class T>
using Owned = std::unique_ptr<T, Freer>;

// A list of one NUMERO column, its rows stored in the order given.
struct Numeros {
    db::MemTable table;
    db::DataSource ds;
    explicit Numeros(std::initializer_list<int> numeros) {
        table.FieldDefs.Add("NUMERO", db::FieldType::Integer);
        table.CreateDataSet();
        for (int n : numeros) table.AppendRecord({rtl::Variant(n)});
        table.First();
        ds.SetDataSet(&table);
    }
    // The list shown by a table view of its "Número" on a grid of `f` at
    // `bounds`; a double click keeps the NUMERO it opened in `opened`.
    GridTableView* Show(Form* f, const TRect& bounds) {
        auto* view = new GridTableView(f);
        view->Name = "view_Notas";
        view->DataSource = &ds;
        view->CreateColumn("view_NotasNUMERO", "NUMERO", "Número");
        view->OnDblClick = [this](Component*) { opened.push_back(table.FieldByName("NUMERO").AsInteger()); };
        auto* grid = new Grid(f);
        grid->Name = "Grid";
        grid->Parent = f;
        grid->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        grid->ActiveView = view;
        return view;
    }
    std::vector<int> opened;
};

class QtFront : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_ui_qt";
        static char* argv[] = {name, nullptr};
        qt::Start(argc, argv);
    }

    Owned<Form> NewForm(const std::string& caption = "Teste") {
        Owned<Form> f(Create<Form>(Application));
        f->Name = "F_Teste";
        f->Caption = caption;
        f->SetBounds(0, 0, 400, 300);
        return f;
    }

    template <class T>
    T* Add(Form* form, Control* parent, const std::string& name) {
        auto* c = new T(form);
        c->Name = name;
        c->Parent = parent;
        return c;
    }

    template <class W>
    W* WidgetOf(Component* c) {
        qt::ProcessEvents();
        return qobject_cast<W*>(qt::WidgetOf(c));
    }

    // The shared input driver (tests/support/telas_qt.h) under the names
    // these tests were written with.
    static void WhenModal(std::function<void(QWidget*)> action) { teste::QuandoModal(std::move(action)); }

    // Key presses sent straight to the widget, accented letters included.
    static void Type(QWidget* w, const QString& text) {
        for (QChar ch : text) {
            int key = ch.toUpper().unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &release);
        }
    }

    // Mouse and keys as the window system delivers them: through the
    // window's handle, so Qt routes them to the widget under the mouse or
    // with the focus, as in a session at a real display.
    static void Click(QWidget* w, QPoint at = QPoint(-1, -1)) {
        if (at.x() < 0) teste::Clica(w);
        else teste::Clica(w, at.x(), at.y());
    }
    static void DoubleClick(QWidget* w, QPoint at) { teste::CliqueDuplo(w, at.x(), at.y()); }
    static void Keys(QWidget* anyInWindow, const QString& text) { teste::Digita(anyInWindow, text.toStdString()); }
    static void Key(QWidget* anyInWindow, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        teste::Tecla(anyInWindow, key, mods);
    }

    void TearDown() override { qt::ProcessEvents(); }
};

TEST_F(QtFront, ClickOnTheQtButtonRunsTheModelHandlerOnlyWhileEnabled) {
    auto f = NewForm();
    auto* b = Add<Button>(f.get(), f.get(), "B_Novo");
    b->Caption = "&Novo";
    b->SetBounds(10, 10, 80, 25);
    int clicks = 0;
    b->OnClick = [&](Component*) { ++clicks; };
    f->Show();

    auto* w = WidgetOf<QPushButton>(b);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->text(), QStringLiteral("&Novo"));
    EXPECT_EQ(w->geometry(), QRect(10, 10, 80, 25));
    QTest::mouseClick(w, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f->ActiveControl(), b);  // the click focused it first

    b->Enabled = false;
    EXPECT_FALSE(w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(QtFront, AcceleratorAndKeysGoThroughTheModel) {
    auto f = NewForm();
    auto* e = Add<Edit>(f.get(), f.get(), "E_Nome");
    e->SetBounds(10, 10, 120, 21);
    e->CharCase = CharCase::ecUpperCase;
    e->MaxLength = 5;
    auto* b = Add<Button>(f.get(), f.get(), "B_Sair");
    b->Caption = "&Sair";
    b->SetBounds(10, 40, 80, 25);
    int clicks = 0;
    b->OnClick = [&](Component*) { ++clicks; };
    f->Show();
    QWidget* window = qt::WidgetOf(f.get());
    auto* le = WidgetOf<QLineEdit>(e);
    ASSERT_NE(le, nullptr);
    ASSERT_EQ(f->ActiveControl(), e);

    // Typing obeys the model's case and length rules; the widget shows it.
    Type(le, QStringLiteral("açúcar"));
    EXPECT_EQ(e->Text(), "AÇÚCA");
    EXPECT_EQ(le->text(), QStringLiteral("AÇÚCA"));
    EXPECT_EQ(le->cursorPosition(), 5);
    QTest::keyClick(le, Qt::Key_Backspace);
    EXPECT_EQ(e->Text(), "AÇÚC");

    // Alt+S is the button's accelerator: the model clicks it.
    QTest::keyClick(window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

// Two lists on one page, each with its "&Adiciona": the letter acts on the
// list the clerk is in, and on the first list from anywhere else.
// The letter of a tab's caption opens its page from the keyboard, as a
// click on the tab does, with the page control's events; a hidden tab does not
// answer to it.
TEST_F(QtFront, TheLetterOfATabOpensItsPage) {
    auto f = NewForm();
    auto* paginas = Add<PageControl>(f.get(), f.get(), "pgPaginas");
    paginas->SetBounds(4, 4, 380, 200);
    auto pagina = [&](const char* nome, const char* titulo) {
        auto* p = new TabSheet(f.get());
        p->Name = nome;
        p->Caption = titulo;
        p->PageControl = paginas;
        return p;
    };
    TabSheet* itens = pagina("tsItens", "I&tens");
    TabSheet* oculta = pagina("tsOculta", "&Oculta");
    TabSheet* impostos = pagina("tsImpostos", "Imp&ostos");
    oculta->TabVisible = false;
    auto* campo = Add<Edit>(f.get(), itens, "E_Campo");
    campo->SetBounds(8, 8, 120, 21);
    std::vector<std::string> mudancas;
    paginas->OnChange = [&](Component*) { mudancas.push_back(paginas->ActivePage()->Name()); };
    paginas->ActivePage = itens;
    f->Show();
    QWidget* window = qt::WidgetOf(f.get());
    Click(qt::WidgetOf(campo));
    ASSERT_EQ(f->ActiveControl(), campo);
    Key(window, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(paginas->ActivePage(), impostos);
    Key(window, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(paginas->ActivePage(), itens);
    EXPECT_EQ(mudancas, (std::vector<std::string>{"tsImpostos", "tsItens"}));
}

TEST_F(QtFront, AnAcceleratorTwoGroupsShareActsInTheGroupOfTheFocus) {
    auto f = NewForm();
    auto* nome = Add<Edit>(f.get(), f.get(), "E_Nome");
    nome->SetBounds(10, 4, 120, 21);
    std::vector<std::string> clicados;
    std::vector<Edit*> campos;
    for (const char* grupo : {"Distribuicao", "Titulos"}) {
        auto* g = Add<GroupBox>(f.get(), f.get(), std::string("grp") + grupo);
        g->SetBounds(10, 30 + 110 * static_cast<int>(campos.size()), 360, 100);
        auto* campo = Add<Edit>(f.get(), g, std::string("E_") + grupo);
        campo->SetBounds(8, 20, 120, 21);
        campos.push_back(campo);
        auto* adiciona = Add<Button>(f.get(), g, std::string("B_Adiciona") + grupo);
        adiciona->Caption = "&Adiciona";
        adiciona->SetBounds(200, 20, 80, 25);
        adiciona->OnClick = [&clicados, grupo](Component*) { clicados.push_back(grupo); };
    }
    f->Show();
    QWidget* window = qt::WidgetOf(f.get());
    ASSERT_EQ(f->ActiveControl(), nome);
    Key(window, Qt::Key_A, Qt::AltModifier);
    Click(qt::WidgetOf(campos[1]));
    ASSERT_EQ(f->ActiveControl(), campos[1]);
    Key(window, Qt::Key_A, Qt::AltModifier);
    Click(qt::WidgetOf(campos[0]));
    Key(window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicados, (std::vector<std::string>{"Distribuicao", "Titulos", "Distribuicao"}));
}

TEST_F(QtFront, TypingInADataAwareEditChangesTheDatasetField) {
    db::MemTable table;
    table.FieldDefs.Add("NOME", db::FieldType::String, 40);
    table.CreateDataSet();
    table.AppendRecord({rtl::Variant("Antigo")});
    db::DataSource ds;
    ds.SetDataSet(&table);

    auto f = NewForm();
    auto* e = Add<DBEdit>(f.get(), f.get(), "E_Nome");
    e->SetBounds(10, 10, 120, 21);
    e->DataSource = &ds;
    e->DataField = "NOME";
    auto* other = Add<Edit>(f.get(), f.get(), "E_Outro");
    other->SetBounds(10, 40, 120, 21);
    f->Show();
    auto* le = WidgetOf<QLineEdit>(e);
    ASSERT_NE(le, nullptr);
    EXPECT_EQ(le->text(), QStringLiteral("Antigo"));

    QTest::mouseClick(le, Qt::LeftButton);
    ASSERT_EQ(f->ActiveControl(), e);
    QTest::keyClick(le, Qt::Key_End);
    Type(le, QStringLiteral(" Novo"));
    EXPECT_EQ(table.State(), db::DataSetState::Edit);
    QTest::keyClick(le, Qt::Key_Tab);  // leaving the edit writes the field
    EXPECT_EQ(f->ActiveControl(), other);
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Antigo Novo");

    // And the other way: the field changed in code shows in the widget.
    table.Edit();
    table.FieldByName("NOME").SetAsString("Outro valor");
    qt::ProcessEvents();
    EXPECT_EQ(le->text(), QStringLiteral("Outro valor"));
}

// A number shows its field's display text while the edit is not focused
// (display format, grouping) and the field's edit text while it is, as the
// grid beside it shows the same value; a new format of the field shows at once.
TEST_F(QtFront, ADataAwareNumberEditShowsItsFieldsFormatFocusedOrNot) {
    db::MemTable table;
    table.FieldDefs.Add("UNITARIO", db::FieldType::Float);
    table.FieldDefs.Add("TOTAL", db::FieldType::Float);
    table.CreateDataSet();
    table.FieldByName("UNITARIO").DisplayFormat = ",0.0000000";
    table.FieldByName("TOTAL").DisplayFormat = ",0.00";
    table.AppendRecord({rtl::Variant(1046.60375), rtl::Variant(932.08)});
    db::DataSource ds;
    ds.SetDataSet(&table);

    auto f = NewForm();
    auto* unitario = Add<DBEdit>(f.get(), f.get(), "E_Unitario");
    unitario->SetBounds(10, 10, 120, 21);
    unitario->DataSource = &ds;
    unitario->DataField = "UNITARIO";
    auto* total = Add<DBEdit>(f.get(), f.get(), "E_Total");
    total->SetBounds(10, 40, 120, 21);
    total->DataSource = &ds;
    total->DataField = "TOTAL";
    f->Show();
    auto* le = WidgetOf<QLineEdit>(unitario);
    auto* leTotal = WidgetOf<QLineEdit>(total);
    ASSERT_NE(le, nullptr);
    QTest::mouseClick(leTotal, Qt::LeftButton);
    ASSERT_EQ(f->ActiveControl(), total);
    EXPECT_EQ(le->text(), QStringLiteral("1.046,6037500"));
    EXPECT_EQ(leTotal->text(), QStringLiteral("932,08"));

    QTest::mouseClick(le, Qt::LeftButton);
    ASSERT_EQ(f->ActiveControl(), unitario);
    EXPECT_EQ(le->text(), QStringLiteral("1046,6037500"));
    EXPECT_EQ(leTotal->text(), QStringLiteral("932,08"));

    // Typed and left, the new value reads in the field's format again.
    QTest::keyClick(le, Qt::Key_A, Qt::ControlModifier);
    Type(le, QStringLiteral("46,60375"));
    QTest::keyClick(le, Qt::Key_Tab);
    ASSERT_EQ(f->ActiveControl(), total);
    EXPECT_DOUBLE_EQ(table.FieldByName("UNITARIO").AsFloat(), 46.60375);
    EXPECT_EQ(le->text(), QStringLiteral("46,6037500"));

    // The screen gives the field another format: the edit follows it at once,
    // as the grid does when it paints.
    table.FieldByName("UNITARIO").DisplayFormat = ",0.000";
    qt::ProcessEvents();
    EXPECT_EQ(le->text(), QStringLiteral("46,604"));
    EXPECT_EQ(table.FieldByName("UNITARIO").DisplayText(), "46,604");
}

// A grid without columns of its own (a search list) makes each field's
// column as wide as the field's text size, so a bank's name reads whole.
TEST_F(QtFront, AGridsOwnColumnsTakeTheWidthOfTheirFieldsText) {
    db::MemTable table;
    table.FieldDefs.Add("Banco", db::FieldType::String, 40);
    table.FieldDefs.Add("Código", db::FieldType::Integer);
    table.CreateDataSet();
    table.AppendRecord({rtl::Variant("BANCO DO ESTADO DO RIO GRANDE DO SUL"), rtl::Variant(41)});
    db::DataSource ds;
    ds.SetDataSet(&table);
    auto f = NewForm();
    f->SetBounds(0, 0, 600, 300);
    auto* grid = Add<DBGrid>(f.get(), f.get(), "DBGrid1");
    grid->SetBounds(4, 4, 580, 200);
    grid->DataSource = &ds;
    f->Show();
    qt::ProcessEvents();
    auto* tabela = qobject_cast<QTableView*>(teste::WidgetDe(grid));
    ASSERT_NE(tabela, nullptr);
    const int banco = teste::ColunaGrade(grid, "Banco");
    ASSERT_GE(banco, 0);
    const QString nome = QString::fromUtf8("BANCO DO ESTADO DO RIO GRANDE DO SUL");
    EXPECT_EQ(tabela->model()->index(0, banco).data().toString(), nome);
    EXPECT_GE(tabela->horizontalHeader()->sectionSize(banco), tabela->fontMetrics().horizontalAdvance(nome));
}

TEST_F(QtFront, ARefusedExitKeepsTheFocusWhereItWas) {
    auto f = NewForm();
    auto* e1 = Add<Edit>(f.get(), f.get(), "E_Um");
    e1->SetBounds(10, 10, 120, 21);
    auto* e2 = Add<Edit>(f.get(), f.get(), "E_Dois");
    e2->SetBounds(10, 40, 120, 21);
    bool refuse = true;
    e1->OnExit = [&](Component*) {
        if (refuse) throw rtl::EAbort();
    };
    f->Show();
    auto* w2 = WidgetOf<QLineEdit>(e2);
    ASSERT_EQ(f->ActiveControl(), e1);
    QTest::mouseClick(w2, Qt::LeftButton);
    EXPECT_EQ(f->ActiveControl(), e1);
    EXPECT_EQ(QApplication::focusWidget(), qt::WidgetOf(e1));
    refuse = false;
    QTest::mouseClick(w2, Qt::LeftButton);
    EXPECT_EQ(f->ActiveControl(), e2);
    EXPECT_EQ(QApplication::focusWidget(), w2);
}

TEST_F(QtFront, ModalFormReturnsTheResultOfTheButtonPressedInItsLoop) {
    auto f = NewForm("Confirma");
    auto* ok = Add<Button>(f.get(), f.get(), "B_OK");
    ok->Caption = "OK";
    ok->ModalResult = mrOk;
    ok->SetBounds(10, 10, 75, 25);
    int closes = 0;
    f->OnClose = [&](Component*, CloseAction&) { ++closes; };

    WhenModal([&](QWidget* m) {
        EXPECT_EQ(m, qt::WidgetOf(f.get()));
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Confirma"));
        QTest::mouseClick(qobject_cast<QPushButton*>(qt::WidgetOf(ok)), Qt::LeftButton);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(qt::WidgetOf(f.get())->isVisible());

    // The close box: the close query may refuse, then the run ends with Cancel.
    int queries = 0;
    f->OnCloseQuery = [&](Component*, bool& can) { can = ++queries > 1; };
    WhenModal([&](QWidget* m) {
        m->close();
        EXPECT_TRUE(m->isVisible());
        EXPECT_TRUE(f->Visible());
        m->close();
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(queries, 2);
}

TEST_F(QtFront, NestedModalRunsEndInnermostFirst) {
    auto outer = NewForm("Externo");
    auto* open = Add<Button>(outer.get(), outer.get(), "B_Abre");
    open->SetBounds(10, 10, 75, 25);
    auto inner = NewForm("Interno");
    inner->Name = "F_Interno";
    auto* yes = Add<Button>(inner.get(), inner.get(), "B_Sim");
    yes->ModalResult = mrYes;
    yes->SetBounds(10, 10, 75, 25);
    ModalResult innerResult = mrNone;
    open->OnClick = [&](Component*) {
        WhenModal([&](QWidget*) { QTest::mouseClick(qobject_cast<QPushButton*>(qt::WidgetOf(yes)), Qt::LeftButton); });
        innerResult = inner->ShowModal();
        outer->ModalResult = mrOk;
    };
    WhenModal([&](QWidget*) { QTest::mouseClick(qobject_cast<QPushButton*>(qt::WidgetOf(open)), Qt::LeftButton); });
    EXPECT_EQ(outer->ShowModal(), mrOk);
    EXPECT_EQ(innerResult, mrYes);
}

TEST_F(QtFront, MessageBoxShowsItsTextAndReturnsTheButtonPressed) {
    struct Case {
        MsgDlgButtons buttons;
        QString press;  // button text; empty: the Escape key
        ModalResult expected;
    };
    const Case cases[] = {
        {mbYesNo, QStringLiteral("&Não"), mrNo},
        {mbYesNo, QStringLiteral("&Sim"), mrYes},
        {mbYesNoCancel, QString(), mrCancel},
        {mbYesNo, QString(), mrNo},
        {mbOK, QString(), mrOk},
    };
    for (const Case& c : cases) {
        QString text, title;
        QStringList buttons;
        WhenModal([&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            ASSERT_NE(box, nullptr);
            text = box->text();
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (!c.press.isEmpty() && b->text() == c.press) b->click();
            }
            if (c.press.isEmpty()) QTest::keyClick(box, Qt::Key_Escape);
        });
        ModalResult r = MessageDlg("Deseja excluir o registro?\r\nA exclusão é definitiva.",
                                   MsgDlgType::mtConfirmation, c.buttons);
        EXPECT_EQ(r, c.expected) << c.press.toStdString();
        EXPECT_EQ(text, QStringLiteral("Deseja excluir o registro?\nA exclusão é definitiva."));
        EXPECT_EQ(title, QStringLiteral("Confirmação"));
        if (c.buttons == mbYesNo) {
            EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
        }
    }
}

TEST_F(QtFront, FileAndInputDialogsAreQtDialogs) {
    std::string dir = ::testing::TempDir();
    std::string file = dir + "nota_qt_front.xml";
    {
        FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("<nfe/>", out);
        std::fclose(out);
    }
    Owned<OpenDialog> open(new OpenDialog(nullptr));
    open->Title = "Importar XML";
    open->Filter = "Arquivos XML (*.xml)|*.xml|Todos (*.*)|*.*";
    open->InitialDir = dir;
    QStringList filters;
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Importar XML"));
        filters = dlg->nameFilters();
        dlg->selectFile(QString::fromStdString(file));
        static_cast<QDialog*>(dlg)->accept();
    });
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName(), file);
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Arquivos XML (*.xml)"), QStringLiteral("Todos (*)")}));

    WhenModal([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    EXPECT_FALSE(open->Execute());

    std::string value = "10";
    WhenModal([](QWidget* m) {
        auto* dlg = qobject_cast<QInputDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->textValue(), QStringLiteral("10"));
        dlg->setTextValue(QStringLiteral("25"));
        dlg->accept();
    });
    ASSERT_TRUE(InputQuery("Quantidade", "Informe a quantidade:", value));
    EXPECT_EQ(value, "25");
}

TEST_F(QtFront, WidgetsFollowTheModelAndAlignedControlsShareTheClientArea) {
    auto f = NewForm();
    f->SetBounds(0, 0, 416, 339);  // a 400 x 300 client area
    auto* top = Add<Panel>(f.get(), f.get(), "Panel_Topo");
    top->Align = ui::Align::alTop;
    top->Height = 40;
    auto* bottom = Add<Panel>(f.get(), f.get(), "Panel_Rodape");
    bottom->Align = ui::Align::alBottom;
    bottom->Height = 30;
    auto* client = Add<Panel>(f.get(), f.get(), "Panel_Centro");
    client->Align = ui::Align::alClient;
    auto* anchored = Add<Button>(f.get(), bottom, "B_Fechar");
    anchored->SetBounds(300, 2, 90, 25);
    anchored->Anchors = akTop | akRight;
    auto* check = Add<CheckBox>(f.get(), client, "C_Ativo");
    check->Caption = "&Ativo";
    check->SetBounds(10, 10, 100, 17);
    auto* label = Add<Label>(f.get(), client, "L_Titulo");
    label->Caption = "Título";
    label->SetBounds(10, 40, 10, 13);
    f->Show();

    QWidget* window = qt::WidgetOf(f.get());
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_EQ(qt::WidgetOf(top)->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(qt::WidgetOf(bottom)->geometry(), QRect(0, 270, 400, 30));
    EXPECT_EQ(qt::WidgetOf(client)->geometry(), QRect(0, 40, 400, 230));

    // The model's state shows, whoever changed it.
    auto* cb = WidgetOf<QCheckBox>(check);
    EXPECT_FALSE(cb->isChecked());
    check->Checked = true;
    EXPECT_TRUE(cb->isChecked());
    QTest::mouseClick(cb, Qt::LeftButton, {}, QPoint(8, cb->height() / 2));  // a person's click toggles the model
    EXPECT_FALSE(check->Checked());
    EXPECT_FALSE(cb->isChecked());
    // A click on the label is the label's, not also its panel's.
    int labelClicks = 0, panelClicks = 0;
    label->OnClick = [&](Component*) { ++labelClicks; };
    client->OnClick = [&](Component*) { ++panelClicks; };
    QTest::mouseClick(WidgetOf<QLabel>(label), Qt::LeftButton);
    EXPECT_EQ(labelClicks, 1);
    EXPECT_EQ(panelClicks, 0);
    label->Caption = "Outro título";
    auto* ql = WidgetOf<QLabel>(label);
    EXPECT_EQ(ql->text(), QStringLiteral("Outro título"));
    EXPECT_GT(ql->width(), 10);  // auto-sized to its text
    top->Visible = false;
    EXPECT_FALSE(qt::WidgetOf(top)->isVisible());
    EXPECT_EQ(qt::WidgetOf(client)->geometry(), QRect(0, 0, 400, 270));

    // Resizing the window keeps the anchored button at its right distance.
    window->resize(500, 300);
    qt::ProcessEvents();
    EXPECT_EQ(qt::WidgetOf(anchored)->geometry(), QRect(400, 2, 90, 25));

    // A control added to the shown form gets its widget.
    auto* late = Add<Button>(f.get(), client, "B_Tarde");
    late->Caption = "Tarde";
    late->SetBounds(200, 10, 80, 25);
    auto* lw = WidgetOf<QPushButton>(late);
    ASSERT_NE(lw, nullptr);
    EXPECT_EQ(lw->text(), QStringLiteral("Tarde"));
    EXPECT_TRUE(lw->isVisible());
}

TEST_F(QtFront, FreeingAShownFormRemovesItsWindow) {
    auto f = NewForm();
    auto* b = Add<Button>(f.get(), f.get(), "B_Fecha");
    b->SetBounds(10, 10, 75, 25);
    // The handler frees the form from inside the button's own signal.
    Form* raw = f.release();
    b->OnClick = [raw](Component*) { raw->Release(); };
    raw->Show();
    QPointer<QWidget> window = qt::WidgetOf(raw);
    ComponentRef ref(raw);
    QTest::mouseClick(qobject_cast<QPushButton*>(qt::WidgetOf(b)), Qt::LeftButton);
    qt::ProcessEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(window.isNull());
}

TEST_F(QtFront, AnOwnerDrawnListPaintsItsItemsAsTheirOwnerDrewThem) {
    auto f = NewForm();
    auto* combo = Add<ComboBox>(f.get(), f.get(), "Modo");
    combo->Items.SetCommaText("Normal,Outro");
    combo->OnDrawItem = [combo](Control*, int i, const TRect& r, OwnerDrawState) {
        combo->Canvas.Brush.Color = i == 1 ? clRed : clWindow;
        combo->Canvas.FillRect(r);
        combo->Canvas.TextOut(r.Left, r.Top, combo->Items[i]);
    };
    combo->Style = ComboBoxStyle::csOwnerDrawFixed;
    combo->ItemIndex = 0;
    f->Show();
    qt::ProcessEvents();
    auto* cb = WidgetOf<QComboBox>(combo);
    ASSERT_NE(cb, nullptr);
    EXPECT_FALSE(cb->isEditable());
    // The drop-down's rows, as its item painter draws them.
    auto pixel = [&](int row) {
        QImage img(100, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionViewItem opt;
        opt.rect = QRect(0, 0, 100, 20);
        opt.palette = cb->palette();
        cb->itemDelegate()->paint(&p, opt, cb->model()->index(row, 0));
        p.end();
        return QColor(img.pixel(95, 10));
    };
    EXPECT_EQ(pixel(1), QColor(255, 0, 0));
    EXPECT_NE(pixel(0), QColor(255, 0, 0));
    // Back to a plain list: the style's own drawing.
    combo->Style = ComboBoxStyle::csDropDownList;
    qt::ProcessEvents();
    EXPECT_NE(pixel(1), QColor(255, 0, 0));
}

TEST_F(QtFront, GridShowsTheDatasetRowsWithTheCustomDrawColour) {
    db::MemTable table;
    table.FieldDefs.Add("CODIGO", db::FieldType::Integer);
    table.FieldDefs.Add("SITUACAO", db::FieldType::String, 1);
    table.CreateDataSet();
    table.AppendRecord({rtl::Variant(1), rtl::Variant("A")});
    table.AppendRecord({rtl::Variant(2), rtl::Variant("C")});
    table.AppendRecord({rtl::Variant(3), rtl::Variant("A")});
    table.First();
    db::DataSource ds;
    ds.SetDataSet(&table);

    auto f = NewForm();
    auto* grid = Add<DBGrid>(f.get(), f.get(), "Grid");
    grid->Align = ui::Align::alClient;
    grid->DataSource = &ds;
    grid->AddColumn("CODIGO", "Código", 60);
    grid->AddColumn("SITUACAO", "Situação", 60);
    // Cancelled invoices in red, read from the row being drawn.
    grid->OnDrawColumnCell = [grid](Component*, Canvas& canvas, const TRect&, int, Column*, GridDrawState) {
        if (grid->DrawingValue("SITUACAO").AsString() == "C") canvas.Brush.Color = clRed;
    };
    f->Show();
    qt::ProcessEvents();
    QTableView* view = qt::WidgetOf(grid)->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 3);
    ASSERT_EQ(view->model()->columnCount(), 2);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), QStringLiteral("2"));

    QImage shot = view->viewport()->grab().toImage();
    auto pixel = [&](int row, int col) {
        QRect r = view->visualRect(view->model()->index(row, col));
        return QColor(shot.pixel(r.right() - 3, r.top() + 2));
    };
    EXPECT_EQ(pixel(1, 0), QColor(255, 0, 0));
    EXPECT_EQ(pixel(1, 1), QColor(255, 0, 0));
    EXPECT_NE(pixel(2, 0), QColor(255, 0, 0));

    // A click on a row moves the dataset there.
    QRect r = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(table.FieldByName("CODIGO").AsInteger(), 3);

    // New rows show once the dataset changes.
    table.AppendRecord({rtl::Variant(4), rtl::Variant("C")});
    qt::ProcessEvents();
    EXPECT_EQ(view->model()->rowCount(), 4);
}

TEST_F(QtFront, ControlGridPutsTheControlsOnTheCurrentRecordsPanelAndAClickMovesThere) {
    db::MemTable table;
    table.FieldDefs.Add("CAMPO", db::FieldType::String, 20);
    table.CreateDataSet();
    for (const char* v : {"NOME", "VALOR", "DATA"}) table.AppendRecord({rtl::Variant(v)});
    table.First();
    db::DataSource ds;
    ds.SetDataSet(&table);

    auto f = NewForm();
    auto* grid = Add<DBCtrlGrid>(f.get(), f.get(), "DBCtrlGrid1");
    grid->SetBounds(8, 8, 300, 200);
    grid->RowCount = 4;  // panels of 50 pixels
    grid->DataSource = &ds;
    auto* edit = Add<DBEdit>(f.get(), grid, "DBEdit1");
    edit->SetBounds(4, 3, 120, 21);
    edit->DataSource = &ds;
    edit->DataField = "CAMPO";
    f->Show();
    QLineEdit* le = WidgetOf<QLineEdit>(edit);
    ASSERT_NE(le, nullptr);
    EXPECT_EQ(le->geometry().topLeft(), QPoint(4, 3));
    EXPECT_EQ(le->text(), QStringLiteral("NOME"));

    table.Last();
    qt::ProcessEvents();
    EXPECT_EQ(le->geometry().topLeft(), QPoint(4, 103));
    EXPECT_EQ(le->text(), QStringLiteral("DATA"));

    // The other records are drawn on their panels; a click on one makes it current.
    QWidget* area = qt::WidgetOf(grid);
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(200, 60));
    qt::ProcessEvents();
    EXPECT_EQ(table.FieldByName("CAMPO").AsString(), "VALOR");
    EXPECT_EQ(le->geometry().topLeft(), QPoint(4, 53));
    // An empty panel has no record to go to.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(200, 170));
    qt::ProcessEvents();
    EXPECT_EQ(table.FieldByName("CAMPO").AsString(), "VALOR");
}

TEST_F(QtFront, ADisabledButtonGreysItsColouredCaption) {
    auto f = NewForm();
    auto* b = Add<SpeedButton>(f.get(), f.get(), "B_Novo");
    b->Caption = "&Novo";
    b->ParentFont = false;
    b->Font.Color = clNavy;
    b->SetBounds(8, 8, 62, 26);
    f->Show();
    auto* tb = WidgetOf<QWidget>(b);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 128));
    EXPECT_NE(tb->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(0, 0, 128));
    b->Enabled = false;
    qt::ProcessEvents();
    EXPECT_FALSE(tb->isEnabled());
}

TEST_F(QtFront, ADisabledBoxLooksDisabledWhateverItsCaptionsColour) {
    auto f = NewForm();
    const QPalette base;
    struct Case {
        const char* name;
        TColor font;  // clWindowText: the default caption
        bool enabled;
    };
    const Case cases[] = {{"CkbFechadas", clWindowText, false}, {"CkbAbertas", clNavy, false},
                          {"CkbCanceladas", clGray, true}, {"CkbDivergentes", clWindowText, true}};
    std::vector<CheckBox*> boxes;
    int top = 8;
    for (const Case& c : cases) {
        auto* b = Add<CheckBox>(f.get(), f.get(), c.name);
        b->Caption = std::string("* ") + c.name;
        b->SetBounds(8, top, 150, 17);
        top += 20;
        b->ParentFont = false;
        b->Font.Color = c.font;
        boxes.push_back(b);
    }
    f->Show();
    // As while an access key is typed: the boxes go disabled and back.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->Enabled = round == 1 || cases[i].enabled;
        qt::ProcessEvents();
        for (size_t i = 0; i < boxes.size(); ++i) {
            QWidget* w = qt::WidgetOf(boxes[i]);
            const bool enabled = round == 1 || cases[i].enabled;
            EXPECT_EQ(w->isEnabled(), enabled) << cases[i].name;
            const QColor shown = w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                    QPalette::WindowText);
            if (enabled)
                EXPECT_NE(shown, base.color(QPalette::Disabled, QPalette::WindowText)) << cases[i].name;
            else
                EXPECT_EQ(shown, base.color(QPalette::Disabled, QPalette::WindowText)) << cases[i].name;
        }
    }
}

TEST_F(QtFront, TableViewGridPaintsThroughItsCustomDrawAndMovesWithClicks) {
    db::MemTable table;
    table.FieldDefs.Add("NUMERO", db::FieldType::Integer);
    table.FieldDefs.Add("VALOR", db::FieldType::Float);
    table.CreateDataSet();
    table.AppendRecord({rtl::Variant(10), rtl::Variant(5.5)});
    table.AppendRecord({rtl::Variant(11), rtl::Variant(200.0)});
    table.First();
    db::DataSource ds;
    ds.SetDataSet(&table);

    auto f = NewForm();
    auto* view = new GridTableView(f.get());
    view->Name = "GridView";
    view->DataSource = &ds;
    view->ShowFooter = true;
    view->CreateColumn("GridViewNUMERO", "NUMERO", "Número");
    GridColumn* valor = view->CreateColumn("GridViewVALOR", "VALOR", "Valor");
    valor->FooterKind = SummaryKind::skSum;
    valor->FooterFormat = ",0.00";
    view->CreateColumn("GridViewREMESSA", "NUMERO", "Nota Remessa")->Width = 40;
    // Values above 100 get a yellow cell, read from the drawn record.
    view->OnCustomDrawCell = [](GridTableView*, Canvas& canvas, CellViewInfo& info, bool&) {
        if (info.GridRecord.ValueOf("VALOR").AsFloat() > 100) canvas.Brush.Color = clYellow;
    };
    auto* grid = Add<Grid>(f.get(), f.get(), "Grid");
    grid->Align = ui::Align::alClient;
    grid->ActiveView = view;
    f->Show();
    qt::ProcessEvents();

    QTableView* tv = qt::WidgetOf(grid)->findChild<QTableView*>();
    ASSERT_NE(tv, nullptr);
    ASSERT_EQ(tv->model()->rowCount(), 2);
    EXPECT_EQ(tv->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    // A title wider than its column keeps its first letters and ends in "...",
    // with the whole title in the hint.
    EXPECT_EQ(tv->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Número"));
    EXPECT_EQ(tv->model()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("Nota Remessa"));
    const QString cortado = tv->model()->headerData(2, Qt::Horizontal).toString();
    EXPECT_TRUE(cortado.startsWith(QStringLiteral("No")) && cortado.endsWith(QChar(0x2026))) << cortado.toStdString();
    QImage shot = tv->viewport()->grab().toImage();
    auto pixel = [&](int row, int col) {
        QRect r = tv->visualRect(tv->model()->index(row, col));
        return QColor(shot.pixel(r.right() - 3, r.top() + 2));
    };
    EXPECT_EQ(pixel(1, 1), QColor(255, 255, 0));
    EXPECT_NE(pixel(0, 1), QColor(255, 255, 0));

    QRect r = tv->visualRect(tv->model()->index(1, 0));
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(table.FieldByName("NUMERO").AsInteger(), 11);
}

// A long list in a grid shows its first packet at once and reads the next
// ones as the table scrolls to its end; a view sorted by a column reads
// every row to sort them.
TEST_F(QtFront, AGridOverALongListReadsItsRowsAsItScrolls) {
    ora::RegisterOracleDriver();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("korva-grade-" + std::to_string(getpid()) + ".db")).string();
    struct Limpa {
        std::string p;
        ~Limpa() {
            for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(p + s);
        }
    } limpa{path};
    db::Database base("Data_Base");
    base.DriverName = "ORACLE";
    base.Params.Add("DATABASE=" + path);
    base.Open();
    base.Execute("CREATE TABLE LISTA (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(40))");
    base.StartTransaction();
    db::Query ins("Data_Base");
    ins.SQL.Add("INSERT INTO LISTA (ID, NOME) VALUES (:ID, :N)");
    const int total = 20 * db::Dataset::kPacketRows;
    for (int i = 1; i <= total; ++i) {
        ins.ParamByName("ID").SetAsInteger(i);
        ins.ParamByName("N").SetAsString("Nota " + std::to_string(i));
        ins.ExecSQL();
    }
    base.Commit();

    struct Caso {
        const char* nome;
        bool ordenada;
    };
    for (const Caso& c : {Caso{"a DBGrid", false}, Caso{"a grid view", false}, Caso{"a sorted grid view", true}}) {
        SCOPED_TRACE(c.nome);
        db::Query q("Data_Base");
        q.SQL.SetText("SELECT ID, NOME FROM LISTA ORDER BY ID");
        db::DataSource ds(&q);
        auto f = NewForm();
        Control* tela = nullptr;
        if (std::string(c.nome) == "a DBGrid") {
            auto* grid = Add<DBGrid>(f.get(), f.get(), "Grid");
            grid->DataSource = &ds;
            grid->AddColumn("ID", "Código", 60);
            grid->AddColumn("NOME", "Nome", 120);
            tela = grid;
        } else {
            auto* view = new GridTableView(f.get());
            view->Name = "GridView";
            view->DataSource = &ds;
            GridColumn* id = view->CreateColumn("GridViewID", "ID", "Código");
            view->CreateColumn("GridViewNOME", "NOME", "Nome");
            if (c.ordenada) id->SortOrder = ui::SortOrder::soDescending;
            auto* grid = Add<Grid>(f.get(), f.get(), "Grid");
            grid->ActiveView = view;
            tela = grid;
        }
        tela->Align = ui::Align::alClient;
        q.Open();
        f->Show();
        qt::ProcessEvents();
        QTableView* tv = qt::WidgetOf(tela)->findChild<QTableView*>();
        ASSERT_NE(tv, nullptr);
        if (c.ordenada) {
            EXPECT_TRUE(q.AllRowsFetched());
            ASSERT_EQ(tv->model()->rowCount(), total);
            EXPECT_EQ(tv->model()->index(0, 0).data().toString(), QString::number(total));
            continue;
        }
        ASSERT_EQ(tv->model()->rowCount(), db::Dataset::kPacketRows);
        EXPECT_FALSE(q.AllRowsFetched());
        for (int i = 0; i < 40 && tv->model()->rowCount() < total; ++i) {
            tv->scrollToBottom();
            qt::ProcessEvents();
        }
        ASSERT_EQ(tv->model()->rowCount(), total);
        EXPECT_EQ(tv->model()->index(total - 1, 1).data().toString(), QStringLiteral("Nota %1").arg(total));
        // A click on a row read late moves the dataset there.
        const QModelIndex late = tv->model()->index(total - 2, 0);
        tv->scrollTo(late);
        qt::ProcessEvents();
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(late).center());
        EXPECT_EQ(q.FieldByName("ID").AsInteger(), total - 1);
    }
}

TEST_F(QtFront, MenusPagesAndTimersRunTheModelEvents) {
    rtl::TestClock clock;
    rtl::ScopedClock useClock(clock);
    auto f = NewForm();
    auto* menu = new MainMenu(f.get());
    f->Menu = menu;
    std::vector<std::string> ran;
    MenuItem* file = menu->AddItem("M_Arquivo", "&Arquivo");
    menu->AddItem("M_Novo", "&Novo", ShortCut('N', ssCtrl), [&](Component*) { ran.push_back("novo"); }, file);
    MenuItem* del =
        menu->AddItem("M_Exclui", "&Exclui", 0, [&](Component*) { ran.push_back("exclui"); }, file);
    del->Enabled = false;

    auto* pages = Add<PageControl>(f.get(), f.get(), "PC");
    pages->Align = ui::Align::alClient;
    auto* one = new TabSheet(f.get());
    one->Name = "TS_Um";
    one->Caption = "Um";
    one->PageControl = pages;
    auto* two = new TabSheet(f.get());
    two->Name = "TS_Dois";
    two->Caption = "Dois";
    two->PageControl = pages;
    pages->ActivePage = one;
    pages->OnChange = [&](Component*) { ran.push_back("pagina"); };

    auto* timer = new Timer(f.get());
    timer->Interval = 1000;
    timer->OnTimer = [&](Component*) { ran.push_back("timer"); };
    f->Show();
    qt::ProcessEvents();

    auto* bar = qt::WidgetOf(f.get())->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* sub = bar->actions()[0]->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->actions().size(), 2);
    EXPECT_EQ(sub->actions()[0]->text(), QStringLiteral("&Novo\tCtrl+N"));
    EXPECT_FALSE(sub->actions()[1]->isEnabled());
    sub->actions()[0]->trigger();
    // The shortcut is the model's: Ctrl+N in the window runs the item too.
    QTest::keyClick(qt::WidgetOf(f.get()), Qt::Key_N, Qt::ControlModifier);

    auto* tabs = qt::WidgetOf(pages)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_TRUE(qt::WidgetOf(one)->isVisible());
    EXPECT_FALSE(qt::WidgetOf(two)->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(pages->ActivePage(), two);
    EXPECT_TRUE(qt::WidgetOf(two)->isVisible());
    EXPECT_FALSE(qt::WidgetOf(one)->isVisible());

    clock.Advance(999);
    qt::ProcessEvents();
    clock.Advance(1);
    qt::ProcessEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"novo", "novo", "pagina", "timer"}));
}

// Screens lay out their pages for the 8-point tab row: two rows of captioned
// fields on a 95-pixel page control end inside the page, whatever height the
// style would give its tabs.
TEST_F(QtFront, APagesDesignedLastRowEndsInsideThePage) {
    auto f = NewForm();
    auto* pages = Add<PageControl>(f.get(), f.get(), "PC");
    pages->SetBounds(0, 0, 600, 95);
    auto* sheet = new TabSheet(f.get());
    sheet->Name = "TS_Transporte";
    sheet->Caption = "Transporte";
    sheet->PageControl = pages;
    pages->ActivePage = sheet;
    auto* last = Add<Edit>(f.get(), sheet, "E_Volumes");
    last->SetBounds(8, 49, 80, 21);
    f->Show();
    qt::ProcessEvents();

    QWidget* page = qt::WidgetOf(sheet);
    auto* tabs = qt::WidgetOf(pages)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_LE(tabs->height(), PageControl::kTabRowHeight);
    EXPECT_LE(qt::WidgetOf(last)->geometry().bottom(), page->height() - 1);
    EXPECT_EQ(page->mapTo(qt::WidgetOf(pages), QPoint(0, 0)).y(), PageControl::kTabRowHeight + 2);
}

TEST_F(QtFront, ListViewShowsItsItemsAndAClickSelectsInTheModel) {
    auto f = NewForm();
    auto* lv = Add<ListView>(f.get(), f.get(), "LV_Arquivos");
    lv->Align = ui::Align::alClient;
    lv->ViewStyle = ViewStyle::vsReport;
    lv->Checkboxes = true;
    lv->AddColumn("Arquivo", 150);
    lv->AddColumn("Tamanho", 80);
    lv->AddItem("nfe1.xml", {"12 KB"});
    lv->AddItem("nfe2.xml", {"8 KB"});
    std::vector<int> selected;
    lv->OnSelectItem = [&](Component*, int item, bool on) {
        if (on) selected.push_back(item);
    };
    f->Show();
    auto* tree = WidgetOf<QTreeWidget>(lv);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(1), QStringLiteral("8 KB"));
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Arquivo"));
    QRect r = tree->visualItemRect(tree->topLevelItem(1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 5, r.center().y()));
    EXPECT_EQ(lv->ItemIndex(), 1);
    EXPECT_EQ(selected, std::vector<int>{1});
    lv->SetChecked(0, true);
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
    lv->AddItem("cte1.xml", {"3 KB"});
    EXPECT_EQ(tree->topLevelItemCount(), 3);
}

TEST_F(QtFront, ScreenshotOfAShownForm) {
    auto f = NewForm("Tela de teste");
    auto* l = Add<Label>(f.get(), f.get(), "L_Texto");
    l->Caption = "Olá";
    l->SetBounds(10, 10, 50, 13);
    f->Show();
    std::string file = ::testing::TempDir() + "qt_front_shot.png";
    ASSERT_TRUE(qt::SaveScreenshot(*f, file));
    QImage img(QString::fromStdString(file));
    ASSERT_FALSE(img.isNull());
    QWidget* window = qt::WidgetOf(f.get());
    EXPECT_EQ(img.width(), window->width() + 2);
    EXPECT_GT(img.height(), window->height());
    f->Hide();
    EXPECT_FALSE(qt::SaveScreenshot(*f, file));
}

}  // namespace

// ---------------------------------------------------------------- a person at the keyboard and mouse

TEST_F(QtFront, AClickGivesTheClickedFieldTheTypingCursor) {
    auto f = NewForm();
    auto* conteudo = Add<Edit>(f.get(), f.get(), "E_Conteudo");
    conteudo->SetBounds(10, 10, 150, 21);
    auto* data = Add<DateEdit>(f.get(), f.get(), "E_Data");
    data->SetBounds(10, 40, 100, 21);
    auto* criterio = Add<Memo>(f.get(), f.get(), "M_Criterio");
    criterio->SetBounds(10, 70, 200, 80);
    f->Show();
    ASSERT_EQ(f->ActiveControl(), conteudo);

    Click(WidgetOf<QLineEdit>(data));
    EXPECT_EQ(f->ActiveControl(), data);
    EXPECT_EQ(QApplication::focusWidget(), qt::WidgetOf(data));
    Keys(qt::WidgetOf(data), "17122026");
    EXPECT_EQ(data->Text(), "17/12/2026");
    EXPECT_EQ(conteudo->Text(), "");

    Click(qt::WidgetOf(criterio));
    EXPECT_EQ(f->ActiveControl(), criterio);
    Keys(qt::WidgetOf(criterio), "X");
    EXPECT_EQ(criterio->Text(), "X");
    EXPECT_EQ(data->Text(), "17/12/2026");

    Click(qt::WidgetOf(conteudo));
    Keys(qt::WidgetOf(conteudo), "nota");
    EXPECT_EQ(conteudo->Text(), "nota");
    EXPECT_EQ(criterio->Text(), "X");
}

TEST_F(QtFront, ADateIsCorrectedByTypingOverItAndItsLiteralsStayInPlace) {
    auto f = NewForm();
    auto* data = Add<DateEdit>(f.get(), f.get(), "E_Data");
    data->SetBounds(10, 10, 100, 21);
    auto* outra = Add<DateEdit>(f.get(), f.get(), "E_Outra");
    outra->SetBounds(10, 40, 100, 21);
    data->Text = "31/01/2026";
    f->Show();
    QWidget* w = WidgetOf<QLineEdit>(data);
    ASSERT_EQ(f->ActiveControl(), data);

    // Home, then the day typed over the full field.
    Key(w, Qt::Key_Home);
    Keys(w, "15");
    EXPECT_EQ(data->Text(), "15/01/2026");
    EXPECT_EQ(data->Date(), rtl::EncodeDate(2026, 1, 15));
    EXPECT_EQ(static_cast<QLineEdit*>(w)->text(), QStringLiteral("15/01/2026"));

    // Delete blanks the position at the caret; nothing moves across the
    // slashes, and the blank is typed into again.
    Key(w, Qt::Key_Home);
    Key(w, Qt::Key_Delete);
    EXPECT_EQ(data->EditText(), "_5/01/2026");
    Keys(w, "2");
    EXPECT_EQ(data->Text(), "25/01/2026");
    Key(w, Qt::Key_Right);
    Key(w, Qt::Key_Right);
    Key(w, Qt::Key_End, Qt::ShiftModifier);
    Key(w, Qt::Key_Delete);
    EXPECT_EQ(data->EditText(), "25/__/____");
    Key(w, Qt::Key_Home);
    Keys(w, "28012026");
    EXPECT_EQ(data->Text(), "28/01/2026");

    // Backspace from the end takes the year's digits one by one.
    Key(w, Qt::Key_End);
    Key(w, Qt::Key_Backspace);
    Key(w, Qt::Key_Backspace);
    EXPECT_EQ(data->EditText(), "28/01/20__");
    Keys(w, "27");
    EXPECT_EQ(data->Text(), "28/01/2027");

    // Ctrl+A selects everything: the typed date replaces it.
    Key(w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(data->SelLength(), 10);
    Keys(w, "01022026");
    EXPECT_EQ(data->Text(), "01/02/2026");

    // Shift+End selects from the caret; Ctrl+C and Ctrl+V carry it to
    // another date, whose slashes are not doubled.
    Key(w, Qt::Key_Home);
    Key(w, Qt::Key_Right);
    Key(w, Qt::Key_Right);
    Key(w, Qt::Key_Right);
    Key(w, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(data->SelText(), "02/2026");
    Key(w, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(data->SelText(), "01/");
    Key(w, Qt::Key_A, Qt::ControlModifier);
    Key(w, Qt::Key_C, Qt::ControlModifier);
    Click(WidgetOf<QLineEdit>(outra));
    ASSERT_EQ(f->ActiveControl(), outra);
    Key(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(outra->Text(), "01/02/2026");

    // A letter fits no position of a date: the field stays as it was.
    Key(w, Qt::Key_Home);
    Keys(w, "a");
    EXPECT_EQ(outra->Text(), "01/02/2026");
}

TEST_F(QtFront, AnImpossibleDateIsRefusedInPortugueseAndKeepsItsFieldAndFocus) {
    auto f = NewForm();
    auto* data = Add<DateEdit>(f.get(), f.get(), "E_Data");
    data->SetBounds(10, 10, 100, 21);
    auto* conteudo = Add<Edit>(f.get(), f.get(), "E_Conteudo");
    conteudo->SetBounds(10, 40, 150, 21);
    // A tool-bar button takes no focus; its click must not search with
    // the date the field held before.
    auto* localiza = Add<SpeedButton>(f.get(), f.get(), "btnLocaliza");
    localiza->Caption = "&Localiza";
    localiza->SetBounds(200, 10, 80, 25);
    std::vector<rtl::TDateTime> searched;
    localiza->OnClick = [&](Component*) { searched.push_back(data->Date()); };
    data->Date = rtl::EncodeDate(2026, 12, 17);
    f->Show();
    QWidget* w = WidgetOf<QLineEdit>(data);

    std::vector<QString> shown;
    auto answer = [&] {
        WhenModal([&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            ASSERT_NE(box, nullptr);
            shown.push_back(box->text());
            QTest::keyClick(box, Qt::Key_Escape);
        });
    };
    Key(w, Qt::Key_A, Qt::ControlModifier);
    Keys(w, "31022026");
    answer();
    Key(w, Qt::Key_Tab);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QStringLiteral("'31/02/2026' não é uma data válida"));
    EXPECT_EQ(f->ActiveControl(), data);
    EXPECT_EQ(QApplication::focusWidget(), w);
    EXPECT_EQ(data->Text(), "31/02/2026");

    answer();
    Click(qt::WidgetOf(localiza));
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(searched.empty());
    answer();
    Key(w, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_TRUE(searched.empty());
    EXPECT_EQ(data->Text(), "31/02/2026");
    EXPECT_EQ(f->ActiveControl(), data);

    // Mended by typing over the day, the search runs with the shown date.
    Key(w, Qt::Key_Home);
    Keys(w, "28");
    Click(qt::WidgetOf(localiza));
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched[0], rtl::EncodeDate(2026, 2, 28));
}

// A person's click on an editable check box cell of a table view ticks it,
// a second click clears it; a read-only one stays as it is.
TEST_F(QtFront, AClickOnATableViewCheckBoxTicksAndClearsIt) {
    db::MemTable table;
    table.FieldDefs.Add("CHECK", db::FieldType::String, 1);
    table.FieldDefs.Add("NUMERO", db::FieldType::Integer);
    table.CreateDataSet();
    for (int n : {10, 11}) table.AppendRecord({rtl::Variant("0"), rtl::Variant(n)});
    table.First();
    db::DataSource ds;
    ds.SetDataSet(&table);

    auto f = NewForm();
    auto* view = new GridTableView(f.get());
    view->Name = "view_Fila";
    view->DataSource = &ds;
    view->Editing = true;
    GridColumn* marca = view->CreateColumn("view_FilaCHECK", "CHECK", " ");
    marca->Editing = true;
    marca->Properties.Kind = EditKind::CheckBox;
    marca->Properties.ValueChecked = "1";
    marca->Properties.ValueUnchecked = "0";
    marca->Properties.ImmediatePost = true;
    GridColumn* numero = view->CreateColumn("view_FilaNUMERO", "NUMERO", "Número");
    numero->Editing = false;
    auto* grid = Add<Grid>(f.get(), f.get(), "Grid");
    grid->Align = ui::Align::alClient;
    grid->ActiveView = view;
    f->Show();
    qt::ProcessEvents();

    QTableView* tv = qt::WidgetOf(grid)->findChild<QTableView*>();
    ASSERT_NE(tv, nullptr);
    auto clica = [&](int row, int col) {
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(row, col)).center());
        qt::ProcessEvents();
    };
    auto marcas = [&] {
        std::string s;
        for (table.First(); !table.Eof(); table.Next()) s += table.FieldByName("CHECK").AsString();
        return s;
    };
    clica(1, 0);
    EXPECT_EQ(marcas(), "01");
    clica(1, 0);
    EXPECT_EQ(marcas(), "00");
    // A click elsewhere on the row only moves there.
    clica(0, 1);
    EXPECT_EQ(marcas(), "00");
    marca->Properties.ReadOnly = true;
    clica(0, 0);
    EXPECT_EQ(marcas(), "00");
}

TEST_F(QtFront, ADoubleClickOnAGridRowReachesTheGridsDoubleClickHandlerOnce) {
    Numeros lista({10, 11, 12});
    db::MemTable& table = lista.table;
    db::DataSource& ds = lista.ds;

    auto f = NewForm();
    lista.Show(f.get(), TRect{0, 0, 300, 150});
    auto* grid = f->Find<Grid>("Grid");
    const std::vector<int>& opened = lista.opened;
    auto* dbgrid = Add<DBGrid>(f.get(), f.get(), "DBGrid");
    dbgrid->SetBounds(0, 150, 300, 150);
    dbgrid->DataSource = &ds;
    std::vector<int> openedDb;
    dbgrid->OnDblClick = [&](Component*) { openedDb.push_back(table.FieldByName("NUMERO").AsInteger()); };
    f->Show();

    QTableView* tv = qt::WidgetOf(grid)->findChild<QTableView*>();
    ASSERT_NE(tv, nullptr);
    DoubleClick(tv->viewport(), tv->visualRect(tv->model()->index(1, 0)).center());
    EXPECT_EQ(opened, std::vector<int>{11});
    EXPECT_EQ(f->ActiveControl(), grid);

    QTableView* dv = qt::WidgetOf(dbgrid)->findChild<QTableView*>();
    ASSERT_NE(dv, nullptr);
    DoubleClick(dv->viewport(), dv->visualRect(dv->model()->index(2, 0)).center());
    EXPECT_EQ(openedDb, std::vector<int>{12});
    EXPECT_EQ(opened.size(), 1u);
}

// The row a sorted list marks is the record its commands act on: the arrow,
// page and Ctrl+Home/End keys walk the rows as shown, the dataset follows,
// and Enter on a list that is only read opens the marked row as a double
// click does.
TEST_F(QtFront, TheKeysWalkASortedListAsShownAndEnterOpensTheMarkedRow) {
    // Stored in another order than the list shows them.
    Numeros lista({30, 50, 10, 40, 20});
    db::MemTable& table = lista.table;

    auto f = NewForm();
    GridTableView* view = lista.Show(f.get(), TRect{0, 0, 300, 200});
    view->Editing = false;
    GridColumn* numero = view->ColumnByFieldName("NUMERO");
    auto* grid = f->Find<Grid>("Grid");
    const std::vector<int>& opened = lista.opened;
    f->Show();
    view->SortBy(numero, SortOrder::soAscending);
    qt::ProcessEvents();

    QTableView* tv = qt::WidgetOf(grid)->findChild<QTableView*>();
    ASSERT_NE(tv, nullptr);
    Click(tv->viewport(), tv->visualRect(tv->model()->index(0, 0)).center());
    // The rows the list paints marked, by what they show.
    auto marked = [&] {
        std::vector<std::string> out;
        for (int r = 0; r < view->ViewRowCount(); ++r)
            if (view->PaintCell(r, numero).Selected) out.push_back(teste::TextoCelula(grid, r, 0));
        return out;
    };
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int record;  // the dataset's current NUMERO, the one row marked
    };
    const Case cases[] = {
        {Qt::Key_Down, Qt::NoModifier, 20},    {Qt::Key_Down, Qt::NoModifier, 30},
        {Qt::Key_Up, Qt::NoModifier, 20},      {Qt::Key_End, Qt::ControlModifier, 50},
        {Qt::Key_Down, Qt::NoModifier, 50},    {Qt::Key_Home, Qt::ControlModifier, 10},
        {Qt::Key_Up, Qt::NoModifier, 10},      {Qt::Key_PageDown, Qt::NoModifier, 50},
        {Qt::Key_PageUp, Qt::NoModifier, 10},
    };
    ASSERT_EQ(table.FieldByName("NUMERO").AsInteger(), 10);
    for (const Case& c : cases) {
        Key(tv, c.key, c.mods);
        EXPECT_EQ(table.FieldByName("NUMERO").AsInteger(), c.record) << c.key;
        EXPECT_EQ(marked(), std::vector<std::string>{std::to_string(c.record)}) << c.key;
    }
    Key(tv, Qt::Key_Down);
    Key(tv, Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<int>{20});
    // A list whose rows are typed into keeps Enter for its cells.
    view->Editing = true;
    Key(tv, Qt::Key_Return);
    EXPECT_EQ(opened.size(), 1u);
}

// Esc closes every dialog and list shown modally: through its cancel button
// when it has one, else as its close box does (the close query still asked).
TEST_F(QtFront, EscClosesAModalDialogOrListEvenWithoutACancelButton) {
    for (bool comBotao : {false, true}) {
        auto f = NewForm("Banco");
        auto* edit = Add<Edit>(f.get(), f.get(), "Edit1");
        edit->SetBounds(10, 10, 120, 21);
        int cancelou = 0;
        if (comBotao) {
            auto* cancela = Add<Button>(f.get(), f.get(), "B_Cancela");
            cancela->Caption = "Cancela";
            cancela->Cancel = true;
            cancela->SetBounds(10, 40, 75, 25);
            cancela->OnClick = [&](Component*) {
                ++cancelou;
                f->ModalResult = mrAbort;
            };
        }
        int consultas = 0;
        f->OnCloseQuery = [&](Component*, bool& pode) { pode = comBotao || ++consultas > 1; };
        WhenModal([&](QWidget* m) {
            Key(m, Qt::Key_Escape);
            if (!comBotao) {
                // The first close query refused: the list stays up.
                EXPECT_TRUE(m->isVisible());
                Key(m, Qt::Key_Escape);
            }
            // Ends the run should Esc have left it up: the result then tells.
            if (f->Visible()) f->ModalResult = mrIgnore;
        });
        EXPECT_EQ(f->ShowModal(), comBotao ? mrAbort : mrCancel) << comBotao;
        EXPECT_EQ(cancelou, comBotao ? 1 : 0);
    }
}

// A radio group's items stand apart and whole: two short items in a group too
// low for two rows go side by side, long captions in two narrow columns go
// to one column when the rows fit; a design that fits keeps its columns.
TEST_F(QtFront, ARadioGroupsItemsNeitherOverlapNorLoseLetters) {
    struct Case {
        std::vector<std::string> itens;
        int colunas, largura, altura;
    };
    const Case cases[] = {
        {{"DOC", "TED"}, 1, 200, 40},
        {{"Despesas Viajante Em Trânsito", "Representantes Autorizados", "Benefícios", "Diversos"}, 2, 240, 120},
        {{"CNPJ", "CPF", "CEI", "NB"}, 2, 240, 80},
    };
    for (const Case& c : cases) {
        auto f = NewForm();
        auto* g = Add<RadioGroup>(f.get(), f.get(), "rgTeste");
        g->SetBounds(10, 10, c.largura, c.altura);
        g->Columns = c.colunas;
        g->Items = c.itens;
        f->Show();
        qt::ProcessEvents();
        QList<QRadioButton*> botoes = qt::WidgetOf(g)->findChildren<QRadioButton*>();
        ASSERT_EQ(botoes.size(), static_cast<int>(c.itens.size()));
        for (int i = 0; i < botoes.size(); ++i) {
            EXPECT_GE(botoes[i]->width(), botoes[i]->sizeHint().width()) << c.itens[i];
            for (int j = i + 1; j < botoes.size(); ++j)
                EXPECT_FALSE(botoes[i]->geometry().intersects(botoes[j]->geometry())) << c.itens[i] << " | " << c.itens[j];
        }
    }
}

TEST_F(QtFront, ACellsButtonTakesTheMouseAndTheRestOfTheCellMovesThere) {
    Numeros lista({10, 11, 12});
    db::MemTable& table = lista.table;
    db::DataSource& ds = lista.ds;

    auto f = NewForm();
    auto* view = new GridTableView(f.get());
    view->Name = "view_Itens";
    view->DataSource = &ds;
    GridColumn* col = view->CreateColumn("view_ItensNUMERO", "NUMERO", "Número");
    col->Width = 120;
    col->Properties.Kind = EditKind::ButtonEdit;
    col->Properties.Buttons = {EditButton{}, EditButton{"X", ButtonKind::bkText, false, ""},
                               EditButton{"Limpa", ButtonKind::bkText, true, ""}};
    std::vector<std::pair<int, int>> botoes;  // (row's number, button)
    col->Properties.OnButtonClick = [&](Component*, int i) {
        botoes.push_back({table.FieldByName("NUMERO").AsInteger(), i});
    };
    auto* grid = Add<Grid>(f.get(), f.get(), "Grid");
    grid->SetBounds(0, 0, 300, 150);
    grid->ActiveView = view;
    auto* dbgrid = Add<DBGrid>(f.get(), f.get(), "DBGrid");
    dbgrid->SetBounds(0, 150, 300, 150);
    dbgrid->DataSource = &ds;
    dbgrid->AddColumn("NUMERO", "Número", 120).ButtonStyleEllipsis = true;
    std::vector<int> reticencias;
    dbgrid->OnEditButtonClick = [&](Component*) { reticencias.push_back(table.FieldByName("NUMERO").AsInteger()); };
    f->Show();
    qt::ProcessEvents();

    // The table view shows its visible buttons in every row: the rightmost is
    // "Limpa", the hidden one takes no room.
    QTableView* tv = qt::WidgetOf(grid)->findChild<QTableView*>();
    ASSERT_NE(tv, nullptr);
    QRect r = tv->visualRect(tv->model()->index(1, 0));
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 3, r.center().y()));
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 19, r.center().y()));
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 5, r.center().y()));
    EXPECT_EQ(botoes, (std::vector<std::pair<int, int>>{{11, 2}, {11, 0}}));
    EXPECT_EQ(table.FieldByName("NUMERO").AsInteger(), 11);

    // The grid's ellipsis shows in its current cell only: the first click on
    // another row moves there, the next one on its ellipsis runs the handler.
    QTableView* dv = qt::WidgetOf(dbgrid)->findChild<QTableView*>();
    ASSERT_NE(dv, nullptr);
    r = dv->visualRect(dv->model()->index(2, 0));
    const QPoint reticencia(r.right() - 3, r.center().y());
    QTest::mouseClick(dv->viewport(), Qt::LeftButton, {}, reticencia);
    EXPECT_TRUE(reticencias.empty());
    EXPECT_EQ(table.FieldByName("NUMERO").AsInteger(), 12);
    QTest::mouseClick(dv->viewport(), Qt::LeftButton, {}, reticencia);
    EXPECT_EQ(reticencias, std::vector<int>{12});
}

TEST_F(QtFront, AFormOpensAtItsDesignedSizeFullyOnScreenAndRestoresToIt) {
    auto f = NewForm("Notas de Entrada");
    f->SetBounds(-300, 5000, 700, 500);
    f->Position = FormPosition::poDesigned;
    f->WindowState = ui::WindowState::wsMaximized;
    f->Show();
    QWidget* w = qt::WidgetOf(f.get());
    ASSERT_NE(w, nullptr);
    const QRect screen = w->screen()->availableGeometry();
    // "Restore" after the maximised opening comes back to the design.
    w->showNormal();
    qt::ProcessEvents();
    EXPECT_EQ(w->size(), QSize(700 - Form::kFrameWidth, 500 - Form::kFrameHeight));
    EXPECT_TRUE(screen.contains(w->frameGeometry().topLeft())) << w->frameGeometry().x() << "," << w->frameGeometry().y();
    EXPECT_TRUE(screen.contains(w->geometry().bottomRight())) << w->geometry().x() << "," << w->geometry().y() << " " << screen.width() << "x" << screen.height();

    auto g = NewForm("Filtro");
    g->SetBounds(0, 0, 420, 260);
    g->Position = FormPosition::poScreenCenter;
    g->Show();
    QWidget* gw = qt::WidgetOf(g.get());
    EXPECT_EQ(gw->size(), QSize(420 - Form::kFrameWidth, 260 - Form::kFrameHeight));
    EXPECT_TRUE(screen.contains(gw->geometry()));
}

// One size rule: no window is larger than the screen, whatever its design,
// and a form that maximises itself when shown is maximised the first time
// as every later time, so its commands never move between openings.
TEST_F(QtFront, NoFormIsLargerThanTheScreenAndOneMaximisedOnShowIsSoTheFirstTime) {
    auto f = NewForm("Detalhes");
    f->Position = FormPosition::poScreenCenter;
    auto* fechar = Add<Button>(f.get(), f.get(), "B_Fechar");
    fechar->Anchors = akRight | akBottom;
    QWidget* probe = nullptr;
    {
        auto g = NewForm("Sonda");
        g->Show();
        probe = qt::WidgetOf(g.get());
    }
    ASSERT_NE(probe, nullptr);
    const QRect screen = probe->screen()->availableGeometry();
    f->SetBounds(0, 0, screen.width() + 220, screen.height() + 90);
    fechar->SetBounds(f->ClientRect().Right - 90, f->ClientRect().Bottom - 35, 80, 25);
    f->Show();
    qt::ProcessEvents();
    QWidget* w = qt::WidgetOf(f.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(screen.contains(w->geometry())) << w->width() << "x" << w->height();
    // The right-anchored command came in with the window's edge.
    QWidget* bw = qt::WidgetOf(fechar);
    ASSERT_NE(bw, nullptr);
    EXPECT_TRUE(w->rect().contains(QRect(bw->mapTo(w, QPoint(0, 0)), bw->size())))
        << bw->mapTo(w, QPoint(0, 0)).x() << " in " << w->width();

    auto e = NewForm("Editor");
    e->SetBounds(0, 0, 600, 400);
    e->OnShow = [&](Component*) { e->WindowState = ui::WindowState::wsMaximized; };
    for (int vez = 0; vez < 2; ++vez) {
        e->Show();
        qt::ProcessEvents();
        QWidget* ew = qt::WidgetOf(e.get());
        ASSERT_NE(ew, nullptr);
        EXPECT_TRUE(ew->windowState() & Qt::WindowMaximized) << "opening " << vez + 1;
        e->Hide();
        e->WindowState = ui::WindowState::wsNormal;
        qt::ProcessEvents();
    }
}

TEST_F(QtFront, FileDialogsSpeakTheDispatchersLanguage) {
    auto textsOf = [](SaveDialog& dlg) {
        QStringList texts;
        WhenModal([&](QWidget* m) {
            for (QAbstractButton* b : m->findChildren<QDialogButtonBox*>().value(0)->buttons()) texts << b->text();
            for (QLabel* l : m->findChildren<QLabel*>()) texts << l->text();
            qobject_cast<QDialog*>(m)->reject();
        });
        dlg.Execute();
        return texts;
    };
    Owned<SaveDialog> save(new SaveDialog(nullptr));
    save->Title = "Exportar";
    save->InitialDir = ::testing::TempDir();
    ASSERT_EQ(ActiveLanguage(), lgPortuguese);
    const QStringList pt = textsOf(*save);
    EXPECT_TRUE(pt.contains(QStringLiteral("Cancelar"))) << pt.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(pt.contains(QStringLiteral("Cancel"))) << pt.join(QLatin1Char('|')).toStdString();

    // The list's dates read as the clerk writes them, whatever the machine's locale.
    const std::filesystem::path pasta = std::filesystem::path(::testing::TempDir()) / "datas-dialogo";
    std::filesystem::create_directories(pasta);
    std::ofstream(pasta / "nota.xml") << "<nota/>";
    const QDateTime alterado = QFileInfo(QString::fromStdString((pasta / "nota.xml").string())).lastModified();
    QString data;
    WhenModal([&](QWidget* m) {
        QTreeView* lista = m->findChild<QTreeView*>("treeView");
        for (int i = 0; lista && i < 200 && data.isEmpty(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QAbstractItemModel* modelo = lista->model();
            for (int r = 0; r < modelo->rowCount(lista->rootIndex()); ++r)
                if (modelo->index(r, 0, lista->rootIndex()).data().toString() == QStringLiteral("nota.xml"))
                    data = modelo->index(r, 3, lista->rootIndex()).data().toString();
        }
        qobject_cast<QDialog*>(m)->reject();
    });
    save->InitialDir = pasta.string();
    save->Execute();
    std::filesystem::remove_all(pasta);
    EXPECT_EQ(data, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(alterado, QLocale::ShortFormat));
    EXPECT_TRUE(data.startsWith(alterado.toString(QStringLiteral("dd/MM/yyyy")))) << data.toStdString();

    SetActiveLanguage(lgEnglish);
    const QStringList en = textsOf(*save);
    SetActiveLanguage(lgPortuguese);
    EXPECT_TRUE(en.contains(QStringLiteral("Cancel"))) << en.join(QLatin1Char('|')).toStdString();
}

// The tick boxes of a queue: a person ticks a row by clicking its box, by
// double-clicking it or by Space on the row; the record's field holds the
// mark at once and the widget shows it.
TEST_F(QtFront, AQueuesTickBoxTicksByClickDoubleClickAndSpace) {
    db::MemTable fila;
    fila.FieldDefs.Add("CHECK", db::FieldType::String, 1);
    fila.FieldDefs.Add("NUMERO", db::FieldType::Integer);
    fila.CreateDataSet();
    for (int n : {4530, 5120, 4715, 1234}) fila.AppendRecord({rtl::Variant("0"), rtl::Variant(n)});
    fila.First();
    db::DataSource ds;
    ds.SetDataSet(&fila);

    auto f = NewForm("Fila");
    auto* view = new GridTableView(f.get());
    view->Name = "view_Fila";
    view->DataSource = &ds;
    GridColumn* marca = view->CreateColumn("view_FilaCHECK", "CHECK", " ");
    marca->Properties.Kind = EditKind::CheckBox;
    marca->Properties.ValueChecked = "1";
    marca->Properties.ValueUnchecked = "0";
    marca->Properties.ImmediatePost = true;
    GridColumn* numero = view->CreateColumn("view_FilaNUMERO", "NUMERO", "Número");
    numero->Editing = false;
    int abertas = 0;
    view->OnDblClick = [&](Component*) { ++abertas; };
    auto* grid = Add<Grid>(f.get(), f.get(), "grd_Fila");
    grid->SetBounds(0, 0, 300, 200);
    grid->ActiveView = view;
    auto* outro = Add<Edit>(f.get(), f.get(), "E_Outro");
    outro->SetBounds(0, 210, 100, 21);
    f->Show();

    auto marcadas = [&] {
        std::vector<int> r;
        for (int i = 0; i < fila.RecordCount(); ++i)
            if (fila.ValueAt(i, fila.FieldByName("CHECK")).AsString() == "1")
                r.push_back(fila.ValueAt(i, fila.FieldByName("NUMERO")).AsInteger());
        return r;
    };
    ASSERT_TRUE(teste::CelulaTemCaixa(grid, 0, 0));
    EXPECT_FALSE(teste::CelulaTemCaixa(grid, 0, 1));
    EXPECT_EQ(teste::TextoCelula(grid, 1, 1), "5120");

    // A click on the box of a row that is not the current one ticks it.
    teste::ClicaCelula(grid, 1, 0);
    EXPECT_EQ(marcadas(), std::vector<int>{5120});
    EXPECT_EQ(fila.State(), db::DataSetState::Browse);
    EXPECT_TRUE(teste::CelulaMarcada(grid, 1, 0));
    EXPECT_EQ(f->ActiveControl(), grid);

    // A double click on a box ends ticked, and the row's double click runs once.
    teste::CliqueDuploCelula(grid, 2, 0);
    EXPECT_EQ(marcadas(), (std::vector<int>{5120, 4715}));
    EXPECT_EQ(abertas, 1);

    // Clicking the number only moves to the row; Space then ticks its box.
    teste::ClicaCelula(grid, 3, 1);
    EXPECT_EQ(marcadas(), (std::vector<int>{5120, 4715}));
    teste::Tecla(grid, Qt::Key_Space);
    EXPECT_EQ(marcadas(), (std::vector<int>{5120, 4715, 1234}));
    EXPECT_TRUE(teste::CelulaMarcada(grid, 3, 0));

    // Space and a click untick again.
    teste::Tecla(grid, Qt::Key_Space);
    teste::ClicaCelula(grid, 1, 0);
    EXPECT_EQ(marcadas(), std::vector<int>{4715});
    EXPECT_FALSE(teste::CelulaMarcada(grid, 1, 0));

    // Space while another control has the focus leaves the queue alone.
    teste::Clica(outro);
    teste::Tecla(outro, Qt::Key_Space);
    EXPECT_EQ(marcadas(), std::vector<int>{4715});
    EXPECT_EQ(outro->Text(), " ");

    // A view that is not edited keeps its boxes as they are.
    view->Editing = false;
    teste::ClicaCelula(grid, 0, 0);
    teste::Tecla(grid, Qt::Key_Space);
    EXPECT_EQ(marcadas(), std::vector<int>{4715});
}

// The save dialog a clerk exports with: the kinds of the listed entries in
// Portuguese, and a name typed without extension given the chosen filter's
// one (not the program's default, which would make it unusable).
TEST_F(QtFront, TheSaveDialogSpeaksPortugueseAndGivesTheChosenFiltersExtension) {
    const std::filesystem::path pasta = std::filesystem::path(::testing::TempDir()) / "dialogo_exportacao";
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta / "Notas");
    {
        std::ofstream binario(pasta / "lote.zzq", std::ios::binary);
        binario << std::string("\x01\x02\xff\xfe\x00\x03", 6);
    }
    Owned<SaveDialog> save(new SaveDialog(nullptr));
    save->Title = "Exportar dados do grid";
    save->InitialDir = pasta.string();
    save->Filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
    save->DefaultExt = "Null";
    ASSERT_EQ(ActiveLanguage(), lgPortuguese);

    struct Caso {
        const char* nome;
        bool segundoFiltro;
        const char* arquivo;
    } casos[] = {{"planilha", false, "planilha.xlsx"}, {"antiga", true, "antiga.xls"}, {"pronta.xlsx", false, "pronta.xlsx"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString tipoPasta, tipoArquivo;
        WhenModal([&](QWidget* m) {
            auto* dlg = qobject_cast<QFileDialog*>(m);
            if (!dlg || !dlg->iconProvider()) {
                ADD_FAILURE() << "sem o diálogo de arquivos";
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                return;
            }
            tipoPasta = dlg->iconProvider()->type(QFileInfo(QString::fromStdString((pasta / "Notas").string())));
            tipoArquivo = dlg->iconProvider()->type(QFileInfo(QString::fromStdString((pasta / "lote.zzq").string())));
            if (c.segundoFiltro) {
                auto* tipos = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                EXPECT_NE(tipos, nullptr);
                if (tipos) QTest::keyClick(tipos, Qt::Key_Down);
            }
            auto* nome = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!nome) {
                ADD_FAILURE() << "sem o campo do nome";
                dlg->reject();
                return;
            }
            // The dialog offers the last name chosen: typed over.
            QTest::keyClick(nome, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(nome, QString::fromUtf8(c.nome));
            QTest::keyClick(nome, Qt::Key_Return);
        });
        ASSERT_TRUE(save->Execute());
        EXPECT_EQ(save->FileName(), (pasta / c.arquivo).string());
        EXPECT_EQ(tipoPasta, QStringLiteral("Pasta"));
        EXPECT_EQ(tipoArquivo, QStringLiteral("Desconhecido"));
    }
}

// A PDF file is drawn by the preview from the file itself: the page's
// picture on the window's label has the black bar and the text of the page.
TEST_F(QtFront, ThePreviewDrawsThePagesOfAPdfFile) {
    report::Document documento;
    report::Page& folha = documento.AddPage();
    folha.AddRect({25, 25, 105, 14}, 0).fill = report::Color::Black();
    report::Font fonte;
    fonte.Size = 24;
    folha.AddText({25, 50, 150, 12}, "DANFE 303", fonte);
    const std::string arquivo = ::testing::TempDir() + "preview_qt.pdf";
    report::SavePdf(documento, arquivo);

    Owned<report::PreviewForm> f(new report::PreviewForm(nullptr));
    f->WindowState = ui::WindowState::wsNormal;
    f->SetPdf(arquivo, "DANFE 303");
    f->Show();
    qt::ProcessEvents();
    EXPECT_EQ(f->PageCount(), 1);
    EXPECT_NEAR(f->PageWidthMm(), 209.9, 0.2);
    auto* rotulo = qobject_cast<QLabel*>(qt::WidgetOf(f->PageImage));
    ASSERT_NE(rotulo, nullptr);
    const QImage pagina = rotulo->grab().toImage();
    ASSERT_GT(pagina.width(), 500);
    int escuros = 0, claros = 0;
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x) (qGray(pagina.pixel(x, y)) < 96 ? escuros : claros)++;
    // The bar alone covers some 2% of the page; the rest is white paper.
    EXPECT_GT(escuros, pagina.width() * pagina.height() / 60);
    EXPECT_GT(claros, escuros * 5);
    teste::SalvaTela(*f, "preview_pdf.png");
    std::filesystem::remove(arquivo);
}
