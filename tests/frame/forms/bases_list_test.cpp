// The list bases as a user meets them: the rights on the commands, the
// commands' state with and without rows, title-click ordering, the filter
// dialog's round trip, and the refresh of one row.
#include <string>
#include <variant>
#include <vector>

#include "bases_fixture.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Ordenacao.h"
#include "frame/forms/U_FiltroGlobal.h"
#include "frame/forms/U_FiltroGlobal2.h"
#include "platform/report/preview.h"
#include "platform/ui/stdctrls.h"

// The system's font configuration (the printed listing) keeps caches for the
// life of the process; the leak checker of sanitizer builds need not report them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

using namespace korva;
using basestest::Base;
using basestest::TF_Lista2;
using basestest::TF_Lista5;

namespace {

// Audit rows are written only once a list screen was created. The switch
// is never turned off, so this holds only in a process where no list was
// created before (ctest runs every test in a process of its own).
class Lista : public Base {
protected:
    template <class TelaLista>
    void AuditoriaDepoisDaLista();
};

// Writes the same audit entry before and after a list is created and counts the rows: 0 after the
// first call, 1 after the second. The list type is a parameter, so both generations go through
// identical steps.
template <class TelaLista>
void Lista::AuditoriaDepoisDaLista() {
    // The switch belongs to the process, not to the store that SetUp builds anew. Once it is on,
    // the first half of the check could not hold, so the test is skipped instead of failing.
    if (AuditoriaAtiva()) GTEST_SKIP() << "a list screen was already created in this process";
    // This row stays at 0 throughout the test, so the switch seen below comes from creating the
    // screen and not from a changed setting.
    Exec("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)");
    auto grava = [] {
        std::string log = "(Inclusão) Codigo: 3";
        GravaLogAuditoria(log, "insert", "F_Lista");
    };
    const std::string linhas = "SELECT COUNT(*) FROM KORVA.LOG_KORVA";
    grava();
    EXPECT_EQ(Texto(linhas), "0");

    // Creating is enough; the list is not shown.
    ui::Create<TelaLista>(ui::Application);
    EXPECT_TRUE(AuditoriaAtiva());
    grava();
    EXPECT_EQ(Texto(linhas), "1");
    // Joins the three columns so that one comparison covers form, action and text.
    EXPECT_EQ(Texto("SELECT FORM || '/' || ACTION || '/' || OBSERVACAO FROM KORVA.LOG_KORVA"),
              "F_Lista/insert/(Inclusão) Codigo: 3");
}

TEST_F(Lista, CreatingAFirstGenerationListSwitchesTheAuditLogOn) { AuditoriaDepoisDaLista<TF_Lista2>(); }
TEST_F(Lista, CreatingAFifthGenerationListSwitchesTheAuditLogOn) { AuditoriaDepoisDaLista<TF_Lista5>(); }

TEST_F(Lista, RightsOfTheFirstGenerationList) {
    // The three rights as Direitos takes them, then the expected state of New, the caption of the
    // change command and the state of Delete. In {0, 1, 0} only the caption differs from the
    // unrestricted case: "&Altera" becomes "&Visualiza".
    struct Caso {
        int noInsert, noUpdate, noDelete;
        bool novo;
        const char* altera;
        bool exclui;
    } casos[] = {
        {0, 0, 0, true, "&Altera", true},
        {1, 0, 0, false, "&Altera", true},
        {0, 1, 0, true, "&Visualiza", true},
        {0, 0, 1, true, "&Altera", false},
        {1, 1, 1, false, "&Visualiza", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.noInsert) + std::to_string(c.noUpdate) + std::to_string(c.noDelete));
        // The rights are stored before the list is created, and the list is freed at the end of
        // the round, so each case gets a fresh screen under its own rights.
        Direitos(c.noInsert, c.noUpdate, c.noDelete);
        auto* lista = ui::Create<TF_Lista2>(ui::Application);
        lista->Show();
        EXPECT_EQ(lista->B_Novo->Enabled(), c.novo);
        EXPECT_EQ(lista->Novo1->Enabled(), c.novo);
        EXPECT_EQ(lista->B_Altera->Caption(), c.altera);
        // Without the update right the command stays: the dialog opens read-only.
        EXPECT_TRUE(lista->B_Altera->Enabled());
        EXPECT_TRUE(lista->Altera1->Enabled());
        EXPECT_EQ(lista->B_Exclui->Enabled(), c.exclui);
        EXPECT_EQ(lista->Exclui1->Enabled(), c.exclui);
        EXPECT_FALSE(lista->B_Print->Enabled());
        EXPECT_TRUE(lista->MainTable->Active());
        // Compares pointers: the filter works on the very query that the grid shows.
        EXPECT_EQ(lista->MainTableFiltro, lista->MainTable);
        // Text() ends every line with a line break, the last one too, hence the trailing "\r\n".
        EXPECT_EQ(lista->SQL_INICIAL_Filtro, "SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO\r\n");
        lista->Free();
    }
}

