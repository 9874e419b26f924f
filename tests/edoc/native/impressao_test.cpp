// "Imprime" and "Preview" of the in-process screen, clicked as a clerk does:
// the authorised notes' DANFE printed through a stand-in of CUPS on the
// printer chosen in the list, or exported, merged into one
// "Danfe<ddmmyyyyhhmmss>.pdf" and handed over by path, its key's bar code
// read at 150 dpi as are those of the DACTE and the DAMDFE; the others in the
// conference report, stamped "Cancelado" where the company asks; the
// imported document from its stored XML; the manifests' DAMDFE; the
// printer choice kept in eDOC.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/test_support.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/ini.h"
#include "platform/ui/application.h"
#include "support/documentos.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace impressao_nativa_teste {

const std::string kXmlNFe = "xml/nfe/41170706117473000150550010000463202612756525-procNFe.xml";

std::vector<std::string> TextosDocumento(const report::Document& d) {
    std::vector<std::string> t;
    for (const report::Page& p : d.Pages())
        for (const report::Item& i : p.Items())
            if (const auto* texto = std::get_if<report::TextItem>(&i)) t.push_back(texto->text);
    return t;
}

bool TemTexto(const std::vector<std::string>& t, const std::string& s) {
    return std::find(t.begin(), t.end(), s) != t.end();
}

class ImpressaoNativa : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        anteriorArquivo = DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { entregues.push_back({verbo, arquivo}); });
        anteriorRelatorio = DefineImpressoraRelatorio([this](const report::Document& d, const report::PrintOptions& o) {
            relatorios.push_back(TextosDocumento(d));
            filasRelatorio.push_back(o.queue);
        });
    }
    void TearDown() override {
        DefineExecutorArquivo(anteriorArquivo);
        DefineImpressoraRelatorio(anteriorRelatorio);
        BaseNativa::TearDown();
    }

    // A load of notes of company 1 in the situations given, each with the
    // published sample's XML; the notes are 62101, 62102, ... numbered
    // 8101, 8102, ...
    void Romaneio(const std::vector<std::string>& situacoes) {
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (621, 621, 1)");
        for (size_t i = 0; i < situacoes.size(); ++i) {
            const std::string id = std::to_string(62101 + i), numero = std::to_string(8101 + i);
            const std::string chave = "4117070611747300015055001000" + std::to_string(100000 + i) + "1261275652";
            ComXml("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                   " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, CHAVE_ACESSO,"
                   " ARQUIVO_NFE) VALUES (" + id + ", 1, 1, 1, '" + situacoes[i] + "', 1, " + numero +
                   ", '1', 'CLIENTE', 10, '" + chave.substr(0, 44) + "', :xml)",
                   teste::Dado(kXmlNFe));
            Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                    " SEQUENCIAL_ROMANEIO) VALUES (" + id + ", 1, " + numero + ", " + id + ", 621)");
        }
    }
    // Every row of the load ticked.
    static void MarcaTodas(TF_eDoc_Nativo& f) {
        for (f.Q_Romaneio->First(); !f.Q_Romaneio->Eof(); f.Q_Romaneio->Next()) {
            f.Q_Romaneio->Edit();
            f.Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(1));
            f.Q_Romaneio->Post();
        }
    }
    // A statement with the XML text bound as :xml.
    void ComXml(const std::string& sql, const std::string& xml) {
        auto st = conn->Prepare(sql);
        st->Bind("xml", rtl::Variant(xml), db::FieldType::Memo);
        st->Execute();
    }
    void Parametros(int pdf, int tarja) {
        Executa("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = " + std::to_string(pdf) +
                ", NFE_TARJA_CANCELADA = " + std::to_string(tarja) + " WHERE CODIGO_EMPRESA = 1");
    }
    // The file names handed over by verb, without their folders.
    std::vector<std::string> Entregues(const std::string& verbo) const {
        std::vector<std::string> r;
        for (const auto& [v, arquivo] : entregues)
            if (v == verbo) r.push_back(fs::path(arquivo).filename().string());
        return r;
    }
    // Each page of the opened PDF, rendered at 150 dpi as a plain scan
    // would be, gives the key to zbarimg.
    static void LeChaves(const std::string& pdf, const std::string& chave, size_t paginas) {
        if (!report_test::HaveTool("zbarimg") || !report_test::HaveTool("pdftoppm")) return;
        EXPECT_EQ(report_test::ZbarPdfPages(pdf, 150, "code128"), std::vector<std::string>(paginas, chave + "\n"));
    }
    static std::vector<std::string> Log(TF_eDoc_Nativo& f) {
        std::vector<std::string> r;
        for (int i = 0; i < f.RichProgresso->Count(); ++i)
            if (!f.RichProgresso->Lines(i).Text.empty()) r.push_back(f.RichProgresso->Lines(i).Text);
        return r;
    }

    ExecutorArquivo anteriorArquivo;
    ImpressoraRelatorio anteriorRelatorio;
    std::vector<std::pair<std::string, std::string>> entregues;
    std::vector<std::vector<std::string>> relatorios;
    std::vector<std::string> filasRelatorio;
};

