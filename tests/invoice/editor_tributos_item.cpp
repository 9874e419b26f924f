// The item's single-phase fuel ICMS, IBS/CBS of the tax reform and
// social-security retention as a clerk works them in the item editor: the
// taxable quantity and the four CSTs, the refused CST changes; the
// arguments the server's reform computation receives (as its stand-in
// records them), what it leaves alone and when it runs; the retention's
// rates, amounts, totals and the process dialog.
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/U_CalculaImpostosReformaTributaria.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

// Prepares one invoice with one item whose goods are worth 1000.00, and ties material 1001 to
// classification 31 through product 9901. The tests for single-phase ICMS, IBS/CBS and the
// retention build on it, changing columns by SQL before the item editor opens and fields through
// the dataset while it is open.
class TributosItem : public ItemNovo {
protected:
    void SetUp() override {
        ItemNovo::SetUp();
        Pais(55);
        // The four single-phase CSTs (the demo has them).
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE TRIBUTACAO_MONOFASICA = 1"
                        " AND CODIGO_SITUACAO_TRIBUTARIA IN ('002', '015', '053', '061')"),
                  "4");
        // Material 1001 sold as product 9901 of classification 31.
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO,"
                " CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL) VALUES (9901, 1001, 99011, 'ADUBO', 'SC', 31)");
    }
    // Invoice 9901 with item 990101 of CST `cst`: goods 1000.00.
    void NotaComItem(const std::string& cst) {
        // The invoice must exist before the item that refers to it.
        NovaNota(Nota(9901, 1101));
        // Equal to the value of the only item, so amounts apportioned from the invoice by goods
        // value fall on that item in full.
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 1000 WHERE SEQUENCIAL_NOTA_ENTRADA = 9901");
        Item(990101, 9901);
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_MERCADORIA = 1000, VALOR_TOTAL = 1000, VALOR_UNITARIO_ITEM = 100,"
                " CODIGO_SITUACAO_TRIBUTARIA = :cst, SITUACAO_TRIBUTARIA_IPI = '003', SITUACAO_TRIBUTARIA_PIS = 50,"
                " SITUACAO_TRIBUTARIA_COFINS = 50 WHERE SEQUENCIAL_ITEM_ENTRADA = 990101",
                {{"cst", rtl::Variant(cst)}});
    }
};

// ------------------------------------------------------------ single phase

TEST_F(TributosItem, TheQuantityInTheProductsTaxableUnit) {
    // `tributavel` is the unit of the classification, where an empty text stands for none;
    // `unidade` is the one the item is entered in.
    struct Caso {
        const char* tributavel;
        const char* unidade;
        double quantidade, esperada;
    };
    // Kilograms to tonnes divide by 1000 (2500 gives 2.5) and kilograms to grams multiply by it
    // (1.5 gives 1500), with the unit accepted in lower case. A pair without a conversion, equal
    // units and a missing taxable unit leave the quantity as it is.
    const Caso casos[] = {{"TON", "KG", 2500, 2.5}, {"TON", "KG", 0, 0}, {"G", "kg", 1.5, 1500},
                          {"KG", "MC", 3, 3},       {"L", "L", 7, 7},     {"", "SC", 10, 10}};
    NotaComItem("000");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.tributavel) + "/" + c.unidade);
            // Classification 31 is reached from material 1001 through product 9901. The change is
            // made while the editor is open, so each call has to read the unit afresh.
            Executa("UPDATE KORVA_FIS.CLASSIFICACAO_FISCAL SET UNIDADE_TRIBUTAVEL = :u WHERE ID_CLASSIFICACAO_FISCAL = 31",
                    {{"u", *c.tributavel ? rtl::Variant(c.tributavel) : rtl::Null()}});
            item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString(c.unidade);
            Escreve(item, "QUANTIDADE_UND", c.quantidade);
            EXPECT_DOUBLE_EQ(i.QuantidadeUnidadeTributavel(1001), c.esperada);
        }
        // Drops the edits so that closing the editor has nothing to save; the other item tests end
        // the same way for the same reason.
        item.Cancel();
    });
}

