// Writing divergences off through an approval request as a clerk does it:
// the request written with the save, the editor locked at once, the newest
// request deciding; the direct mode's panel; the cost-distribution check
// before payables and the payment protocol without payables.
#include <algorithm>
#include <variant>

#include "invoice/register/U_Consulta_Divergencia_Baixar.h"
#include "platform/db/faults.h"
#include "platform/report/page.h"
#include "platform/report/preview.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class EditorWorkflow : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
        Lista(Nota(9601, 601));
        // The header's IPI that its item does not carry: a warning of the server's validation.
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'V', VALOR_IPI = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 9601");
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (96019, 9601, 1, 1, 1,"
                " 100, 100)");
        Modo(1);
    }
    void Modo(int forma) {
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = :f WHERE CODIGO_EMPRESA = 1",
                {{"f", rtl::Variant(forma)}});
    }
    void Pedido(int id, const char* situacao, int diasAtras) {
        Executa("INSERT INTO KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW,"
                " SEQUENCIAL_NOTA_ENTRADA, DATA, USUARIO, SITUACAO) VALUES (:id, 9601, SYSDATE - :d, 'APROVADOR', :s)",
                {{"id", rtl::Variant(id)}, {"d", rtl::Variant(diasAtras)}, {"s", rtl::Variant(std::string(situacao))}});
    }
    std::string Pedidos() {
        return Valor("SELECT COUNT(*) || '/' || MAX(SITUACAO) FROM KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW"
                     " WHERE SEQUENCIAL_NOTA_ENTRADA = 9601");
    }
    // Locked: only new, save, exit and the reopening work.
    static void Travado(Editor& e, bool travado) {
        EXPECT_EQ(e.DBMemoObservacoes->Enabled(), !travado);
        EXPECT_EQ(e.b_add_item->Enabled(), !travado);
        EXPECT_TRUE(e.B_Grava->Enabled());
        EXPECT_TRUE(e.B_Sair->Enabled());
        EXPECT_EQ(e.b_ReabrirDivergencias->Enabled(), travado);
        EXPECT_EQ(e.ReabrirDivergencias1->Enabled(), travado);
        EXPECT_EQ(e.BaixarDivergencias1->Enabled(), !travado);
    }
};

TEST_F(EditorWorkflow, OnlyWarningsWriteOnePendingRequestWithTheSaveAndLockTheEditorAtOnce) {
    runner->OnForm("TF_Consulta_Divergencia_Baixar", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Consulta_Divergencia_Baixar&>(f);
        d.Memo1->Text = "IPI destacado a maior, aprovar";
        ui::Application->UserClick(d.B_OK);
    });
    Altera([&](Editor& e) {
        Travado(e, false);
        ASSERT_TRUE(e.b_BaixarDivergencias->Enabled());
        ui::Application->UserClick(e.b_BaixarDivergencias);
        EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
        Travado(e, true);
        EXPECT_TRUE(e.pnlWorkflow->Visible());
        EXPECT_EQ(e.qryWorkflow->FieldByName("SITUACAO").AsString(), "Pendente");
        // Reopening the divergences keeps the lock while the request waits.
        ui::Application->UserClick(e.b_ReabrirDivergencias);
        Travado(e, true);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Pedidos(), "1/P");
    EXPECT_EQ(Valor("SELECT SITUACAO || '/' || JUSTIFICATIVA_BAIXA_DIVERGEN FROM KORVA_MAT.NOTA_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9601"),
              "V/IPI destacado a maior, aprovar");
}

TEST_F(EditorWorkflow, ASaveThatFailsTakesTheRequestBackWithIt) {
    runner->OnForm("TF_Consulta_Divergencia_Baixar", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Consulta_Divergencia_Baixar&>(f);
        d.Memo1->Text = "aprovar";
        ui::Application->UserClick(d.B_OK);
    });
    Altera([&](Editor& e) {
        db::FaultInjector falha(*e.Q_Item_Entrada->GetDatabase());
        falha.FailCommit();
        ui::Application->UserClick(e.b_BaixarDivergencias);
        EXPECT_EQ(falha.Raised(), 1);
        EXPECT_FALSE(e.Q_Item_Entrada->GetDatabase()->InTransaction());
    });
    EXPECT_EQ(falhas.size(), 1u);
    EXPECT_EQ(Pedidos(), "0/");
}

