// The invoice editor opened from the register as a clerk opens it ("&Altera"
// on the listed invoice): what its show enables for the invoice's situation
// and origin, what its close asks, its service routines on the open invoice,
// and the read-only editor of a user without the update right.
#include <functional>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

using Editor = korva::TF_Nota_Entrada_Detalhe_Novo;

using EditorNota = EditorTeste;

TEST_F(EditorNota, AClosedInvoiceOpensWithTheSurfaceLockedReopenCaptionAndProtocol) {
    NotaTeste n = Nota(9201, 701);
    n.situacao = "F";
    Lista(n);
    Altera([&](Editor& e) {
        EXPECT_EQ(e.b_conferir_nota->Caption(), "&Reabrir Nota");
        EXPECT_EQ(e.FecharNota1->Caption(), "Reabrir Nota");
        EXPECT_TRUE(e.b_conferir_nota->Enabled());
        EXPECT_TRUE(e.btnProtocolo->Enabled());
        EXPECT_TRUE(e.Protocolo1->Enabled());
        // Nothing of the invoice can be typed or added; rows can still be viewed.
        for (ui::DBEdit* campo : {e.DBEdit2, e.DBEdtEspecie, e.DBEdtChaveAcesso, e.DBEdtDescontos})
            EXPECT_TRUE(campo->ReadOnly()) << campo->Name();
        for (ui::Control* b : std::initializer_list<ui::Control*>{e.b_add_item, e.b_exclui_item, e.b_add_vencimento,
                                                                  e.b_add_custo, e.b_adiciona_tributacao, e.b_fornecedor})
            EXPECT_FALSE(b->Enabled()) << b->Name();
        EXPECT_TRUE(e.b_modifica_item->Enabled());
        // The related-documents tab is locked.
        for (ui::Control* c : std::initializer_list<ui::Control*>{e.b_addDocumentosRelacionados, e.B_modificaRef,
                                                                  e.b_excluiRef, e.checkRateioManual, e.dbcomboTipo})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_FALSE(e.b_BaixarDivergencias->Enabled());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_TRUE(runner->Messages().empty());
}

TEST_F(EditorNota, AnInvoiceAwaitingAnalysisEnablesOnlyTheCheckingTabs) {
    NotaTeste n = Nota(9202, 702);
    n.situacao = "O";
    Lista(n);
    Altera([&](Editor& e) {
        EXPECT_EQ(AbasLiberadas(e.PageControl1), (std::vector<std::string>{"I&tens", "Conferência"}));
        EXPECT_EQ(AbasLiberadas(e.pgcConferencia), std::vector<std::string>{"Divergências Ordem Compra x Nota"});
        EXPECT_EQ(e.b_conferir_nota->Caption(), "&Fechar Nota");
        EXPECT_FALSE(e.b_conferir_nota->Enabled());
        EXPECT_FALSE(e.B_Grava->Enabled());
        EXPECT_FALSE(e.pnTopoEsquerdo->Enabled());
        EXPECT_TRUE(e.b_EnviarAnalise->Enabled());
        EXPECT_FALSE(e.GrImpostos->Enabled());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorNota, AnInvoiceOfOriginRTakesNeitherItemsNorPayables) {
    // Payables that do not wait for a cost distribution.
    Executa("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = NULL");
    struct Caso {
        double sequencial;
        int numero;
        const char* origem;
        bool adiciona;
    };
    for (const Caso& c : {Caso{9203, 703, "R", false}, Caso{9204, 704, "M", true}}) {
        SCOPED_TRACE(c.origem);
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        if (registro) registro->Free();
        registro = nullptr;
        Lista(Nota(c.sequencial, c.numero), c.origem);
        Altera([&](Editor& e) {
            for (ui::Control* b : std::initializer_list<ui::Control*>{e.b_add_item, e.b_exclui_item, e.b_add_vencimento,
                                                                      e.b_exclui_vencimento})
                EXPECT_EQ(b->Enabled(), c.adiciona) << b->Name();
            EXPECT_EQ(e.AdicionaVencimento1->Enabled(), c.adiciona);
            EXPECT_EQ(e.grpOrdemCompra->Enabled(), c.adiciona);
            // The payables stay in view.
            EXPECT_TRUE(e.GrTitulosPagar->Enabled());
        });
        EXPECT_TRUE(falhas.empty()) << falhas[0];
    }
}

TEST_F(EditorNota, ClosingAnInvoiceWithDivergencesAsksAndNoKeepsItOpenInEdit) {
    NotaTeste n = Nota(9205, 705);
    n.situacao = "D";
    Lista(n);
    const char* pergunta = "Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?";
    Altera([&](Editor& e) {
        runner->Answer(pergunta, ui::mrNo);
        ui::Application->UserClick(e.B_Sair);
        EXPECT_TRUE(e.Visible());
        EXPECT_EQ(e.MainTable->State(), db::dsEdit);
        runner->Answer(pergunta, ui::mrYes);
        ui::Application->UserClick(e.B_Sair);
        EXPECT_FALSE(e.Visible());
    });
    EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{pergunta, pergunta}));
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    // The register shows the stored row again.
    EXPECT_EQ(registro->Q_Nota_Entrada->State(), db::dsBrowse);
    EXPECT_EQ(NumerosListados(), std::vector<int>{705});
}

// A finished stock count of a product of the invoice blocks closing or
// reopening an invoice entered before it.
TEST_F(EditorNota, AFinishedInventoryBlocksClosingAndReopeningWithItsMessage) {
    NotaTeste n = Nota(9207, 707);
    Lista(n);
    Executa(
        "UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_CRIACAO = TO_DATE('10/11/2026 09:00', 'DD/MM/YYYY HH24:MI')"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = 9207");
    Executa(
        "UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'N'"
        " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (99001, 'MILHO EM GRAO')");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (99001, 99001)");
    Executa(
        "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL)"
        " VALUES (99001, 9207, 99001)");
    Executa("INSERT INTO KORVA_PCP.INVENTARIO_PRODUTO (ID_INVENTARIO, SEQUENCIAL_PRODUTO) VALUES (7, 99001)");
    Executa("INSERT INTO KORVA_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_DATA_BASE_INVENTARIO) VALUES (1, 0)");
    struct Caso {
        int opcao;
        const char* base;  // the stock's base date
        const char* fim;   // the end of the counting
        int situacao;
        bool fecha, reabre;  // blocked
    };
    // Entered on 10/11/2026, created that day at 09:00.
    const Caso casos[] = {
        {0, "01/11/2026 00:00", "10/11/2026 17:00", 2, false, true},  // counted later the same day
        {0, "01/11/2026 00:00", "12/11/2026 08:00", 2, true, true},
        {0, "01/11/2026 00:00", "10/11/2026 08:00", 2, false, false},  // ended before the invoice was created
        {1, "10/11/2026 00:00", "20/11/2026 08:00", 2, false, true},   // base date on the entry date
        {1, "11/11/2026 00:00", "20/11/2026 08:00", 2, true, true},
        {1, "09/11/2026 00:00", "20/11/2026 08:00", 2, false, false},
        {0, "01/11/2026 00:00", "12/11/2026 08:00", 1, false, false},  // a count still open
    };
    Altera([&](Editor& e) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.base) + " " + c.fim + " " + std::to_string(c.opcao));
            Executa("DELETE FROM KORVA_PCP.INVENTARIO");
            Executa("UPDATE KORVA_PCP.PARAMETROS SET UTILIZA_DATA_BASE_INVENTARIO = :opcao",
                    {{"opcao", rtl::Variant(c.opcao)}});
            Executa(
                "INSERT INTO KORVA_PCP.INVENTARIO (ID_INVENTARIO, CODIGO_EMPRESA, DATA_BASE_ESTOQUE,"
                " DATA_FIM_CONTAGEM, SITUACAO) VALUES (7, 1, TO_DATE(:base, 'DD/MM/YYYY HH24:MI'),"
                " TO_DATE(:fim, 'DD/MM/YYYY HH24:MI'), :situacao)",
                {{"base", rtl::Variant(c.base)}, {"fim", rtl::Variant(c.fim)}, {"situacao", rtl::Variant(c.situacao)}});
            runner->ClearRecord();
            EXPECT_EQ(e.VerificaInventarioFinalizado("Fechar"), c.fecha);
            EXPECT_EQ(e.VerificaInventarioFinalizado("Reabrir"), c.reabre);
            std::vector<std::string> esperado;
            for (auto [bloqueia, operacao] : {std::pair{c.fecha, "Fechar"}, std::pair{c.reabre, "Reabrir"}})
                if (bloqueia)
                    esperado.push_back(std::string("Atenção! Não é possível ") + operacao +
                                       " a Nota pois existe o Inventário 7 finalizado com data posterior a data de "
                                       "Entrada da Nota.");
            EXPECT_EQ(runner->MessageTexts(), esperado);
        }
        EXPECT_FALSE(e.VerificaInventarioFinalizado("Cancelar"));
        // A category that moves stock on entry is not held by the count.
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'S'");
        EXPECT_FALSE(e.VerificaInventarioFinalizado("Reabrir"));
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

class Ressarcimento : public EditorNota {
protected:
    void SetUp() override {
        EditorNota::SetUp();
        NotaTeste n = Nota(9208, 708);  // total 100,00, supplier 301
        Lista(n);
        // An advance of 250,00 to the same supplier, open.
        Executa(
            "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
            " NUMERO_TITULO, VALOR, VALOR_ABERTO, ORIGEM) VALUES (88001, 1, 301, 'AD-1', 250, 250, 'A')");
    }
    void Modo(const std::string& modo) {
        Executa("DELETE FROM KORVA_MAT.PARAMETRO_MATERIAIS");
        Executa("INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, RESSARCIMENTO_AUTOMATICO) VALUES (1, :m)",
                {{"m", rtl::Variant(modo)}});
    }
    static double Ressarce(Editor& e) { return e.MainTable->FieldByName("VALOR_RESSARCIMENTO").AsFloat(); }
    const char* const pergunta =
        "O(s) adiantamentos(s) selecionados(s) de (R$ 250,00) ultrapassam o Valor do Acerto (R$ 100,00), restando "
        "um Saldo a Compensar de (R$ 150,00).  Deseja gerar um ressarcimento neste valor?";
};

TEST_F(Ressarcimento, WithoutAutomaticReimbursementTheValueIsZeroWhateverTheAdvances) {
    Modo("N");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_RESSARCIMENTO = 35");
    Altera([&](Editor& e) {
        ASSERT_EQ(Ressarce(e), 35);
        e.AtualizaValorRessarcimento();
        EXPECT_EQ(Ressarce(e), 0);
        EXPECT_FALSE(e.MainTable->FieldByName("VALOR_RESSARCIMENTO").IsNull());
        runner->Answer("Dados alterados", ui::mrNo);
    });
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Dados alterados. Deseja gravar o registro?"});
}

TEST_F(Ressarcimento, AskedModeAsksWithTheThreeAmountsAndTakesTheAnswer) {
    Modo("P");
    Altera([&](Editor& e) {
        runner->Answer(pergunta, ui::mrYes);
        e.AtualizaValorRessarcimento();
        EXPECT_EQ(Ressarce(e), 150);
        // A value already there is kept up to date without asking again.
        e.AtualizaValorRessarcimento();
        EXPECT_EQ(Ressarce(e), 150);
        e.MainTable->FieldByName("VALOR_RESSARCIMENTO").SetAsFloat(0);
        runner->Answer(pergunta, ui::mrNo);
        e.AtualizaValorRessarcimento();
        EXPECT_EQ(Ressarce(e), 0);
        runner->Answer("Dados alterados", ui::mrNo);
    });
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{pergunta, pergunta, "Dados alterados. Deseja gravar o registro?"}));
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(Ressarcimento, AskedModeWithAValueAlreadySetTakesTheFullBalanceUnasked) {
    Modo("P");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_RESSARCIMENTO = 20");
    Altera([&](Editor& e) {
        e.AtualizaValorRessarcimento();
        EXPECT_EQ(Ressarce(e), 150);
        runner->Answer("Dados alterados", ui::mrNo);
    });
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Dados alterados. Deseja gravar o registro?"});
}

// A user without the update right sees the invoice and changes nothing:
// not by typing, not through the routines that write the header on the way,
// not by moving between tabs, and leaving asks nothing.
TEST_F(Ressarcimento, AUserWithoutTheUpdateRightCannotChangeAStoredValueByAnyPath) {
    Modo("S");
    Executa("BEGIN KORVA.PKG_KORVA.SET_PROGRAMA('NOTA_ENTRADA'); END;");
    Executa(
        "INSERT INTO KORVA.PERMISSAO_PROGRAMA (USERNAME, PROGRAMA, NO_INSERT, NO_UPDATE, NO_DELETE)"
        " VALUES ('DEMO', 'NOTA_ENTRADA', 0, 1, 0)");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_RESSARCIMENTO = 20, OBSERVACOES = 'CONFERIDA NA PORTARIA'");
    Altera([&](Editor& e) {
        EXPECT_EQ(e.MainTable->State(), db::dsBrowse);
        EXPECT_TRUE(e.MainTable->ReadOnly);
        EXPECT_TRUE(e.Q_Item_Entrada->ReadOnly);
        EXPECT_FALSE(e.PodeAlterar());
        ui::Application->UserType(e.DBEdit2, "999");
        ui::Application->UserType(e.DBEdtDescontos, "5");
        EXPECT_FALSE(e.DBMemoObservacoes->IsEnabled());
        EXPECT_EQ(e.MainTable->FieldByName("NOTA_ENTRADA").AsInteger(), 708);
        EXPECT_EQ(e.MainTable->FieldByName("OBSERVACOES").AsString(), "CONFERIDA NA PORTARIA");
        EXPECT_EQ(e.MainTable->FieldByName("DESCONTOS").AsFloat(), 0);
        // The automatic reimbursement would write 150,00 for a user who may.
        e.AtualizaValorRessarcimento();
        EXPECT_EQ(Ressarce(e), 20);
        EXPECT_FALSE(e.EditaCabecalho());
        for (ui::TabSheet* aba : {e.TabSheetImpostos, e.TabSheetCusto, e.tsDocumentosRelacionados, e.TabSheetItens})
            ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(aba); });
        // Whatever reaches the dataset itself is refused.
        EXPECT_THROW(e.MainTable->Edit(), std::exception);
        EXPECT_EQ(e.MainTable->State(), db::dsBrowse);
        EXPECT_FALSE(e.B_Grava->Enabled());
        EXPECT_FALSE(e.b_add_item->Enabled());
    });
    EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Valor("SELECT VALOR_RESSARCIMENTO || '|' || NOTA_ENTRADA || '|' || OBSERVACOES"
                    " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9208"),
              "20|708|CONFERIDA NA PORTARIA");
    // Back in the register the header takes changes again.
    EXPECT_FALSE(registro->Q_Nota_Entrada->ReadOnly);
}

