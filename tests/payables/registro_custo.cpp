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
    Form(5308);
    db::Query& total = *F_Titulo_Pagar_Detalhe->Q_Total;
    total.ParamByName("CHAVE").Value = rtl::Variant(5308);
    total.Open();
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
    }
}

}  // namespace
}  // namespace registro_teste
