// "Imprime" and "Preview" of the manager screen through its buttons on a
// load of two NF-e, against the loopback manager: the manager's own printing
// with a typed note left out and named, the manager's PDFs fetched, merged
// into one "Danfe" file and handed to the viewer or printer by path, and the
// refusals of what the manager's PDF address or file may not be.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Preview.h"
#include "platform/pdf/merge.h"
#include "platform/report/render.h"
#include "platform/rtl/exception.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

// The texts of a produced report, page after page.
std::vector<std::string> TextosRelatorio(const report::Document& d) {
    std::vector<std::string> t;
    for (const report::Page& p : d.Pages())
        for (const report::Item& i : p.Items())
            if (const auto* texto = std::get_if<report::TextItem>(&i)) t.push_back(texto->text);
    return t;
}

bool TemTexto(const std::vector<std::string>& t, const std::string& s) {
    return std::find(t.begin(), t.end(), s) != t.end();
}

std::string ChaveImpressao(int numero) {
    const std::string n = std::to_string(numero);
    return "4126121234567800019555001" + std::string(9 - n.size(), '0') + n + "1000000010";
}

// A one-page PDF carrying `marca`.
std::string PdfImpressao(const std::string& marca) {
    report::Document doc;
    doc.AddPage().AddText(report::Rect{20, 20, 150, 10}, marca);
    const std::string arquivo = ::testing::TempDir() + "impressao_" + marca + ".pdf";
    report::SavePdf(doc, arquivo);
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Impressao : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        Romaneio(6100, 2, 6101);
        for (int i = 0; i < 2; ++i)
            Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '" + ChaveImpressao(5000 + i) +
                    "' WHERE ID_NOTA_FISCAL = " + std::to_string(6101 + i));
        anterior = DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { entregues.push_back({verbo, arquivo}); });
        gerenciador.Responde("nfe/modo", "OK");
        anteriorRelatorio = DefineImpressoraRelatorio(
            [this](const report::Document& d, const report::PrintOptions&) { impressos.push_back(TextosRelatorio(d)); });
        runner.OnForm("TF_Preview", [this](ui::Form& p) {
            mostrados.push_back(TextosRelatorio(static_cast<TF_Preview&>(p).GetDocument()));
            p.Close();
        }, ui::HeadlessRunner::kAlways);
    }
    void TearDown() override {
        DefineImpressoraRelatorio(anteriorRelatorio);
        DefineExecutorArquivo(anterior);
        TelaGerenciador::TearDown();
    }
    void PorPdf(int valor) {
        Executa("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = " + std::to_string(valor) +
                " WHERE CODIGO_EMPRESA = 1");
    }
    // The load's notes all marked, then the command's button; the log after it.
    std::string Clica(ui::SpeedButton* TF_eDoc::*botao) {
        std::string log;
        // The load the screen is opened for (the screen takes the list).
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 6100)");
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            try {
                ui::Application->UserClick(e.*botao);
            } catch (const rtl::EAbort&) {
            }
            log = e.RichProgresso->Text();
            f.Close();
        });
        tela->gerenciarRomaneio();
        return log;
    }
    // The manager gives each key's PDF at `endereco(chave)`, served as `corpo`.
    void ManagerDaPdfs(const std::function<std::string(const std::string&)>& endereco,
                       const std::string& corpo = std::string()) {
        for (int i = 0; i < 2; ++i) {
            const std::string chave = ChaveImpressao(5000 + i);
            gerenciador.Responde("nfe/imprime?ChaveNota=" + chave + "&url=1&ModoImpressao=PDF", endereco(chave));
            gerenciador.Responde("pdf/" + chave + ".pdf", corpo.empty() ? PdfImpressao("NOTA" + std::to_string(5000 + i)) : corpo);
        }
    }
    std::string Local(const std::string& caminho) {
        return "https://127.0.0.1:" + std::to_string(gerenciador.Porta()) + "/ManagerAPIWeb/" + caminho;
    }
    std::vector<std::string> Mensagens() { return runner.MessageTexts(); }

    struct Entrega {
        std::string verbo, arquivo;
    };
    std::vector<Entrega> entregues;
    ExecutorArquivo anterior;
    // The conference reports printed and shown.
    std::vector<std::vector<std::string>> impressos, mostrados;
    ImpressoraRelatorio anteriorRelatorio;
};

