// The print-options bases as a person uses them (guarded commands, the
// permission on show) and the data exports, each read back from its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "frame/forms/C_Print_Form.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Print_Form5.h"
#include "frame/forms/U_RelatorioExportar.h"
#include "platform/db/memtable.h"
#include "platform/report/listing.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "reports_support.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

// A print-options screen as the screens of the library write them: their
// own click handlers, which the base wraps in the guard.
template <class Base>
class TelaImpressao : public Base {
public:
    // Base is a template parameter, so its members are reached through this->; a bare Name would
    // not be looked up there. Campo belongs to this class and needs no prefix.
    explicit TelaImpressao(ui::Component* owner) : Base(owner) {
        this->Name = "F_Teste_Impressao";
        Campo = new ui::Edit(this);
        Campo->Name = "Campo";
        Campo->Parent = this;
        Campo->SetBounds(10, 60, 100, 21);
    }
    // The run is counted before anything can fail, so a failed run counts too. When falha is set
    // the method throws and does not reach the second click.
    void B_VisualizaClick(ui::Component* Sender) override {
        ++visualizacoes;
        remetente = Sender;
        if (falha) {
            // Cleared before the throw, since nothing after it would run; only one command fails
            // for each time the flag is set.
            falha = false;
            throw rtl::Exception("falhou");
        }
        // A second click while this one runs (a person clicking again, the
        // click arriving while the first one processes messages).
        segundoClique = ui::Application->UserClick(this->B_Visualiza);
    }
    void B_ImprimeClick(ui::Component*) override { ++impressoes; }
    ui::Edit* Campo;
    int visualizacoes = 0, impressoes = 0;
    bool falha = false;
    // Starts true so that finding it false proves the inner click was made and was refused.
    bool segundoClique = true;
    ui::Component* remetente = nullptr;
};

// A template so that the same test runs once for each base. In a typed test the fixture's members
// are reached through this->.
template <class T>
class BasesImpressao : public ::testing::Test {
protected:
    ui::HeadlessRunner runner;
};
using Bases = ::testing::Types<TF_Print_Form, TF_Print_Form5>;
TYPED_TEST_SUITE(BasesImpressao, Bases);

TYPED_TEST(BasesImpressao, CommandsRunOnceAtATimeAndRecoverFromErrors) {
    auto* f = ui::Create<TelaImpressao<TypeParam>>(ui::Application);
    f->Show();
    EXPECT_TRUE(f->B_Visualiza->Enabled());
    EXPECT_TRUE(f->B_Imprime->Enabled());
    EXPECT_EQ(f->Caption(), "Relatorio");

    EXPECT_TRUE(ui::Application->UserClick(f->B_Visualiza));
    // The count goes up on entry, so a click let in during the first run would make it 2 or more.
    EXPECT_EQ(f->visualizacoes, 1);  // the click inside the first was ignored
    EXPECT_FALSE(f->segundoClique);  // silently aborted
    EXPECT_EQ(f->remetente, f->B_Visualiza);

    // An error reaches the handler; the guard is free again afterwards.
    f->falha = true;
    // The answer is registered ahead because the message appears during the click below.
    this->runner.Answer("falhou", ui::mrOk);
    ui::Application->UserClick(f->B_Visualiza);
    EXPECT_EQ(f->visualizacoes, 2);
    EXPECT_EQ(this->runner.MessageTexts().back(), "falhou");
    // The other button is used here: it can only run if the error in Visualiza released the guard.
    ui::Application->UserClick(f->B_Imprime);
    EXPECT_EQ(f->impressoes, 1);

    // The focused field is left first: a refusing exit stops the command.
    f->Campo->OnExit = [](ui::Component*) { rtl::Abort(); };
    // The exit handler fires only if the field really has the focus, so the test stops here if it
    // could not be given.
    ASSERT_TRUE(ui::Application->UserFocus(f->Campo));
    ui::Application->UserClick(f->B_Imprime);
    EXPECT_EQ(f->impressoes, 1);
    f->Campo->OnExit = nullptr;
    // The same click now goes through, which also shows that the refused command did not leave the
    // guard taken.
    ui::Application->UserClick(f->B_Imprime);
    EXPECT_EQ(f->impressoes, 2);
    EXPECT_FALSE(f->Campo->Focused());
    f->Free();
}

// Exports ------------------------------------------------------------------