TEST_F(Lista, FifthGenerationListFollowsRowsAndTheDeleteRight) {
    // Starts without rows and with only the change right withheld, so the disabled Delete below is
    // due to the empty table and not to a right.
    Exec("DELETE FROM KORVA.TESTE_CADASTRO");
    Direitos(0, 1, 0);
    auto* lista = ui::Create<TF_Lista5>(ui::Application);
    lista->Show();
    // Writes the state as letters, the buttons before the slash and the menu items after it, with
    // a dash for a disabled command. "N---/N---" means that only New is enabled, in both places.
    auto estado = [&] {
        return std::string(lista->B_Novo->Enabled() ? "N" : "-") + (lista->B_Altera->Enabled() ? "A" : "-") +
               (lista->B_Exclui->Enabled() ? "E" : "-") + (lista->B_Print->Enabled() ? "P" : "-") + "/" +
               (lista->Novo1->Enabled() ? "N" : "-") + (lista->Altera1->Enabled() ? "A" : "-") +
               (lista->Exclui1->Enabled() ? "E" : "-") + (lista->Imprime1->Enabled() ? "P" : "-");
    };
    EXPECT_EQ(estado(), "N---/N---");
    // A new row through the record dialog: the commands come back after its post.
    runner.OnForm("F_Cadastro", [&](ui::Form&) {
        // Runs while the click on B_Novo below is still inside the dialog, so the handler has to
        // be registered before that click.
        ui::Application->UserType(lista->F_Cadastro->E_Codigo, "7");
        ui::Application->UserType(lista->F_Cadastro->E_Nome, "SETE");
        ui::Application->UserClick(lista->F_Cadastro->B_Grava);
    });
    ui::Application->UserClick(lista->B_Novo);
    // Reads through a query of its own, which shows that the row reached the store and is not just
    // a cached change of the list.
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 7"), "SETE");
    // The update right does not change the "5" list's commands.
    EXPECT_EQ(estado(), "NAEP/NAEP");

    // Without the delete right Delete stays off even with rows; a hidden
    // button is left alone.
    lista->Free();
    Direitos(1, 0, 1);
    // The lambda estado holds `lista` by reference, so from here on it reads the new list and not
    // the freed one.
    lista = ui::Create<TF_Lista5>(ui::Application);
    lista->B_Print->Visible = false;
    // Hidden and disabled before Show, so the update of the commands on showing has the chance to
    // enable it and must not.
    lista->B_Print->Enabled = false;
    lista->Show();
    // The table holds the row with code 7. New is off by the insert right, Delete by the delete
    // right, and Print stays as it was set above, with its menu item alike.
    EXPECT_EQ(estado(), "-A--/-A--");
}

