// The cost allocation and the payment history of a payable on the detail
// screen's own datasets: the proposed amounts, the rights of the commands,
// the remainder after a delete, the check that the rows add up, the rows of
// an invoice payable under the invoice-cost date; the settled sum outside
// the instructions, "Em Aberto", the exchange closing and an advance's refunds.
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "tests/payables/registro_apoio.h"

namespace registro_teste {
namespace {

using korva::F_Titulo_Pagar_Detalhe;

class Custo : public RegistroTitulos {
protected:
    void SetUp() override {
        RegistroTitulos::SetUp();
        Executa("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1, ALTERAR_DISTRIBUICAO = 1"
                " WHERE USERNAME = 'DEMO'");
    }
    // The detail's cost rows of the stored payable, opened as its show opens them.
    db::Query& Linhas(int chave) {
        Form(chave);
        db::Query& c = *F_Titulo_Pagar_Detalhe->Q_Custo_Titulo_Pagar;
        c.ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = rtl::Variant(chave);
        c.Open();
        return c;
    }
    // A row posted and stored, as the row editor's save stores it.
    static void Linha(db::Query& c, double valor, int empenho = 4101, int objeto = 20) {
        c.Insert();
        c.FieldByName("VALOR").SetAsFloat(valor);
        c.FieldByName("CODIGO_EMPENHO").SetAsInteger(empenho);
        if (objeto) c.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(objeto);
        c.Post();
        c.ApplyUpdates();
        c.CommitUpdates();
    }
    // A new row of 10 on the account 3101001 and the cost object (0 none),
    // posted; the refusal's message, or "" when it passed.
    std::string Conta3101001(db::Query& c, int objeto) {
        const size_t antes = runner.Messages().size();
        c.Insert();
        c.FieldByName("VALOR").SetAsFloat(10);
        c.FieldByName("CODIGO_EMPENHO").SetAsInteger(3101001);
        if (objeto) c.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(objeto);
        if (!Grava(c)) c.Cancel();
        return runner.Messages().size() > antes ? runner.Messages().back().Text : std::string();
    }
    // A stored cost row of the payable (an advance's compensation counts only with one).
    void CustoGravado(int chave, int empenho = 4101) {
        Executa("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO,"
                " CODIGO_OBJETO_CUSTO, VALOR) VALUES (" + std::to_string(chave * 10 + empenho % 10) + ", " +
                std::to_string(chave) + ", " + std::to_string(empenho) + ", 20, 100)");
    }
    // The compensation totals of the advance; empty when it does not count.
    db::Query& Compensacao(int chave) {
        Form(chave);
        db::Query& total = *F_Titulo_Pagar_Detalhe->Q_Total;
        total.Close();
        total.ParamByName("CHAVE").Value = rtl::Variant(chave);
        total.Open();
        return total;
    }
    static bool Recusa(const std::function<void()>& f) {
        try {
            f();
            return false;
        } catch (const rtl::EAbort&) {
            return true;
        }
    }
};

// The first row takes the whole value, the next what is left; deleting the
// last row says the whole value is left to distribute.
TEST_F(Custo, TheProposedAmountsAndTheRemainderAfterTheLastDelete) {
    Titulo(5301);
    db::Query& c = Linhas(5301);
    c.Insert();
    EXPECT_EQ(c.FieldByName("VALOR").AsFloat(), 100);
    c.Cancel();
    Linha(c, 60);
    Linha(c, 30);
    c.Insert();
    EXPECT_EQ(c.FieldByName("VALOR").AsFloat(), 10);
    c.Cancel();
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || SUM(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5301"),
              "2/90");
    runner.Answer("Deseja excluir registro?", ui::mrYes, ui::HeadlessRunner::kAlways);
    for (int i = 0; i < 2; ++i) {
        runner.ClearRecord();
        c.First();
        F_Titulo_Pagar_Detalhe->b_excluiClick(F_Titulo_Pagar_Detalhe->b_exclui);
    }
    EXPECT_EQ(runner.MessageTexts().back(), "Atenção! Faltam 100 a serem distribuídos na apuração dos custos!!!");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5301"), "0");
}

// Without the general right (no employee row at all) the three commands
// stop; an approved payable needs the right to change approved ones.
TEST_F(Custo, TheRightsOfTheThreeCommands) {
    Titulo(5302);
    Linhas(5302);
    auto& d = *F_Titulo_Pagar_Detalhe;
    Executa("DELETE FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = 'DEMO'");
    EXPECT_TRUE(Recusa([&] { d.b_adicionaClick(d.b_adiciona); }));
    EXPECT_TRUE(Recusa([&] { d.b_modificaClick(d.b_modifica); }));
    EXPECT_TRUE(Recusa([&] { d.b_excluiClick(d.b_exclui); }));
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{
                                         "Usuário não possui permissão para adicionar a Distribuição Financeira !",
                                         "Usuário não possui permissão para alterar a Distribuição Financeira !",
                                         "Usuário não possui permissão para excluir a Distribuição Financeira !"}));
    runner.ClearRecord();
    Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_EXCLUIR_DISTRIB_FIN,"
            " ALTERAR_DISTRIBUICAO) VALUES (77, 'DEMO', 'DEMO', 1, 0)");
    Executa("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'V' WHERE SEQUENCIAL_TITULO_PAGAR = 5302");
    Linhas(5302);
    auto& d2 = *F_Titulo_Pagar_Detalhe;
    EXPECT_TRUE(Recusa([&] { d2.b_adicionaClick(d2.b_adiciona); }));
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"Usuário não possui permissão para adicionar a Distribuição Financeira de "
                                       "Títulos Aprovados ou Vistados !"});
}

