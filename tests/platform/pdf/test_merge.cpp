#include <gtest/gtest.h>

#include <filesystem>

#include "platform/pdf/merge.h"
#include "platform/report/render.h"
#include "platform/report/test_support.h"

using report_test::HaveTool;
using report_test::Quote;
using report_test::Shell;
using report_test::TempDir;

namespace {

// A PDF whose pages each carry their own marker text.
void MakePdf(const std::string& path, const std::string& name, int pages) {
    report::Document doc;
    for (int i = 1; i <= pages; ++i)
        doc.AddPage().AddText(report::Rect{20, 20, 150, 10}, name + " pagina " + std::to_string(i));
    report::SavePdf(doc, path);
}

}  // namespace

TEST(PdfMerge, PagesOfTheInputsInListOrder) {
    TempDir dir;
    MakePdf(dir.File("a.pdf"), "ARQUIVO-A", 2);
    MakePdf(dir.File("b.pdf"), "ARQUIVO-B", 1);
    MakePdf(dir.File("c.pdf"), "ARQUIVO-C", 3);
    pdf::MergePdfs({dir.File("c.pdf"), dir.File("a.pdf"), dir.File("b.pdf"), dir.File("a.pdf")}, dir.File("m.pdf"));
    EXPECT_EQ(pdf::PageCount(dir.File("m.pdf")), 8);

    if (!HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
    const char* expected[] = {"ARQUIVO-C pagina 1", "ARQUIVO-C pagina 2", "ARQUIVO-C pagina 3",
                              "ARQUIVO-A pagina 1", "ARQUIVO-A pagina 2", "ARQUIVO-B pagina 1",
                              "ARQUIVO-A pagina 1", "ARQUIVO-A pagina 2"};
    for (int p = 1; p <= 8; ++p) {
        std::string text = Shell("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " " +
                                 Quote(dir.File("m.pdf")) + " -");
        EXPECT_NE(text.find(expected[p - 1]), std::string::npos) << "page " << p << ": " << text;
    }
}

TEST(PdfMerge, BadInputLeavesNoOutput) {
    TempDir dir;
    MakePdf(dir.File("a.pdf"), "A", 1);
    {
        std::FILE* f = std::fopen(dir.File("broken.pdf").c_str(), "wb");
        std::fputs("this is not a pdf", f);
        std::fclose(f);
    }
    struct Case {
        std::vector<std::string> inputs;
        std::string output;
        std::string message_part;
    } cases[] = {
        {{dir.File("a.pdf"), dir.File("missing.pdf")}, dir.File("m.pdf"), "não encontrado"},
        {{dir.File("a.pdf"), dir.File("broken.pdf")}, dir.File("m.pdf"), "inválido"},
        {{}, dir.File("m.pdf"), "Nenhum arquivo"},
        {{dir.File("a.pdf")}, dir.File("no-such-folder/m.pdf"), "pasta não existe"},
    };
    for (const Case& c : cases) {
        try {
            pdf::MergePdfs(c.inputs, c.output);
            ADD_FAILURE() << c.message_part;
        } catch (const pdf::EPdfError& e) {
            EXPECT_NE(e.Message.find(c.message_part), std::string::npos) << e.Message;
        }
    }
    // Only the two inputs remain: no merged or temporary file.
    EXPECT_EQ(dir.EntryCount(), 2u);
}
