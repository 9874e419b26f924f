// The register's queue tab as far as the register itself goes: the queue
// lists the documents addressed to the company's CNPJ that have no incoming
// invoice yet, in the period, either the ignored ones or the others; "Selecionar
// Todos" marks them; the history ellipsis of an invoice says its screen is
// not part of the library yet.
#include "tests/invoice/commands_apoio.h"
#include "xmlimport/U_HistoricoManifesto.h"

namespace comandos_teste {
namespace {

const std::string kChaveNova = "42261145987321000106550010000099011000099015";
const std::string kChaveLancada = "42261145987321000106550010000099021000099020";

class Fila : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        // Only the documents written here.
        Executa("DELETE FROM KORVA_FIS.MDE_CONSULTARETORNO");
        const std::string cnpj = Valor("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_FIS.EMPRESA SET CGC = :cgc WHERE CODIGO_EMPRESA = 2", {{"cgc", rtl::Variant(cnpj)}});
        struct Documento {
            int id, empresa, dias, ignorar;
            std::string chave, nome;
        };
        // Company 2 shares company 1's CNPJ: its documents are the company's too.
        const Documento documentos[] = {
            {1, 1, 0, 0, kChaveNova, "METALURGICA SANTA CLARA S.A."},
            {2, 1, 0, 0, kChaveLancada, ""},
            {3, 2, 0, 0, "42261145987321000106550010000099031000099036", "OUTRA FILIAL"},
            {4, 1, 5, 0, "42261145987321000106550010000099041000099041", "FORA DO PERIODO"},
            {5, 1, 0, 1, "42261145987321000106550010000099051000099057", "IGNORADO"},
        };
        for (const Documento& d : documentos)
            Executa("INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, NNF,"
                    " SERIE, DHEMI, TIPO_CONSULTA, SITUACAO_NFE, CNPJ_EMITENTE, NOME_EMITENTE, IGNORAR_IMPORTACAO,"
                    " XML_DOWNLOAD) VALUES (:id, :empresa, :chave, 9000 + :id, '1', TRUNC(SYSDATE) - :dias, 'NFE',"
                    " 'AUTORIZADA', '45987321000106', :nome, :ignorar, 'N')",
                    {{"id", rtl::Variant(d.id)},
                     {"empresa", rtl::Variant(d.empresa)},
                     {"chave", rtl::Variant(d.chave)},
                     {"dias", rtl::Variant(d.dias)},
                     {"nome", d.nome.empty() ? rtl::Null() : rtl::Variant(d.nome)},
                     {"ignorar", rtl::Variant(d.ignorar)}});
        NotaTeste lancada = Nota(9301, 801);
        lancada.empresa = 2;
        lancada.chave = kChaveLancada;
        NovaNota(lancada);
        ASSERT_NE(Abre(), nullptr);
        ui::Application->UserAct(registro->pgPrincipal,
                                 [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
        ASSERT_TRUE(falhas.empty()) << falhas.front();
    }

    std::vector<int> Listados() {
        std::vector<int> ids;
        db::Query* q = registro->Q_ImportaXML;
        for (int i = 0; i < q->RecordCount(); ++i)
            ids.push_back(static_cast<int>(q->ValueAt(i, q->FieldByName("ID_MDECONSULTARETORNO")).AsInteger()));
        return ids;
    }
};

TEST_F(Fila, ListsTheCompanysDocumentsWithoutInvoiceNewestFirstAndMarksThemAll) {
    EXPECT_EQ(Listados(), (std::vector<int>{3, 1}));
    db::Query* q = registro->Q_ImportaXML;
    ASSERT_TRUE(q->Locate("ID_MDECONSULTARETORNO", rtl::Variant(1)));
    EXPECT_EQ(q->FieldByName("NOMEEMITENTE").AsString(), "METALURGICA SANTA CLARA S.A.");
    EXPECT_EQ(q->FieldByName("MDE").AsString(), "Não");
    EXPECT_EQ(q->FieldByName("XML").AsString(), "Não");
    EXPECT_EQ(q->FieldByName("CHECK").AsInteger(), 0);
    // The header commands belong to the invoice tab.
    for (ui::Control* b : {static_cast<ui::Control*>(registro->B_Novo), static_cast<ui::Control*>(registro->B_Altera),
                           static_cast<ui::Control*>(registro->B_Exclui), static_cast<ui::Control*>(registro->BtneDoc)})
        EXPECT_FALSE(b->Enabled()) << b->Name();

    ui::Application->UserClick(registro->b_SelecionarTodos);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    for (int i = 0; i < q->RecordCount(); ++i) EXPECT_EQ(q->ValueAt(i, q->FieldByName("CHECK")).AsInteger(), 1);
    // The marks live in the client only; a new search clears them.
    ui::Application->UserClick(registro->btnLocaliza);
    EXPECT_EQ(q->FieldByName("CHECK").AsInteger(), 0);
}

TEST_F(Fila, TheGridShowsTheAmountAndTheIssuersDocumentFormatted) {
    Executa("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET VALOR_TOTAL = 1284.5 WHERE ID_MDECONSULTARETORNO = 1");
    Executa("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET VALOR_TOTAL = 455, CNPJ_EMITENTE = '12345678901'"
            " WHERE ID_MDECONSULTARETORNO = 3");
    ui::Application->UserClick(registro->btnLocaliza);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    auto* v = registro->view_ImportacaoXml;
    auto celula = [&](int id, const char* campo) {
        for (const auto& linha : v->ViewRows())
            if (v->Value(linha.Record, v->ColumnByFieldName("ID_MDECONSULTARETORNO")).AsInteger() == id)
                return v->DisplayText(linha.Record, v->ColumnByFieldName(campo));
        return std::string("(sem linha)");
    };
    EXPECT_EQ(celula(1, "VALORTOTAL"), "1.284,50");
    EXPECT_EQ(celula(1, "CNPJ"), "45.987.321/0001-06");
    EXPECT_EQ(celula(3, "VALORTOTAL"), "455,00");
    EXPECT_EQ(celula(3, "CNPJ"), "123.456.789-01");
}

TEST_F(Fila, ComingBackToAQueueWithRowsDoesNotSearchAgain) {
    ASSERT_EQ(Listados(), (std::vector<int>{3, 1}));
    Executa("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET IGNORAR_IMPORTACAO = 1 WHERE ID_MDECONSULTARETORNO = 3");
    auto vaiPara = [&](ui::TabSheet* aba) {
        ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(aba); });
    };
    vaiPara(registro->tsNotasEntrada);
    vaiPara(registro->tsImportacaoXML);
    EXPECT_EQ(Listados(), (std::vector<int>{3, 1}));
    ui::Application->UserClick(registro->btnLocaliza);
    EXPECT_EQ(Listados(), std::vector<int>{1});
}

