// The assets an item brings in, as a clerk records them on the item
// editor's "Patrimônio" tab: the proposed first code and its collisions, the
// assets written with their data on the item's first post, the depreciation
// of the asset category, the CIAP credit with its instalments and their
// check, and the average unit cost the earlier mapping screens use.
#include <algorithm>

#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

class Patrimonio : public ItemNovo {
protected:
    // An open invoice of the demo's acquisition ("A", 37) or transfer ("T", 38) category.
    void NotaBens(double seq, int numero, int categoria = 37, const std::string& entrada = "10/11/2026") {
        NotaTeste n = Nota(seq, numero);
        n.categoria = categoria;
        n.entrada = entrada;
        NovaNota(n);
    }
    // An asset of company `empresa` with code `codigo`, of item `item` (0: none).
    void Bem(double id, int codigo, int empresa, double item = 0) {
        Executa("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA, DESCRICAO)"
                " VALUES (:id, :codigo, :empresa, :item, 'BEM ' || :codigo)",
                {{"id", rtl::Variant(id)},
                 {"codigo", rtl::Variant(codigo)},
                 {"empresa", rtl::Variant(empresa)},
                 {"item", item == 0 ? rtl::Null() : rtl::Variant(item)}});
    }
    static void Digita(ui::Control* campo, const std::string& texto, ui::Control* proximo) {
        DigitaCampo(campo, texto, proximo);
    }
    // The clerk opens the "Patrimônio" tab.
    static void Aba(ItemEditor& i) {
        ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(i.TabSheet1); });
    }
    // A new item of two grain dryers at 100 each, the asset data typed, saved with "&Grava".
    void NovoSecador(ItemEditor& i, const std::string& codigo) {
        db::Dataset& item = *i.MainTable;
        ASSERT_EQ(item.State(), db::dsInsert);
        DigitaNovoItem(i, 1006, "UN", 2, 100);
        item.FieldByName("DESCRICAO_BEM").SetAsString("SECADOR DE GRAOS ADS 60");
        Escreve(item, "ID_CATEGORIA_BEM", 1);
        // The code typed before the item is first stored (the tab is not opened, which would store it).
        Escreve(item, "CODIGO_BEM_INICIAL", std::stod(codigo));
        i.DBEdit34Exit(i.DBEdit34);
        // No cost objects are given for the units: the clerk goes on.
        runner->Answer("A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser "
                       "igual a quantidade Compra do Item da Nota! Deseja continuar?",
                       ui::mrYes);
        ui::Application->UserClick(i.B_Grava);
        EXPECT_FALSE(i.Visible());
    }
    std::string BensDoItem(double nota) {
        return Valor(
            "SELECT COUNT(*) || ' ' || MIN(B.CODIGO_BEM) || '-' || MAX(B.CODIGO_BEM) || ' ' || MIN(B.DESCRICAO) || ' '"
            " || MIN(B.CODIGO_EMPRESA) || ' ' || MIN(I.CODIGO_BEM_INICIAL)"
            "  FROM KORVA_FIS.BEM B JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_ITEM_ENTRADA = B.SEQUENCIAL_ITEM_ENTRADA"
            " WHERE I.SEQUENCIAL_NOTA_ENTRADA = " +
            std::to_string(static_cast<long long>(nota)));
    }
};

