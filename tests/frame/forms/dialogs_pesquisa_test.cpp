// The search dialogs as a person uses them: the word search on a column
// (the word always a bound parameter), the ordering by a title click, a
// single hit chosen at once, and single and multiple selection with the
// active-row filter of the table-view dialog.
#include "dialogs_fixture.h"

#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_PesquisaGlobal5Report.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

using namespace korva;
using namespace dialogostest;

namespace {

// Drives the search dialogs over a small test table whose NOME values are 1 ALFA LTDA, 2 BETA SA,
// 3 O'BRIEN (the inactive row) and 4 GAMA ALFA; the expected lists of codes follow from these. A
// test registers its handler under the form's class name and then calls Open, which runs the
// dialog modally while the handler acts as the user. The handler has to end the dialog, by a
// button, a key or a search with a single hit. What it saw is kept in locals captured by reference
// and mostly checked after Open returns.
class Pesquisa : public Dialogos {
protected:
    template <class T>
    Owned<T> Novo() {
        return Owned<T>(ui::Create<T>(ui::Application));
    }
    // Types the word (replacing what is there) as a person would.
    static void Digita(ui::Edit* edit, const std::string& palavra) {
        ui::Application->UserAct(edit, [&] { edit->Text = std::string(); });
        ui::Application->UserType(edit, palavra);
    }
    static int Linha(db::Query& q) { return static_cast<int>(q.FieldByName("CODIGO").AsInteger()); }
};

}  // namespace

TEST_F(Pesquisa, FirstDialogSearchesWithTheCallersParameterAndReturnsTheChosenColumn) {
    auto d = Novo<TF_PesquisaGlobal>();
    struct Caso {
        const char* palavra;
        // A pointer to member, so the table names a radio button without being tied to a dialog
        // object; the handler applies it with d.get()->*c.modo.
        ui::RadioButton* TF_PesquisaGlobal::*modo;
        std::vector<int> codigos;
    };
    // "alfa" is inside rows 1 and 4, begins row 1 and ends row 4, so the three modes give three
    // different lists. " beta " still finds BETA SA, so the spaces around the word are not part of
    // the search.
    const Caso casos[] = {
        {"", &TF_PesquisaGlobal::RB_Conteudo, {1, 2, 3, 4}},
        {"alfa", &TF_PesquisaGlobal::RB_Conteudo, {1, 4}},
        {"alfa", &TF_PesquisaGlobal::RB_Iniciado, {1}},
        {"alfa", &TF_PesquisaGlobal::RB_Finalizado, {4}},
        {" beta ", &TF_PesquisaGlobal::RB_Conteudo, {2}},
    };
    std::vector<std::vector<int>> vistos;
    std::string parametroInicial;
    runner.OnForm("TF_PesquisaGlobal", [&](ui::Form&) {
        // Read before any click: the dialog has already bound the parameter for the empty word,
        // "%" + "" + "%", which matches every name.
        parametroInicial = d->Query->ParamByName("WordSearch").AsString();
        for (const Caso& c : casos) {
            ui::Application->UserClick(d.get()->*c.modo);
            Digita(d->Word_Search, c.palavra);
            ui::Application->UserClick(d->B_Pesquisa);
            // One entry per case in table order, so vistos[i] belongs to casos[i] in the check
            // after Open.
            vistos.push_back(Codigos(*d->Query));
        }
        // The last search was " beta ", so the first row is BETA SA, the one that OK returns.
        d->Query->First();
        ui::Application->UserClick(d->B_OK);
    });
    d->Query->SQL.SetText(
        "SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO WHERE UPPER(NOME) LIKE :WordSearch ORDER BY CODIGO");
    // Result columns count from 1: 2 is NOME here, and GetResults(1) gives CODIGO of the same row.
    d->ResultField = 2;
    d->WordSearch = true;
    EXPECT_EQ(d->Open().AsString(), "BETA SA");
    EXPECT_EQ(d->GetResults(1).AsInteger(), 2);
    // The query is closed when Open returns, yet GetResults still answers for the chosen row.
    EXPECT_FALSE(d->Query->Active());
    EXPECT_EQ(parametroInicial, "%%");
    ASSERT_EQ(vistos.size(), 5u);
    for (size_t i = 0; i < vistos.size(); ++i) EXPECT_EQ(vistos[i], casos[i].codigos) << casos[i].palavra;

    // The same dialog runs again without the word search. Its statement has no :WordSearch
    // parameter, so the search panel and its menu item must be out of reach.
    runner.OnForm("TF_PesquisaGlobal", [&](ui::Form&) {
        EXPECT_FALSE(d->Panel_Pesquisa->Visible());
        EXPECT_FALSE(d->Pesquisar1->Enabled());
        ui::Application->UserClick(d->B_Cancela);
    });
    d->Query->SQL.SetText("SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO");
    d->WordSearch = false;
    EXPECT_TRUE(d->Open().IsNull());
    // Cancelling also clears the row chosen in the first run; otherwise GetResults(1) would still
    // give 2.
    EXPECT_TRUE(d->GetResults(1).IsNull());
}

