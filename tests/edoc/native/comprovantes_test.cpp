// "Comprovantes" of the in-process screen on a load, as a clerk uses it:
// the receipt dialog's choices, the receipt pages of 13 item lines with the
// continuation dots and the totals, the traceability summary on a page of
// its own instead of the payment footer, the printable notes printed and
// the others named, and the stub control and loading romaneio previews.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Preview.h"
#include "platform/ui/application.h"
#include "printing/U_eDocImpressaoDocumentos.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace comprovantes_nativos_teste {

std::vector<std::vector<std::string>> TextosPaginas(const report::Document& d) {
    std::vector<std::vector<std::string>> r;
    for (const report::Page& p : d.Pages()) {
        r.emplace_back();
        for (const report::Item& i : p.Items())
            if (const auto* t = std::get_if<report::TextItem>(&i)) r.back().push_back(t->text);
    }
    return r;
}

bool Tem(const std::vector<std::string>& t, const std::string& s) { return std::find(t.begin(), t.end(), s) != t.end(); }

const char* const kContinua = "............ continua na próxima página ............";

class ComprovantesNativos : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        anterior = DefineImpressoraRelatorio(
            [this](const report::Document& d, const report::PrintOptions&) { impressos.push_back(d); });
    }
    void TearDown() override {
        DefineImpressoraRelatorio(anterior);
        BaseNativa::TearDown();
    }
    // Note 62201 + i (number 8201 + i) of load 622 in the situation, with `itens` item lines.
    void Nota(int i, const std::string& situacao, int itens, int pedido = 0) {
        const std::string id = std::to_string(62201 + i), numero = std::to_string(8201 + i);
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ESPECIE, DATA_EMISSAO) VALUES (" +
                id + ", 1, 1, 1, '" + situacao + "', 1, " + numero +
                ", '1', 'CASA DE CARNES BOI GORDO', 10, 'NFe', TO_DATE('10/03/2025', 'DD/MM/YYYY'))");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (" + id + ", 1, " + numero + ", " + id + ", 622, " +
                (pedido ? std::to_string(pedido) : std::string("NULL")) + ")");
        for (int n = 1; n <= itens; ++n)
            Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO,"
                    " DESCRICAO, UNIDADE, QUANTIDADE, QUANTIDADE_COMERCIAL, VALOR_UNITARIO, VALOR_TOTAL) VALUES (" +
                    std::to_string((62201 + i) * 100 + n) + ", " + id + ", " + std::to_string(n) + ", 'P" +
                    std::to_string(n) + "', 'CORTE BOVINO " + std::to_string(n) + "', 'KG', 10, 2, 30, 300)");
    }
    void Romaneio() {
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (622, 622, 1)");
    }
    // The clerk ticks the load's notes (all, or none), clicks "Comprovantes"
    // and answers the dialog with the documents asked for and print or preview.
    void Comprovantes(bool marcar, bool entrega, bool canhotos, bool controle, bool romaneio, bool visualiza) {
        runner.OnForm("TF_eDoc_Impressao_Comprovantes", [=](ui::Form& f) {
            auto& o = static_cast<TF_eDoc_Impressao_Comprovantes&>(f);
            if (o.cbxComprovanteEntrega->Checked() != entrega) ui::Application->UserClick(o.cbxComprovanteEntrega);
            if (o.cbxRelacaoCanhotos->Checked() != canhotos) ui::Application->UserClick(o.cbxRelacaoCanhotos);
            if (o.cbxControleCanhoto->Checked() != controle) ui::Application->UserClick(o.cbxControleCanhoto);
            if (o.cbxRomaneioExpedicao->Checked() != romaneio) ui::Application->UserClick(o.cbxRomaneioExpedicao);
            ui::Application->UserClick(visualiza ? o.B_Visualiza : o.B_Imprime);
        });
        NoRomaneio(622, [&](TF_eDoc_Nativo& f) {
            Executa("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_RECIBO_PGTO_ENTREGA = 1 WHERE CODIGO_EMPRESA = 1");
            f.Q_ParametrosVendas->Close();
            f.Q_ParametrosVendas->ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(1));
            f.Q_ParametrosVendas->Open();
            for (f.Q_Romaneio->First(); !f.Q_Romaneio->Eof(); f.Q_Romaneio->Next()) {
                f.Q_Romaneio->Edit();
                f.Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(marcar ? 1 : 0));
                f.Q_Romaneio->Post();
            }
            ui::Application->UserClick(f.btnComprovante);
            log.clear();
            for (int i = 0; i < f.RichProgresso->Count(); ++i) log.push_back(f.RichProgresso->Lines(i).Text);
        });
    }

    ImpressoraRelatorio anterior;
    std::vector<report::Document> impressos;
    std::vector<std::string> log;
};

