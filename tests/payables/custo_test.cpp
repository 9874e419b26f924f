// The cost-allocation row editor as a clerk uses it on the demo payable:
// the cost-object rule of an account under the unified chart, the refusal
// of commitments and cost objects the user may not charge, the locks of a
// row of origin "A" and of a closed invoice, the history panel, the
// account label and the saves of both modes.
#include <string>
#include <vector>

#include "titulo_apoio.h"

namespace pagarteste {
namespace {

using korva::TF_Titulo_Pagar_Detalhe_Custo;
using TF = TF_Titulo_Pagar_Detalhe_Custo;

class Custos : public Editores {
protected:
    // The unified chart: commitments 3101001 (one cost object tied), 3102001
    // (two tied) and 3103001 (its account needs none) are leaf accounts.
    void PlanoUnificado() {
        Executa("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1");
        for (const char* e : {"3101001", "3102001", "3103001"})
            Executa(std::string("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO,"
                                " CODIGO_GRUPO_EMPENHO) VALUES (") +
                    e + ", 'CONTA " + e + "', 1, 1, 1)");
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO, ATIVA, POSSUI_CENTRO_CUSTO)"
                " VALUES (3103001, 1, 'TARIFAS BANCÁRIAS', 1, 0)");
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (3101001, 20)");
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (3102001, 10)");
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (3102001, 20)");
    }
};

TEST_F(Custos, UnderTheUnifiedChartTheAccountDecidesTheCostObject) {
    PlanoUnificado();
    struct Caso {
        const char* conta;
        const char* objeto;  // after the account is left
        bool travado;
    };
    TF* c = Custo();
    for (const Caso& k : {Caso{"3101001", "20", true}, Caso{"3103001", "", true}, Caso{"3102001", "", false}}) {
        std::string objeto, rotulo;
        bool travado = false;
        NoEditor(c, custo.get(), true, [&](TF& f) {
            rotulo = f.Label3->Caption();
            Digita(f.DBEdit3, k.conta);
            ui::Application->UserFocus(f.DBEdit1);
            objeto = Campo(custo.get(), "CODIGO_OBJETO_CUSTO");
            travado = f.DBEdit2->ReadOnly() && !f.b_objeto->Enabled();
            EXPECT_EQ(Campo(custo.get(), "DESCRICAO_EMPENHO"), std::string("(") + k.conta + ") CONTA " + k.conta);
            EXPECT_FALSE(f.L_Conta_Contabil->Visible());
        });
        EXPECT_EQ(rotulo, "Conta Contábil");
        EXPECT_EQ(objeto, k.objeto) << k.conta;
        EXPECT_EQ(travado, k.travado) << k.conta;
    }
}

TEST_F(Custos, SeveralTiedCostObjectsLimitTheCheckToThem) {
    PlanoUnificado();
    Executa("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (40, 'COMERCIAL', 1)");
    Executa("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO SELECT 40, CODIGO_FUNCIONARIO FROM KORVA_RH.FUNCIONARIO"
            " WHERE USERNAME = 'DEMO'");
    TF* c = Custo();
    runner.Answer("não pertencer a esta conta contábil! Verifique no cadastro de Conta Contábil!", ui::mrOk);
    NoEditor(c, custo.get(), true, [&](TF& f) {
        Digita(f.DBEdit3, "3102001");
        Digita(f.DBEdit2, "40");
        ui::Application->UserFocus(f.DBEdit1);
        EXPECT_EQ(f.ActiveControl(), f.DBEdit2);
        Digita(f.DBEdit2, "10");
        ui::Application->UserFocus(f.DBEdit1);
        EXPECT_EQ(f.ActiveControl(), f.DBEdit1);
        EXPECT_EQ(Campo(custo.get(), "DESCRICAO_OBJETO_CUSTO"), "ADMINISTRAÇÃO");
    });
}

TEST_F(Custos, ACommitmentTheUserMayNotChargeIsRefused) {
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO,"
            " CODIGO_GRUPO_EMPENHO) VALUES (4104, 'INATIVO', 0, 1, 1)");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO,"
            " CODIGO_GRUPO_EMPENHO) VALUES (4105, 'NAO FINANCEIRO', 1, 0, 1)");
    Executa("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (2, 'RECEITAS', 'R')");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO,"
            " CODIGO_GRUPO_EMPENHO) VALUES (4106, 'RECEITA', 1, 1, 2)");
    for (int e : {4104, 4105, 4106})
        Executa("INSERT INTO KORVA_GER.EMPENHO_CONTA VALUES (1, " + std::to_string(e) + ", 20, 3101001)");
    struct Caso {
        const char* empenho;
        bool aceito;
    };
    TF* c = Custo();
    // 4102 has no cost object of the user for the company.
    for (const Caso& k : {Caso{"4101", true}, Caso{"4104", false}, Caso{"4105", false}, Caso{"4106", false},
                          Caso{"4102", false}}) {
        if (!k.aceito)
            runner.Answer("Este empenho pode não estar cadastrado ou então não permitido para o usuário", ui::mrOk);
        bool saiu = false;
        NoEditor(c, custo.get(), true, [&](TF& f) {
            Digita(f.DBEdit3, k.empenho);
            saiu = ui::Application->UserFocus(f.DBEdit1) && f.ActiveControl() == f.DBEdit1;
        });
        EXPECT_EQ(saiu, k.aceito) << k.empenho;
    }
}

