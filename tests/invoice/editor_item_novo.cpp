// The item editor "Detalhes Item Entrada" as a clerk reaches it: from the
// invoice editor's items tab, "Modifica" on an item or "Adiciona" for a new
// one; its layout by the company's country and the invoice's situation, its
// value chain and unit cost, the question on leaving a changed item, and the
// item's batches.
#include <functional>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

// ------------------------------------------------------------------ layout

TEST_F(ItemNovo, TheCountryChoosesTheTaxTabsAndTheStockGroupAndTheLowerTabsTheHeight) {
    NovaNota(Nota(9501, 951));
    // The last two arguments are SQL fragments, a column list and its values in the same order,
    // each opening with a comma so that it can be appended to the seeded item's own lists. Here 6
    // goes to DIFERENCIAL_ALIQUOTA and 18 to ALIQUOTA_ICMS_INTERNO.
    Item(950101, 9501, ", DIFERENCIAL_ALIQUOTA, ALIQUOTA_ICMS_INTERNO", ", 6, 18");
    struct Caso {
        int pais;
        const char* lote;
        bool iva;
        int grupo;
        int altura;
    };
    // Each case changes the country and the batch flag together. Country 1058 without batches
    // expects the five ICMS-side tabs, a group height of 89 and a form height of 515; country 5860
    // with batches expects TabIVA, 45 and 742.
    for (const Caso& c : {Caso{1058, "N", false, 89, 515}, Caso{5860, "S", true, 45, 742}}) {
        SCOPED_TRACE(c.pais);
        // Both settings are stored before NoItem opens the editor, because the layout is checked
        // on the form as it opens, with no further action by the clerk.
        Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = :p", {{"p", rtl::Variant(c.pais)}});
        Executa("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = :l WHERE CODIGO_MATERIAL = 1001",
                {{"l", rtl::Variant(std::string(c.lote))}});
        NoItem(9501, 951, 950101, [&](Editor&, ItemEditor& i) {
            EXPECT_EQ(i.Caption(), "Detalhes Item Entrada");
            EXPECT_EQ(i.TabIVA->TabVisible(), c.iva);
            for (ui::TabSheet* t : {i.TabSheet10, i.TSICMSST, i.TabSheet12, i.TabSheet13, i.TabSheet14})
                EXPECT_EQ(t->TabVisible(), !c.iva) << t->Name();
            EXPECT_EQ(i.cbIcms->Visible(), !c.iva);
            EXPECT_EQ(i.GroupBox2->Height(), c.grupo);
            if (c.iva) { EXPECT_EQ(i.PageControl4->ActivePage(), i.TabIVA); }
            EXPECT_EQ(i.TabLoteValidade->TabVisible(), std::string(c.lote) == "S");
            EXPECT_EQ(i.Height(), c.altura);
            // The origin-state rate the DIFAL implies: 18 - 6.
            EXPECT_DOUBLE_EQ(Num(*i.MainTable, "ALIQUOTA_ESTADO_ORIGEM"), 12);
            // Cancel drops the row being edited and CancelUpdates drops changes already posted to
            // the cache. Both are needed so that the next pass opens the same item with nothing
            // pending.
            i.MainTable->Cancel();
            i.MainTable->CancelUpdates();
        });
    }
}

