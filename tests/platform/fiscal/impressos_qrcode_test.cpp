// The DAMDFE of the published MDF-e sample and the DANFE NFC-e of a consumer
// note, rendered to PNG pages whose QR codes and bar codes read back with
// zbarimg at 150 dpi; the components' exports and prints of the four documents, the
// prints reaching a stand-in of CUPS under the printer asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/impressos.h"
#include "platform/report/render.h"
#include "platform/report/test_support.h"
#include "support/documentos.h"

namespace fs = std::filesystem;
using report_test::HaveTool;
using report_test::Quote;
using report_test::Shell;
using report_test::TempDir;

namespace {

const std::string kMDFe = "edoc/mdfe/41190876676436000167580010000500001000437558-mdfe.xml";
const std::string kChaveMDFe = "41190876676436000167580010000500001000437558";
const std::string kNFCe = "fiscal/nfce/43250811222333000181650010000001231123456782-procNFe.xml";
const std::string kChaveNFCe = "43250811222333000181650010000001231123456782";
const std::string kQrNFe = "xml/nfe/26180875335849000115550010000016871192213331-nfe.xml";
const std::string kQrCTe = "fiscal/cte/43120178408960000182570010000000041000000047-cte.xml";

// The sample manifest as the authority returns it: an mdfeProc with the
// protocol of its key; `supl` is put in as its infMDFeSupl when given.
std::string MDFeProcessado(const std::string& supl = "") {
    std::string mdfe = teste::Dado(kMDFe);
    mdfe = mdfe.substr(mdfe.find("<MDFe"));
    if (!supl.empty())
        mdfe.insert(mdfe.find("</MDFe>"), "<infMDFeSupl><qrCodMDFe><![CDATA[" + supl + "]]></qrCodMDFe></infMDFeSupl>");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<mdfeProc xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">" +
           mdfe +
           "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS20190816</verAplic><chMDFe>" + kChaveMDFe +
           "</chMDFe><dhRecbto>2019-08-16T15:01:12-03:00</dhRecbto><nProt>941190000012345</nProt>"
           "<cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt></protMDFe></mdfeProc>";
}

std::vector<std::string> QrTextos(const report::Page& p) {
    std::vector<std::string> r;
    for (const report::Item& i : p.Items())
        if (const auto* t = std::get_if<report::TextItem>(&i)) r.push_back(t->text);
    return r;
}

bool QrTem(const report::Page& p, const std::string& texto) {
    for (const std::string& t : QrTextos(p))
        if (t.find(texto) != std::string::npos) return true;
    return false;
}

// What zbarimg reads of one symbology on the page rendered at 150 dpi, as
// a plain office scan gives it: the codes keep their quiet zones on the page.
std::string Le(const report::Page& p, const std::string& simbologia) {
    TempDir d;
    report::SavePagePng(p, 150, d.File("p.png"));
    return Shell("zbarimg -q --raw -Sdisable -S" + simbologia + ".enable " + Quote(d.File("p.png")));
}

}  // namespace

TEST(Damdfe, ThePageCarriesTheManifestAndItsQrCodeReadsBackToThePublishedAddress) {
    report::Document d = fiscal::MontaDamdfe(MDFeProcessado());
    ASSERT_EQ(d.PageCount(), 1u);
    const report::Page& p = d.GetPage(0);
    EXPECT_DOUBLE_EQ(p.Width(), 210);
    EXPECT_EQ(d.Title, "DAMDFE " + kChaveMDFe);
    for (const std::string& t :
         {std::string("DAMDFE - Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"),
          std::string("SUL DEFENSIVOS AGRICOLAS LTDA"), std::string("76.676.436/0001-67"),
          std::string("4119 0876 6764 3600 0167 5800 1000 0500 0010 0043 7558"), std::string("941190000012345 - 16/08/2019"),
          std::string("50000"), std::string("16/08/2019 15:00:00"), std::string("PR"), std::string("SC"),
          std::string("AAA1234"), std::string("REE4343"), std::string("RER7878"), std::string("12345678"),
          std::string("037.206.779-40"), std::string("MAURICIO ROBERTO MOLLER"), std::string("ARAUCARIA"),
          std::string("4119 0806 1174 7300 0150 5500 1000 0586 2510 1675 9484"), std::string("JOINVILLE"),
          std::string("R$ 33,19"), std::string("Distancia: 12 KM Passar por: BR105"), std::string("SEM VALOR FISCAL")})
        EXPECT_TRUE(QrTem(p, t)) << t;

    if (!HaveTool("zbarimg")) GTEST_SKIP() << "zbarimg not installed";
    EXPECT_EQ(Le(p, "qrcode"),
              "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=" + kChaveMDFe + "&tpAmb=2\n");
    EXPECT_EQ(Le(p, "code128"), kChaveMDFe + "\n");
}

