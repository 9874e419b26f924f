// The item's DIFAL and desonerated ICMS as a clerk works them in the item
// editor: the DIFAL tab shown by the CFOP, the share computed by
// "Calcular" with its poverty fund and the PIS/COFINS bases it reaches, the
// automatic "DIF (+)", the differential group's base and value; the
// desoneration edits and the recomputation by the company's billing method;
// the unlock switches of the IBS/CBS values.
#include "invoice/U_ImpostoItem.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

// Base fixture for the DIFAL tests. A test first changes supplier, company or item rows by SQL,
// then opens item 980101 through NoItem, since the editor works from the stored rows.
// DesoneracaoItem builds on it and inherits Sai and the CFOP rows.
class DifalItem : public ItemNovo {
protected:
    void SetUp() override {
        ItemNovo::SetUp();
        Pais(55);
        // NotaInterestadual points its item at this CFOP, so the row has to exist before any test
        // builds the invoice.
        Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, NOME, OPERACAO)"
                " VALUES (2102, 'FE', 'COMPRA FORA DO ESTADO', 'E')");
        // Credit base 1 and credit type 101 are the codes NotaInterestadual writes into the item,
        // so both have to be linked to the item's CFOP.
        Executa("INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP VALUES (1, 2102)");
        Executa("INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP VALUES (101, 2102)");
        // CFOP 1102 gets the same links because two tests move the item to it.
        Executa("INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP VALUES (1, 1102)");
        Executa("INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP VALUES (101, 1102)");
    }
    // Invoice 9801 of supplier 311 (PR, into SC) with item 980101: goods and
    // ICMS base 1000.00, CFOP 2102, CST "000", the DIFAL tab's rates I 12 and P 18.
    void NotaInterestadual(const std::string& colunas = "", const std::string& valores = "") {
        // NoItem is later called with the same pair 9801 and 991, so a change here has to be
        // carried into the tests.
        NotaTeste n = Nota(9801, 991);
        n.fornecedor = 311;
        NovaNota(n);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 1000 WHERE SEQUENCIAL_NOTA_ENTRADA = 9801");
        // `colunas` and `valores` are appended to the column and value lists, so each starts with
        // a comma and both name the same fields in the same order: ", DIFAL_PERCENTUAL_POBREZA"
        // goes with ", 2".
        Item(980101, 9801,
             ", DIFAL_ALIQUOTA_ICMS_DESTINO, DIFAL_ALIQUOTA_INTERESTADUAL, CODIGO_BASE_CREDITO, CODIGO_TIPO_CREDITO" +
                 colunas,
             ", 18, 12, 1, 101" + valores);
        // Runs after Item so that these amounts replace the ones the insert wrote. Goods of
        // 1000.00 at a unit value of 100.00 stand for a quantity of 10, which the unit cost of
        // 106.00 further down relies on.
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_MERCADORIA = 1000, VALOR_TOTAL = 1000,"
                " VALOR_UNITARIO_ITEM = 100, BASE_CALCULO_ICMS = 1000, CODIGO_NATUREZA_OPERACAO = 2102,"
                " SITUACAO_TRIBUTARIA_IPI = '003', SITUACAO_TRIBUTARIA_PIS = 50, SITUACAO_TRIBUTARIA_COFINS = 50"
                " WHERE SEQUENCIAL_ITEM_ENTRADA = 980101");
    }
    // Types into a field as a clerk does and leaves it. The old text is cleared first, otherwise
    // the typed text would meet what is already there; an empty `texto` leaves the field blank.
    // The last focus change is what fires the exit handler, so `proximo` has to be a control other
    // than `campo`.
    static void Sai(ui::Control* campo, const std::string& texto, ui::Control* proximo) {
        ui::Application->UserFocus(campo);
        if (auto* e = dynamic_cast<ui::Edit*>(campo)) e->Text = std::string();
        if (!texto.empty()) ui::Application->UserType(campo, texto);
        ui::Application->UserFocus(proximo);
    }
    // Selects a page of PageControl4 as an act of the user. The tests that click "Calcular" open
    // the DIFAL tab this way first.
    static void Pagina(ItemEditor& i, ui::TabSheet* aba) {
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(aba); });
    }
};

// ------------------------------------------------------------ the DIFAL tab

