// The item's taxes as a clerk changes them in the item editor: the one
// recomputation of ICMS with the item's shares, IPI, PIS/COFINS and ISS, the
// change-guarded tax edits, the poverty-fund exits and the ICMS tax
// situation edit; and the shared item-tax routines the invoice editor's item
// check also calls (tax situation checks, desoneration split, DIFAL form).
#include <algorithm>

#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/U_ImpostoItem.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

class ImpostosItem : public ItemNovo {
protected:
    void SetUp() override {
        ItemNovo::SetUp();
        // Brazil: the item's taxes group is shown.
        Pais(55);
        // A deferred CST, an exempt one for transfers, and a PIS/COFINS CST of type 4.
        Executa("DELETE FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA IN ('051', '090')");
        Executa("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO,"
                " CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, CODIGO_TIPO_REDUCAO, DIFERIMENTO)"
                " VALUES ('051', 'DIFERIMENTO', 1, 0, 1, 1)");
        Executa("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO,"
                " CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, CODIGO_TIPO_REDUCAO)"
                " VALUES ('090', 'OUTRAS', 2, 0, 0)");
        Executa("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO,"
                " CODIGO_TIPO_TRIBUTACAO) VALUES (99, 'OUTRAS', 'E', 4)");
    }
    // Invoice 9701: goods 4000, discount 100, expenses 40; its item 970101:
    // goods 1000.00, freight 20, IPI 50 in the ICMS base, CST `cst`, rate 18,
    // reduction 10 and no base yet.
    void NotaComItem(const std::string& cst, const std::string& situacao = "A") {
        NotaTeste n = Nota(9701, 971);
        n.situacao = situacao;
        NovaNota(n);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 4000, DESCONTOS = 100, DESPESAS_ACESSORIAS = 40"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = 9701");
        Item(970101, 9701);
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_MERCADORIA = 1000, VALOR_UNITARIO_ITEM = 100, VALOR_FRETE = 20, VALOR_IPI = 50,"
                " DESTACA_IPI_BASE_CALCULO_ICMS = 1, CODIGO_SITUACAO_TRIBUTARIA = :cst, ICMS = 18, REDUCAO_ICMS = 10,"
                " BASE_CALCULO_ICMS = 0, VALOR_ICMS_NFE = 0, SITUACAO_TRIBUTARIA_IPI = '000',"
                " SITUACAO_TRIBUTARIA_PIS = 50 WHERE SEQUENCIAL_ITEM_ENTRADA = 970101",
                {{"cst", rtl::Variant(cst)}});
    }
    static void Recalcula(ItemEditor& i, bool base, bool valor) {
        db::Dataset& item = *i.MainTable;
        i.verifica_situacao(item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(),
                            item.FieldByName("SITUACAO_TRIBUTARIA_IPI").AsString(),
                            item.FieldByName("SITUACAO_TRIBUTARIA_PIS").AsString(), false, base, valor, true, true,
                            true, true, true, true, true, false);
    }
};

// ------------------------------------------------------- the recomputation

TEST_F(ImpostosItem, TheIcmsTakesTheItemsSharesTheReductionAndTheDeferralUnroundedAgain) {
    struct Caso {
        const char* cst;
        double diferido;
        double valor;
    };
    for (const Caso& c : {Caso{"020", 0, 170.91}, Caso{"051", 50, 85.455}}) {
        SCOPED_TRACE(c.cst);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        NotaComItem(c.cst);
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET ICMS_DIFERIDO = :d", {{"d", rtl::Variant(c.diferido)}});
        NoItem(9701, 971, 970101, [&](Editor& e, ItemEditor& i) {
            ASSERT_TRUE(e.DBEdtDescontos->Enabled());
            Recalcula(i, true, true);
            db::Dataset& item = *i.MainTable;
            EXPECT_DOUBLE_EQ(Num(item, "DESCONTO_NOTA"), 25);
            EXPECT_DOUBLE_EQ(Num(item, "DESPESAS_ACESSORIAS"), 10);
            EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 949.5);
            EXPECT_NEAR(Num(item, "VALOR_ICMS_NFE"), c.valor, 1e-9);
            // IPI: goods + expenses - discount + freight; PIS/COFINS the same.
            EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_IPI"), 1005);
            EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_PIS"), 1005);
            item.Cancel();
        });
    }
}

