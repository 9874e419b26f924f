// "Preview" and "Imprime" of the in-process screen on a machine with neither
// a PDF viewer nor a printer, the files handed over as the desktop would
// get them: the DANFE opens in the program's own preview window with its
// page; a print without a printer, or refused by the queue, says so and
// offers to save the PDF, and the saved file is the DANFE.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "platform/report/image.h"
#include "platform/report/preview.h"
#include "platform/report/printer.h"
#include "platform/report/test_support.h"
#include "platform/ui/application.h"
#include "support/documentos.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace visualizacao_nativa_teste {

const std::string kXmlNFe = "xml/nfe/41170706117473000150550010000463202612756525-procNFe.xml";
const std::regex kDanfeMesclado(".*/Danfe[0-9]{14}\\.pdf");

// The default hand-over (no recording executor), with CUPS's clients
// knowing no default destination and the desktop naming no PDF viewer.
class VisualizacaoSemVisualizador : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        runner.Strict(true);
        anterior = DefineExecutorArquivo({});
        Escreve("lpstat", "#!/bin/sh\ncase \"$1\" in -d) echo 'no system default destination';; esac\n");
        Escreve("xdg-mime", "#!/bin/sh\nexit 0\n");
        auto st = conn->Prepare("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :xml WHERE ID_NOTA_FISCAL = 9303");
        st->Bind("xml", rtl::Variant(teste::Dado(kXmlNFe)), db::FieldType::Memo);
        st->Execute();
    }
    void TearDown() override {
        report::SetCurrentPrinter("");
        DefineExecutorArquivo(std::move(anterior));
        BaseNativa::TearDown();
    }
    void Escreve(const std::string& programa, const std::string& corpo) {
        std::ofstream(cups.File(programa)) << corpo;
        fs::permissions(cups.File(programa), fs::perms::owner_all);
    }
    // Dark pixels of the picture the preview shows.
    static int PixelsEscuros(const report::PreviewForm& f) {
        const report::Image img = report::Image::FromPng(f.PageImage->PictureData());
        int escuros = 0;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) escuros += img.IsDark(x, y) ? 1 : 0;
        return escuros;
    }

    report_test::CupsStandIn cups;
    report_test::TempDir destino;
    ExecutorArquivo anterior;
};

// "Preview": the merged DANFE in the program's own window, one A4 page
// drawn; its "Imprime" without a printer offers to save that very file.
TEST_F(VisualizacaoSemVisualizador, PreviewShowsTheDanfePagesInTheProgramsOwnWindow) {
    std::string pdf;
    int paginas = 0, escuros = 0;
    double largura = 0, altura = 0;
    const std::string salvo = destino.File("danfe_303.pdf");
    runner.OnForm("TPreviewForm", [&](ui::Form& form) {
        auto& p = static_cast<report::PreviewForm&>(form);
        pdf = p.PdfFile();
        paginas = p.PageCount();
        largura = p.PageWidthMm();
        altura = p.PageHeightMm();
        escuros = PixelsEscuros(p);
        runner.AnswerPrint(true);
        runner.Answer("Nenhuma impressora configurada neste computador.", ui::mrYes);
        runner.AnswerFile("Salvar arquivo", {salvo});
        ui::Application->UserClick(p.B_Imprime);
        p.Close();
    });
    NaTela(9303, [&](TF_eDoc_Nativo& f) { f.btnPreview->Click(); });
    EXPECT_TRUE(std::regex_match(pdf, kDanfeMesclado)) << pdf;
    EXPECT_EQ(paginas, 1);
    EXPECT_NEAR(largura, 210.0, 1.0);
    EXPECT_NEAR(altura, 297.0, 1.0);
    EXPECT_GT(escuros, 1000);
    ASSERT_TRUE(fs::exists(salvo));
    EXPECT_EQ(report_test::ReadFile(salvo), report_test::ReadFile(pdf));
    EXPECT_EQ(runner.PendingScripts(), 0);
}

// "Imprime" in the company's PDF mode: no printer, or a queue refusing the
// job, is said in Portuguese (lp's text stays out of it) with the offer to
// save; yes saves the DANFE where the clerk chose, no saves nothing. Either
// way no message claims a print.
TEST_F(VisualizacaoSemVisualizador, ImprimeWithoutAPrinterSaysSoAndOffersToSaveThePdf) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = 1 WHERE CODIGO_EMPRESA = 1");
    const struct Caso {
        const char* fila;
        const char* mensagem;
        bool salva;
    } casos[] = {
        {"", "Nenhuma impressora configurada neste computador.", true},
        {"", "Nenhuma impressora configurada neste computador.", false},
        {"fail", "A impressora \"fail\" não aceitou a impressão.", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.fila) + (c.salva ? " salva" : " não salva"));
        report::SetCurrentPrinter(c.fila);
        runner.ClearRecord();
        const std::string salvo = destino.File(std::string("danfe_") + (c.salva ? "sim" : "nao") + c.fila + ".pdf");
        const std::string pergunta = std::string(c.mensagem) + "\r\nDeseja salvar o arquivo para imprimir depois?";
        runner.Answer(pergunta, c.salva ? ui::mrYes : ui::mrNo);
        if (c.salva) runner.AnswerFile("Salvar arquivo", {salvo});
        NaTela(9303, [&](TF_eDoc_Nativo& f) { f.btnImprime->Click(); });
        EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{pergunta});
        EXPECT_EQ(fs::exists(salvo), c.salva);
        if (c.salva) {
            EXPECT_EQ(report_test::ReadFile(salvo).substr(0, 5), "%PDF-");
            if (report_test::HaveTool("pdfinfo")) {
                EXPECT_EQ(report_test::PdfInfo(salvo, "Pages"), "1");
            }
            // The saved copy is one the library wrote: it may be handed over.
            DefineExecutorArquivo([](const std::string&, const std::string&) {});
            EXPECT_TRUE(AbreArquivo(salvo));
            DefineExecutorArquivo({});
        }
        EXPECT_EQ(cups.Jobs(), 0);
        EXPECT_EQ(runner.PendingScripts(), 0);
    }
}

}  // namespace visualizacao_nativa_teste