TEST(Damdfe, TheManifestsOwnQrTextWinsOverTheBuiltOne) {
    const std::string proprio = "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=" + kChaveMDFe +
                                "&tpAmb=2&sign=QUJDREVGR0g=";
    EXPECT_EQ(fiscal::QrCodeMDFe(MDFeProcessado(proprio)), proprio);
    EXPECT_EQ(fiscal::QrCodeMDFe(teste::Dado(kMDFe)),
              "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=" + kChaveMDFe + "&tpAmb=2");
}

TEST(Damdfe, ManyLinkedDocumentsRunOntoNumberedSheets) {
    std::string mdfe = MDFeProcessado();
    std::string nfes;
    for (int i = 0; i < 45; ++i) {
        std::string chave = "4119080611747300015055001000" + std::to_string(100000 + i) + "1016759484";
        chave = chave.substr(0, 44);
        nfes += "<infNFe><chNFe>" + chave + "</chNFe></infNFe>";
    }
    mdfe.insert(mdfe.find("</infMunDescarga>"), nfes);
    report::Document d = fiscal::MontaDamdfe(mdfe);
    ASSERT_EQ(d.PageCount(), 2u);
    EXPECT_TRUE(QrTem(d.GetPage(0), "1/2"));
    EXPECT_TRUE(QrTem(d.GetPage(1), "2/2"));
    int linhas = 0;
    for (const report::Page& p : d.Pages())
        for (const std::string& t : QrTextos(p))
            if (t == "NF-e") ++linhas;
    EXPECT_EQ(linhas, 46);
    for (const report::Page& p : d.Pages())
        for (const report::Item& i : p.Items())
            if (const auto* t = std::get_if<report::TextItem>(&i)) {
                EXPECT_LE(t->box.Bottom(), 292.5) << t->text;
            }
}