TEST_F(Lista, TitleClicksOfTheFirstGenerationToggleTheDirection) {
    auto* lista = ui::Create<TF_Lista2>(ui::Application);
    lista->Show();
    db::Query& q = *lista->Q_Cadastro;
    // Reads the current row, which is the first one after each reopening.
    auto primeiro = [&] { return q.FieldByName("NOME").AsString(); };
    lista->DBGrid1->ClickTitle(1);
    // The first click wraps the statement as a subquery and adds the marker and the order, four
    // lines in all.
    EXPECT_EQ(q.SQL.Lines(), (std::vector<std::string>{"SELECT * FROM (SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO",
                                                        ") X", kClausulaOrderBy,
                                                        "ORDER BY \"NOME\" ASC /* ORDER ASC */"}));
    EXPECT_EQ(primeiro(), "ALFA");
    // The remembered order is the quoted column without its direction.
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "\"NOME\"");
    lista->DBGrid1->ClickTitle(1);
    EXPECT_EQ(q.SQL.Lines().back(), "ORDER BY \"NOME\" DESC /* ORDER DESC */");
    EXPECT_EQ(primeiro(), "BETA");
    // The second click kept the wrap of the first and did not put another one around it.
    EXPECT_EQ(q.SQL.Lines().front(), "SELECT * FROM (SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO");
    lista->DBGrid1->ClickTitle(1);
    EXPECT_EQ(q.SQL.Lines().back(), "ORDER BY \"NOME\" ASC /* ORDER ASC */");
    // Another column starts ascending.
    lista->DBGrid1->ClickTitle(0);
    EXPECT_EQ(q.SQL.Lines().back(), "ORDER BY \"CODIGO\" ASC /* ORDER ASC */");
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 1);
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "\"CODIGO\"");
    // Still four lines after four clicks: each click replaced the order section instead of adding
    // to it.
    EXPECT_EQ(q.SQL.Count(), 4);
}

TEST_F(Lista, OrdenaPorColunaOrdersWithoutToggleAndQuotesTheName) {
    EXPECT_EQ(CampoCitado("NOME"), "\"NOME\"");
    // A quote inside a name is doubled and the whole is quoted: A"B becomes "A""B".
    EXPECT_EQ(CampoCitado("A\"B"), "\"A\"\"B\"");
    db::Query q("Data_Base");
    // The alias is O"NOME, so an order that names it needs the doubled quote. The statement has an
    // order of its own, by descending code, which puts BETA with code 2 first.
    q.SQL.Add("SELECT CODIGO, NOME AS \"O\"\"NOME\" FROM KORVA.TESTE_CADASTRO ORDER BY CODIGO DESC");
    db::DataSource ds(&q);
    auto* tela = ui::Create<ui::Form>(ui::Application);
    auto* grade = new ui::DBGrid(tela);
    grade->Parent = tela;
    grade->DataSource = &ds;
    // Captures the pointer by value; the grid lives as long as the form that owns it.
    grade->OnTitleClick = [grade](ui::Column* c) { OrdenaPorColuna(grade, c); };
    q.Open();
    EXPECT_EQ(q.Fields(1).AsString(), "BETA");
    grade->ClickTitle(1);
    // The wrap lets the ordering follow the statement's own and name its alias.
    EXPECT_EQ(q.SQL.Lines().back(), "ORDER BY \"O\"\"NOME\"");
    EXPECT_EQ(q.Fields(1).AsString(), "ALFA");
    grade->ClickTitle(1);
    // The second click gives the same line and the same first row: this function has no direction
    // to toggle.
    EXPECT_EQ(q.SQL.Lines().back(), "ORDER BY \"O\"\"NOME\"");
    EXPECT_EQ(q.Fields(1).AsString(), "ALFA");
    // `ds` is local and ends with the test, while the form and its grid live until TearDown, so
    // the grid is detached here.
    grade->DataSource = nullptr;
}

