// A customer's return with its occurrence bulletins on the data tab, its
// "Anexos" tab with the invoice's own file and a payable's, and the history
// of a purchase-order item, saved as PNGs for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "support/loja.h"

namespace {

class TelaBoletins : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        biblioteca = teste::Biblioteca();
        ASSERT_NE(biblioteca, nullptr) << dlerror();
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        runner.Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    // The register of the company on the demo store, its open invoices listed and `nota` current.
    korva::TF_Nota_Entrada_Novo* Registro(int empresa, double nota) {
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(empresa) + "); END;");
        reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
        reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
        auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        if (!r) return nullptr;
        r->CkbAbertas->Checked = true;
        ui::Application->UserClick(r->btnLocaliza);
        EXPECT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(nota)));
        return r;
    }
    ui::HeadlessRunner runner;
    void* biblioteca = nullptr;
    std::unique_ptr<ora::OracleConnection> conn;
};

TEST_F(TelaBoletins, TheBulletinsOfAReturnAndItsAttachments) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 32");
    // The return of customer 401 that took the demo's two bulletins.
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE,"
            " ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " SITUACAO, ORIGEM, CODIGO_INDICE) VALUES (45201, 8852, 1, 401, 'NFE', '1', TRUNC(SYSDATE) - 2,"
            " TRUNC(SYSDATE) - 1, 358, 358, 32, 'A', 'M', 1)");
    Executa("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = 45201, NOTA_ENTRADA = 1"
            " WHERE ID_BOLETIM_OCORRENCIA_DEV IN (8801, 8802)");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO,"
            " NOME_ARQUIVO) VALUES (45211, 45201, 'LAUDO DE AVARIA DO TRANSPORTE', 'laudo_avaria.pdf')");
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO,"
            " DATA_VENCIMENTO, VALOR, CODIGO_EMPRESA, ORIGEM) VALUES (45221, 45201, '8852-1', TRUNC(SYSDATE) + 28,"
            " 358, 1, 'N')");
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO,"
            " NOME_ARQUIVO) VALUES (45222, 45221, 'COMPROVANTE DO REEMBOLSO', 'reembolso.png')");
    auto* r = Registro(1, 45201);
    ASSERT_NE(r, nullptr);
    std::string boletins, anexos;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        EXPECT_TRUE(e.GRB_BoletimOcorrencia->Visible());
        EXPECT_EQ(e.Q_BO->RecordCount(), 2);
        ui::qt::ProcessEvents();
        boletins = teste::ArquivoTela("editor_boletins_45201.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, boletins)) << boletins;
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.tabAnexos); });
        EXPECT_EQ(e.Q_NotaEntradaAnexos->RecordCount(), 2);
        ui::qt::ProcessEvents();
        anexos = teste::ArquivoTela("editor_anexos_45201.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, anexos)) << anexos;
        e.MainTable->Cancel();
        f.ModalResult.Set(ui::mrCancel);
    });
    ui::Application->UserClick(r->B_Altera);
    ASSERT_FALSE(boletins.empty());
    ASSERT_FALSE(anexos.empty());
    r->Free();
}

// The demo invoice 45013 of company 2 received order 2026/3120.
TEST_F(TelaBoletins, TheHistoryOfAnOrderItemTheDemoInvoiceReceived) {
    auto* r = Registro(2, 45013);
    ASSERT_NE(r, nullptr);
    std::string historico;
    runner.OnForm("TF_Nota_Entrada_Detalhe_OC_Novo", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_OC_Novo&>(f);
        EXPECT_EQ(d.Q_Notas->RecordCount(), 1);
        ui::qt::ProcessEvents();
        historico = teste::ArquivoTela("historico_item_ordem_45013.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, historico)) << historico;
        f.ModalResult.Set(ui::mrOk);
    });
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        e.Q_Item_Entrada->First();
        EXPECT_TRUE(e.btnHistoricoOC->Visible());
        ui::Application->UserClick(e.btnHistoricoOC);
        e.MainTable->Cancel();
        f.ModalResult.Set(ui::mrCancel);
    });
    ui::Application->UserClick(r->B_Altera);
    ASSERT_FALSE(historico.empty());
    r->Free();
}

}  // namespace