TEST_F(ItemNovo, AClosedInvoiceSavesNothingAndLeavingDiscardsTheItemsChanges) {
    for (const char* situacao : {"F", "O"}) {
        SCOPED_TRACE(situacao);
        // Each situation gets an invoice of its own, so the two passes never seed the same key: F
        // uses 9502 with number 952, O uses 9503 with number 953. The item key follows from the
        // invoice, 9502 * 100 + 1 = 950201.
        NotaTeste n = Nota(situacao[0] == 'F' ? 9502 : 9503, situacao[0] == 'F' ? 952 : 953);
        n.situacao = situacao;
        NovaNota(n);
        Item(n.sequencial * 100 + 1, n.sequencial);
        NoItem(n.sequencial, n.numero, n.sequencial * 100 + 1, [&](Editor& e, ItemEditor& i) {
            EXPECT_FALSE(i.B_Novo->Enabled());
            EXPECT_FALSE(i.B_Grava->Enabled());
            EXPECT_FALSE(i.Grava1->Enabled());
            // The value is written straight to the dataset, which the disabled buttons do not
            // prevent. Without it the item would have no change for B_Sair to discard.
            Escreve(*i.MainTable, "VALOR_DESCONTO_ITEM", 3);
            ui::Application->UserClick(i.B_Sair);
            EXPECT_FALSE(i.Visible());
            EXPECT_FALSE(e.Q_Item_Entrada->UpdatesPending());
        });
        // An open invoice asks kPergunta when a changed item is left. Here the list must stay
        // empty, so the change is dropped without a question.
        EXPECT_EQ(runner->MessageTexts().size(), 0u);
        // NVL makes an empty discount and a zero one read alike. The key is a double, and without
        // the cast std::to_string would put "950201.000000" into the query.
        EXPECT_EQ(Valor("SELECT NVL(VALOR_DESCONTO_ITEM, 0) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = " +
                        std::to_string(static_cast<long long>(n.sequencial * 100 + 1))),
                  "0");
    }
}

TEST_F(ItemNovo, AnOpenImportedInvoiceKeepsOnlyTheUnitTheBoxesAndTheIpiValueEditable) {
    NovaNota(Nota(9504, 954));
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 9504");
    Item(950401, 9504);
    NoItem(9504, 954, 950401, [&](Editor&, ItemEditor& i) {
        // A field counts as locked in either of two ways, read-only or disabled. The editable
        // fields below must pass both tests, enabled and not read-only.
        for (ui::DBEdit* e : {i.DBEdit13, i.DBEdit3, i.DBEdit17, i.DBEdit14, i.DBEdit46})
            EXPECT_TRUE(e->ReadOnly() || !e->Enabled()) << e->Name();
        EXPECT_TRUE(i.DBEdit1->ReadOnly() || !i.DBEdit1->Enabled());
        for (ui::DBEdit* e : {i.DBEdit19, i.DBEdit15}) EXPECT_TRUE(e->Enabled() && !e->ReadOnly()) << e->Name();
        EXPECT_TRUE(i.DBLookupComboBox1->Enabled()) ;
        EXPECT_FALSE(i.DBLookupComboBox1->ReadOnly());
        i.MainTable->Cancel();
    });
}

// ------------------------------------------------------------------- save

TEST_F(ItemNovo, ANewItemSavedWithGravaIsStoredWithItsTotalAndUnitCost) {
    NovaNota(Nota(9513, 963));
    // This seeded item gives the invoice one line beforehand. The query at the end leaves its key
    // out, so what it returns is the row the clerk added.
    Item(951301, 9513);
    // An item key of 0 opens the editor on a new item, which the dsInsert check confirms.
    NoItem(9513, 963, 0, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // An ASSERT inside the lambda returns from the lambda alone. The test body goes on
        // afterwards, so the checks after NoItem still run.
        ASSERT_EQ(item.State(), db::dsInsert);
        // 4 sacks at 25 give the goods value of 100 on which the figures below rest: 10 % IPI is
        // 10 and 12 % ICMS is 12.
        DigitaNovoItem(i, 1001, "SC", 4, 25);
        Escreve(item, "VALOR_IPI", 10);
        Escreve(item, "IPI", 10);
        Escreve(item, "CREDITA_IPI", 1);
        Escreve(item, "CREDITA_ICMS", 1);
        Escreve(item, "ICMS", 12);
        ui::Application->UserClick(i.B_Grava);
        EXPECT_FALSE(i.Visible());
    });
    // The streamed message is evaluated when the expectation fails, so falhas[0] is not read while
    // the list is empty.
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    // 100 + 10 - 10 (IPI credit) - 12 (ICMS credit) over 4 sacks; the total carries the IPI.
    EXPECT_EQ(Valor("SELECT VALOR_TOTAL || ' ' || VALOR_UNITARIO FROM KORVA_MAT.ITEM_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9513 AND SEQUENCIAL_ITEM_ENTRADA <> 951301"),
              "110 22");
}

