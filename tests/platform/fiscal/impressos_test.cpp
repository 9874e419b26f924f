// The DANFE and the DACTE of published sample documents: the pages carry
// the documents' data where the layouts put it (key and its bar code,
// protocol, parties, items, totals, transport), long item lists run onto
// numbered continuation pages, the components write PDF files and refuse
// what they cannot print; and the authorisation check of outside files
// (signature over infNFe/infCte, protocol of the same key, status 100/150).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fiscal/autorizacao.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/impressos.h"
#include "platform/report/render.h"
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
    EXPECT_LE(barras->code.Width(), 84.0);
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