TEST_F(Patrimonio, TheFirstCodeIsProposedOverEveryCompanyAndACodeOfAnotherItemOfTheCompanyIsRefused) {
    Executa("DELETE FROM KORVA_FIS.BEM");
    NotaBens(9601, 961);
    Item(960101, 9601);
    NoItem(9601, 961, 960101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        ASSERT_TRUE(i.TabSheet1->TabVisible());
        ASSERT_TRUE(i.DBEdit34->Visible());
        Aba(i);
        ui::Application->UserFocus(i.DBEdit34);
        EXPECT_EQ(item.FieldByName("CODIGO_BEM_INICIAL").AsInteger(), 1);
        ui::Application->UserFocus(i.DBEdit21);
        Bem(9057, 57, 2);
        item.FieldByName("CODIGO_BEM_INICIAL").Clear();
        ui::Application->UserFocus(i.DBEdit34);
        EXPECT_EQ(item.FieldByName("CODIGO_BEM_INICIAL").AsInteger(), 58);
        ui::Application->UserFocus(i.DBEdit21);
        // 40 belongs to another item of company 1; 57 only to company 2.
        Bem(9040, 40, 1, 999999);
        Digita(i.DBEdit34, "40", i.DBEdit21);
        EXPECT_EQ(i.ActiveControl(), i.DBEdit34);
        Digita(i.DBEdit34, "57", i.DBEdit21);
        EXPECT_EQ(i.ActiveControl(), i.DBEdit21);
        item.Cancel();
    });
    const auto textos = runner->MessageTexts();
    ASSERT_FALSE(textos.empty());
    EXPECT_EQ(textos[0], "O Código do Bem informado já existe! Por favor verifique");
    EXPECT_EQ(std::count(textos.begin(), textos.end(), textos[0]), 1);
}

TEST_F(Patrimonio, ANewItemsAssetsAreWrittenWithTheirDataAndACodeOfAnotherCompanyIsReplaced) {
    struct Caso {
        std::string codigo;
        std::string bens;  // count, codes, description, company, the item's first code
    };
    const Caso casos[] = {
        {"120", "2 120-121 SECADOR DE GRAOS ADS 60 1 120"},
        // 57 is an asset of company 2: the next free code over every company is taken and written back.
        {"57", "2 7003-7004 SECADOR DE GRAOS ADS 60 1 7003"},
        // 130 is free but 131, the second unit's, was taken meanwhile: the company's unique code
        // refuses it and the assets move on to the next free codes.
        {"130", "2 7005-7006 SECADOR DE GRAOS ADS 60 1 7005"},
    };
    Bem(9057, 57, 2);
    Bem(9131, 131, 1, 999998);
    double nota = 9611;
    int numero = 971;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        NotaBens(nota, numero);
        Item(nota * 100 + 1, nota);
        NoItem(nota, numero, 0, [&](Editor&, ItemEditor& i) { NovoSecador(i, c.codigo); });
        EXPECT_EQ(BensDoItem(nota), c.bens);
        nota += 1;
        numero += 1;
    }
    // Each unit's serial row carries its asset.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM B JOIN KORVA_FIS.BEM A ON A.ID_BEM = B.ID_BEM"
                    " JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_ITEM_ENTRADA = B.SEQUENCIAL_ITEM_ENTRADA"
                    " WHERE I.SEQUENCIAL_NOTA_ENTRADA IN (9611, 9612, 9613)"),
              "6");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(Patrimonio, TheAssetCategoryRateSetsTheUsefulLifeAndTheCiapCreditMustStayBelowTheUnitValue) {
    NotaBens(9621, 981);
    Item(962101, 9621, ", VALOR_UNITARIO", ", 10");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 100 WHERE SEQUENCIAL_ITEM_ENTRADA = 962101");
    NoItem(9621, 981, 962101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Aba(i);
        Digita(i.DBEdit22, "1", i.DBEdit21);  // rate 12.5
        EXPECT_DOUBLE_EQ(Num(item, "TAXA_DEPRECIACAO_BEM"), 12.5);
        EXPECT_DOUBLE_EQ(Num(item, "VIDA_UTIL_BEM"), 8);
        EXPECT_FALSE(i.DBEdit27->Enabled());
        EXPECT_FALSE(i.DBEdit31->Enabled());
        EXPECT_EQ(item.FieldByName("DESC_CATEGORIA").AsString(), "MAQUINAS E EQUIPAMENTOS");
        Digita(i.DBEdit22, "2", i.DBEdit21);  // rate 0: both open, a typed rate of 0 gives no life
        EXPECT_TRUE(i.DBEdit27->Enabled() && i.DBEdit31->Enabled());
        Escreve(item, "TAXA_DEPRECIACAO_BEM", 0);
        i.DBEdit31Exit(i.DBEdit31);
        EXPECT_DOUBLE_EQ(Num(item, "VIDA_UTIL_BEM"), 0);
        Digita(i.DBEdit22, "3", i.DBEdit21);  // no depreciation
        EXPECT_FALSE(i.TabSheet4->TabVisible());
        // The CIAP credit per unit against the unit value of 100 (kept only
        // on an asset that generates CIAP).
        Escreve(item, "GERAR_CIAP_BEM", 1);
        Escreve(item, "VALOR_BASE_CIAP_BEM", 99.99);
        i.GravaItemPatrimonio();
        EXPECT_EQ(Valor("SELECT VALOR_BASE_CIAP_BEM FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 962101"),
                  "99,99");
        EXPECT_EQ(item.State(), db::dsEdit);
        Escreve(item, "VALOR_BASE_CIAP_BEM", 100);
        EXPECT_THROW(i.GravaItemPatrimonio(), rtl::EAbort);
        EXPECT_EQ(item.State(), db::dsEdit);
        item.Cancel();
    });
    const auto textos = runner->MessageTexts();
    ASSERT_FALSE(textos.empty());
    EXPECT_EQ(textos.back(),
              "ATENÇÃO! O valor ICMS unitário do CIAP 100,00 (Aba Patrimônio) deve ser menor que o valor unitário do "
              "item 100,00");
}