TEST_F(TributosItem, EachSinglePhaseCstComputesItsQuantitiesAndAmounts) {
    NotaComItem("015");
    // Round figures for tracing: 1000 units, 25 % blend, 1.1 per unit for the own tax and 1.2 per
    // unit for the retained part.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET QUANTIDADE_CONVERSAO = 1000, QUANTIDADE_UND = 1000,"
            " PERCENTUAL_INDICE_MISTURA = 25, ICMS = 1.1, ADREMICMSRETEN = 1.2");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // 15: the blend leaves the own tax's quantity; the rest is retained.
        i.CalculaICMSMonofasico();
        // 25 % of 1000 units is 250, leaving 750 for the own tax: 750 x 1.1 = 825, and 250 x 1.2 =
        // 300 retained. The base is a quantity here and ICMS an amount per unit, not a percentage.
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 750);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 825);
        EXPECT_DOUBLE_EQ(Num(item, "QBCMONORETEN"), 250);
        EXPECT_DOUBLE_EQ(Num(item, "VICMSMONORETEN"), 300);
        // A destination of 50 % halves the retention of these fuels only.
        Escreve(item, "PERCENTUAL_DESTINO", 50);
        // With this product code the 50 % applies and 300 becomes 150. The other code tried below
        // keeps the full 300 although PERCENTUAL_DESTINO is still 50.
        Escreve(item, "CODIGO_PRODUTO_ANP", 420102004);
        i.CalculaICMSMonofasico();
        EXPECT_DOUBLE_EQ(Num(item, "VICMSMONORETEN"), 150);
        Escreve(item, "CODIGO_PRODUTO_ANP", 820101034);
        i.CalculaICMSMonofasico();
        EXPECT_DOUBLE_EQ(Num(item, "VICMSMONORETEN"), 300);
        // 53: the deferred part comes off the operation's ICMS.
        item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("053");
        // 1000 x 1.4 = 1400 for the operation; 40 % of that, 560, is deferred and 840 remains as
        // the item's ICMS. The blend plays no part, so the base is the whole quantity again.
        Escreve(item, "ICMS", 1.4);
        Escreve(item, "ICMS_DIFERIDO", 40);
        i.CalculaICMSMonofasico();
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 1000);
        EXPECT_DOUBLE_EQ(Num(item, "VICMSMONOOP"), 1400);
        EXPECT_DOUBLE_EQ(Num(item, "VICMSMONODIF"), 560);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 840);
        // A typed ICMS value is never overwritten.
        i.chkLiberadoICMS->Checked = true;
        Escreve(item, "VALOR_ICMS_NFE", 5);
        i.CalculaICMSMonofasico();
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 5);
        // 61: the quantity retained earlier at its rate; no own tax.
        i.chkLiberadoICMS->Checked = false;
        item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("061");
        // 1000 units x 1.5 = 1500, shown in the fields of the earlier retention, while base and
        // value of the own tax go to 0.
        Escreve(item, "ADREMICMSRET", 1.5);
        i.CalculaICMSMonofasico();
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "QBCMONORET"), 1000);
        EXPECT_DOUBLE_EQ(Num(item, "VICMSMONORET"), 1500);
        item.Cancel();
    });
}

TEST_F(TributosItem, AnItemKeepsItsKindOfCstSinglePhaseOrOrdinary) {
    NotaComItem("000");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        // Types the CST and moves on to DBEdit43. The refusal shows in the focus coming back to
        // the CST field, and in the message checked after the editor closes.
        Sai(i.DBEdit20, "015", i.DBEdit43);
        EXPECT_EQ(i.ActiveControl(), i.DBEdit20);
        i.MainTable->Cancel();
    });
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{
                  "Não é possível gravar! A Situação Tributária de ICMS deste item NÃO é de Tributação Monofásica e não "
                  "pode ser modificada para uma que seja do tipo Monofásico. A alteração deve ser feita para uma "
                  "situação tributária do mesmo tipo."});
    runner->ClearRecord();
    // Stored before the editor opens, because the kind of CST the item has to keep is taken from
    // what it held on opening.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '061'");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        EXPECT_TRUE(i.V_SituacaoTributariaIcmsOrigemMonofasica);
        // From 061 to 002 stays within the single-phase kind and passes silently; the change to
        // 000 that follows gives the one message expected below.
        Sai(i.DBEdit20, "002", i.DBEdit43);
        EXPECT_EQ(i.MainTable->FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), "002");
        Sai(i.DBEdit20, "000", i.DBEdit43);
        i.MainTable->Cancel();
    });
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{"Não é possível gravar! A Situação Tributária de ICMS deste item é de "
                                       "Tributação Monofásica e não pode ser modificada para outra que não seja do "
                                       "mesmo tipo!"});
}