// The clerk types the item's ICMS rate and saves it with "&Grava": its base,
// rate and value are stored where the items grid, the save's own check, the
// invoice's ICMS total and the automatic tax rows read them.
TEST_F(ImpostosItem, ATypedRateStoresTheItemsIcmsWhereTheGridTheTotalsAndTheTaxRowsReadIt) {
    NotaComItem("020");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET ICMS = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 970101");
    std::string grade;
    NoItem(9701, 971, 970101, [&](Editor& e, ItemEditor& i) {
        ui::Application->UserFocus(i.DBEdit4);
        i.DBEdit4->Text = std::string();
        ui::Application->UserType(i.DBEdit4, "18");
        ui::Application->UserClick(i.B_Grava);
        EXPECT_FALSE(i.Visible()) << testing::PrintToString(runner->MessageTexts());
        ui::GridBandedTableView* v = e.view_ItensEntrada;
        ASSERT_GT(v->ViewRowCount(), 0);
        grade = v->DisplayText(v->ViewRows()[0].Record, v->ColumnByFieldName("VALOR_ICMS_NFE"));
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Valor("SELECT BASE_CALCULO_ICMS || ' ' || ICMS || ' ' || ALIQUOTA_ICMS_NFE || ' ' || VALOR_ICMS_NFE"
                    " FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 970101"),
              "949,5 18 18 170,91");
    EXPECT_EQ(grade, "170,91");
    EXPECT_EQ(Valor("SELECT KORVA_MAT.F_VALOR_ICMS(9701) FROM DUAL"), "170,91");
    EXPECT_EQ(Valor("SELECT BASE_CALCULO || ' ' || ALIQUOTA || ' ' || IMPOSTO_CREDITADO FROM KORVA_MAT.TRIBUTACAO_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9701 AND CODIGO_TIPO_IMPOSTO = 1 AND CODIGO_TIPO_TRIBUTACAO = 1"),
              "949,5 18 170,91");
}

TEST_F(ImpostosItem, AClosedInvoiceACiapCategoryAndATransferWith090KeepWhatTheyMust) {
    // Closed: nothing changes.
    NotaComItem("020", "F");
    NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
        Recalcula(i, true, true);
        EXPECT_DOUBLE_EQ(Num(*i.MainTable, "BASE_CALCULO_ICMS"), 0);
        EXPECT_TRUE(i.MainTable->FieldByName("BASE_CALCULO_IPI").IsNull());
        i.MainTable->Cancel();
    });
    Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
    Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");

    // CIAP credit: the ICMS fields and shares stay; the other bases leave the shares out.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CREDITO_CIAP = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    NotaComItem("020");
    NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
        Recalcula(i, true, true);
        db::Dataset& item = *i.MainTable;
        EXPECT_DOUBLE_EQ(Num(item, "ICMS"), 18);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 0);
        EXPECT_TRUE(item.FieldByName("DESCONTO_NOTA").IsNull());
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_IPI"), 1020);
        item.Cancel();
    });
    Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
    Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");

    // A transfer category with CST "090": the typed rate stays, the value follows the row's base.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CREDITO_CIAP = 0, NOTA_TRANSFERENCIA_ICMS = 1"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    NotaComItem("090");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET BASE_CALCULO_ICMS = 500");
    NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
        Recalcula(i, true, true);
        db::Dataset& item = *i.MainTable;
        EXPECT_DOUBLE_EQ(Num(item, "ICMS"), 18);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 500);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 90);
        item.Cancel();
    });
}