// Purchases by product grid: once the item is stored its material is kept,
// the material code and its search locked; otherwise both stay open.
TEST_F(ItemNovo, UnderPurchasesByGridAStoredItemKeepsItsMaterial) {
    for (int grade : {1, 0}) {
        SCOPED_TRACE(grade);
        Executa("UPDATE KORVA.CONFIG_KORVA SET COMPRA_GRADE = :g", {{"g", rtl::Variant(grade)}});
        // The grid setting also picks the invoice, 9515 for 1 and 9514 for 0, so the second pass
        // does not meet the first one's rows.
        const double nota = 9514 + grade;
        NovaNota(Nota(nota, 964 + grade));
        Item(nota * 100 + 1, nota);
        // Starts at the opposite of the expected result: false when the grid is on, true when it
        // is off. If the lambda never reached its last line, the comparison after it would fail
        // instead of passing by luck.
        bool travado = grade == 0;
        NoItem(nota, 964 + grade, nota * 100 + 1, [&](Editor&, ItemEditor& i) {
            Escreve(*i.MainTable, "VALOR_UNITARIO_ITEM", 12);
            // The handler is called directly with a null sender, because the unit value was
            // written to the dataset and not typed into a control. It brings the goods value in
            // line before the save.
            i.Valor_Total_Item(nullptr);
            ui::Application->UserClick(i.B_Grava);
            EXPECT_FALSE(i.Visible());
            travado = i.DBEdit1->ReadOnly && !i.DBEdit1->Enabled() && !i.b_fornecedor->Enabled();
        });
        EXPECT_EQ(travado, grade == 1);
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// A check that refuses the item on "Grava" brings the field it names to the
// clerk: the tabs that hold it shown and the focus on it, the item still open.
TEST_F(ItemNovo, ARefusedItemCheckBringsItsFieldToTheClerk) {
    // A Brazilian supplier: the item's taxes are on screen.
    Pais(55);
    NovaNota(Nota(9521, 971));
    Item(952101, 9521);
    // One way to make the item unacceptable: nome labels the trace, muda breaks the item, texto is
    // the exact message expected, and controle is the name of the component that must receive the
    // focus.
    struct Caso {
        const char* nome;
        std::function<void(db::Dataset&)> muda;
        const char* texto;
        const char* controle;
    };
    // The order matters at the end. The last two cases concern ICMS ST, and after the loop the
    // test expects their page, TSICMSST, to be the one showing.
    const Caso casos[] = {
        {"no stock quantity",
         [](db::Dataset& d) {
             // Both quantities go to zero, the converted purchase quantity and the stock quantity,
             // so neither can stand in for the other.
             Escreve(d, "QUANTIDADE_CONVERSAO", 0);
             Escreve(d, "QUANTIDADE_UND", 0);
         },
         "Quantidade de estoque deve ser maior que ZERO!\rVerifique a quantidade de compra ou o fator de "
         "conversão(Cadastro do Material) da unidade de medida informada!",
         "DBEdit13"},
        {"reduction CST without its rate",
         [](db::Dataset& d) {
             // The code is set as text because its leading zero is part of it; a numeric 20 would
             // not be the same value.
             d.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("020");
             Escreve(d, "REDUCAO_ICMS", 0);
         },
         "Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a Aliquota de "
         "Redução.",
         "DBEdit16"},
        {"substitution without its base",
         [](db::Dataset& d) {
             d.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("060");
             Escreve(d, "BASE_CALCULO_ICMS_ST", 0);
         },
         "Informe Base Calculo ICMS ST ", "DbEdtBaseCalculoAproveitamentoICMSST"},
        {"withheld ST without its format",
         [](db::Dataset& d) {
             // The value and the missing format belong together: the message is about a withheld
             // ST value, here 5, that comes without a format.
             Escreve(d, "VALOR_ICMS_ST", 5);
             d.FieldByName("FORMATO_ICMS_ST_RETIDO").Clear();
         },
         "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de ICMS ST, é Obrigatório Informar o "
         "Formato!",
         "DBLCBFormatoICMSST"},
    };
    NoItem(9521, 971, 952101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // The clerk starts from the first page of the item's taxes.
            Pagina(i, i.TabSheet12);
            // The Cancel that ends each pass takes the row out of edit state, so the next case has
            // to open it again before writing.
            if (!item.Editing()) item.Edit();
            // The IPI and PIS codes are written on every pass, since Cancel discards them too.
            // They come before muda so that the case's own change is the last word on the row.
            item.FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("000");
            Escreve(item, "SITUACAO_TRIBUTARIA_PIS", 50);
            c.muda(item);
            // Empties the recorded messages, so that the check for a message and the back() below
            // concern this click and not an earlier case.
            runner->ClearRecord();
            ui::Application->UserClick(i.B_Grava);
            ASSERT_TRUE(i.Visible());
            // This has to stop the lambda, because calling back() on an empty vector is undefined
            // behaviour.
            ASSERT_FALSE(runner->MessageTexts().empty());
            EXPECT_EQ(runner->MessageTexts().back(), c.texto);
            // With no active control the left side becomes an empty string, so a lost focus shows
            // as a failed comparison and not as a null dereference.
            EXPECT_EQ(i.ActiveControl() ? i.ActiveControl()->Name() : std::string(), c.controle);
            item.Cancel();
        }
        // The tax pages the last two showed.
        EXPECT_EQ(i.PageControl4->ActivePage(), i.TSICMSST);
    });
    // Reads the stored row, not the dataset: after four refusals it still has the seeded tax code
    // 000 and stock quantity 10.
    EXPECT_EQ(Valor("SELECT CODIGO_SITUACAO_TRIBUTARIA || ' ' || QUANTIDADE_UND FROM KORVA_MAT.ITEM_ENTRADA"
                    " WHERE SEQUENCIAL_ITEM_ENTRADA = 952101"),
              "000 10");
}

