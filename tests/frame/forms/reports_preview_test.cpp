// The report viewer as a person uses it: typing a page number, the page
// keys, the zoom list handing the focus back to the page field, Sair.
#include <gtest/gtest.h>

#include <string>

#include "frame/forms/C_Print_Form5.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"

using namespace korva;

namespace {

// A report of several pages: one 20 mm detail band per row.
struct RelatorioLongo {
    // Forty rows of 20 mm give 800 mm of detail, enough for the several pages the tests need. The
    // report keeps the address of linhas, so the two have to stay together in one object.
    RelatorioLongo() : linhas({{"N", "N", report::ColumnKind::Integer}}) {
        for (int i = 1; i <= 40; ++i) linhas.AddRow({report::Cell::Int(i)});
        relatorio.DataSet = &linhas;
        relatorio.Title = "Relatório de teste";
        relatorio.AddBand(report::BandKind::Detail, "Detalhe", 20).AddDBText("T", {0, 0, 50, 6}, "N");
    }
    // Declared before the report that points to it, so it is destroyed after it.
    report::TableSource linhas;
    TppReport relatorio;
};

TEST(Preview, TypedPageNumberAndPageKeysMoveThroughTheReport) {
    ui::HeadlessRunner runner;
    RelatorioLongo r;
    // Filled inside the handler while the viewer is open and checked after Preview returns. The
    // page count starts at zero, which would show that the handler did not run.
    int paginas = 0, depoisDoNumero = 0, depoisDoCtrlHome = 0, depoisDoPgDn = 0, depoisDoCtrlEnd = 0;
    bool focoNaPagina = false, executou = true;
    std::string status, titulo;
    runner.OnForm("TF_Preview", [&](ui::Form& f) {
        auto& p = static_cast<TF_Preview&>(f);
        paginas = p.PageCount();
        titulo = p.Caption();
        executou = p.Executed();
        EXPECT_EQ(p.AdrockComboBox1->Items[p.AdrockComboBox1->ItemIndex()], "Largura da Página");
        // Typing alone is not the whole step: Return follows, and only then is the page number
        // read.
        ui::Application->UserType(p.NumEdit1, "3");
        ui::Application->UserKey(ui::VK_RETURN);
        depoisDoNumero = p.PageNo();
        status = p.L_Status->Caption();
        // The keys run from page 3 to 1, then to 2, then to the last page, so each one has to
        // change the page for its check to pass.
        ui::Application->UserKey(ui::VK_HOME, ui::ssCtrl);
        depoisDoCtrlHome = p.PageNo();
        ui::Application->UserKey(ui::VK_NEXT);
        depoisDoPgDn = p.PageNo();
        ui::Application->UserKey(ui::VK_END, ui::ssCtrl);
        depoisDoCtrlEnd = p.PageNo();
        // The field must follow the page when keys move it, not only when a number is typed.
        EXPECT_EQ(p.NumEdit1->Value(), paginas);
        // Choosing a zoom hands the focus back to the page field.
        ui::Application->UserFocus(p.AdrockComboBox1);
        // The combo has the focus at this point, so finding it on the page field afterwards shows
        // it was handed back.
        ui::Application->UserAct(p.AdrockComboBox1, [&] { p.AdrockComboBox1->Select(2); });
        focoNaPagina = p.NumEdit1->Focused();
        EXPECT_DOUBLE_EQ(p.Zoom(), 1.0);
        ui::Application->UserClick(p.B_Sair);
    });
    Preview(&r.relatorio);
    EXPECT_EQ(runner.FormsShown(), std::vector<std::string>{"TF_Preview"});
    // More than three pages are required, otherwise page 3 could also be the last one and the
    // checks on typing and Ctrl+End would not differ.
    ASSERT_GT(paginas, 3);
    EXPECT_EQ(titulo, "Relatório de teste");
    EXPECT_TRUE(executou);  // the page field took the focus on show
    EXPECT_EQ(depoisDoNumero, 3);
    EXPECT_EQ(status, "Página 3 de " + std::to_string(paginas));
    EXPECT_EQ(depoisDoCtrlHome, 1);
    EXPECT_EQ(depoisDoPgDn, 2);
    EXPECT_EQ(depoisDoCtrlEnd, paginas);
    EXPECT_TRUE(focoNaPagina);
}

// A print-options screen whose Visualiza previews its report.
class TelaRelatorio : public TF_Print_Form5 {
public:
    explicit TelaRelatorio(ui::Component* owner) : TF_Print_Form5(owner) { Name = "F_Tela_Relatorio"; }
    // Inside the class the name Preview finds the inherited two-argument method, not the free
    // function used in the test above. ppRelatorio must be set before the button is clicked.
    void B_VisualizaClick(ui::Component* Sender) override { Preview(Sender, ppRelatorio); }
};

TEST(Preview, VisualizaOfAPrintScreenShowsItsReport) {
    ui::HeadlessRunner runner;
    RelatorioLongo r;
    auto* tela = ui::Create<TelaRelatorio>(ui::Application);
    tela->ppRelatorio = &r.relatorio;
    tela->Show();
    int paginas = 0;
    runner.OnForm("TF_Preview", [&](ui::Form& f) {
        paginas = static_cast<TF_Preview&>(f).PageCount();
        // Compares addresses: the viewer has to show this very report object.
        EXPECT_EQ(static_cast<TF_Preview&>(f).Report(), &r.relatorio);
        ui::Application->UserClick(static_cast<TF_Preview&>(f).B_Sair);
    });
    // Counted with the screen already open, so an equal count afterwards means only the viewer
    // came and went.
    const size_t formas = ui::Application->Forms().size();
    EXPECT_TRUE(ui::Application->UserClick(tela->B_Visualiza));
    EXPECT_GT(paginas, 1);
    EXPECT_EQ(ui::Application->Forms().size(), formas);  // the viewer is gone
    tela->Free();
}

TEST(Preview, PrintFormPreviewReleasesTheViewerAlsoOnError) {
    ui::HeadlessRunner runner;
    RelatorioLongo r;
    auto* f = ui::Create<TF_Print_Form5>(ui::Application);
    // The error rises while the viewer is open, so Preview has to free the viewer and still let
    // the exception through to its caller.
    runner.OnForm("TF_Preview", [](ui::Form&) { throw rtl::Exception("falha na visualização"); });
    const size_t formas = ui::Application->Forms().size();
    EXPECT_THROW(f->Preview(f, &r.relatorio), rtl::Exception);
    EXPECT_EQ(ui::Application->Forms().size(), formas);
    f->Free();
}

}  // namespace