TEST_F(ComprovantesNativos, TwentySevenItemLinesMakeThreePagesWithTheTotalsOnTheLast) {
    Romaneio();
    Nota(0, "A", 27);
    Comprovantes(true, true, false, false, false, false);
    EXPECT_TRUE(runner.MessageTexts().empty()) << (runner.MessageTexts().empty() ? "" : runner.MessageTexts()[0]);
    ASSERT_EQ(impressos.size(), 1u) << (log.empty() ? "" : log.back());
    const auto paginas = TextosPaginas(impressos[0]);
    ASSERT_EQ(paginas.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const bool ultima = p == 2;
        EXPECT_TRUE(Tem(paginas[p], "Comprovante de Entrega"));
        EXPECT_TRUE(Tem(paginas[p], "8201"));
        EXPECT_TRUE(Tem(paginas[p], std::to_string(p + 1)));
        EXPECT_TRUE(Tem(paginas[p], "3"));
        EXPECT_EQ(Tem(paginas[p], kContinua), !ultima);
        EXPECT_EQ(Tem(paginas[p], "Total Geral R$"), ultima);
        // The page's own item lines, 13 a page.
        int linhas = 0;
        for (int n = 1; n <= 27; ++n) linhas += Tem(paginas[p], "P" + std::to_string(n));
        EXPECT_EQ(linhas, ultima ? 1 : 13);
        // The payment receipt at the foot: no traceability here.
        EXPECT_TRUE(Tem(paginas[p], "RECIBO"));
    }
    EXPECT_TRUE(Tem(paginas[2], "27"));
    EXPECT_TRUE(Tem(paginas[2], "8.100,00"));  // 27 lines of 10 kg at 30,00
}

TEST_F(ComprovantesNativos, TraceabilityRowsGoOnASummaryPageAndLeaveOutThePaymentFooter) {
    Romaneio();
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (62290, 62290, 1)");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE, PRECO_UNITARIO)"
            " VALUES (62291, 62290, 2, 31.5)");
    Executa("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, LOTE, PESO, ORIGEM, DATA_ABATE)"
            " VALUES (62292, 1, 'L1', 25, 'BOVINO', TO_DATE('08/03/2025', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA,"
            " QUANTIDADE, PESO) VALUES (62293, 62291, 62292, 1, 25)");
    Nota(0, "A", 3, 62290);
    Comprovantes(true, true, false, false, false, false);
    ASSERT_EQ(impressos.size(), 1u) << (log.empty() ? "" : log.back());
    const auto paginas = TextosPaginas(impressos[0]);
    ASSERT_EQ(paginas.size(), 2u);
    EXPECT_TRUE(Tem(paginas[1], "Comprovante de entrega de mercadorias"));
    EXPECT_FALSE(Tem(paginas[0], "Comprovante de entrega de mercadorias"));
    for (const auto& p : paginas) EXPECT_FALSE(Tem(p, "RECIBO"));
    bool linha = false;
    for (const std::string& t : paginas[1]) linha = linha || t.find("08/03/2025") != std::string::npos;
    EXPECT_TRUE(linha);
}