TEST(Danfce, TheRollCarriesTheDivisionsOfTheLayoutAndItsQrCodeReadsBack) {
    const std::string xml = teste::Dado(kNFCe);
    report::Document d = fiscal::MontaDanfce(xml);
    ASSERT_EQ(d.PageCount(), 1u);
    const report::Page& p = d.GetPage(0);
    EXPECT_DOUBLE_EQ(p.Width(), 80);
    EXPECT_GT(p.Height(), 100);
    EXPECT_LT(p.Height(), 300);
    for (const std::string& t :
         {std::string("FRIGORIFICO SANTA CLARA LTDA"), std::string("11.222.333/0001-81"),
          std::string("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"),
          std::string("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), std::string("PICANHA BOVINA RESFRIADA KG"),
          std::string("1,250"), std::string("69,90"), std::string("87,38"), std::string("Qtde. total de itens"),
          std::string("136,38"), std::string("Desconto R$"), std::string("6,38"), std::string("Valor a Pagar R$"),
          std::string("130,00"), std::string("Pagamento Instantâneo (PIX)"), std::string("Dinheiro"),
          std::string("Troco R$"), std::string("20,00"), std::string("Consulte pela Chave de Acesso em"),
          std::string("www.sefaz.rs.gov.br/nfce/consulta"),
          std::string("4325 0811 2223 3300 0181 6500 1000 0001 2311 2345 6782"),
          std::string("CONSUMIDOR - CPF 123.456.789-09"), std::string("NFC-e nº 000.000.123  Série 1  14/08/2025 10:32:05"),
          std::string("Protocolo de autorização: 143250000123456"), std::string("Data de autorização: 14/08/2025 10:32:07"),
          std::string("Tributos Totais Incidentes (Lei Federal 12.741/2012) R$ 18,90")})
        EXPECT_TRUE(QrTem(p, t)) << t;
    // Nothing is drawn beyond the roll's width or below its end.
    for (const report::Item& i : p.Items())
        if (const auto* t = std::get_if<report::TextItem>(&i)) {
            EXPECT_LE(t->box.Right(), 80.01) << t->text;
            EXPECT_LE(t->box.Bottom(), p.Height()) << t->text;
        }

    if (!HaveTool("zbarimg")) GTEST_SKIP() << "zbarimg not installed";
    const std::string qr = fiscal::QrCodeNFCe(xml);
    EXPECT_EQ(qr.rfind("https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=" + kChaveNFCe + "|2|2|1|", 0), 0u) << qr;
    EXPECT_EQ(Le(p, "qrcode"), qr + "\n");
}

TEST(Danfce, AnUnidentifiedConsumerAndAContingencyNoteSayItOnTheRoll) {
    std::string xml = teste::Dado(kNFCe);
    xml = teste::Troca(xml, "<CPF>12345678909</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>", "");
    xml = teste::Troca(xml, "<tpEmis>1</tpEmis>", "<tpEmis>9</tpEmis>");
    const report::Document d = fiscal::MontaDanfce(xml);
    const report::Page& p = d.GetPage(0);
    EXPECT_TRUE(QrTem(p, "CONSUMIDOR NÃO IDENTIFICADO"));
    EXPECT_TRUE(QrTem(p, "EMITIDA EM CONTINGÊNCIA"));
    EXPECT_TRUE(QrTem(p, "Pendente de autorização"));
}

namespace {

// One document of each component: how to export it to a file and how to
// print it on a queue.
struct ImpressoComponente {
    const char* nome;
    std::function<std::string()> xml;
    std::function<void(const std::string& xml, const std::string& pdf)> exporta;
    std::function<void(const std::string& xml, const std::string& fila)> imprime;
    const char* titulo;
};

std::vector<ImpressoComponente> Componentes(ui::Component* dono) {
    auto* nfe = new fiscal::TspdNFe(dono);
    auto* cte = new fiscal::TspdCTe(dono);
    auto* mdfe = new fiscal::TspdMDFe(dono);
    auto* nfce = new fiscal::TspdNFCe(dono);
    return {
        {"DANFE", [] { return teste::Dado(kQrNFe); },
         [nfe](const std::string& x, const std::string& f) { nfe->ExportarDanfe("1", x, "", 1, f, false); },
         [nfe](const std::string& x, const std::string& q) { nfe->ImprimirDanfe("1", x, q); },
         "DANFE 26180875335849000115550010000016871192213331"},
        {"DACTE", [] { return teste::CteProcessado(teste::Dado(kQrCTe)); },
         [cte](const std::string& x, const std::string& f) { cte->ExportarDACTEParaPDF(x, "", f, 1); },
         [cte](const std::string& x, const std::string& q) { cte->ImprimirDACTE(x, q); },
         "DACTE 43120178408960000182570010000000041000000047"},
        {"DAMDFE", [] { return MDFeProcessado(); },
         [mdfe](const std::string& x, const std::string& f) { mdfe->ExportarMDFe(x, "", f, 1); },
         [mdfe](const std::string& x, const std::string& q) { mdfe->ImprimirMDFe(x, q); },
         "DAMDFE 41190876676436000167580010000500001000437558"},
        {"DANFCE", [] { return teste::Dado(kNFCe); },
         [nfce](const std::string& x, const std::string& f) { nfce->ExportarDanfce("1", x, f, 1, ""); },
         [nfce](const std::string& x, const std::string& q) { nfce->ImprimirDanfce("1", x, q); },
         "DANFCE 43250811222333000181650010000001231123456782"},
        {"GravaDanfePdf", [] { return teste::Dado(kQrNFe); },
         [](const std::string& x, const std::string& f) { fiscal::GravaDanfePdf(x, f); }, nullptr,
         "DANFE 26180875335849000115550010000016871192213331"},
    };
}

}  // namespace

TEST(ImpressosComponentes, EachDocumentIsWrittenAsPdfAndAnotherKindOfXmlIsRefusedWithoutAFile) {
    ui::Component dono(nullptr);
    TempDir d;
    for (const ImpressoComponente& c : Componentes(&dono)) {
        SCOPED_TRACE(c.nome);
        const std::string pdf = d.File(std::string(c.nome) + ".pdf");
        c.exporta(c.xml(), pdf);
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_EQ(report_test::ReadFile(pdf).rfind("%PDF-", 0), 0u);
        if (HaveTool("pdfinfo")) {
            EXPECT_EQ(report_test::PdfInfo(pdf, "Title"), c.titulo);
        }
        // An MDF-e is no NF-e nor CT-e, and an NF-e no MDF-e.
        const std::string outro = std::string(c.nome) == "DAMDFE" ? teste::Dado(kQrNFe) : MDFeProcessado();
        const std::string recusado = d.File(std::string(c.nome) + "-recusado.pdf");
        EXPECT_THROW(c.exporta(outro, recusado), fiscal::EFiscalError);
        EXPECT_FALSE(fs::exists(recusado));
    }
}

TEST(ImpressosComponentes, PrintsReachTheChosenQueueAndARefusedJobIsAnErrorNamingThePrinter) {
    ui::Component dono(nullptr);
    report_test::CupsStandIn cups;
    int jobs = 0;
    for (const ImpressoComponente& c : Componentes(&dono)) {
        if (!c.imprime) continue;
        SCOPED_TRACE(c.nome);
        c.imprime(c.xml(), "Laser_2");
        EXPECT_EQ(cups.Jobs(), ++jobs);
        const std::string args = cups.Args();
        EXPECT_EQ(args.rfind(std::string("-d\nLaser_2\n-t\n") + c.titulo + "\n", 0), 0u) << args;
        EXPECT_EQ(cups.Data().rfind("%PDF-", 0), 0u);
        try {
            c.imprime(c.xml(), "fail");
            ADD_FAILURE() << "a refused job must raise";
        } catch (const fiscal::EFiscalError& e) {
            EXPECT_NE(e.Message.find("na impressora fail"), std::string::npos) << e.Message;
            EXPECT_NE(e.Message.find("The printer or class does not exist."), std::string::npos) << e.Message;
        }
        EXPECT_EQ(cups.Jobs(), jobs);
    }
    EXPECT_EQ(jobs, 4);
}
