// What the import links to before it is saved, as a clerk meets it: a linked
// purchase order spreading a direct-application item over its cost rows, the
// save's share of each group, the rows the clerk includes and their value
// check, the freight account of the category, and the contract instalment's
// due date against the entry date.
#include <algorithm>
#include <string>
#include <vector>

#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "tests/xmlimport/tela_apoio.h"

namespace tela_teste {
namespace {

class Vinculos : public TelaTeste {
protected:
    void SetUp() override {
        TelaTeste::SetUp();
        Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
                " VALUES (9810, 'P-1', 1101)");
        Executa("UPDATE KORVA_MAT.MATERIAL SET APLICACAO_DIRETA = 1 WHERE CODIGO_MATERIAL = 1101");
        Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (9101, 'MANUTENÇÃO')");
        Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (9102, 'LIMPEZA')");
    }

    // A direct order of the supplier with one item of material 1101 charged
    // to the cost rows given.
    void Ordem(const std::vector<std::pair<int, double>>& custos, int direta = 1) {
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR,"
                " CODIGO_EMPRESA, ENVIADA, APROVADO, DIRETA, CODIGO_EMPENHO, VALOR_TOTAL)"
                " VALUES (2026, 500, 9810, 1, 1, 'S', :d, 9101, 10)",
                {{"d", rtl::Variant(direta)}});
        Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL,"
                " QUANTIDADE, QUANTIDADE_RECEBIDA, APROVADO, VALOR_TOTAL, ID_ITEM_COMPRA, APLICACAO_DIRETA)"
                " VALUES (2026, 500, 1, 1101, 1, 0, 1, 10, 7001, 1)");
        int id = 0;
        for (const auto& [empenho, valor] : custos)
            Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO,"
                    " VALOR) VALUES (:i, 7001, :e, :v)",
                    {{"i", rtl::Variant(++id)}, {"e", rtl::Variant(empenho)}, {"v", rtl::Variant(valor)}});
    }

    void Mapeia(const std::string& valor, const std::function<void(Tela&)>& olha, const std::string& categoria = "30") {
        std::string x = NFe("2026-11-18T10:00:00-03:00", valor);
        x.insert(x.find("      <total>"),
                 "      <det nItem=\"1\"><prod><cProd>P-1</cProd><xProd>ITEM</xProd><CFOP>5102</CFOP><uCom>PC</uCom>"
                 "<qCom>1</qCom><vUnCom>" +
                     valor + "</vUnCom><vProd>" + valor + "</vProd></prod><imposto/></det>\n");
        Cria(x, "NFE");
        Mostra([&](Tela& s) {
            s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
            s.edt_CategoriaEntrada->Text = categoria;
            s.edt_CategoriaEntradaExit(&s);
            olha(s);
        });
    }

    static std::vector<std::string> Distribuicao(Tela& s) {
        s.RxMDistribuicaoCusto->SetFiltered(false);
        return Linhas(*s.RxMDistribuicaoCusto, {"CodigoContaContabil", "ContaContabil", "Valor"});
    }
};

TEST_F(Vinculos, ALinkedOrderSpreadsTheDirectItemOverItsCostRows) {
    Ordem({{9101, 4}, {9102, 6}});
    Mapeia("10.25", [this](Tela& s) {
        ASSERT_TRUE(s.gbOrdemCompra->Visible());
        ASSERT_EQ(s.RxMemoryData->FieldByName("ProdutoPara").AsString(), "1101");
        s.AdicionaOrdem("2026/500");
        EXPECT_EQ(s.Memo_OrdemCompra->Lines.Count(), 1);
        EXPECT_EQ(s.Memo_OrdemCompra->Lines[0], "2026/500");
        EXPECT_EQ(s.ordemCompraDireta, 1);
        // Order mode: each cost row at its own value.
        EXPECT_EQ(Distribuicao(s), (std::vector<std::string>{"9101|MANUTENÇÃO|4,00", "9102|LIMPEZA|6,00"}));
        EXPECT_TRUE(s.GBDistribuicao->Visible());

        // The save's default: each group's share of the item's value, halves to even.
        s.RxMDistribuicaoCusto->EmptyTable();
        Executa("UPDATE KORVA_MAT.ITEM_COMPRA_CUSTO SET VALOR = 5");
        s.DistribuicaoPadraoOrdens();
        EXPECT_EQ(Distribuicao(s), (std::vector<std::string>{"9101|MANUTENÇÃO|5,12", "9102|LIMPEZA|5,12"}));
        // Rows already present keep the default away.
        s.DistribuicaoPadraoOrdens();
        EXPECT_EQ(s.RxMDistribuicaoCusto->RecordCount(), 2);

        // The order deleted: the memo follows.
        runner->Answer("Confirma exclusão do registro selecionado?", ui::mrYes);
        s.b_exclui_ordem->Click();
        EXPECT_EQ(s.Memo_OrdemCompra->Lines.Count(), 0);
        s.verificaOrdemCompraDireta();
        EXPECT_EQ(s.ordemCompraDireta, 0);
    });
}