// ------------------------------------------------------------ IBS/CBS

class ReformaItem : public TributosItem {
protected:
    void SetUp() override {
        TributosItem::SetUp();
        // The sample invoice is dated 10/11/2026, so this start date puts the reform in force for
        // it.
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
    }
    // The arguments of the last call, by position.
    std::vector<std::string> Argumentos() {
        // Takes the call with the highest id. With no call recorded the result is empty, so a test
        // must assert the size of 42 before it indexes.
        std::vector<std::string> r;
        const std::string n = Valor("SELECT MAX(ID_CHAMADA) FROM KORVA_FIS.REFORMA_TRIB_CHAMADA");
        if (n.empty()) return r;
        // Positions count from 1 and the vector from 0: a[9] is the argument at position 10.
        for (int p = 1; p <= 42; ++p)
            r.push_back(Valor("SELECT VALOR FROM KORVA_FIS.REFORMA_TRIB_CHAMADA WHERE ID_CHAMADA = " + n +
                              " AND POSICAO = " + std::to_string(p)));
        return r;
    }
    // A call is recorded as one row per argument, hence the DISTINCT; a plain count would give 42
    // for a single call.
    int Chamadas() { return std::stoi(Valor("SELECT COUNT(DISTINCT ID_CHAMADA) FROM KORVA_FIS.REFORMA_TRIB_CHAMADA")); }
};

TEST_F(ReformaItem, TheComputationReceivesItsArgumentsInOrderAndTheItemTakesTheRow) {
    NotaComItem("000");
    // No document model at all: "55" is sent.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ID_MODELO_DOCUMENTO_EFD = NULL WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    // The model is emptied in the invoice as well as in its category, as either could supply one.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_MODELO_DOCUMENTO_EFD = NULL, DESPESAS_ACESSORIAS = 30");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_FRETE = 20, VALOR_PIS_NFE = 16.5, VALOR_COFINS_NFE = 76,"
            " VALOR_ICMS_NFE = 120, ALIQUOTA_CBS = 0.9, ALIQUOTA_IBS_UF = 0.1");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        ASSERT_TRUE(i.vTributacaoIBSCBS);
        ASSERT_TRUE(i.tbsIBSCBS->TabVisible());
        // The stored value is 1000. Without a changed value the computation would not run and no
        // arguments would be recorded.
        Escreve(item, "VALOR_MERCADORIA", 1100);
        i.CalculaIBSCBS();
        const std::vector<std::string> a = Argumentos();
        // Stops the lambda before the indexing below if no call was recorded.
        ASSERT_EQ(a.size(), 42u);
        EXPECT_EQ(a[0], "SC");           // the company's state
        EXPECT_EQ(a[4], "10/11/2026");   // the issue date
        EXPECT_EQ(a[5], "0");            // not a return
        EXPECT_EQ(a[7], "1");            // compute the base
        EXPECT_EQ(a[9], "1100");         // goods
        EXPECT_EQ(a[11], "20");          // freight
        EXPECT_EQ(a[13], "30");          // the invoice's expenses
        EXPECT_EQ(a[17], "16.5");        // PIS
        EXPECT_EQ(a[18], "76");          // COFINS
        EXPECT_EQ(a[19], "120");         // ICMS
        EXPECT_EQ(a[25], "1");           // compute the state value
        EXPECT_EQ(a[29], "1");           // the constant
        EXPECT_EQ(a[30], "55");          // the model
        EXPECT_EQ(a[31], "0.1");         // the state rate
        EXPECT_EQ(a[38], "0.9");         // the CBS rate
        // 1100 + 20 + 30 less the three taxes; 0.9 % of it for CBS, 0.1 % for the state.
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_IBS_CBS"), 937.5);
        EXPECT_EQ(item.FieldByName("CST_IBS_CBS").AsString(), "000");
        // 0.9 % of 937.50 is 8.4375 and 0.1 % is 0.9375, rounded to 8.44 and 0.94. With no
        // municipal amount the total IBS equals the state's.
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_CBS"), 8.44);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_IBS_UF"), 0.94);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_IBS"), 0.94);
        item.Cancel();
    });
}