TEST_F(DifalItem, TheDoubleBaseShareWithThePovertyFundAndTheShareOfTheDestination) {
    // The form is set on the supplier, and after "Calcular" it is read back from the item. The
    // next test leaves the supplier alone and gets "U".
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = 'D' WHERE CODIGO_FORNECEDOR = 311");
    // The 2 % fund joins the 18 % destination rate, which gives the 0.20 used in the gross-up
    // below.
    NotaInterestadual(", DIFAL_PERCENTUAL_POBREZA", ", 2");
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // An ASSERT inside the lambda leaves the lambda only; the checks after NoItem still run.
        ASSERT_TRUE(i.tbDifal->TabVisible());
        Pagina(i, i.tbDifal);
        // No share yet: the destination state takes it all.
        ui::Application->UserClick(i.btnCalculoDifal);
        EXPECT_EQ(item.FieldByName("FORMA_CALCULO_DIFAL").AsString(), "D");
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_PERCENTUAL_PARTILHA"), 100);
        // g = 1000.00 - 120.00, j = 0.20, L = 880.00 / 0.8, V = 220.00 - 120.00.
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_BASE_ICMS_DESTINO"), 1100);
        // The fund is 2 % of the 1000.00 base. Taken on the grossed-up 1100.00 it would be 22.00.
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_COMBATE_POBREZA"), 20);
        // The difference of 100.00 less the fund's 20.00 leaves 80.00 to be shared, and at 100 %
        // the origin gets nothing.
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_ICMS_DESTINO"), 80);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_ICMS_INICIO"), 0);
        // 60 % to the destination.
        Sai(i.edtDifaPercentualPartilha, "60", i.edtDifaAliquotaInterEstadual);
        // The share is applied after the fund is taken off: 60 % of 80.00 is 48.00 and the other
        // 32.00 stays with the origin. Sharing the full 100.00 first would give other figures.
        ui::Application->UserClick(i.btnCalculoDifal);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_ICMS_DESTINO"), 48);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_ICMS_INICIO"), 32);
        // Drops the calculated values, so the session ends without a row left in edit.
        item.Cancel();
    });
    // Checked after the editor has closed, so it covers opening, both calculations and closing.
    EXPECT_TRUE(runner->MessageTexts().empty());
}

TEST_F(DifalItem, TheSingleBaseShareTakesTheServersValueAndAReducedDestinationBase) {
    // No fund percentage is passed, which is why the fund is expected to be 0 and the whole 6 %
    // goes to the destination.
    NotaInterestadual();
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Pagina(i, i.tbDifal);
        ui::Application->UserClick(i.btnCalculoDifal);
        EXPECT_EQ(item.FieldByName("FORMA_CALCULO_DIFAL").AsString(), "U");
        // Base 1000.00, V = 1000.00 x 6 %: all to the destination.
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_BASE_ICMS_DESTINO"), 1000);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_ICMS_DESTINO"), 60);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_ICMS_INICIO"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_COMBATE_POBREZA"), 0);
        // A destination reduction of 50 %: 18 % of 500.00 less the origin's 120.00; the stored base stays.
        Sai(i.edtAliquotaReducaoUfDest, "50", i.edtDifaPercentualPartilha);
        // 18 % of 500.00 is 90.00, and 90.00 - 120.00 = -30.00. The negative value is stored as it
        // comes; it is not raised to zero.
        ui::Application->UserClick(i.btnCalculoDifal);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_BASE_ICMS_DESTINO"), 1000);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_ICMS_DESTINO"), -30);
        item.Cancel();
    });
}

TEST_F(DifalItem, CalculatingWithoutTheDestinationRateZeroesTheTabAndWarns) {
    // The stored 900 and 50 make the zeroing visible: a calculation that merely stopped at the
    // missing rate would leave them in place.
    NotaInterestadual(", DIFAL_BASE_ICMS_DESTINO, DIFAL_VALOR_ICMS_DESTINO", ", 900, 50");
    // The rate is emptied afterwards because NotaInterestadual itself writes 18. There is no WHERE
    // clause, so the update reaches each row of the table.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET DIFAL_ALIQUOTA_ICMS_DESTINO = NULL");
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Pagina(i, i.tbDifal);
        ui::Application->UserClick(i.btnCalculoDifal);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_BASE_ICMS_DESTINO"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_ICMS_DESTINO"), 0);
        // The focus ends on the missing rate, where the clerk has to go on.
        EXPECT_EQ(i.ActiveControl(), i.edtDifaAliquotaUFDestino);
        item.Cancel();
    });
    // Comparing the whole vector also proves that exactly one message was shown. The \r is part of
    // the text.
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{"A Alíquota UF Término não foi informada.\rPor Favor Verifique!"});
}