// A species that requires the allocation: 3 x 33.33 of 100.00 is refused.
TEST_F(Custo, TheAllocationMustAddUpToTheCent) {
    Executa("UPDATE KORVA_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = 1 WHERE SEQUENCIAL_ESPECIE_TITULO = 1");
    Titulo(5303);
    db::Query& c = Linhas(5303);
    for (int i = 0; i < 3; ++i) Linha(c, 33.33);
    auto& d = *F_Titulo_Pagar_Detalhe;
    d.AtivaOuDesativa = true;
    EXPECT_TRUE(Recusa([&] { d.Verifica_Rateio(); }));
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"O total do rateio custo ( 99,99 ) não confere com o "
                                                              "\rvalor do título ( 100,00 ) !"});
    c.First();
    c.Edit();
    c.FieldByName("VALOR").SetAsFloat(33.34);
    c.Post();
    c.ApplyUpdates();
    c.CommitUpdates();
    EXPECT_FALSE(Recusa([&] { d.Verifica_Rateio(); }));
}

// An invoice payable under the invoice-cost date: a new amount on a row
// passes; a new row, another empenho or cost object and a delete do not.
TEST_F(Custo, AnInvoicePayablesRowsFollowTheInvoice) {
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,"
            " CODIGO_FORNECEDOR, ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " SITUACAO, ORIGEM) VALUES (9701, 971, 1, 301, 'NF', '1', TO_DATE('01/11/2026', 'DD/MM/YYYY'),"
            " TO_DATE('01/11/2026', 'DD/MM/YYYY'), 100, 1, 'A', 'M')");
    Titulo(5304, ", SEQUENCIAL_NOTA_ENTRADA", ", 9701");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'M' WHERE SEQUENCIAL_TITULO_PAGAR = 5304");
    Executa("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO,"
            " CODIGO_OBJETO_CUSTO, VALOR) VALUES (900, 5304, 4101, 20, 100)");
    Executa("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = TO_DATE('01/10/2026', 'DD/MM/YYYY')");
    db::Query& c = Linhas(5304);
    ASSERT_EQ(c.RecordCount(), 1);
    c.Edit();
    c.FieldByName("VALOR").SetAsFloat(90);
    EXPECT_TRUE(Grava(c));
    c.CancelUpdates();
    const std::string recusa =
        "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, é "
        "necessário ajustar a Distribuição Financeira da Nota!";
    c.Edit();
    c.FieldByName("CODIGO_EMPENHO").SetAsInteger(4103);
    EXPECT_FALSE(Grava(c));
    c.Cancel();
    c.Insert();
    c.FieldByName("CODIGO_EMPENHO").SetAsInteger(4101);
    c.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(20);
    EXPECT_FALSE(Grava(c));
    c.Cancel();
    EXPECT_TRUE(Recusa([&] { c.Delete(); }));
    const std::vector<std::string> textos = runner.MessageTexts();
    EXPECT_EQ(std::count(textos.begin(), textos.end(), recusa), 3);
}