// ------------------------------------------------------------------- close

TEST_F(ItemNovo, LeavingAChangedItemAsksCancelStaysAndNoDropsTheChange) {
    NovaNota(Nota(9505, 955));
    Item(950501, 9505);
    NoItem(9505, 955, 950501, [&](Editor&, ItemEditor& i) {
        Escreve(*i.MainTable, "VALOR_FRETE", 7);
        // The answer is set before the click because the question is asked while the click is
        // being handled. Cancel keeps the editor open with the change in place, which is why the
        // second click asks again.
        runner->Answer(kPergunta, ui::mrCancel);
        ui::Application->UserClick(i.B_Sair);
        EXPECT_TRUE(i.Visible());
        runner->Answer(kPergunta, ui::mrNo);
        ui::Application->UserClick(i.B_Sair);
        EXPECT_FALSE(i.Visible());
    });
    EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{kPergunta, kPergunta}));
    EXPECT_EQ(Valor("SELECT NVL(VALOR_FRETE, 0) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 950501"), "0");
    // A new item left with No is not stored.
    NoItem(9505, 955, 0, [&](Editor&, ItemEditor& i) {
        EXPECT_EQ(i.MainTable->State(), db::dsInsert);
        // Gives the new row a value, so that leaving it is a matter of dropping something entered.
        Escreve(*i.MainTable, "CODIGO_MATERIAL", 1001);
        runner->Answer(kPergunta, ui::mrNo);
        ui::Application->UserClick(i.B_Sair);
        EXPECT_FALSE(i.Visible());
    });
    // The one row counted is the seeded 950501; a stored new item would make it 2.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9505"), "1");
}

// ------------------------------------------------------------------ values

