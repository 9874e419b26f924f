// The loading report on the dot-matrix printer, as the "&Matricial" button
// prints it: the page set-up, the header, the items and their page breaks,
// the location summaries and the footer, read back from the job's pages.
#include "expedicao_apoio.h"
#include "platform/report/dotmatrix.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_Rel_Expedicao.h"

namespace expedicao_teste {
namespace {

using report::TRDprint;

class Matricial : public ExpedicaoTeste {
protected:
    void SetUp() override {
        ExpedicaoTeste::SetUp();
        if (HasFatalFailure()) return;
        tela = ui::Create<korva::TF_Rel_Expedicao>(ui::Application);
        tela->Show();
    }
    void TearDown() override {
        if (tela) tela->Free();
        ExpedicaoTeste::TearDown();
    }
    void Seleciona(std::initializer_list<const char*> romaneios) {
        for (const char* r : romaneios)
            for (int i = 0; i < tela->DBGrid1->RowCount(); ++i)
                if (tela->DBGrid1->RowValue(i, "SEQUENCIAL_ROMANEIO").AsString() == r) tela->DBGrid1->SelectRow(i, true);
    }
    const TRDprint& Imprime() {
        ui::Application->UserClick(tela->SpeedButton1);
        return *tela->RDprint1;
    }
    // The segment written at (line, column) of a page, or null.
    static const TRDprint::Segment* Em(const TRDprint::Pagina& p, int linha, int coluna) {
        for (const auto& s : p.segments)
            if (s.line == linha && s.column == coluna) return &s;
        return nullptr;
    }
    static int UltimaLinha(const TRDprint::Pagina& p, int antesDe) {
        int l = 0;
        for (const auto& s : p.segments)
            if (s.line < antesDe) l = std::max(l, s.line);
        return l;
    }
    korva::TF_Rel_Expedicao* tela = nullptr;
};

TEST_F(Matricial, ALoadWithTwoLocations) {
    Seleciona({"12"});
    const TRDprint& rd = Imprime();
    EXPECT_EQ(rd.TamanhoQteColunas, 80);
    EXPECT_EQ(rd.TamanhoQteLinhas, 66);
    EXPECT_EQ(rd.TamanhoQteLPP, report::Seis);
    EXPECT_EQ(rd.FonteTamanhoPadrao, report::S10cpp);
    ASSERT_EQ(rd.QuantidadePaginas(), 2);  // the second location on a page of its own
    for (int pagina = 0; pagina < 2; ++pagina) {
        SCOPED_TRACE(pagina);
        const auto& p = rd.Paginas()[pagina];
        const auto* titulo = Em(p, 3, 25);
        ASSERT_NE(titulo, nullptr);
        EXPECT_EQ(titulo->text, "Expedição - Romaneio: 12");
        EXPECT_TRUE(titulo->fontes.Has(report::expandido));
        ASSERT_NE(Em(p, 4, 2), nullptr);
        EXPECT_EQ(Em(p, 4, 2)->text, "Empresa: (01) Korva Demonstração Ltda");
        EXPECT_EQ(Em(p, 6, 2)->text, "Agente: 31 - CARLOS ANDRADE");
        EXPECT_EQ(Em(p, 6, 40)->text, "Cidade: CHAPECÓ");
        EXPECT_EQ(Em(p, 9, 2)->text, "Observação: Carregar pela doca 3. Conferir as temperaturas.");
        // Without an invoice the captions stand on line 12.
        ASSERT_NE(Em(p, 12, 2), nullptr);
        EXPECT_EQ(Em(p, 12, 2)->text, "Carrg.");
        EXPECT_EQ(Em(p, 12, 65)->text, "QTDE");
        ASSERT_NE(Em(p, 63, 74), nullptr);
        EXPECT_EQ(Em(p, 63, 74)->text, "Pag: " + std::to_string(pagina + 1));
    }
    const std::string p1 = rd.PageText(0), p2 = rd.PageText(1);
    EXPECT_NE(p1.find("Local Embarque : 1"), std::string::npos);
    ASSERT_NE(Em(rd.Paginas()[0], 13, 2), nullptr);
    EXPECT_EQ(Em(rd.Paginas()[0], 13, 2)->text, "1 - FUNDO");
    EXPECT_EQ(Em(rd.Paginas()[0], 13, 10)->text, "4101 - BOM PREÇO");
    EXPECT_NE(p1.find("Resumo por Produto - Local Embarque 1"), std::string::npos);
    EXPECT_EQ(p1.find("LOMBO"), std::string::npos);
    EXPECT_NE(p2.find("Local Embarque : 2"), std::string::npos);
    EXPECT_NE(p2.find("LOMBO SUÍNO CONGELADO"), std::string::npos);
    EXPECT_NE(p2.find("Resumo por Produto - Local Embarque 2"), std::string::npos);
    // The pernil: 400 kg are 20 boxes of 20 kg, right-aligned in 8 columns at 64.
    const auto* qtde = Em(rd.Paginas()[0], 13, 64);
    ASSERT_NE(qtde, nullptr);
    EXPECT_EQ(qtde->text, "   20,00");
}

TEST_F(Matricial, EachSelectedLoadPrintsItsOwnRowsInTheOrderChosen) {
    Executa("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (8301, 8201, 'MSKU 4471120')");
    Executa("UPDATE KORVA_VEN.PEDIDO SET ID_CONTAINER = 8301 WHERE SEQUENCIAL_PEDIDO IN (7015, 7016)");
    Seleciona({"15", "12"});
    const TRDprint& rd = Imprime();
    // Load 15 first, as selected, then load 12: two locations each.
    ASSERT_EQ(rd.QuantidadePaginas(), 4);
    const auto& p = rd.Paginas()[0];
    EXPECT_EQ(Em(p, 3, 25)->text, "Expedição - Romaneio: 15");
    EXPECT_EQ(Em(p, 6, 2)->text, "Agente: DIVERSOS");
    // With an invoice: three more header lines, the captions on line 15.
    ASSERT_NE(Em(p, 9, 2), nullptr);
    EXPECT_EQ(Em(p, 11, 2)->text, "Container: MSKU 4471120");
    ASSERT_NE(Em(p, 15, 2), nullptr);
    EXPECT_EQ(Em(p, 15, 2)->text, "Carrg.");
    EXPECT_EQ(rd.PageText(0).find("BOM PREÇO LTDA"), std::string::npos);
    const char* romaneios[] = {"15", "15", "12", "12"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Em(rd.Paginas()[i], 3, 25)->text, std::string("Expedição - Romaneio: ") + romaneios[i]);
    EXPECT_EQ(Em(rd.Paginas()[3], 63, 74)->text, "Pag: 4");
}

TEST_F(Matricial, AnItemPastLineSixtyClosesThePage) {
    // Sixty more items of the supermarket's order at location 1.
    for (int i = 0; i < 60; ++i)
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " QUANTIDADE, EXPEDIDO, TIPO_UNIDADE_MEDIDA) VALUES (" + std::to_string(71000 + i) +
                ", 7012, 2104, " + std::to_string(i + 1) + ", 0, 'U')");
    Seleciona({"12"});
    const TRDprint& rd = Imprime();
    ASSERT_GE(rd.QuantidadePaginas(), 3);
    const auto& p1 = rd.Paginas()[0];
    // Items on lines 13 to 60; the page closes without the summary.
    EXPECT_EQ(UltimaLinha(p1, 63), 60);
    EXPECT_EQ(rd.PageText(0).find("Resumo por Produto"), std::string::npos);
    EXPECT_EQ(Em(p1, 63, 74)->text, "Pag: 1");
    // The next page: header, captions, and the client again on its first item.
    const auto& p2 = rd.Paginas()[1];
    EXPECT_EQ(Em(p2, 3, 25)->text, "Expedição - Romaneio: 12");
    EXPECT_EQ(Em(p2, 12, 2)->text, "Carrg.");
    ASSERT_NE(Em(p2, 13, 10), nullptr);
    EXPECT_EQ(Em(p2, 13, 10)->text, "4101 - BOM PREÇO");
    EXPECT_NE(rd.PageText(1).find("Resumo por Produto - Local Embarque 1"), std::string::npos);
    EXPECT_EQ(Em(p2, 63, 74)->text, "Pag: 2");
}

TEST_F(Matricial, NoSelectionNoJob) {
    ui::Application->UserClick(tela->SpeedButton1);
    EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{"ATENÇÃO: É necessário selecionar o(s) romaneio(s) !"}));
    EXPECT_FALSE(tela->RDprint1->Aberto());
    EXPECT_EQ(tela->RDprint1->QuantidadePaginas(), 0);
}

}  // namespace
}  // namespace expedicao_teste