// With the billing method C the user's grants of the empenho are not asked
// (rules 1 and 2); the empenho's own setup still is.
TEST_F(Custo, BillingMethodCSkipsTheUsersGrantsOfTheEmpenho) {
    Executa("INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPRESA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (1, 4102, 0)");
    Titulo(5305);
    db::Query& c = Linhas(5305);
    c.Insert();
    c.FieldByName("CODIGO_EMPENHO").SetAsInteger(4102);
    EXPECT_FALSE(Grava(c));
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Empenho Inexistente ou não permitido para o usuário!"});
    Executa("UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = 'METODO_C'");
    EXPECT_TRUE(Grava(c));
}

// The settled sum outside the instructions: a reversal of 100 takes back
// its reversed payment; a settlement of an instruction is left out.
TEST_F(Custo, TheSettledSumOutsideTheInstructions) {
    Titulo(5306);
    Executa("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, VALOR, DATA_PAGAMENTO)"
            " VALUES (1, 5306, 50, TO_DATE('10/11/2026', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, VALOR, DATA_PAGAMENTO,"
            " ID_TITULO_PAGAR_MODALIDADE) VALUES (2, 5306, 30, TO_DATE('11/11/2026', 'DD/MM/YYYY'), 1)");
    Executa("INSERT INTO KORVA_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, DATA_ESTORNO) VALUES (1,"
            " TO_DATE('12/11/2026', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO, ID_ESTORNO_PAGAMENTO,"
            " SEQUENCIAL_TITULO_PAGAR, VALOR, DATA_PAGAMENTO) VALUES (1, 1, 5306, 100, TO_DATE('09/11/2026', 'DD/MM/YYYY'))");
    Form(5306);
    EXPECT_DOUBLE_EQ(F_Titulo_Pagar_Detalhe->TotalBaixasSemModalidade(), 50);
    EXPECT_EQ(F_Titulo_Pagar_Detalhe->Q_Baixa->RecordCount(), 3);
}

// A national payable hides the exchange closing and clears what an earlier
// currency left; a payable without history shows its updated value open;
// an advance with a refund half received shows half refunded.
TEST_F(Custo, ExchangeClosingOpenValueAndAnAdvancesRefunds) {
    Titulo(5307, ", DATA_FECHAMENTO_CAMBIO, VALOR_FECHAMENTO_CAMBIO", ", TO_DATE('01/11/2026', 'DD/MM/YYYY'), 5.1");
    korva::TF_Titulo_Pagar* f = Form(5307);
    runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& form) {
        auto& d = static_cast<korva::TF_Titulo_Pagar_Detalhe&>(form);
        EXPECT_FALSE(d.pnlFechamentoCambio->Visible());
        EXPECT_TRUE(d.MainTable->FieldByName("DATA_FECHAMENTO_CAMBIO").IsNull());
        EXPECT_EQ(d.MainTable->FieldByName("VALOR_FECHAMENTO_CAMBIO").AsFloat(), 0);
        EXPECT_EQ(d.txtEmAberto->Caption(), "100,00");
        form.ModalResult.Set(ui::mrCancel);
    });
    runner.Answer("Dados alterados", ui::mrNo);
    f->B_AlteraClick(f->B_Altera);
    // The advance: 100, a refund receivable of 40 with 20 received.
    Titulo(5308);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = 5308");
    Executa("INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR (SEQUENCIAL_ADIANTAMENTO, SEQUENCIAL_TITULO_PAGAR,"
            " VALOR_ADIANTAMENTO) VALUES (50, 5308, 100)");
    Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR, VALOR_PAGO)"
            " VALUES (8801, 1, 40, 20)");
    Executa("INSERT INTO KORVA_FIN.ADIANTAMENTO_RESARCIMENTO (SEQUENCIAL_ADIANTAMENTO, SEQUENCIAL_TITULO_RECEBER)"
            " VALUES (50, 8801)");
    CustoGravado(5308);
    db::Query& total = Compensacao(5308);
    ASSERT_FALSE(total.IsEmpty());
    EXPECT_EQ(total.FieldByName("T_RESARCIDO").AsFloat(), 20);
    EXPECT_EQ(total.FieldByName("SALDO").AsFloat(), 80);
}