TEST_F(ItemNovo, TheGoodsValueIsRoundedOnTheServerAndADiscountAboveTheTotalIsRefused) {
    NovaNota(Nota(9506, 956));
    Item(950601, 9506);
    NoItem(9506, 956, 950601, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // With a quantity of 1 the product is exactly 0.125, which binary floating point holds
        // without error. It is therefore a true tie at two decimals, and the result shows the
        // rounding rule itself.
        Escreve(item, "QUANTIDADE_CONVERSAO", 1);
        Escreve(item, "VALOR_UNITARIO_ITEM", 0.125);
        i.Valor_Total_Item(nullptr);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_MERCADORIA"), 0.13);
        EXPECT_DOUBLE_EQ(i.Redonda(0.125, 2), 0.13);
        // RedondaValores sends a tie to the even digit, unlike Redonda: 0.125 goes down to 0.12
        // and 0.375 goes up to 0.38. Swapping one function for the other can move a total by a
        // cent.
        EXPECT_DOUBLE_EQ(ItemEditor::RedondaValores(0.125, 2), 0.12);
        EXPECT_DOUBLE_EQ(ItemEditor::RedondaValores(0.375, 2), 0.38);
        // 10 at 5 make 50. The discount value of 60 is above that, so it is reported and set to 0,
        // while the 10 percent discount still takes 5 and leaves a goods value of 45.
        Escreve(item, "QUANTIDADE_CONVERSAO", 10);
        Escreve(item, "VALOR_UNITARIO_ITEM", 5);
        Escreve(item, "PERCENTUAL_DESCONTO_ITEM", 10);
        Escreve(item, "VALOR_DESCONTO_ITEM", 60);
        i.Valor_Total_Item(nullptr);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_DESCONTO_ITEM"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_MERCADORIA"), 45);
        // The unit value back from a goods value typed alone; no quantity, no division.
        Escreve(item, "VALOR_MERCADORIA", 90);
        Escreve(item, "VALOR_UNITARIO_ITEM", 0);
        // The way back also undoes the percentage discount: 90 is what remains after 10 percent,
        // so the gross is 90 / 0.9 = 100, and over 10 units that gives 10, not 9.
        i.Valor_Unitario_Item(nullptr);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_UNITARIO_ITEM"), 10);
        Escreve(item, "VALOR_UNITARIO_ITEM", 0);
        Escreve(item, "QUANTIDADE_CONVERSAO", 0);
        i.Valor_Unitario_Item(nullptr);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_UNITARIO_ITEM"), 0);
        item.Cancel();
    });
    // The whole list is compared, so the refused discount must be reported once and none of the
    // other recalculations may raise a message.
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{"O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços."});
}

TEST_F(ItemNovo, TheUnitCostDeductsTheCreditsAndAddsUpAComplementaryInvoice) {
    NovaNota(Nota(9507, 957));
    Item(950701, 9507, ", IPI, VALOR_IPI, CREDITA_IPI, CREDITA_ICMS, REDUCAO_ICMS, SITUACAO_TRIBUTARIA_IPI",
         ", 10, 10, 1, 1, 0, '000'");
    // The stock quantity is the divisor of the unit cost. With 4 the expected cost of 88 becomes
    // 22.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 4 WHERE SEQUENCIAL_ITEM_ENTRADA = 950701");
    struct Caso {
        double reducao;
        double custo;
    };
    // 100 + 10 - 10 (IPI) - 12 (ICMS); a 100 % reduction leaves the credit on the unreduced net.
    for (const Caso& c : {Caso{0, 88}, Caso{100, 88}}) {
        SCOPED_TRACE(c.reducao);
        NoItem(9507, 957, 950701, [&](Editor&, ItemEditor& i) {
            Escreve(*i.MainTable, "REDUCAO_ICMS", c.reducao);
            i.Valor_Unitario(nullptr);
            EXPECT_DOUBLE_EQ(Num(*i.MainTable, "VALOR_UNITARIO"), c.custo / 4);
            i.MainTable->Cancel();
            i.MainTable->CancelUpdates();
        });
    }
    // A later invoice of the same supplier complements this one: its cost
    // goes over the first invoice's stock quantity.
    NotaTeste complemento = Nota(9508, 958);
    NovaNota(complemento);
    // The link uses the invoice number and series, not the key: 957 is the number of invoice 9507.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 957, SERIE_COMPLEMENTO = '1'"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 9508");
    Item(950801, 9508, ", QUANTIDADE_UND", ", 0");
    // The complement brings value but no stock. With ICMS at 0 there is no such credit to deduct
    // from its 12.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 0, VALOR_MERCADORIA = 12, VALOR_TOTAL = 12,"
            " ICMS = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 950801");
    // ...and a broken chain that names itself ends the walk.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 958, SERIE_COMPLEMENTO = '1'"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 9507");
    NoItem(9507, 957, 950701, [&](Editor&, ItemEditor& i) {
        // By now 9507 names number 958 and 9508 names 957, so following the links leads back to
        // the start. The call has to return all the same; the check asks for a positive cost and
        // does not fix the figure.
        i.Valor_Unitario(nullptr);
        // 88 here and 12 on the complement, over the 4 sacks of the first invoice found.
        EXPECT_GT(Num(*i.MainTable, "VALOR_UNITARIO"), 0);
        i.MainTable->Cancel();
        i.MainTable->CancelUpdates();
    });
}