TEST_F(EditorWorkflow, AnObligatoryDivergenceStopsTheRequestBeforeAnythingIsWritten) {
    // A divergence of the physical reception stays through the validation.
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " DESCRICAO, SITUACAO, TIPO_DIVERGENCIA) VALUES (96011, 9601, 'O', 'Peso recebido menor', 'P', 'RF')");
    Altera([&](Editor& e) {
        ui::Application->UserClick(e.b_BaixarDivergencias);
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{"Para baixar divergências pelo workflow é necessário resolver todas as "
                                           "divergências do tipo \"Obrigatório!\""});
        Travado(e, false);
    });
    EXPECT_EQ(runner->FormsShown(), std::vector<std::string>{"TF_Nota_Entrada_Detalhe_Novo"});
    EXPECT_EQ(Pedidos(), "0/");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorWorkflow, TheNewestRequestDecidesWhetherTheEditorIsLocked) {
    struct Caso {
        std::vector<std::pair<const char*, int>> pedidos;  // situation, days ago
        bool travado;
    };
    const Caso casos[] = {
        {{{"R", 3}}, false},
        {{{"R", 3}, {"P", 1}}, true},
        {{{"P", 3}, {"R", 1}}, false},
        {{{"V", 2}}, true},
    };
    int id = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(id);
        Executa("DELETE FROM KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW");
        for (auto [situacao, dias] : c.pedidos) Pedido(id++, situacao, dias);
        Altera([&](Editor& e) { Travado(e, c.travado); });
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorWorkflow, DirectModeShowsItsPanelAndMovesTheProtocolButton) {
    Altera([&](Editor& e) {
        EXPECT_EQ(e.btnProtocolo->Left(), 646);
        EXPECT_TRUE(e.pnlWorkflow->Visible());
        EXPECT_FALSE(e.Panel36->Visible());
        EXPECT_TRUE(e.b_ReabrirDivergencias->Visible());
    });
    Modo(0);
    Altera([&](Editor& e) {
        EXPECT_EQ(e.btnProtocolo->Left(), 510);
        EXPECT_TRUE(e.Panel36->Visible());
        EXPECT_FALSE(e.pnlWorkflow->Visible());
        EXPECT_FALSE(e.b_ReabrirDivergencias->Visible());
        EXPECT_FALSE(e.ReabrirDivergencias1->Enabled());
        // No payables: nothing to print.
        ui::Application->Perform([&] { e.btnProtocoloClick(e.btnProtocolo); });
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Não existe Protocolo a ser impresso!"});
        EXPECT_FALSE(e.Q_Protocolo->Active());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// One protocol per payable: the payee's bank account prints when the payee
// has a bank, and the salesperson when the payee names one.
TEST_F(EditorWorkflow, TheProtocolPrintsThePayeesBankAccountOnlyWhenThePayeeHasABank) {
    Modo(0);
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 341, CODIGO_AGENCIA = '1234', DIGITO_AGENCIA = '5',"
            " CONTA_CORRENTE_FORNECEDOR = '98765', DIGITO_CONTA_CORRENTE = '4', NOME_VENDEDOR = 'MARCOS'"
            " WHERE CODIGO_FORNECEDOR = 310");
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 0 WHERE CODIGO_FORNECEDOR = 301");
    // 96011 pays supplier 310 on the invoice's behalf; 96012 pays the supplier, who has no bank.
    for (auto [seq, favorecido, vencimento] : {std::tuple{96011, rtl::Variant(310), 10}, std::tuple{96012, rtl::Null(), 20}})
        Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO,"
                " DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, CODIGO_FAVORECIDO, ORIGEM)"
                " VALUES (:s, 9601, :s, SYSDATE, SYSDATE + :v, 50, 1, 301, :f, 'N')",
                {{"s", rtl::Variant(seq)}, {"v", rtl::Variant(vencimento)}, {"f", favorecido}});
    std::vector<std::vector<std::string>> protocolos;
    runner->OnForm("TF_Preview", [&](ui::Form& f) {
        const report::Document& doc = static_cast<report::PreviewForm&>(f).GetDocument();
        for (const report::Page& p : doc.Pages()) {
            protocolos.emplace_back();
            for (const report::Item& i : p.Items())
                if (auto* t = std::get_if<report::TextItem>(&i)) protocolos.back().push_back(t->text);
        }
        f.ModalResult.Set(ui::mrOk);
    });
    Altera([&](Editor& e) { ui::Application->Perform([&] { e.btnProtocoloClick(e.btnProtocolo); }); });
    ASSERT_EQ(protocolos.size(), 1u);
    const std::vector<std::string>& textos = protocolos[0];
    auto conta = [&](const std::string& t) { return std::count(textos.begin(), textos.end(), t); };
    EXPECT_EQ(conta("Protocolo de Pagamento"), 2);
    EXPECT_EQ(conta("Banco:"), 1);
    EXPECT_EQ(conta("341 - " + Valor("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 341")), 1);
    for (const char* t : {"1234", "5", "98765", "4", "Vendedor:", "MARCOS"}) EXPECT_EQ(conta(t), 1) << t;
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorWorkflow, PayablesWaitForItemsWhoseCostLinesDoNotMatchTheirValue) {
    Modo(0);
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A', VALOR_IPI = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 9601");
    Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9601");
    struct Item {
        int material;
        double valor, custo;
        int aplicacaoDireta;
    };
    // 10 and 20 are a cent and a real off; 30 matches; 40 is off but not examined.
    const Item itens[] = {{10, 100, 99.99, 1}, {20, 50, 49, 1}, {30, 70, 70, 1}, {40, 10, 5, 0}};
    for (const Item& i : itens) {
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) SELECT :m, 'MATERIAL ' || :m FROM DUAL"
                " WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :m)",
                {{"m", rtl::Variant(i.material)}});
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL, APLICACAO_DIRETA)"
                " VALUES (:s, 9601, :m, 1, 1, :v, :v, :a)",
                {{"s", rtl::Variant(96010 + i.material)},
                 {"m", rtl::Variant(i.material)},
                 {"v", rtl::Variant(i.valor)},
                 {"a", rtl::Variant(i.aplicacaoDireta)}});
        Executa("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
                " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) VALUES (:s, :s, 9601, :m, 1, :c)",
                {{"s", rtl::Variant(96010 + i.material)}, {"m", rtl::Variant(i.material)}, {"c", rtl::Variant(i.custo)}});
    }
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetCusto);
        runner->ClearRecord();
        ui::Application->Perform([&] { e.b_add_vencimentoClick(e.b_add_vencimento); });
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{"Existem os itens (10,20) com divergência de rateio de custo. Necessário "
                                           "ajustar antes de adicionar os títulos a pagar!"});
        EXPECT_EQ(e.Q_Item_Entrada->RecNo(), 1);
        EXPECT_EQ(Conta("KORVA_FIN.TITULO_PAGAR", 9601), 0);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