// An allocation table creates the rows by its shares, in the command's
// transaction; an empty code applies nothing.
TEST_F(Custo, AnAllocationTableCreatesTheRowsByItsShares) {
    Executa("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (5, 'RATEIO ADMINISTRATIVO')");
    Executa("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL)"
            " VALUES (5, 4101, 20, 70)");
    Executa("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL)"
            " VALUES (5, 4103, 10, 30)");
    Titulo(5309);
    Linhas(5309);
    auto& d = *F_Titulo_Pagar_Detalhe;
    d.SpeedButton5Click(d.SpeedButton5);
    EXPECT_TRUE(runner.Messages().empty());
    d.Edit2->Text = "5";
    d.Edit2Exit(d.Edit2);
    EXPECT_EQ(d.Label44->Caption(), "RATEIO ADMINISTRATIVO");
    runner.Answer("Deseja incluir a Distribuição Financeira com base na Tabela RATEIO ADMINISTRATIVO?", ui::mrYes);
    d.SpeedButton5Click(d.SpeedButton5);
    EXPECT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 2);
    EXPECT_EQ(Valor("SELECT WM_CONCAT(VALOR) FROM (SELECT VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR"
                    " WHERE SEQUENCIAL_TITULO_PAGAR = 5309 ORDER BY CODIGO_EMPENHO)"),
              "70,30");
}

// The sales-order panel: shown for a payable once settled by a "CD"
// compensation, not for one settled by another type only.
TEST_F(Custo, TheSalesOrderPanelFollowsACompensation) {
    Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME) SELECT 301, 'CLIENTE' FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 301)");
    Executa("INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (1, 'COMPENSAÇÃO', 'CD')");
    Executa("INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (2, 'DINHEIRO', 'DI')");
    for (auto [chave, tipo] : {std::pair{5310, 1}, {5311, 2}}) {
        Titulo(chave);
        const std::string k = std::to_string(chave);
        Executa("INSERT INTO KORVA_FIN.TRANSACAO_LIQUIDACAO (ID_TRANSACAO_LIQUIDACAO) VALUES (" + k + ")");
        Executa("INSERT INTO KORVA_FIN.TRANSACAO_TITULO_PAGAR (ID_TRANSACAO_TITULO_PAGAR, ID_TRANSACAO_LIQUIDACAO,"
                " SEQUENCIAL_TITULO_PAGAR) VALUES (" + k + ", " + k + ", " + k + ")");
        Executa("INSERT INTO KORVA_FIN.TRANSACAO_RECEBER_PAGAR (ID_TRANSACAO_RECEBER_PAGAR, ID_TRANSACAO_LIQUIDACAO)"
                " VALUES (" + k + ", " + k + ")");
        Executa("INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (ID_TRANSACAO_LIQUIDACAO, SEQUENCIAL_TITULO_RECEBER,"
                " VALOR_LIQUIDO) VALUES (" + k + ", 1, 10)");
        Executa("INSERT INTO KORVA_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, ID_TRANSACAO_LIQUIDACAO,"
                " CODIGO_TIPO_BAIXA) VALUES (" + k + ", " + k + ", " + std::to_string(tipo) + ")");
        Form(chave);
        F_Titulo_Pagar_Detalhe->ExibePainelOrdemVenda();
        EXPECT_EQ(F_Titulo_Pagar_Detalhe->pnlOrdemVenda->Visible(), tipo == 1) << chave;
        // The sales order's field comes and goes with its panel on the document tab.
        EXPECT_EQ(F_Titulo_Pagar_Detalhe->pnlOrdemVenda->Parent(), F_Titulo_Pagar_Detalhe->TabSheet1);
        F_Titulo_Pagar_Detalhe->PageControl1->ActivePage = F_Titulo_Pagar_Detalhe->TabSheet1;
        EXPECT_EQ(F_Titulo_Pagar_Detalhe->edtOrdemExp->IsVisible(), tipo == 1) << chave;
    }
}