TEST_F(ItemNovo, ItemDiscountsAddUpIntoTheHeaderAndLockItsDiscount) {
    NovaNota(Nota(9509, 959));
    Item(950901, 9509, ", VALOR_DESCONTO_ITEM", ", 5");
    Item(950902, 9509, ", VALOR_DESCONTO_ITEM", ", 7");
    NoItem(9509, 959, 950902, [&](Editor& e, ItemEditor& i) {
        // The stored discounts are 5 and 7, and 7 is passed again for item 950902. The header
        // shows 12 and not 19, so the item named in the call is not counted twice.
        i.configurarCampoDesconto(950902, 7, "S");
        EXPECT_DOUBLE_EQ(Num(*e.MainTable, "DESCONTOS"), 12);
        EXPECT_FALSE(e.DBEdtDescontos->Enabled());
        // No item has key 0, so both stored discounts count and -12 offsets them: 5 + 7 - 12 = 0.
        // With nothing left from the items, the header's discount can be typed again.
        i.configurarCampoDesconto(0, -12, "S");
        EXPECT_DOUBLE_EQ(Num(*e.MainTable, "DESCONTOS"), 0);
        EXPECT_TRUE(e.DBEdtDescontos->Enabled());
        i.MainTable->Cancel();
    });
}

// ----------------------------------------------------------------- batches

class LotesItem : public ItemNovo {
protected:
    void SetUp() override {
        // The base fixture goes first, because the UPDATE below needs material 1001 to exist
        // already; on a missing row it would change nothing and the batch tab would stay hidden.
        ItemNovo::SetUp();
        Executa("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = 1001");
        // Product 77 ties material 1001 to a code, 7701, that the tests pick in the search form.
        // Lote writes the same 77 into each batch.
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO,"
                " CODIGO_UNIDADE_MEDIDA, QUANTIDADE_CAIXA) VALUES (77, 1001, 7701, 'ADUBO NPK SACO', 'SC', 1)");
    }
    // validade is spliced into the statement as an SQL expression, while the other values are
    // bound. This lets a caller pass "SYSDATE + 30" for the server to work out; the default stores
    // no expiry.
    void Lote(double id, double item, double quantidade, const std::string& validade = "NULL") {
        Executa("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO,"
                " QUANTIDADE, NUMERO_LOTE_FABRICA, DATA_VALIDADE) VALUES (:id, :item, 77, :q, 'L1', " +
                    validade + ")",
                {{"id", rtl::Variant(id)}, {"item", rtl::Variant(item)}, {"q", rtl::Variant(quantidade)}});
    }
    // The page is selected inside UserAct so that it counts as the clerk's own tab change. The
    // tests read the batch list right after this call.
    static void AbreLotes(ItemEditor& i) {
        ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(i.TabLoteValidade); });
    }
};

