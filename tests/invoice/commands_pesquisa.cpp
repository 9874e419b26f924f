// The register's search bar on the "Notas de Entrada" tab, driven as a
// person uses it: field, operator and value, then "&Localiza".
#include <sstream>

#include "platform/ui/stdctrls.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {
namespace {

const std::string kChave = "42261112345678000195550010000007771000007770";

class Pesquisa : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        // In the period and open; in the period but closed; open but long
        // before the period, with an access key.
        NovaNota(Nota(9001, 501));
        NotaTeste fechada = Nota(9002, 502);
        fechada.situacao = "F";
        NovaNota(fechada);
        NotaTeste antiga = Nota(9003, 503);
        antiga.situacao = "F";
        antiga.entrada = "05/01/2025";
        antiga.chave = kChave;
        NovaNota(antiga);
        ASSERT_NE(Abre(), nullptr);
    }
};

TEST_F(Pesquisa, OpensOnTheDefaultPeriodAndSituations) {
    // Sixty days back from the server's date; open invoices listed, closed ones not.
    EXPECT_EQ(registro->DataInicialEd->Date(), Hoje() - 60);
    EXPECT_EQ(registro->DataFinalEd->Date(), Hoje());
    EXPECT_EQ(NumerosListados(), std::vector<int>{501});
    // An empty value adds no condition: checking "Fechadas" brings the closed one in.
    registro->CkbFechadas->Checked = true;
    Localiza(0, "");
    EXPECT_EQ(NumerosListados(), (std::vector<int>{501, 502}));
    EXPECT_TRUE(runner->Messages().empty());
}

TEST_F(Pesquisa, AccessKeyTypedWithPunctuationIsFoundWhateverItsDateAndSituation) {
    const std::string pontuada = "42-2611-12.345.678/0001-95-55-001-000000777-100000777-0";
    Localiza(1, pontuada);
    EXPECT_EQ(NumerosListados(), std::vector<int>{503});
    // While a key is typed the period and the situation boxes do not apply.
    EXPECT_FALSE(registro->DataInicialEd->Enabled());
    EXPECT_FALSE(registro->CkbAbertas->Enabled());
    // With "=" every one of the 44 digits must match.
    Localiza(1, pontuada.substr(0, pontuada.size() - 1));
    EXPECT_TRUE(NumerosListados().empty());
    // Clearing the value gives the boxes and the period back.
    Localiza(1, "");
    EXPECT_TRUE(registro->DataInicialEd->Enabled());
    EXPECT_TRUE(registro->CkbAbertas->Enabled());
    EXPECT_EQ(NumerosListados(), std::vector<int>{501});
}

TEST_F(Pesquisa, TheGeneralFilterNarrowsTheListUntilTheNextSearch) {
    registro->CkbFechadas->Checked = true;
    Localiza(0, "");
    ASSERT_EQ(NumerosListados(), (std::vector<int>{501, 502}));
    runner->OnForm("TF_FiltroGlobal", [](ui::Form& f) {
        ui::Memo* criterio = f.Find<ui::Memo>("MemoWhere");
        ASSERT_NE(criterio, nullptr);
        criterio->Text = "NOTA_ENTRADA = 502";
        ui::Application->UserClick(f.Find<ui::Control>("B_OK"));
    });
    ui::Application->UserClick(registro->B_Filtro);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(NumerosListados(), std::vector<int>{502});
    // "&Localiza" starts again from the register's own statement.
    ui::Application->UserClick(registro->btnLocaliza);
    EXPECT_EQ(NumerosListados(), (std::vector<int>{501, 502}));
    EXPECT_EQ(registro->Q_Nota_Entrada->SQL.Text(), registro->SQLOriginalNotaEntrada);
}