// The invoice settlements join the history: the approved one with the
// return invoice it abated, the one awaiting approval apart from the settled
// sum; the sums per currency and the captions of a national payable.
TEST_F(Custo, InvoiceSettlementsAndTheSumsPerCurrency) {
    Titulo(5311);
    Executa("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, VALOR, DATA_PAGAMENTO,"
            " CODIGO_INDICE) VALUES (11, 5311, 50, TO_DATE('10/11/2026', 'DD/MM/YYYY'), 1)");
    Executa("INSERT INTO KORVA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, VALOR, VALOR_LIQUIDO,"
            " DATA_PAGAMENTO, ORIGEM_LANCAMENTO) VALUES (21, 5311, 20, 20, TO_DATE('11/11/2026', 'DD/MM/YYYY'), 'LTR')");
    Executa("INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO_ABATIMENTO (ID_NOTA_DEVOLUCAO_ABATIMENTO, ID_PAGAMENTO_FATURA,"
            " NUMERO_NOTA) VALUES (1, 21, 77)");
    Executa("INSERT INTO KORVA_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, SITUACAO, VALOR,"
            " DATA_PAGAMENTO) VALUES (31, 5311, 'P', 10, TO_DATE('12/11/2026', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, SITUACAO, VALOR,"
            " DATA_PAGAMENTO) VALUES (32, 5311, 'A', 99, TO_DATE('12/11/2026', 'DD/MM/YYYY'))");
    korva::TF_Titulo_Pagar* f = Form(5311);
    bool visto = false;
    runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& form) {
        auto& d = static_cast<korva::TF_Titulo_Pagar_Detalhe&>(form);
        db::Query& b = *d.Q_Baixa;
        ASSERT_EQ(b.RecordCount(), 3);
        b.First();
        EXPECT_EQ(b.FieldByName("SITUACAO").AsString(), "Aprovado");
        b.Next();
        EXPECT_EQ(b.FieldByName("DOCUMENTO").AsString(), "(DEV-NF: 77)");
        EXPECT_EQ(b.FieldByName("DESCRICAO_ORIGEM_LANCAMENTO").AsString(), "Receber");
        EXPECT_EQ(b.FieldByName("CIFRA").AsString(), "R$");
        b.Next();
        EXPECT_EQ(b.FieldByName("SITUACAO").AsString(), "Aguardando Aprovação");
        EXPECT_EQ(b.FieldByName("DOCUMENTO").AsString(), "(TIT) T-5311");
        EXPECT_EQ(b.FieldByName("VALOR_LIQUIDADO").AsFloat(), 70);
        EXPECT_EQ(d.txtLiquidadoN->Caption(), "70,00");
        EXPECT_EQ(d.lbMoedaNacional->Caption(), "Moeda Nacional (R$) ");
        // No foreign currency anywhere: no foreign line, "Em Aberto" in the first one's place.
        EXPECT_FALSE(d.LbLiquidado1->Visible());
        EXPECT_FALSE(d.LbLiquidado2->Visible());
        EXPECT_EQ(d.txtEmAberto->Top(), 68);
        EXPECT_EQ(d.pMoedaNacional->Height(), 83);
        visto = true;
        form.ModalResult.Set(ui::mrCancel);
    });
    runner.Answer("Dados alterados", ui::mrNo);
    f->B_AlteraClick(f->B_Altera);
    EXPECT_TRUE(visto);
}

