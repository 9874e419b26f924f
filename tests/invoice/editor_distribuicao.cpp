// The financial distribution of an item as a clerk spreads it: the balance
// that refuses or proposes a new line, the checks of a line in their order,
// the fuel data of a vehicle, the account that fixes its cost object, the
// allocation-table import and the deletion that frees a trip expense.
#include <functional>
#include <vector>

#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

using Linha = korva::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;

// Fixture for the distribution lines, with three ways to reach them. LinhaGravada stores a line by
// SQL, NaNovaLinha goes through the dialog, and the checks at posting are tested straight on
// Q_Objeto_Custo_Empenho after ReabreDistribuicao.
class Distribuicao : public ItemNovo {
protected:
    void SetUp() override {
        ItemNovo::SetUp();
        // Written before any item is opened. Tests that need more rules set further columns on
        // this same category row.
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }
    // A line of the item of invoice `nota` (material 1001, warehouse 1).
    void LinhaGravada(double id, double nota, double item, double valor, const std::string& extra = "",
                      const std::string& valores = "") {
        // The SQL insert goes past the checks that run when the editor posts a line, which is how
        // a test can store 130 on an item of 100. `extra` and `valores` extend the two lists in
        // step, each starting with a comma.
        Executa("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
                " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, VALOR" +
                    extra + ") VALUES (:id, :item, :nota, 1001, 1, 4101, :valor" + valores + ")",
                {{"id", rtl::Variant(id)}, {"item", rtl::Variant(item)}, {"nota", rtl::Variant(nota)},
                 {"valor", rtl::Variant(valor)}});
    }
    // The distribution lives on TabSheet2, and its buttons are clicked only after the tab has been
    // selected.
    static void AbreAba(ItemEditor& i) {
        ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(i.TabSheet2); });
    }
    // "Adiciona" on the tab of item `item` of invoice `nota`, `sessao` run on
    // the standard line dialog; the line is dropped afterwards.
    void NaNovaLinha(double nota, double item, const std::function<void(Linha&)>& sessao) {
        // The handler is registered before the item opens, because the click on "Adiciona" brings
        // the dialog up and something has to be waiting for it.
        runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo", [&](ui::Form& f) {
            auto& d = static_cast<Linha&>(f);
            sessao(d);
            // A session may already have posted or cancelled the line itself, so the cancel
            // depends on the state.
            if (d.MainTable->State() != db::dsBrowse) d.MainTable->Cancel();
            f.ModalResult.Set(ui::mrCancel);
        });
        // `nota` serves as the invoice's key and as its number, so callers have to create it as
        // Nota(n, n).
        NoItem(nota, static_cast<int>(nota), item, [&](Editor&, ItemEditor& i) {
            AbreAba(i);
            ui::Application->UserClick(i.b_add_obj_custo_empenho);
            // The item may or may not have gone into edit through the click; only a row in edit or
            // insert is cancelled.
            if (i.MainTable->State() != db::dsBrowse) i.MainTable->Cancel();
        });
    }
};

TEST_F(Distribuicao, AFullyDistributedItemRefusesANewLineAndAnOverDistributedOneProposesTheNegativeRest) {
    struct Caso {
        double distribuido;
        bool abre;
        double proposto;
    };
    // The item is worth 100. With 100 distributed nothing is left and the dialog stays closed;
    // with 130 the rest is 100 - 130 = -30, and that is proposed.
    const Caso casos[] = {{100, false, 0}, {130, true, -30}};
    double nota = 9801;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.distribuido);
        NovaNota(Nota(nota, static_cast<int>(nota)));
        Item(nota * 100 + 1, nota);
        LinhaGravada(nota * 10, nota, nota * 100 + 1, c.distribuido);
        bool aberto = false;
        // 999 is a value no case expects, so a handler that never ran cannot pass for a proposal.
        double proposto = 999;
        // NaNovaLinha is not used here because the test has to record whether the dialog opened at
        // all.
        runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo", [&](ui::Form& f) {
            aberto = true;
            proposto = static_cast<Linha&>(f).MainTable->FieldByName("VALOR").AsFloat();
            static_cast<Linha&>(f).MainTable->Cancel();
            f.ModalResult.Set(ui::mrCancel);
        });
        // The object left from the previous pass is freed and the pointer cleared, because the
        // next pass tests that pointer again.
        if (registro) registro->Free();
        registro = nullptr;
        NoItem(nota, static_cast<int>(nota), nota * 100 + 1, [&](Editor&, ItemEditor& i) {
            AbreAba(i);
            ui::Application->UserClick(i.b_add_obj_custo_empenho);
            if (i.MainTable->State() != db::dsBrowse) i.MainTable->Cancel();
        });
        EXPECT_EQ(aberto, c.abre);
        if (c.abre) {
            EXPECT_DOUBLE_EQ(proposto, c.proposto);
        }
        if (!c.abre) {
            // The ASSERT has to come first: back() on an empty vector is undefined.
            ASSERT_FALSE(runner->MessageTexts().empty());
            EXPECT_EQ(runner->MessageTexts().back(), "Não há mais Saldo a ser Distribuído!!!");
        }
        nota += 1;
    }
}