// A criterion the server refuses: the clerk reads what is wrong in
// Portuguese and stays in the filter; the server's own text goes to the log.
TEST_F(Pesquisa, AFilterTheServerRefusesIsExplainedInPortugueseAndLoggedAsItCame) {
    const std::string kErro = "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r";
    struct Caso {
        const char* criterio;
        std::string mensagem;
    };
    for (const Caso& c :
         {Caso{"FOO = 1", kErro + "O campo \"FOO\" não existe nesta lista. Use um dos campos disponíveis."},
          Caso{"NOTA_ENTRADA = = 1", kErro + "O critério tem um erro de escrita: confira parênteses, aspas e operadores."}}) {
        std::ostringstream log;
        std::streambuf* antes = std::clog.rdbuf(log.rdbuf());
        bool abertoDepois = false;
        runner->OnForm("TF_FiltroGlobal", [&](ui::Form& f) {
            f.Find<ui::Memo>("MemoWhere")->Text = c.criterio;
            ui::Application->UserClick(f.Find<ui::Control>("B_OK"));
            abertoDepois = f.Visible();
            ui::Application->UserClick(f.Find<ui::Control>("B_Cancela"));
        });
        ui::Application->UserClick(registro->B_Filtro);
        std::clog.rdbuf(antes);
        EXPECT_TRUE(abertoDepois) << c.criterio;
        ASSERT_FALSE(runner->Messages().empty()) << c.criterio;
        EXPECT_EQ(runner->Messages().back().Text, c.mensagem);
        EXPECT_NE(log.str().find("ORA-"), std::string::npos) << log.str();
        EXPECT_EQ(NumerosListados(), std::vector<int>{501}) << "the list as it was";
        runner->ClearRecord();
    }
}

