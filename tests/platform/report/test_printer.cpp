/*
 * Checks how print jobs reach CUPS by putting scripted lp and lpstat commands first on PATH and
 * reading back the arguments and data they recorded. The fixture also resets the process-wide
 * printer and paper, which would otherwise carry over into the next test. The last test does
 * without the fixture, since it needs a PATH where no print command exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "test_support.h"

using namespace report;
using report_test::ReadFile;
using report_test::TempDir;

namespace {

// CUPS stand-ins for the test's lifetime (test_support.h).
class FakeCups : public ::testing::Test {
protected:
    void TearDown() override {
        ClearCustomPaper();
        SetCurrentPrinter("");
    }
    std::string Args() { return cups_.Args(); }
    report_test::CupsStandIn cups_;
};

}  // namespace

TEST_F(FakeCups, QueuesAndDefault) {
    EXPECT_EQ(Printers(), (std::vector<std::string>{"Epson", "PDF", "Laser_2"}));
    EXPECT_EQ(DefaultPrinter(), "Laser_2");
}

TEST_F(FakeCups, PrintFileAndDocumentPassArgumentsVerbatim) {
    TempDir docs;
    // The name holds shell syntax; finding it unchanged in the recorded arguments shows that no
    // shell expanded it.
    std::string pdf = docs.File("nota $(touch x).pdf");
    Document doc;
    doc.Title = "Boleto 123";
    doc.AddPage().AddText(Rect{10, 10, 100, 10}, "teste");
    SavePdf(doc, pdf);

    PrintOptions o;
    o.queue = "Epson";
    o.copies = 3;
    EXPECT_EQ(PrintFile(pdf, o), "Epson-12");
    EXPECT_EQ(Args(), "-d\nEpson\n-n\n3\n--\n" + pdf + "\n");
    EXPECT_EQ(cups_.Data(), ReadFile(pdf));

    // The process's printer and custom paper apply to later jobs.
    SetCurrentPrinter("Laser_2");
    SetCustomPaper("Custom", 180, 180);
    EXPECT_EQ(CustomPaperMedia(), "Custom.180x180mm");
    EXPECT_EQ(PrintDocument(doc), "Epson-12");
    std::string args = Args();
    EXPECT_EQ(args.rfind("-d\nLaser_2\n-t\nBoleto 123\n-o\nmedia=Custom.180x180mm\n--\n", 0), 0u) << args;
    EXPECT_EQ(cups_.Data().rfind("%PDF-", 0), 0u);
    // The temporary PDF is gone after submitting.
    std::string tmp = args.substr(args.rfind("--\n") + 3);
    tmp.pop_back();
    EXPECT_FALSE(std::filesystem::exists(tmp));
}

TEST_F(FakeCups, ErrorsAreClear) {
    PrintOptions fail;
    fail.queue = "fail";
    try {
        PrintBytes("\x1b@texto\f", fail);
        ADD_FAILURE();
    } catch (const EReportError& e) {
        EXPECT_EQ(e.Message, "Não foi possível imprimir: lp: The printer or class does not exist.");
    }
    EXPECT_THROW(PrintFile(cups_.File("nao-existe.pdf")), EReportError);
    EXPECT_THROW(PrintBytes(""), EReportError);
    PrintOptions zero;
    zero.copies = 0;
    EXPECT_THROW(PrintBytes("x", zero), EReportError);
}

TEST(Printing, WithoutCupsClients) {
    // A copy is taken because setenv may invalidate the pointer getenv returned, and PATH must be
    // put back for the tests that follow.
    std::string oldPath = std::getenv("PATH");
    setenv("PATH", "/nonexistent", 1);
    EXPECT_TRUE(Printers().empty());
    EXPECT_EQ(DefaultPrinter(), "");
    EXPECT_THROW(PrintBytes("x"), EReportError);
    setenv("PATH", oldPath.c_str(), 1);
}