TEST_F(ReformaItem, AReturnSendsItsClassificationAndTheBulletinsDate) {
    NotaComItem("000");
    // The category, not the invoice, makes the entry a return; the test above, without this flag,
    // expects 0 in the same position.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET DEVOLUCAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        Escreve(*i.MainTable, "VALOR_MERCADORIA", 900);
        i.CalculaIBSCBS();
        const std::vector<std::string> a = Argumentos();
        ASSERT_EQ(a.size(), 42u);
        EXPECT_EQ(a[5], "2");
        // The classification sent as argument 6 is also the one the item keeps.
        EXPECT_DOUBLE_EQ(Num(*i.MainTable, "ID_CCLASSTRIB_IBS_CBS"), 2);
        i.MainTable->Cancel();
    });
}

TEST_F(ReformaItem, OnlyAChangeOfAWatchedValueComputesAgainAndAnImportedInvoiceNever) {
    NotaComItem("000");
    // 10.00001 and 10.00002 differ only in the fifth decimal, which does not count as a change.
    // The second half of the test moves the value by 0.0001, which does.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_PIS_NFE = 10.00001");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Escreve(item, "VALOR_PIS_NFE", 10.00002);
        EXPECT_FALSE(i.ValoresBaseIBSCBSAlterados());
        item.Cancel();
    });
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_PIS_NFE = 10");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Escreve(item, "VALOR_PIS_NFE", 10.0001);
        EXPECT_TRUE(i.ValoresBaseIBSCBSAlterados());
        // A value that was empty counts too.
        Escreve(item, "VALOR_PIS_NFE", 10);
        EXPECT_FALSE(i.ValoresBaseIBSCBSAlterados());
        Escreve(item, "VALOR_IMPOSTO_IMPORTACAO", 3);
        EXPECT_TRUE(i.ValoresBaseIBSCBSAlterados());
        item.Cancel();
    });
    // Counted just before the imported invoice is opened, so the comparison at the end covers that
    // editor alone.
    const int antes = Chamadas();
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        // A value is changed on purpose, so that the missing call is due to the invoice being
        // imported and not to an untouched item.
        Escreve(*i.MainTable, "VALOR_FRETE", 33);
        i.CalculaIBSCBS();
        i.MainTable->Cancel();
    });
    EXPECT_EQ(Chamadas(), antes);
}

TEST_F(ReformaItem, ANewItemGetsItsIbsCbsOnItsFirstComputation) {
    NovaNota(Nota(9901, 1101));
    // Item number 0 opens the editor on a new row, confirmed by the insert state below.
    NoItem(9901, 1101, 0, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        ASSERT_EQ(item.State(), db::dsInsert);
        Escreve(item, "CODIGO_MATERIAL", 1001);
        Escreve(item, "VALOR_MERCADORIA", 200);
        i.CalculaIBSCBS();
        EXPECT_EQ(item.FieldByName("CST_IBS_CBS").AsString(), "000");
        // 0.9 % of 200. The test gives no rate, so it arrives with the computed row.
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_CBS"), 1.8);
        item.Cancel();
    });
}

TEST_F(ReformaItem, ATypedStateValueStaysAndTheIbsIsTheSumOfTheSpheres) {
    NotaComItem("000");
    // Two typed values with their switches on: 7 for the state's IBS and 2 for the CBS deferral.
    // The municipal rate of 0.5 has no switch, so its amount is still computed.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET LIBERADO_VALOR_IBS_UF = 1, VALOR_IBS_UF = 7, ALIQUOTA_IBS_MUN = 0.5,"
            " LIBERADO_DIFERIMENTO_CBS = 1, VALOR_DIFERIMENTO_CBS = 2, PERC_DIFERIMENTO_CBS = 10");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        EXPECT_TRUE(i.cbkIBSValorUF->Checked());
        Escreve(item, "VALOR_MERCADORIA", 1200);
        i.CalculaIBSCBS();
        const std::vector<std::string> a = Argumentos();
        ASSERT_EQ(a.size(), 42u);
        // The ticked switch turns this argument from 1 to 0, telling the server to leave the state
        // value out of its computation.
        EXPECT_EQ(a[25], "0");
        EXPECT_EQ(a[26], "0");
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_IBS_UF"), 7);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_IBS_MUN"), 6);  // 0.5 % of 1200
        // The typed 7 plus the computed 6: the total is added up from what the item holds, typed
        // or not.
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_IBS"), 13);
        // The CBS deferral stays as typed while its percentage is rewritten.
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_DIFERIMENTO_CBS"), 2);
        EXPECT_DOUBLE_EQ(Num(item, "PERC_DIFERIMENTO_CBS"), 10);
        item.Cancel();
    });
}