TEST_F(Pesquisa, EnterInTheValueSearches) {
    ui::Application->UserAct(registro->ComboCampo, [&] { registro->ComboCampo->Select(0); });
    registro->Word_Search->Text = "501";
    ui::Application->UserFocus(registro->Word_Search);
    ui::Word enter = 13;
    ui::Application->UserAct(registro->Word_Search, [&] { registro->Word_Search->KeyDown(enter, 0); });
    EXPECT_EQ(NumerosListados(), std::vector<int>{501});
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(Pesquisa, NumericFieldsRefuseTextWithTheirMessageAndLeaveTheListClosed) {
    struct Caso {
        int campo;
        std::string valor;
        std::string mensagem;
    };
    const Caso casos[] = {
        {0, "50A", "Conteúdo digitado é inválido para pesquisar o campo \"Documento\"."},
        {2, "30I", "Conteúdo digitado é inválido para pesquisar o campo \"Código Emitente\"."},
    };
    for (const Caso& c : casos) {
        runner->ClearRecord();
        Localiza(c.campo, c.valor);
        ASSERT_EQ(runner->Messages().size(), 1u) << c.valor;
        EXPECT_EQ(runner->Messages()[0].Text, c.mensagem);
        EXPECT_EQ(runner->Messages()[0].Caption, "Informação");
        EXPECT_FALSE(registro->Q_Nota_Entrada->Active()) << c.valor;
        // A number for the same field searches again.
        Localiza(c.campo, c.campo == 0 ? "501" : "301");
        EXPECT_EQ(NumerosListados(), std::vector<int>{501}) << c.valor;
    }
}

TEST_F(Pesquisa, OperatorsCompareTheDocumentNumberAndTheSupplierName) {
    registro->CkbFechadas->Checked = true;
    struct Caso {
        int campo;
        std::string operador, valor;
        std::vector<int> esperado;
    };
    const Caso casos[] = {
        {0, "=", "502", {502}},
        {0, ">", "501", {502}},
        {0, "<>", "501", {502}},
        {0, "Finalizado", "1", {501}},
        {4, "Contendo", "CAMPO VERDE", {501, 502}},
        {4, "Iniciado", "CAMPO", {}},
        {4, "=", "AGROPECUARIA CAMPO VERDE LTDA", {501, 502}},
        // A quote is searched literally, never as part of the statement.
        {4, "Contendo", "X' OR '1'='1", {}},
    };
    for (const Caso& c : casos) {
        Localiza(c.campo, c.valor, c.operador);
        EXPECT_EQ(NumerosListados(), c.esperado) << c.operador << " " << c.valor;
    }
    EXPECT_TRUE(runner->Messages().empty());
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(Pesquisa, ChoosingTheNameFieldProposesContendoAndTheCodeFieldShowsTheSupplier) {
    ui::Application->UserAct(registro->ComboCampo, [&] { registro->ComboCampo->Select(4); });
    EXPECT_EQ(registro->ComboOperador->Text(), "Contendo");
    ui::Application->UserAct(registro->ComboCampo, [&] { registro->ComboCampo->Select(2); });
    EXPECT_EQ(registro->ComboOperador->Text(), "=");
    EXPECT_TRUE(registro->lbEmitente->Visible());
    EXPECT_EQ(registro->Word_Search->Width(), 50);
    ui::Application->UserType(registro->Word_Search, "301");
    ui::Application->UserFocus(registro->ComboCampo);
    EXPECT_EQ(registro->lbEmitente->Caption(), "AGROPECUARIA CAMPO VERDE LTDA");
}

TEST_F(Pesquisa, QueueAndMultiCteTabsRefuseAllCompaniesAndKeepTheirLists) {
    for (ui::TabSheet* aba : {registro->tsImportacaoXML, registro->tsMultiCte}) {
        runner->ClearRecord();
        ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(aba); });
        ASSERT_TRUE(falhas.empty()) << falhas.front();
        ASSERT_EQ(registro->pgPrincipal->ActivePage(), aba);
        db::Query* lista = aba == registro->tsImportacaoXML ? registro->Q_ImportaXML : registro->Q_MultiCTE;
        EXPECT_TRUE(lista->Active());
        // The header commands belong to the invoice tab.
        EXPECT_FALSE(registro->B_Novo->Enabled());
        ui::Application->UserAct(registro->Combo_Empresa, [&] { registro->Combo_Empresa->SelectKey(rtl::Variant(0)); });
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Empresa não foi selecionada."});
        EXPECT_EQ(registro->Combo_Empresa->KeyValue().AsInteger(), 1);
        EXPECT_TRUE(lista->Active());
    }
    // Back on the invoice tab "<Todas>" lists every permitted company.
    ui::Application->UserAct(registro->pgPrincipal,
                             [&] { registro->pgPrincipal->SelectPage(registro->tsNotasEntrada); });
    NotaTeste outra = Nota(9004, 504);
    outra.empresa = 2;
    NovaNota(outra);
    runner->ClearRecord();
    ui::Application->UserAct(registro->Combo_Empresa, [&] { registro->Combo_Empresa->SelectKey(rtl::Variant(0)); });
    EXPECT_TRUE(runner->Messages().empty());
    EXPECT_EQ(NumerosListados(), (std::vector<int>{501, 504}));
}

// A search that finds more rows than a packet shows the first ones without
// reading the rest (the columns are fitted to the rows read), and what reads
// the list afterwards still sees every row.
TEST_F(Pesquisa, ALongResultShowsItsFirstRowsBeforeTheRestIsRead) {
    const int extras = 3 * db::Dataset::kPacketRows;
    for (int i = 0; i < extras; ++i) NovaNota(Nota(9100 + i, 600 + i));
    Localiza(4, "CAMPO VERDE", "Contendo");
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    db::Query* q = registro->Q_Nota_Entrada;
    EXPECT_FALSE(q->AllRowsFetched()) << "the search read every row before showing the first";
    EXPECT_GT(registro->view_NotasEntrada->ColumnByFieldName("NOTA_ENTRADA")->Width, 0);
    EXPECT_EQ(NumerosListados().size(), static_cast<size_t>(extras + 1));
    EXPECT_TRUE(q->AllRowsFetched());
}

}  // namespace
}  // namespace comandos_teste