TEST_F(Distribuicao, TheLineChecksRunInOrderWithTheirTexts) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    // This asset is written off as of yesterday and tied to cost object 9101. The last case uses
    // that tie: it names a sound asset but this cost object.
    Executa("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, DESCRICAO, DATA_BAIXA, CODIGO_OBJETO_CUSTO)"
            " VALUES (98101, 9810, 1, 'TRATOR VENDIDO', TRUNC(SYSDATE) - 1, 9101)");
    Executa("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, DESCRICAO) VALUES (98102, 9811, 1, 'PLANTADEIRA')");
    NovaNota(Nota(9811, 9811));
    Item(981101, 9811);
    struct Caso {
        const char* nome;
        double valor;
        rtl::Variant bem;
        rtl::Variant objeto;
        const char* texto;
    };
    // Each row breaks one rule and satisfies those above it. 150 exceeds the item's 100, while the
    // later rows stay at 50 and so get past the balance check.
    const Caso casos[] = {
        {"above the balance", 150, rtl::Variant(9811), rtl::Null(), "Valor maior que saldo a ser Distribuído!"},
        {"no asset", 50, rtl::Null(), rtl::Null(), "É obrigatório a escolha de um patrimônio!"},
        {"written-off asset", 50, rtl::Variant(9810), rtl::Null(),
         "OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique."},
        {"cost object of a written-off asset", 50, rtl::Variant(9811), rtl::Variant(9101),
         "OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está vinculado a um Bem que já foi baixado. Por favor "
         "verifique."},
    };
    NoItem(9811, 9811, 981101, [&](Editor&, ItemEditor& i) {
        AbreAba(i);
        // The line query is filled here, so that the test can insert into it without the dialog.
        i.ReabreDistribuicao();
        db::Query& l = *i.Q_Objeto_Custo_Empenho;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            l.Insert();
            l.FieldByName("CODIGO_EMPENHO").SetAsInteger(4101);
            l.FieldByName("VALOR").SetAsFloat(c.valor);
            l.FieldByName("CODIGO_BEM").SetValue(c.bem);
            l.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(c.objeto);
            // Clears the messages of the previous case, so that [0] is the first one this Post
            // shows.
            runner->ClearRecord();
            // EAbort stops the Post and the line stays in insert, which is why each case ends with
            // a cancel.
            EXPECT_THROW(l.Post(), rtl::EAbort);
            ASSERT_FALSE(runner->MessageTexts().empty());
            EXPECT_EQ(runner->MessageTexts()[0], c.texto);
            l.Cancel();
        }
        i.MainTable->Cancel();
    });
}