TEST_F(Pesquisa, FirstDialogTitleClickCutsTheStatementAtItsWhereAndOrderBy) {
    auto d = Novo<TF_PesquisaGlobal>();
    std::vector<std::string> textos;
    std::vector<std::vector<int>> linhas;
    runner.OnForm("TF_PesquisaGlobal", [&](ui::Form&) {
        for (int clique = 0; clique < 3; ++clique) {
            // ClickTitle counts columns from 0. The clicks go through a cycle: the ordering
            // already there is removed, then ascending, then descending.
            d->DBGrid1->ClickTitle(1);  // NOME
            textos.push_back(d->Query->SQL.Text());
            linhas.push_back(Codigos(*d->Query));
        }
        ui::Application->UserClick(d->B_Cancela);
    });
    d->Query->SQL.SetText(
        "select codigo, nome from korva.teste_dialogo where codigo > :minimo order by \"NOME\"");
    // Leaves rows 2, 3 and 4. The value has to survive each rewriting of the statement: if it were
    // lost with the new text, the rows would no longer match.
    d->Query->ParamByName("minimo").SetAsInteger(1);
    d->Open();
    const std::string cabeca = "select codigo, nome from korva.teste_dialogo where codigo > :minimo";
    ASSERT_EQ(textos.size(), 3u);
    // The statement already ordered by exactly that column: the click removes it.
    EXPECT_EQ(textos[0], cabeca + "\r\n");
    // The whole text is compared, including the comment that notes the direction and the line end
    // that Text() puts after the last line.
    EXPECT_EQ(textos[1], cabeca + " order by \"NOME\" ASC /* ORDER ASC */\r\n");
    EXPECT_EQ(textos[2], cabeca + " order by \"NOME\" DESC /* ORDER DESC */\r\n");
    // By name the rows run BETA SA, GAMA ALFA, O'BRIEN, which is 2, 4, 3, and descending is the
    // reverse. The first click leaves no ORDER BY, so SQL promises no row order and linhas[0] has
    // no expected value.
    EXPECT_EQ(linhas[1], (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(linhas[2], (std::vector<int>{3, 4, 2}));
}

TEST_F(Pesquisa, SecondDialogWritesItsPredicateInTheConditionSectionWithTheWordBound) {
    auto d = Novo<TF_PesquisaGlobal2>();
    struct Caso {
        // The positions belong to this dialog's list, where 0 is "Contendo"; in TF_PesquisaGlobal5
        // the same entry is at 2.
        int operador;  // index in ComboBox2
        ui::RadioButton* TF_PesquisaColunas::*caixa;
        const char* palavra;
        const char* predicado;
        std::vector<int> codigos;
    };
    // The radio button decides the function around the column and how the word is folded: "alfa"
    // finds rows 1 and 4 under Upper but nothing under RB_Identico. For "<", ALFA LTDA sorts
    // before "BETA" while BETA SA, being longer, sorts after it. The words with quotes show the
    // binding: the predicate keeps its placeholder, O'BRIEN is found as it stands, and no name
    // equals the last word, so "<>" gives all four rows.
    const Caso casos[] = {
        {0, &TF_PesquisaColunas::RB_Maiusculas, "alfa", "WHERE Upper(\"NOME\") LIKE :PALAVRA_PESQUISA", {1, 4}},
        {1, &TF_PesquisaColunas::RB_Maiusculas, "alfa", "WHERE Upper(\"NOME\") LIKE :PALAVRA_PESQUISA", {1}},
        {2, &TF_PesquisaColunas::RB_Maiusculas, "alfa", "WHERE Upper(\"NOME\") LIKE :PALAVRA_PESQUISA", {4}},
        {3, &TF_PesquisaColunas::RB_Maiusculas, "beta sa", "WHERE Upper(\"NOME\") = :PALAVRA_PESQUISA", {2}},
        {0, &TF_PesquisaColunas::RB_Minusculas, "ALFA", "WHERE Lower(\"NOME\") LIKE :PALAVRA_PESQUISA", {1, 4}},
        {0, &TF_PesquisaColunas::RB_Identico, "alfa", "WHERE \"NOME\" LIKE :PALAVRA_PESQUISA", {}},
        {3, &TF_PesquisaColunas::RB_Identico, "O'BRIEN", "WHERE \"NOME\" = :PALAVRA_PESQUISA", {3}},
        {4, &TF_PesquisaColunas::RB_Identico, "BETA", "WHERE \"NOME\" < :PALAVRA_PESQUISA", {1}},
        {8, &TF_PesquisaColunas::RB_Maiusculas, "x' or '1'='1", "WHERE Upper(\"NOME\") <> :PALAVRA_PESQUISA",
         {1, 2, 3, 4}},
    };
    std::string campoInicial, operadorInicial;
    std::vector<std::vector<std::string>> sqls;
    std::vector<std::vector<int>> vistos;
    runner.OnForm("TF_PesquisaGlobal2", [&](ui::Form&) {
        campoInicial = d->ComboBox1->Text();
        operadorInicial = d->ComboBox2->Text();
        // Done once, before the loop. A search may replace only its own predicate line, so the
        // ORDER BY line must appear in the statement of every case.
        d->DBGrid1->ClickTitle(0);  // CODIGO: the ordering survives the searches
        for (const Caso& c : casos) {
            ui::Application->UserAct(d->ComboBox2, [&] { d->ComboBox2->Select(c.operador); });
            ui::Application->UserClick(d.get()->*c.caixa);
            Digita(d->Word_Search, c.palavra);
            ui::Application->UserClick(d->B_Pesquisa);
            // Captured inside the loop, because the next case rewrites the statement and reloads
            // the rows.
            sqls.push_back(d->Query->SQL.Lines());
            vistos.push_back(Codigos(*d->Query));
        }
        // The last case shows all four rows, so the first one, ALFA LTDA, is what OK returns.
        d->Query->First();
        ui::Application->UserClick(d->B_OK);
    });
    // The number right after the statement is the result column, counted from 1; 2 returns NOME.
    rtl::Variant v = d->Open("SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO", 2, 2, 1, pgWordSearch);
    EXPECT_EQ(campoInicial, "NOME");
    EXPECT_EQ(operadorInicial, "Contendo");
    ASSERT_EQ(sqls.size(), std::size(casos));
    for (size_t i = 0; i < sqls.size(); ++i) {
        SCOPED_TRACE(casos[i].predicado);
        // The caller's statement is wrapped as a subquery, so the predicate can go after it
        // whatever clauses it has of its own. The comment lines mark the two sections, and the
        // predicate takes a single line under the first.
        EXPECT_EQ(sqls[i], (std::vector<std::string>{"SELECT * FROM (", "SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO",
                                                     ")", "/* Clausula WHERE */", casos[i].predicado,
                                                     "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
        EXPECT_EQ(vistos[i], casos[i].codigos);
    }
    EXPECT_EQ(v.AsString(), "ALFA LTDA");
    // The table still lists its four rows after the searches, including those whose words contain
    // quotes.
    EXPECT_EQ(Codigos(*Lista()), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Pesquisa, SecondDialogPlainStyleHidesTheSearchAndCancelGivesNull) {
    auto d = Novo<TF_PesquisaGlobal2>();
    runner.OnForm("TF_PesquisaGlobal2", [&](ui::Form&) {
        EXPECT_FALSE(d->Panel_Pesquisa->Visible());
        EXPECT_FALSE(d->B_Pesquisa->Visible());
        EXPECT_FALSE(d->Pesquisar1->Enabled());
        ui::Application->UserClick(d->B_Cancela);
    });
    // With pgSingle the dialog is a plain list to choose from, and cancelling gives a null Variant
    // rather than the value of the current row.
    EXPECT_TRUE(d->Open("SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO", 1, 2, 1, pgSingle).IsNull());
}

TEST_F(Pesquisa, FifthDialogChoosesASingleHitAtOnce) {
    auto d = Novo<TF_PesquisaGlobal5>();
    // Both flags start at the opposite of the expected value, so a handler that does not run
    // cannot pass the test.
    bool localizaAntes = true, localizaDepois = false;
    std::string operadorInicial;
    std::vector<int> ordem;
    runner.OnForm("TF_PesquisaGlobal5", [&](ui::Form&) {
        operadorInicial = d->ComboBox2->Text();
        ordem = Codigos(*d->Query);
        localizaAntes = d->B_Localiza->Enabled();
        // Typing the first letter is what enables the button; with the word still empty it is
        // disabled.
        Digita(d->Word_Search, "a");
        localizaDepois = d->B_Localiza->Enabled();
        // The click alone ends the dialog with row 1 chosen, so B_OK is not clicked in this
        // handler.
        ui::Application->UserClick(d->B_Localiza);  // only "ALFA LTDA" starts with "A"
    });
    rtl::Variant v = d->Open("SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO", 1, 2, 1, pgWordSearch, "NOME");
    EXPECT_EQ(operadorInicial, "Iniciado");
    EXPECT_EQ(ordem, (std::vector<int>{1, 2, 4, 3}));
    EXPECT_FALSE(localizaAntes);
    EXPECT_TRUE(localizaDepois);
    EXPECT_EQ(v.AsInteger(), 1);

    // More than one row: the dialog stays and goes back to the first row.
    int linhaDepois = 0;
    runner.OnForm("TF_PesquisaGlobal5", [&](ui::Form&) {
        ui::Application->UserAct(d->ComboBox2, [&] { d->ComboBox2->Select(2); });  // Contendo
        Digita(d->Word_Search, "alfa");
        // Moves away from the first row, so that RecNo() == 1 after the search really shows a
        // return to it.
        d->Query->Last();
        ui::Application->UserClick(d->B_Localiza);
        EXPECT_TRUE(d->Modal());
        linhaDepois = d->Query->RecNo();
        // The hits for "alfa" in CODIGO order are rows 1 and 4; one step on is row 4, whose NOME
        // is GAMA ALFA.
        d->Query->Next();
        ui::Application->UserClick(d->B_OK);
    });
    // The last argument names the column that orders the rows. The first run passed NOME and got
    // 1, 2, 4, 3.
    v = d->Open("SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO", 2, 2, 1, pgWordSearch, "CODIGO");
    EXPECT_EQ(linhaDepois, 1);
    EXPECT_EQ(v.AsString(), "GAMA ALFA");
}

TEST_F(Pesquisa, FifthDialogHidesRowidColumns) {
    auto d = Novo<TF_PesquisaGlobal5>();
    std::vector<std::string> colunas;
    bool rowidVisivel = true;
    runner.OnForm("TF_PesquisaGlobal5", [&](ui::Form&) {
        colunas = d->ComboBox1->Items.Items();
        rowidVisivel = d->Query->FieldByName("ROWID").Visible;
        ui::Application->UserClick(d->B_Cancela);
    });
    // CODIGO is given the alias ROWID, so it is the name that hides the column. The field stays in
    // the query with Visible off and is left out of the list of searchable columns.
    d->Open("SELECT CODIGO \"ROWID\", NOME, VALOR FROM KORVA.TESTE_DIALOGO", 2, 3, 1, pgWordSearch, "");
    EXPECT_EQ(colunas, (std::vector<std::string>{"NOME", "VALOR"}));
    EXPECT_FALSE(rowidVisivel);
}

// ---------------------------------------------------------------- table view

TEST_F(Pesquisa, ReportDialogWithOnlyTheStatementGivesSingleSelectionOfEveryColumn) {
    auto d = Novo<TF_PesquisaGlobal5Report>();
    std::string campo, operador;
    // Start at true so that the expected false has to come from the handler.
    bool multipla = true, selecao = true;
    std::vector<int> linhas;
    runner.OnForm("TF_PesquisaGlobal5Report", [&](ui::Form&) {
        campo = d->ComboBox1->Text();
        operador = d->ComboBox2->Text();
        multipla = d->pnlMultiplasSelecao->Visible();
        selecao = d->grdColunSelecionado->Visible();
        linhas = Codigos(*d->Query);
        EXPECT_EQ(d->Coluna(1)->FieldName(), "CODIGO");
        EXPECT_EQ(d->Coluna(3)->FieldName(), "VALOR");
        // The statement has three columns. The fourth grid column exists all the same, so
        // Coluna(4) can be asked for, but it must stay hidden.
        EXPECT_FALSE(d->Coluna(4)->Visible());
        EXPECT_FALSE(d->pnlAtivo->Visible());
        // Records count from 0, so this focuses row 2, while Coluna counts from 1.
        d->cxGrid1DBTableView1->SetFocusedRecord(1);
        ui::Application->UserClick(d->B_OK);
    });
    d->parametrosPesquisa.Sql = "SELECT CODIGO, NOME, VALOR FROM KORVA.TESTE_DIALOGO ORDER BY CODIGO";
    auto lista = d->Open();
    ASSERT_TRUE(lista);
    // Without a ResultField the list holds every column of the chosen row. CommaText puts quotes
    // around BETA SA because of its space.
    EXPECT_EQ(lista->CommaText(), "2,\"BETA SA\",200");
    EXPECT_EQ(campo, "NOME");
    EXPECT_EQ(operador, "Contendo");
    EXPECT_FALSE(multipla);
    EXPECT_FALSE(selecao);
    EXPECT_EQ(linhas, (std::vector<int>{1, 2, 3, 4}));
    // Open resets the parameters, so they have to be filled in again before each further call.
    EXPECT_TRUE(d->parametrosPesquisa.Sql.empty());
}

TEST_F(Pesquisa, ReportDialogSingleHitClosesAndCancelGivesNil) {
    auto d = Novo<TF_PesquisaGlobal5Report>();
    runner.OnForm("TF_PesquisaGlobal5Report", [&](ui::Form&) {
        // Finds BETA SA in NOME, the column proposed when DefaultField is not set. As the only hit
        // it closes the dialog without B_OK.
        Digita(d->Word_Search, "beta");
        ui::Application->UserClick(d->B_Localiza);
    });
    d->parametrosPesquisa.Sql = "SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO";
    auto lista = d->Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->CommaText(), "2,\"BETA SA\"");

    runner.OnForm("TF_PesquisaGlobal5Report", [&](ui::Form&) {
        EXPECT_EQ(d->ComboBox1->Text(), "CODIGO");
        ui::Application->UserClick(d->B_Cancela);
    });
    d->parametrosPesquisa.Sql = "SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO";
    d->parametrosPesquisa.DefaultField = 1;
    d->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Cancelling gives an empty pointer, not an empty list.
    EXPECT_FALSE(d->Open());
    // The parameters go back to their defaults after a cancel too: DefaultField from 1 to 2, and
    // multiple selection off.
    EXPECT_EQ(d->parametrosPesquisa.DefaultField.AsInteger(), 2);
    EXPECT_FALSE(d->parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_F(Pesquisa, ReportDialogMultipleSelectionReturnsTheResultColumnOfTheMarkedRows) {
    auto d = Novo<TF_PesquisaGlobal5Report>();
    std::vector<std::string> colunas;
    std::string legendaSelecao;
    std::vector<int> marcadosTodos, marcadosInvertidos;
    // Collects the codes of the rows whose SEL is "1". It reads by row index and calls nothing
    // here that moves the current record.
    auto marcados = [&] {
        std::vector<int> out;
        for (int r = 0; r < d->Query->RecordCount(); ++r)
            if (d->Query->ValueAt(r, d->Query->FieldByName("SEL")).AsString() == "1")
                out.push_back(static_cast<int>(d->Query->ValueAt(r, d->Query->FieldByName("CODIGO")).AsInteger()));
        return out;
    };
    runner.OnForm("TF_PesquisaGlobal5Report", [&](ui::Form&) {
        colunas = d->ComboBox1->Items.Items();
        legendaSelecao = d->grdColunSelecionado->Caption();
        EXPECT_TRUE(d->grdColunSelecionado->Visible());
        EXPECT_TRUE(d->pnlMultiplasSelecao->Visible());
        // The marks go from 1, 2, 3, 4 to 1, 3, 4 when record 1 is switched off, to 2 alone when
        // inverted, and to 2, 4 when record 3 is switched on. Records count from 0, so record 1 is
        // row 2.
        ui::Application->UserClick(d->b_SelecionarTodos);
        marcadosTodos = marcados();
        d->cxGrid1DBTableView1->ToggleCheck(1, d->grdColunSelecionado);  // row 2 off
        ui::Application->UserClick(d->b_InverterSelecao);
        marcadosInvertidos = marcados();
        d->cxGrid1DBTableView1->ToggleCheck(3, d->grdColunSelecionado);  // row 4 on
        ui::Application->UserClick(d->B_OK);
    });
    // The statement has to bring the mark column itself: SEL starts at 0 in each row and the
    // dialog sets it. It is not offered among the columns to search.
    d->parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME FROM KORVA.TESTE_DIALOGO ORDER BY CODIGO";
    d->parametrosPesquisa.utilizaMultiplasSelecao = true;
    d->parametrosPesquisa.DefaultField = 2;
    auto lista = d->Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(colunas, (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_EQ(legendaSelecao, "");
    EXPECT_EQ(marcadosTodos, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(marcadosInvertidos, std::vector<int>{2});
    EXPECT_EQ(lista->CommaText(), "2,4");

    // A double click marks the row and confirms.
    runner.OnForm("TF_PesquisaGlobal5Report", [&](ui::Form&) {
        // Record 2 is O'BRIEN. No row was marked before and B_OK is not clicked, so the double
        // click does both.
        d->cxGrid1DBTableView1->DblClickCell(2, d->Coluna(2));
    });
    d->parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME FROM KORVA.TESTE_DIALOGO ORDER BY CODIGO";
    d->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // The mark column does not count for the result: CODIGO is 1 and NOME is 2.
    d->parametrosPesquisa.ResultField = 2;
    lista = d->Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->CommaText(), "O'BRIEN");
}

TEST_F(Pesquisa, ReportDialogFiltersActiveRowsAndRefusesToSearchForNeither) {
    auto d = Novo<TF_PesquisaGlobal5Report>();
    std::vector<std::vector<int>> vistos;
    std::vector<std::string> colunas;
    ui::CellPaint inativo, focado;
    runner.OnForm("TF_PesquisaGlobal5Report", [&](ui::Form&) {
        colunas = d->ComboBox1->Items.Items();
        // The ATIVO column in the statement is what brings up the filter panel. It drives the
        // filter and is not offered as a column to search.
        EXPECT_TRUE(d->pnlAtivo->Visible());
        EXPECT_EQ(d->grdAtivo->FieldName(), "ATIVO");
        // The dialog opens with active rows only, so O'BRIEN is missing: 1, 2, 4. Adding the
        // inactive ones gives all four, and taking the active ones away leaves row 3.
        vistos.push_back(Codigos(*d->Query));
        ui::Application->UserClick(d->chkInativos);  // both
        vistos.push_back(Codigos(*d->Query));
        // The focus is put on record 0, so that record 2, the inactive row, is painted in its own
        // colour and not in that of the focused row.
        d->cxGrid1DBTableView1->SetFocusedRecord(0);
        inativo = d->cxGrid1DBTableView1->PaintCell(2, d->Coluna(2));
        focado = d->cxGrid1DBTableView1->PaintCell(0, d->Coluna(2));
        ui::Application->UserClick(d->chkAtivos);  // inactive only
        vistos.push_back(Codigos(*d->Query));
        ui::Application->UserClick(d->chkInativos);  // neither: refused
        // The refused click must leave the rows as they were, so this repeats the list before it,
        // row 3 alone.
        vistos.push_back(Codigos(*d->Query));
        ui::Application->UserClick(d->B_Cancela);
    });
    d->parametrosPesquisa.Sql = "SELECT CODIGO, NOME, ATIVO FROM KORVA.TESTE_DIALOGO ORDER BY CODIGO";
    EXPECT_FALSE(d->Open());
    EXPECT_EQ(colunas, (std::vector<std::string>{"CODIGO", "NOME"}));
    ASSERT_EQ(vistos.size(), 4u);
    EXPECT_EQ(vistos[0], (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(vistos[1], (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(vistos[2], std::vector<int>{3});
    EXPECT_EQ(vistos[3], std::vector<int>{3});
    // Exactly one message: the three clicks that left at least one box checked reported nothing.
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
    EXPECT_EQ(inativo.FontColor, ui::clRed);
    EXPECT_EQ(focado.FontColor, ui::clWhite);
    EXPECT_EQ(focado.BrushColor, TF_PesquisaGlobal5Report::kCorFoco);
}

TEST_F(Pesquisa, ReportDialogNeverRaises) {
    auto d = Novo<TF_PesquisaGlobal5Report>();
    // No dialog is shown for either: the runner would fail on it.
    d->parametrosPesquisa.Sql = "SELECT * FROM KORVA.TABELA_QUE_NAO_EXISTE";
    // The database error for the missing table stays inside Open, and the caller sees the same
    // empty pointer as after a cancel.
    EXPECT_FALSE(d->Open());
    // Eleven columns are more than the dialog accepts, so this statement is turned down although
    // the SQL itself is valid.
    d->parametrosPesquisa.Sql =
        "SELECT 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K FROM DUAL";
    EXPECT_FALSE(d->Open());
    // The parameters are reset on the failure path too, so a failed statement does not linger into
    // the next call.
    EXPECT_TRUE(d->parametrosPesquisa.Sql.empty());
    EXPECT_TRUE(runner.FormsShown().empty());
}

TEST_F(Pesquisa, KeyboardSearchesWithEnterInTheWordAndConfirmsWithEnterInTheGrid) {
    auto d = Novo<TF_PesquisaGlobal2>();
    std::vector<int> vistos;
    bool gradeFocada = false;
    runner.OnForm("TF_PesquisaGlobal2", [&](ui::Form& f) {
        // The "\r" at the end acts as Enter in the word field and starts the search without a
        // click on the button.
        ui::Application->UserType(d->Word_Search, "beta\r");
        vistos = Codigos(*d->Query);
        // The focus must have moved to the grid by now, because the next Enter goes to the active
        // control. There it confirms the row.
        gradeFocada = f.ActiveControl() == d->DBGrid1;
        ui::Application->UserKey(ui::VK_RETURN);
    });
    rtl::Variant v = d->Open("SELECT CODIGO, NOME FROM KORVA.TESTE_DIALOGO", 1, 2, 1, pgWordSearch);
    EXPECT_EQ(vistos, std::vector<int>{2});
    EXPECT_TRUE(gradeFocada);
    EXPECT_EQ(v.AsInteger(), 2);
}