TEST_F(ImpostosItem, PisIsStoredUnroundedAndNotConsideringTheDiscountSparesOnlyPisCofins) {
    NotaComItem("020");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET BASE_CALCULO_PIS = 33.33, ALIQUOTA_PERCENTUAL_PIS = 1.65");
    NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        i.verifica_situacao("020", "000", "50", false, false, false, false, false, false, false, true, false, false,
                            false);
        EXPECT_NEAR(Num(item, "VALOR_PIS_NFE"), 0.549945, 1e-12);
        Escreve(item, "NAO_CONSIDERA_DESCONTO", 1);
        Recalcula(i, true, true);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 972);  // (1000 + 50 + 10 + 20) less 10 %
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_IPI"), 1030);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ISS"), 1010);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_PIS"), 1005);
        item.Cancel();
    });
}

// ---------------------------------------------------------- the edits

TEST_F(ImpostosItem, ThePovertyFundIsRoundedOnTheServerAtEveryExit) {
    NotaComItem("020");
    NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
        i.PageControl4->ActivePage = i.Tab_FCP;
        Sai(i.Edt_BaseFCPST, "123,45", i.Edt_AliquotaFCPST);
        Sai(i.Edt_AliquotaFCPST, "2", i.Edt_BaseFCPST);
        EXPECT_DOUBLE_EQ(Num(*i.MainTable, "VALOR_FCP_ST"), 2.47);
        Escreve(*i.MainTable, "VALOR_FCP_ST", 0);
        ui::Application->UserFocus(i.Edt_AliquotaFCPST);
        ui::Application->UserFocus(i.Edt_BaseFCPST);
        EXPECT_DOUBLE_EQ(Num(*i.MainTable, "VALOR_FCP_ST"), 2.47);
        i.MainTable->Cancel();
    });
}

TEST_F(ImpostosItem, PisCofinsAndIssBasesAndRatesReleaseTheirOwnSwitchesAndRecompute) {
    NotaComItem("020");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET ALIQUOTA_PERCENTUAL_PIS = 1.65, BASE_CALCULO_PIS = 100,"
            " ALIQUOTA_PERCENTUAL_COFINS = 7.6, BASE_CALCULO_COFINS = 100, BASE_CALCULO_ISS = 0, ALIQUOTA_ISS = 0,"
            " VALOR_ICMS_DESTACADO_NFE = 10");  // with ICMS stated the COFINS base stands on its own
    NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.TabSheet13); });
        // Both values typed and kept.
        ui::Application->UserClick(i.chkLiberadoPIS);
        ui::Application->UserClick(i.chkLiberadoCOFINS);
        EXPECT_FALSE(i.DBEdit57->ReadOnly());
        Escreve(item, "VALOR_PIS_NFE", 3);
        Escreve(item, "VALOR_COFINS_NFE", 3);
        // The COFINS base releases the COFINS value only.
        Sai(i.Edt_BaseCalculoCofins, "200", i.DBEdit54);
        EXPECT_TRUE(i.chkLiberadoPIS->Checked());
        EXPECT_FALSE(i.chkLiberadoCOFINS->Checked());
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_PIS_NFE"), 3);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_COFINS_NFE"), 15.2);
        // The PIS base releases both; both follow.
        Sai(i.DBEdit52, "300", i.DBEdit53);
        EXPECT_FALSE(i.chkLiberadoPIS->Checked());
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_PIS_NFE"), 4.95);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_COFINS_NFE"), 15.2);
        EXPECT_TRUE(i.DBEdit56->ReadOnly());
        // A rate recomputes its own tax.
        Sai(i.DBEdit53, "2", i.DBEdit54);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_PIS_NFE"), 6);
        // ISS: the switch cannot stay on while base or rate is 0.
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.TabSheet14); });
        ui::Application->UserClick(i.chkLiberadoISS);
        EXPECT_FALSE(i.chkLiberadoISS->Checked());
        EXPECT_TRUE(i.DBEdit60->ReadOnly());
        Sai(i.DBEdit58, "500", i.DBEdit59);
        Sai(i.DBEdit59, "5", i.DBEdit58);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ISS"), 25);
        ui::Application->UserClick(i.chkLiberadoISS);
        EXPECT_TRUE(i.chkLiberadoISS->Checked());
        EXPECT_FALSE(i.DBEdit60->ReadOnly());
        EXPECT_EQ(i.DBEdit60->Color(), korva::kCorEdicaoLiberada);
        Escreve(item, "VALOR_ISS", 7);
        Sai(i.DBEdit59, "4", i.DBEdit58);
        EXPECT_FALSE(i.chkLiberadoISS->Checked());
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ISS"), 20);
        item.Cancel();
    });
}