TEST_F(DifalItem, ThePovertyFundComesOffThePisCofinsBasesOfASupplierUnderInjunction) {
    // The supplier carries the injunction and the form "D"; the company flags set next ask for the
    // deduction of the fund. The test needs the rows of both.
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = 'D', LIMINAR_EXCLUIR_ICMS_BASE_PIS = 1"
            " WHERE CODIGO_FORNECEDOR = 311");
    // PIS and COFINS have a flag each, so both are set and both bases are checked.
    Executa("UPDATE KORVA_FIS.EMPRESA SET DEDUZ_FECP_BASE_PIS = 1, DEDUZ_FECP_BASE_COFINS = 1 WHERE CODIGO_EMPRESA = 1");
    NotaInterestadual(", DIFAL_PERCENTUAL_POBREZA, VALOR_ICMS_DESTACADO_NFE", ", 2, 120");
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Pagina(i, i.tbDifal);
        ui::Application->UserClick(i.btnCalculoDifal);
        EXPECT_DOUBLE_EQ(Num(item, "DIFAL_VALOR_COMBATE_POBREZA"), 20);
        // 1000.00 less the fund of 20.00. The 120.00 of ICMS stored with the item does not enter
        // the expected base.
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_PIS"), 980);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_COFINS"), 980);
        // A poverty fund typed over: its exit rebuilds the bases.
        Sai(i.edtDifaValorCombatePobreza, "30", i.edtDifaBaseCalcUFTermino);
        // The base is built again from 1000.00, giving 970.00. Taking the 30.00 off the previous
        // 980.00 would give 950.00.
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_PIS"), 970);
        item.Cancel();
    });
}

TEST_F(DifalItem, TheCfopShowsTheTabForAnEntryFromAnotherStateOnly) {
    NotaInterestadual();
    // With a supplier from within the state and CFOP 1102, the tab has to be hidden as soon as the
    // item opens.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = 310");  // SC
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 1102");
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        EXPECT_FALSE(i.tbDifal->TabVisible());
        // The stored invoice changes under the open editor, without the editor's own dataset; CFOP
        // 2102 still gets the refusal expected at the end.
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = 311");
        // A CFOP beginning with 2 shows it, even while refused for the party's state.
        Sai(i.DBEdit18, "2102", i.DBEdit20);
        EXPECT_TRUE(i.tbDifal->TabVisible());
        EXPECT_TRUE(i.tbDifal->Enabled());
        Sai(i.DBEdit18, "1102", i.DBEdit20);
        EXPECT_FALSE(i.tbDifal->TabVisible());
        // 2102 is typed again so that the tab is showing before the field is emptied. After 1102
        // it would already be hidden and the checks on the empty CFOP would prove nothing.
        Sai(i.DBEdit18, "2102", i.DBEdit20);
        Sai(i.DBEdit18, "", i.DBEdit20);
        EXPECT_FALSE(i.tbDifal->TabVisible());
        EXPECT_FALSE(i.tbDifal->Enabled());
        i.MainTable->Cancel();
    });
    // One refusal for each time 2102 is typed. Neither 1102 nor the emptied field adds a message.
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"Não pode utilizar este CFOP, pois não é de Dentro do Estado!",
                                        "Não pode utilizar este CFOP, pois não é de Dentro do Estado!"}));
}

TEST_F(DifalItem, ACteWithTheDifalOfTheServerShowsTheTabForAnyCfop) {
    NotaInterestadual();
    // Model 57 of the demo, its service starting in Paraná.
    Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF) VALUES (98001, 'CURITIBA', 'PR')");
    // MIN makes the subquery return one row even if several models carry the code 57. The freight
    // origin is the city inserted above, which puts the start of the service in another state than
    // SC.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ORIGEM_FRETE = 98001, ID_MODELO_DOCUMENTO_EFD ="
            " (SELECT MIN(ID_MODELO_DOCUMENTO_EFD) FROM KORVA_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO_MODELO_DOCUMENTO = '57')");
    // 1102 hides the tab in the test above, so a visible tab here comes from the CT-e and not from
    // the CFOP.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 1102");
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        // Nothing is typed in this session; the flag and the tab are already set by opening the
        // item.
        EXPECT_TRUE(i.V_CteDifal);
        EXPECT_TRUE(i.tbDifal->TabVisible());
        // The differential edits are open as on an interstate item.
        EXPECT_TRUE(i.DBEditBASEDIFERENCIAL->Enabled());
        i.MainTable->Cancel();
    });
}

