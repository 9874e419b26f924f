#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/report/error.h"
#include "platform/report/wordmerge.h"
#include "platform/zip/zip.h"
#include "test_support.h"

using namespace report;
using report_test::ReadFile;

namespace {

std::string Modelo(const std::string& nome) {
    return ReadFile(std::string(KORVA_TEST_DATA) + "/printing/modelos/" + nome);
}

const std::map<std::string, std::string> kValores = {
    {"SEQUENCIAL_ROMANEIO", "12"}, {"DATA_ROMANEIO", "05/03/2025"}, {"PLACA_VEICULO", "AZR3F19"},
    {"UF_PLACA", "PR"},            {"PESO", "1250,5"},              {"SAIDA", "05/03/2025 12:00:00"},
    {"OBSERVACAO", ""}};

}  // namespace

TEST(WordMerge, DetectsFormatByContent) {
    EXPECT_EQ(DetectWordFormat(Modelo("declaracao.docx")), WordFormat::Docx);
    EXPECT_EQ(DetectWordFormat(Modelo("declaracao.odt")), WordFormat::Odt);
    EXPECT_EQ(DetectWordFormat(Modelo("contrato.doc")), WordFormat::None);
    EXPECT_EQ(DetectWordFormat(""), WordFormat::None);
    // A zip that is neither (an XML export) is no word-processor file.
    zipx::ZipWriter z;
    z.Add("nota.xml", std::string("<NFe/>"));
    zipx::Bytes b = z.Finish();
    EXPECT_EQ(DetectWordFormat(std::string(b.begin(), b.end())), WordFormat::None);
    EXPECT_THROW(MergeWordDocument(Modelo("contrato.doc"), kValores), EReportError);
}

TEST(WordMerge, DocxPlaceholdersSplitAcrossRunsAreReplaced) {
    const std::string merged = MergeWordDocument(Modelo("declaracao.docx"), kValores);
    zipx::ZipReader z(zipx::Bytes(merged.begin(), merged.end()));
    const std::string xml = z.ReadText("word/document.xml");
    // "<<SEQ" + "UENCIAL_ROMANEIO>" + ">" over three runs: the value sits in
    // the first run, the other two are left empty; the run before it stays.
    EXPECT_NE(xml.find("<w:t>Carga nº </w:t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:t>12</w:t></w:r><w:r><w:t></w:t></w:r><w:r><w:t></w:t>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("05/03/2025"), std::string::npos);
    // Lower case in the file still matches; an empty value empties the place.
    EXPECT_NE(xml.find("Placa: AZR3F19 - UF PR"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Peso: 1250,5 kg; saída às 05/03/2025 12:00:00; observação: []"), std::string::npos) << xml;
    // A name the record lacks is kept for the reader to see.
    EXPECT_NE(xml.find("Campo sem valor: &lt;&lt;NAO_EXISTE&gt;&gt;"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("&lt;&lt;SEQ"), std::string::npos);
    // The other parts are copied as they were.
    const std::string original = Modelo("declaracao.docx");
    zipx::ZipReader o(zipx::Bytes(original.begin(), original.end()));
    EXPECT_EQ(z.ReadText("[Content_Types].xml"), o.ReadText("[Content_Types].xml"));
    EXPECT_EQ(z.ReadText("_rels/.rels"), o.ReadText("_rels/.rels"));
}

TEST(WordMerge, OdtKeepsMimetypeFirstAndStored) {
    const std::string merged = MergeWordDocument(Modelo("declaracao.odt"), kValores);
    // The OpenDocument signature: "mimetype" is the first entry, uncompressed.
    ASSERT_GT(merged.size(), 80u);
    EXPECT_EQ(merged.substr(30, 8), "mimetype");
    EXPECT_EQ(merged.substr(38, 39), "application/vnd.oasis.opendocument.text");
    EXPECT_EQ(DetectWordFormat(merged), WordFormat::Odt);
    zipx::ZipReader z(zipx::Bytes(merged.begin(), merged.end()));
    const std::string xml = z.ReadText("content.xml");
    EXPECT_NE(xml.find("Carga <text:span text:style-name=\"T1\">12</text:span> placa AZR3F19</text:p>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("Fica &lt;&lt;NAO_EXISTE&gt;&gt;"), std::string::npos);
}

TEST(WordMerge, ValuesAreEscapedAndNeverSearchedAgain) {
    const std::string part =
        "<w:document><w:body><w:p><w:r><w:t>&lt;&lt;A&gt;&gt; e &lt;&lt;B&gt;&gt;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>&lt;&lt;A</w:t></w:r></w:p><w:p><w:r><w:t>&gt;&gt;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>&lt;&lt;B</w:t></w:r><w:r><w:t>&gt;&gt;]</w:t></w:r></w:p></w:body></w:document>";
    const std::string out =
        MergeWordXml(part, WordFormat::Docx, {{"A", "<<A>> & <<B>>"}, {"B", " Ação \"total\""}});
    EXPECT_NE(out.find("<w:t>&lt;&lt;A&gt;&gt; &amp; &lt;&lt;B&gt;&gt; e  Ação \"total\"</w:t>"),
              std::string::npos)
        << out;
    // A placeholder does not run across paragraphs.
    EXPECT_NE(out.find("<w:p><w:r><w:t>&lt;&lt;A</w:t></w:r></w:p><w:p><w:r><w:t>&gt;&gt;</w:t></w:r></w:p>"),
              std::string::npos)
        << out;
    // A value with a leading blank keeps it: its run is told to preserve blanks.
    EXPECT_NE(out.find("<w:t xml:space=\"preserve\"> Ação \"total\"</w:t></w:r><w:r><w:t>]</w:t>"),
              std::string::npos)
        << out;
}