TEST_F(Impressao, ManagerImprimeAsAutorizadasENomeiaADigitada) {
    PorPdf(0);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 6102");
    gerenciador.Responde("nfe/imprime", "Impressao enviada");
    Clica(&TF_eDoc::btnImprime);
    const auto pedidos = gerenciador.Pedidos("nfe/imprime");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + ChaveImpressao(5000) +
                                     "&Impressora=&ModoImpressao=Impressora&quantidade=1&Url=0");
    EXPECT_EQ(Mensagens(), (std::vector<std::string>{
                               "Os Documentos 5001 não serão impressos pois não se encontram Autorizados, Cancelados ou "
                               "Denegados!\r\nOS outros Documentos Selecionados foram impressos!"}));
    EXPECT_TRUE(entregues.empty());
}

TEST_F(Impressao, FalhaDoManagerFicaNoLogSemMensagemDeSucesso) {
    PorPdf(0);
    gerenciador.Responde("nfe/imprime", "EXCEPTION|EspdManException|Impressora Faturamento fora de linha");
    const std::string log = Clica(&TF_eDoc::btnImprime);
    EXPECT_NE(log.find("Impressora Faturamento fora de linha"), std::string::npos) << log;
    EXPECT_TRUE(Mensagens().empty()) << ::testing::PrintToString(Mensagens());
}

TEST_F(Impressao, PdfsDoManagerMescladosNoDanfeEAbertosPeloCaminho) {
    PorPdf(1);
    ManagerDaPdfs([this](const std::string& chave) { return Local("pdf/" + chave + ".pdf"); });
    const std::string log = Clica(&TF_eDoc::btnPreview);
    ASSERT_EQ(entregues.size(), 1u) << log;
    EXPECT_EQ(entregues[0].verbo, "open");
    const std::string nome = std::filesystem::path(entregues[0].arquivo).filename().string();
    EXPECT_TRUE(std::regex_match(nome, std::regex("Danfe[0-9]{14}\\.pdf"))) << nome;
    EXPECT_EQ(pdf::PageCount(entregues[0].arquivo), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(gerenciador.Pedidos("pdf/" + ChaveImpressao(5000 + i) + ".pdf").size(), 1u);

    // "Imprime" prints the merged file and says so.
    entregues.clear();
    const std::string logImpressao = Clica(&TF_eDoc::btnImprime);
    ASSERT_EQ(entregues.size(), 1u) << logImpressao;
    EXPECT_EQ(entregues[0].verbo, "print");
    EXPECT_EQ(Mensagens().back(), "Documentos impressos na impressora padrão!");
}

TEST_F(Impressao, PdfRecusadoNaoEAbertoNemImpresso) {
    PorPdf(1);
    struct Caso {
        const char* caso;
        std::function<std::string(const std::string&)> endereco;
        std::string corpo;
        const char* noLog;
    } casos[] = {
        {"outro servidor", [](const std::string& c) { return "https://arquivos.example.invalid/" + c + ".pdf"; }, "",
         "não pertence ao servidor do Gerenciador"},
        {"não é PDF", [this](const std::string& c) { return Local("pdf/" + c + ".pdf"); },
         "<html><script>alert(1)</script></html>", "não devolveu um PDF"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        entregues.clear();
        runner.ClearRecord();
        ManagerDaPdfs(c.endereco, c.corpo);
        const std::string log = Clica(&TF_eDoc::btnImprime);
        EXPECT_NE(log.find(c.noLog), std::string::npos) << log;
        EXPECT_TRUE(entregues.empty());
        EXPECT_TRUE(Mensagens().empty()) << ::testing::PrintToString(Mensagens());
    }
}

TEST_F(Impressao, ChaveComPastaGravaSoONomeNaPastaTemporaria) {
    PorPdf(1);
    const std::string chave = "../../" + ChaveImpressao(5000);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '" + chave + "' WHERE ID_NOTA_FISCAL = 6101");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 6102");
    gerenciador.Responde("nfe/imprime", [this](const peers::RecordedRequest&) { return Local("pdf/um.pdf"); });
    gerenciador.Responde("pdf/um.pdf", PdfImpressao("UM"));
    Clica(&TF_eDoc::btnPreview);
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(pastaTemporaria() + ChaveImpressao(5000) + ".pdf"));
}