TEST_F(Distribuicao, AWorkOrderCategoryAsksForTheOrderAndItsQuantityUnlessTheInvoiceIsClosed) {
    // The category asks for a work order of type 'M' on direct application; the rule is checked
    // when the line is posted.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1, TIPO_OS_APLICACAO_DIRETA = 'M'"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    NovaNota(Nota(9815, 9815));
    Item(981501, 9815);
    NoItem(9815, 9815, 981501, [&](Editor& e, ItemEditor& i) {
        AbreAba(i);
        i.ReabreDistribuicao();
        db::Query& l = *i.Q_Objeto_Custo_Empenho;
        const struct {
            rtl::Variant ordem, quantidade;
            const char* texto;  // null: stored
        } casos[] = {
            {rtl::Null(), rtl::Variant(2), "Atenção! A categoria exige que seja informada a ordem de serviço na "
                                            "distribuição financeira do item!"},
            {rtl::Variant(3301), rtl::Null(), "Atenção! A categoria exige que seja informada a quantidade executada "
                                               "da ordem de serviço na distribuição financeira do item!"},
            {rtl::Variant(3301), rtl::Variant(2), nullptr},
        };
        // The order is checked before its quantity. The last row gives both, and its line is
        // stored and stays until CancelUpdates.
        for (const auto& c : casos) {
            l.Insert();
            l.FieldByName("CODIGO_EMPENHO").SetAsInteger(4101);
            l.FieldByName("VALOR").SetAsFloat(10);
            l.FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").SetValue(c.ordem);
            l.FieldByName("QUANTIDADE_OS_MANUTENCAO").SetValue(c.quantidade);
            runner->ClearRecord();
            if (c.texto) {
                EXPECT_THROW(l.Post(), rtl::EAbort);
                ASSERT_FALSE(runner->MessageTexts().empty());
                EXPECT_EQ(runner->MessageTexts()[0], c.texto);
                l.Cancel();
            } else {
                EXPECT_NO_THROW(l.Post());
            }
        }
        // A closed invoice asks for neither.
        db::Dataset& cab = *e.MainTable;
        // A field can only be set on a row in edit, and the header may still be browsing.
        if (cab.State() == db::dsBrowse) cab.Edit();
        // The status is changed in the open header only and never posted; the cancel further down
        // takes it back.
        cab.FieldByName("SITUACAO").SetAsString("F");
        // Neither order nor quantity is set this time, the same gap that was refused twice above.
        l.Insert();
        l.FieldByName("CODIGO_EMPENHO").SetAsInteger(4101);
        l.FieldByName("VALOR").SetAsFloat(10);
        EXPECT_NO_THROW(l.Post());
        // A plain cancel reaches the current line only; this discards the lines already posted but
        // still held as cached updates.
        l.CancelUpdates();
        cab.Cancel();
        i.MainTable->Cancel();
    });
}

TEST_F(Distribuicao, AnAccountWithOneCostObjectFixesItAndAnotherCostObjectIsRefusedOnTheUnifiedChart) {
    // The link between account and cost object is tested on the unified chart, so this is set
    // before the item opens.
    Executa("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1");
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO, POSSUI_CENTRO_CUSTO, CODIGO_GRUPO_EMPENHO)"
            " VALUES (4101, 1, 'INSUMOS DE PRODUÇÃO', 1, 1)");
    // With a single cost object linked, the account leaves no choice: 9101 is filled in and the
    // field locked.
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (4101, 9101)");
    NovaNota(Nota(9821, 9821));
    Item(982101, 9821);
    NoItem(9821, 9821, 982101, [&](Editor&, ItemEditor& i) {
        AbreAba(i);
        i.ReabreDistribuicao();
        db::Query& l = *i.Q_Objeto_Custo_Empenho;
        // The shared dialog object is used without being shown, to call its account check
        // directly.
        Linha& d = *korva::F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
        l.Insert();
        l.FieldByName("CODIGO_EMPENHO").SetAsInteger(4101);
        l.FieldByName("VALOR").SetAsFloat(50);
        // The check writes into the dialog's MainTable, so that has to be the query with the line
        // in insert; otherwise 9101 would have no row to go to.
        d.MainTable = &l;
        d.verifica_conta_contabil(4101);
        EXPECT_EQ(l.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 9101);
        EXPECT_FALSE(d.b_objeto_custo->Enabled());
        EXPECT_TRUE(d.DBEdit1->ReadOnly());
        // Posting must accept the cost object that was filled in and leave it unchanged.
        l.Post();
        EXPECT_EQ(l.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 9101);
        // A second allowed cost object opens the choice; one not linked to the account is refused.
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)"
                " VALUES (4101, 9102)");
        l.Insert();
        l.FieldByName("CODIGO_EMPENHO").SetAsInteger(4101);
        l.FieldByName("VALOR").SetAsFloat(10);
        // 20 is neither of the two linked cost objects, 9101 and 9102.
        l.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(20);
        runner->ClearRecord();
        EXPECT_THROW(l.Post(), rtl::EAbort);
        ASSERT_FALSE(runner->MessageTexts().empty());
        EXPECT_EQ(runner->MessageTexts()[0], "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
        l.Cancel();
        // The refused line was dropped by the cancel above; this also drops the first line, which
        // was posted.
        l.CancelUpdates();
        i.MainTable->Cancel();
    });
}