TEST_F(ComprovantesNativos, OnlyPrintableNotesArePrintedAndTheOthersNamed) {
    Romaneio();
    Nota(0, "A", 2);
    Nota(1, "D", 2);
    Nota(2, "G", 2);  // denied: its document exists
    Nota(3, "D", 2);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL = 62204");  // contingency
    Comprovantes(true, true, true, false, false, false);
    EXPECT_EQ(runner.MessageTexts(),
              (std::vector<std::string>{"Os Documentos 8202 não serão impressos pois não se encontram Autorizados, "
                                        "Cancelados ou Denegados!\rOS outros Documentos Selecionados foram impressos!"}));
    ASSERT_EQ(impressos.size(), 2u);  // the receipts and the stub list
    std::vector<std::string> todos;
    for (const auto& p : TextosPaginas(impressos[0])) todos.insert(todos.end(), p.begin(), p.end());
    for (const char* n : {"8201", "8203", "8204"}) EXPECT_TRUE(Tem(todos, n)) << n;
    EXPECT_FALSE(Tem(todos, "8202"));
    todos.clear();
    for (const auto& p : TextosPaginas(impressos[1])) todos.insert(todos.end(), p.begin(), p.end());
    EXPECT_TRUE(Tem(todos, "Relação de Canhotos"));
    for (const char* n : {"No. 8201", "No. 8203", "No. 8204"}) EXPECT_TRUE(Tem(todos, n)) << n;
    EXPECT_FALSE(Tem(todos, "No. 8202"));
}

TEST_F(ComprovantesNativos, NothingTickedIsWarnedAndNoDialogComesUp) {
    Romaneio();
    Nota(0, "A", 1);
    NoRomaneio(622, [&](TF_eDoc_Nativo& f) {
        for (f.Q_Romaneio->First(); !f.Q_Romaneio->Eof(); f.Q_Romaneio->Next()) {
            f.Q_Romaneio->Edit();
            f.Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(0));
            f.Q_Romaneio->Post();
        }
        ui::Application->UserClick(f.btnComprovante);
    });
    EXPECT_EQ(runner.MessageTexts(),
              (std::vector<std::string>{"Nenhum Documento Selecionado para Impressão do Comprovante!"}));
    EXPECT_TRUE(impressos.empty());
}

TEST_F(ComprovantesNativos, StubControlAndLoadingRomaneioPreviewForTheNotesCompanyLoadAndDay) {
    Romaneio();
    Nota(0, "A", 1);
    // The demo load 12's orders travel on load 622, of the note's day; the
    // clerk sees every region.
    Executa("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 622 WHERE SEQUENCIAL_ROMANEIO = 12");
    Executa("UPDATE KORVA_VEN.ROMANEIO SET DATA = TO_DATE('10/03/2025', 'DD/MM/YYYY'), CODIGO_REGIAO_VENDA = 1"
            " WHERE SEQUENCIAL_ROMANEIO = 622");
    Executa("UPDATE KORVA_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = 1 WHERE USERNAME = 'DEMO'");
    std::vector<std::string> titulos;
    runner.OnForm(
        "TF_Preview",
        [&](ui::Form& f) {
            titulos.push_back(static_cast<TF_Preview&>(f).Report()->Title);
            f.Close();
        },
        3);
    // The dialog asks for the receipts or the stub list with the others.
    Comprovantes(true, false, true, true, true, true);
    EXPECT_TRUE(impressos.empty());
    ASSERT_EQ(titulos.size(), 3u) << (runner.MessageTexts().empty() ? "" : runner.MessageTexts().back()) << (log.empty() ? "" : log.back());
    EXPECT_EQ(titulos, (std::vector<std::string>{"Relação de Canhotos", "Relação de Canhotos", "Romaneio para Carregamento"}));
}

}  // namespace comprovantes_nativos_teste