TEST_F(Fila, TheIgnoredViewAndAKeySearchThatIgnoresThePeriod) {
    registro->cbExibiDocumentosImportacaoXmllgnorada->Checked = true;
    ui::Application->UserClick(registro->btnLocaliza);
    EXPECT_EQ(Listados(), std::vector<int>{5});
    registro->cbExibiDocumentosImportacaoXmllgnorada->Checked = false;
    Localiza(1, "4226 1145 9873 2100 0106 5500 1000 0099 0410 0009 9041");
    EXPECT_EQ(Listados(), std::vector<int>{4});
    // Back on the invoice tab the commands are there again.
    ui::Application->UserAct(registro->pgPrincipal,
                             [&] { registro->pgPrincipal->SelectPage(registro->tsNotasEntrada); });
    EXPECT_TRUE(registro->B_Novo->Enabled());
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(Fila, TheMultiCteTabListsTheUnfinishedCteAndSearchesThem) {
    ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsMultiCte); });
    db::Query* q = registro->Q_MultiCTE;
    // The two CT-e of the demo integration, issued on the server's date, newest first.
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("ID_ITEM_MULTICTE").AsInteger(), 2);
    EXPECT_EQ(q->FieldByName("TIPO").AsString(), "MultiCTe");
    EXPECT_EQ(q->FieldByName("DESCRICAO_CTE_SITUACAO").AsString(), "Autorizada");
    Localiza(1, "41261107654123000155570010000046021000046023");
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("CTE_NUMERO").AsInteger(), 4602);
    // The document number compares the incoming invoice's, which none has yet.
    Localiza(0, "4602");
    EXPECT_EQ(q->RecordCount(), 0);
    // A finished one leaves the list.
    Executa("UPDATE KORVA_VEN.ITEM_MULTICTE SET CTE_FINALIZADO = 1 WHERE ID_ITEM_MULTICTE = 2");
    Localiza(0, "");
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(Fila, TheHistoryEllipsisOfAnInvoiceOpensItsKeysHistoryWithSynchronising) {
    NotaTeste importada = Nota(9302, 802);
    importada.chave = kChaveNova;
    NovaNota(importada);
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 9302");
    ui::Application->UserAct(registro->pgPrincipal,
                             [&] { registro->pgPrincipal->SelectPage(registro->tsNotasEntrada); });
    ASSERT_EQ(NumerosListados(), std::vector<int>{802});
    ui::GridBandedTableView* v = registro->view_NotasEntrada;
    ASSERT_TRUE(v->CellShowsButtons(0, registro->view_NotasEntradaULTIMO_EVENTO));
    bool sincroniza = false;
    std::string chave;
    runner->OnForm("Histórico de Manifestação do Destinatário", [&](ui::Form& f) {
        auto& h = static_cast<korva::TF_HistoricoManifesto&>(f);
        sincroniza = h.B_Grava->Visible();
        chave = h.Q_Historico->ParamByName("chave").Value.AsString();
        f.ModalResult = ui::mrCancel;
    });
    ui::Application->UserAct(registro->grd_NotasEntrada,
                             [&] { v->ClickCellButton(0, registro->view_NotasEntradaULTIMO_EVENTO); });
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_TRUE(sincroniza);
    EXPECT_EQ(chave, kChaveNova);
}

