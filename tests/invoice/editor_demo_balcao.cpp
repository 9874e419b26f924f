// A clerk's session on the demo's own invoices, through the register's
// buttons: each case opens an invoice as the clerk does, takes one step on it
// and reads the store after, so that nothing is written that the clerk did
// not change and nothing the demo holds is refused by the editor's own checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

class BalcaoDemo : public ItemAberto {
protected:
    bool NotasDemo() const override { return true; }

    // Every column of the one row `sql` reads, by name, as text.
    std::map<std::string, std::string> Linha(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        std::map<std::string, std::string> linha;
        if (!st->Fetch()) return linha;
        const auto& colunas = st->Columns();
        for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
            const rtl::Variant v = st->Value(c);
            linha[colunas[c].name] = v.IsNullOrEmpty() ? "<null>" : v.AsString();
        }
        return linha;
    }
    // The columns whose value changed. The header's save writes an empty
    // amount as 0, which reads the same to the clerk: null and 0 are one value.
    static std::vector<std::string> Diferencas(const std::map<std::string, std::string>& antes,
                                               const std::map<std::string, std::string>& depois) {
        auto valor = [](const std::string& v) { return v == "<null>" ? std::string("0") : v; };
        std::vector<std::string> mudou;
        for (const auto& [coluna, era] : antes) {
            auto it = depois.find(coluna);
            const std::string agora = it == depois.end() ? "<sem coluna>" : it->second;
            if (valor(agora) != valor(era)) mudou.push_back(coluna + ": " + era + " -> " + agora);
        }
        return mudou;
    }
    std::vector<std::string> Mensagens() const { return runner->MessageTexts(); }
    static void Aba(Editor& e, ui::TabSheet* aba) {
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(aba); });
    }
};

std::string Cabecalho(int chave) {
    return "SELECT * FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(chave);
}

// "Adiciona" stores the header before the item editor opens: the header of
// the NF-e typed by hand (5120) is written back exactly as it was, its
// access key included, and so is the rest of its row.
TEST_F(BalcaoDemo, AddingAnItemStoresTheHeaderWithoutChangingAnyOfItsColumns) {
    const auto antes = Linha(Cabecalho(45003));
    ASSERT_FALSE(antes.empty());
    ASSERT_EQ(antes.at("CHAVE_ACESSO_NFE").size(), 44u);
    bool aberto = false;
    NoItem(45003, 5120, 0, [&](Editor&, ItemEditor& i) {
        aberto = true;
        EXPECT_EQ(i.MainTable->State(), db::dsInsert);
        EXPECT_EQ(Diferencas(antes, Linha(Cabecalho(45003))), std::vector<std::string>{});
    });
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Diferencas(antes, Linha(Cabecalho(45003))), std::vector<std::string>{});
    // The register shows the key the store keeps.
    ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45003)));
    EXPECT_EQ(registro->Q_Nota_Entrada->FieldByName("CHAVE_ACESSO_NFE").AsString(), antes.at("CHAVE_ACESSO_NFE"));
}

// The demo's invoices of suppliers in the company's state and in another one
// carry the CFOP of their side of the border: the taxes tab, "Processar" and
// the items tab take them without a refusal.
TEST_F(BalcaoDemo, TheDemoInvoicesNaturesPassTheEditorsStateCheck) {
    struct Caso {
        double chave;
        int numero;
    };
    for (const Caso& c : {Caso{20009, 4530}, Caso{45003, 5120}, Caso{45005, 3301}, Caso{45009, 3015}}) {
        SCOPED_TRACE(c.numero);
        runner->ClearRecord();
        if (c.chave == 45005 || c.chave == 45009) {
            registro->CkbDenegadas->Checked = true;
            registro->CkbFechadas->Checked = true;
        }
        Altera(c.chave, c.numero, [&](Editor& e) {
            Aba(e, e.TabSheetImpostos);
            if (e.b_gera_tributacao->Enabled()) ui::Application->UserClick(e.b_gera_tributacao);
            Aba(e, e.TabSheetItens);
            EXPECT_EQ(e.PageControl1->ActivePage(), e.TabSheetItens);
        });
        for (const std::string& m : Mensagens()) EXPECT_EQ(m.find("CFOP"), std::string::npos) << m;
        EXPECT_TRUE(falhas.empty()) << falhas[0];
        falhas.clear();
    }
}