// The linked orders decide the row's warehouse and direct application: a
// direct order by its item's application, the others by the item's purchase
// request; a warehouse of another company is never written.
TEST_F(Vinculos, TheLinkedOrdersDecideWarehouseAndDirectApplication) {
    Executa("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME) VALUES (3, 'FILIAL PARANÁ')");
    Executa("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_EMPRESA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES (1, 1101, 2)");
    Executa("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_EMPRESA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES (2, 1101, 3)");
    struct Caso {
        const char* nome;
        int ordemDireta;
        rtl::Variant tipoAplicacao, almoxarifadoItem;  // of the order's item
        rtl::Variant tipoSolicitacao, almoxarifadoSolicitacao;  // of its request (none when the type is null)
        int diretaMaterial;
        int direta, almoxarifado;  // expected on the row
    };
    const rtl::Variant nulo = rtl::Null();
    const Caso casos[] = {
        {"direct order, item applied at once", 1, rtl::Variant("A"), rtl::Variant(2), nulo, nulo, 0, 1, 2},
        {"direct order, item into stock", 1, rtl::Variant("E"), nulo, nulo, nulo, 1, 0, 1},
        {"direct order, no application: the material's", 1, nulo, nulo, nulo, nulo, 1, 1, 1},
        {"direct order, warehouse of another company", 1, rtl::Variant("A"), rtl::Variant(3), nulo, nulo, 0, 1, 1},
        {"request of direct application", 0, nulo, nulo, rtl::Variant(2), rtl::Variant(2), 0, 1, 2},
        {"request of another type", 0, nulo, nulo, rtl::Variant(1), nulo, 1, 0, 1},
        {"no request: the material's", 0, nulo, nulo, nulo, nulo, 1, 1, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"ORDEM_COMPRA", "ITEM_COMPRA", "SOLICITACAO_COMPRA"})
            Executa(std::string("DELETE FROM KORVA_MAT.") + t);
        Executa("UPDATE KORVA_MAT.MATERIAL SET APLICACAO_DIRETA = :d WHERE CODIGO_MATERIAL = 1101",
                {{"d", rtl::Variant(c.diretaMaterial)}});
        Ordem({}, c.ordemDireta);
        Executa("UPDATE KORVA_MAT.ITEM_COMPRA SET TIPO_APLICACAO = :t, CODIGO_ALMOXARIFADO = :a",
                {{"t", c.tipoAplicacao}, {"a", c.almoxarifadoItem}});
        if (!c.tipoSolicitacao.IsNull())
            Executa("INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ID_SOLICITACAO_COMPRA, ID_ITEM_COMPRA, CODIGO_MATERIAL,"
                    " TIPO, CODIGO_ALMOXARIFADO) VALUES (1, 7001, 1101, :t, :a)",
                    {{"t", c.tipoSolicitacao}, {"a", c.almoxarifadoSolicitacao}});
        Mapeia("10.25", [&](Tela& s) {
            ASSERT_EQ(s.RxMemoryData->FieldByName("CodigoAlmoxarifado").AsInteger(), 1);
            s.AdicionaOrdem("2026/500");
            EXPECT_EQ(s.ordemCompraDireta, c.ordemDireta);
            EXPECT_EQ(s.RxMemoryData->FieldByName("AplicacaoDireta").AsInteger(), c.direta);
            EXPECT_EQ(s.RxMemoryData->FieldByName("CodigoAlmoxarifado").AsInteger(), c.almoxarifado);
            EXPECT_EQ(s.cxGrid1DBBandedTableView1->ColumnByFieldName("AplicacaoDireta")->Editing(), c.direta == 0);
        });
        tela->Free();
        tela = nullptr;
    }
}