TEST_F(ReformaItem, BeforeTheReformAnItemWithACodeIsClearedAndAnErrorKeepsTheColumns) {
    NotaComItem("000");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CST_IBS_CBS = '000', VALOR_IBS = 5, VALOR_CBS = 9, BASE_CALCULO_IBS_CBS = 1000");
    // Now later than the invoice's date of 10/11/2026, so the reform is not yet in force for it
    // although the item already carries a code.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2027', 'DD/MM/YYYY')");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        EXPECT_FALSE(i.tbsIBSCBS->TabVisible());
        i.CalculaIBSCBS();
        EXPECT_TRUE(item.FieldByName("CST_IBS_CBS").IsNull());
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_CBS"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_IBS_CBS"), 0);
        // Cancelling keeps the clearing out of the database, and the second half relies on that:
        // it expects the stored code 000 and the CBS of 9 again.
        item.Cancel();
    });
    // In force again, with the server failing: its text, the columns as they were.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
    Executa("DROP TABLE KORVA_FIS.REFORMA_TRIB_CHAMADA");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Escreve(item, "VALOR_MERCADORIA", 1500);
        try {
            i.CalculaIBSCBS();
            // Reached only if the computation returns normally, which would mean the error was
            // swallowed.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Erro ao calcular IBS/CBS: ", 0), 0u) << e.what();
            // Being longer than the prefix shows that the server's own text follows it.
            EXPECT_GT(std::string(e.what()).size(), std::string("Erro ao calcular IBS/CBS: ").size());
        }
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_CBS"), 9);
        EXPECT_EQ(item.FieldByName("CST_IBS_CBS").AsString(), "000");
        item.Cancel();
    });
}

// ------------------------------------------------------------ retention

class RetencaoItem : public TributosItem {
protected:
    void SetUp() override {
        TributosItem::SetUp();
        // Rates to trace the amounts by: 11 principal, 3.5 CPRB, and 4, 3 and 2 for the bases of
        // 15, 20 and 25 years.
        Executa("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, CODIGO_PAIS, ENTRADA,"
                " REINF_RETENCAO_PREVIDENCIARIA, REINF_ALIQUOTA_PRINCIPAL, REINF_ALIQUOTA_CPRB, REINF_ALIQUOTA_15_ANOS,"
                " REINF_ALIQUOTA_20_ANOS, REINF_ALIQUOTA_25_ANOS) VALUES (41, 'INSS RETIDO', 55, 1, 1, 11, 3.5, 4, 3, 2)");
        Executa("INSERT INTO KORVA_FIS.REINF_PROCESSO (ID_REINF_PROCESSO, CODIGO_EMPRESA, NUMERO_PROCESSO,"
                " CODIGO_TIPO_PROCESSO) VALUES (71, 1, '500123420264040000', 2)");
        // Suspension 711 is what an item's process row refers to; it belongs to process 71, which
        // therefore has to be inserted first.
        Executa("INSERT INTO KORVA_FIS.REINF_PROCESSO_SUSPENSAO (ID_REINF_PROCESSO_SUSPENSAO, ID_REINF_PROCESSO,"
                " CODIGO_SUSPENSAO, CODIGO_INDICATIVO_SUSPENSAO) VALUES (711, 71, '1', '01')");
        NotaComItem("000");
        // The only item takes the invoice's expenses 50 and discount 100 whole.
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET DESPESAS_ACESSORIAS = 50, DESCONTOS = 100");
    }
};