TEST_F(Distribuicao, OnTheUnifiedChartTheAccountMustBeALeafOfTheCompanyAndOfTheRelatedInvoicesCosts) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1");
    // Both accounts are stored alike. What sets them apart is the child inserted next, which makes
    // 4103 a parent.
    for (int conta : {4101, 4103})
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
                " VALUES (:c, 1, 'CONTA', 1)",
                {{"c", rtl::Variant(conta)}});
    // 4103 has an account below it: no entries go to it.
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO, CONTA_PAI) VALUES (41031, 1, 'FILHA', 4103)");
    const std::string invalida =
        "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
        "configurá-la no cadastro de Plano de Contas! ";
    struct Caso {
        const char* nome;
        int conta;
        bool relacionada;  // the invoice refers to another whose costs went to 4102 only
        bool aceita;
    };
    // The first and the last case use the same account 4101, so the refusal of the last one comes
    // from the related invoice alone.
    const Caso casos[] = {
        {"a leaf of the company", 4101, false, true},
        {"an account with children", 4103, false, false},
        {"not in the related invoice's costs", 4101, true, false},
    };
    double nota = 9891;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        NovaNota(Nota(nota, static_cast<int>(nota)));
        Item(nota * 100 + 1, nota);
        // Related invoice 20012 gets a cost on 4102 only. The rows hang on this case's invoice, so
        // the cases before it do not see them.
        if (c.relacionada) {
            Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA,"
                    " NOTA_ENTRADA_RELACIONADA) VALUES (:id, :n, 20012)",
                    {{"id", rtl::Variant(nota)}, {"n", rtl::Variant(nota)}});
            Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA,"
                    " CODIGO_CONTA_CONTABIL, VALOR) VALUES (:id, 20012, 4102, 10)",
                    {{"id", rtl::Variant(nota)}});
        }
        if (registro) registro->Free();
        registro = nullptr;
        NoItem(nota, static_cast<int>(nota), nota * 100 + 1, [&](Editor&, ItemEditor& i) {
            AbreAba(i);
            i.ReabreDistribuicao();
            db::Query& l = *i.Q_Objeto_Custo_Empenho;
            // Each pass opens a new editor with its own query, so the shared dialog has to be
            // pointed at it again.
            korva::F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo->MainTable = &l;
            l.Insert();
            l.FieldByName("CODIGO_EMPENHO").SetAsInteger(c.conta);
            l.FieldByName("VALOR").SetAsFloat(10);
            runner->ClearRecord();
            if (c.aceita) {
                EXPECT_NO_THROW(l.Post());
            } else {
                EXPECT_THROW(l.Post(), rtl::EAbort);
                ASSERT_FALSE(runner->MessageTexts().empty());
                EXPECT_EQ(runner->MessageTexts().back(), invalida);
            }
            // A refused line is still in insert here, an accepted one is already posted, so the
            // cancel depends on the state and CancelUpdates clears the rest.
            if (l.State() != db::dsBrowse) l.Cancel();
            l.CancelUpdates();
            i.MainTable->Cancel();
        });
        nota += 1;
    }
}

TEST_F(Distribuicao, TheWorkOrderMustBeOneBehindTheInvoicesPurchaseOrders) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1, TIPO_OS_APLICACAO_DIRETA = 'M'"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    NovaNota(Nota(9816, 9816));
    Item(981601, 9816);
    // The path to the work order runs from the invoice to the delivered purchase order 816, from
    // there by year and process 77 to the purchase request, and the request names work order 3302.
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ANO_COTACAO, PROCESSO)"
            " VALUES (2026, 816, 2026, 77)");
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)"
            " VALUES (9816, 2026, 816)");
    Executa("INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ID_SOLICITACAO_COMPRA, ANO_PROCESSO, PROCESSO,"
            " SEQUENCIAL_ORDEM_SERVICO) VALUES (98161, 2026, 77, 3302)");
    NoItem(9816, 9816, 981601, [&](Editor&, ItemEditor& i) {
        AbreAba(i);
        i.ReabreDistribuicao();
        db::Query& l = *i.Q_Objeto_Custo_Empenho;
        // 3301 is not on that path and is refused, although order and quantity are both given;
        // 3302 is accepted with the same quantity.
        for (int ordem : {3301, 3302}) {
            SCOPED_TRACE(ordem);
            l.Insert();
            l.FieldByName("CODIGO_EMPENHO").SetAsInteger(4101);
            l.FieldByName("VALOR").SetAsFloat(10);
            l.FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").SetAsInteger(ordem);
            l.FieldByName("QUANTIDADE_OS_MANUTENCAO").SetAsFloat(1);
            runner->ClearRecord();
            if (ordem == 3301) {
                EXPECT_THROW(l.Post(), rtl::EAbort);
                ASSERT_FALSE(runner->MessageTexts().empty());
                EXPECT_EQ(runner->MessageTexts()[0],
                          "Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do "
                          "item que esteja relacionado com as Orden(s) de Compra(s) informado(s) na Nota de Entrada!");
                l.Cancel();
            } else {
                EXPECT_NO_THROW(l.Post());
            }
        }
        l.CancelUpdates();
        i.MainTable->Cancel();
    });
}