TEST_F(LotesItem, TheBatchTotalMustMatchTheStockQuantityToLeaveAndZeroBatchesGo) {
    NovaNota(Nota(9510, 960));
    Item(951001, 9510);
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 100, QUANTIDADE_CONVERSAO = 100"
            " WHERE SEQUENCIAL_ITEM_ENTRADA = 951001");
    // 60 + 30 + 0 = 90 against a stock quantity of 100, so the first attempt to leave must be
    // refused.
    Lote(101, 951001, 60, "SYSDATE + 30");
    Lote(102, 951001, 30, "SYSDATE + 30");
    Lote(103, 951001, 0);
    const char* divergente = "Quantidade da Nota divergente da Quantidade do Lote!";
    NoItem(9510, 960, 951001, [&](Editor&, ItemEditor& i) {
        AbreLotes(i);
        EXPECT_EQ(i.Q_LoteValidade->RecordCount(), 3);
        ui::Application->UserClick(i.B_Sair);
        EXPECT_TRUE(i.Visible());
        // The refusal leaves the item in edit state, so the second attempt meets the question
        // about changes and needs the answer set below.
        EXPECT_EQ(i.MainTable->State(), db::dsEdit);
        // The clerk corrects the second batch to 40 and leaves.
        Executa("UPDATE KORVA_MAT.LOTE_VALIDADE SET QUANTIDADE = 40 WHERE ID_LOTE_VALIDADE = 102");
        runner->Answer(kPergunta, ui::mrNo);
        ui::Application->UserClick(i.B_Sair);
        EXPECT_FALSE(i.Visible());
    });
    EXPECT_EQ(runner->MessageTexts()[0], divergente);
    // Batches 101 and 102 remain. Number 103, at zero, was removed on leaving, even though the
    // answer to the question was No.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 951001"), "2");
}

TEST_F(LotesItem, TheServerProposesTheBatchesOfAnItemWithoutAnyOnce) {
    NovaNota(Nota(9514, 964));
    Item(951401, 9514);
    NoItem(9514, 964, 951401, [&](Editor&, ItemEditor& i) {
        AbreLotes(i);
        ASSERT_EQ(i.Q_LoteValidade->RecordCount(), 1);
        // The single proposed batch takes the item's whole quantity, 10.
        EXPECT_DOUBLE_EQ(Num(*i.Q_LoteValidade, "QUANTIDADE"), 10);
        // Back on the tab later: the batches are there, nothing is proposed again.
        i.PageControl1Change(i.PageControl1);
        EXPECT_EQ(i.Q_LoteValidade->RecordCount(), 1);
        i.MainTable->Cancel();
    });
    // The proposed batch is a stored row, so cancelling the item's edit does not take it back.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 951401"), "1");
}

// A new item is stored as the clerk adds its first batch; the item editor's
// serial and plate list then reads the stored item.
TEST_F(LotesItem, ANewItemStoredBeforeItsBatchesReadsItsSerialList) {
    NovaNota(Nota(9522, 972));
    Item(952201, 9522);
    // The reply is registered before the editor opens, because the search form appears during the
    // click on b_AdicionaLote and has to be answered there.
    runner->OnForm("TF_PesquisaGlobal", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_PesquisaGlobal&>(f);
        // Locate puts the cursor on the product that OK will take. If it is not found, the ASSERT
        // leaves the handler before the click, so no other product gets chosen.
        ASSERT_TRUE(d.Query->Locate("Código", rtl::Variant(7701)));
        ui::Application->UserClick(d.B_OK);
    });
    NoItem(9522, 972, 0, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        ASSERT_EQ(item.State(), db::dsInsert);
        DigitaNovoItem(i, 1001, "SC", 4, 25);
        // The new row has its key before it is stored. It is noted here to prove later that the
        // serial list was opened for this item and not for the seeded one.
        const double chave = Num(item, "SEQUENCIAL_ITEM_ENTRADA");
        EXPECT_FALSE(i.Q_SeriePlaca->Active());
        AbreLotes(i);
        ui::Application->UserClick(i.b_AdicionaLote);
        ASSERT_TRUE(i.Visible());
        // The seeded item and the new one: adding the batch has stored the item without a click on
        // Grava, and the editor is still open.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9522"), "2");
        EXPECT_TRUE(i.Q_SeriePlaca->Active());
        EXPECT_EQ(i.Q_SeriePlaca->ParamByName("sequencial_item_entrada").AsFloat(), chave);
        runner->Answer(kPergunta, ui::mrNo);
        ui::Application->UserClick(i.B_Sair);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(LotesItem, AddingABatchWritesItAtOnceInTheChosenProduct) {
    NovaNota(Nota(9515, 965));
    Item(951501, 9515);
    // This batch already covers the item's quantity of 10. The one added below starts at 0, so the
    // totals still match and the editor can be left.
    Lote(151, 951501, 10, "SYSDATE + 30");
    runner->OnForm("TF_PesquisaGlobal", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_PesquisaGlobal&>(f);
        ASSERT_TRUE(d.Query->Locate("Código", rtl::Variant(7701)));
        ui::Application->UserClick(d.B_OK);
    });
    NoItem(9515, 965, 951501, [&](Editor&, ItemEditor& i) {
        AbreLotes(i);
        ui::Application->UserClick(i.b_AdicionaLote);
        EXPECT_EQ(i.Q_LoteValidade->RecordCount(), 2);
        // Read from the table while the editor is still open, which shows that the new batch does
        // not wait for the item to be saved.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 951501"
                        " AND SEQUENCIAL_PRODUTO = 77 AND QUANTIDADE = 0"),
                  "1");
        // Leaving with the totals matching drops the batch still at zero.
        runner->Answer(kPergunta, ui::mrNo);
        ui::Application->UserClick(i.B_Sair);
        EXPECT_FALSE(i.Visible());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    // The batch that remains is the seeded one, 151.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 951501"), "1");
}