TEST_F(Patrimonio, AnAcquisitionSpreadsItsCreditOver48InstalmentsAndATransferOverTheNumberChosen) {
    NotaBens(9631, 991);
    Item(963101, 9631);
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 20000, CODIGO_BEM_INICIAL = 700"
            " WHERE SEQUENCIAL_ITEM_ENTRADA = 963101");
    NoItem(9631, 991, 963101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Aba(i);
        ui::Application->UserClick(i.cbGerarCIAP);
        ASSERT_TRUE(i.DBValorCredito->Visible());
        EXPECT_FALSE(i.cbNumeroParcela->Visible());
        Digita(i.DBValorCredito, "4800", i.DBEdit21);
        EXPECT_EQ(item.FieldByName("NUMERO_PARCELA_CIAP_BEM").AsInteger(), 48);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ORIGINAL_CIAP_BEM"), 4800);
        ui::Application->UserClick(i.bGerarParcelas);
        EXPECT_TRUE(i.validaSomaParcelaCIAPBem());
        item.Cancel();
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || MIN(VALOR) || ' ' || MAX(VALOR) || ' ' || MIN(NUMERO_PARCELA) || '-'"
                    " || MAX(NUMERO_PARCELA) FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 963101"),
              "48 100 100 1-48");

    NotaBens(9632, 992, 38);
    Item(963201, 9632);
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 20000 WHERE SEQUENCIAL_ITEM_ENTRADA = 963201");
    if (registro) registro->Free();
    registro = nullptr;
    NoItem(9632, 992, 963201, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Aba(i);
        ui::Application->UserClick(i.cbGerarCIAP);
        ASSERT_TRUE(i.cbNumeroParcela->Visible());
        Digita(i.DBValorCredito, "1000", i.DBEdit21);
        i.cbNumeroParcela->Select(10);
        EXPECT_DOUBLE_EQ(i.edtValorParcela->Value(), 100);
        i.cbNumeroParcela->Select(0);
        EXPECT_DOUBLE_EQ(i.edtValorParcela->Value(), 0);
        i.cbNumeroParcela->Select(10);
        Digita(i.DBValorCredito, "1200", i.DBEdit21);
        EXPECT_DOUBLE_EQ(i.edtValorParcela->Value(), 120);
        item.Cancel();
    });
}