TEST_F(Distribuicao, ANewLineProposesTheFirstWorkOrderBehindThePurchaseOrdersAndTheItemsQuantity) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1, TIPO_OS_APLICACAO_DIRETA = 'M'"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    NovaNota(Nota(9817, 9817));
    Item(981701, 9817);
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ANO_COTACAO, PROCESSO)"
            " VALUES (2026, 817, 2026, 78)");
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)"
            " VALUES (9817, 2026, 817)");
    // 3304 is inserted before 3303, so the expected 3303 follows from its lower number and key and
    // not from the order of insertion.
    for (int ordem : {3304, 3303})
        Executa("INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ID_SOLICITACAO_COMPRA, ANO_PROCESSO, PROCESSO,"
                " SEQUENCIAL_ORDEM_SERVICO) VALUES (:id, 2026, 78, :os)",
                {{"id", rtl::Variant(ordem * 10)}, {"os", rtl::Variant(ordem)}});
    // Only 3303 gets a description here; the dialog shows it in DESC_ORDEM_SERVICO.
    Executa("INSERT INTO KORVA_MAN.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, DESCRICAO_ORDEM_SERVICO, DATA_ABERTURA)"
            " VALUES (3303, 'TROCA DE ROLAMENTOS DO SECADOR', TRUNC(SYSDATE) - 4)");
    // The values are copied out while the dialog is open, since the line is cancelled as soon as
    // the session returns.
    bool grupo = false;
    std::string ordem, quantidade, descricao;
    NaNovaLinha(9817, 981701, [&](Linha& d) {
        grupo = d.grpManutencaoIndustrial->Visible();
        ordem = d.MainTable->FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").AsString();
        quantidade = d.MainTable->FieldByName("QUANTIDADE_OS_MANUTENCAO").AsString();
        descricao = d.MainTable->FieldByName("DESC_ORDEM_SERVICO").AsString();
    });
    EXPECT_TRUE(grupo);
    EXPECT_EQ(ordem, "3303");
    // The whole quantity of the item is proposed.
    EXPECT_EQ(quantidade, "10");
    EXPECT_EQ(descricao, "TROCA DE ROLAMENTOS DO SECADOR");
}

TEST_F(Distribuicao, TheServerSpreadsTheLinesAgainOverTheItemsValue) {
    NovaNota(Nota(9881, 9881));
    Item(988101, 9881);
    // The two lines come to 60 of the item's 100, so they no longer match its value and keep only
    // their proportion of 2 to 1.
    LinhaGravada(98811, 9881, 988101, 40);
    LinhaGravada(98812, 9881, 988101, 20);
    NoItem(9881, 9881, 988101, [&](Editor&, ItemEditor& i) {
        AbreAba(i);
        i.AtualizarDistribuicaoFinanceira();
        EXPECT_EQ(i.Q_Objeto_Custo_Empenho->RecordCount(), 2);
        i.MainTable->Cancel();
    });
    // 40 / 60 x 100 = 66.67 and 20 / 60 x 100 = 33.33, which add up to 100 again. The figures are
    // read after the item was cancelled, so the cancel does not undo the server's work. The
    // decimal comma is that of the database session.
    EXPECT_EQ(Valor("SELECT MAX(VALOR) || ' ' || MIN(VALOR) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9881"),
              "66,67 33,33");
}