// A month of documents: the search shows the first rows without reading the
// rest, and the list still holds every one.
TEST_F(Fila, ALongQueueShowsItsFirstRowsBeforeTheRestIsRead) {
    const int documentos = 3 * db::Dataset::kPacketRows;
    for (int i = 0; i < documentos; ++i)
        Executa("INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, NNF,"
                " SERIE, DHEMI, TIPO_CONSULTA, SITUACAO_NFE, CNPJ_EMITENTE, NOME_EMITENTE, IGNORAR_IMPORTACAO,"
                " XML_DOWNLOAD) VALUES (:id, 1, :chave, :id, '1', TRUNC(SYSDATE), 'NFE', 'AUTORIZADA',"
                " '45987321000106', 'FORNECEDOR DO MES', 0, 'N')",
                {{"id", rtl::Variant(100 + i)},
                 {"chave", rtl::Variant("4226114598732100010655001" + std::to_string(100000000 + i) + "1000001000")}});
    ui::Application->UserClick(registro->btnLocaliza);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    db::Query* q = registro->Q_ImportaXML;
    EXPECT_FALSE(q->AllRowsFetched()) << "the search read every row before showing the first";
    EXPECT_GE(registro->view_ImportacaoXml->ColumnByFieldName("CHAVE")->Width, 270);
    const std::vector<int> ids = Listados();
    ASSERT_EQ(ids.size(), static_cast<size_t>(documentos + 2));
    EXPECT_EQ(ids.front(), 100 + documentos - 1);  // newest first
}

}  // namespace
}  // namespace comandos_teste