class Exportacao : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs side by side out of each other's folder.
        // Whatever an earlier run left under that name is removed before the folder is created.
        pasta = fs::temp_directory_path() / ("korva_export_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(pasta);
        fs::create_directories(pasta);
        tabela.FieldDefs.Add("CODIGO", db::FieldType::Integer);
        tabela.FieldDefs.Add("NOME", db::FieldType::String, 40);
        tabela.FieldDefs.Add("VALOR", db::FieldType::Float);
        tabela.FieldDefs.Add("EMISSAO", db::FieldType::DateTime);
        tabela.FieldDefs.Add("QUANTIDADE", db::FieldType::String, 10);
        tabela.CreateDataSet();
        // Only NOME and VALOR get a label of their own, so a sheet shows both kinds of header:
        // "Nome" from the label and "CODIGO" from the field name.
        tabela.FieldByName("NOME").DisplayLabel = "Nome";
        tabela.FieldByName("VALOR").DisplayLabel = "Valor";
        // The rows cover the awkward values: a semicolon inside a text, a text that reads as the
        // number 12,5, one that does not ("abc"), and nulls in a date and in a text.
        tabela.AppendRecord({1, "Parafuso; sextavado", 10.5, rtl::EncodeDate(2026, 12, 16), "12,5"});
        tabela.AppendRecord({2, "Porca", 0.25, rtl::EncodeDate(2026, 1, 2), "abc"});
        tabela.AppendRecord({3, "Arruela", 3, rtl::Null(), rtl::Null()});
        tabela.AppendRecord({4, "Pino", 7, rtl::EncodeDate(2025, 5, 5), "1"});
        form = ui::Create<TF_Print_Form5>(ui::Application);
        // The opener is static and shared by every form, so the one in place is kept for TearDown
        // to put back.
        abridorOriginal = TF_Print_Form5::AbridorPlanilha;
        // Records the path and reports success, so no program is started. It captures this fixture
        // and must not stay installed after the test ends.
        TF_Print_Form5::AbridorPlanilha = [this](const std::string& a) {
            abertos.push_back(a);
            return true;
        };
    }
    void TearDown() override {
        TF_Print_Form5::AbridorPlanilha = abridorOriginal;
        form->Free();
        fs::remove_all(pasta);
    }
    std::string Arquivo(const std::string& nome) const { return (pasta / nome).string(); }
    // Opened as binary so that line ends are compared as written, "\r\n" included.
    static std::string Conteudo(const std::string& arquivo) {
        std::ifstream in(arquivo, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ui::HeadlessRunner runner;
    fs::path pasta;
    db::MemTable tabela;
    TF_Print_Form5* form = nullptr;
    std::vector<std::string> abertos;
    std::function<bool(const std::string&)> abridorOriginal;
};

TEST_F(Exportacao, TypedSpreadsheetReopensWithItsRowsAndOffersToOpenIt) {
    const std::string arquivo = Arquivo("dados.xlsx");
    runner.Answer("Deseja visualizar a planilha?", ui::mrYes);
    form->exportar_excel2(&tabela, arquivo);
    ASSERT_EQ(runner.Messages().size(), 1u);
    EXPECT_EQ(runner.Messages()[0].Caption, ".:: Processo Concluído ::.");
    // A Yes must open the file once, under exactly the path that was exported.
    EXPECT_EQ(abertos, std::vector<std::string>{arquivo});

    reports_test::PlanilhaLida p = reports_test::LePlanilha(arquivo);
    EXPECT_EQ(p.folhas.at(0), "Relatório");
    // The header line plus the four records.
    EXPECT_EQ(p.linhas, 5);
    EXPECT_EQ(p["A1"].valor, "CODIGO");
    EXPECT_EQ(p["B1"].valor, "Nome");
    EXPECT_EQ(p["C1"].valor, "Valor");
    EXPECT_EQ(p["A2"].tipo, "n");
    EXPECT_EQ(p["A2"].valor, "1");
    EXPECT_EQ(p["B2"].valor, "Parafuso; sextavado");
    EXPECT_EQ(p["C2"].tipo, "n");
    EXPECT_DOUBLE_EQ(std::stod(p["C2"].valor), 10.5);
    EXPECT_EQ(p["D2"].tipo, "n");  // a date serial
    // The cell holds the same day number that EncodeDate returns.
    EXPECT_DOUBLE_EQ(std::stod(p["D2"].valor), rtl::EncodeDate(2026, 12, 16));
    // A text that reads as a number stays a text here.
    EXPECT_EQ(p["E2"].tipo, "s");
    EXPECT_EQ(p["E2"].valor, "12,5");
    EXPECT_EQ(p["D4"].valor, "");  // null date: no cell
}

TEST_F(Exportacao, AnXlsPathGetsTheXmlWorkbookWithTheSameTypedRows) {
    const std::string arquivo = Arquivo("dados.xls");
    runner.Answer("Deseja visualizar a planilha?", ui::mrNo);
    form->exportar_excel2(&tabela, arquivo);
    const std::string texto = Conteudo(arquivo);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with the XML declaration.
    EXPECT_EQ(texto.rfind("<?xml", 0), 0u);  // not a zipped .xlsx under the wrong name
    EXPECT_NE(texto.find("<Worksheet ss:Name=\"Relatório\">"), std::string::npos);
    size_t linhas = 0;
    // Each search starts one character after the last hit; starting at the hit itself would find
    // the same row for ever.
    for (size_t p = texto.find("<Row>"); p != std::string::npos; p = texto.find("<Row>", p + 1)) ++linhas;
    EXPECT_EQ(linhas, 5u);
    EXPECT_NE(texto.find("<Data ss:Type=\"Number\">10.5</Data>"), std::string::npos);
    EXPECT_NE(texto.find("<Data ss:Type=\"String\">12,5</Data>"), std::string::npos);

    // The same through the export by texts.
    const std::string outro = Arquivo("texto.xls");
    // The 2 limits the export to the first two columns, CODIGO and NOME, so "Porca" is still among
    // them.
    form->exportar_excel(&tabela, outro, 2);
    const std::string segundo = Conteudo(outro);
    EXPECT_EQ(segundo.rfind("<?xml", 0), 0u);
    EXPECT_NE(segundo.find("<Data ss:Type=\"String\">Porca</Data>"), std::string::npos);
}

TEST_F(Exportacao, SpreadsheetByTextsTypesWhatReadsAsANumberOrDate) {
    const std::string arquivo = Arquivo("texto.xlsx");
    // A last argument of 0 sets no limit: the fifth column is written as well.
    form->exportar_excel(&tabela, arquivo, 0);
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Relatório exportado com sucesso"});
    reports_test::PlanilhaLida p = reports_test::LePlanilha(arquivo);
    EXPECT_EQ(p["E1"].valor, "QUANTIDADE");
    EXPECT_EQ(p["E2"].tipo, "n");
    // The same text that exportar_excel2 keeps as text becomes a number here, with the comma read
    // as the decimal separator.
    EXPECT_DOUBLE_EQ(std::stod(p["E2"].valor), 12.5);
    EXPECT_EQ(p["E3"].tipo, "s");
    EXPECT_EQ(p["D2"].tipo, "n");
    EXPECT_DOUBLE_EQ(std::stod(p["D2"].valor), rtl::EncodeDate(2026, 12, 16));

    // Only the first three columns; an existing file is replaced after a Yes.
    runner.Answer("já existe", ui::mrYes);
    form->exportar_excel(&tabela, arquivo, 3);
    p = reports_test::LePlanilha(arquivo);
    EXPECT_EQ(p["C1"].valor, "Valor");
    // The first export had filled D1. Finding it empty shows the old file was replaced as a whole,
    // not written over cell by cell.
    EXPECT_EQ(p["D1"].valor, "");
    EXPECT_EQ(p.linhas, 5);

    // No keeps the file as it was.
    runner.Answer("já existe", ui::mrNo);
    // Taken before the export so that the file can be compared byte for byte after the No.
    const std::string antes = Conteudo(arquivo);
    form->exportar_excel(&tabela, arquivo, 0);
    EXPECT_EQ(Conteudo(arquivo), antes);
}

TEST_F(Exportacao, FilteredSpreadsheetTakesLabelsBetweenCommas) {
    const std::string arquivo = Arquivo("filtro.xlsx");
    // The 2 covers both exports below, as each of them asks the question.
    runner.Answer("Deseja visualizar a planilha?", ui::mrNo, 2);
    // A field is taken when its label stands in the list with a comma on each side. The order of
    // the list does not count: Valor comes first in it but is written second.
    form->exportar_excel_filtro_fields(&tabela, ",Valor,,Nome,", arquivo);
    reports_test::PlanilhaLida p = reports_test::LePlanilha(arquivo);
    EXPECT_EQ(p["A1"].valor, "Nome");  // field order, packed
    EXPECT_EQ(p["B1"].valor, "Valor");
    EXPECT_EQ(p["C1"].valor, "");
    EXPECT_TRUE(abertos.empty());

    // Without the surrounding commas the first and last labels do not match.
    form->exportar_excel_filtro_fields(&tabela, "CODIGO,Nome,Valor", arquivo);
    p = reports_test::LePlanilha(arquivo);
    EXPECT_EQ(p["A1"].valor, "Nome");
    // In "CODIGO,Nome,Valor" only Nome has a comma on both sides, so it is the single column left.
    EXPECT_EQ(p["B1"].valor, "");
}

TEST_F(Exportacao, OpeningFallsBackToTheOfficeSuiteThenWarns) {
    // SetUp keeps only the spreadsheet opener, so this test has to save and restore the second one
    // itself.
    const auto suiteOriginal = TF_Print_Form5::AbridorOfficeSuite;
    struct Case {
        bool planilha, suite;
        std::vector<std::string> tentativas;
        bool aviso;
    } cases[] = {
        {true, true, {"planilha"}, false},
        {false, true, {"planilha", "suite"}, false},
        {false, false, {"planilha", "suite"}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tentativas;
        TF_Print_Form5::AbridorPlanilha = [&](const std::string&) {
            tentativas.push_back("planilha");
            // An opener that throws must count the same as one that returns false: the next one is
            // tried and the error goes no further.
            if (!c.planilha) throw std::runtime_error("sem Excel");
            return true;
        };
        TF_Print_Form5::AbridorOfficeSuite = [&](const std::string&) {
            tentativas.push_back("suite");
            return c.suite;
        };
        runner.ClearRecord();
        // Both openers are replaced, so the file need not exist.
        form->AbrePlanilha("/tmp/x.xlsx");
        EXPECT_EQ(tentativas, c.tentativas);
        ASSERT_EQ(runner.Messages().size(), c.aviso ? 1u : 0u);
        if (c.aviso) {
            EXPECT_EQ(runner.Messages()[0].Caption, ".:: Advertência ::.");
        }
    }
    // Put back before the test ends, because the lambda refers to locals of this function.
    TF_Print_Form5::AbridorOfficeSuite = suiteOriginal;
}

TEST_F(Exportacao, SpreadsheetErrorsAreShownNotRaised) {
    // The folder in the path does not exist, so the file cannot be created. An exception leaving
    // the call would fail the test; the message must be the only one, with no offer to open the
    // file.
    form->exportar_excel2(&tabela, (pasta / "nao-existe" / "x.xlsx").string());
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{
                  "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."});
}

TEST_F(Exportacao, CsvFromTheCurrentRowWithTheListedColumns) {
    const std::string arquivo = Arquivo("dados.csv");
    tabela.First();
    tabela.Next();
    tabela.Next();  // third row
    // The list decides the columns, their order and their headers. NADA is not a field of the
    // table and is dropped without an error. Every value, the last one included, is followed by a
    // semicolon.
    form->exportar_csv_filtro_fields(
        &tabela, arquivo,
        R"([{"campo":"NOME","descricao":"Descrição"},{"campo":"NADA","descricao":"x"},{"campo":"CODIGO","descricao":"Código"}])");
    EXPECT_EQ(Conteudo(arquivo), "Descrição;Código;\r\nArruela;3;\r\nPino;4;\r\n");

    // The export starts at the current row and the one above has moved it, so the table is rewound
    // to get all four records. The semicolon in "Parafuso; sextavado" is removed, since it
    // separates the columns.
    tabela.First();
    form->exportar_csv_filtro_fields(&tabela, arquivo, R"([{"campo":"NOME","descricao":"Nome"}])");
    EXPECT_EQ(Conteudo(arquivo), "Nome;\r\nParafuso sextavado;\r\nPorca;\r\nArruela;\r\nPino;\r\n");

    try {
        form->exportar_csv_filtro_fields(&tabela, arquivo, "não é json");
        FAIL() << "no error";
    } catch (const std::exception& e) {
        // Only the start of the message is fixed; what follows it may be any detail about the
        // error.
        EXPECT_EQ(std::string(e.what()).rfind("Erro ao Gerar Arquivo!\r", 0), 0u) << e.what();
    }
}

TEST_F(Exportacao, ExportDialogWritesExcelOrPdfAtTheTypedPath) {
    report::Listing relatorio;
    report::TableSource fonte({{"A", "A", report::ColumnKind::Text}});
    fonte.AddRow({report::Cell::Text("linha")});
    // The listing has one row and the table has four, which tells later which of the two each
    // format was made from.
    relatorio.CriaRelatorio(&fonte, {{"A", "A", 100}});

    const std::string base = Arquivo("saida");
    runner.OnForm("TF_RelatorioExportar", [&](ui::Form& f) {
        auto& d = static_cast<TF_RelatorioExportar&>(f);
        EXPECT_EQ(d.cxComboFormaExportar->Text(), "Excel");
        EXPECT_FALSE(d.b_imprime->Visible());
        // An empty path is refused and the path gets the focus.
        ui::Application->UserClick(d.B_Localiza);
        EXPECT_TRUE(d.caminho->Focused());
        ui::Application->UserType(d.caminho, base);
        // Index 1 is the PDF and index 0 is Excel, the choice the dialog opens with. Both are
        // exported from the same dialog and the same typed path.
        ui::Application->UserAct(d.cxComboFormaExportar, [&] { d.cxComboFormaExportar->Select(1); });
        ui::Application->UserClick(d.B_Localiza);
        ui::Application->UserAct(d.cxComboFormaExportar, [&] { d.cxComboFormaExportar->Select(0); });
        ui::Application->UserClick(d.B_Localiza);
        ui::Application->UserClick(d.B_Sair);
    });
    // The dialog's message has more text before this question, so the answer is matched by a part
    // of the message.
    runner.Answer("Deseja visualizar a planilha?", ui::mrNo);
    form->exportar_relatorio(&tabela, &relatorio, 0);

    // One message for each click on B_Localiza, in order: the refused empty path, the PDF, then
    // the spreadsheet.
    EXPECT_EQ(runner.MessageTexts(),
              (std::vector<std::string>{"Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                                        "Relatório exportado com sucesso",
                                        "Exportação concluída! \r\nDeseja visualizar a planilha?"}));
    EXPECT_EQ(Conteudo(base + ".pdf").rfind("%PDF", 0), 0u);
    // Five lines are the header and the table's four records, so the spreadsheet comes from the
    // table and not from the one-row listing. The PDF beside it did get its extension.
    EXPECT_EQ(reports_test::LePlanilha(base).linhas, 5);  // the path as typed, no extension added
}

TEST_F(Exportacao, TheDesktopGetsOnlyTheSpreadsheetTheExportWrote) {
    // The openers as shipped, watched at the frame's hand-over to the desktop.
    TF_Print_Form5::AbridorPlanilha = abridorOriginal;
    std::vector<std::string> entregues;
    // The recorder stands in for the step that starts a program, so nothing is launched. The call
    // returns the executor it replaces, which is put back at the end of the test.
    ExecutorArquivo anterior = DefineExecutorArquivo(
        [&](const std::string& verbo, const std::string& arquivo) { entregues.push_back(verbo + " " + arquivo); });

    const std::string arquivo = Arquivo("dados.xlsx");
    runner.Answer("Deseja visualizar a planilha?", ui::mrYes);
    form->exportar_excel2(&tabela, arquivo);
    EXPECT_EQ(entregues, std::vector<std::string>{"open " + arquivo});
    // The same file may be handed over again, this time by the second opener, which uses another
    // verb.
    EXPECT_TRUE(TF_Print_Form5::AbridorOfficeSuite(arquivo));
    EXPECT_EQ(entregues.back(), "calc " + arquivo);

    // A file the library did not write (here: one planted beside it) is not
    // handed over, so the fallback and then the warning follow.
    const std::string alheio = Arquivo("alheio.xlsx");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is offered.
    std::ofstream(alheio) << "x";
    // Both records are emptied so that the checks below see only what the second file causes.
    entregues.clear();
    runner.ClearRecord();
    form->AbrePlanilha(alheio);
    EXPECT_TRUE(entregues.empty());
    ASSERT_EQ(runner.Messages().size(), 1u);
    EXPECT_EQ(runner.Messages()[0].Caption, ".:: Advertência ::.");
    DefineExecutorArquivo(anterior);
}

}  // namespace
