// The DANFE and the DACTE of published sample documents: the pages carry
// the documents' data where the layouts put it (key and its bar code,
// protocol, parties, delivery place, items, totals with those of IBS and
// CBS, transport), long item lists run onto numbered continuation pages,
// the components write PDF files whose key bar codes a reader takes at
// 150 dpi, and refuse what they cannot print; and the authorisation check
// of outside files (signature over infNFe/infCte, protocol of the same key,
// status 100/150).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/fiscal/autorizacao.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/impressos.h"
#include "platform/report/render.h"
#include "platform/report/test_support.h"
#include "platform/rtl/encoding.h"
#include "support/documentos.h"

namespace fs = std::filesystem;

namespace {

const std::string kNFe = "xml/nfe/26180875335849000115550010000016871192213331-nfe.xml";
const std::string kNFe5Itens = "xml/nfe/35180834128745000152550010000474281920007498-nfe.xml";
const std::string kCTe = "fiscal/cte/43120178408960000182570010000000041000000047-cte.xml";

// Every text of a page, in drawing order.
std::vector<std::string> Textos(const report::Page& p) {
    std::vector<std::string> r;
    for (const report::Item& i : p.Items())
        if (const auto* t = std::get_if<report::TextItem>(&i)) r.push_back(t->text);
    return r;
}

bool Tem(const report::Page& p, const std::string& texto) {
    for (const std::string& t : Textos(p))
        if (t.find(texto) != std::string::npos) return true;
    return false;
}

int Conta(const report::Document& d, const std::string& texto) {
    int n = 0;
    for (const report::Page& p : d.Pages())
        for (const std::string& t : Textos(p))
            if (t == texto) ++n;
    return n;
}

const report::BarCodeItem* CodigoBarras(const report::Page& p) {
    for (const report::Item& i : p.Items())
        if (const auto* b = std::get_if<report::BarCodeItem>(&i)) return b;
    return nullptr;
}

// An NF-e with `itens` items: the sample's first item repeated under new numbers.
std::string NFeComItens(int itens) {
    const std::string texto = teste::Dado(kNFe5Itens);
    const size_t inicio = texto.find("<det "), fim = texto.find("<total>");
    const std::string det = texto.substr(inicio, texto.find("</det>", inicio) + 6 - inicio);
    std::string novos;
    for (int i = 1; i <= itens; ++i)
        novos += teste::Troca(teste::Troca(det, "nItem=\"1\"", "nItem=\"" + std::to_string(i) + "\""), "<cProd>",
                              "<cProd>P" + std::to_string(i) + "-");
    return texto.substr(0, inicio) + novos + texto.substr(fim);
}

TEST(Danfe, TheFirstPageShowsTheDocumentWhereTheLayoutPutsIt) {
    report::Document d = fiscal::MontaDanfe(teste::Dado(kNFe));
    ASSERT_EQ(d.PageCount(), 1u);
    const report::Page& p = d.GetPage(0);
    EXPECT_DOUBLE_EQ(p.Width(), 210);
    EXPECT_TRUE(Tem(p, "2618 0875 3358 4900 0115 5500 1000 0016 8711 9221 3331"));
    const report::BarCodeItem* barras = CodigoBarras(p);
    ASSERT_NE(barras, nullptr);
    EXPECT_EQ(barras->code.text, "26180875335849000115550010000016871192213331");
    EXPECT_LE(barras->code.Width(), 88.0);  // the key's frame, quiet zones included
    EXPECT_TRUE(Tem(p, "DANFE"));
    EXPECT_TRUE(Tem(p, "Nº 000.001.687"));
    EXPECT_TRUE(Tem(p, "SÉRIE 001"));
    EXPECT_TRUE(Tem(p, "FOLHA 1/1"));
    EXPECT_TRUE(Tem(p, "DESTINATÁRIO / REMETENTE"));
    EXPECT_TRUE(Tem(p, "37.148.260/0001-19"));
    EXPECT_TRUE(Tem(p, "16/08/2018"));
    EXPECT_TRUE(Tem(p, "CÁLCULO DO IMPOSTO"));
    EXPECT_TRUE(Tem(p, "TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
    EXPECT_TRUE(Tem(p, "DADOS DOS PRODUTOS / SERVIÇOS"));
    EXPECT_TRUE(Tem(p, "INFORMAÇÕES COMPLEMENTARES"));
    // The protocol of the authority, with its date.
    xml::Document doc = xml::Document::Parse(teste::Dado(kNFe));
    const std::string nProt = doc.Value("string(//*[local-name()='infProt']/*[local-name()='nProt'])");
    ASSERT_FALSE(nProt.empty());
    EXPECT_TRUE(Tem(p, nProt + " - "));
    // The invoice total in pt-BR.
    const std::string vNF = doc.Value("string(//*[local-name()='ICMSTot']/*[local-name()='vNF'])");
    double v = std::stod(vNF);
    char esperado[32];
    std::snprintf(esperado, sizeof esperado, "%.2f", v);
    std::string br = esperado;
    br.replace(br.find('.'), 1, ",");
    if (br.size() > 6) br.insert(br.size() - 6, ".");
    EXPECT_TRUE(Tem(p, br)) << br;
}

TEST(Danfe, FiftyItemsRunOntoANumberedContinuationPageEachItemOnce) {
    report::Document d = fiscal::MontaDanfe(NFeComItens(50));
    ASSERT_GE(d.PageCount(), 2u);
    const std::string folhas = "/" + std::to_string(d.PageCount());
    for (size_t i = 0; i < d.PageCount(); ++i)
        EXPECT_TRUE(Tem(d.GetPage(i), "FOLHA " + std::to_string(i + 1) + folhas)) << i;
    // The continuation pages repeat the identification, not the recipient.
    EXPECT_NE(CodigoBarras(d.GetPage(1)), nullptr);
    EXPECT_FALSE(Tem(d.GetPage(1), "DESTINATÁRIO / REMETENTE"));
    for (int i = 1; i <= 50; ++i) {
        int vezes = 0;
        for (const report::Page& p : d.Pages())
            for (const std::string& t : Textos(p))
                if (t.rfind("P" + std::to_string(i) + "-", 0) == 0) ++vezes;
        EXPECT_EQ(vezes, 1) << "item " << i;
    }
    // No row is drawn below the page's foot.
    for (const report::Page& p : d.Pages())
        for (const report::Item& i : p.Items()) {
            if (const auto* t = std::get_if<report::TextItem>(&i)) {
                EXPECT_LE(t->box.Bottom(), 292.5) << t->text;
            }
        }
}

// The issuer's logo the component is set up with shows at the head of
// every page of a long DANFE, and the PDF stores the picture once.
TEST(Danfe, TheIssuersLogoShowsOnEveryPageAndThePdfStoresItOnce) {
    report_test::TempDir pasta;
    report::Image(40, 20, 0xFF2050A0u).SavePng(pasta.File("logo.png"));
    fiscal::TspdNFe nfe(nullptr);
    nfe.DanfeSettings.LogotipoEmitente = pasta.File("logo.png");
    const std::string pdf = pasta.File("danfe.pdf");
    nfe.ExportarDanfe("1", NFeComItens(50), "", 1, pdf, false);
    if (!report_test::HaveTool("pdfimages")) GTEST_SKIP() << "poppler-utils not installed";
    const int paginas = std::stoi(report_test::PdfInfo(pdf, "Pages"));
    ASSERT_GE(paginas, 2);
    std::vector<int> comLogo;
    std::set<std::string> objetos;
    for (const report_test::PdfImageDraw& d : report_test::PdfImageDraws(pdf)) {
        comLogo.push_back(d.page);
        objetos.insert(d.object);
    }
    std::vector<int> todas(static_cast<size_t>(paginas));
    for (int i = 0; i < paginas; ++i) todas[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(comLogo, todas);
    EXPECT_EQ(objetos.size(), 1u);
}

TEST(Dacte, ThePageShowsRouteCargoValuesAndParties) {
    const std::string cte = teste::CteProcessado(teste::Dado(kCTe));
    report::Document d = fiscal::MontaDacte(cte);
    ASSERT_EQ(d.PageCount(), 1u);
    const report::Page& p = d.GetPage(0);
    EXPECT_TRUE(Tem(p, "DACTE"));
    EXPECT_TRUE(Tem(p, "4312 0178 4089 6000 0182 5700 1000 0000 0410 0000 0047"));
    ASSERT_NE(CodigoBarras(p), nullptr);
    EXPECT_EQ(CodigoBarras(p)->code.text, "43120178408960000182570010000000041000000047");
    EXPECT_TRUE(Tem(p, "RODOVIÁRIO"));
    EXPECT_TRUE(Tem(p, "143120000001234 - 06/01/2012 17:30:12"));
    EXPECT_TRUE(Tem(p, "2.300,00"));
    EXPECT_TRUE(Tem(p, "Pedra Brita"));
    EXPECT_TRUE(Tem(p, "78.408.960/0001-82"));
    EXPECT_TRUE(Tem(p, "81.639.791/0001-04"));
    EXPECT_TRUE(Tem(p, "TOMADOR DO SERVIÇO: REMETENTE"));
    EXPECT_TRUE(Tem(p, "04150238"));
    EXPECT_EQ(Conta(d, "INFORMAÇÕES RELATIVAS AO IMPOSTO"), 1);
}

// The reform-era NF-e of the tests (IBS/CBS totals and vNFTot) with the
// feedlot of the demo's company as its delivery place.
const std::string kNFeReforma = "fiscal/tx2/nfe_reforma.xml";
std::string NFeReformaComEntrega() {
    const std::string texto = teste::Dado(kNFeReforma);
    const size_t det = texto.find("<det ");
    return texto.substr(0, det) +
           "<entrega><CNPJ>11222333000343</CNPJ><xNome>KORVA DEMONSTRACAO LTDA - CONFINAMENTO</xNome>"
           "<xLgr>LINHA SAO ROQUE</xLgr><nro>S/N</nro><xCpl>KM 12</xCpl><xBairro>INTERIOR</xBairro>"
           "<cMun>4206652</cMun><xMun>GUATAMBU</xMun><UF>SC</UF><CEP>89817000</CEP><fone>4933228400</fone>"
           "<IE>255123456</IE></entrega>" +
           texto.substr(det);
}

// The value of the first box captioned `rotulo` drawn after the text
// `secao` (a box is its caption and then its value); "?" when there is none.
std::string ValorApos(const report::Page& p, const std::string& secao, const std::string& rotulo) {
    const std::vector<std::string> t = Textos(p);
    auto i = std::find(t.begin(), t.end(), secao);
    if (i == t.end()) return "?";
    i = std::find(i, t.end(), rotulo);
    return i == t.end() || i + 1 == t.end() ? "?" : *(i + 1);
}

TEST(Danfe, TheReformTotalsAndTheDeliveryPlaceShowWhereTheNoteHasThem) {
    const report::Document d = fiscal::MontaDanfe(NFeReformaComEntrega());
    const report::Page& p = d.GetPage(0);
    const std::string entrega = "LOCAL DE ENTREGA";
    EXPECT_EQ(ValorApos(p, entrega, "NOME / RAZÃO SOCIAL"), "KORVA DEMONSTRACAO LTDA - CONFINAMENTO");
    EXPECT_EQ(ValorApos(p, entrega, "CNPJ / CPF"), "11.222.333/0003-43");
    EXPECT_EQ(ValorApos(p, entrega, "INSCRIÇÃO ESTADUAL"), "255123456");
    EXPECT_EQ(ValorApos(p, entrega, "FONE / FAX"), "(49) 3322-8400");
    EXPECT_EQ(ValorApos(p, entrega, "ENDEREÇO"), "LINHA SAO ROQUE, S/N KM 12");
    EXPECT_EQ(ValorApos(p, entrega, "BAIRRO / DISTRITO"), "INTERIOR");
    EXPECT_EQ(ValorApos(p, entrega, "CEP"), "89817-000");
    EXPECT_EQ(ValorApos(p, entrega, "MUNICÍPIO"), "GUATAMBU");
    EXPECT_EQ(ValorApos(p, entrega, "UF"), "SC");
    // After the recipient, before the instalments.
    const std::vector<std::string> t = Textos(p);
    const auto pos = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    EXPECT_LT(pos("DESTINATÁRIO / REMETENTE"), pos(entrega));
    EXPECT_LT(pos(entrega), pos("FATURA / DUPLICATAS"));

    const std::string impostos = "CÁLCULO DO IMPOSTO";
    EXPECT_EQ(ValorApos(p, impostos, "BASE DE CÁLC. IBS/CBS"), "2.000,50");
    EXPECT_EQ(ValorApos(p, impostos, "VALOR DO IBS"), "50,00");
    EXPECT_EQ(ValorApos(p, impostos, "VALOR DA CBS"), "87,29");
    EXPECT_EQ(ValorApos(p, impostos, "VALOR TOTAL DA NF-E"), "5.000,00");

    // A note of before the reform, delivered at its recipient, keeps the
    // layout it had: neither block is drawn.
    const report::Document antes = fiscal::MontaDanfe(teste::Dado(kNFe));
    for (const char* texto : {"LOCAL DE ENTREGA", "VALOR DO IBS", "VALOR DA CBS", "VALOR TOTAL DA NF-E"})
        EXPECT_FALSE(Tem(antes.GetPage(0), texto)) << texto;
    // The items begin below the blocks however many there are.
    for (const report::Document* doc : {&d, &antes}) {
        const report::Page& pg = doc->GetPage(0);
        double titulo = 0, transporte = 0;
        for (const report::Item& i : pg.Items())
            if (const auto* texto = std::get_if<report::TextItem>(&i)) {
                if (texto->text == "DADOS DOS PRODUTOS / SERVIÇOS") titulo = texto->box.y;
                if (texto->text == "PESO LÍQUIDO") transporte = texto->box.Bottom();
            }
        EXPECT_GT(titulo, transporte);
    }
}

// The symbol's area (its quiet zones included) and whether any other mark
// of the page (a frame's line, a rule, a text, a QR code) comes into it.
const report::Rect AreaSimbolo(const report::BarCodeItem& b) {
    return report::Rect{b.x, b.y, b.code.Width(), b.code.height};
}

bool Cruza(const report::Rect& a, double x0, double y0, double x1, double y1) {
    return std::max(x0, x1) > a.x && std::min(x0, x1) < a.Right() && std::max(y0, y1) > a.y &&
           std::min(y0, y1) < a.Bottom();
}

std::vector<std::string> MarcasNaArea(const report::Page& p, const report::Rect& a) {
    std::vector<std::string> r;
    for (const report::Item& i : p.Items()) {
        if (const auto* q = std::get_if<report::RectItem>(&i)) {
            const report::Rect& c = q->box;
            const double m = q->lineWidth / 2;
            if (q->lineWidth > 0 && (Cruza(a, c.x - m, c.y, c.x + m, c.Bottom()) ||
                                     Cruza(a, c.Right() - m, c.y, c.Right() + m, c.Bottom()) ||
                                     Cruza(a, c.x, c.y - m, c.Right(), c.y + m) ||
                                     Cruza(a, c.x, c.Bottom() - m, c.Right(), c.Bottom() + m)))
                r.push_back("frame");
        } else if (const auto* l = std::get_if<report::LineItem>(&i)) {
            if (Cruza(a, l->x1 - l->width / 2, l->y1 - l->width / 2, l->x2 + l->width / 2, l->y2 + l->width / 2))
                r.push_back("line");
        } else if (const auto* t = std::get_if<report::TextItem>(&i)) {
            if (!t->text.empty() && Cruza(a, t->box.x, t->box.y, t->box.Right(), t->box.Bottom()))
                r.push_back("text " + t->text);
        } else if (const auto* qr = std::get_if<report::QrItem>(&i)) {
            if (Cruza(a, qr->box.x, qr->box.y, qr->box.Right(), qr->box.Bottom())) r.push_back("QR code");
        }
    }
    return r;
}

const std::string kCTeMultimodal = "fiscal/cte/35190602427026001207570040000522031000522035-cte-multimodal.xml";
const std::string kMDFeAmostra = "edoc/mdfe/41190876676436000167580010000500001000437558-mdfe.xml";

// One printed document: its XML, how its component writes it to a PDF, the
// key each page's bar code must give and the text of the QR code its first
// page carries ("" for none).
struct DocumentoImpresso {
    const char* nome;
    std::function<std::string()> xml;
    std::function<report::Document(const std::string&)> monta;
    std::function<void(const std::string& xml, const std::string& pdf)> exporta;
    const char* chave;
    size_t paginas;
    std::string qr = {};
};

std::vector<DocumentoImpresso> DocumentosImpressos(ui::Component* dono) {
    auto* nfe = new fiscal::TspdNFe(dono);
    auto* cte = new fiscal::TspdCTe(dono);
    auto* mdfe = new fiscal::TspdMDFe(dono);
    const auto danfe = [nfe](const std::string& x, const std::string& f) { nfe->ExportarDanfe("1", x, "", 1, f, false); };
    const auto dacte = [cte](const std::string& x, const std::string& f) { cte->ExportarDACTEParaPDF(x, "", f, 1); };
    const auto damdfe = [mdfe](const std::string& x, const std::string& f) { mdfe->ExportarMDFe(x, "", f, 1); };
    const auto montaDanfe = [](const std::string& x) { return fiscal::MontaDanfe(x); };
    const auto montaDacte = [](const std::string& x) { return fiscal::MontaDacte(x); };
    return {
        {"DANFE", [] { return teste::Dado(kNFe); }, montaDanfe, danfe, "26180875335849000115550010000016871192213331", 1},
        {"DANFE of five items", [] { return teste::Dado(kNFe5Itens); }, montaDanfe, danfe,
         "35180834128745000152550010000474281920007498", 1},
        {"DANFE with continuation pages", [] { return NFeComItens(50); }, montaDanfe, danfe,
         "35180834128745000152550010000474281920007498", 2},
        {"DANFE of the reform with its delivery place", NFeReformaComEntrega, montaDanfe, danfe,
         "15231207933914000154550010006643501427015088", 1},
        {"DACTE", [] { return teste::CteProcessado(teste::Dado(kCTe)); }, montaDacte, dacte,
         "43120178408960000182570010000000041000000047", 1},
        {"DACTE multimodal", [] { return teste::Dado(kCTeMultimodal); }, montaDacte, dacte,
         "35190611111111111111570040000222221000222222", 1},
        {"DAMDFE", [] { return teste::Dado(kMDFeAmostra); }, [](const std::string& x) { return fiscal::MontaDamdfe(x); },
         damdfe, "41190876676436000167580010000500001000437558", 1,
         "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=41190876676436000167580010000500001000437558&tpAmb=2"},
    };
}

// The key's bar code of each page keeps ten modules of blank either side
// within its own frame, in bars no finer than a quarter millimetre; nothing
// else of the page comes into it.
TEST(ImpressosCodigoBarras, TheKeysBarCodeKeepsItsQuietZonesClearOfEveryOtherMark) {
    ui::Component dono(nullptr);
    for (const DocumentoImpresso& c : DocumentosImpressos(&dono)) {
        SCOPED_TRACE(c.nome);
        const report::Document d = c.monta(c.xml());
        ASSERT_GE(d.PageCount(), c.paginas);
        for (const report::Page& p : d.Pages()) {
            const report::BarCodeItem* b = CodigoBarras(p);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->code.text, c.chave);
            const double modulo = *std::min_element(b->code.elements.begin(), b->code.elements.end());
            EXPECT_GE(modulo, 0.25);
            EXPECT_GE(b->code.quietZone, 10 * modulo - 1e-9);
            EXPECT_EQ(MarcasNaArea(p, AreaSimbolo(*b)), std::vector<std::string>{});
        }
    }
}

// Every page of the PDF each component writes, rendered at 150 dpi as a
// plain office scan would be, gives its key to zbarimg with no margin added,
// and so does the QR code of the query where the layout has one.
TEST(ImpressosCodigoBarras, EveryPageOfTheWrittenPdfReadsBackItsKeyAt150Dpi) {
    if (!report_test::HaveTool("zbarimg") || !report_test::HaveTool("pdftoppm"))
        GTEST_SKIP() << "zbarimg or pdftoppm not installed";
    ui::Component dono(nullptr);
    report_test::TempDir pasta;
    for (const DocumentoImpresso& c : DocumentosImpressos(&dono)) {
        SCOPED_TRACE(c.nome);
        const std::string pdf = pasta.File("documento.pdf");
        c.exporta(c.xml(), pdf);
        const std::vector<std::string> lidos = report_test::ZbarPdfPages(pdf, 150, "code128");
        EXPECT_EQ(lidos, std::vector<std::string>(c.paginas, std::string(c.chave) + "\n"));
        if (!c.qr.empty()) {
            EXPECT_EQ(report_test::ZbarPdfPages(pdf, 150, "qrcode").at(0), c.qr + "\n");
        }
    }
}

TEST(ComponentesFiscais, WriteThePdfAndRefuseWhatTheyCannotPrint) {
    const fs::path pasta = fs::temp_directory_path() / "korva-impressos-teste";
    fs::create_directories(pasta);
    fiscal::TspdNFe nfe(nullptr);
    fiscal::TspdCTe cte(nullptr);
    const std::string pdfNFe = (pasta / "nfe.pdf").string(), pdfCTe = (pasta / "cte.pdf").string();
    nfe.ExportarDanfe("1", teste::Dado(kNFe), "/nao/existe/Danfe/retrato.rtm", 1, pdfNFe, false);
    cte.ExportarDACTEParaPDF(teste::CteProcessado(teste::Dado(kCTe)), "", pdfCTe, 1);
    for (const std::string& pdf : {pdfNFe, pdfCTe}) EXPECT_EQ(rtl::ReadFileBytes(pdf).substr(0, 5), "%PDF-") << pdf;

    struct Caso {
        const char* nome;
        std::function<void()> chamada;
    };
    const std::string recusado = (pasta / "recusado.pdf").string();
    const Caso casos[] = {
        {"not XML", [&] { nfe.ExportarDanfe("1", "isto não é XML", "", 1, recusado, false); }},
        {"a CT-e given to the NF-e component", [&] { nfe.ExportarDanfe("1", teste::Dado(kCTe), "", 1, recusado, false); }},
        {"another format", [&] { nfe.ExportarDanfe("1", teste::Dado(kNFe), "", 2, recusado, false); }},
        {"an unwritable folder", [&] { cte.ExportarDACTEParaPDF(teste::Dado(kCTe), "", "/proc/korva/x.pdf", 1); }},
    };
    for (const Caso& c : casos) {
        EXPECT_THROW(c.chamada(), fiscal::EFiscalError) << c.nome;
        EXPECT_FALSE(fs::exists(recusado)) << c.nome;
    }
    fs::remove_all(pasta);
}

// ---------------------------------------------------------------- authorisation

TEST(Autorizacao, OnlyASignedDocumentWithItsOwnAuthorisingProtocolIsAuthorised) {
    // The published samples were indented after signing, so their own
    // signatures no longer verify; signed again, they do.
    const std::string publicada = teste::Dado(kNFe);
    const std::string nfe = teste::NFeReassinada(publicada);
    const std::string cte = teste::Dado(kCTe);
    struct Caso {
        const char* nome;
        std::string texto;
        std::string especie;
        std::string situacao;
    };
    teste::ProtocoloTeste denegado;
    denegado.cStat = "110";
    denegado.xMotivo = "Uso Denegado";
    teste::ProtocoloTeste foraDePrazo;
    foraDePrazo.cStat = "150";
    teste::ProtocoloTeste outraChave;
    outraChave.chave = "43120178408960000182570010000000051000000052";
    teste::ProtocoloTeste semAssinatura;
    semAssinatura.assina = false;
    const Caso casos[] = {
        {"the published NF-e as it stands", publicada, "NFe", "ASSINATURA INVÁLIDA"},
        {"the published NF-e signed again", nfe, "NFe", "AUTORIZADA"},
        {"an NF-e whose total was changed", teste::Troca(nfe, "<vNF>", "<vNF>1"), "NFe", "ASSINATURA INVÁLIDA"},
        {"an NF-e whose protocol denies", teste::Troca(nfe, "<cStat>100</cStat>", "<cStat>110</cStat>"), "NFe",
         "NÃO AUTORIZADA"},
        {"an NF-e without its protocol", nfe.substr(0, nfe.find("<protNFe")) + "</nfeProc>", "NFe", "NÃO AUTORIZADA"},
        {"a published NF-e that carries no signature",
         teste::Dado("xml/nfe/42210775277525000178550030000266631762885493-procNFe.xml"), "NFe",
         "ASSINATURA INVÁLIDA"},
        {"a signed CT-e authorised", teste::CteProcessado(cte), "CTe", "AUTORIZADA"},
        {"a signed CT-e authorised out of time", teste::CteProcessado(cte, foraDePrazo), "CTe", "AUTORIZADA"},
        {"a signed CT-e denied", teste::CteProcessado(cte, denegado), "CTe", "NÃO AUTORIZADA"},
        {"a CT-e with another key's protocol", teste::CteProcessado(cte, outraChave), "CTe", "NÃO AUTORIZADA"},
        {"an unsigned CT-e", teste::CteProcessado(cte, semAssinatura), "CTe", "ASSINATURA INVÁLIDA"},
        {"a signed CT-e changed after signing",
         teste::Troca(teste::CteProcessado(cte), "<vTPrest>2300.00", "<vTPrest>9300.00"), "CTe",
         "ASSINATURA INVÁLIDA"},
    };
    for (const Caso& c : casos) {
        fiscal::AutorizacaoDocumento a = fiscal::VerificaAutorizacao(xml::Document::Parse(c.texto), c.especie);
        EXPECT_EQ(a.Situacao(), c.situacao) << c.nome << ": " << a.Motivo();
        EXPECT_EQ(a.Motivo().empty(), c.situacao == "AUTORIZADA") << c.nome;
    }
}

TEST(Autorizacao, ASignatureOverAnotherElementDoesNotVouchForTheDocument) {
    // The issuer's signature moved to reference an element of its own.
    std::string cte = teste::CteProcessado(teste::Dado(kCTe));
    xml::Document doc = xml::Document::Parse(cte);
    xml::Node assinatura = doc.SelectFirst("//ds:Signature", {{"ds", xml::kDSigNamespace}});
    xml::Node referencia = assinatura.SelectFirst("ds:SignedInfo/ds:Reference", {{"ds", xml::kDSigNamespace}});
    referencia.SetAttribute("URI", "#Outro");
    fiscal::AutorizacaoDocumento a = fiscal::VerificaAutorizacao(doc, "CTe");
    EXPECT_FALSE(a.AssinaturaValida);
    EXPECT_EQ(a.Situacao(), "ASSINATURA INVÁLIDA");
}

}  // namespace