// The nature typed on one invoice's taxes tab belongs to it: the next
// invoice opened in the same editor, which has neither items nor tax lines
// (6300), starts empty.
TEST_F(BalcaoDemo, TheNatureTypedOnOneInvoiceDoesNotCarryIntoTheNext) {
    Altera(20009, 4530, [&](Editor& e) {
        Aba(e, e.TabSheetImpostos);
        DigitaCampo(e.Edit1, "1102", e.GrTributacao);
        EXPECT_EQ(e.Edit1->Text(), "1102");
    });
    Altera(45015, 6300, [&](Editor& e) {
        Aba(e, e.TabSheetImpostos);
        EXPECT_EQ(e.Edit1->Text(), "");
        EXPECT_EQ(e.Label32->Caption(), "");
    });
    EXPECT_EQ(Mensagens(), std::vector<std::string>{});
}

// The items of the demo's purchases keep the quantity and unit value the grid
// shows, open to the clerk, and "Grava" stores them as they were (the item's
// distribution, partly done on purpose, is only warned about).
TEST_F(BalcaoDemo, AStoredItemShowsItsQuantitiesAndSavesThemUnchanged) {
    const std::string sql = "SELECT * FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 200121";
    const auto antes = Linha(sql);
    NoItem(20012, 4715, 200121, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        EXPECT_EQ(Num(item, "QUANTIDADE_CONVERSAO"), 10);
        EXPECT_EQ(Num(item, "QUANTIDADE_UND"), 10);
        EXPECT_EQ(Num(item, "VALOR_UNITARIO_ITEM"), 150);
        EXPECT_TRUE(i.DBEdit13->Enabled());
        EXPECT_TRUE(i.DBEdit3->Enabled());
        ui::Application->UserClick(i.B_Grava);
        EXPECT_FALSE(i.Visible());
    });
    for (const std::string& m : Mensagens()) EXPECT_EQ(m.find("Quantidade de estoque"), std::string::npos) << m;
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    const auto depois = Linha(sql);
    for (const char* c : {"QUANTIDADE", "QUANTIDADE_CONVERSAO", "QUANTIDADE_UND", "VALOR_UNITARIO_ITEM", "VALOR_MERCADORIA",
                          "VALOR_TOTAL", "CODIGO_UNIDADE_MEDIDA"})
        EXPECT_EQ(depois.at(c), antes.at(c)) << c;
}