TEST_F(Distribuicao, ADirectApplicationLineTakesOnlyTheAccountsOfTheMaterialsGroup) {
    // Ties the material to the group inserted next, whose one account is 4101 and which does not
    // admit the other consumption accounts.
    Executa("UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = 20, CODIGO_GRUPO = 29 WHERE CODIGO_MATERIAL = 1001");
    Executa("INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO, CODIGO_EMPENHO,"
            " PERMITE_TODAS_CONTAS_CONSUMO) VALUES (20, 29, 'ADUBOS', 4101, 0)");
    NovaNota(Nota(9871, 9871));
    Item(987101, 9871, ", APLICACAO_DIRETA", ", 1");
    std::vector<std::string> textos;
    std::string descricao;
    NaNovaLinha(9871, 987101, [&](Linha& d) {
        // Drops whatever opening the dialog may have shown, so that the count below covers the
        // typed account alone.
        runner->ClearRecord();
        DigitaCampo(d.DBEdit2, "4103", d.DBEdit3);  // not the group's account
        // Saved before the second account is typed; otherwise a message from that one would be
        // counted too.
        textos = runner->MessageTexts();
        DigitaCampo(d.DBEdit2, "4101", d.DBEdit3);
        descricao = d.MainTable->FieldByName("DESCRICAO_EMPENHO").AsString();
    });
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_EQ(textos[0], "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no grupo "
                         "familia deste material! Verifique o cadastro de Conta Contábil!");
    // Compared with the server's own description, so the test does not depend on the wording in
    // the demo data.
    EXPECT_EQ(descricao, Valor("SELECT DESCRICAO FROM KORVA_GER.EMPENHO WHERE CODIGO_EMPENHO = 4101"));
}

TEST_F(Distribuicao, TheAssetMustBeFleetEquipmentOrAnIndustrialObjectOfTheCompany) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, DESCRICAO) VALUES (98901, 9890, 1, 'MOINHO')");
    // This row makes asset 9890 an industrial object. Asset 9891 gets no such row and no fleet row
    // either, so the search must not find it.
    Executa("INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (CODIGO_OBJETO_INDUSTRIA, ID_BEM, DESCRICAO) VALUES (1, 98901, 'MOINHO')");
    Executa("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, DESCRICAO) VALUES (98902, 9891, 1, 'MESA')");
    NovaNota(Nota(9889, 9889));
    Item(988901, 9889);
    std::vector<std::string> moinho, mesa;
    std::string descricao;
    NaNovaLinha(9889, 988901, [&](Linha& d) {
        runner->ClearRecord();
        DigitaCampo(d.DBEdit4, "9890", d.DBEdit3);
        moinho = runner->MessageTexts();
        descricao = d.MainTable->FieldByName("DESCRICAO_BEM").AsString();
        // Separates the messages of the two assets; each vector is expected to hold exactly one.
        runner->ClearRecord();
        DigitaCampo(d.DBEdit4, "9891", d.DBEdit3);  // an asset that is neither
        mesa = runner->MessageTexts();
    });
    // The industrial object is found; it has no cost object, so the line's becomes 0, which is refused.
    EXPECT_EQ(descricao, "MOINHO");
    ASSERT_EQ(moinho.size(), 1u);
    EXPECT_EQ(moinho[0], "Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!");
    ASSERT_EQ(mesa.size(), 1u);
    EXPECT_EQ(mesa[0], "ATENÇÃO: O Bem não foi localizado !");
}