// Every invoice of the demo register opens in the editor with its rows.
class EditorDemo : public EditorNota {
protected:
    bool NotasDemo() const override { return true; }
};

TEST_F(EditorDemo, EveryDemoInvoiceOpensWithItsItemsTaxesDistributionAndPayables) {
    ASSERT_NE(Abre(), nullptr);
    for (ui::CheckBox* c : {registro->CkbCanceladas, registro->CkbDenegadas, registro->CkbFechadas}) c->Checked = true;
    ui::Application->UserClick(registro->btnLocaliza);
    const std::vector<int> numeros = NumerosListados();
    db::Query* q = registro->Q_Nota_Entrada;
    int doRegistro = 0;  // the register's demo invoices of company 1 (the others are the print layouts')
    for (int linha = 0; linha < static_cast<int>(numeros.size()); ++linha) {
        q->First();
        q->MoveBy(linha);
        const double chave = q->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
        const bool doRegistroDemo = chave >= 45001 && chave <= 45012;
        doRegistro += doRegistroDemo;
        const std::string situacao = q->FieldByName("SITUACAO").AsString();
        SCOPED_TRACE(std::to_string(numeros[linha]) + " " + situacao);
        runner->Answer("Ainda possue(m)", ui::mrYes);
        Altera([&](Editor& e) {
            EXPECT_EQ(e.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat(), chave);
            if (!doRegistroDemo) return;
            EXPECT_EQ(e.DBEdit2->Text(), std::to_string(numeros[linha]));
            EXPECT_GT(e.Q_Item_Entrada->RecordCount(), 0);
            EXPECT_GT(e.Q_Grid_Tributacao->RecordCount(), 0);
            EXPECT_EQ(e.Q_DistribuicaoCusto->RecordCount(), 1);
            const bool semTitulos = situacao == "C" || situacao == "R" || q->FieldByName("CODIGO_FORNECEDOR").IsNull();
            EXPECT_EQ(e.Q_Titulo_Pagar->RecordCount(), semTitulos ? 0 : 2);
            if (!semTitulos) {
                EXPECT_NEAR(e.Q_Titulo_Pagar->FieldByName("VALOR").AsFloat() * 2,
                            q->FieldByName("VALOR_TOTAL").AsFloat(), 0.011);
            }
        });
        EXPECT_TRUE(falhas.empty()) << falhas[0];
        falhas.clear();
    }
    EXPECT_EQ(doRegistro, 10);
}