TEST_F(RetencaoItem, TheTotalsSubtractTheSubcontractorsAndTheProcesses) {
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET PREV_RETENCAO_PRINCIPAL = 100, PREV_RETENCAO_SUBCONTRATADO = 30,"
            " PREV_RETENCAO_ADICIONAL = 10");
    // Type P counts against the principal retention and type A, in the second row, against the
    // additional one.
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, SEQUENCIAL_ITEM_ENTRADA, TIPO,"
            " ID_REINF_PROCESSO_SUSPENSAO, VALOR) VALUES (1, 990101, 'P', 711, 20)");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, SEQUENCIAL_ITEM_ENTRADA, TIPO,"
            " ID_REINF_PROCESSO_SUSPENSAO, VALOR) VALUES (2, 990101, 'A', 711, 15)");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // 100 - 30 - 20 = 50 for the principal and 10 - 15 = -5 for the additional. The negative
        // total is not raised to zero, so the general one is 45. No control is used: the totals
        // are there once the item is open.
        EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_PRINCIPAL"), 50);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_ADICIONAL"), -5);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_GERAL"), 45);
        item.Cancel();
    });
}

TEST_F(RetencaoItem, TurningItOnFillsTheBaseAndTheTaxTypeGivesTheRatesAndTheServersAmounts) {
    // This flag of the supplier is what selects the CPRB rate further down; the next test leaves
    // it unset and gets the principal one.
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET PREVIDENCIA_SOBRE_RECEITA_BRU = 1 WHERE CODIGO_FORNECEDOR = 301");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Pagina(i, i.tbPrevidencia);
        // The tax type cannot be entered until the contribution is ticked.
        EXPECT_FALSE(i.edtTipoImposto->Enabled());
        ui::Application->UserClick(i.chkPossuiContribuicao);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_BASE_CALCULO"), 950);  // 1000 + 50 - 100
        ASSERT_TRUE(i.edtTipoImposto->Enabled());
        Sai(i.edtTipoImposto, "41", i.edtTipoServico);
        EXPECT_EQ(item.FieldByName("DESCRICAO_TIPO_IMPOSTO").AsString(), "INSS RETIDO");
        // A gross-revenue supplier: the CPRB rate; 3.5 % of 950.00.
        EXPECT_DOUBLE_EQ(Num(item, "PREV_ALIQUOTA"), 3.5);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_RETENCAO_PRINCIPAL"), 33.25);
        // The special bases.
        ui::Application->UserAct(i.pgctrlPrevidRetencoes, [&] { i.pgctrlPrevidRetencoes->SelectPage(i.tbAdicional); });
        // 4 % of 1000 gives 40, and with the principal's 33.25 the general total becomes 73.25.
        Sai(i.edt15Anos, "1000", i.edt20anos);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_RETENCAO_ADICIONAL"), 40);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_GERAL"), 73.25);
        // A typed retention stays while its switch is on; unticked it is computed again.
        ui::Application->UserAct(i.pgctrlPrevidRetencoes, [&] { i.pgctrlPrevidRetencoes->SelectPage(i.tbPrincipal); });
        // The switch comes before the typed value. With it on, the new base of 1000 would give 35
        // but the typed 40 stays; switching it off computes at once, without another change of the
        // base.
        ui::Application->UserClick(i.chkLiberaRetencaoPrincipal);
        Escreve(item, "PREV_RETENCAO_PRINCIPAL", 40);
        Sai(i.edtPrevBaseCalculo, "1000", i.edtPrincipalSub);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_RETENCAO_PRINCIPAL"), 40);
        ui::Application->UserClick(i.chkLiberaRetencaoPrincipal);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_RETENCAO_PRINCIPAL"), 35);
        // An unknown service type.
        Sai(i.edtTipoServico, "999", i.edtTipoImposto);
        EXPECT_TRUE(item.FieldByName("DESCRICAO_TIPO_SERVICO").IsNull());
        item.Cancel();
    });
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Código tipo serviço informado não foi encontrado."});
}