const std::regex kDanfeMesclado("Danfe[0-9]{14}\\.pdf");

// "Imprime" on a load of three notes, by the company's print mode and the
// notes' situations.
TEST_F(ImpressaoNativa, ImprimePrintsWhatHasAnAuthorisedDanfeAndNamesTheRest) {
    const std::string aviso =
        " não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!";
    struct Caso {
        const char* nome;
        std::vector<std::string> situacoes;
        int pdf, tarja;
        int jobs;                          // DANFEs on the chosen queue
        std::vector<std::string> impressos;  // merged files to the printer
        std::string mensagem;
        bool cancelado;                    // the stamped conference report printed
    } casos[] = {
        {"um em digitação", {"A", "D", "A"}, 0, 0, 2, {},
         "Os Documentos 8102" + aviso + "\r\nOS outros Documentos Selecionados foram impressos!", false},
        {"todos autorizados", {"A", "A", "A"}, 0, 0, 3, {}, "Documentos impressos na impressora padrão!", false},
        {"PDF só pendentes", {"D", "P", "D"}, 1, 0, 0, {}, "Os Documentos " + aviso, false},
        {"PDF misto", {"A", "D", "A"}, 1, 0, 0, {"Danfe"}, "Documentos impressos na impressora padrão!", false},
        {"último cancelado com tarja", {"A", "A", "C"}, 0, 1, 2, {}, "Documentos impressos na impressora padrão!",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 621");
        Executa("DELETE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL BETWEEN 62101 AND 62199");
        Executa("DELETE FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 621");
        Romaneio(c.situacoes);
        Parametros(c.pdf, c.tarja);
        entregues.clear();
        relatorios.clear();
        filasRelatorio.clear();
        runner.ClearRecord();
        report_test::CupsStandIn cups;
        NoRomaneio(621, [&](TF_eDoc_Nativo& f) {
            f.FNomeImpressora = "Laser_2";
            MarcaTodas(f);
            f.btnImprime->Click();
            EXPECT_TRUE(f.btnImprime->Enabled());
        });
        EXPECT_EQ(cups.Jobs(), c.jobs);
        if (c.jobs > 0) {
            EXPECT_EQ(cups.Args().rfind("-d\nLaser_2\n-t\nDANFE 41170706117473000150550010000463202612756525\n", 0), 0u)
                << cups.Args();
        }
        const std::vector<std::string> impressos = Entregues("print");
        ASSERT_EQ(impressos.size(), c.impressos.size());
        for (const std::string& i : impressos) EXPECT_TRUE(std::regex_match(i, kDanfeMesclado)) << i;
        EXPECT_TRUE(Entregues("open").empty());
        // A failure would have left a log line and no outcome message.
        EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{c.mensagem}));
        ASSERT_EQ(relatorios.size(), c.cancelado ? 1u : 0u);
        if (c.cancelado) {
            for (const char* t : {"Documento", " ", "Cancelado", "8103"}) EXPECT_TRUE(TemTexto(relatorios[0], t)) << t;
            EXPECT_FALSE(TemTexto(relatorios[0], "Conferência"));
            EXPECT_EQ(filasRelatorio[0], "Laser_2");
        }
    }
}