// A dollar payable with a dollar settlement, under the settlements'
// currencies: the first foreign line carries their symbol and its sum,
// "Em Aberto" moves below; with no settlement the sums show empty.
TEST_F(Custo, TheForeignLinesFollowTheSettlementsCurrencies) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET CONTA_MOEDA_INTERNACIONAL = 1");
    Titulo(5312);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_INDICE = 2 WHERE SEQUENCIAL_TITULO_PAGAR = 5312");
    Titulo(5313);
    Executa("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, VALOR, DATA_PAGAMENTO,"
            " CODIGO_INDICE, SEQUENCIAL_MOVIMENTO) VALUES (12, 5312, 40, TO_DATE('10/11/2026', 'DD/MM/YYYY'), 2, 1)");
    korva::TF_Titulo_Pagar* f = Form(5312);
    bool visto = false;
    runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& form) {
        auto& d = static_cast<korva::TF_Titulo_Pagar_Detalhe&>(form);
        EXPECT_TRUE(d.pMoedaEstrangeira->Visible());
        EXPECT_EQ(d.lbMoedaEstrangeira->Caption(), "US$ (US$) ");
        EXPECT_TRUE(d.LbLiquidado1->Visible());
        EXPECT_EQ(d.LbLiquidado1->Caption(), "Liquidado (US$) ");
        EXPECT_FALSE(d.LbLiquidado2->Visible());
        EXPECT_EQ(d.txtLiquidado1->Caption(), "40,00");
        EXPECT_EQ(d.txtEmAberto->Top(), 94);
        EXPECT_EQ(d.pMoedaNacional->Height(), 110);
        EXPECT_EQ(d.pMoedaNacional->Left(), 185);
        visto = true;
        form.ModalResult.Set(ui::mrCancel);
    });
    runner.Answer("Dados alterados", ui::mrNo);
    f->B_AlteraClick(f->B_Altera);
    EXPECT_TRUE(visto);
    EXPECT_EQ(F_Titulo_Pagar_Detalhe->LbLiquidado1->Caption(), "Liquidado");
    korva::TF_Titulo_Pagar* g = Form(5313);
    runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& form) {
        auto& d = static_cast<korva::TF_Titulo_Pagar_Detalhe&>(form);
        EXPECT_TRUE(d.Q_Resumo->IsEmpty());
        EXPECT_EQ(d.txtLiquidadoN->Caption(), "");
        form.ModalResult.Set(ui::mrCancel);
    });
    g->B_AlteraClick(g->B_Altera);
}

// An advance compensated by the company's compensation occurrence counts
// its whole value as compensated.
TEST_F(Custo, AnAdvanceCompensatedByTheOccurrence) {
    Titulo(5314);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = 5314");
    Executa("UPDATE KORVA_FIN.PARAMETROS SET OCORRENCIA_ADIANTAMENTO = 7 WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR,"
            " CODIGO_OCORRENCIA) VALUES (1, 5314, 7)");
    // Its cost row names no known empenho: the occurrence still counts, the base row does not.
    CustoGravado(5314, 9999);
    db::Query& total = Compensacao(5314);
    ASSERT_FALSE(total.IsEmpty());
    EXPECT_EQ(total.FieldByName("T_COMPENSADO").AsFloat(), 100);
    EXPECT_EQ(total.FieldByName("SALDO").AsFloat(), 0);
}

