// "Preview" and "Imprime" on the NFS-e tab of the manager screen: the shown
// NFS-e's PDF asked of the manager by the company's city, RPS number and
// series, fetched from the manager's own host and handed on as one "Danfe"
// file; a note still in typing asks the manager nothing. "Exporta XML" of
// the tab as well.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Preview.h"
#include "platform/pdf/merge.h"
#include "platform/report/render.h"
#include "tests/edoc/manager/nfse_apoio.h"

using namespace korva;

namespace {

class ImpressaoNFSe : public gerenciador_teste::TelaNFSe {
protected:
    void SetUp() override {
        TelaNFSe::SetUp();
        anterior = DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { entregues.push_back({verbo, arquivo}); });
        Executa("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = 1 WHERE CODIGO_EMPRESA = 61");
        report::Document doc;
        doc.AddPage().AddText(report::Rect{20, 20, 150, 10}, "NFSE 1499");
        const std::string arquivo = ::testing::TempDir() + "nfse_1499.pdf";
        report::SavePdf(doc, arquivo);
        std::ifstream in(arquivo, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        gerenciador.PdfNFSe = s.str();
    }
    void TearDown() override {
        DefineExecutorArquivo(anterior);
        TelaNFSe::TearDown();
    }
    // The tab opened on the notes; the command clicked on its first row.
    std::string Clica(std::initializer_list<int> notas, ui::SpeedButton* TF_eDoc::*botao) {
        static int chave = 9900;
        Lista(++chave, notas);
        std::string log;
        NaAba(61, chave, [&](TF_eDoc& f) {
            f.Q_NFSe->First();
            ui::Application->UserClick(f.*botao);
            log = f.RichProgresso->Text();
        });
        return log;
    }
    struct Entrega {
        std::string verbo, arquivo;
    };
    std::vector<Entrega> entregues;
    ExecutorArquivo anterior;
};

TEST_F(ImpressaoNFSe, PreviewFetchesTheShownNfsesPdfByCityRpsAndSeries) {
    const std::string log = Clica({66202}, &TF_eDoc::btnPreview);
    const auto pedidos = gerenciador.Pedidos("nfse/imprime");
    ASSERT_EQ(pedidos.size(), 1u) << log;
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/nfse/imprime?NomeCidade=BIRIGUI&NumRPS=1499&SerieRPS=1&ChaveNota=&url=1");
    EXPECT_NE(log.find("Realizando download da NFS-e 1499 ..."), std::string::npos) << log;
    ASSERT_EQ(entregues.size(), 1u) << log;
    EXPECT_EQ(entregues[0].verbo, "open");
    const std::string nome = std::filesystem::path(entregues[0].arquivo).filename().string();
    EXPECT_TRUE(std::regex_match(nome, std::regex("Danfe[0-9]{14}\\.pdf"))) << nome;
    EXPECT_EQ(pdf::PageCount(entregues[0].arquivo), 1);
}

TEST_F(ImpressaoNFSe, ImprimePrintsTheFetchedPdfAndATypedNoteAsksNothing) {
    const std::string log = Clica({66202}, &TF_eDoc::btnImprime);
    ASSERT_EQ(entregues.size(), 1u) << log;
    EXPECT_EQ(entregues[0].verbo, "print");
    EXPECT_EQ(gerenciador.Pedidos("nfse/imprime").size(), 1u);

    entregues.clear();
    // The list's first row is the typed 1501 alone: no PDF, its conference
    // copy in the NFS-e layout instead.
    std::vector<std::string> titulos, textos;
    runner.OnForm("TF_Preview", [&](ui::Form& p) {
        titulos.push_back(p.Caption());
        std::string t = "|";
        for (const report::Page& pagina : static_cast<TF_Preview&>(p).GetDocument().Pages())
            for (const report::Item& i : pagina.Items())
                if (const auto* item = std::get_if<report::TextItem>(&i)) t += item->text + "|";
        textos.push_back(t);
        p.Close();
    });
    Clica({66201}, &TF_eDoc::btnPreview);
    EXPECT_EQ(gerenciador.Pedidos("nfse/imprime").size(), 1u);
    EXPECT_TRUE(entregues.empty());
    ASSERT_EQ(titulos, std::vector<std::string>{"Documento para Conferência"});
    for (const char* t : {"|Documento|", "|para|", "|Conferência|", "|1501|", "|Tomador|", "|Discriminação do Serviço|"})
        EXPECT_NE(textos[0].find(t), std::string::npos) << t << " em " << textos[0];
}

}  // namespace

namespace {

// "Exporta XML" on the NFS-e tab: the manager is asked for the shown note's
// own number and day under the company's city, and the file at the address
// it answers is written as <number>.xml, only from the manager's own host.
TEST_F(ImpressaoNFSe, ExportaXmlWritesTheNumbersFileFromTheManagersHostOnly) {
    const std::filesystem::path pasta =
        std::filesystem::path(::testing::TempDir()) / ("nfse_xml_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    gerenciador.XmlNFSe = "<CompNfse><Numero>1499</Numero></CompNfse>";
    runner.Answer("Deseja realmente Exportar o XML?", ui::mrYes, 2);
    runner.AnswerFile("", {pasta.string()}, 2);
    const std::string log = Clica({66202}, &TF_eDoc::btnExporta);
    const auto pedidos = gerenciador.Pedidos("nfse/exportaxml");
    ASSERT_EQ(pedidos.size(), 1u) << log;
    EXPECT_EQ(pedidos[0].Body,
              "DtInicial%3D10%2F12%2F2026%0D%0ADtFinal%3D10%2F12%2F2026%0D%0ANInicial%3D1499%0D%0ANFinal%3D1499%0D%0A"
              "Tipo%3DEMISSAO%0D%0ANomeCidade%3DBIRIGUI%0D%0AURL%3D1%0D%0ACNPJ%3D61222333000108");
    std::ifstream in(pasta / "1499.xml", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "<CompNfse><Numero>1499</Numero></CompNfse>");
    EXPECT_NE(log.find("Xml gerado com Sucesso no caminho: " + pasta.string()), std::string::npos) << log;

    // An address elsewhere is refused before anything is fetched.
    std::filesystem::remove(pasta / "1499.xml");
    runner.ClearRecord();
    gerenciador.Responde("nfse/exportaxml", "https://arquivos.example.invalid/1499.xml");
    Clica({66202}, &TF_eDoc::btnExporta);
    EXPECT_FALSE(std::filesystem::exists(pasta / "1499.xml"));
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages().back().Text.rfind("Problemas ao exportar XML!\rO endereço do XML informado pelo "
                                                  "Gerenciador e-Doc não pertence ao servidor do Gerenciador: ",
                                                  0),
              0u)
        << runner.Messages().back().Text;
}

}  // namespace
