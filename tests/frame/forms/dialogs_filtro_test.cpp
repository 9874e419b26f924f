// The filter dialogs as a person uses them: the statements they build, the
// criteria they refuse before the list is touched, and the values that go
// in as parameters.
#include "dialogs_fixture.h"

#include "frame/forms/U_Dialogos.h"
#include "frame/forms/U_FiltroGlobal.h"
#include "frame/forms/U_FiltroGlobal2.h"
#include "platform/rtl/exception.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

using namespace korva;
using namespace dialogostest;

namespace {

class Filtro : public Dialogos {
protected:
    Owned<TF_FiltroGlobal> Novo() { return Owned<TF_FiltroGlobal>(ui::Create<TF_FiltroGlobal>(ui::Application)); }
    static int Indice(ui::ListView* lista, const std::string& nome) {
        for (int i = 0; i < lista->ItemCount(); ++i)
            if (lista->Item(i).Caption == nome) return i;
        return -1;
    }
    static std::vector<std::string> Itens(ui::ListView* lista) {
        std::vector<std::string> out;
        for (int i = 0; i < lista->ItemCount(); ++i) out.push_back(lista->Item(i).Caption);
        return out;
    }
};

}  // namespace

TEST_F(Filtro, HiddenFilterWrapsTheListStatementWithTheCriterionTheExtraConditionAndTheOrdering) {
    const std::string base = "SELECT * FROM ( " + std::string(kSqlLista) + ") X";
    struct Caso {
        const char* criterio;
        const char* extra;
        const char* ordem;
        std::string esperado;
        std::vector<int> codigos;
    };
    const Caso casos[] = {
        {"", "", "", base, {1, 2, 3, 4}},
        {"", "ATIVO = 1", "", base + " where (ATIVO = 1)", {1, 2, 4}},
        {"\"VALOR\" > 20", "ATIVO = 1", "", base + " where (\"VALOR\" > 20) AND (ATIVO = 1)", {2}},
        {"\"VALOR\" > 20", "", "", base + " where (\"VALOR\" > 20)", {2, 3}},
        {"\"VALOR\" IS NOT NULL", "", "\"VALOR desc\",NOME",
         base + " where (\"VALOR\" IS NOT NULL)/* Clausula ORDER BY */ order by \"VALOR\" desc,NOME", {2, 3, 1}},
        // A title click leaves the quoted column, which reads back as its name.
        {"", "", "\"NOME\"", base + "/* Clausula ORDER BY */ order by NOME", {1, 2, 4, 3}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        auto lista = Lista();
        auto dialogo = Novo();
        dialogo->SQL_MAINTABLE = kSqlLista;
        dialogo->MemoWhere->Text = c.criterio;
        dialogo->CONDICAO_EXTRA = c.extra;
        dialogo->SetOrdemCommaText(c.ordem);
        db::Query* q = lista.get();
        std::string comando = dialogo->Filtro(q, true);
        EXPECT_EQ(comando, c.esperado);
        lista->Close();
        lista->SQL.SetText(comando);
        lista->Open();
        EXPECT_EQ(Codigos(*lista), c.codigos);
    }
    EXPECT_TRUE(runner.Messages().empty());
}

TEST_F(Filtro, CriterionThatWouldLeaveItsParenthesesIsRefusedBeforeTheServerSeesIt) {
    const char* recusados[] = {
        "1 = 1) OR (1 = 1",
        "NOME = 'X'; DELETE FROM KORVA.TESTE_DIALOGO",
        "NOME = 'X' -- o resto some",
        "NOME = 'X' /* comentario */",
        "(NOME = 'X'",
        "NOME = 'X",
        "\"NOME = 'X'",
        "CODIGO = 1) X UNION SELECT 1, USER, 1, SYSDATE, 1 FROM DUAL --",
        // On the server the literal ends at "]'", so the parenthesis would close.
        "NOME = q'[ ' ]' ) OR (1 = 1 '",
        "NOME = nQ'{x}'",
    };
    for (const char* criterio : recusados) {
        SCOPED_TRACE(criterio);
        runner.ClearRecord();
        auto lista = Lista();
        const std::string antes = lista->SQL.Text();
        auto dialogo = Novo();
        dialogo->SQL_MAINTABLE = kSqlLista;
        dialogo->MemoWhere->Text = criterio;
        db::Query* q = lista.get();
        EXPECT_THROW(dialogo->Filtro(q, true), rtl::EAbort);
        ASSERT_EQ(runner.Messages().size(), 1u);
        EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtError);
        EXPECT_EQ(runner.Messages()[0].Text.rfind("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r", 0), 0u);
        EXPECT_EQ(lista->SQL.Text(), antes);
        EXPECT_TRUE(lista->Active());
    }
    EXPECT_EQ(Codigos(*Lista()), (std::vector<int>{1, 2, 3, 4}));

    // Marks inside literals and quoted names are text.
    auto lista = Lista();
    auto dialogo = Novo();
    dialogo->SQL_MAINTABLE = kSqlLista;
    dialogo->MemoWhere->Text = "NOME = 'a) ; -- /* ''x'''";
    db::Query* q = lista.get();
    EXPECT_EQ(dialogo->Filtro(q, true), "SELECT * FROM ( " + std::string(kSqlLista) + ") X where (NOME = 'a) ; -- /* ''x''')");
}