TEST_F(RetencaoItem, ASupplierOnPayrollGetsThePrincipalRateAndTheSaveNeedsBothTypes) {
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Pagina(i, i.tbPrevidencia);
        ui::Application->UserClick(i.chkPossuiContribuicao);
        Sai(i.edtTipoImposto, "41", i.edtTipoServico);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_ALIQUOTA"), 11);
        // The tax type is filled but the service type is not, and one of them missing is enough to
        // refuse the save. The form staying visible shows that it did not close.
        ui::Application->UserClick(i.B_Grava);
        EXPECT_TRUE(i.Visible());
        item.Cancel();
    });
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{
                  "Atenção! Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço do item da Nota de "
                  "Entrada!"});
}

TEST_F(RetencaoItem, TheProcessDialogRefusesAProcessWithoutAmountAndStoresEachRow) {
    // Everything the retention needs is stored beforehand, so the dialog's amount is the only new
    // factor: 11 % of 1000 is 110.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET PREV_POSSUI_CONTRIBUICAO = 1, CODIGO_TIPO_IMPOSTO = 41,"
            " CODIGO_TIPO_SERVICO = '100000001', PREV_BASE_CALCULO = 1000, PREV_ALIQUOTA = 11");
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        Pagina(i, i.tbPrevidencia);
        // Handlers are registered before the click that opens their form, so the one for the
        // search, opened from within the dialog, is registered inside the dialog's.
        runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Processos", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Processos&>(f);
            runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& p) {
                auto& s = static_cast<korva::TF_PesquisaGlobal5&>(p);
                ASSERT_TRUE(s.Query->Locate("ID", {rtl::Variant(711)}));
                ui::Application->UserClick(s.B_OK);
            });
            ui::Application->UserClick(d.b_add_obj_custo_empenho);
            db::Query& q = *d.qryItemProcesso;
            // Number and description come from the chosen suspension; the clerk has only the
            // amount left to enter.
            EXPECT_EQ(q.FieldByName("NUMERO_PROCESSO").AsString(), "500123420264040000");
            EXPECT_EQ(q.FieldByName("DESCRICAO_INDICATIVO_SUSPENSAO").AsString(), "Liminar em Mandado de Segurança");
            // No amount: refused, the row kept for the clerk.
            ui::Application->UserClick(d.B_Sair);
            EXPECT_TRUE(f.Visible());
            q.FieldByName("VALOR").SetAsFloat(20);
            // The second attempt closes the dialog, now that the row has an amount.
            ui::Application->UserClick(d.B_Sair);
        });
        // Returns after the dialog has closed, so the item's totals below already include the
        // process.
        ui::Application->UserClick(i.lblPrevProcessoPrincipal);
        db::Dataset& item = *i.MainTable;
        // The process reduces the total and not the retention itself: 110 stays and 110 - 20 = 90.
        EXPECT_DOUBLE_EQ(Num(item, "PREV_VALOR_PROCESSO_PRINCIPAL"), 20);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_RETENCAO_PRINCIPAL"), 110);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_PRINCIPAL"), 90);
        item.Cancel();
    });
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"O valor retido não foi informado"});
    // The row is in the database although the item's edit was cancelled: the dialog stores its
    // rows on its own, apart from the item's save.
    EXPECT_EQ(Valor("SELECT TIPO || '|' || ID_REINF_PROCESSO_SUSPENSAO || '|' || VALOR FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO"
                    " WHERE SEQUENCIAL_ITEM_ENTRADA = 990101"),
              "P|711|20");
    // A delete is asked first; "No" keeps the row.
    runner->ClearRecord();
    // The answer has to be in place before the delete button raises the question.
    runner->Answer("Deseja excluir o processo selecionado?", ui::mrNo);
    NoItem(9901, 1101, 990101, [&](Editor&, ItemEditor& i) {
        Pagina(i, i.tbPrevidencia);
        runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Processos", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Processos&>(f);
            ASSERT_EQ(d.qryItemProcesso->RecordCount(), 1);
            ui::Application->UserClick(d.b_exc_obj_custo_empenho);
            // The row must still be in the dialog's list, and the count at the end confirms it in
            // the database too.
            EXPECT_EQ(d.qryItemProcesso->RecordCount(), 1);
            ui::Application->UserClick(d.B_Sair);
        });
        ui::Application->UserClick(i.lblPrevProcessoPrincipal);
        i.MainTable->Cancel();
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO WHERE SEQUENCIAL_ITEM_ENTRADA = 990101"), "1");
}

}  // namespace
}  // namespace comandos_teste