// Without orders the refresh of all rows keeps a warehouse of another
// company away, while the row's own handling falls back to the material's.
TEST_F(Vinculos, TheRefreshWritesOnlyTheCompanysWarehouse) {
    Executa("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME) VALUES (3, 'FILIAL PARANÁ')");
    Executa("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_EMPRESA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES (2, 1101, 3)");
    Mapeia("10.25", [this](Tela& s) {
        ASSERT_EQ(s.RxMemoryData->FieldByName("CodigoAlmoxarifado").AsInteger(), 1);
        Executa("UPDATE KORVA_MAT.MATERIAL SET CODIGO_ALMOXARIFADO = 3 WHERE CODIGO_MATERIAL = 1101");
        Executa("DELETE FROM KORVA_MAT.ESTOQUE WHERE CODIGO_MATERIAL = 1101 AND CODIGO_EMPRESA = 1");
        s.AtualizaMateriaisGrid();
        EXPECT_EQ(s.RxMemoryData->FieldByName("CodigoAlmoxarifado").AsInteger(), 1);
        s.rxmDataProdutoChange();
        EXPECT_EQ(s.RxMemoryData->FieldByName("CodigoAlmoxarifado").AsInteger(), 3);
    });
}

TEST_F(Vinculos, AnIncludedRowNeedsAValueOnceItHasAnAccount) {
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (3101, 1, 'DESPESAS GERAIS')");
    Mapeia("10.25", [](Tela& s) {
        s.BIncluirDistribuicao->Click();
        db::MemTable& t = *s.RxMDistribuicaoCusto;
        ASSERT_EQ(t.RecordCount(), 1);
        EXPECT_EQ(t.FieldByName("Valor").AsFloat(), 0);
        EXPECT_EQ(t.FieldByName("ProdutoPara").AsString(), "1101");
        t.Edit();
        t.FieldByName("CodigoContaContabil").SetAsFloat(3101);
        EXPECT_EQ(t.FieldByName("ContaContabil").AsString(), "DESPESAS GERAIS");
        try {
            t.Post();
            ADD_FAILURE() << "posted without a value";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message, "É necessário informar o Valor! ");
        }
        t.FieldByName("Valor").SetAsFloat(10.25);
        t.Post();
        // An unknown account is refused with its box; the row keeps the old one.
        t.Edit();
        EXPECT_THROW(t.FieldByName("CodigoContaContabil").SetAsFloat(3999), rtl::EAbort);
        t.Cancel();
        EXPECT_EQ(t.FieldByName("CodigoContaContabil").AsFloat(), 3101);
        s.BExcluirDistribuicao->Click();
        EXPECT_TRUE(t.IsEmpty());
    });
}

// The warehouse button lists each of the company's warehouses that stock the
// row's material once, however many other materials they stock.
TEST_F(Vinculos, TheWarehouseButtonListsEachWarehouseOnce) {
    Executa("DELETE FROM KORVA_MAT.ESTOQUE WHERE CODIGO_EMPRESA = 1 AND CODIGO_ALMOXARIFADO = 1"
            " AND CODIGO_MATERIAL IN (1102, 1103)");
    for (int material : {1102, 1103})
        Executa("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_EMPRESA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) VALUES (1, :m, 1)",
                {{"m", rtl::Variant(material)}});
    Mapeia("10.25", [this](Tela& s) {
        ASSERT_EQ(s.RxMemoryData->FieldByName("CodigoAlmoxarifado").AsInteger(), 1);
        std::vector<std::string> listados;
        runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) listados.push_back(d.Query->Fields(0).AsString());
            f.ModalResult.Set(ui::mrCancel);
        });
        ui::GridBandedTableView* v = s.cxGrid1DBBandedTableView1;
        v->ClickCellButton(s.RxMemoryData->RecNo() - 1, v->ColumnByFieldName("CodigoAlmoxarifado"));
        ASSERT_FALSE(listados.empty());
        std::vector<std::string> unicos = listados;
        std::sort(unicos.begin(), unicos.end());
        unicos.erase(std::unique(unicos.begin(), unicos.end()), unicos.end());
        EXPECT_EQ(listados.size(), unicos.size());
    });
}