TEST_F(Filtro, IsolationCheckAndFieldNamesOfTheOrdering) {
    std::string motivo;
    EXPECT_TRUE(CondicaoIsolada("(A = 1 OR B IN (2, 3)) AND C = 'x)'", &motivo));
    EXPECT_TRUE(CondicaoIsolada("", &motivo));
    EXPECT_FALSE(CondicaoIsolada("A = 1)", &motivo));
    EXPECT_EQ(motivo, "Parêntese fechado sem ter sido aberto.");
    EXPECT_FALSE(CondicaoIsolada("A = 1 */", &motivo));
    // A name ending in q before a literal is no alternative quoting.
    EXPECT_TRUE(CondicaoIsolada("FREQ'x' IS NULL OR \"Q\"'y' IS NULL OR SEQ = 'q'", &motivo)) << motivo;
    // Oracle starts its own quoting wherever a token may start: after a
    // number, a closing double quote, a dot or an operator as well.
    const char* const quotas[] = {
        "1q'[' ]' ) UNION SELECT 1,2,3 FROM DUAL --'",
        "X = \"A\"q'[' ]' ) OR 1=1 OR (1=1'",
        "X = 1nq'!a!'",
        "X = 1.5Q'<a>'",
        "X = 1eq'(a)'",
        "X = 2.DQ'x' OR 1=1) --'",
        "X = 2D3.Dq'[' ]'",
        "X = 2.5e+3fq'x'",
        "X = T.5q'x'",
        "X = T.q'{a}'",
        "X=q'[a]'",
        "X = NQ'[a]'",
        "X = #q'[a]'",
    };
    for (const char* c : quotas) {
        EXPECT_FALSE(CondicaoIsolada(c, &motivo)) << c;
        EXPECT_EQ(motivo, "O critério não pode conter textos com delimitador próprio (q'...').") << c;
    }
    EXPECT_TRUE(CondicaoIsolada("A1Q'x' IS NULL OR NOME = N'q' OR \"NQ\"'z' IS NULL", &motivo)) << motivo;
    EXPECT_TRUE(CondicaoIsolada("VALOR > 2.5 AND QTD < 1e3 AND X = 2.d AND T.COLQ = 'y'", &motivo)) << motivo;
    struct Nome {
        const char* nome;
        bool valido;
    };
    const Nome nomes[] = {{"NOME", true},          {"\"Valor Total\"", true}, {"\"A\"\"B\"", true},
                          {"NOME, (SELECT 1)", false}, {"\"A\"B\"", false},   {"", false},
                          {"NOME--", false}};
    for (const Nome& n : nomes) EXPECT_EQ(NomeDeCampoValido(n.nome), n.valido) << n.nome;
}

TEST_F(Filtro, OrderingThatIsNotAFieldNameIsRefused) {
    auto lista = Lista();
    auto dialogo = Novo();
    dialogo->SQL_MAINTABLE = kSqlLista;
    db::Query* q = lista.get();
    dialogo->SetOrdemCommaText("NOME,\"CODIGO, (SELECT 1 FROM DUAL)\"");
    EXPECT_THROW(dialogo->Filtro(q, true), rtl::EAbort);
    ASSERT_EQ(runner.Messages().size(), 1u);
    EXPECT_NE(runner.Messages()[0].Text.find("Classificação inválida: CODIGO, (SELECT 1 FROM DUAL)"), std::string::npos);
}