TEST_F(Patrimonio, TheInstalmentsMustAddUpToTheCreditAndUntickingCiapDeletesThem) {
    NotaBens(9641, 993);
    Item(964101, 9641);
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 20000, GERAR_CIAP_BEM = 1,"
            " VALOR_BASE_CIAP_BEM = 1000, NUMERO_PARCELA_CIAP_BEM = 3 WHERE SEQUENCIAL_ITEM_ENTRADA = 964101");
    auto parcelas = [&](double ultima) {
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP");
        const double valores[] = {333.3333, 333.3333, ultima};
        for (int n = 0; n < 3; ++n)
            Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, SEQUENCIAL_ITEM_ENTRADA,"
                    " NUMERO_PARCELA, VALOR) VALUES (:k, 964101, :n, :v)",
                    {{"k", rtl::Variant(n + 1)}, {"n", rtl::Variant(n + 1)}, {"v", rtl::Variant(valores[n])}});
    };
    NoItem(9641, 993, 964101, [&](Editor& e, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Aba(i);
        item.FieldByName("NUMERO_PARCELA_CIAP_BEM").SetAsInteger(3);
        // The instalments are dated from the invoice's entry, 15/11/2024.
        db::Dataset& cab = *e.MainTable;
        if (cab.State() == db::dsBrowse) cab.Edit();
        cab.FieldByName("DATA_ENTRADA").SetAsDateTime(rtl::EncodeDate(2024, 11, 15));
        parcelas(333.33344);  // 1000.00004
        EXPECT_TRUE(i.validaSomaParcelaCIAPBem());
        std::vector<std::string> meses;
        for (i.Q_CiapBem->First(); !i.Q_CiapBem->Eof(); i.Q_CiapBem->Next())
            meses.push_back(i.Q_CiapBem->FieldByName("ANO").AsString() + " " + i.Q_CiapBem->FieldByName("MES").AsString());
        EXPECT_EQ(meses, (std::vector<std::string>{"2024 11", "2024 12", "2025 01"}));
        parcelas(333.3234);  // 999.99
        EXPECT_FALSE(i.validaSomaParcelaCIAPBem());
        // Unticking on a stored item clears the credit and deletes the instalments.
        ui::Application->UserClick(i.cbGerarCIAP);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_BASE_CIAP_BEM"), 0);
        item.Cancel();
        cab.Cancel();
    });
    const auto textos = runner->MessageTexts();
    ASSERT_FALSE(textos.empty());
    EXPECT_EQ(textos[0],
              "A Soma das parcelas do CIAP (R$ 999,99) não confere com o valor do Crédito (R$ 1.000,00). \r"
              "Por favor, verifique os valores na aba CIAP dentro da aba Patrimônio!");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 964101"), "0");
    EXPECT_EQ(Valor("SELECT GERAR_CIAP_BEM || ' ' || VALOR_BASE_CIAP_BEM FROM KORVA_MAT.ITEM_ENTRADA"
                    " WHERE SEQUENCIAL_ITEM_ENTRADA = 964101"),
              "0 0");
}

TEST_F(Patrimonio, TheAverageUnitCostCutsTheShareTakesTheUnreducedBaseAndEndsACycleOfComplements) {
    struct Corte {
        double valor, esperado;
    };
    for (const Corte& c : {Corte{33.3333, 33.33}, Corte{66.67999999, 66.68}, Corte{1.239, 1.23}})
        EXPECT_DOUBLE_EQ(ItemEditor::arredondaValor(c.valor), c.esperado) << c.valor;
    // Two invoices that complement each other; the item's ICMS fully reduced.
    NotaBens(9651, 9651);
    NotaBens(9652, 9652);
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 9652, SERIE_COMPLEMENTO = '1'"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 9651");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 9651, SERIE_COMPLEMENTO = '1'"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 9652");
    Item(965101, 9651, ", CREDITA_ICMS, REDUCAO_ICMS", ", 1, 100");
    NoItem(9651, 9651, 965101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        i.calculaCustoMedioUnitario();
        // The other invoice has no item of the material: 100 less 12 % ICMS on the unreduced 100, over 10.
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_UNITARIO"), 8.8);
        item.Cancel();
    });
}

}  // namespace
}  // namespace comandos_teste