TEST_F(Distribuicao, AVehicleLineTakesValueOverUnitValueAndTheLastOdometer) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    // The material's family and group match the company's fuel parameters set next, which makes
    // the line a fuel line.
    Executa("UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = 7, CODIGO_GRUPO = 70 WHERE CODIGO_MATERIAL = 1001");
    Executa("INSERT INTO KORVA_FRO.PARAMETRO_EMPRESA (CODIGO_EMPRESA, CODIGO_FAMILIA_COMBUSTIVEL, CODIGO_GRUPO_COMBUSTIVEL)"
            " VALUES (1, 7, 70)");
    Executa("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, DESCRICAO) VALUES (98301, 9830, 1, 'CAMINHAO')");
    Executa("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, DESCRICAO) VALUES (98302, 9831, 1, 'PICAPE')");
    // Only the first asset has a fleet row, with the odometer at 125400. The second has none, and
    // its line is expected to get 1.
    Executa("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, ID_BEM, ULTIMO_ODOMETRO_HORIMETRO) VALUES (1, 98301, 125400)");
    struct Caso {
        rtl::Variant bem;
        double unitario, quantidade, km;
    };
    // 33.3333 / 3 = 11.1111. In the last case the unit value is 0: the quantity becomes 0 instead
    // of a division by zero, while the odometer is still taken.
    const Caso casos[] = {{rtl::Variant(9830), 3, 11.1111, 125400}, {rtl::Variant(9831), 3, 11.1111, 1}, {rtl::Variant(9830), 0, 0, 125400}};
    double nota = 9831;
    for (const Caso& c : casos) {
        NovaNota(Nota(nota, static_cast<int>(nota)));
        Item(nota * 100 + 1, nota);
        if (registro) registro->Free();
        registro = nullptr;
        NoItem(nota, static_cast<int>(nota), nota * 100 + 1, [&](Editor&, ItemEditor& i) {
            // The unit value is changed in the open row and not in the table; the check at posting
            // reads it from there.
            i.MainTable->FieldByName("VALOR_UNITARIO_ITEM").SetAsFloat(c.unitario);
            AbreAba(i);
            i.ReabreDistribuicao();
            db::Query& l = *i.Q_Objeto_Custo_Empenho;
            l.Insert();
            l.FieldByName("CODIGO_EMPENHO").SetAsInteger(4101);
            l.FieldByName("VALOR").SetAsFloat(33.3333);
            l.FieldByName("CODIGO_BEM").SetValue(c.bem);
            // 5 and 7 are put in first to show that posting replaces what the line already held.
            l.FieldByName("QUANTIDADE_COMBUSTIVEL").SetAsFloat(5);
            l.FieldByName("KM_ATUAL").SetAsFloat(7);
            l.Post();
            EXPECT_DOUBLE_EQ(l.FieldByName("QUANTIDADE_COMBUSTIVEL").AsFloat(), c.quantidade);
            EXPECT_DOUBLE_EQ(l.FieldByName("KM_ATUAL").AsFloat(), c.km);
            l.CancelUpdates();
            i.MainTable->Cancel();
        });
        nota += 1;
    }
}

TEST_F(Distribuicao, TheBalanceOfTheLineCheckAndTheShownRemainderDiffer) {
    // Goods 100, IPI 10, freight 5, expenses 0: the shown remainder leaves the IPI out.
    NovaNota(Nota(9841, 9841));
    Item(984101, 9841, ", VALOR_IPI, VALOR_FRETE", ", 10, 5");
    NoItem(9841, 9841, 984101, [&](Editor&, ItemEditor& i) {
        AbreAba(i);
        i.ReabreDistribuicao();
        // 100 + 5 = 105.
        EXPECT_DOUBLE_EQ(i.Q_Total_Custo->FieldByName("A_DISTRIBUIR").AsFloat(), 105);
        db::Query& l = *i.Q_Objeto_Custo_Empenho;
        l.Insert();
        l.FieldByName("CODIGO_EMPENHO").SetAsInteger(4101);
        // Exactly 100 + 10 + 5, so it also shows that the limit itself is admitted, 10 above the
        // remainder shown.
        l.FieldByName("VALOR").SetAsFloat(115);
        EXPECT_NO_THROW(l.Post());  // step 1 admits goods + IPI + freight
        l.CancelUpdates();
        i.MainTable->Cancel();
    });
}

