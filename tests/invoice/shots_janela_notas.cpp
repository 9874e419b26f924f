// The register, the invoice editor and the item editor worked in the Qt
// window with the mouse and the keyboard on the demo's invoices, the store
// compared before and after: what one invoice left on the editor does not
// reach the next, the item editor's closing checks never keep the clerk in,
// and the Multi-CTe batch saves the demo's rows.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"

namespace {

using Editor = korva::TF_Nota_Entrada_Detalhe_Novo;
using ItemEditor = korva::TF_Nota_Entrada_Detalhe_Item_Novo;

class NotasNaJanela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }

    void SetUp() override {
        runner = std::make_unique<ui::HeadlessRunner>();
        conn = teste::AbreRegistroDemo([this](ora::OracleConnection& c) {
            if (ajuste) ajuste(c);
        });
        ASSERT_NE(conn, nullptr) << dlerror();
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
        registro->Show();
        ui::qt::ProcessEvents();
    }
    void TearDown() override {
        if (registro) registro->Free();
        ui::qt::ProcessEvents();
        runner.reset();
    }

    // Rows of a query as lines "a|b|...", for comparing the store.
    std::vector<std::string> Linhas(const std::string& sql) {
        std::vector<std::string> linhas;
        auto st = conn->Prepare(sql);
        st->Execute();
        while (st->Fetch()) {
            std::string l;
            for (int i = 0; i < static_cast<int>(st->Columns().size()); ++i)
                l += (i ? "|" : "") + (st->Value(i).IsNullOrEmpty() ? std::string() : st->Value(i).AsString());
            linhas.push_back(l);
        }
        return linhas;
    }

    // "Altera" on the register's invoice `sequencial`; `acoes` runs in the editor.
    void NaNota(double sequencial, const std::function<void(Editor&)>& acoes) {
        ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(sequencial)));
        bool abriu = false;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            abriu = true;
            ui::qt::ProcessEvents();
            acoes(static_cast<Editor&>(f));
            // A step that failed may have left the editor up: its run ends here.
            if (f.Visible() && f.ModalResult() == ui::mrNone) {
                ADD_FAILURE() << "o editor ficou aberto";
                f.OnClose = nullptr;
                f.ModalResult.Set(ui::mrCancel);
            }
        });
        teste::Clica(registro->B_Altera);
        EXPECT_TRUE(abriu);
    }

    std::function<void(ora::OracleConnection&)> ajuste;
    std::unique_ptr<ui::HeadlessRunner> runner;
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
};

const char* kNotas =
    "SELECT SEQUENCIAL_NOTA_ENTRADA, SITUACAO, CONFERIDA, VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA"
    " WHERE SEQUENCIAL_NOTA_ENTRADA IN (20009, 45003) ORDER BY 1";
const char* kTributos =
    "SELECT SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO FROM KORVA_MAT.ITEM_ENTRADA"
    " WHERE SEQUENCIAL_NOTA_ENTRADA IN (20009, 45003) ORDER BY SEQUENCIAL_ITEM_ENTRADA";

// A nature typed on the taxes tab of the seed invoice and left unsaved does
// not follow the clerk to invoice 5120: it opens on its items, without the
// nature's refusal and without the jump to the checking tab.
TEST_F(NotasNaJanela, ANatureTypedOnOneInvoiceStaysBehindWhenTheNextOpens) {
    const auto notas = Linhas(kNotas), tributos = Linhas(kTributos);
    runner->Answer("Dados alterados", ui::mrNo);
    NaNota(20009, [&](Editor& e) {
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetImpostos); });
        teste::Clica(e.Edit1);
        teste::Tecla(e.Edit1, Qt::Key_End);
        teste::Digita(e.Edit1, "9999");
        EXPECT_EQ(teste::TextoMostrado(e.Edit1), "11029999");
        teste::Clica(e.B_Sair);
        EXPECT_FALSE(e.Visible());
    });
    runner->Answer("Ainda possue(m) divergência(s)", ui::mrYes);
    NaNota(45003, [&](Editor& e) {
        EXPECT_EQ(e.PageControl1->ActivePage(), e.TabSheetItens);
        EXPECT_EQ(e.Q_Item_Entrada->RecordCount(), 2);
        EXPECT_TRUE(teste::TextoMostrado(e.Edit1).find("9999") == std::string::npos) << teste::TextoMostrado(e.Edit1);
        EXPECT_FALSE(e.encontrouDivergencia);
        teste::Clica(e.B_Sair);
    });
    for (const std::string& t : runner->MessageTexts()) EXPECT_EQ(t.find("CFOP inexistente"), std::string::npos) << t;
    EXPECT_EQ(Linhas(kNotas), notas);
    EXPECT_EQ(Linhas(kTributos), tributos);
}