// ---------------------------------------------------- the differential group

TEST_F(DifalItem, TheRatesGiveTheDifferentialTheServersBaseAndValueAndTheAutomaticDif) {
    // The mark is stored as 1 so that the unticking on opening can be seen.
    NotaInterestadual(", CREDITA_DIFERENCIAL_ALIQUOTA", ", 1");
    // The company's automatic marking off: opening unticks "DIF (+)".
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        EXPECT_FALSE(i.cbxDifAliquota->Checked());
        EXPECT_DOUBLE_EQ(Num(*i.MainTable, "CREDITA_DIFERENCIAL_ALIQUOTA"), 0);
        // The cancel leaves the stored 1 untouched, so the second session opens on the same row
        // with only the company parameter changed.
        i.MainTable->Cancel();
    });
    // Written between the two sessions, since the marking is decided when the item opens and again
    // when the rates are left.
    Executa("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET MARCAR_AUTO_NOTA_ENTRADA_DIFAL = 1 WHERE CODIGO_EMPRESA = 1");
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        EXPECT_FALSE(i.cbxDifAliquota->Checked());  // no differential yet
        ASSERT_TRUE(i.Edt_AliquotaEstadoOrigem->Enabled());
        // The origin rate is left first and the destination rate second. The differential of 18 -
        // 12 = 6 is checked after the second exit, once both rates are there.
        Sai(i.Edt_AliquotaEstadoOrigem, "12", i.DBEdit37);
        Sai(i.DBEdit37, "18", i.DBEditBASEDIFERENCIAL);
        EXPECT_DOUBLE_EQ(Num(item, "DIFERENCIAL_ALIQUOTA"), 6);
        EXPECT_TRUE(i.cbxDifAliquota->Checked());
        EXPECT_DOUBLE_EQ(Num(item, "CREDITA_DIFERENCIAL_ALIQUOTA"), 1);
        // Form "U": the ICMS base, 6 % of it.
        EXPECT_EQ(item.FieldByName("FORMA_CALCULO_DIFAL").AsString(), "U");
        EXPECT_DOUBLE_EQ(Num(item, "BASE_DIFERENCIAL_ALIQUOTA"), 1000);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_DIFERENCIAL_ALIQUOTA"), 60);
        // "DIF (+)" puts the value into the cost (as the save computes it): (1000 + 60) / 10.
        i.Valor_Unitario(nullptr);
        // The quantity is 10. Without the tick the 60.00 would stay out and the unit cost would be
        // 100.00.
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_UNITARIO"), 106);
        // A typed base stays while its switch is on; unticked, it is computed again.
        ui::Application->UserClick(i.CKLIBERABASEDIF);
        // The switch has to lift the read-only state before the next step can type a base.
        EXPECT_FALSE(i.DBEditBASEDIFERENCIAL->ReadOnly());
        Sai(i.DBEditBASEDIFERENCIAL, "800", i.DBEdit37);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_DIFERENCIAL_ALIQUOTA"), 800);
        // The value follows the typed base: 6 % of 800.00.
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_DIFERENCIAL_ALIQUOTA"), 48);
        // The click alone restores the base; no field has to be left for the calculation to run.
        ui::Application->UserClick(i.CKLIBERABASEDIF);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_DIFERENCIAL_ALIQUOTA"), 1000);
        EXPECT_TRUE(i.DBEditBASEDIFERENCIAL->ReadOnly());
        item.Cancel();
    });
}

// ------------------------------------------------------------ desoneration