TEST_F(ImpostosItem, TheSearchesOfferEntryCodesAndTheChosenPisCofinsCodeSetsBothTaxes) {
    NotaComItem("020");
    NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        std::vector<std::string> oferecidos;
        auto escolhe = [&](const std::string& codigo) {
            runner->OnForm("TF_PesquisaGlobal2", [&, codigo](ui::Form& f) {
                auto& d = static_cast<korva::TF_PesquisaGlobal2&>(f);
                oferecidos.clear();
                for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                    oferecidos.push_back(rtl::Trim(d.Query->FieldByName("Código").AsString()));
                ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(codigo)}));
                ui::Application->UserClick(d.B_OK);
            });
        };
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.TabSheet13); });
        escolhe("70");
        ui::Application->UserClick(i.b_sit_pis_cofins);
        EXPECT_EQ(std::count(oferecidos.begin(), oferecidos.end(), "50"), 1);
        EXPECT_EQ(std::count(oferecidos.begin(), oferecidos.end(), "70"), 1);
        EXPECT_EQ(rtl::Trim(item.FieldByName("SITUACAO_TRIBUTARIA_PIS").AsString()), "70");
        EXPECT_EQ(rtl::Trim(item.FieldByName("SITUACAO_TRIBUTARIA_COFINS").AsString()), "70");
        // F3 on the IPI code opens its search: exit codes are not offered.
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.TabSheet12); });
        escolhe("003");
        ui::Application->UserFocus(i.DBEdit38);
        ui::Application->UserKey(ui::VK_F3);
        EXPECT_EQ(std::count(oferecidos.begin(), oferecidos.end(), "050"), 0);
        EXPECT_EQ(rtl::Trim(item.FieldByName("SITUACAO_TRIBUTARIA_IPI").AsString()), "003");
        item.Cancel();
    });
}

TEST_F(ImpostosItem, AClearedRateIsAChangeOnlyWhenItHeldAValue) {
    struct Caso {
        double taxa;
        bool liberado;  // the value switch after leaving the cleared rate
    };
    for (const Caso& c : {Caso{18, false}, Caso{0, true}}) {
        SCOPED_TRACE(c.taxa);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        NotaComItem("020");
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET ICMS = :t", {{"t", rtl::Variant(c.taxa)}});
        NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
            i.chkLiberadoICMS->Checked = true;
            Sai(i.DBEdit4, "", i.DBEdit16);
            EXPECT_EQ(i.chkLiberadoICMS->Checked(), c.liberado);
            i.MainTable->Cancel();
        });
    }
}

TEST_F(ImpostosItem, LeavingTheCstRecomputesAndANewNonMonophasicCstClearsTheMonophasicFields) {
    NotaComItem("020");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_ICMS_DESTACADO_NFE = 7, QBCMONORETEN = 5, MOTREDADREM = 1");
    NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // Same code: no switch released, the base recomputed.
        i.chkLiberadoICMS->Checked = true;
        ui::Application->UserFocus(i.DBEdit20);
        ui::Application->UserFocus(i.DBEdit16);
        EXPECT_TRUE(i.chkLiberadoICMS->Checked());
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 949.5);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_DESTACADO_NFE"), 7);
        // Letters are not taken; a new code releases the switch and clears.
        Sai(i.DBEdit20, "0x00", i.DBEdit16);
        EXPECT_EQ(item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), "000");
        EXPECT_FALSE(i.chkLiberadoICMS->Checked());
        EXPECT_DOUBLE_EQ(Num(item, "MOTREDADREM"), 9);
        EXPECT_DOUBLE_EQ(Num(item, "QBCMONORETEN"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_DESTACADO_NFE"), 0);
        EXPECT_EQ(item.FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), "TRIBUTADA INTEGRALMENTE");
        // An unknown code is refused and the focus goes back.
        Sai(i.DBEdit20, "777", i.DBEdit43);
        EXPECT_EQ(item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), "777");
        EXPECT_EQ(i.ActiveControl(), i.DBEdit20);
        item.Cancel();
    });
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{"Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"});
}