// Only an advance that is not refused, has cost rows and is no travel
// advance has compensation totals.
TEST_F(Custo, WhichAdvancesHaveCompensationTotals) {
    Titulo(5315);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = 5315");
    EXPECT_TRUE(Compensacao(5315).IsEmpty());  // no cost row yet
    CustoGravado(5315);
    EXPECT_EQ(Compensacao(5315).FieldByName("SALDO").AsFloat(), 100);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'R' WHERE SEQUENCIAL_TITULO_PAGAR = 5315");
    EXPECT_TRUE(Compensacao(5315).IsEmpty());
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'N' WHERE SEQUENCIAL_TITULO_PAGAR = 5315");
    Executa("INSERT INTO KORVA_VEN.ADIANTAMENTO_VIAGEM (ID_ADIANTAMENTO_VIAGEM, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 5315)");
    EXPECT_TRUE(Compensacao(5315).IsEmpty());
}

// A failure of the server routine that regenerates an invoice payable's
// rows names the cause, stops the caller and leaves the rows as they were.
TEST_F(Custo, AFailedRegenerationStopsAndKeepsTheRows) {
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,"
            " CODIGO_FORNECEDOR, ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " SITUACAO, ORIGEM) VALUES (9702, 972, 1, 301, 'NF', '1', TO_DATE('01/11/2026', 'DD/MM/YYYY'),"
            " TO_DATE('01/11/2026', 'DD/MM/YYYY'), 100, 1, 'A', 'M')");
    Titulo(5315, ", SEQUENCIAL_NOTA_ENTRADA", ", 9702");
    Executa("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = TO_DATE('01/10/2026', 'DD/MM/YYYY')");
    Linhas(5315);
    // The invoice's distribution cannot be read: the routine fails on the server.
    Executa("DROP TABLE KORVA_MAT.NOTA_ENTRADA_CUSTO");
    EXPECT_TRUE(Recusa([] { F_Titulo_Pagar_Detalhe->GeraCustoTituloPagar(); }));
    ASSERT_FALSE(runner.MessageTexts().empty());
    const std::string texto = runner.MessageTexts().back();
    EXPECT_EQ(texto.rfind("Erro ao atualizar a Distribuição Financeira. (", 0), 0u) << texto;
    EXPECT_EQ(texto.back(), ')');
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5315"), "0");
}

// Under the unified chart an empenho is a leaf account: the user's messages
// of the grants only for an account tied to several cost objects, and the
// account's own rules under the cost-row editor's chart.
TEST_F(Custo, TheUnifiedChartChecksTheAccountAndItsCostObjects) {
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO,"
            " CODIGO_GRUPO_EMPENHO) VALUES (3101001, 'MATÉRIA-PRIMA CONSUMIDA', 1, 1, 1)");
    Titulo(5316);
    db::Query& c = Linhas(5316);
    F_Titulo_Pagar_Detalhe->plano_contas_unificado = 1;
    ASSERT_NE(korva::F_Titulo_Pagar_Detalhe_Custo, nullptr);
    korva::TF_Titulo_Pagar_Detalhe_Custo& editor = *korva::F_Titulo_Pagar_Detalhe_Custo;
    editor.plano_contas_unificado = 0;
    auto posta = [&](int objeto) { return Conta3101001(c, objeto); };
    // An account without configured cost objects: no grant is asked for.
    Executa("DELETE FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO WHERE CODIGO_OBJETO_CUSTO = 10");
    EXPECT_EQ(posta(10), "");
    // Tied to 10 and 20: the inactive 30, or the 10 not granted, are refused; 20 passes.
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)"
            " VALUES (3101001, 10)");
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)"
            " VALUES (3101001, 20)");
    const std::string naoPermitido =
        "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no "
        "Plano de Contas Unificado, aba Objeto Custo!";
    EXPECT_EQ(posta(30), naoPermitido);
    EXPECT_EQ(posta(10), naoPermitido);
    EXPECT_EQ(posta(20), "");
    // Without the user's grants of rules 1 and 2 the link of the object is still wanted.
    Executa("UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = 'METODO_C'");
    EXPECT_EQ(posta(30), "Conta Contábil não cadastrada ou não permitida para o objeto de custo!");
    Executa("UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = NULL");
    Executa("DELETE FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO");
    EXPECT_EQ(posta(20), "Conta Contábil Inexistente ou não permitida para o usuário!");
}