// A new item of 5120: the quantity and unit value take the clerk's typing.
TEST_F(BalcaoDemo, ANewItemOpensItsQuantityAndUnitValue) {
    NoItem(45003, 5120, 0, [&](Editor&, ItemEditor& i) {
        EXPECT_TRUE(i.DBEdit13->Enabled());
        EXPECT_TRUE(i.DBEdit3->Enabled());
        runner->Answer(kPergunta, ui::mrNo);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The CT-e read from its XML carries its route: "Grava" on it stores the
// header without asking for a municipality the tab does not let the clerk
// type; the save's divergence evaluation finds nothing left, so it closes.
TEST_F(BalcaoDemo, TheDemoCteSavesWithTheRouteItWasReadWith) {
    const auto antes = Linha(Cabecalho(45002));
    ASSERT_NE(antes.at("ORIGEM_FRETE"), "<null>");
    Altera(45002, 4567, [&](Editor& e) {
        EXPECT_EQ(e.DBText3->Caption(), "CASCAVEL");
        EXPECT_EQ(e.DBText20->Caption(), "CHAPECO");
        ui::Application->UserClick(e.B_Grava);
    });
    for (const std::string& m : Mensagens()) EXPECT_EQ(m.find("Município"), std::string::npos) << m;
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Diferencas(antes, Linha(Cabecalho(45002))), std::vector<std::string>{"SITUACAO: V -> F"});
}

// The transport tab's two rows fit its page: no field of the route or of
// the volumes is cut off at the lower page control's edge.
TEST_F(BalcaoDemo, EveryTransportFieldLiesInsideItsPage) {
    Altera(45002, 4567, [&](Editor& e) {
        ASSERT_TRUE(e.pnlPageControl2->Visible());
        ASSERT_TRUE(e.tbsTransporte->TabVisible());
        const int altura = e.tbsTransporte->BoundsRect().Height();
        ASSERT_GT(altura, 0);
        std::vector<ui::Control*> pendentes{e.PnlTransporte};
        int vistos = 0;
        while (!pendentes.empty()) {
            ui::Control* c = pendentes.back();
            pendentes.pop_back();
            for (int i = 0; i < c->ControlCount(); ++i) pendentes.push_back(c->Controls(i));
            if (c == e.PnlTransporte) continue;
            // The bottom of the control in the page's coordinates.
            int fundo = c->BoundsRect().Bottom;
            for (ui::Control* p = c->Parent(); p && p != e.PnlTransporte; p = p->Parent()) fundo += p->BoundsRect().Top;
            EXPECT_LE(fundo, altura) << c->Name();
            ++vistos;
        }
        EXPECT_GT(vistos, 20);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The demo's payables of supplier 310 are reached from the financial tab of
// the invoice they were scheduled from.
TEST_F(BalcaoDemo, TheDemoPayablesAreListedOnTheirInvoicesFinancialTab) {
    Altera(45015, 6300, [&](Editor& e) {
        std::vector<double> titulos;
        for (e.Q_Titulo_Pagar->First(); !e.Q_Titulo_Pagar->Eof(); e.Q_Titulo_Pagar->Next())
            titulos.push_back(e.Q_Titulo_Pagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat());
        std::sort(titulos.begin(), titulos.end());
        EXPECT_EQ(titulos, (std::vector<double>{910001, 910002, 910003, 910004, 910005, 910006}));
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// On "&Novo" the grey caption over the empty supplier code hands the focus to
// the code itself, whether the clerk clicks it or tabs from the entry date:
// the digits land in the code and find the supplier.
TEST_F(BalcaoDemo, TheSupplierCodeTakesTheClicksAndTheTabsTyping) {
    ASSERT_NE(Abre(), nullptr);
    for (bool clique : {true, false}) {
        SCOPED_TRACE(clique ? "clique" : "Tab");
        bool visto = false;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            visto = true;
            auto& e = static_cast<Editor&>(f);
            ASSERT_EQ(e.MainTable->State(), db::dsInsert);
            ASSERT_TRUE(e.edtCodigoTransparente->Visible());
            if (clique) {
                ui::Application->UserClick(e.edtCodigoTransparente);
            } else {
                ui::Application->UserFocus(e.DBDateEdit1);
                ui::Application->UserKey(ui::VK_TAB);
            }
            EXPECT_TRUE(e.DBEdit1->Focused());
            EXPECT_FALSE(e.edtCodigoTransparente->Visible());
            for (char c : std::string("310")) ui::Application->UserKey(static_cast<ui::Word>(c));
            ui::Application->UserFocus(e.DBEdtCNPJPessoa);
            EXPECT_EQ(e.DBEdit1->Text(), "310");
            EXPECT_EQ(e.edtCodigoTransparente->Text(), "Código");
            EXPECT_EQ(e.MainTable->FieldByName("CODIGO_FORNECEDOR").AsInteger(), 310);
            EXPECT_EQ(e.MainTable->FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString(), "METALURGICA SANTA CLARA S.A.");
            f.ModalResult.Set(ui::mrCancel);
            f.Hide();
        });
        ui::Application->UserClick(registro->B_Novo);
        EXPECT_TRUE(visto);
        EXPECT_TRUE(falhas.empty()) << falhas[0];
        falhas.clear();
    }
}

// A period start left blank is searched as today, and the edit says so.
TEST_F(BalcaoDemo, ABlankPeriodStartIsSearchedAsTodayAndShownSo) {
    ASSERT_NE(Abre(), nullptr);
    ui::Application->UserFocus(registro->DataInicialEd);
    registro->DataInicialEd->Text = std::string();
    ui::Application->UserClick(registro->btnLocaliza);
    EXPECT_EQ(registro->DataInicialEd->Date(), rtl::Date());
    EXPECT_EQ(registro->DataInicialEd->Text(), rtl::DateToStr(rtl::Date()));
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