TEST_F(LotesItem, AnExpiryOfTodayIsRefusedAndTomorrowIsTaken) {
    NovaNota(Nota(9511, 961));
    Item(951101, 9511);
    Lote(11, 951101, 10, "SYSDATE + 30");
    NoItem(9511, 961, 951101, [&](Editor&, ItemEditor& i) {
        AbreLotes(i);
        ui::Application->UserClick(i.b_ModificaLote);
        db::Query& l = *i.Q_LoteValidade;
        ASSERT_EQ(l.State(), db::dsEdit);
        l.FieldByName("DATA_VALIDADE").SetAsDateTime(Hoje());
        // The refusal aborts the post and leaves the row in edit state, so the next date can be
        // set without calling Edit again.
        EXPECT_THROW(l.Post(), rtl::EAbort);
        l.FieldByName("DATA_VALIDADE").SetAsDateTime(Hoje() + 1);
        l.Post();
        i.MainTable->Cancel();
    });
    EXPECT_EQ(runner->MessageTexts()[0], "Data de Validade tem que ser maior que a Data Atual !");
    // The window from now to two days ahead takes in tomorrow and shuts out the seeded expiry of
    // 30 days, so a lost post would give 0. It also shows that the batch outlives the Cancel on
    // the item.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 11"
                    " AND DATA_VALIDADE > SYSDATE AND DATA_VALIDADE < SYSDATE + 2"),
              "1");
}

TEST_F(LotesItem, ADeniedInvoiceChangesOnlyTheExpiryOfItsBatches) {
    NovaNota(Nota(9512, 962));
    // The origin is set before the editor opens, since the buttons and grid columns are checked as
    // they stand on opening.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ORIGEM = 'R' WHERE SEQUENCIAL_NOTA_ENTRADA = 9512");
    Item(951201, 9512);
    Lote(21, 951201, 10, "SYSDATE + 30");
    NoItem(9512, 962, 951201, [&](Editor&, ItemEditor& i) {
        EXPECT_FALSE(i.b_AdicionaLote->Enabled());
        EXPECT_TRUE(i.b_ModificaLote->Enabled());
        // Column 5 is the one left open to typing; reordering the grid's columns would change
        // which field this check covers.
        for (int c = 0; c < i.DBGrid2->ColumnCount(); ++c) EXPECT_EQ(i.DBGrid2->Columns(c)->ReadOnly, c != 5) << c;
        AbreLotes(i);
        db::Query& l = *i.Q_LoteValidade;
        // The edit goes through the dataset, past the grid's read-only columns, so it tests that
        // the limit also holds when the row is written: the quantity of 99 must not reach the
        // table.
        l.Edit();
        l.FieldByName("QUANTIDADE").SetAsFloat(99);
        l.FieldByName("DATA_VALIDADE").SetAsDateTime(Hoje() + 60);
        l.Post();
        i.MainTable->Cancel();
    });
    EXPECT_EQ(Valor("SELECT QUANTIDADE FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 21"), "10");
    // The seeded expiry of 30 days would fail this condition, so a count of 1 proves that the new
    // date was stored although the quantity was not.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 21"
                    " AND DATA_VALIDADE > SYSDATE + 59"),
              "1");
}

}  // namespace
}  // namespace comandos_teste