TEST_F(Custo, TheUnifiedAccountsOwnRulesUnderTheEditorsChart) {
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO,"
            " CODIGO_GRUPO_EMPENHO) VALUES (3101001, 'MATÉRIA-PRIMA CONSUMIDA', 1, 1, 1)");
    Titulo(5317);
    db::Query& c = Linhas(5317);
    F_Titulo_Pagar_Detalhe->plano_contas_unificado = 1;
    korva::F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado = 1;
    auto posta = [&](int objeto) { return Conta3101001(c, objeto); };
    // Its single configured object is taken; an inactive one is refused.
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)"
            " VALUES (3101001, 20)");
    EXPECT_EQ(posta(10), "");
    EXPECT_EQ(c.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 20);
    Executa("UPDATE KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO SET CODIGO_OBJETO_CUSTO = 30");
    EXPECT_EQ(posta(20), "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
    // An account without cost centre takes no object.
    Executa("DELETE FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO");
    Executa("UPDATE KORVA_FIS.CONTA_CONTABIL SET POSSUI_CENTRO_CUSTO = 0 WHERE CONTA = 3101001");
    EXPECT_EQ(posta(20), "");
    EXPECT_TRUE(c.FieldByName("CODIGO_OBJETO_CUSTO").IsNull());
    // An account with accounts under it takes no entries.
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, CONTA_PAI, DESCRICAO, ATIVA)"
            " VALUES (3101002, 1, 3101001, 'SUBCONTA', 1)");
    EXPECT_EQ(posta(0),
              "Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de "
              "Plano de Contas! ");
}

// The conversion grids draw the row of the payable being shown in navy and bold.
TEST_F(Custo, TheConversionGridsMarkThePayableShown) {
    Titulo(5318);
    Titulo(5319);
    Executa("INSERT INTO KORVA_FIN.CONVERSAO_TITULO_PAGAR (SEQUENCIAL_CONVERSAO, DATA_CONVERSAO, CODIGO_EMPRESA)"
            " VALUES (77, TO_DATE('05/11/2026', 'DD/MM/YYYY'), 1)");
    Executa("INSERT INTO KORVA_FIN.ITEM_CONVERSAO_PAGAR (ID_ITEM_CONVERSAO_PAGAR, SEQUENCIAL_CONVERSAO,"
            " SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, VALOR) VALUES (77, 77, 5318, 5319, 100)");
    Form(5319);
    korva::TF_Titulo_Pagar_Detalhe& d = *F_Titulo_Pagar_Detalhe;
    for (db::Query* q : {d.Q_ConversaoOrigem, d.Q_ConversaoDestino}) {
        q->ParamByName("SEQUENCIAL_CONVERSAO").Value = rtl::Variant(77);
        q->Open();
        ASSERT_EQ(q->RecordCount(), 1);
    }
    EXPECT_NE(d.lblConversao->Caption().find("77"), std::string::npos) << d.lblConversao->Caption();
    const ui::CellPaint origem = d.dbg_Origem->PaintCell(0, 1);
    const ui::CellPaint destino = d.dbg_Destino->PaintCell(0, 1);
    EXPECT_EQ(origem.FontColor, ui::clBlack);
    EXPECT_EQ(origem.FontStyle, 0u);
    EXPECT_EQ(destino.FontColor, ui::clNavy);
    EXPECT_EQ(destino.FontStyle, ui::fsBold);
}

}  // namespace
}  // namespace registro_teste