TEST_F(Filtro, ServerErrorKeepsTheDialogOpenAndCancelLeavesTheListUntouched) {
    auto lista = Lista();
    const std::string antes = lista->SQL.Text();
    auto dialogo = Novo();
    dialogo->SQL_MAINTABLE = kSqlLista;
    dialogo->MemoWhere->Text = "COLUNA_QUE_NAO_EXISTE = 1";
    bool abertoDepoisDoErro = false;
    runner.OnForm("TF_FiltroGlobal", [&](ui::Form& f) {
        auto& d = static_cast<TF_FiltroGlobal&>(f);
        ui::Application->UserClick(d.B_OK);
        abertoDepoisDoErro = d.Modal() && d.Visible();
        ui::Application->UserClick(d.B_Cancela);
    });
    db::Query* q = lista.get();
    EXPECT_EQ(dialogo->Filtro(q, false), antes);
    EXPECT_TRUE(abertoDepoisDoErro);
    ASSERT_EQ(runner.Messages().size(), 1u);
    // What is wrong in Portuguese, neither the server's own text nor the statement the program tried.
    const std::string& texto = runner.Messages()[0].Text;
    EXPECT_EQ(texto, "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"
                     "O campo \"COLUNA_QUE_NAO_EXISTE\" não existe nesta lista. Use um dos campos disponíveis.");
    EXPECT_EQ(texto.find("ORA-"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("Statement"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("SELECT"), std::string::npos) << texto;
    EXPECT_EQ(lista->SQL.Text(), antes);
    EXPECT_EQ(Codigos(*lista), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Filtro, OperatorButtonsAppendComparisonsWithTheFieldsLiterals) {
    struct Caso {
        const char* campo;
        const char* botao;
        std::vector<std::pair<const char*, const char*>> respostas;  // input caption, value
        const char* acrescimo;
        std::vector<int> codigos;
    };
    const Caso casos[] = {
        {"NOME", "B_Igual", {{"Valor igual a", "O'BRIEN"}}, " \"NOME\" = 'O''BRIEN'", {3}},
        {"CODIGO", "B_Diferente", {{"Diferente de", "1"}}, " \"CODIGO\" <> 1", {2, 3, 4}},
        {"VALOR", "B_Maior", {{"Maior que", "20"}}, " \"VALOR\" > 20", {2, 3}},
        {"VALOR", "B_Menor", {{"Menor que", "30"}}, " \"VALOR\" < 30", {1}},
        {"DATA", "B_MaiorIgual", {{"Maior ou igual a", "15/06/2024"}},
         " \"DATA\" >= TO_DATE('15/06/2024', 'DD-MM-YYYY')", {2, 3}},
        {"DATA", "B_MenorIgual", {{"Menor ou igual a", "1/1/2024"}},
         " \"DATA\" <= TO_DATE('01/01/2024', 'DD-MM-YYYY')", {1}},
        {"NOME", "B_Contendo", {{"Contendo", " LFA "}}, " \"NOME\" like '%LFA%'", {1, 4}},
        {"NOME", "B_Iniciado", {{"Iniciado por", "AL"}}, " \"NOME\" like 'AL%'", {1}},
        {"NOME", "B_Finalizado", {{"Finalizado por", "ALFA"}}, " \"NOME\" like '%ALFA'", {4}},
        {"DATA", "B_Periodo", {{"Valor Inicial", "01/01/2024"}, {"Valor Final", "30/06/2024"}},
         " \"DATA\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('30/06/2024', 'DD-MM-YYYY')", {1, 2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.acrescimo);
        auto lista = Lista();
        auto dialogo = Novo();
        dialogo->SQL_MAINTABLE = kSqlLista;
        for (auto [titulo, valor] : c.respostas) runner.AnswerInput(titulo, valor);
        std::string memo;
        runner.OnForm("TF_FiltroGlobal", [&](ui::Form& f) {
            auto& d = static_cast<TF_FiltroGlobal&>(f);
            int i = Indice(d.ListFieldWhere, c.campo);
            ui::Application->UserAct(d.ListFieldWhere, [&] { d.ListFieldWhere->Select(i); });
            ui::Application->UserClick(d.Find<ui::Control>(c.botao));
            memo = d.MemoWhere->Text();
            ui::Application->UserClick(d.B_OK);
        });
        db::Query* q = lista.get();
        std::string comando = dialogo->Filtro(q, false);
        EXPECT_EQ(memo, c.acrescimo);
        lista->Close();
        lista->SQL.SetText(comando);
        lista->Open();
        EXPECT_EQ(Codigos(*lista), c.codigos);
        EXPECT_EQ(runner.PendingScripts(), 0);
    }
}

TEST_F(Filtro, OperatorButtonsRefuseAMissingFieldAndAnUnreadableDate) {
    auto lista = Lista();
    auto dialogo = Novo();
    dialogo->SQL_MAINTABLE = kSqlLista;
    dialogo->MemoWhere->Text = "\"CODIGO\" > 0";
    runner.AnswerInput("Valor igual a", "31/02/2024");
    std::string memo;
    runner.OnForm("TF_FiltroGlobal", [&](ui::Form& f) {
        auto& d = static_cast<TF_FiltroGlobal&>(f);
        ui::Application->UserClick(d.B_Igual);       // no field chosen
        ui::Application->UserClick(d.B_Contendo);    // raises its own error
        ui::Application->UserAct(d.ListFieldWhere, [&] { d.ListFieldWhere->Select(Indice(d.ListFieldWhere, "DATA")); });
        ui::Application->UserClick(d.B_Igual);       // 31/02 is no date
        memo = d.MemoWhere->Text();
        ui::Application->UserClick(d.B_Limpar);
        EXPECT_EQ(d.MemoWhere->Text(), "");
        ui::Application->UserClick(d.B_Restaurar);
        ui::Application->UserClick(d.B_Cancela);
    });
    db::Query* q = lista.get();
    dialogo->Filtro(q, false);
    EXPECT_EQ(memo, "\"CODIGO\" > 0");
    EXPECT_EQ(dialogo->MemoWhere->Text(), "\"CODIGO\" > 0");
    std::vector<std::string> mensagens;  // the input boxes are recorded too
    for (const auto& m : runner.Messages())
        if (m.Kind == ui::MsgDlgType::mtError) mensagens.push_back(m.Text);
    EXPECT_EQ(mensagens,
              (std::vector<std::string>{"Selecione um campo disponível!", "Nenhum campo foi selecionado !",
                                        "Data Inválida!\n\rEstilo válido : DD/MM/AAAA"}));
}

TEST_F(Filtro, OrderingPageMovesFieldsBetweenTheListsAndSkipsTheChosenOnes) {
    auto lista = Lista();
    auto dialogo = Novo();
    dialogo->SQL_MAINTABLE = kSqlLista;
    dialogo->SetOrdemCommaText("NOME,\"DATA desc\"");
    std::vector<std::string> disponiveis, escolhidos, devolvidos;
    runner.OnForm("TF_FiltroGlobal", [&](ui::Form& f) {
        auto& d = static_cast<TF_FiltroGlobal&>(f);
        disponiveis = Itens(d.ListFieldOrder);
        ui::Application->UserAct(d.PageControl1, [&] { d.PageControl1->SelectPage(d.TS_Classificacao); });
        ui::Application->UserAct(d.ListFieldOrder, [&] { d.ListFieldOrder->Select(Indice(d.ListFieldOrder, "VALOR")); });
        ui::Application->UserClick(d.ckDesc);
        ui::Application->UserClick(d.B_adiciona);
        escolhidos = Itens(d.ListFieldOrderSelect);
        ui::Application->UserAct(d.ListFieldOrderSelect, [&] { d.ListFieldOrderSelect->Select(1); });
        ui::Application->UserClick(d.B_Remove);
        devolvidos = Itens(d.ListFieldOrder);
        ui::Application->UserClick(d.B_OK);
    });
    db::Query* q = lista.get();
    std::string comando = dialogo->Filtro(q, false);
    EXPECT_EQ(disponiveis, (std::vector<std::string>{"ATIVO", "CODIGO", "VALOR"}));
    EXPECT_EQ(escolhidos, (std::vector<std::string>{"NOME", "DATA desc", "VALOR desc"}));
    EXPECT_EQ(devolvidos, (std::vector<std::string>{"ATIVO", "CODIGO", "DATA"}));
    EXPECT_EQ(comando, "SELECT * FROM ( " + std::string(kSqlLista) +
                           ") X/* Clausula ORDER BY */ order by NOME,\"VALOR\" desc");
}

TEST_F(Filtro, ListParametersAreKeptAndBoundInTheTrial) {
    auto lista = std::make_unique<db::Query>("Data_Base");
    lista->SQL.SetText(std::string(kSqlLista) + " WHERE ATIVO = :ATIVO");
    lista->ParamByName("ATIVO").SetAsInteger(1);
    lista->Open();
    auto dialogo = Novo();
    dialogo->SQL_MAINTABLE = lista->SQL.Text();
    dialogo->MemoWhere->Text = "\"CODIGO\" > 1";
    db::Query* q = lista.get();
    std::string comando = dialogo->Filtro(q, true);
    ASSERT_EQ(dialogo->ParametersCount, 1);
    EXPECT_EQ(dialogo->ParametersValues[0].Nome, "ATIVO");
    EXPECT_EQ(dialogo->ParametersValues[0].Valor.AsInteger(), 1);
    EXPECT_EQ(dialogo->ParametersValues[0].Tipo, db::FieldType::Integer);
    lista->Close();
    lista->SQL.SetText(comando);
    lista->ParamByName("ATIVO").SetAsInteger(1);
    lista->Open();
    EXPECT_EQ(Codigos(*lista), (std::vector<int>{2, 4}));
}

// ---------------------------------------------------------------- criteria grid

namespace {

const char* const kSqlLista5 =
    "SELECT CODIGO, NOME, VALOR, DATA, ATIVO FROM KORVA.TESTE_DIALOGO\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY CODIGO";

struct Criterio {
    const char* conector;
    const char* campo;
    const char* operador;
    const char* valor1;
    const char* valor2;
};

class Filtro2 : public Dialogos {
protected:
    Owned<TF_FiltroGlobal2> Novo() {
        return Owned<TF_FiltroGlobal2>(ui::Create<TF_FiltroGlobal2>(ui::Application));
    }
    static void Preenche(TF_FiltroGlobal2& d, const std::vector<Criterio>& criterios) {
        db::Query& q = *d.Q_Criterio;
        if (!q.Active()) q.Open();
        for (const Criterio& c : criterios) {
            q.Append();
            q.FieldByName("CONECTOR").SetAsString(c.conector);
            q.FieldByName("CAMPO").SetAsString(c.campo);
            q.FieldByName("OPERADOR").SetAsString(c.operador);
            q.FieldByName("VALOR1").SetAsString(c.valor1);
            q.FieldByName("VALOR2").SetAsString(c.valor2);
            q.Post();
        }
    }
    // Confirms the dialog as it is.
    void ConfirmaAoAbrir() {
        runner.OnForm("TF_FiltroGlobal2", [](ui::Form& f) {
            ui::Application->UserClick(static_cast<TF_FiltroGlobal2&>(f).B_OK);
        });
    }
};

}  // namespace

TEST_F(Filtro2, EachOperatorWritesItsConditionWithBoundValues) {
    struct Caso {
        std::vector<Criterio> criterios;
        std::vector<std::string> condicao;  // the lines after the WHERE marker
        std::vector<int> codigos;
    };
    const Caso casos[] = {
        {{{"E", "NOME", "IGUAL", "O'BRIEN", ""}}, {"  \"NOME\" = :PFILTRO_1"}, {3}},
        {{{"E", "CODIGO", "DIFERENTE", "1", ""}}, {"  \"CODIGO\" <> :PFILTRO_1"}, {2, 3, 4}},
        {{{"E", "VALOR", "MAIOR", "20", ""}}, {"  \"VALOR\" > :PFILTRO_1"}, {2, 3}},
        {{{"E", "VALOR", "MAIOR IGUAL", "30", ""}}, {"  \"VALOR\" >= :PFILTRO_1"}, {2, 3}},
        {{{"E", "VALOR", "MENOR", "30", ""}}, {"  \"VALOR\" < :PFILTRO_1"}, {1}},
        {{{"E", "VALOR", "MENOR IGUAL", "10,5", ""}}, {"  \"VALOR\" <= :PFILTRO_1"}, {1}},
        {{{"E", "DATA", "MENOR IGUAL", "15/06/2024", ""}}, {"  \"DATA\" <= :PFILTRO_1"}, {1, 2}},
        {{{"E", "NOME", "INICIADO", "GA", ""}}, {"  \"NOME\" LIKE :PFILTRO_1"}, {4}},
        {{{"E", "NOME", "FINALIZADO", "ALFA", ""}}, {"  \"NOME\" LIKE :PFILTRO_1"}, {4}},
        {{{"E", "NOME", "CONTENDO", " ALFA ", ""}}, {"  \"NOME\" LIKE :PFILTRO_1"}, {1, 4}},
        {{{"E", "VALOR", "ENTRE", "10", "100"}}, {"  \"VALOR\" BETWEEN :PFILTRO_1 AND :PFILTRO_2"}, {1, 3}},
        {{{"E", "DATA", "ENTRE", "01/01/2024", "30/06/2024"}}, {"  \"DATA\" BETWEEN :PFILTRO_1 AND :PFILTRO_2"}, {1, 2}},
        {{{"E", "CODIGO", "DENTRO", "1, 3,4", ""}}, {"  \"CODIGO\" IN (:PFILTRO_1, :PFILTRO_2, :PFILTRO_3)"}, {1, 3, 4}},
        {{{"E", "VALOR", "NULO", "", ""}}, {"  \"VALOR\" IS NULL"}, {4}},
        {{{"E", "CODIGO", "IGUAL", "1", ""}, {"OU", "CODIGO", "IGUAL", "2", ""}},
         {"  \"CODIGO\" = :PFILTRO_1", "OR  \"CODIGO\" = :PFILTRO_2"}, {1, 2}},
        {{{"E", "NOME", "CONTENDO", "ALFA", ""}, {"E", "ATIVO", "IGUAL", "1", ""}},
         {"  \"NOME\" LIKE :PFILTRO_1", "AND  \"ATIVO\" = :PFILTRO_2"}, {1, 4}},
        // A value is a value, however it is written.
        {{{"E", "NOME", "IGUAL", "X' OR '1' = '1", ""}}, {"  \"NOME\" = :PFILTRO_1"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.condicao.front());
        auto lista = Lista(kSqlLista5);
        auto dialogo = Novo();
        Preenche(*dialogo, c.criterios);
        ConfirmaAoAbrir();
        db::Query* q = lista.get();
        dialogo->Filtro(q);
        EXPECT_TRUE(dialogo->OK);
        std::vector<std::string> esperado = {"SELECT CODIGO, NOME, VALOR, DATA, ATIVO FROM KORVA.TESTE_DIALOGO",
                                             "/* Clausula WHERE */", "WHERE "};
        esperado.insert(esperado.end(), c.condicao.begin(), c.condicao.end());
        esperado.push_back("/* Clausula ORDER BY */");
        esperado.push_back("ORDER BY CODIGO");
        EXPECT_EQ(lista->SQL.Lines(), esperado);
        EXPECT_TRUE(lista->Active());
        EXPECT_EQ(Codigos(*lista), c.codigos);
        EXPECT_TRUE(runner.Messages().empty());
    }
    EXPECT_EQ(Codigos(*Lista()), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Filtro2, BadCriteriaAreReportedAndLeaveTheListAsItWas) {
    struct Caso {
        Criterio criterio;
        const char* mensagem;
    };
    const Caso casos[] = {
        {{"E", "VALOR", "IGUAL", "abc", ""}, "Erro no Critério de Seleção!"},
        {{"E", "DATA", "IGUAL", "32/13/2024", ""}, "Data Inválida!\n\rFormato válido : DD/MM/AAAA"},
        {{"E", "NOME", "PARECIDO", "X", ""}, "Erro no Critério de Seleção!"},
        {{"E", "NOME\" = 'X' OR \"NOME", "IGUAL", "X", ""}, "Erro no Critério de Seleção!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.criterio.valor1);
        runner.ClearRecord();
        auto lista = Lista(kSqlLista5);
        lista->Next();
        const std::vector<std::string> antes = lista->SQL.Lines();
        auto dialogo = Novo();
        Preenche(*dialogo, {c.criterio});
        ConfirmaAoAbrir();
        db::Query* q = lista.get();
        dialogo->Filtro(q);
        EXPECT_FALSE(dialogo->OK);
        EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{c.mensagem});
        EXPECT_EQ(lista->SQL.Lines(), antes);
        EXPECT_TRUE(lista->Active());
        EXPECT_EQ(lista->RecNo(), 2);
    }
}

TEST_F(Filtro2, CancelChangesNothingAndOkWithoutRowsRemovesThePreviousConditions) {
    auto lista = Lista(kSqlLista5);
    auto dialogo = Novo();
    Preenche(*dialogo, {{"E", "CODIGO", "IGUAL", "2", ""}});
    ConfirmaAoAbrir();
    db::Query* q = lista.get();
    dialogo->Filtro(q);
    ASSERT_EQ(Codigos(*lista), std::vector<int>{2});
    const std::vector<std::string> filtrado = lista->SQL.Lines();

    runner.OnForm("TF_FiltroGlobal2", [](ui::Form& f) {
        auto& d = static_cast<TF_FiltroGlobal2&>(f);
        d.Q_Criterio->Edit();
        d.Q_Criterio->FieldByName("VALOR1").SetAsString("3");
        ui::Application->UserClick(d.B_Cancela);
    });
    dialogo->Filtro(q);
    EXPECT_FALSE(dialogo->OK);
    EXPECT_EQ(lista->SQL.Lines(), filtrado);
    EXPECT_EQ(Codigos(*lista), std::vector<int>{2});

    auto vazio = Novo();
    ConfirmaAoAbrir();
    vazio->Filtro(q);
    EXPECT_TRUE(vazio->OK);
    EXPECT_EQ(lista->SQL.Lines(), (std::vector<std::string>{"SELECT CODIGO, NOME, VALOR, DATA, ATIVO FROM KORVA.TESTE_DIALOGO",
                                                            "/* Clausula ORDER BY */", "ORDER BY CODIGO"}));
    EXPECT_EQ(Codigos(*lista), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Filtro2, NewRowsGetTheirDefaultsAndTheOperatorClearsValuesItDoesNotUse) {
    auto lista = Lista(kSqlLista5);
    auto dialogo = Novo();
    std::vector<std::string> campos;
    bool valor1SoLeitura = false, valor2SoLeitura = false;
    std::string valor1, valor2;
    runner.OnForm("TF_FiltroGlobal2", [&](ui::Form& f) {
        auto& d = static_cast<TF_FiltroGlobal2&>(f);
        campos = d.DBComboBox1->Items.Items();
        ui::Application->UserClick(d.DBNavigator1Insert);
        db::Query& c = *d.Q_Criterio;
        EXPECT_EQ(c.FieldByName("CONECTOR").AsString(), "E");
        EXPECT_EQ(c.FieldByName("OPERADOR").AsString(), "IGUAL");
        EXPECT_EQ(c.FieldByName("CAMPO").AsString(), "CODIGO");
        c.FieldByName("OPERADOR").SetAsString("ENTRE");
        c.FieldByName("VALOR1").SetAsString("1");
        c.FieldByName("VALOR2").SetAsString("3");
        ui::Application->UserClick(d.DBEdit2);
        valor2SoLeitura = d.DBEdit2->ReadOnly();
        c.FieldByName("OPERADOR").SetAsString("MAIOR");
        valor2 = c.FieldByName("VALOR2").AsString();
        c.FieldByName("OPERADOR").SetAsString("NULO");
        valor1 = c.FieldByName("VALOR1").AsString();
        ui::Application->UserClick(d.DBEdit1);
        valor1SoLeitura = d.DBEdit1->ReadOnly();
        ui::Application->UserClick(d.B_Cancela);
    });
    db::Query* q = lista.get();
    dialogo->Filtro(q);
    EXPECT_EQ(campos, (std::vector<std::string>{"CODIGO", "NOME", "VALOR", "DATA", "ATIVO"}));
    EXPECT_FALSE(valor2SoLeitura);
    EXPECT_EQ(valor2, "");
    EXPECT_EQ(valor1, "");
    EXPECT_TRUE(valor1SoLeitura);
}