TEST_F(Custos, ARowOfOriginAKeepsItsDestinationAndShowsItsAccount) {
    Executa("UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET ORIGEM = 'A' WHERE ID_CUSTO_TITULO_PAGAR = 1");
    AbreTitulo();
    TF* c = Custo();
    NoEditor(c, custo.get(), false, [&](TF& f) {
        for (ui::Control* k : std::initializer_list<ui::Control*>{f.DBEdit3, f.DBEdit2, f.b_objeto, f.b_empenho})
            EXPECT_FALSE(k->Enabled()) << k->Name();
        EXPECT_TRUE(f.DBEdit1->Enabled());
        EXPECT_EQ(f.L_Conta_Contabil->Caption(), "3101001 - MATÉRIA-PRIMA CONSUMIDA");
        EXPECT_TRUE(f.L_Conta_Contabil->Visible());
        EXPECT_EQ(f.Label3->Caption(), "Empenho");
    });
}

TEST_F(Custos, TheHistoryPanelFollowsItsParameterAndTheHistoryCodeFillsItsRow) {
    struct Caso {
        const char* sql;
        bool mostra;
    };
    TF* c = Custo();
    for (const Caso& k : {Caso{"", true},
                          Caso{"UPDATE KORVA_FIS.PARAMETRO_CONTABIL SET VALOR_N = 0", false},
                          Caso{"DELETE FROM KORVA_FIS.PARAMETRO_CONTABIL", false}}) {
        if (*k.sql) Executa(k.sql);
        bool mostra = false;
        std::string historico;
        NoEditor(c, custo.get(), false, [&](TF& f) {
            mostra = f.Panelhistorico->Visible();
            if (mostra) {
                EXPECT_EQ(f.DBText4->Caption(), "PAGAMENTO A FORNECEDOR");
                Digita(f.DBEdit4, "102");
                ui::Application->UserFocus(f.DBEdit1);
                historico = Campo(custo.get(), "ID_HISTORICO") + "|" + Campo(custo.get(), "DESCRICAO_HISTORICO");
            }
        });
        EXPECT_EQ(mostra, k.mostra) << k.sql;
        if (mostra) {
            EXPECT_EQ(historico, "2|PAGAMENTO DE FRETE");
        }
    }
}

TEST_F(Custos, ASaveWithoutCommitmentIsRefusedAndAGoodOneIsStored) {
    TF* c = Custo();
    runner.Answer("Cadastre um empenho válido!", ui::mrOk);
    NoEditor(c, custo.get(), true, [&](TF& f) {
        Digita(f.DBEdit1, "40");
        ui::Application->UserClick(f.B_Grava);
        EXPECT_EQ(f.ActiveControl(), f.DBEdit3);
        Digita(f.DBEdit3, "4103");
        Digita(f.DBEdit2, "10");
        ui::Application->UserFocus(f.DBMemo1);
        EXPECT_EQ(f.L_Conta_Contabil->Caption(), "3102001 - MANUTENÇÃO E REPAROS");
        ui::Application->UserType(f.DBMemo1, "Reparo da prensa");
        ui::Application->UserClick(f.B_Grava);
    });
    EXPECT_EQ(Valor("SELECT VALOR || '|' || CODIGO_EMPENHO || '|' || CODIGO_OBJETO_CUSTO || '|' || OBSERVACAO"
                    " FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE CODIGO_EMPENHO = 4103"),
              "40|4103|10|Reparo da prensa");
    EXPECT_FALSE(database->InTransaction());
}

TEST_F(Custos, AClosedInvoiceShowsTheRowWithNothingToChange) {
    fechada = true;
    TF* c = Custo();
    NoEditor(c, custo.get(), false, [&](TF& f) {
        EXPECT_FALSE(f.DBEdit1->Enabled());
        EXPECT_FALSE(f.B_Grava->Enabled());
        EXPECT_FALSE(f.B_Novo->Enabled());
        EXPECT_TRUE(f.DBEdit3->ReadOnly());
        EXPECT_TRUE(f.DBEdit2->ReadOnly());
        EXPECT_FALSE(f.b_empenho->Enabled());
        EXPECT_EQ(f.DBText2->Caption(), "(4101) INSUMOS DE PRODUÇÃO");
    });
}

TEST_F(Custos, InReturnModeTheSaveStoresTheRowAtOnceAndTheTotalsAreRead) {
    devolucao = true;
    TF* c = Custo();
    custo->Insert();
    runner.OnForm("TF_Titulo_Pagar_Detalhe_Custo", [&](ui::Form& form) {
        auto& f = static_cast<TF&>(form);
        EXPECT_FALSE(f.B_Novo->Enabled());
        Digita(f.DBEdit1, "25");
        Digita(f.DBEdit3, "4101");
        Digita(f.DBEdit2, "20");
        ui::Application->UserClick(f.B_Grava);
    });
    c->MainTable = custo.get();
    c->ShowModal();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE VALOR = 25"), "1");
    EXPECT_EQ(Campo(total.get(), "VALOR_DISTRIBUIDO"),
              Valor("SELECT SUM(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 450011"));
}

}  // namespace
}  // namespace pagarteste