TEST_F(Lista, TitleClicksOfTheFifthGenerationKeepTheConditionSection) {
    auto* lista = ui::Create<TF_Lista5>(ui::Application);
    lista->Show();
    db::Query& q = *lista->MainTable;
    lista->DBGrid1->ClickTitle(1);
    // No wrap in this generation: the original statement stays in front, followed by both markers
    // with an empty condition section between them.
    EXPECT_EQ(q.SQL.Lines(), (std::vector<std::string>{"SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO",
                                                        kClausulaWhere, kClausulaOrderBy, "ORDER BY \"NOME\""}));
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "ALFA");
    // A condition written between the markers stays through later clicks.
    q.SQL.Insert(2, "WHERE CODIGO > 0");
    // The condition went in at index 2, right after the first marker at index 1. The click must
    // replace what follows the order marker and leave the lines between the markers as they are.
    lista->DBGrid1->ClickTitle(0);
    EXPECT_EQ(q.SQL.Lines(), (std::vector<std::string>{"SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO",
                                                        kClausulaWhere, "WHERE CODIGO > 0", kClausulaOrderBy,
                                                        "ORDER BY \"CODIGO\""}));
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 1);
}

TEST_F(Lista, MarkerTextInsideALiteralIsNoSection) {
    // First generation: the filter's criterion quotes the order marker.
    auto* lista = ui::Create<TF_Lista2>(ui::Application);
    lista->Show();
    db::Query& q = *lista->Q_Cadastro;
    // Holds the order marker inside a literal and a doubled quote in another, so a plain text
    // search or a careless count of quotes would cut the criterion. Both conditions are true for
    // ALFA and BETA, so the two rows must remain.
    const std::string criterio = std::string("NOME <> '") + kClausulaOrderBy + " x' AND NOME <> 'it''s'";
    runner.OnForm("TF_FiltroGlobal", [&](ui::Form& f) {
        auto& filtro = static_cast<TF_FiltroGlobal&>(f);
        filtro.MemoWhere->Text = criterio;
        ui::Application->UserClick(filtro.B_OK);
    });
    ui::Application->UserClick(lista->B_Filtro);
    ASSERT_EQ(q.RecordCount(), 2);
    // Two clicks cover both paths: the first builds the order section, the second has to find it
    // again although the same text occurs earlier, in the criterion.
    for (int clique = 0; clique < 2; ++clique) {
        lista->DBGrid1->ClickTitle(1);
        EXPECT_NE(q.SQL.Text().find(criterio), std::string::npos) << q.SQL.Text();
        EXPECT_EQ(q.RecordCount(), 2);
    }
    // The direction toggled as well, so the real section was recognised.
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "BETA");  // second click: descending
    EXPECT_EQ(q.SQL.Lines().back(), "ORDER BY \"NOME\" DESC /* ORDER DESC */");

    // Fifth generation: a condition line holding both markers' text, and a
    // literal running over two lines.
    auto* lista5 = ui::Create<TF_Lista5>(ui::Application);
    lista5->Show();
    db::Query& q5 = *lista5->MainTable;
    lista5->DBGrid1->ClickTitle(1);
    // After the first click the lines are the statement, the two markers and the order. The two
    // insertions land between the markers. The literal opened by 'a ends on the next line, so that
    // line begins with the order marker's text while still inside a literal.
    q5.SQL.Insert(2, std::string("WHERE NOME <> '") + kClausulaWhere + kClausulaOrderBy + "' AND NOME <> 'a");
    q5.SQL.Insert(3, std::string(kClausulaOrderBy) + "'");
    const std::vector<std::string> linhas = q5.SQL.Lines();
    // The first four lines: the statement, the condition marker and the two condition lines. They
    // must come through the next click unchanged.
    const std::vector<std::string> condicao(linhas.begin(), linhas.begin() + 4);
    lista5->DBGrid1->ClickTitle(0);
    std::vector<std::string> esperado = condicao;
    esperado.push_back(kClausulaOrderBy);
    esperado.push_back("ORDER BY \"CODIGO\"");
    EXPECT_EQ(q5.SQL.Lines(), esperado);
    // The reopened query has rows, so the statement with the two-line literal was still whole.
    EXPECT_EQ(q5.FieldByName("CODIGO").AsInteger(), 1);
}