const char* kItemCiap =
    "SELECT I.SEQUENCIAL_ITEM_ENTRADA, I.QUANTIDADE, I.VALOR_UNITARIO, I.GERAR_CIAP_BEM, I.VALOR_BASE_CIAP_BEM,"
    " (SELECT COUNT(*) || '/' || SUM(C.VALOR) FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP C"
    "   WHERE C.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA)"
    " FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_ITEM_ENTRADA = 200101";

// The dryers' item of invoice 4611 opened and left: with the demo's
// instalments nothing is refused; without them the check tells the clerk
// once on "Sair", and Esc, after giving back what was typed in the
// quantity, leaves through the save question. Nothing reaches the store.
TEST_F(NotasNaJanela, TheItemsClosingChecksNeverKeepTheClerkIn) {
    const std::string parcelas = "As parcelas do CIAP não foram geradas.";
    runner->Answer("Dados alterados", ui::mrNo, ui::HeadlessRunner::kAlways);
    struct Caso {
        const char* nome;
        bool semParcelas;
    };
    for (const Caso& c : {Caso{"com as parcelas da demonstração", false}, Caso{"sem parcelas", true}}) {
        SCOPED_TRACE(c.nome);
        if (c.semParcelas) conn->Prepare("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 200101")->Execute();
        const auto antes = Linhas(kItemCiap);
        const size_t vistas = runner->MessageTexts().size();
        bool fechou = false;
        NaNota(20010, [&](Editor& e) {
            ASSERT_TRUE(e.Q_Item_Entrada->Locate("SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(200101)));
            runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Novo", [&](ui::Form& f) {
                auto& i = static_cast<ItemEditor&>(f);
                ui::qt::ProcessEvents();
                if (c.semParcelas) {
                    teste::Clica(i.B_Sair);
                    EXPECT_TRUE(i.Visible());
                    // Letters do not go into the quantity; a digit does, and Esc gives the quantity back and leaves.
                    teste::Clica(i.DBEdit13);
                    teste::Digita(i.DBEdit13, "abc");
                    EXPECT_EQ(teste::TextoMostrado(i.DBEdit13).find_first_of("abc"), std::string::npos);
                    teste::Digita(i.DBEdit13, "7");
                    teste::Tecla(i.DBEdit13, Qt::Key_Escape);
                } else {
                    teste::Clica(i.B_Sair);
                }
                fechou = !i.Visible();
                if (i.Visible()) {
                    i.OnClose = nullptr;
                    i.ModalResult.Set(ui::mrCancel);
                }
            });
            teste::Clica(e.b_modifica_item);
            teste::Clica(e.B_Sair);
        });
        EXPECT_TRUE(fechou);
        const std::vector<std::string> todas = runner->MessageTexts();
        const std::vector<std::string> novas(todas.begin() + static_cast<long>(vistas), todas.end());
        int avisos = 0;
        for (const std::string& t : novas) avisos += t.find(parcelas) != std::string::npos;
        EXPECT_EQ(avisos, c.semParcelas ? 1 : 0) << ::testing::PrintToString(novas);
        EXPECT_EQ(Linhas(kItemCiap), antes);
    }
}

// "Importar Multi CTe" on each demo row of the batch: both are mapped under
// the company's freight category and saved, and their rows keep no reason.
TEST_F(NotasNaJanela, TheMultiCteBatchSavesBothDemoRows) {
    ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsMultiCte); });
    teste::Clica(registro->btnLocaliza);
    const int linhas = teste::LinhasGrade(registro->grd_MultiCTE);
    ASSERT_EQ(linhas, 2);
    for (int linha = 0; linha < linhas; ++linha) {
        const std::string documento = teste::TextoCelula(registro->grd_MultiCTE, linha, 0);
        SCOPED_TRACE(documento);
        teste::ClicaCelula(registro->grd_MultiCTE, linha, 0);
        const std::string chave = registro->Q_MultiCTE->FieldByName("CTE_CHAVE_ACESSO").AsString();
        teste::Clica(registro->btnImportarMultiCTE);
        EXPECT_EQ(Linhas("SELECT NVL(CTE_LOG_ERROS, '-') FROM KORVA_VEN.ITEM_MULTICTE WHERE CTE_CHAVE_ACESSO = '" +
                         chave + "'"),
                  std::vector<std::string>{"-"});
        EXPECT_EQ(Linhas("SELECT NOTA_ENTRADA || '|' || SEQUENCIAL_CATEGORIA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA"
                         " WHERE CODIGO_EMPRESA = 1 AND CHAVE_ACESSO_NFE = '" + chave + "'"),
                  std::vector<std::string>{documento + "|31"});
    }
}

}  // namespace