// ------------------------------------------------------- the shared routines

TEST_F(ImpostosItem, TheTaxSituationChecksAnswerAsTheInvoiceCheckNeeds) {
    NovaNota(Nota(9702, 972));
    EXPECT_FALSE(korva::ValidaSituacaoTributariaICMS("777", false, nullptr, 0, nullptr, nullptr, "1", 0));
    // Demand values: a taxed CST at rate 0 gives the rate message only.
    EXPECT_FALSE(korva::ValidaSituacaoTributariaICMS("000", true, nullptr, 0, nullptr, nullptr, "1", 0));
    // Type 4 of PIS/COFINS: false without a word.
    EXPECT_FALSE(korva::ValidaSituacaoTributariaPISCOFINS("99", false, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr));
    EXPECT_TRUE(korva::ValidaSituacaoTributariaPISCOFINS("70", false, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr));
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!",
                                        "A alíquota de ICMS deve ser maior que zero. Por favor verifique!"}));
}

TEST_F(ImpostosItem, TheDesonerationSplitAndTheDifalForm) {
    struct Caso {
        double base, aliquota, percentual, icms, desonerado;
    };
    for (const Caso& c : {Caso{1000, 18, 20, 144, 36}, Caso{1000, 12, 100, 0, 120}, Caso{100.05, 17, 33.33, 11.34, 5.67}}) {
        double icms = -1, desonerado = -1;
        korva::CalculaICMSDesonerado(icms, desonerado, c.base, c.aliquota, c.percentual);
        EXPECT_DOUBLE_EQ(icms, c.icms) << c.base << " " << c.percentual;
        EXPECT_DOUBLE_EQ(desonerado, c.desonerado) << c.base << " " << c.percentual;
    }
    const rtl::TDateTime dia = rtl::EncodeDate(2026, 11, 10);
    // No rule, no classification exception, no supplier: "U"; a supplier without a form: empty.
    EXPECT_EQ(korva::BuscaFormaCalculoDifal("000", "PR", "SC", 0, 1001, 1, 0, 0, 31, 2102, dia), "U");
    EXPECT_EQ(korva::BuscaFormaCalculoDifal("000", "PR", "SC", 311, 1001, 1, 0, 0, 31, 2102, dia), "");
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = 'D' WHERE CODIGO_FORNECEDOR = 311");
    EXPECT_EQ(korva::BuscaFormaCalculoDifal("000", "PR", "SC", 311, 1001, 1, 0, 0, 31, 2102, dia), "D");
    // The differential as the server computes it, and form "U": base = goods, value = base x differential.
    EXPECT_DOUBLE_EQ(korva::CalculaDiferencialAliquota(18, 12), 6);
    double valor = 0, base = 0;
    korva::CalculaDifal("U", valor, base, 1000, 6, 12, 18, 0, 0);
    EXPECT_DOUBLE_EQ(base, 1000);
    EXPECT_DOUBLE_EQ(valor, 60);
    korva::CalculaDifal("U", valor, base, 1000, 6, 12, 18, 1, 800);
    EXPECT_DOUBLE_EQ(base, 800);
}

// A base taken from the official unit-value list is shown, for the
// categories of return bulletins, in a box the clerk cannot tick.
TEST_F(ImpostosItem, TheListValueBaseBoxShowsForBulletinCategoriesAndIsNeverTyped) {
    NotaComItem("000");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET MODALIDADE_ICMS = 1, VALOR_UNITARIO_PAUTA = 9.5"
            " WHERE SEQUENCIAL_ITEM_ENTRADA = 970101");
    for (int boletim : {1, 0}) {
        SCOPED_TRACE(boletim);
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = :b"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1",
                {{"b", rtl::Variant(boletim)}});
        NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
            ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.TabSheet10); });
            EXPECT_EQ(i.ckbBaseICMSPauta->Visible(), boletim == 1);
            EXPECT_EQ(i.ckbBaseICMSPauta->Checked(), true);
            ui::Application->UserClick(i.ckbBaseICMSPauta);
            EXPECT_EQ(i.MainTable->FieldByName("MODALIDADE_ICMS").AsInteger(), 1);
        });
    }
}

}  // namespace
}  // namespace comandos_teste