TEST_F(Lista, TitleClickOnATableViewTogglesByTheViewsSortOrder) {
    auto* lista = ui::Create<TF_Lista5>(ui::Application);
    // A second grid on the same data source as DBGrid1, added by the test because TF_Lista5 has no
    // table view of its own.
    auto* site = new ui::Grid(lista);
    site->Parent = lista;
    auto* view = new ui::GridTableView(lista);
    view->Name = "cxGrid1DBTableView1";
    view->DataSource = lista->DS_MainTable.get();
    site->ActiveView = view;
    ui::GridColumn* nome = view->CreateColumn("cxGrid1DBTableView1NOME", "NOME", "Nome");
    lista->Show();
    view->SetFocusedColumn(nome);
    // The handler is called directly, as a click on the title would do. The view has no sort order
    // yet, so the result is ascending.
    lista->CliqueTituloCxGrid(view, nome);
    EXPECT_EQ(lista->MainTable->SQL.Lines().back(), "ORDER BY \"NOME\" ASC");
    EXPECT_EQ(lista->MainTable->FieldByName("NOME").AsString(), "ALFA");
    // The test sets the view's sort order by hand. With the column marked ascending there, the
    // next call turns to DESC.
    view->SortBy(nome, ui::SortOrder::soAscending);
    lista->CliqueTituloCxGrid(view, nome);
    EXPECT_EQ(lista->MainTable->SQL.Lines().back(), "ORDER BY \"NOME\" DESC");
    EXPECT_EQ(lista->MainTable->FieldByName("NOME").AsString(), "BETA");
    // The second order replaced the first: no line was added.
    EXPECT_EQ(lista->MainTable->SQL.Count(), 4);
    // The destructor of TF_Lista5 detaches DBGrid1 alone, so this extra view, which the list also
    // owns, lets go of the data source here.
    view->DataSource = nullptr;
}

TEST_F(Lista, FilterCancelLeavesTheListAndAFilterThenTitleClickReachesTheNextDialog) {
    auto* lista = ui::Create<TF_Lista2>(ui::Application);
    lista->Show();
    db::Query& q = *lista->Q_Cadastro;
    int aberturas = 0;
    // Set after Show, so the first opening is not counted and the number shows reopenings by the
    // filter.
    q.AfterOpen = [&](db::Dataset&) { ++aberturas; };
    runner.OnForm("TF_FiltroGlobal", [](ui::Form& f) { ui::Application->UserClick(f.Find<ui::Control>("B_Cancela")); });
    ui::Application->UserClick(lista->B_Filtro);
    // Cancel must not even reopen the query; the statement below is also still the initial one.
    EXPECT_EQ(aberturas, 0);
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.SQL.Text(), lista->SQL_INICIAL_Filtro);

    runner.OnForm("TF_FiltroGlobal", [](ui::Form& f) {
        auto& filtro = static_cast<TF_FiltroGlobal&>(f);
        filtro.MemoWhere->Text = "CODIGO = 2";
        ui::Application->UserClick(filtro.B_OK);
    });
    ui::Application->UserClick(lista->B_Filtro);
    // One OK, one reopening.
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(lista->ULTIMO_CRITERIO_Filtro, "CODIGO = 2");
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "BETA");

    // The title click comes after the filter, so the next dialog has to receive both the criterion
    // of the last OK and the order of this click.
    lista->DBGrid1->ClickTitle(1);
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "\"NOME\"");
    std::string criterioVisto, ordemVista;
    runner.OnForm("TF_FiltroGlobal", [&](ui::Form& f) {
        auto& filtro = static_cast<TF_FiltroGlobal&>(f);
        // Copied out of the dialog so that the checks can run after it has closed.
        criterioVisto = filtro.MemoWhere->Text();
        ordemVista = filtro.OrdemCommaText();
        ui::Application->UserClick(filtro.B_Cancela);
    });
    ui::Application->UserClick(lista->B_Filtro);
    EXPECT_EQ(criterioVisto, "CODIGO = 2");
    // Asks only that the order names the column and does not fix the format of the rest.
    EXPECT_NE(ordemVista.find("NOME"), std::string::npos) << ordemVista;
}