class DesoneracaoItem : public DifalItem {
protected:
    // The base SetUp runs first, because the rows changed here belong to the demo data it
    // prepares.
    void SetUp() override {
        DifalItem::SetUp();
        // A special ICMS regime: the desoneration rate is typed.
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_REGIME_ESPECIAL = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
        // Being a public body counts only for invoices made with customer 401; tests that pass
        // customer 0 are not touched by it.
        Executa("UPDATE KORVA_FIN.CLIENTE SET ORGAO_PUBLICO = 1 WHERE CODIGO_CLIENTE = 401");
        // The code is stored for SC and entry category 1. The reduction test expects it back in
        // the item, while the plain CST "000" test expects the field to stay empty.
        Executa("INSERT INTO KORVA_MAT.CATEGORIA_AJUSTES_EFD (ID_CATEGORIA_AJUSTES_EFD, UF, FINALIDADE,"
                " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_AJUSTE) VALUES (1, 'SC', 'ID', 1, 'SC10000001')");
    }
    // Invoice 9811 of the demo's first supplier, within the state, with
    // customer `cliente`; item 981101 with goods and ICMS base `valor`, CST `cst`.
    void NotaComCliente(double cliente, double valor, const std::string& cst) {
        NovaNota(Nota(9811, 1001));
        // Customer 0 stands for no customer and is bound as NULL, so the invoice points to no
        // customer row.
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = :v, CODIGO_CLIENTE = :c"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = 9811",
                {{"v", rtl::Variant(valor)}, {"c", cliente == 0 ? rtl::Null() : rtl::Variant(cliente)}});
        Item(981101, 9811);
        // The unit value is a tenth of the goods, again for a quantity of 10. The named parameter
        // :v fills three columns from one binding.
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_MERCADORIA = :v, VALOR_TOTAL = :v, VALOR_UNITARIO_ITEM = :u,"
                " BASE_CALCULO_ICMS = :v, CODIGO_SITUACAO_TRIBUTARIA = :cst, ICMS = 12 WHERE SEQUENCIAL_ITEM_ENTRADA = 981101",
                {{"v", rtl::Variant(valor)}, {"u", rtl::Variant(valor / 10)}, {"cst", rtl::Variant(cst)}});
    }
    // Takes any text, also a method the calculation does not know, such as "OUTRO". It is called
    // before the item opens.
    void Metodo(const std::string& metodo) {
        Executa("UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = :m", {{"m", rtl::Variant(metodo)}});
    }
};

TEST_F(DesoneracaoItem, APublicBodyGetsMotive8AndAValidSuframaMotive7) {
    struct Caso {
        const char* suframa;
        const char* validade;  // dd/mm/yyyy
        int motivo;
    };
    // The customer remains a public body in both passes, so the second one also shows that a valid
    // SUFRAMA wins over it: motive 7 instead of 8.
    for (const Caso& c : {Caso{nullptr, nullptr, 8}, Caso{"200123456", "31/12/2026", 7}}) {
        SCOPED_TRACE(c.motivo);
        // Both passes build the same invoice 9811 and item 981101, so the earlier rows have to go
        // first, the item before the invoice it belongs to.
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        // Both columns are written in each pass, with NULL where the case has no value, so nothing
        // stays over from the customer's earlier data.
        Executa("UPDATE KORVA_FIN.CLIENTE SET SUFRAMA = :s, DATA_VALIDADE_SUFRAMA = TO_DATE(:d, 'DD/MM/YYYY')"
                " WHERE CODIGO_CLIENTE = 401",
                {{"s", c.suframa ? rtl::Variant(c.suframa) : rtl::Null()},
                 {"d", c.validade ? rtl::Variant(c.validade) : rtl::Null()}});
        NotaComCliente(401, 500, "000");
        NoItem(9811, 1001, 981101, [&](Editor&, ItemEditor& i) {
            db::Dataset& item = *i.MainTable;
            ASSERT_TRUE(i.Edt_AliquotaDesoneracao->Enabled());
            Sai(i.Edt_AliquotaDesoneracao, "12", i.DBEdit20);
            // 12 % of 500.00. For CST "000" the rate is applied straight to the base, without the
            // gross-up of the next test.
            EXPECT_DOUBLE_EQ(Num(item, "VALOR_DESONERACAO"), 60);
            EXPECT_DOUBLE_EQ(Num(item, "MOTIVO_DESONERACAO_ICMS"), c.motivo);
            // SetUp has stored an adjustment code for SC, yet here it must not be taken.
            EXPECT_TRUE(item.FieldByName("COD_AJUSTE_ICMS_DESONERADO").IsNull());
            item.Cancel();
        });
    }
}