// The branch writes divergences off through approval: its demo invoice whose
// request waits opens locked, with the reopening as the way back.
TEST_F(EditorDemo, TheBranchsInvoiceAwaitingApprovalOpensLocked) {
    Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
    ASSERT_NE(Abre(), nullptr);
    registro->CkbAdvertencia->Checked = true;
    ui::Application->UserClick(registro->btnLocaliza);
    ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45014)));
    Altera([&](Editor& e) {
        EXPECT_TRUE(e.pnlWorkflow->Visible());
        EXPECT_TRUE(e.b_ReabrirDivergencias->Enabled());
        EXPECT_FALSE(e.b_add_item->Enabled());
        EXPECT_FALSE(e.DBMemoObservacoes->Enabled());
        EXPECT_TRUE(e.B_Sair->Enabled());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste

namespace comandos_teste {
namespace {

// The small routines the later commands call, on the invoice open in the editor.
class Servicos : public EditorNota {
protected:
    void SetUp() override {
        EditorNota::SetUp();
        Lista(Nota(9209, 709));  // issued and entered on 10/11/2026
        Executa("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 0 WHERE CODIGO_EMPRESA = 1");
    }
};

TEST_F(Servicos, TheDueDateSuggestionFollowsThePurchasesScheduleTheCompanysMinimumOrTheSalesCondition) {
    Altera([&](Editor& e) {
        // No purchase order and no minimum: no suggestion.
        EXPECT_EQ(e.SugereDataVencimento(true), "");
        Executa("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 7 WHERE CODIGO_EMPRESA = 1");
        EXPECT_EQ(e.SugereDataVencimento(true), "17/11/2026");
        // The purchase's schedule, in the order of its own due dates.
        Executa(
            "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA,"
            " NUMERO_ORDEM_COMPRA) VALUES (9209, 2026, 15)");
        Executa(
            "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR,"
            " ANO_COTACAO, PROCESSO) VALUES (2026, 15, 301, 2026, 3)");
        Executa(
            "INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (1, '28 DIAS', "
            "28)");
        Executa(
            "INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (2, '14 DIAS', "
            "14)");
        Executa(
            "INSERT INTO KORVA_MAT.PAGAMENTO_COMPRA (ID_PAGAMENTO_COMPRA, CODIGO_FORNECEDOR, ANO_COTACAO, PROCESSO,"
            " CODIGO_FORMA_PAGAMENTO, DATA_VENCIMENTO) VALUES (1, 301, 2026, 3, 1, TO_DATE('01/12/2026', "
            "'DD/MM/YYYY'))");
        Executa(
            "INSERT INTO KORVA_MAT.PAGAMENTO_COMPRA (ID_PAGAMENTO_COMPRA, CODIGO_FORNECEDOR, ANO_COTACAO, PROCESSO,"
            " CODIGO_FORMA_PAGAMENTO, DATA_VENCIMENTO) VALUES (2, 301, 2026, 3, 2, TO_DATE('20/11/2026', "
            "'DD/MM/YYYY'))");
        EXPECT_EQ(e.SugereDataVencimento(true), "24/11/2026");
        // From the sales orders the caller listed: the instalment of fewest days.
        EXPECT_EQ(e.SugereDataVencimento(false), "");
        Executa("INSERT INTO KORVA_VEN.CONDICAO_PAGAMENTO (CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (9, '20/45')");
        Executa(
            "INSERT INTO KORVA_VEN.PARCELA_CONDICAO (CODIGO_CONDICAO_PAGAMENTO, PARCELA, QUANTIDADE_DIAS)"
            " VALUES (9, 1, 45)");
        Executa(
            "INSERT INTO KORVA_VEN.PARCELA_CONDICAO (CODIGO_CONDICAO_PAGAMENTO, PARCELA, QUANTIDADE_DIAS)"
            " VALUES (9, 2, 20)");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CONDICAO_PAGAMENTO) VALUES (5001, 9)");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (70, 5001)");
        EXPECT_EQ(e.SugereDataVencimento(false), "30/11/2026");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(Servicos, StateCodesDifalPayablesAndCardPaidBulletins) {
    Altera([&](Editor& e) {
        EXPECT_EQ(e.CodigoOrgaoSefazPorUF("PR"), "41");
        EXPECT_EQ(e.UFPorCodigoOrgaoSefaz(43), "RS");
        EXPECT_EQ(e.CodigoOrgaoSefazPorUF("XX"), "");
        EXPECT_EQ(e.UFPorCodigoOrgaoSefaz(99), "");

        // The DIFAL payables go only where the company generates them.
        Executa(
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
            " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, DIFERENCIAL_ALIQUOTA) VALUES (77, 9209, 1, 4, 5)");
        for (auto [seq, tributacao] : {std::pair{7701, rtl::Variant(77)}, std::pair{7702, rtl::Null()}})
            Executa(
                "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA,"
                " VALOR, SEQUENCIAL_TRIBUTACAO_ENTRADA) VALUES (:seq, 1, 9209, 10, :trib)",
                {{"seq", rtl::Variant(seq)}, {"trib", tributacao}});
        const std::string titulos = "SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 9209";
        e.ExcluiTitulosDifal(1, 9209);
        EXPECT_EQ(Valor(titulos), "2");
        Executa("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET GERAR_TITULO_PAGAR_DIFAL = 1 WHERE CODIGO_EMPRESA = 1");
        e.ExcluiTitulosDifal(1, 9209);
        EXPECT_EQ(Valor(titulos), "1");
        EXPECT_EQ(
            Valor("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 9209"),
            "7702");

        // A return bulletin of a card-paid order fixes the financial rule.
        Executa(
            "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'CARTÃO', 'CT')");
        Executa(
            "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (2, 'BOLETO', 'BO')");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA) VALUES (6001, 2)");
        Executa(
            "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO,"
            " SEQUENCIAL_NOTA_ENTRADA) VALUES (61, 6001, 9209)");
        EXPECT_FALSE(e.BoletimPedidoCartao(9209));
        Executa("UPDATE KORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 6001");
        EXPECT_TRUE(e.BoletimPedidoCartao(9209));
        EXPECT_FALSE(e.BoletimPedidoCartao(9208));
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste

namespace comandos_teste {
namespace {

// What the editor's lists and boxes show of the invoice's rows.
class ListasEditor : public EditorNota {};

TEST_F(ListasEditor, TaxTypesAreLabelledByTheCompanysCountryAndPayablesAttachmentsJoinTheInvoices) {
    Lista(Nota(9210, 710));
    Executa(
        "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
        " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO)"
        " VALUES (91, 9210, 1, 1, 100, 12, 12)");
    Executa(
        "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
        " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO)"
        " VALUES (92, 9210, 2, 2, 100, 5, 5)");
    Executa(
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO,"
        " NOME_ARQUIVO, TIPO) VALUES (1, 9210, 'DANFE ASSINADO', 'danfe.pdf', 'N')");
    Executa(
        "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA,"
        " NUMERO_TITULO, VALOR) VALUES (92101, 1, 9210, '710/1', 100)");
    Executa(
        "INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO,"
        " NOME_ARQUIVO) VALUES (5, 92101, 'BOLETO', 'boleto.pdf')");
    auto tributos = [](Editor& e) {
        std::vector<std::string> r;
        db::Query* q = e.Q_Grid_Tributacao;
        for (q->First(); !q->Eof(); q->Next()) r.push_back(q->FieldByName("TIPO_IMPOSTO").AsString());
        return r;
    };
    Altera([&](Editor& e) {
        EXPECT_EQ(tributos(e), (std::vector<std::string>{"ICMS", "IPI"}));
        EXPECT_EQ(e.GrImpostos->Caption(), "ICMS/IPI/PIS/COFINS/ISS");
        std::vector<std::string> origens;
        for (db::Query* q = e.Q_NotaEntradaAnexos; !q->Eof(); q->Next())
            origens.push_back(q->FieldByName("ORIGEM").AsString() + ": " + q->FieldByName("DESCRICAO").AsString());
        EXPECT_EQ(origens, (std::vector<std::string>{"Nota Entrada: DANFE ASSINADO", "Título - 710/1: BOLETO"}));
    });
    // A company abroad (country 5860) calls its value-added tax IVA.
    registro->Free();
    registro = nullptr;
    Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860");
    Altera([&](Editor& e) {
        EXPECT_EQ(tributos(e), (std::vector<std::string>{"IPI", "IVA"}));  // by order, then label
        EXPECT_EQ(e.GrImpostos->Caption(), "IVA");
        EXPECT_EQ(e.view_ItensEntradaVALOR_TOTAL->Caption(), "IVA");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(ListasEditor, TheFreightLetterBoxFollowsEachInvoiceOpened) {
    Lista(Nota(9211, 711));
    Lista(Nota(9212, 712));
    Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SERIE, CODIGO_EMPRESA, VALOR_PRESTACAO_SERVICO_TOTAL)"
            " VALUES (8801, 4602, '2', 1, 1290.5)");
    Executa(
        "INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, CODIGO_EMPRESA, NUMERO_CTE, VALOR, ID_CTE,"
        " VALOR_SUBCONTRATADO) VALUES (31, 1, 4602, 1290, 8801, 980)");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CARTA_FRETE = 31 WHERE SEQUENCIAL_NOTA_ENTRADA = 9211");
    const std::string empresa = "1 - " + Valor("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    ASSERT_NE(Abre(), nullptr);
    ASSERT_EQ(NumerosListados().size(), 2u);
    for (auto [chave, mostra] : {std::pair{9211, true}, std::pair{9212, false}}) {
        ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(chave)));
        Altera([&, mostra = mostra](Editor& e) {
            EXPECT_EQ(e.grpCartaFrete->Visible(), mostra);
            EXPECT_EQ(e.Q_CartaFrete->Active() && !e.Q_CartaFrete->IsEmpty(), mostra);
            if (!mostra) return;
            // The letter's CT-e, its number with the series before it, the values and the issuing company.
            std::vector<std::string> mostrado;
            for (const char* c : {"CHAVE_CTE", "NUMERO_CTE", "VALOR_CTE", "CHAVE_CARTA_FRETE", "NUMERO_CARTA_FRETE",
                                  "VALOR_CARTA_FRETE", "EMPRESA_CTE"})
                mostrado.push_back(
                    static_cast<ui::DBText*>(e.FindComponent(std::string("txt") + c))->Caption());
            EXPECT_EQ(mostrado, (std::vector<std::string>{"8801", "4602", "1.290,50", "31", "24602", "980,00",
                                                          empresa}));
        });
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(ListasEditor, ImportInvoiceExpensesThatDifferFromTheTotalAskBeforeClosing) {
    Lista(Nota(9213, 713));  // total 100,00
    Executa(
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE,"
        " VALOR_DESPESA) VALUES (1, 9213, 501, 60)");
    const char* pergunta =
        "A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! Deseja continuar?";
    Altera([&](Editor& e) {
        EXPECT_EQ(e.valor_total_invoice.AsFloat(), 60);
        // An import category shows the tab; a plain invoice asks nothing about it.
        e.TabInvoice->TabVisible = true;
        runner->Answer(pergunta, ui::mrNo);
        ui::Application->UserClick(e.B_Sair);
        EXPECT_TRUE(e.Visible());
        runner->Answer(pergunta, ui::mrYes);
        ui::Application->UserClick(e.B_Sair);
        EXPECT_FALSE(e.Visible());
        e.TabInvoice->TabVisible = false;
    });
    EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{pergunta, pergunta}));
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste

namespace comandos_teste {
namespace {

// Each child list writes a changed row back to its own table by the row's key.
TEST_F(ListasEditor, ChildListsWriteAChangedRowBackByItsKey) {
    Lista(Nota(9214, 714));
    Lista(Nota(9215, 715));
    Executa(
        "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
        " CODIGO_ALMOXARIFADO, QUANTIDADE_UND) VALUES (921401, 9214, 1001, 1, 10)");
    Executa(
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA,"
        " NUMERO_ORDEM) VALUES (9214, 2026, 15, '15/2026')");
    Executa(
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA,"
        " NUMERO_ORDEM) VALUES (9214, 2026, 16, '16/2026')");
    // This invoice carries the freight of 9215 (and of nothing else).
    Executa(
        "INSERT INTO KORVA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA, VALOR_FRETE)"
        " VALUES (9214, 9215, 80)");
    Executa(
        "INSERT INTO KORVA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA, VALOR_FRETE)"
        " VALUES (9215, 9214, 30)");
    ASSERT_NE(Abre(), nullptr);
    ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(9214)));
    struct Caso {
        db::Query* Editor::*lista;
        const char* campo;
        rtl::Variant valor;
        const char* confere;
        const char* esperado;
    };
    const Caso casos[] = {
        {&Editor::Q_Item_Entrada, "QUANTIDADE_UND", rtl::Variant(12.5),
         "SELECT QUANTIDADE_UND FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 921401", "12,5"},
        {&Editor::Q_Ordem_Compra_Entregue, "NUMERO_ORDEM", rtl::Variant("15/2026-A"),
         "SELECT MIN(NUMERO_ORDEM) || ',' || MAX(NUMERO_ORDEM)"
         " FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = 9214",
         "15/2026-A,16/2026"},
        {&Editor::Q_Frete_Nota, "VALOR_FRETE", rtl::Variant(95),
         "SELECT SUM(VALOR_FRETE) FROM KORVA_MAT.FRETE_NOTA_ENTRADA", "125"},
    };
    Altera([&](Editor& e) {
        for (const Caso& c : casos) {
            db::Query* q = e.*(c.lista);
            SCOPED_TRACE(q->Name);
            ASSERT_GT(q->RecordCount(), 0);
            q->First();
            q->Edit();
            q->FieldByName(c.campo).SetValue(c.valor);
            q->Post();
            q->ApplyUpdates();
            q->CommitUpdates();
            EXPECT_EQ(Valor(c.confere), c.esperado);
        }
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