TEST_F(Lista, AplicaFiltroFiltersWithoutTheDialogAndKeepsItsCondition) {
    auto* lista = ui::Create<TF_Lista2>(ui::Application);
    lista->Show();
    lista->AplicaFiltro("CODIGO = 1");
    // No dialog was shown on the way.
    EXPECT_TRUE(runner.FormsShown().empty());
    EXPECT_EQ(lista->ULTIMA_CONDICAO_EXTRA, "CODIGO = 1");
    EXPECT_EQ(lista->Q_Cadastro->RecordCount(), 1);
    EXPECT_EQ(lista->Q_Cadastro->FieldByName("NOME").AsString(), "ALFA");
    // The next shown filter still carries the condition.
    runner.OnForm("TF_FiltroGlobal", [](ui::Form& f) {
        auto& filtro = static_cast<TF_FiltroGlobal&>(f);
        // The condition given to AplicaFiltro travels apart from the text the user types in
        // MemoWhere.
        EXPECT_EQ(filtro.CONDICAO_EXTRA, "CODIGO = 1");
        filtro.MemoWhere->Text = "NOME = 'BETA'";
        ui::Application->UserClick(filtro.B_OK);
    });
    ui::Application->UserClick(lista->B_Filtro);
    // Both conditions apply together: CODIGO = 1 is ALFA and NOME = 'BETA' is code 2, so no row
    // meets both. One row here would mean that the extra condition was lost.
    EXPECT_EQ(lista->Q_Cadastro->RecordCount(), 0);
    // The criterion reported is the user's part alone, and the main statement comes back without
    // any filter.
    EXPECT_EQ(lista->GetCriterioFiltro(), "NOME = 'BETA'");
    EXPECT_EQ(lista->GetSQLPrincipal(), "SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO\r\n");
}

TEST_F(Lista, AtualizaValueFieldsReadsTheRowAgainAndLeavesAMissingOneAlone) {
    auto* lista = ui::Create<TF_Lista2>(ui::Application);
    lista->Show();
    db::Query& q = *lista->Q_Cadastro;
    // The rest of the test depends on the cursor standing on code 2, so it stops here if the row
    // is not found.
    ASSERT_TRUE(q.Locate("CODIGO", 2));
    // Changes the row behind the open list, which goes on holding "BETA" until its fields are read
    // again.
    Exec("UPDATE KORVA.TESTE_CADASTRO SET NOME = 'BETA NOVA' WHERE CODIGO = 2");
    // Kept for comparison: the refresh must leave the list's update statement as it found it, or
    // later saves would run something else.
    const std::string modificacao = lista->Upd_Cadastro.ModifySQL.Text();
    lista->AtualizaValueFields("CODIGO");
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "BETA NOVA");
    // The value read again must not count as an edit; a pending change would be sent to the store
    // with the next cached updates.
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.State(), db::dsBrowse);
    EXPECT_EQ(lista->Upd_Cadastro.ModifySQL.Text(), modificacao);
    EXPECT_EQ(Texto("SELECT NOME FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 2"), "BETA NOVA");

    Exec("DELETE FROM KORVA.TESTE_CADASTRO WHERE CODIGO = 2");
    lista->AtualizaValueFields("CODIGO");
    // With the row gone there is nothing to read, so the values of the previous refresh stay, and
    // the query is back in browse state as after a normal refresh.
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "BETA NOVA");
    EXPECT_EQ(q.State(), db::dsBrowse);
    EXPECT_EQ(lista->Upd_Cadastro.ModifySQL.Text(), modificacao);
}