// The situation buttons list the ICMS situations and the entry ones of IPI
// and PIS/COFINS, and write the chosen code into the row.
TEST_F(Vinculos, TheSituationButtonsOfferTheirEntryCodesAndWriteTheChoice) {
    // The rules would own these columns: the clerk maps them by hand here.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    Executa("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO,"
            " CODIGO_TIPO_TRIBUTACAO) VALUES (1, 'OPERAÇÃO TRIBUTÁVEL', 'S', 1)");
    Mapeia("10.25", [&](Tela& s) {
        ui::GridBandedTableView* v = s.cxGrid1DBBandedTableView1;
        struct Caso {
            const char* campo;
            const char* oferecido;  // a code the list must hold, and the one chosen
            const char* ausente;    // an exit code it must not hold, or nullptr
        };
        const Caso casos[] = {{"IcmsPara", "060", nullptr}, {"IpiPara", "003", "050"}, {"CofinsPara", "70", "1"}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.campo);
            std::vector<std::string> lista;
            runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
                auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
                for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                    lista.push_back(rtl::Trim(d.Query->Fields(0).AsString()));
                ASSERT_TRUE(d.Query->Locate(d.Query->Fields(0).FieldName(), {rtl::Variant(std::string(c.oferecido))}));
                ui::Application->UserClick(d.B_OK);
            });
            v->ClickCellButton(s.RxMemoryData->RecNo() - 1, v->ColumnByFieldName(c.campo));
            EXPECT_NE(std::find(lista.begin(), lista.end(), c.oferecido), lista.end());
            if (c.ausente) { EXPECT_EQ(std::find(lista.begin(), lista.end(), c.ausente), lista.end()); }
            EXPECT_EQ(rtl::Trim(s.RxMemoryData->FieldByName(c.campo).AsString()), c.oferecido);
        }
    });
}

// The cost-object button (and F3 on its cell) fills the row from the search;
// the row's distributed expenses are those of the item's rows.
TEST_F(Vinculos, TheDistributionGridsLookupAndTheItemsDistributedExpenses) {
    Mapeia("10.25", [this](Tela& s) {
        db::MemTable& t = *s.RxMDistribuicaoCusto;
        s.BIncluirDistribuicao->Click();
        ASSERT_EQ(t.RecordCount(), 1);
        std::vector<std::string> listados;
        runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) listados.push_back(d.Query->Fields(0).AsString());
            ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(20)}));
            ui::Application->UserClick(d.B_OK);
        });
        ui::GridColumn* objeto = s.view_Distribuicao->ColumnByFieldName("CodigoObjetoCusto");
        s.view_Distribuicao->SetFocusedColumn(objeto);
        ui::Word f3 = ui::VK_F3;
        s.grdDistribuicao->OnKeyDown(s.grdDistribuicao, f3, 0);
        // Only the active cost objects of the user.
        EXPECT_EQ(listados, (std::vector<std::string>{"10", "20"}));
        EXPECT_EQ(t.FieldByName("CodigoObjetoCusto").AsString(), "20");
        EXPECT_EQ(t.FieldByName("ObjetoCusto").AsString(), "PRODUÇÃO");
        t.Post();

        // Two rows of the item with their expenses: both count.
        t.Edit();
        t.FieldByName("VALOR_DESPESA").SetAsFloat(30);
        t.FieldByName("Valor").SetAsFloat(30);
        t.Post();
        s.BIncluirDistribuicao->Click();
        t.Edit();
        t.FieldByName("VALOR_DESPESA").SetAsFloat(20);
        t.FieldByName("Valor").SetAsFloat(100);
        t.Post();
        s.AtualizaDistribuicaoDespesa();
        EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_DISTRIBUIDO").AsFloat(), 50);
        EXPECT_DOUBLE_EQ(t.FieldByName("A_DISTRIBUIR").AsFloat(), 50);
        EXPECT_EQ(t.State(), db::dsEdit);
        t.Cancel();
    });
}