namespace comandos_teste {
namespace {

// ------------------------------------------------------------ the CFOP

class CfopItem : public ImpostosItem {
protected:
    void SetUp() override {
        ImpostosItem::SetUp();
        Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, NOME, OPERACAO)"
                " VALUES (2102, 'FE', 'COMPRA FORA DO ESTADO', 'E')");
        Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, NOME, OPERACAO)"
                " VALUES (5102, 'DE', 'VENDA', 'S')");
        // 1101 has its credit base and type in the demo; 2102 gets the same.
        Executa("INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP VALUES (1, 2102)");
        Executa("INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP VALUES (101, 2102)");
    }
    // Invoice 9711 of `fornecedor` with item 971101; the clerk types `cfop`.
    std::vector<std::string> Digita(int fornecedor, const std::string& cfop) {
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        NotaTeste n = Nota(9711, 981);
        n.fornecedor = fornecedor;
        NovaNota(n);
        Item(971101, 9711);
        runner->ClearRecord();
        NoItem(9711, 981, 971101, [&](Editor&, ItemEditor& i) {
            Sai(i.DBEdit18, cfop, i.DBEdit20);
            i.MainTable->Cancel();
        });
        return runner->MessageTexts();
    }
};

TEST_F(CfopItem, TheCfopIsCheckedForEntryDirectionAndCreditsExceptOnFreight) {
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET UF = 'EX' WHERE CODIGO_FORNECEDOR = 313");
    struct Caso {
        int fornecedor;
        const char* cfop;
        const char* mensagem;  // empty: accepted
    };
    const Caso casos[] = {
        {310, "9999", "É necessário informar um CFOP válido! Por favor verifique!"},
        {310, "5102", "O CFOP informado não é de Entrada! Por favor, verifique! "},
        {310, "2102", "Não pode utilizar este CFOP, pois não é de Dentro do Estado!"},
        {313, "2102", "Não pode utilizar esta CFOP, pois não é Exportação/Importação !"},
        {310, "1101", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cfop) + " / " + std::to_string(c.fornecedor));
        const auto mensagens = Digita(c.fornecedor, c.cfop);
        if (*c.mensagem) {
            ASSERT_FALSE(mensagens.empty());
            EXPECT_EQ(mensagens.front(), c.mensagem);
        }
        else
            EXPECT_TRUE(mensagens.empty()) << mensagens[0];
    }
    // A freight invoice takes any entry CFOP.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    EXPECT_TRUE(Digita(310, "2102").empty());
    // Without its credit base and type the CFOP is refused naming it.
    Executa("DELETE FROM KORVA_FIS.TIPO_CREDITO_CFOP WHERE CODIGO_NATUREZA_OPERACAO = 1101");
    EXPECT_EQ(Digita(310, "1101"),
              std::vector<std::string>{"É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de "
                                       "Natureza de Operação, para o CFOP 1101! Por favor, verifique!"});
}