TEST_F(Lista, FifthGenerationFilterKeepsTheAppliedCriteriaForTheNextDialog) {
    auto* lista = ui::Create<TF_Lista5>(ui::Application);
    lista->Show();
    runner.OnForm("TF_FiltroGlobal2", [](ui::Form& f) {
        auto& filtro = static_cast<TF_FiltroGlobal2&>(f);
        // This dialog takes its criteria as rows of a query and not as text. One row with field,
        // operator and value, NOME IGUAL BETA, leaves code 2.
        db::Query& c = *filtro.Q_Criterio;
        c.Append();
        c.FieldByName("CAMPO").SetAsString("NOME");
        c.FieldByName("OPERADOR").SetAsString("IGUAL");
        c.FieldByName("VALOR1").SetAsString("BETA");
        c.Post();
        ui::Application->UserClick(filtro.B_OK);
    });
    ui::Application->UserClick(lista->B_Filtro);
    EXPECT_EQ(lista->MainTable->RecordCount(), 1);
    EXPECT_EQ(lista->MainTable->FieldByName("CODIGO").AsInteger(), 2);
    // The list holds the criteria itself, since the dialog is released after use and could not
    // hand them to the next one.
    EXPECT_EQ(lista->Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(lista->FindComponent("F_FiltroGlobal2"), nullptr);  // released

    // Cancel shows the last criteria and keeps them.
    std::string visto;
    runner.OnForm("TF_FiltroGlobal2", [&](ui::Form& f) {
        auto& filtro = static_cast<TF_FiltroGlobal2&>(f);
        db::Query& c = *filtro.Q_Criterio;
        // The count comes first, so a criterion lost or doubled between the two dialogs shows up
        // in the text.
        visto = std::to_string(c.RecordCount()) + " " + c.FieldByName("CAMPO").AsString() + " " +
                c.FieldByName("OPERADOR").AsString() + " " + c.FieldByName("VALOR1").AsString();
        // Posts a second criterion and then cancels. The list must still count one afterwards, so
        // changes made in the dialog do not reach the list's criteria without OK.
        c.Append();
        c.FieldByName("VALOR1").SetAsString("ALFA");
        c.Post();
        ui::Application->UserClick(filtro.B_Cancela);
    });
    ui::Application->UserClick(lista->B_Filtro);
    EXPECT_EQ(visto, "1 NOME IGUAL BETA");
    EXPECT_EQ(lista->Q_Criterio_Filtro2->RecordCount(), 1);
    EXPECT_EQ(lista->MainTable->RecordCount(), 1);
}

// Joins the text items of all pages, one per line, and passes over items of other kinds, for which
// get_if gives null.
std::string TextoDe(const report::Document& doc) {
    std::string texto;
    for (const report::Page& p : doc.Pages())
        for (const report::Item& i : p.Items())
            if (auto* t = std::get_if<report::TextItem>(&i)) texto += t->text + "\n";
    return texto;
}

TEST_F(Lista, PrintPreviewsTheListingOfTheGridTitledByTheScreen) {
    std::vector<std::string> impressos;
    // Registered for two showings: the list of the first generation and that of the "5"
    // generation. Each one stores its text and closes the preview through ModalResult.
    runner.OnForm("TPreviewForm", [&](ui::Form& f) {
        impressos.push_back(TextoDe(static_cast<report::PreviewForm&>(f).GetDocument()));
        f.ModalResult = ui::mrOk;
    }, 2);
    auto* lista = ui::Create<TF_Lista2>(ui::Application);
    lista->Show();
    // The first generation starts with Print off; the screen enables it and names its grid.
    EXPECT_FALSE(lista->B_Print->Enabled());
    lista->B_Print->Enabled = true;
    ui::Application->UserClick(lista->B_Print);
    EXPECT_TRUE(impressos.empty());  // no grid given: nothing
    // With the grid named, the same click now opens the preview.
    lista->Grid = lista->DBGrid1;
    ui::Application->UserClick(lista->B_Print);
    auto* lista5 = ui::Create<TF_Lista5>(ui::Application);
    lista5->Show();
    lista5->Grid = lista5->DBGrid1;
    // The first list is still open; the key must reach lista5, which was shown last. The title of
    // the second listing confirms it.
    ui::Application->UserKey('P', ui::ssCtrl);
    // Stops here on another count, since the checks below index both entries.
    ASSERT_EQ(impressos.size(), 2u);
    for (const char* t : {"Listagem Cadastro de Teste", "ALFA", "BETA"})
        EXPECT_NE(impressos[0].find(t), std::string::npos) << t;
    // The first title is a prefix of this one, so the closing 5 is what tells the two listings
    // apart.
    EXPECT_NE(impressos[1].find("Listagem Cadastro de Teste 5"), std::string::npos);
}

}  // namespace