// The demo supplier's open direct order: linked from the order list, its
// heating element is applied at once and spread over the order's two cost
// rows, each with the item's whole IPI; the switch goes into stock.
TEST_F(Vinculos, TheDemoSuppliersDirectOrder) {
    // Not a direct-application material by itself: the order's item decides.
    Executa("UPDATE KORVA_MAT.MATERIAL SET APLICACAO_DIRETA = 0 WHERE CODIGO_MATERIAL = 1101");
    runner->Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
    Cria(Valor("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4403"), "NFE",
         Valor("SELECT CHAVE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4403"));
    tela->codigo_fornecedor = 315;
    Mostra([this](Tela& s) {
        s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
        s.edt_CategoriaEntrada->Text = "30";
        s.edt_CategoriaEntradaExit(&s);
        ASSERT_EQ(s.RxMemoryData->RecordCount(), 2);
        ASSERT_EQ(s.RxMTitulos->RecordCount(), 2);
        std::vector<std::string> ordens;
        runner->OnForm("TF_PesquisaGlobal", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal&>(f);
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                ordens.push_back(d.Query->FieldByName("Documento").AsString());
            ASSERT_TRUE(d.Query->Locate("Documento", {rtl::Variant("2026/504")}));
            ui::Application->UserClick(d.B_OK);
        });
        const size_t mensagens = runner->Messages().size();
        ui::Application->UserClick(s.b_add_ordem);
        EXPECT_EQ(runner->Messages().size(), mensagens);
        EXPECT_EQ(ordens, (std::vector<std::string>{"2026/504"}));
        EXPECT_EQ(Linhas(*s.RxMemoryOrdemCompra,
                         {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "CODIGO_EMPENHO", "PRAZO_PAGAMENTO"}),
                  (std::vector<std::string>{"2026|504|4103|30 DIAS / 60 DIAS"}));
        EXPECT_EQ(s.ordemCompraDireta, 1);
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoPara", "AplicacaoDireta", "CodigoAlmoxarifado"}),
                  (std::vector<std::string>{"1101|1|1", "1103|0|1"}));
        s.RxMDistribuicaoCusto->SetFiltered(false);
        EXPECT_EQ(Linhas(*s.RxMDistribuicaoCusto, {"ProdutoPara", "CodigoContaContabil", "CodigoObjetoCusto", "Valor"}),
                  (std::vector<std::string>{"1101|4103|9101|715,00", "1101|4103|9102|495,00"}));
        // The group follows the current item: hidden on the stock item, its
        // rows kept; shown again, filtered, on the direct one.
        ASSERT_TRUE(s.RxMemoryData->Locate("ProdutoPara", {rtl::Variant("1103")}));
        EXPECT_FALSE(s.GBDistribuicao->Visible());
        EXPECT_TRUE(s.cxGrid1DBBandedTableView1->ColumnByFieldName("AplicacaoDireta")->Editing());
        ASSERT_TRUE(s.RxMemoryData->Locate("ProdutoPara", {rtl::Variant("1101")}));
        EXPECT_TRUE(s.GBDistribuicao->Visible());
        EXPECT_FALSE(s.cxGrid1DBBandedTableView1->ColumnByFieldName("AplicacaoDireta")->Editing());
        EXPECT_EQ(s.RxMDistribuicaoCusto->RecordCount(), 2);
    });
}

