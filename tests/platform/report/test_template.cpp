/*
 * Loads report templates from text, saves them again and checks the refusals. LoadTemplate fills a
 * BandedReport and asks a resolver callback for the row source behind each pipeline name; Prepare
 * then lays out the pages, whose texts PageText joins into one string to compare. The row sources
 * must outlive the reports, which keep pointers to them. The refusal cases compare whole messages,
 * so a change of wording in the loader has to be made here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/report/template.h"
#include "platform/rtl/datetime.h"
#include "test_support.h"

using namespace report;
using report_test::ReadFile;

namespace {

// ReadFile gives "" for a file it cannot read, so a missing test file shows up as the "not in the
// system's format" error and not as a file error.
std::string Termo() {
    return ReadFile(std::string(KORVA_TEST_DATA) + "/printing/modelos/termo_compromisso.rpt");
}

// The two rows differ in UF_PLACA, and the second has no RAZAO_SOCIAL, so that printing a null can
// be checked.
TableSource Cargas() {
    TableSource t({{"SEQUENCIAL_ROMANEIO", "", ColumnKind::Integer},
                   {"DATA_ROMANEIO", "", ColumnKind::Date},
                   {"PLACA_VEICULO", "", ColumnKind::Text},
                   {"UF_PLACA", "", ColumnKind::Text},
                   {"RAZAO_SOCIAL", "", ColumnKind::Text}});
    t.AddRow({Cell::Int(12), Cell::Date(rtl::EncodeDate(2025, 3, 5)), Cell::Text("AZR3F19"), Cell::Text("PR"),
              Cell::Text("TRANSPORTES RODOSUL LTDA")});
    t.AddRow({Cell::Int(15), Cell::Date(rtl::EncodeDate(2025, 3, 7)), Cell::Text("BCD4E21"), Cell::Text("SC"),
              Cell::Null()});
    return t;
}

// Texts are joined in the order of the page's items, each followed by "|"; items of other kinds
// are skipped. Adjacent fields can thus be matched as "12|05/03/2025|".
std::string PageText(const Document& doc) {
    std::string all;
    for (size_t p = 0; p < doc.PageCount(); ++p)
        for (const auto& item : doc.Pages()[p].Items())
            if (auto* t = std::get_if<TextItem>(&item)) all += t->text + "|";
    return all;
}

// Returns the loader's message, or "" if the template loads. The resolver knows no name, so a
// template that names a pipeline fails on it.
std::string LoadError(const std::string& text) {
    BandedReport r;
    try {
        LoadTemplate(r, text, [](const std::string&) -> RowSource* { return nullptr; });
    } catch (const EReportError& e) {
        return e.Message;
    }
    return "";
}

}  // namespace

TEST(ReportTemplate, LoadsBandsElementsAndPipelines) {
    TableSource cargas = Cargas();
    BandedReport r;
    LoadTemplate(r, Termo(), [&](const std::string& name) -> RowSource* {
        return name == "Cargas" ? &cargas : nullptr;
    });
    EXPECT_EQ(r.Title, "Termo de Compromisso");
    // The report must hold the very source the resolver returned, not a copy.
    EXPECT_EQ(r.DataSet, &cargas);
    EXPECT_EQ(r.Margins.left, 15);
    ASSERT_EQ(r.Bands().size(), 5u);
    auto* data = r.FindBand("ppDetailBand1")->FindAs<DBText>("txtData");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->DataField, "DATA_ROMANEIO");
    EXPECT_EQ(data->DisplayFormat, "dd/mm/yyyy");
    EXPECT_DOUBLE_EQ(data->Box.x, 27);
    EXPECT_DOUBLE_EQ(data->Box.y, 0.5);
    auto* titulo = r.FindBand("ppTitleBand1")->FindAs<Label>("lblTitulo");
    ASSERT_NE(titulo, nullptr);
    EXPECT_TRUE(titulo->font.Bold);
    EXPECT_EQ(titulo->font.Size, 16);
    EXPECT_EQ(titulo->Alignment, Align::Center);

    // Loading alone reads no rows into pages; Prepare does the layout from the source and the
    // bands.
    const std::string text = PageText(r.Prepare());
    // The title comes first on the page, the column header below it.
    EXPECT_EQ(text.rfind("TERMO DE COMPROMISSO|", 0), 0u) << text;
    EXPECT_LT(text.find("entregá-las"), text.find("Carga|Data|Placa|UF|Transportadora|")) << text;
    // EncodeDate(2025, 3, 5) must come out day first, as the element's "dd/mm/yyyy" says.
    EXPECT_NE(text.find("12|05/03/2025|AZR3F19|PR|TRANSPORTES RODOSUL LTDA|"), std::string::npos) << text;
    // A null prints nothing.
    EXPECT_NE(text.find("15|07/03/2025|BCD4E21|SC|Assinatura do motorista|"), std::string::npos) << text;
    // The second number is the page total, so it must be right on a report that fits one page.
    EXPECT_NE(text.find("Pág. 1/1"), std::string::npos) << text;
}

TEST(ReportTemplate, WrittenTemplateReadsBackTheSame) {
    TableSource cargas = Cargas();
    // Any name gives the same source, so this test depends on names being written and read, not on
    // which ones they are.
    auto resolve = [&](const std::string&) -> RowSource* { return &cargas; };
    BandedReport r;
    LoadTemplate(r, Termo(), resolve);
    const std::string saved = SaveTemplate(r);
    BandedReport again;
    LoadTemplate(again, saved, resolve);
    // The second save is compared with the first and not with the file, whose layout may differ
    // from what SaveTemplate writes. The page texts are compared as well, since a property lost on
    // the first save would be missing from both saved texts.
    EXPECT_EQ(SaveTemplate(again), saved);
    EXPECT_EQ(PageText(again.Prepare()), PageText(r.Prepare()));

    // A report built in code with a group, a sub-detail pipeline and a
    // quoted caption survives the round trip.
    BandedReport code;
    code.Title = "Cargas \"abertas\"";
    code.DataSet = &cargas;
    // The text can carry the pipeline's name but not the DataSet pointer; on loading, the resolver
    // turns the name back into a source.
    code.DataPipeline = "Cargas";
    Band& h = code.AddBand(BandKind::GroupHeader, "gh", 6);
    h.AddDBText("uf", Rect{0, 0, 20, 5}, "UF_PLACA");
    Band& d = code.AddBand(BandKind::Detail, "det", 5);
    // The line break inside the memo must survive a format that is itself read line by line. The
    // last argument sets Stretch.
    d.AddMemo("m", Rect{0, 0, 80, 5}, "linha 1\nlinha 2", true);
    Group& g = code.AddGroup("grp", "UF_PLACA");
    // h is used here after a further AddBand, so the report must keep earlier bands at the same
    // address when it grows.
    g.Header = &h;
    BandedReport back;
    LoadTemplate(back, SaveTemplate(code), resolve);
    EXPECT_EQ(back.Title, "Cargas \"abertas\"");
    ASSERT_EQ(back.Groups().size(), 1u);
    // The group must point to the header band of the loaded report, not to the one in the report
    // it was saved from.
    EXPECT_EQ(back.Groups()[0]->Header, back.FindBand("gh"));
    EXPECT_EQ(back.FindBand("det")->FindAs<Memo>("m")->Lines, "linha 1\nlinha 2");
    EXPECT_TRUE(back.FindBand("det")->FindAs<Memo>("m")->Stretch);

    // Pictures have no text form: saving refuses instead of dropping them.
    code.FindBand("det")->AddImage("logo", Rect{0, 0, 10, 10});
    EXPECT_THROW(SaveTemplate(code), EReportError);
}

TEST(ReportTemplate, ScriptsAndOtherFormatsAreRefused) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"object ppReport1: TppReport\n  object raCodeModule1: TraCodeModule\n  end\nend\n",
         "O modelo de relatório contém um script, que o sistema não executa. Cadastre o modelo sem script."},
        {"object ppReport1: TppReport\nend\n",
         "O modelo de relatório não está no formato de modelos do sistema (\"KORVA-REPORT 1\") e não pode ser "
         "carregado."},
        {"TPF0\x09TppReport", "O modelo de relatório não está no formato de modelos do sistema (\"KORVA-REPORT 1\") "
                              "e não pode ser carregado."},
        {"KORVA-REPORT 1\nreport title=\"x\"\nband kind=detail name=d height=5\nscript \"DeleteFile('a')\"\n",
         "O modelo de relatório contém um script (linha 4), que o sistema não executa. Cadastre o modelo sem script."},
        {"KORVA-REPORT 1\nreport title=\"x\"\nband kind=detail name=d height=5 onprint=\"x\"\n",
         "O modelo de relatório contém um script (linha 3), que o sistema não executa. Cadastre o modelo sem script."},
        {"KORVA-REPORT 1\nreport title=\"x\" pipeline=\"Falta\"\n",
         "Modelo de relatório inválido, linha 2: o pipeline \"Falta\" não existe"},
        {"KORVA-REPORT 1\nreport\nlabel name=a box=\"0 0 1 1\"\n",
         "Modelo de relatório inválido, linha 3: elemento fora de uma banda"},
        {"KORVA-REPORT 1\nreport\nband kind=detail name=d height=5\nlabel name=a box=\"0 0 1\"\n",
         "Modelo de relatório inválido, linha 4: \"box\" deve ter 4 números"},
        {"KORVA-REPORT 1\nreport\nband kind=detail name=d height=5 cor=1\n",
         "Modelo de relatório inválido, linha 3: atributo desconhecido \"cor\""},
        {"KORVA-REPORT 1\nreport caption=\"a\n", "Modelo de relatório inválido, linha 2: aspas sem fechamento"},
        {"", "O modelo de relatório não está no formato de modelos do sistema (\"KORVA-REPORT 1\") e não pode ser "
             "carregado."},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError(c.text), c.message) << c.text;

    // A refused template leaves the report as it was.
    BandedReport r;
    r.AddBand(BandKind::Detail, "antes", 5);
    EXPECT_THROW(LoadTemplate(r, "KORVA-REPORT 1\nreport\nband kind=detail name=d height=5\nlixo\n", {}),
                 EReportError);
    ASSERT_EQ(r.Bands().size(), 1u);
    EXPECT_EQ(r.Bands()[0]->Name, "antes");
}