// "Preview" on one note of the NF-e tab: an authorised one opens one merged
// DANFE; a typed one the conference report; a cancelled one the stamped
// report, or the refusal when the company does not stamp.
TEST_F(ImpressaoNativa, PreviewOpensTheDanfeOrTheConferenceReportOfTheNote) {
    ComXml("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :xml WHERE ID_NOTA_FISCAL IN (9301, 9303, 9304)",
           teste::Dado(kXmlNFe));
    struct Caso {
        int nota, tarja;
        std::vector<std::string> abertos, titulo, mensagens;
    } casos[] = {
        {9303, 0, {"Danfe"}, {}, {}},
        {9301, 0, {}, {"Documento", "para", "Conferência"}, {}},
        {9304, 1, {}, {"Documento", " ", "Cancelado"}, {}},
        {9304, 0, {}, {}, {"ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.nota) + "/" + std::to_string(c.tarja));
        Parametros(0, c.tarja);
        entregues.clear();
        runner.ClearRecord();
        std::vector<std::string> paginas;
        runner.OnForm("TF_Preview", [&](ui::Form& p) {
            paginas = TextosDocumento(static_cast<TF_Preview&>(p).GetDocument());
            p.Close();
        });
        std::vector<std::string> log;
        NaTela(c.nota, [&](TF_eDoc_Nativo& f) {
            f.btnPreview->Click();
            log = Log(f);
            EXPECT_TRUE(f.btnPreview->Enabled());
        });
        const std::vector<std::string> abertos = Entregues("open");
        ASSERT_EQ(abertos.size(), c.abertos.size());
        for (const std::string& a : abertos) EXPECT_TRUE(std::regex_match(a, kDanfeMesclado)) << a;
        if (!c.abertos.empty()) {
            EXPECT_EQ(log, (std::vector<std::string>{"Buscando documentos eletrônicos...",
                                                     "Realizando download da NF-e 303 ...",
                                                     "Donwload realizado com sucesso, abrindo arquivo ..."}));
            const std::string pdf = entregues[0].second;
            if (report_test::HaveTool("pdfinfo")) {
                EXPECT_EQ(report_test::PdfInfo(pdf, "Pages"), "1");
            }
            LeChaves(pdf, "41170706117473000150550010000463202612756525", 1);
        }
        EXPECT_EQ(paginas.empty(), c.titulo.empty());
        for (const std::string& t : c.titulo) EXPECT_TRUE(TemTexto(paginas, t)) << t;
        EXPECT_EQ(runner.MessageTexts(), c.mensagens);
    }
}

// The conference report writes the items' quantities with the decimals the
// company issues its NF-e with, four when it names none.
TEST_F(ImpressaoNativa, TheConferenceWritesTheQuantitiesWithTheCompanysDecimals) {
    PreparaEmissaoNFe();
    NotaDeSaida(9391, "42261211222333000181550010000003911000003910", 391);
    const struct {
        const char* casas;
        const char* quantidade;
    } casos[] = {{"NULL", "50,0000"}, {"2", "50,00"}, {"0", "50"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.casas);
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET CASA_DECIMAL_QUANTIDADE_NFE = ") + c.casas +
                " WHERE CODIGO_EMPRESA = 1");
        std::vector<std::string> paginas;
        runner.OnForm("TF_Preview", [&](ui::Form& p) {
            paginas = TextosDocumento(static_cast<TF_Preview&>(p).GetDocument());
            p.Close();
        });
        NaTela(9391, [&](TF_eDoc_Nativo& f) { f.btnPreview->Click(); });
        ASSERT_TRUE(TemTexto(paginas, "CORTE BOVINO")) << ::testing::PrintToString(paginas);
        for (const auto& outro : casos)
            EXPECT_EQ(TemTexto(paginas, outro.quantidade), std::string(outro.quantidade) == c.quantidade)
                << outro.quantidade << " " << ::testing::PrintToString(paginas);
    }
}

// A note whose XML was never stored gets the one the component left in its
// recipient folder, stored before its DANFE is made.
TEST_F(ImpressaoNativa, ANoteWithoutStoredXmlTakesTheRecipientFoldersFileFirst) {
    report_test::TempDir pasta;
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303");
    rtl::WriteFileBytes(pasta.File(chave + "-nfe.xml"), teste::Dado(kXmlNFe));
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = NULL WHERE ID_NOTA_FISCAL = 9303");
    NaTela(9303, [&](TF_eDoc_Nativo& f) {
        f.spdNFe->DiretorioXmlDestinatario = pasta.Path();
        f.btnPreview->Click();
    });
    EXPECT_EQ(Valor("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303"), teste::Dado(kXmlNFe));
    ASSERT_EQ(Entregues("open").size(), 1u);
    EXPECT_TRUE(runner.MessageTexts().empty());
}

// The imported supplier invoice of the register's call: its stored XML
// becomes the supplier's DANFE, without our logo; without a stored XML
// nothing is made.
TEST_F(ImpressaoNativa, AnImportedInvoiceShowsTheSuppliersDanfeFromItsStoredXml) {
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE ID_NOTA_FISCAL = 9001");
    for (const bool comXml : {true, false}) {
        SCOPED_TRACE(comXml);
        if (!comXml)
            Executa("DELETE FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE = (SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA"
                    " WHERE ID_NOTA_FISCAL = 9001)");
        for (const bool imprimir : {false, true}) {
            entregues.clear();
            runner.ClearRecord();
            std::string logotipo = "x";
            NaTela(9001, [&](TF_eDoc_Nativo& f) {
                f.spdNFe->DanfeSettings.LogotipoEmitente = "/nao/existe/logo.png";
                (imprimir ? f.btnImprime : f.btnPreview)->Click();
                logotipo = f.spdNFe->DanfeSettings.LogotipoEmitente;
            });
            if (comXml) {
                // Both hand the file to the viewer: nothing goes to a printer.
                const std::vector<std::string> abertos = Entregues("open");
                ASSERT_EQ(abertos.size(), 1u);
                EXPECT_TRUE(std::regex_match(abertos[0], kDanfeMesclado));
                EXPECT_TRUE(Entregues("print").empty());
                EXPECT_TRUE(logotipo.empty());
                EXPECT_TRUE(runner.MessageTexts().empty());
                if (report_test::HaveTool("pdfinfo")) {
                    EXPECT_EQ(report_test::PdfInfo(entregues[0].second, "Pages"), "1");
                }
            } else {
                EXPECT_TRUE(entregues.empty());
                EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Nenhum Documento Selecionado para ser Impresso!"}));
            }
        }
    }
}

// The printer chosen in the list is written to eDOC.ini at once and is the
// one a new screen selects; one no longer installed selects none.
TEST_F(ImpressaoNativa, ThePrinterChosenIsKeptAndANewScreenSelectsIt) {
    report_test::CupsStandIn cups("Epson\nLaser_2\n");
    const std::string ini = pastaTemporaria() + "eDOC.ini";
    std::error_code ec;
    fs::remove(ini, ec);
    std::string lido;
    NaTela(9303, [&](TF_eDoc_Nativo& f) {
        EXPECT_EQ(f.cmbImpressoras->Items.Count(), 3);  // the two queues and the empty entry
        EXPECT_EQ(f.cmbImpressoras->Text(), "");
        f.cmbImpressoras->ItemIndex = 1;
        f.cmbImpressoras->OnCloseUp(f.cmbImpressoras);
        lido = rtl::TIniFile(ini).ReadString("NFe", "Printer", "");
        EXPECT_EQ(f.FNomeImpressora, "Laser_2");
    });
    EXPECT_EQ(lido, "Laser_2");
    std::string selecionada;
    NaTela(9303, [&](TF_eDoc_Nativo& f) { selecionada = f.cmbImpressoras->Text(); });
    EXPECT_EQ(selecionada, "Laser_2");

    rtl::TIniFile(ini).WriteString("NFe", "Printer", "Matricial_Antiga");
    int indice = 0;
    NaTela(9303, [&](TF_eDoc_Nativo& f) { indice = f.cmbImpressoras->ItemIndex(); });
    EXPECT_EQ(indice, -1);
    fs::remove(ini, ec);
}

// The conference report loads the company logo the first time it prints
// and keeps it for the screen's later prints: a picture put in after the
// first print is still there after the second.
TEST_F(ImpressaoNativa, TheConferenceReportLoadsTheLogoOnce) {
    Parametros(0, 0);
    auto marca = std::make_shared<report::Image>(2, 2);
    std::shared_ptr<const report::Image> depois;
    int previews = 0;
    runner.OnForm(
        "TF_Preview",
        [&](ui::Form& p) {
            ++previews;
            p.Close();
        },
        2);
    NaTela(9301, [&](TF_eDoc_Nativo& f) {
        f.btnPreview->Click();
        EXPECT_EQ(f.ppImage2->Tag, 1);
        f.ppImage2->Picture = marca;
        f.btnPreview->Click();
        depois = f.ppImage2->Picture;
    });
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(depois, marca);
}

// The manifests of the MDF-e sheet: "Imprime" sends each authorised one's
// DAMDFE to the chosen queue and names the one in typing; "Preview" opens
// one merged "MDFe<...>.pdf" of the manifests it could make, also when it
// names one in typing.
TEST_F(ImpressaoNativa, TheManifestsDamdfeIsPrintedOnTheQueueAndPreviewedMerged) {
    const std::string mdfe = teste::Dado("edoc/mdfe/41190876676436000167580010000500001000437558-mdfe.xml");
    ComXml("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', ARQUIVO_MDFE = :xml WHERE ID_MDFE IN (43755, 43757)", mdfe);
    const std::vector<std::string> emDigitacao{"Os Documentos 50001 não serão impressos pois não se encontram "
                                               "Autorizados, Cancelados ou Denegados!\r\nOS outros Documentos "
                                               "Selecionados foram impressos!"};
    struct Caso {
        bool imprimir;
        const char* situacaoDoMeio;
        int trabalhos;
        const char* paginas;  // of the opened PDF; null: none opened
        std::vector<std::string> mensagens;
    } casos[] = {
        {true, "D", 2, nullptr, emDigitacao},
        {false, "C", 0, "3", {}},
        {false, "D", 0, "2", emDigitacao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.imprimir ? "Imprime " : "Preview ") + c.situacaoDoMeio);
        report_test::CupsStandIn cups;
        entregues.clear();
        runner.ClearRecord();
        LimpaClausulaIn(16);
        for (int id : {43755, 43756, 43757}) InsereClausulaIn(16, rtl::Variant(id));
        Executa(std::string("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = '") + c.situacaoDoMeio +
                "' WHERE ID_MDFE = 43756");
        ComXml("UPDATE KORVA_FIS.MDFE SET ARQUIVO_MDFE = :xml WHERE ID_MDFE = 43756", mdfe);
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& t) {
            auto& f = static_cast<TF_eDoc_Nativo&>(t);
            f.FNomeImpressora = "Epson";
            (c.imprimir ? f.btnImprime : f.btnPreview)->Click();
            t.Close();
        });
        obterImplementacaoEdoc(0, 1)->gerenciarMDFe();
        EXPECT_EQ(cups.Jobs(), c.trabalhos);
        if (c.imprimir) {
            EXPECT_EQ(cups.Args().rfind("-d\nEpson\n-t\nDAMDFE 41190876676436000167580010000500001000437558\n", 0), 0u)
                << cups.Args();
        }
        const std::vector<std::string> abertos = Entregues("open");
        if (!c.paginas) {
            EXPECT_TRUE(abertos.empty());
        } else {
            ASSERT_EQ(abertos.size(), 1u);
            EXPECT_TRUE(std::regex_match(abertos[0], std::regex("MDFe[0-9]{14}\\.pdf"))) << abertos[0];
            if (report_test::HaveTool("pdfinfo")) {
                EXPECT_EQ(report_test::PdfInfo(entregues[0].second, "Pages"), c.paginas);
            }
            LeChaves(entregues[0].second, "41190876676436000167580010000500001000437558", std::stoul(c.paginas));
        }
        EXPECT_EQ(runner.MessageTexts(), c.mensagens);
    }
}