TEST_F(Vinculos, TripExpensesAndFreightDefaults) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_DESPESA_VIAGEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    const auto editaveis = [](Tela& s) {
        std::vector<bool> r;
        for (const char* c : {"CodigoContaContabil", "CodigoObjetoCusto", "Valor"})
            r.push_back(s.view_Distribuicao->ColumnByFieldName(c)->Editing());
        return r;
    };
    Mapeia("10.25", [&](Tela& s) {
        // The trip dialog fills account, cost object and value: not the grid.
        EXPECT_EQ(editaveis(s), (std::vector<bool>{false, false, false}));
        // The row is typed in the trip dialog, which shows what is left of the
        // product; leaving it with "Sair" leaves no row.
        bool aberto = false;
        double aDistribuir = -1;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3", [&](ui::Form& f) {
            aberto = true;
            aDistribuir = s.RxMDistribuicaoCusto->FieldByName("A_DISTRIBUIR").AsFloat();
            ui::Application->UserClick(static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3&>(f).B_Sair);
        });
        s.BIncluirDistribuicaoClick();
        EXPECT_TRUE(aberto);
        EXPECT_DOUBLE_EQ(aDistribuir, s.RxMemoryData->FieldByName("ProdutoValorLiquido").AsFloat());
        EXPECT_TRUE(s.RxMDistribuicaoCusto->IsEmpty());
    });
    tela->Free();
    tela = nullptr;
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_DESPESA_VIAGEM = 0, FRETE = 1, EMPENHO_FRETE = 9102,"
            " OBJETO_CUSTO_FRETE = NULL WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    Mapeia("10.25", [&](Tela& s) {
        EXPECT_EQ(editaveis(s), (std::vector<bool>{true, true, true}));
        s.DistribuicaoFrete();
        ASSERT_EQ(s.RxMDistribuicaoCusto->RecordCount(), 1);
        EXPECT_EQ(s.RxMDistribuicaoCusto->FieldByName("CodigoContaContabil").AsFloat(), 9102);
        EXPECT_DOUBLE_EQ(s.RxMDistribuicaoCusto->FieldByName("Valor").AsFloat(),
                         s.RxMemoryData->FieldByName("ProdutoValorLiquido").AsFloat());
        s.DistribuicaoFrete();
        EXPECT_EQ(s.RxMDistribuicaoCusto->RecordCount(), 1);
    });
}

TEST_F(Vinculos, AContractInstalmentIsDueOnOrAfterTheEntryDate) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTRATO_DESPESA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    Executa("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (44, 'LIMPEZA ANUAL', 9810)");
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
            " DATA_EMISSAO, DATA_VENCIMENTO, NUMERO_TITULO, VALOR, ID_CONTRATO)"
            " VALUES (88001, 1, 9810, TO_DATE('01/11/2026', 'DD/MM/YYYY'), TO_DATE('19/11/2026', 'DD/MM/YYYY'),"
            " 'CT-3', 1500, 44)");
    Mapeia("10.25", [this](Tela& s) {
        ASSERT_TRUE(s.gbContratoDespesas->Visible());
        // F3 in the field runs its search, the choice its exit check.
        runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
            ASSERT_EQ(d.Query->RecordCount(), 1);
            ui::Application->UserClick(d.B_OK);
        });
        ui::Application->UserFocus(s.edtContrato);
        ui::Application->UserKey(ui::VK_F3);
        EXPECT_EQ(s.edtContrato->Text(), "44");
        EXPECT_EQ(s.txtContrato->Caption(), "LIMPEZA ANUAL");
        // A disabled button: F3 opens nothing.
        s.btnParcela->Enabled = false;
        ui::Application->UserFocus(s.edtParcela);
        ui::Application->UserKey(ui::VK_F3);
        EXPECT_EQ(s.edtParcela->Text(), "");
        s.btnParcela->Enabled = true;
        // A number that is no instalment changes nothing.
        s.edtParcela->Text = "CT-9";
        s.edtParcelaExit();
        EXPECT_EQ(s.edtValorContrato->Text(), "");
        EXPECT_EQ(s.edtParcela->Text(), "CT-9");
        s.edtParcela->Text = "CT-3";
        s.edtParcelaExit();
        EXPECT_EQ(s.NumeroTitulo, "CT-3");
        EXPECT_EQ(s.edtValorContrato->Text(), "1.500,00");
        EXPECT_EQ(static_cast<long>(s.edtDataVencimento->Date()), static_cast<long>(rtl::EncodeDate(2026, 11, 19)));
        EXPECT_TRUE(s.edtDataVencimentoExit());
        s.edtDataVencimento->Date = rtl::EncodeDate(2026, 11, 18);
        EXPECT_FALSE(s.edtDataVencimentoExit());
        ASSERT_FALSE(runner->Messages().empty());
        EXPECT_EQ(runner->Messages().back().Text,
                  "Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do "
                  "título do contrato!");
    });
}

}  // namespace
}  // namespace tela_teste