TEST_F(DesoneracaoItem, AReductionCstUnderAStateResolutionGrossesUpWithTheAdjustmentCode) {
    Executa("UPDATE KORVA_FIS.EMPRESA SET EXIGE_BENEFICIO_FISCAL_ICMS = 1 WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORVA_FIS.EMPRESA_BENEFICIO_ICMS (CODIGO_EMPRESA, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_BENEFICIO)"
            " VALUES (1, '020', 'SC850001')");
    // No customer is passed, so neither the public body nor SUFRAMA can supply the motive, and 9
    // is expected below.
    NotaComCliente(0, 1000, "020");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET REDUCAO_ICMS = 50, POSSUI_RESOLUCAO_ICMS_SEFAZ = 1");
    NoItem(9811, 1001, 981101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // Step by step: 0.18 x 0.5 = 0.09, 1000.00 x 0.91 = 910.00, 910.00 / 0.82 = 1109.756...,
        // less 1000.00. A value rounded to 109.76 would fall outside the tolerance.
        Sai(i.Edt_AliquotaDesoneracao, "18", i.DBEdit20);
        // 1000 x (1 - 0.18 x 0.5) / 0.82 - 1000, not rounded.
        EXPECT_NEAR(Num(item, "VALOR_DESONERACAO"), 109.7560975609756, 1e-9);
        EXPECT_DOUBLE_EQ(Num(item, "MOTIVO_DESONERACAO_ICMS"), 9);
        EXPECT_EQ(item.FieldByName("COD_AJUSTE_ICMS_DESONERADO").AsString(), "SC10000001");
        // Without the reduction the value is cleared with its motive and code.
        Sai(i.DBEdit16, "0", i.DBEdit20);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_DESONERACAO"), 0);
        // Motive and code go back to NULL, not to 0 or a blank code, while the value itself reads
        // as 0.
        EXPECT_TRUE(item.FieldByName("MOTIVO_DESONERACAO_ICMS").IsNull());
        EXPECT_TRUE(item.FieldByName("COD_AJUSTE_ICMS_DESONERADO").IsNull());
        item.Cancel();
    });
}

TEST_F(DesoneracaoItem, MethodOWithSuframaAndAnUnknownMethodChangeNothing) {
    Executa("UPDATE KORVA_FIN.CLIENTE SET SUFRAMA = '200123456' WHERE CODIGO_CLIENTE = 401");
    NotaComCliente(401, 500, "000");
    // 33 is not what the stored rate gives (10 % of 500.00 is 50.00), so any recalculation would
    // show.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET ALIQUOTA_DESONERACAO = 10, VALOR_DESONERACAO = 33,"
            " MOTIVO_DESONERACAO_ICMS = 9, COD_AJUSTE_ICMS_DESONERADO = 'X1'");
    for (const char* metodo : {"METODO_O", "OUTRO"}) {
        SCOPED_TRACE(metodo);
        Metodo(metodo);
        NoItem(9811, 1001, 981101, [&](Editor&, ItemEditor& i) {
            db::Dataset& item = *i.MainTable;
            // Called directly, so the result depends on the billing method alone and not on the
            // exit of an edit.
            i.CalculaDesoneracaoICMS();
            EXPECT_DOUBLE_EQ(Num(item, "VALOR_DESONERACAO"), 33);
            EXPECT_DOUBLE_EQ(Num(item, "MOTIVO_DESONERACAO_ICMS"), 9);
            EXPECT_EQ(item.FieldByName("COD_AJUSTE_ICMS_DESONERADO").AsString(), "X1");
            item.Cancel();
        });
    }
    // "METODO_M" without a benefit clears the value with its motive and code.
    Metodo("METODO_M");
    // Both grounds for a benefit are removed, SUFRAMA and the public body; with either left the
    // method might still find one.
    Executa("UPDATE KORVA_FIN.CLIENTE SET SUFRAMA = NULL, ORGAO_PUBLICO = 0 WHERE CODIGO_CLIENTE = 401");
    NoItem(9811, 1001, 981101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        i.CalculaDesoneracaoICMS();
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_DESONERACAO"), 0);
        EXPECT_TRUE(item.FieldByName("MOTIVO_DESONERACAO_ICMS").IsNull());
        item.Cancel();
    });
}