TEST_F(CfopItem, InjunctionBasesAndTheCostCreditRate) {
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET LIMINAR_EXCLUIR_ICMS_BASE_PIS = 1 WHERE CODIGO_FORNECEDOR = 301");
    Executa("UPDATE KORVA_FIS.EMPRESA SET DEDUZ_ICMS_PIS = 1, DEDUZ_ICMS_COFINS = 1 WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORVA_MAT.OBSERVACAO_IMPOSTO (ID_OBSERVACAO_IMPOSTO, SEQUENCIAL_NATUREZA_OPERACAO,"
            " CODIGO_TIPO_IMPOSTO, ALIQUOTA) VALUES (9001, 1101, 3, 9.25)");
    NovaNota(Nota(9712, 982));
    Item(971201, 9712, ", VALOR_ICMS_DESTACADO_NFE, DIFAL_VALOR_COMBATE_POBREZA", ", 100, 20");
    NoItem(9712, 982, 971201, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        i.CalculaBasePisCofinsLiminar(1000, 0, 0, 0);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_PIS"), 900);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_COFINS"), 900);
        Executa("UPDATE KORVA_FIS.EMPRESA SET DEDUZ_FECP_BASE_PIS = 1, DEDUZ_FECP_BASE_COFINS = 1");
        i.CalculaBasePisCofinsLiminar(1000, 0, 0, 0);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_PIS"), 880);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_COFINS"), 880);
        i.CalculaBasePisCofinsLiminar(100, 0, 0, 0);
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_PIS"), 0);
        // Cost credit: presumed credit x observation rate, or the rate alone.
        EXPECT_NEAR(i.BuscaAliquotaPisCofins(item, 3), 0.0925, 1e-12);
        Executa("UPDATE KORVA_FIS.CLASSIFICACAO_FISCAL SET CREDITO_PRESUMIDO_PIS_COFINS = 50 WHERE ID_CLASSIFICACAO_FISCAL = 31");
        EXPECT_NEAR(i.BuscaAliquotaPisCofins(item, 3), 0.04625, 1e-12);
        EXPECT_DOUBLE_EQ(i.BuscaAliquotaPisCofins(item, 4), 0);
        item.Cancel();
    });
}

}  // namespace
}  // namespace comandos_teste

namespace comandos_teste {
namespace {

// ------------------------------------------------------------ the switches

TEST_F(ImpostosItem, ASwitchWithoutItsCstStaysOffAndUntickingByClickRecomputes) {
    NotaComItem("020");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET ALIQUOTA_PERCENTUAL_PIS = 1.65, BASE_CALCULO_PIS = 100,"
            " ALIQUOTA_PERCENTUAL_COFINS = 7.6, BASE_CALCULO_COFINS = 100");
    NoItem(9701, 971, 970101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // Ticked, the typed value stays; unticked by a click, it is computed again.
        ui::Application->UserClick(i.chkLiberadoICMS);
        EXPECT_TRUE(i.chkLiberadoICMS->Checked());
        EXPECT_FALSE(i.DBEdit44->ReadOnly());
        EXPECT_EQ(Num(item, "LIBERADO_VALOR_ICMS_NFE"), 1);
        Escreve(item, "VALOR_ICMS_NFE", 1);
        Recalcula(i, true, false);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 1);
        ui::Application->UserClick(i.chkLiberadoICMS);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 170.91);
        // Unticked by code: nothing recomputed.
        i.chkLiberadoICMS->Checked = true;
        Escreve(item, "VALOR_ICMS_NFE", 2);
        i.chkLiberadoICMS->Checked = false;
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 2);
        // The PIS switch writes both columns and recomputes the PIS value only.
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.TabSheet13); });
        ui::Application->UserClick(i.chkLiberadoPIS);
        EXPECT_EQ(Num(item, "LIBERADO_VALOR_PIS_NFE"), 1);
        EXPECT_EQ(Num(item, "LIBERADO_VALOR_COFINS_NFE"), 0);
        Escreve(item, "VALOR_PIS_NFE", 3);
        Escreve(item, "VALOR_COFINS_NFE", 3);
        ui::Application->UserClick(i.chkLiberadoPIS);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_PIS_NFE"), 16.5825);  // 1005.00 at 1.65 %
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_COFINS_NFE"), 3);
        // No ICMS CST: the switch does not stay on.
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.TabSheet10); });
        item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").Clear();
        ui::Application->UserClick(i.chkLiberadoICMS);
        EXPECT_FALSE(i.chkLiberadoICMS->Checked());
        EXPECT_TRUE(i.DBEdit44->ReadOnly());
        EXPECT_EQ(i.DBEdit44->Color(), ui::clBtnFace);
        item.Cancel();
    });
}

}  // namespace
}  // namespace comandos_teste