// The CT-e sheet: an authorised CT-e's DACTE printed on the queue or
// previewed in the merged "Dactes" file. A CT-e in typing is named by the
// print; the preview shows it in the conference DACTE, or in the RCT when
// its category makes manual documents, and an FS-DA one gets its DACTE.
TEST_F(ImpressaoNativa, TheCTeDacteIsPrintedOnTheQueueAndPreviewedMergedWithTheConferenceOfTheOthers) {
    const std::string cte = teste::Dado("fiscal/cte/43120178408960000182570010000000041000000047-cte.xml");
    ComXml("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', ARQUIVO_CTE = :xml WHERE ID_CTE = 68202", cte);
    const std::vector<std::string> nomeado{"Os Documentos 68201 não serão impressos pois não se encontram "
                                           "Autorizados, Cancelados ou Denegados!\r\nOS outros Documentos "
                                           "Selecionados foram impressos!"};
    struct Caso {
        const char* caso;
        const char* ajuste;
        bool imprimir;
        int trabalhos;
        const char* paginasPdf;
        const char* relatorio;
        std::vector<std::string> mensagens;
    } casos[] = {
        {"Imprime", "", true, 1, "", "", nomeado},
        {"Preview", "", false, 0, "1", "DACTE", {}},
        {"Preview de um manual",
         "UPDATE KORVA_FIS.CATEGORIA_CTE SET DOCUMENTO_MANUAL = 1 WHERE ID_CATEGORIA_CTE ="
         " (SELECT ID_CATEGORIA_CTE FROM KORVA_FIS.CTE WHERE ID_CTE = 68201)",
         false, 0, "1", "RCT", {}},
        {"Preview em FS-DA",
         "UPDATE KORVA_FIS.CTE SET FORMA_EMISSAO = 5, ARQUIVO_CTE = (SELECT ARQUIVO_CTE FROM KORVA_FIS.CTE"
         " WHERE ID_CTE = 68202) WHERE ID_CTE = 68201",
         false, 0, "2", "", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.ajuste) Executa(c.ajuste);  // kept by the cases after it
        report_test::CupsStandIn cups;
        entregues.clear();
        runner.ClearRecord();
        std::vector<std::pair<std::string, std::vector<std::string>>> mostrados;
        runner.OnForm("TF_Preview", [&](ui::Form& p) {
            mostrados.push_back({p.Caption(), TextosDocumento(static_cast<TF_Preview&>(p).GetDocument())});
            p.Close();
        }, ui::HeadlessRunner::kAlways);
        LimpaClausulaIn(15);
        for (int id : {68201, 68202}) InsereClausulaIn(15, rtl::Variant(id));
        bool reabilitado = false;
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& t) {
            auto& f = static_cast<TF_eDoc_Nativo&>(t);
            f.FNomeImpressora = "Epson";
            // Both ticked: the authorised one is not ticked by the list.
            for (f.Q_Cte->First(); !f.Q_Cte->Eof(); f.Q_Cte->Next()) {
                f.Q_Cte->Edit();
                f.Q_Cte->FieldByName("SEL").SetValue(rtl::Variant(1));
                f.Q_Cte->Post();
            }
            ui::Application->UserClick(c.imprimir ? f.btnImprime : f.btnPreview);
            reabilitado = f.btnPreview->Enabled() && f.btnImprime->Enabled();
            t.Close();
        });
        obterImplementacaoEdoc(0, 1)->gerenciarCTe();
        EXPECT_TRUE(reabilitado);
        EXPECT_EQ(cups.Jobs(), c.trabalhos);
        const std::vector<std::string> abertos = Entregues("open");
        if (!*c.paginasPdf) {
            EXPECT_TRUE(abertos.empty());
        } else {
            ASSERT_EQ(abertos.size(), 1u);
            EXPECT_TRUE(std::regex_match(abertos[0], std::regex("Dactes[0-9]{14}\\.pdf"))) << abertos[0];
            if (report_test::HaveTool("pdfinfo")) {
                EXPECT_EQ(report_test::PdfInfo(entregues[0].second, "Pages"), c.paginasPdf);
            }
            LeChaves(entregues[0].second, "43120178408960000182570010000000041000000047", std::stoul(c.paginasPdf));
        }
        if (!*c.relatorio) {
            EXPECT_TRUE(mostrados.empty());
        } else {
            ASSERT_EQ(mostrados.size(), 1u);
            EXPECT_EQ(mostrados[0].first, c.relatorio);
            // Only the CT-e in typing, on the first header of the run.
            EXPECT_TRUE(TemTexto(mostrados[0].second, "68201"));
            EXPECT_FALSE(TemTexto(mostrados[0].second, "68202"));
            EXPECT_TRUE(TemTexto(mostrados[0].second, "1/1"));
        }
        EXPECT_EQ(runner.MessageTexts(), c.mensagens);
    }
}

}  // namespace impressao_nativa_teste
