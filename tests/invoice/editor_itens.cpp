// The items tab of the invoice editor as a clerk works it: a new item's
// defaults, a posted item stored at once with the header's sums and the
// automatic tax rows following, the checks an item passes before it is
// posted (their texts, and the Multi-CTe batch's), and the deletion of the
// ticked items with everything that hangs on them.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_editor_item.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "tests/invoice/editor_apoio.h"
#include "tests/support/planos.h"

namespace comandos_teste {
namespace {

// An invoice of the demo's company 1 with the editor open on it ("&Altera").
class ItensEditor : public EditorAberto {
protected:
    // The batch flag is a global that outlives a test, so it is cleared here and again in
    // TearDown. A test that leaves with the flag on, as the one on the checks before post does,
    // would otherwise change how the next one's checks answer.
    void SetUp() override {
        EditorAberto::SetUp();
        korva::vMultiCTe = false;
    }
    // The flag goes off before the base fixture tears down, so whatever that runs is already out
    // of batch mode.
    void TearDown() override {
        korva::vMultiCTe = false;
        EditorAberto::TearDown();
    }
    // Writes the row straight into the table, past the editor's checks, so a test can start from
    // an item a post would refuse. The fixed values agree with one another: 10 units at 10 make
    // 100, and 12% ICMS on 100 is 12. Extra columns and their values are pasted into the SQL as
    // they stand, so both strings start with a comma, pair up one to one and carry their own
    // quotes. A column already in the fixed list can't be passed again; tests change those with an
    // UPDATE afterwards.
    void Item(double seq, double nota, const std::string& colunas = "", const std::string& valores = "") {
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL,"
                " CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, BASE_CALCULO_ICMS, ICMS, VALOR_ICMS_NFE" +
                colunas + ") VALUES (:seq, :nota, 1001, 1, 10, 10, 100, 100, 1101, '000', 100, 12, 12" + valores + ")",
                {{"seq", rtl::Variant(seq)}, {"nota", rtl::Variant(nota)}});
    }
    // A new item of material 1001 in warehouse 1 with its values typed.
    static void Preenche(db::Query& q, double valor) {
        // The row must already be in insert or edit, because the values go into the dataset's
        // current record and the caller does the posting. For valor 200 the unit price becomes 20
        // and the ICMS 24.
        q.FieldByName("CODIGO_MATERIAL").SetAsFloat(1001);
        q.FieldByName("CODIGO_ALMOXARIFADO").SetAsFloat(1);
        q.FieldByName("QUANTIDADE_UND").SetAsFloat(10);
        q.FieldByName("UNIDADE_ENTRADA").SetAsString("SC");
        q.FieldByName("VALOR_UNITARIO_ITEM").SetAsFloat(valor / 10);
        q.FieldByName("VALOR_MERCADORIA").SetAsFloat(valor);
        q.FieldByName("VALOR_TOTAL").SetAsFloat(valor);
        q.FieldByName("BASE_CALCULO_ICMS").SetAsFloat(valor);
        q.FieldByName("ICMS").SetAsFloat(12);
        q.FieldByName("VALOR_ICMS_NFE").SetAsFloat(valor * 0.12);
        // The ST value starts at zero; a test that wants ST sets its base, rate and value after
        // this call.
        q.FieldByName("VALOR_ICMS_ST").SetAsFloat(0);
    }
    // The fields the items grid shows.
    static std::set<std::string> Colunas(Editor& e) {
        // Collected from the grid's own columns and not from the dataset, so a field the query
        // returns but the grid leaves out is missing here. Being a set, it says nothing of the
        // columns' order.
        std::set<std::string> campos;
        for (int i = 0; i < e.view_ItensEntrada->ColumnCount(); ++i)
            campos.insert(e.view_ItensEntrada->Columns(i)->FieldName);
        return campos;
    }
    // Posts the row; the refusal's text, or empty when it was posted.
    std::string Posta(db::Query& q) {
        // The message count before the post tells a refusal shown by this post from one left by an
        // earlier step. Without it a silent abort would be reported with an old text.
        const size_t antes = runner->Messages().size();
        try {
            q.Post();
        } catch (const rtl::EAbort&) {
            // An abort means the check has already told the user, so its text is taken from the
            // last message shown and not from the exception.
            return runner->Messages().size() > antes ? runner->Messages().back().Text : "(silent abort)";
        } catch (const std::exception& e) {
            // The prefix keeps an exception that reached the caller apart from a message on
            // screen. The batch tests rely on it to see that a check raised instead of showing its
            // text.
            return std::string("raised: ") + e.what();
        }
        // A post that went through gives an empty string even if it showed a warning on the way. A
        // test that cares about warnings has to look at the runner's messages itself.
        return std::string();
    }
};

// Two stored items differ in CFOP and CST, and a new row is inserted under two countries to see
// which defaults it takes. Item 930101 keeps the helper's 1101 and '000', so 2101 and '020' on the
// new row can come only from 930103. The country decides the IPI situation alone: "003" under
// 1058, empty under 55.
TEST_F(ItensEditor, ANewItemTakesTheLastItemsCfopAndCstAndTheDefaultSituations) {
    NovaNota(Nota(9301, 801));
    Item(930101, 9301);
    Item(930103, 9301);  // the largest key: its CFOP and CST, whatever row is current
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2101, CODIGO_SITUACAO_TRIBUTARIA = '020'"
            " WHERE SEQUENCIAL_ITEM_ENTRADA = 930103");
    struct Caso {
        int pais;
        const char* ipi;
    };
    for (const Caso& c : {Caso{1058, "003"}, Caso{55, ""}}) {
        SCOPED_TRACE(c.pais);
        // Set before the editor opens, so the whole pass, from loading the invoice to the new
        // row's defaults, runs under this country.
        Pais(c.pais);
        Altera(9301, 801, [&](Editor& e) {
            db::Query& q = *e.Q_Item_Entrada;
            // An ASSERT inside the lambda leaves the lambda and not the test, so the code after
            // Altera still runs. The count also shows that the previous pass left no row behind.
            ASSERT_EQ(q.RecordCount(), 2);
            q.First();
            q.Insert();
            EXPECT_EQ(q.FieldByName("CODIGO_NATUREZA_OPERACAO").AsString(), "2101");
            EXPECT_EQ(q.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), "020");
            EXPECT_EQ(q.FieldByName("SITUACAO_TRIBUTARIA_PIS").AsString(), "70");
            EXPECT_EQ(q.FieldByName("SITUACAO_TRIBUTARIA_COFINS").AsString(), "70");
            EXPECT_EQ(q.FieldByName("SITUACAO_TRIBUTARIA_IPI").AsString(), c.ipi);
            EXPECT_EQ(q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsString(), "9301");
            // Just a lower bound is checked, since the new key's exact value is of no interest
            // here.
            EXPECT_GE(q.FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsFloat(), 100000);
            EXPECT_EQ(q.FieldByName("CREDITA_ICMS").AsString(), "1");
            // Drops the new row unposted, so the next country again finds the two stored items.
            q.Cancel();
        });
        // The register is freed so that the next pass opens a new one under the other country. The
        // pointer belongs to the fixture and is cleared with it, or it would be left pointing at a
        // destroyed form.
        registro->Free();
        registro = nullptr;
    }
    // The text after << is evaluated only when the check fails, that is when falhas has an entry,
    // so reading its first element is never done on an empty list.
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The items tab shows each item's PIS/COFINS credit by the market of the
// revenue it serves, as its situation names them: a situation serving several
// markets is apportioned by the company's revenue split of the period, and
// without one stays whole on the first market it names.
TEST_F(ItensEditor, TheItemsShowTheirPisCofinsCreditByMarket) {
    NovaNota(Nota(9311, 811));
    // Base 100 with PIS 2 and COFINS 10 on each item: the situation code is the sole difference
    // between the five, so a different result comes from it.
    const std::string colunas =
        ", SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, VALOR_PIS_NFE, BASE_CALCULO_COFINS, VALOR_COFINS_NFE";
    for (const auto& [seq, cst] : {std::pair{931101.0, 50}, std::pair{931102.0, 52}, std::pair{931103.0, 56},
                                   std::pair{931104.0, 55}, std::pair{931105.0, 70}})
        Item(seq, 9311, colunas, ", " + std::to_string(cst) + ", 100, 2, 100, 10");
    // Per item: PIS base MI/NT/EX, PIS MI/NT/EX, COFINS MI/NT/EX, then the credit sums.
    auto credito = [](db::Dataset& q) {
        // Reads the thirteen fields as the grid would display them, with a decimal comma and two
        // places, joined by blanks into one string. One comparison then covers a whole item, and a
        // failure shows the complete row.
        std::string t;
        for (const char* c : {"BASE_PIS_MI", "BASE_PIS_NT", "BASE_PIS_EX", "VALOR_PIS_MI", "VALOR_PIS_NT",
                              "VALOR_PIS_EX", "VALOR_COFINS_MI", "VALOR_COFINS_NT", "VALOR_COFINS_EX",
                              "BASE_CREDITO_PIS", "VALOR_CREDITO_PIS", "BASE_CREDITO_COFINS", "VALOR_CREDITO_COFINS"})
            t += (t.empty() ? "" : " ") + q.FieldByName(c).DisplayText();
        return t;
    };
    // Opens the editor, reads the items into a map by their key and closes the register again. The
    // key makes the result independent of the list's order, and the fresh opening lets the second
    // call see the revenue split stored in between.
    auto le = [&](std::map<double, std::string>& linhas) {
        Altera(9311, 811, [&](Editor& e) {
            db::Query& q = *e.Q_Item_Entrada;
            for (q.First(); !q.Eof(); q.Next())
                linhas[q.FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsFloat()] = credito(q);
            // The grid's PIS/COFINS band carries the split and its sums.
            const std::set<std::string> mostradas = Colunas(e);
            for (const char* c : {"BASE_PIS_MI", "VALOR_PIS_NT", "VALOR_COFINS_EX", "VALOR_CREDITO_PIS"})
                EXPECT_TRUE(mostradas.count(c)) << c;
        });
        registro->Free();
        registro = nullptr;
    };
    std::map<double, std::string> sem;
    {
        // The list reads the items of its invoice alone, the credit of each through its key.
        teste::Planos planos(*conn);
        // Runs while planos exists, so that the statements of this opening are the ones whose
        // plans are examined below.
        le(sem);
        // Counts the statements that use the credit view. With none found the loop would check
        // nothing and still pass, hence the final demand for more than zero.
        int lidas = 0;
        for (const std::string& sql : planos.Textos()) {
            if (sql.find("V_NOTA_ENTRADA_PIS_COFINS") == std::string::npos) continue;
            ++lidas;
            // The big tables must not be read once per row by this statement; an empty list means
            // the plan has no such read.
            EXPECT_EQ(planos.LeiturasPorLinha(sql, teste::TabelasGrandes()), std::vector<std::string>{}) << sql;
            // A view built apart would read every stored item of every invoice.
            for (const teste::Planos::Passo& p : planos.Plano(sql))
                EXPECT_EQ(p.texto.rfind("MATERIALIZE", 0), std::string::npos) << p.texto;
        }
        EXPECT_GT(lidas, 0);
    }
    // Without a revenue split each credit stays in one column. Situations 50 and 56 put it on MI,
    // 52 on EX and 55 on NT, while 70 gives none at all. The last four figures are the sums over
    // the three markets, so they read 100, 2, 100 and 10 wherever the credit lands.
    EXPECT_EQ(sem[931101], "100,00 0,00 0,00 2,00 0,00 0,00 10,00 0,00 0,00 100,00 2,00 100,00 10,00");
    EXPECT_EQ(sem[931102], "0,00 0,00 100,00 0,00 0,00 2,00 0,00 0,00 10,00 100,00 2,00 100,00 10,00");
    EXPECT_EQ(sem[931103], "100,00 0,00 0,00 2,00 0,00 0,00 10,00 0,00 0,00 100,00 2,00 100,00 10,00");
    EXPECT_EQ(sem[931104], "0,00 100,00 0,00 0,00 2,00 0,00 0,00 10,00 0,00 100,00 2,00 100,00 10,00");
    EXPECT_EQ(sem[931105], "0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00");
    // November's revenue: 60% taxed domestic, 30% untaxed, 10% export.
    Executa("INSERT INTO KORVA_FIS.RATEIO_RECEITA_PIS_COFINS (CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, PERCENTUAL_MI,"
            " PERCENTUAL_NT, PERCENTUAL_EX) VALUES (1, TO_DATE('01/11/2026', 'DD/MM/YYYY'),"
            " TO_DATE('30/11/2026', 'DD/MM/YYYY'), 60, 30, 10)");
    // The register was freed after the first reading, so this one opens anew with the split in the
    // table. The invoice has to fall within the split's November period for the shares to apply to
    // it.
    std::map<double, std::string> com;
    le(com);
    // Situation 50 serves a single market, so the split must leave all thirteen figures as they
    // were.
    EXPECT_EQ(com[931101], sem[931101]);
    // Split 60/30/10: base 100 gives 60, 30 and 10, PIS 2 gives 1.20, 0.60 and 0.20, COFINS 10
    // gives 6, 3 and 1. The sums at the end don't change. For situation 55, which leaves MI out,
    // the shares are taken over 30 + 10 = 40, hence 75% and 25%: PIS 1.50 and 0.50, COFINS 7.50
    // and 2.50.
    EXPECT_EQ(com[931103], "60,00 30,00 10,00 1,20 0,60 0,20 6,00 3,00 1,00 100,00 2,00 100,00 10,00");
    // Untaxed and export only: 30 to 10 of them.
    EXPECT_EQ(com[931104], "0,00 75,00 25,00 0,00 1,50 0,50 0,00 7,50 2,50 100,00 2,00 100,00 10,00");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The items tab shows each item's operation value in the books' column its
// ICMS and IPI situations take when they give no credit: "Isentas" for the
// exempt class, "Outras" for the other one.
TEST_F(ItensEditor, TheItemsShowTheirOperationsWithoutIcmsOrIpiCredit) {
    NovaNota(Nota(9313, 813));
    struct Caso {
        double seq;
        const char* icms;
        const char* ipi;
        const char* colunas;  // ICMS exempt/other, IPI exempt/other
    };
    // The operation value is the helper's 100. The first item credits both taxes and shows four
    // zeros; the second puts its 100 under exempt ICMS through '040'; the third has '060' and IPI
    // '003' and shows 100 under "other" for both.
    const Caso casos[] = {
        {931301, "000", "000", "0,00 0,00 0,00 0,00"},
        {931302, "040", "000", "100,00 0,00 0,00 0,00"},
        {931303, "060", "003", "0,00 100,00 0,00 100,00"},
    };
    for (const Caso& c : casos) {
        // The IPI situation can go in as an extra column, but the ICMS one is already in the
        // helper's fixed list. Naming it twice would fail, so the UPDATE below sets it.
        Item(c.seq, 9313, ", SITUACAO_TRIBUTARIA_IPI", std::string(", '") + c.ipi + "'");
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = :cst WHERE SEQUENCIAL_ITEM_ENTRADA = :s",
                {{"cst", rtl::Variant(std::string(c.icms))}, {"s", rtl::Variant(c.seq)}});
    }
    Altera(9313, 813, [&](Editor& e) {
        db::Query& q = *e.Q_Item_Entrada;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.icms);
            // Found by key, so the expected figures don't depend on the order in which the items
            // are listed.
            ASSERT_TRUE(q.Locate("SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(c.seq)));
            std::string t;
            for (const char* f : {"VALOR_ICMS_ISENTAS", "VALOR_ICMS_OUTRAS", "VALOR_IPI_ISENTAS", "VALOR_IPI_OUTRAS"})
                t += (t.empty() ? "" : " ") + q.FieldByName(f).DisplayText();
            EXPECT_EQ(t, c.colunas);
        }
        // The values above were read from the dataset; this makes sure the clerk can see them too,
        // as columns of the grid.
        const std::set<std::string> mostradas = Colunas(e);
        for (const char* f : {"VALOR_ICMS_ISENTAS", "VALOR_ICMS_OUTRAS", "VALOR_IPI_ISENTAS", "VALOR_IPI_OUTRAS"})
            EXPECT_TRUE(mostradas.count(f)) << f;
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Moving along the items gives the item editor the supplier's code of each
// row's material; ticking rows moves nothing there.
TEST_F(ItensEditor, TheCurrentItemGivesTheItemEditorItsSuppliersCode) {
    NovaNota(Nota(9312, 812));
    Item(931201, 9312);
    Item(931202, 9312);
    // The two rows need materials with different supplier codes. With the same code on both, a
    // text that failed to follow the cursor would go unnoticed.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_MATERIAL = 1002 WHERE SEQUENCIAL_ITEM_ENTRADA = 931202");
    // The demo's supplier 301 knows material 1001 as "NPK-102020".
    Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR)"
            " VALUES (1002, 301, 'CAL-77')");
    Altera(9312, 812, [&](Editor& e) {
        // A cast to a reference throws std::bad_cast when the embedded form is of another class,
        // so the test stops here instead of going on with a null pointer.
        auto& item = dynamic_cast<korva::TF_Nota_Entrada_Detalhe_Item_Novo&>(e.EditorItem->Formulario());
        db::Query& q = *e.Q_Item_Entrada;
        std::vector<std::string> vistos;
        // The code is read from the item editor's box after each move of the cursor, with no other
        // call in between: the move itself has to refresh it.
        for (q.First(); !q.Eof(); q.Next()) vistos.push_back(item.Edit1->Text());
        // Sorted because the order of the rows is not what is tested.
        std::sort(vistos.begin(), vistos.end());
        EXPECT_EQ(vistos, (std::vector<std::string>{"CAL-77", "NPK-102020"}));
        q.Last();
        const std::string ultimo = item.Edit1->Text();
        // With the selection flag on, going from the last row to the first must leave the box as
        // it was. The two rows carry different codes, so a refresh would show up as a changed
        // text.
        e.vSelecao = true;
        q.First();
        EXPECT_EQ(item.Edit1->Text(), ultimo);
        // The flag goes back off so that the editor doesn't close in the middle of a selection.
        e.vSelecao = false;
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// One stored item of 100 and one of 200 typed in the editor. The post has to write the item to the
// database at once, bring the header's ST and total up to date and replace the automatic tax rows,
// leaving the manual one. The database is read after the editor has closed, the header while it is
// still open.
TEST_F(ItensEditor, APostedItemIsStoredAtOnceWithTheHeaderSumsAndTheAutomaticTaxRows) {
    NovaNota(Nota(9302, 802));
    // Products are set to 300 by hand, the 100 already stored plus the 200 about to be typed. With
    // freight, expenses, discounts and IPI at zero, the header's total can differ from 300 by the
    // ST alone.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 300, FRETE = 0, DESPESAS_ACESSORIAS = 0,"
            " DESCONTOS = 0, VALOR_IPI = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 9302");
    Item(930201, 9302);
    // A manual exempt row stays; a stale automatic one goes.
    Executa("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
            " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ORIGEM)"
            " VALUES (1, 9302, 1, 2, 1101, 40, 'M')");
    // A base of 999 fits no sum of the items, so this row can't be mistaken for one generated from
    // them.
    Executa("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
            " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ORIGEM)"
            " VALUES (2, 9302, 1, 1, 1101, 999, 'A')");
    Altera(9302, 802, [&](Editor& e) {
        db::Query& q = *e.Q_Item_Entrada;
        q.Insert();
        Preenche(q, 200);
        // An item with ICMS-ST: its value goes into the header's substitution.
        q.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("060");
        // Situation '060' is refused without an ST base, so the base goes in with the rate and
        // value: 15% of 100 is 15.
        q.FieldByName("BASE_CALCULO_ICMS_ST").SetAsFloat(100);
        q.FieldByName("ALIQUOTA_ICMS_ST").SetAsFloat(15);
        q.FieldByName("VALOR_ICMS_ST").SetAsFloat(15);
        EXPECT_EQ(Posta(q), "");
        // The dataset caches its changes. None pending after the post means the item has already
        // been sent to the database, without waiting for the invoice to be saved.
        EXPECT_FALSE(q.UpdatesPending());
        // The header took the item's ST and its total.
        EXPECT_EQ(e.MainTable->FieldByName("SUBSTITUICAO_ICMS").AsString(), "15");
        // 300 of products plus 15 of ST.
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL").AsString(), "315");
    });
    // Two items, 100 + 200. The ST of 15 went into the header's total and not into the item's.
    EXPECT_EQ(Valor("SELECT COUNT(*) || ':' || SUM(VALOR_TOTAL) FROM KORVA_MAT.ITEM_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9302"),
              "2:300");
    // The manual and the stale row are looked up by their keys, so a newly generated row can't
    // stand in for either.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 1"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 2"), "0");
    // The automatic ICMS row sums both items: base 100 + 200 = 300 and credit 12 + 24 = 36.
    EXPECT_EQ(Valor("SELECT BASE_CALCULO || '/' || IMPOSTO_CREDITADO FROM KORVA_MAT.TRIBUTACAO_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9302 AND ORIGEM = 'A' AND CODIGO_TIPO_IMPOSTO = 1"),
              "300/36");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Each case changes one thing on an otherwise acceptable row and compares the whole refusal text,
// trailing blanks included. The warehouse lookup and the batch's way of refusing follow in the
// same editor session.
TEST_F(ItensEditor, TheChecksBeforePostRefuseWithTheirTexts) {
    Pais(55);
    // The CFOP must exist, marked as an exit, for the case to be refused because of its direction.
    Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, OPERACAO)"
            " VALUES (5101, 'VE', 'VENDA DE PRODUÇÃO', 'S')");
    NovaNota(Nota(9303, 803));
    Item(930301, 9303);
    struct Caso {
        const char* nome;
        // Applied after the row has been given valid IPI and PIS situations, so it may overwrite
        // them, as the two IPI cases do.
        std::function<void(db::Query&)> muda;
        const char* texto;  // empty: posted
    };
    // The deferral is tried on both sides of its limits: 100 passes, 100.01 and -0.01 don't. The
    // first case is posted, so its 100 stays on the stored row during the later ones; the refused
    // changes are cancelled and leave nothing behind.
    const Caso casos[] = {
        {"deferral 100", [](db::Query& q) { q.FieldByName("ICMS_DIFERIDO").SetAsFloat(100); }, ""},
        {"deferral 100.01", [](db::Query& q) { q.FieldByName("ICMS_DIFERIDO").SetAsFloat(100.01); },
         "Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!"},
        {"deferral -0.01", [](db::Query& q) { q.FieldByName("ICMS_DIFERIDO").SetAsFloat(-0.01); },
         "Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!"},
        {"exit CFOP", [](db::Query& q) { q.FieldByName("CODIGO_NATUREZA_OPERACAO").SetAsFloat(5101); },
         "O CFOP informado não é de Entrada! Por favor, verifique! "},
        {"unknown IPI CST", [](db::Query& q) { q.FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("098"); },
         "Código Situação Tributária de IPI não cadastrado. Por Favor verifique!"},
        {"exit IPI CST", [](db::Query& q) { q.FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("050"); },
         "Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!"},
        {"clearance abroad", [](db::Query& q) { q.FieldByName("UF_DESEMBARACO").SetAsString("EX"); },
         "UF do desembaraço deve ser diferente de EX!"},
        {"reduction CST without rate", [](db::Query& q) { q.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("020"); },
         "Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a Aliquota de "
         "Redução."},
        {"ST without its base", [](db::Query& q) { q.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString("060"); },
         "Informe Base Calculo ICMS ST "},
        {"books without the supplier's ICMS", [](db::Query& q) { q.FieldByName("IMPRIME_OBS_LIVROS").SetAsFloat(1); },
         "Após marcar a opção \"Imprime na OBS. dos Livros\" é obrigatório preencher os campos referente ao ICMS da "
         "nota do fornecedor!"},
    };
    Altera(9303, 803, [&](Editor& e) {
        db::Query& q = *e.Q_Item_Entrada;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            q.First();
            q.Edit();
            // The stored item has no IPI or PIS situation from the helper. Filling both here
            // leaves the case's own change as the one thing a check can object to.
            q.FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("000");
            q.FieldByName("SITUACAO_TRIBUTARIA_PIS").SetAsFloat(50);
            c.muda(q);
            EXPECT_EQ(Posta(q), c.texto);
            // A refused post leaves the row in edit, and it must be cancelled before the next case
            // begins. After a successful post the dataset is already browsing.
            if (q.State() != db::dsBrowse) q.Cancel();
        }
        // A warehouse the material is not stocked in, or one closed for it.
        EXPECT_EQ(e.ValidaAlmoxarifado(1001, 1, 2).AsString(), "");
        // Closes the material's stock so that warehouse 1, valid a moment ago, is refused as well;
        // an empty result stands for the refusal. It is opened again below, which also lets the
        // last lookup return the warehouse's name.
        Executa("UPDATE KORVA_MAT.ESTOQUE SET ATIVO = 0 WHERE CODIGO_MATERIAL = 1001");
        EXPECT_EQ(e.ValidaAlmoxarifado(1001, 1, 1).AsString(), "");
        Executa("UPDATE KORVA_MAT.ESTOQUE SET ATIVO = 1 WHERE CODIGO_MATERIAL = 1001");
        EXPECT_EQ(e.ValidaAlmoxarifado(1001, 1, 1).AsString(), "ALMOXARIFADO CENTRAL");
        // The last lookup succeeded and showed nothing, so the two refusals are the newest
        // messages: the closed warehouse last, the one the material isn't stocked in just before
        // it.
        const size_t n = runner->Messages().size();
        EXPECT_EQ(runner->Messages()[n - 1].Text,
                  "Operação não permitida! Almoxarifado 1 desativado para o Material 1001! Verifique o cadastro de "
                  "Materiais!");
        EXPECT_EQ(runner->Messages()[n - 2].Text,
                  "ATENÇÃO: O almoxarifado 2 não pertence a empresa 1, ou não pertence ao material 1001! Por favor, "
                  "verifique! ");
        // In the Multi-CTe batch the marked checks raise the batch's text; the others still show theirs.
        korva::vMultiCTe = true;
        q.Edit();
        // The same value that showed its own text above; in batch mode the check raises the common
        // text instead.
        q.FieldByName("ICMS_DIFERIDO").SetAsFloat(100.01);
        EXPECT_EQ(Posta(q), "raised: Multi CTe importado com inconsistências.");
        q.Cancel();
        q.Edit();
        q.FieldByName("IMPRIME_OBS_LIVROS").SetAsFloat(1);
        // This check belongs to those that keep showing their own message in the batch. The text
        // was compared in full above, so a part of it is enough here.
        EXPECT_NE(Posta(q).find("Imprime na OBS. dos Livros"), std::string::npos);
        // The flag is left on when the editor closes; TearDown turns it off.
        q.Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// A return invoice: its material must stand in one of its bulletins; the
// boxes are counted unless the bulletin's motive is a weight loss, and where
// the auxiliary quantity is typed by hand only for goods shipped loose.
TEST_F(ItensEditor, AReturnsItemStandsInItsBulletinAndCountsItsBoxesUnlessAWeightLoss) {
    NovaNota(Nota(9306, 806));
    Item(930601, 9306, ", QUANTIDADE_CAIXA", ", 0");
    // QUEBRA_PESO 0: this motive is not a weight loss, so the boxes have to be counted until a
    // later case changes it.
    Executa("INSERT INTO KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA (ID_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO)"
            " VALUES (71, 'AVARIA', 0)");
    // The bulletin lists products while the invoice's item holds a material, and the product's
    // CODIGO_MATERIAL links the two. Product 9111 leads to the item's material 1001, product 9112
    // to another one.
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_MATERIAL) VALUES (9111, 'ADUBO', 1001)");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_MATERIAL) VALUES (9112, 'SALAME', 1002)");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, OPERACAO,"
            " SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_PEDIDO, ID_MOTIVO_DEVOLUCAO_VENDA) VALUES (9411, 1, 'P', 9306, 9311, 71)");
    // The bulletin starts with product 9112, the wrong one, which is what the first case needs.
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
            " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (94111, 9411, 9112, 2)");
    // The three texts are compared whole, with the blank some of them end in.
    const char* const semBoletim = "O Material deverá pertencer ao Boletim de Ocorrência selecionado! ";
    const char* const semQuebra =
        "Não é permitido informar \"Quantidade Caixas / Peças\" igual a zero se o Motivo da Devolução informado "
        "neste Item do B.O. não estiver configurado como Quebra de Peso! ";
    const char* const semCaixas = "A quantidade de \"Quantidade Caixas / Peças\" deve ser maior que zero!";
    struct Caso {
        const char* nome;
        const char* sql;  // run before the post
        // The editor settings under which the case runs, written into the form before the post.
        int boletim, caixas, auxiliar;
        double quantidadeCaixa;
        const char* texto;  // empty: posted
    };
    // The SQL of a case stays in force for those after it, so their order matters. The second
    // moves the bulletin to the item's material, the fifth turns the motive into a weight loss and
    // the last adds an order line shipped loose. Moved to the front, "boxes needed, none typed"
    // would fail on the bulletin and never reach the boxes.
    const Caso casos[] = {
        {"material outside the bulletin", "", 1, 0, 0, 0, semBoletim},
        {"in the bulletin, no box needed", "UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM SET SEQUENCIAL_PRODUTO = 9111 WHERE ID_BOLETIM_OCORRENCIA_DEV_ITEM = 94111",
         1, 0, 0, 0, ""},
        {"boxes needed, none typed", "", 1, 1, 0, 0, semQuebra},
        {"boxes typed", "", 1, 1, 0, 3, ""},
        {"a weight loss needs no boxes", "UPDATE KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA SET QUEBRA_PESO = 1 WHERE ID_MOTIVO_DEVOLUCAO_VENDA = 71", 1, 1, 0, 0, ""},
        {"no bulletin asked, boxes needed", "", 0, 1, 0, 0, semCaixas},
        {"auxiliary quantity, nothing shipped loose", "", 0, 1, 1, 0, ""},
        {"auxiliary quantity, shipped loose",
         "INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, MODO_EMBARQUE)"
         " VALUES (93111, 9311, 9111, 'L')",
         0, 1, 1, 0, semCaixas},
    };
    Altera(9306, 806, [&](Editor& e) {
        db::Query& q = *e.Q_Item_Entrada;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // An empty string means the case has nothing to run; the test looks at its first
            // character.
            if (*c.sql) Executa(c.sql);
            // The three settings are written for each case, so none carries over from the case
            // before, whatever the editor read when it opened.
            e.solicita_boletim_ocorrencia = c.boletim;
            e.utilizaQuantidadeCaixa = c.caixas;
            e.vInformarQtdeAuxMovEstoque = c.auxiliar;
            q.First();
            q.Edit();
            // Typed anew each time because a posted case changes the stored row: "boxes typed"
            // leaves 3 there, and the next case needs 0 again.
            q.FieldByName("QUANTIDADE_CAIXA").SetAsFloat(c.quantidadeCaixa);
            EXPECT_EQ(Posta(q), c.texto);
            if (q.State() != db::dsBrowse) q.Cancel();
        }
        // In the Multi-CTe batch a material outside the bulletin raises the batch's text.
        Executa("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM SET SEQUENCIAL_PRODUTO = 9112 WHERE ID_BOLETIM_OCORRENCIA_DEV_ITEM = 94111");
        e.solicita_boletim_ocorrencia = 1;
        korva::vMultiCTe = true;
        // No field is changed here. Posting the row as it stands is enough to run the bulletin
        // check, which now finds product 9112 in the bulletin once more.
        q.Edit();
        EXPECT_EQ(Posta(q), "raised: Multi CTe importado com inconsistências.");
        q.Cancel();
        // Batch mode and both requirements go off before the asset part. The item is outside its
        // bulletin at this point, and its post would otherwise be refused before the codes could
        // be resolved.
        korva::vMultiCTe = false;
        e.solicita_boletim_ocorrencia = 0;
        e.utilizaQuantidadeCaixa = 0;
        // The asset's brand and model codes typed on the row give their ids.
        Executa("INSERT INTO KORVA_FIS.MARCA_BEM (ID_MARCA_BEM, CODIGO_MARCA_BEM, DESCRICAO) VALUES (611, 61, 'JACTO')");
        // Model code 7 exists under two brands. This one belongs to brand 999, so a lookup by the
        // model's code alone could return 621.
        Executa("INSERT INTO KORVA_FIS.MODELO_BEM (ID_MODELO_BEM, ID_MARCA_BEM, CODIGO_MODELO_BEM, DESCRICAO)"
                " VALUES (621, 999, 7, 'OUTRA MARCA')");
        Executa("INSERT INTO KORVA_FIS.MODELO_BEM (ID_MODELO_BEM, ID_MARCA_BEM, CODIGO_MODELO_BEM, DESCRICAO)"
                " VALUES (622, 611, 7, 'PULVERIZADOR')");
        q.Edit();
        q.FieldByName("CODIGO_MARCA_BEM").SetAsFloat(61);
        q.FieldByName("CODIGO_MODELO_BEM").SetAsFloat(7);
        // The post resolves the codes: brand 61 gives id 611, and model 7 within brand 611 gives
        // 622.
        EXPECT_EQ(Posta(q), "");
        EXPECT_EQ(q.FieldByName("ID_MARCA_BEM").AsInteger(), 611);
        EXPECT_EQ(q.FieldByName("ID_MODELO_BEM").AsInteger(), 622);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Ticking a row changes a field of the dataset, yet it must not count as an edit of the item. The
// item holds a value that a check refuses and the invoice has no tax rows, so a tick treated as a
// normal post would show up as a message or as generated rows.
TEST_F(ItensEditor, ATickAloneRunsNoCheckAndRegeneratesNothing) {
    NovaNota(Nota(9304, 804));
    Item(930401, 9304, ", UF_DESEMBARACO", ", 'EX'");  // would be refused by a check
    Altera(9304, 804, [&](Editor& e) {
        e.view_ItensEntrada->ToggleCheck(0, e.view_ItensEntradaSELECIONADO);
        EXPECT_EQ(e.ContaItensSelecionados(), 1);
        // The tick must not leave the row in edit, where the next move or post would take it for a
        // change by the clerk.
        EXPECT_EQ(e.Q_Item_Entrada->State(), db::dsBrowse);
        EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
        // A normal post of an item generates the automatic tax rows, so none here shows that the
        // tick skipped that step.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9304"), "0");
        // A real change of the ticked row is checked again.
        db::Query& q = *e.Q_Item_Entrada;
        q.Edit();
        q.FieldByName("QUANTIDADE_UND").SetAsFloat(11);
        // The refusal comes from the field that was wrong from the start, not from the quantity: a
        // post checks the whole row.
        EXPECT_EQ(Posta(q), "UF do desembaraço deve ser diferente de EX!");
        q.Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// With two of the three items ticked, the delete button shows the warning and removes nothing.
// With the third ticked as well it asks for confirmation and empties the list. The rule comes from
// the header's IMPORTADA flag, set before the editor opens.
TEST_F(ItensEditor, AnImportedInvoiceDeletesAllItsItemsOrNone) {
    NovaNota(Nota(9305, 805));
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 9305");
    for (double s : {930501, 930502, 930503}) Item(s, 9305);
    const char* aviso =
        "Atenção! \r\nSelecione Todos os itens para realizar a exclusão.\r\nNão é permitido excluir itens individuais "
        "quando a Nota Fiscal for importada por XML";
    const char* pergunta = "Deseja excluir todos os registros selecionados?";
    Altera(9305, 805, [&](Editor& e) {
        // Toggles one row and leaves the other ticks alone, so the calls add up: after marca(2)
        // all three rows are ticked.
        auto marca = [&](int linha) {
            e.view_ItensEntrada->ToggleCheck(linha, e.view_ItensEntradaSELECIONADO);
        };
        marca(0);
        marca(1);
        ui::Application->UserClick(e.b_exclui_item);
        EXPECT_EQ(e.Q_Item_Entrada->RecordCount(), 3);
        marca(2);
        // The answer has to be waiting before the click, since the question comes up while the
        // click is being handled.
        runner->Answer(pergunta, ui::mrYes);
        ui::Application->UserClick(e.b_exclui_item);
        EXPECT_EQ(e.Q_Item_Entrada->RecordCount(), 0);
    });
    // The complete list of messages in order: the warning from the first click, the question from
    // the second. The first click therefore never got as far as asking.
    EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{aviso, pergunta}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9305"), "0");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Lots that no longer add up to a changed item's quantity: the clerk is
// refused; the Multi-CTe batch writes the finding on its row and posts.
TEST_F(ItensEditor, LotsThatDisagreeRefuseTheClerkAndAreLoggedOnTheBatchRow) {
    NovaNota(Nota(9308, 808));
    Item(930801, 9308);
    Executa("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = 1001");
    // The lot holds 10, the item's own quantity, so the two agree until the test changes the item.
    Executa("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, QUANTIDADE)"
            " VALUES (93080101, 930801, 10)");
    // The register has to be open before the editor this time, because the batch's list lives on
    // it and is used below.
    ASSERT_NE(Abre(), nullptr);
    // A CT-e of the last day of the list's period.
    const rtl::TDateTime fim = registro->cxDataFinalMultiCTE->Date();
    Executa("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, INTEGRADO, PROTOCOLO_INTEGRACAO, CTE_NUMERO,"
            " CTE_SERIE, CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_FINALIZADO) VALUES (77, 1, 887701, 77, '1', :emissao, 'A', 0)",
            {{"emissao", rtl::Variant::FromDateTime(rtl::DateOf(fim == 0 ? rtl::Date() : fim))}});
    // The batch's row is the current one of the register's Multi-CTe list.
    ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsMultiCte); });
    // The search runs after the row was inserted, so the list can contain it; Locate then makes it
    // the current one.
    ui::Application->UserClick(registro->btnLocaliza);
    ASSERT_TRUE(registro->Q_MultiCTE->Locate("ID_ITEM_MULTICTE", rtl::Variant(77)));
    // Back to the invoices' page for the editor. Row 77 stays current in the Multi-CTe list, and
    // that is where the post below writes its finding.
    ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsNotasEntrada); });
    Altera(9308, 808, [&](Editor& e) {
        db::Query& q = *e.Q_Item_Entrada;
        q.First();
        q.Edit();
        q.FieldByName("QUANTIDADE_UND").SetAsFloat(12);
        // 12 on the item against 10 in its lot.
        EXPECT_EQ(Posta(q), "Quantidade da Nota divergente da Quantidade do Lote!");
        q.Cancel();
        korva::vMultiCTe = true;
        // The refused change was cancelled, so the same step from 10 to 12 is made again, now in
        // batch mode, where it posts.
        q.Edit();
        q.FieldByName("QUANTIDADE_UND").SetAsFloat(12);
        EXPECT_EQ(Posta(q), "");
        // Batch mode ends before the editor closes, so the closing runs as it does for the clerk.
        korva::vMultiCTe = false;
    });
    // Read from the database: the finding was stored on the batch's row, and the item below kept
    // its new quantity although the lot still disagrees.
    EXPECT_EQ(Valor("SELECT CTE_LOG_ERROS FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 77"),
              "Multi CTe importado com inconsistências.");
    EXPECT_EQ(Valor("SELECT QUANTIDADE_UND FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 930801"), "12");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Discounts typed per item: the header's discount is their sum and locked,
// and a deleted item takes its discount off the header's.
TEST_F(ItensEditor, ItemDiscountsLockTheHeadersAndADeletedItemTakesItsOwnAway) {
    NovaNota(Nota(9307, 807));
    Item(930701, 9307, ", VALOR_DESCONTO_ITEM", ", 5");
    Item(930702, 9307, ", VALOR_DESCONTO_ITEM", ", 7");
    // 5 + 7, the sum of the two items' discounts, as the header is expected to hold it.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET DESCONTOS = 12 WHERE SEQUENCIAL_NOTA_ENTRADA = 9307");
    Altera(9307, 807, [&](Editor& e) {
        EXPECT_FALSE(e.DBEdtDescontos->Enabled());
        db::Query& q = *e.Q_Item_Entrada;
        ASSERT_TRUE(q.Locate("SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(930702.0)));
        // RecNo counts from 1 and the grid's rows from 0.
        e.view_ItensEntrada->ToggleCheck(q.RecNo() - 1, e.view_ItensEntradaSELECIONADO);
        runner->Answer("Deseja excluir todos os registros selecionados?", ui::mrYes);
        ui::Application->UserClick(e.b_exclui_item);
        EXPECT_EQ(q.RecordCount(), 1);
        // 12 less the deleted item's 7.
        EXPECT_EQ(e.MainTable->FieldByName("DESCONTOS").AsFloat(), 5);
        // The remaining item still has a discount of 5, so the header's field stays locked.
        EXPECT_FALSE(e.DBEdtDescontos->Enabled());
        // The last discounted item gone, the header takes its discount again.
        e.view_ItensEntrada->ToggleCheck(0, e.view_ItensEntradaSELECIONADO);
        // The second deletion asks its question again and gets an answer of its own.
        runner->Answer("Deseja excluir todos os registros selecionados?", ui::mrYes);
        ui::Application->UserClick(e.b_exclui_item);
        EXPECT_EQ(e.MainTable->FieldByName("DESCONTOS").AsFloat(), 0);
        EXPECT_TRUE(e.DBEdtDescontos->Enabled());
    });
    // An asset-credit category keeps its totals locked, with or without item discounts.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CREDITO_ICMS_ATIVO_PERMANENTE = 1"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    // This item has no discount, so the lock seen below can come from the category alone. The
    // editor is opened again to load the invoice under the changed category.
    Item(930703, 9307);
    Altera(9307, 807, [&](Editor& e) {
        EXPECT_FALSE(e.DBEdtDescontos->Enabled());
        // Setting the discount field up again by a direct call must not unlock it either.
        e.ConfiguraCampoDesconto(0, 0, true);
        EXPECT_FALSE(e.DBEdtDescontos->Enabled());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The item and its additions, assets, asset locations and CIAP instalments
// go in one transaction: when the item's own delete fails, all of them stay.
TEST_F(ItensEditor, AFailingItemDeleteLeavesTheItemAndEveryDependentRow) {
    NovaNota(Nota(9306, 806));
    Item(930601, 9306);
    // One row in each of the four dependent tables, so that any partial deletion shows in the
    // counts.
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA) VALUES (1, 930601)");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA) VALUES (1, 930601)");
    Executa("INSERT INTO KORVA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA) VALUES (1, 930601)");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, SEQUENCIAL_ITEM_ENTRADA, NUMERO_PARCELA)"
            " VALUES (1, 930601, 1)");
    // Five counts in one string, in the order item, additions, assets, locations, instalments.
    // "1,1,1,1,1" means nothing is gone, "0,0,0,0,0" that everything is, and a mix would show a
    // deletion that stopped halfway.
    const std::string dependentes =
        "SELECT (SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 930601) || ','"
        " || (SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_ADICAO WHERE SEQUENCIAL_ITEM_ENTRADA = 930601)"
        " || ',' || (SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 930601)"
        " || ',' || (SELECT COUNT(*) FROM KORVA_FIS.LOCALIZACAO_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 930601) || ','"
        " || (SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 930601) FROM DUAL";
    // The question comes up at both clicks below, and both are answered yes.
    runner->Answer("Deseja excluir todos os registros selecionados?", ui::mrYes, 2);
    Altera(9306, 806, [&](Editor& e) {
        e.view_ItensEntrada->ToggleCheck(0, e.view_ItensEntradaSELECIONADO);
        // The server refuses the item's own delete.
        e.Upd_Item_Entrada->DeleteSQL.Clear();
        // The table doesn't exist, so the server rejects the statement. The key parameter is kept
        // in it, so the delete can still bind its value as usual.
        e.Upd_Item_Entrada->DeleteSQL.Add("DELETE FROM KORVA_MAT.ITEM_ENTRADA_INEXISTENTE WHERE 1 = :OLD_SEQUENCIAL_ITEM_ENTRADA");
        ui::Application->UserClick(e.b_exclui_item);
        // Whatever had been deleted from the dependent tables before the error was rolled back
        // with it.
        EXPECT_EQ(Valor(dependentes), "1,1,1,1,1");
        EXPECT_EQ(e.Q_Item_Entrada->RecordCount(), 1);
        // Accepted, everything goes.
        e.Upd_Item_Entrada->DeleteSQL.Clear();
        // A working delete takes the place of the failing one, so the second click differs from
        // the first in this statement alone.
        e.Upd_Item_Entrada->DeleteSQL.Add(
            "DELETE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA");
        e.Q_Item_Entrada->First();
        e.Q_Item_Entrada->Edit();
        e.Q_Item_Entrada->FieldByName("SELECIONADO").SetAsString("True");
        // The tick is written by hand here. The selection flag is set before the post, so the post
        // counts as a tick and not as a change of the item.
        e.vSelecao = true;
        e.Q_Item_Entrada->Post();
        // Clears the tick from the dataset's cached changes, so the delete is the one change left
        // to apply.
        e.Q_Item_Entrada->CommitUpdates();
        ui::Application->UserClick(e.b_exclui_item);
    });
    // Exactly one failure, from the first click; the second added none. It is an ASSERT because
    // the next check reads falhas[0].
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_NE(falhas[0].find("ITEM_ENTRADA_INEXISTENTE"), std::string::npos) << falhas[0];
    EXPECT_EQ(Valor(dependentes), "0,0,0,0,0");
}

// The divergence evaluation's average-cost refresh works every item's unit
// cost out again and posts it, only when the first item's taxes credit something.
TEST_F(ItensEditor, TheAverageCostRefreshPostsTheItemsOnlyWhenTheFirstItemCredits) {
    NovaNota(Nota(9307, 807));
    // IPI '003' and PIS 70 give no credit, and the UPDATE below makes ICMS exempt too, so at first
    // the item credits nothing.
    Item(930701, 9307, ", SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS", ", '003', 70");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '040' WHERE SEQUENCIAL_ITEM_ENTRADA = 930701");
    // The automatic tax rows serve as the trace of a post: their count stays 0 as long as the
    // refresh posts no item.
    const std::string tributos = "SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9307";
    Altera(9307, 807, [&](Editor& e) {
        e.atualizaDadosCustoMedioUnitario();
        EXPECT_EQ(Valor(tributos), "0");
        // IPI credited: due, and each post regenerates the invoice's automatic rows.
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET SITUACAO_TRIBUTARIA_IPI = '000' WHERE SEQUENCIAL_ITEM_ENTRADA = 930701");
        // The ICMS credit taken since the unit cost was stored: the cost is worked out again.
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = 10, CREDITA_ICMS = 1"
                " WHERE SEQUENCIAL_ITEM_ENTRADA = 930701");
        // The item stands in no bulletin, so its post would be refused with this request on. The
        // refresh has to turn it off, and it is still off afterwards.
        e.solicita_boletim_ocorrencia = 1;
        // Both updates went straight to the database while the editor was open. The refresh can
        // see the new IPI situation only by reading the stored item again.
        e.atualizaDadosCustoMedioUnitario();
        EXPECT_NE(Valor(tributos), "0");
        EXPECT_EQ(e.solicita_boletim_ocorrencia, 0);
        // 12 of ICMS over 10 units is 1.2 a unit, and 10 - 1.2 = 8.8.
        EXPECT_EQ(Valor("SELECT VALOR_UNITARIO FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 930701"),
                  "8,8");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// An import category's item needs its import data, in order; an item of a
// category that distributes each item's cost is compared to its distribution
// by the cent (a mismatch warns and still posts).
TEST_F(ItensEditor, ImportDataInOrderAndTheItemsCostDistributionByTheCent) {
    NovaNota(Nota(9308, 808));
    Item(930801, 9308);
    // Both flags are set on the one category: import data is demanded, and the item's cost is
    // compared with its distribution.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 1, OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
            " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) VALUES (1, 930801, 9308, 1001, 1, 100.004)");
    // The amounts are shown rounded to the cent, so a stored 100.006 appears as 100,01.
    const char* divergente = "O total do rateio custo ( 100,01 ) não confere com o \r\nvalor da nota ( 100,00 ) !";
    Altera(9308, 808, [&](Editor& e) {
        db::Query& q = *e.Q_Item_Entrada;
        struct Passo {
            const char* coluna;
            rtl::Variant valor;
            const char* falta;  // the refusal while this column is still empty
        };
        // The table follows the order in which the checks run. The zeros for TIPO_DI,
        // DESPESAS_ADUANEIRAS and IOF are accepted, so those checks ask for a value to be present
        // and not for it to be above zero.
        const Passo passos[] = {
            {"TIPO_DI", rtl::Variant(0), "Para nota de importação é necessário informar o Tipo DI!"},
            {"NUMERO_DI", rtl::Variant("26/0001234-5"), "Para nota de importação é necessário informar o Número DI!"},
            {"DATA_REGISTRO_DI", rtl::Variant(rtl::EncodeDate(2026, 11, 2)),
             "Para nota de importação é necessário informar a Data Registro DI!"},
            {"ID_ENTIDADE_EXPORTADOR", rtl::Variant(77), "Código do exportador incorreto ou não informado!"},
            {"UF_DESEMBARACO", rtl::Variant("SC"), "Para nota de importação é necessário informar a UF Desembaraço!"},
            {"LOCAL_DESEMBARACO", rtl::Variant("ITAJAI"),
             "Para nota de importação é necessário informar o Local Desembaraço!"},
            {"DATA_DESEMBARACO", rtl::Variant(rtl::EncodeDate(2026, 11, 5)),
             "Para nota de importação é necessário informar a Data Desembaraco!"},
            {"BASE_CALCULO_IMPORTACAO", rtl::Variant(100),
             "Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!"},
            {"DESPESAS_ADUANEIRAS", rtl::Variant(0),
             "Para nota de importação é necessário informar o valor de despesas aduaneiras!"},
            {"IOF", rtl::Variant(0), "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!"},
        };
        // One edit serves all the steps, because a refused post keeps the row in edit together
        // with the columns filled so far.
        q.Edit();
        for (const Passo& p : passos) {
            SCOPED_TRACE(p.coluna);
            EXPECT_EQ(Posta(q), p.falta);  // the row stays in edit
            // Fills just the column the refusal named, so the next post gets one check further.
            q.FieldByName(p.coluna).SetValue(p.valor);
        }
        // Complete; the distribution of 100.004 matches 100.00 to the cent.
        const size_t antes = runner->Messages().size();
        EXPECT_EQ(Posta(q), "");
        EXPECT_EQ(runner->Messages().size(), antes);
        // 100.006 rounds to 100.01 and no longer matches 100.00, while 100.004 did. The post still
        // succeeds, and the warning is the last message.
        Executa("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = 100.006");
        q.Edit();
        EXPECT_EQ(Posta(q), "");
        EXPECT_EQ(runner->MessageTexts().back(), divergente);
    });
    EXPECT_EQ(Valor("SELECT NUMERO_DI || ' ' || LOCAL_DESEMBARACO FROM KORVA_MAT.ITEM_ENTRADA"
                    " WHERE SEQUENCIAL_ITEM_ENTRADA = 930801"),
              "26/0001234-5 ITAJAI");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// A transferred asset's CIAP: its original value is required and, with fewer
// than 48 instalments, must exceed the CIAP base (refused, the original cleared).
TEST_F(ItensEditor, ATransferredAssetsCiapOriginalValueAgainstItsBase) {
    NovaNota(Nota(9309, 809));
    // The item has a CIAP base of 100, against which the cases set the original value.
    Item(930901, 9309, ", GERAR_CIAP_BEM, VALOR_BASE_CIAP_BEM", ", 1, 100");
    const char* menor =
        "O Valor Original do CIAP tem que ser maior que o Valor Base do Ciap, pois a Quantidade de Parcelas é menor "
        "que 48. Por Favor Verifique!";
    struct Caso {
        const char* operacao;
        double parcelas, original;
        const char* texto;
        const char* fica;  // VALOR_ORIGINAL_CIAP_BEM afterwards
    };
    // 47 and 48 lie on either side of the limit. With 47 instalments, 100 is refused because it
    // equals the base, and 120 passes; with 48, 100 is accepted. Operation "A" isn't asked for an
    // original value and gets the base, 100.
    const Caso casos[] = {
        {"T", 47, 0, "Por Favor Informe o Valor Original do CIAP!", "0"},
        {"T", 47, 100, menor, "0"},
        {"T", 48, 100, "", "100"},
        {"T", 47, 120, "", "120"},
        {"A", 10, 0, "", "100"},  // an acquisition takes the base
    };
    Altera(9309, 809, [&](Editor& e) {
        db::Query& q = *e.Q_Item_Entrada;
        // The item editor's state is written directly, so the asset control and the operation are
        // set without going through its form.
        e.editorItem.controle_patrimonial = 1;
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.operacao) + std::to_string(c.parcelas) + " " + std::to_string(c.original));
            e.editorItem.vOperacaoControlePatrimonial = c.operacao;
            q.Edit();
            q.FieldByName("NUMERO_PARCELA_CIAP_BEM").SetAsFloat(c.parcelas);
            q.FieldByName("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(c.original);
            EXPECT_EQ(Posta(q), c.texto);
            // Read before the cancel, which would bring the stored value back and hide that the
            // refusal had cleared the field to 0.
            EXPECT_EQ(q.FieldByName("VALOR_ORIGINAL_CIAP_BEM").AsString(), c.fica);
            if (q.State() != db::dsBrowse) q.Cancel();
        }
        korva::vMultiCTe = true;
        e.editorItem.vOperacaoControlePatrimonial = "T";
        q.Edit();
        q.FieldByName("NUMERO_PARCELA_CIAP_BEM").SetAsFloat(47);
        // The values of the second case again; in batch mode the refusal is raised with the common
        // text.
        q.FieldByName("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(100);
        EXPECT_EQ(Posta(q), "raised: Multi CTe importado com inconsistências.");
        q.Cancel();
        // Puts the item editor's state back to its defaults before the editor closes, so the asset
        // settings made here have no part in the closing.
        e.editorItem = {};
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