TEST_F(DesoneracaoItem, AnOrdinaryCategoryLocksAndResetsTheDesonerationEdits) {
    // Takes back the special regime that SetUp gave the category.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_REGIME_ESPECIAL = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    NotaComCliente(0, 500, "000");
    // Rate, value and switch are stored filled in, so that the reset on opening has something to
    // clear.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET ALIQUOTA_DESONERACAO = 10, VALOR_DESONERACAO = 50,"
            " LIBERA_VALOR_DESONERACAO = 1");
    NoItem(9811, 1001, 981101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        EXPECT_FALSE(i.Edt_AliquotaDesoneracao->Enabled());
        EXPECT_EQ(i.Edt_AliquotaDesoneracao->Color(), ui::clMenu);
        EXPECT_FALSE(i.chkLiberadaValorDesoneracao->Enabled());
        EXPECT_FALSE(i.chkLiberadaValorDesoneracao->Checked());
        // The reset reaches the fields of the row and not just the look of the controls. It is
        // still pending here, and the cancel below drops it.
        EXPECT_DOUBLE_EQ(Num(item, "ALIQUOTA_DESONERACAO"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_DESONERACAO"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "LIBERA_VALOR_DESONERACAO"), 0);
        item.Cancel();
    });
}

// ------------------------------------------------------- IBS/CBS switches

TEST_F(DifalItem, EachIbsCbsSwitchColoursOnlyItsOwnEditAndIsKeptWithTheRow) {
    NotaInterestadual();
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // Setting Checked from code is enough to run the switch's handler: the next line already
        // finds the 1 in the row.
        i.cbkIBSValorUF->Checked = true;
        EXPECT_EQ(Num(item, "LIBERADO_VALOR_IBS_UF"), 1);
        EXPECT_TRUE(i.dbeIBSValorUF->Enabled());
        EXPECT_FALSE(i.dbeIBSValorUF->ReadOnly());
        EXPECT_EQ(i.dbeIBSValorUF->Color(), korva::kCorEdicaoLiberada);
        EXPECT_EQ(i.dbeIBSValorUF->Font.Color(), ui::clBlack);
        // The other edits must stay locked. The control's name is printed on failure because the
        // loop gives one line for four edits.
        for (ui::DBEdit* e : {i.bdeIBSMunValor, i.bdeCBSValor, i.dbeIBSValorDiferimento, i.bdeIBSBaseCalculo})
            EXPECT_FALSE(e->Enabled()) << e->Name();
        i.cbkIBSValorUF->Checked = false;
        EXPECT_EQ(i.dbeIBSValorUF->Color(), ui::clBtnFace);
        EXPECT_EQ(i.dbeIBSValorUF->Font.Color(), ui::clGray);
        EXPECT_FALSE(i.dbeIBSValorUF->Enabled());
        // Without an ICMS CST no switch stays on.
        item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").Clear();
        i.cbkCBSValor->Checked = true;
        // The handler takes the tick back at once, so the switch reads as off straight after being
        // set, and its edit stays read-only.
        EXPECT_FALSE(i.cbkCBSValor->Checked());
        EXPECT_TRUE(i.bdeCBSValor->ReadOnly());
        item.Cancel();
    });
}

TEST_F(DifalItem, TheSwitchesAreStoredWithTheItem) {
    NotaInterestadual();
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        ui::Application->UserClick(i.chkLiberadoICMS);
        i.cbkIBSMunValor->Checked = true;
        // This session ends with the save and not with a cancel, because the second one has to
        // find the switches in the database.
        ui::Application->UserClick(i.B_Grava);
    });
    // The streamed operand is evaluated only when the check fails, so [0] is not read from an
    // empty vector.
    EXPECT_TRUE(runner->MessageTexts().empty()) << runner->MessageTexts()[0];
    // The untouched PIS switch has to be stored as 0. In Oracle a NULL joins as nothing, and the
    // text would end after the last bar.
    EXPECT_EQ(Valor("SELECT LIBERADO_VALOR_ICMS_NFE || '|' || LIBERADO_VALOR_IBS_MUN || '|' || LIBERADO_VALOR_PIS_NFE"
                    " FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 980101"),
              "1|1|0");
    NoItem(9801, 991, 980101, [&](Editor&, ItemEditor& i) {
        EXPECT_TRUE(i.chkLiberadoICMS->Checked());
        // The edit is open from the stored switch alone; nothing is clicked in this session.
        EXPECT_FALSE(i.DBEdit44->ReadOnly());
        EXPECT_TRUE(i.cbkIBSMunValor->Checked());
        EXPECT_TRUE(i.bdeIBSMunValor->Enabled());
        i.MainTable->Cancel();
    });
}

}  // namespace
}  // namespace comandos_teste