TEST_F(Impressao, PreviewRefusesTheConferenceCopyOfACancelledNoteWithoutTheStripe) {
    PorPdf(1);
    ManagerDaPdfs([this](const std::string& chave) { return Local("pdf/" + chave + ".pdf"); });
    const std::string aviso = "ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!";
    const struct {
        const char* situacao;
        int tarja;
        bool recusa;
        std::vector<std::string> titulo;
    } casos[] = {{"C", 0, true, {}},
                 {"C", 1, false, {"Documento", " ", "Cancelado"}},
                 {"D", 0, false, {"Documento", "para", "Conferência"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + std::to_string(c.tarja));
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '") + c.situacao +
                "' WHERE ID_NOTA_FISCAL = 6102");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = " + std::to_string(c.tarja) +
                " WHERE CODIGO_EMPRESA = 1");
        entregues.clear();
        mostrados.clear();
        runner.ClearRecord();
        const std::string log = Clica(&TF_eDoc::btnPreview);
        // The other note's conference copy, titled by its situation.
        ASSERT_EQ(mostrados.size(), c.titulo.empty() ? 0u : 1u);
        for (const std::string& t : c.titulo) EXPECT_TRUE(TemTexto(mostrados[0], t)) << t;
        if (!c.titulo.empty()) {
            EXPECT_TRUE(TemTexto(mostrados[0], "5001"));
        }
        // The authorised note's PDF is opened in every case.
        ASSERT_EQ(entregues.size(), 1u) << log;
        EXPECT_EQ(pdf::PageCount(entregues[0].arquivo), 1);
        if (c.recusa) {
            EXPECT_EQ(Mensagens(), (std::vector<std::string>{aviso}));
            EXPECT_NE(log.find("Operation aborted"), std::string::npos) << log;
        } else {
            EXPECT_TRUE(Mensagens().empty()) << ::testing::PrintToString(Mensagens());
            EXPECT_EQ(log.find("Operation aborted"), std::string::npos) << log;
        }
    }
}

// Printed by the manager, a stamped cancelled note has its conference copy
// printed, stamped "Cancelado"; unstamped, it is named as not printed and no
// copy goes out.
TEST_F(Impressao, ManagerPrintGivesAStampedCancelledNoteItsConferenceCopy) {
    PorPdf(0);
    gerenciador.Responde("nfe/imprime", "Impressao enviada");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 6102");
    for (int tarja : {1, 0}) {
        SCOPED_TRACE(tarja);
        Executa("UPDATE KORVA_VEN.PARAMETROS SET NFE_TARJA_CANCELADA = " + std::to_string(tarja) +
                " WHERE CODIGO_EMPRESA = 1");
        impressos.clear();
        runner.ClearRecord();
        const std::string log = Clica(&TF_eDoc::btnImprime);
        EXPECT_TRUE(mostrados.empty());
        if (tarja == 1) {
            ASSERT_EQ(impressos.size(), 1u) << log;
            for (const char* t : {"Documento", " ", "Cancelado", "5001"}) EXPECT_TRUE(TemTexto(impressos[0], t)) << t;
            EXPECT_FALSE(TemTexto(impressos[0], "Conferência"));
            EXPECT_EQ(Mensagens(), std::vector<std::string>{"Documentos impressos na impressora padrão!"});
        } else {
            EXPECT_TRUE(impressos.empty());
            EXPECT_EQ(Mensagens(), (std::vector<std::string>{
                                       "Os Documentos 5001 não serão impressos pois não se encontram Autorizados, "
                                       "Cancelados ou Denegados!\r\nOS outros Documentos Selecionados foram impressos!"}));
        }
    }
}

}  // namespace