TEST_F(Distribuicao, AnAllocationCodeThatIsNoNumberIsRefusedBeforeTheItemIsSavedAndATableWritesItsLines) {
    Executa("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (71, 'METADE E METADE')");
    Executa("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL)"
            " VALUES (71, 4101, 9101, 50)");
    Executa("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL)"
            " VALUES (71, 4102, 9102, 50)");
    NovaNota(Nota(9851, 9851));
    Item(985101, 9851);
    NoItem(9851, 9851, 985101, [&](Editor&, ItemEditor& i) {
        AbreAba(i);
        i.MainTable->FieldByName("DETALHES").SetAsString("ALTERADO");
        // A pending change to the item is the probe: had the refused import saved the item first,
        // "ALTERADO" would be in the table.
        i.Edit2->Text = std::string("7A");
        EXPECT_THROW(i.SpeedButton2Click(i.SpeedButton2), rtl::EAbort);
        // NVL shows the still empty column as "-".
        EXPECT_EQ(Valor("SELECT NVL(DETALHES, '-') FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 985101"), "-");
        i.Edit2->Text = std::string("71");
        // Setting Text moves no focus, so the exit handler is called by hand before the button's.
        i.Edit2Exit(i.Edit2);
        // The answer is registered before the click that asks the question.
        runner->Answer("Deseja incluir a Distribuição Financeira com base na Tabela METADE E METADE?", ui::mrYes);
        i.SpeedButton2Click(i.SpeedButton2);
        EXPECT_EQ(i.Q_Objeto_Custo_Empenho->RecordCount(), 2);
        i.MainTable->Cancel();
    });
    // Two shares of 50 % of 100. Both lines are in the table although the item was cancelled
    // afterwards.
    EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || SUM(VALOR) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9851"),
              "2 100");
}

TEST_F(Distribuicao, DeletingALineFreesItsTripExpense) {
    NovaNota(Nota(9861, 9861));
    Item(986101, 9861);
    LinhaGravada(98611, 9861, 986101, 40);
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, VALOR, ID_OBJETO_CUSTO_ITEM_ENTRADA)"
            " VALUES (5501, 40, 98611)");
    runner->Answer("Deseja excluir registro?", ui::mrYes);
    NoItem(9861, 9861, 986101, [&](Editor&, ItemEditor& i) {
        AbreAba(i);
        i.ReabreDistribuicao();
        // With no line loaded the delete button would have nothing to remove and the test would
        // say nothing about the expense.
        ASSERT_EQ(i.Q_Objeto_Custo_Empenho->RecordCount(), 1);
        ui::Application->UserClick(i.b_exc_obj_custo_empenho);
        EXPECT_TRUE(i.Q_Objeto_Custo_Empenho->IsEmpty());
        i.MainTable->Cancel();
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9861"), "0");
    // NVL turns the emptied link into 0, so the expected "0" means that the expense is attached to
    // no line.
    EXPECT_EQ(Valor("SELECT NVL(ID_OBJETO_CUSTO_ITEM_ENTRADA, 0) FROM KORVA_FIS.CTE_VIAGEM_DESPESA WHERE ID_CTE_VIAGEM_DESPESA = 5501"),
              "0");
}

TEST_F(Distribuicao, TheTripDialogTakesOnlyAnOpenTrip) {
    // With this flag the same button opens the trip dialog in place of the standard one, hence the
    // other form name below.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_DESPESA_VIAGEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, SITUACAO, DATA_EMISSAO, DATA_ENTREGA)"
            " VALUES (7702, 'F', TRUNC(SYSDATE) - 9, TRUNC(SYSDATE) - 2)");
    NovaNota(Nota(9871, 9871));
    Item(987101, 9871);
    std::string datas;
    runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem&>(f);
        // The order matters for the messages checked below: an unknown trip first, then the closed
        // 7702, and the open 7701 last.
        for (const char* viagem : {"9999", "7702", "7701"}) DigitaCampo(d.dbeIdViagem, viagem, d.DBEdit3);
        // Read after the last entry, so the dates belong to the accepted trip.
        datas = d.lblViagem->Caption();
        EXPECT_TRUE(d.DBCheckBox2->Enabled());
        d.MainTable->Cancel();
        f.ModalResult.Set(ui::mrCancel);
    });
    NoItem(9871, 9871, 987101, [&](Editor&, ItemEditor& i) {
        AbreAba(i);
        ui::Application->UserClick(i.b_add_obj_custo_empenho);
        if (i.MainTable->State() != db::dsBrowse) i.MainTable->Cancel();
    });
    const auto textos = runner->MessageTexts();
    // At least two, because further messages may follow those for the refused trips; the two read
    // below have to exist.
    ASSERT_GE(textos.size(), 2u);
    EXPECT_EQ(textos[0], "Viagem inválida ou não cadastrada.");
    EXPECT_EQ(textos[1], "Atenção! Viagem 7702 está fechada,  por favor verifique!");
    // rfind from position 0 tests the beginning of the text alone, so the dates after it are left
    // open.
    EXPECT_EQ(datas.rfind("Emissão: ", 0), 0u) << datas;
}

}  // namespace
}  // namespace comandos_teste
