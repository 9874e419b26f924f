// The instalment generator as a clerk uses it from the payable detail: the
// source payable current in the detail's dataset, the count and due-date mode
// typed, "&OK" confirmed; then the store holds the series, or nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/database.h"
#include "platform/db/faults.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "tests/frame/banco_fixture.h"

namespace {

using korva::NumeroParcela;
using korva::TppReport;

TEST(NumeroDaParcela, PrefixInstalmentAndSuffix) {
    struct Caso {
        const char* origem;
        int i;
        const char* numero;
    };
    const Caso casos[] = {
        {"1234-1", 1, "1234-2"},   {"1234-1", 3, "1234-4"}, {"1234/1/A", 1, "1234-2/A"}, {"1234/1/A", 2, "1234-3/A"},
        {"1234", 1, "-1235"},      {"1234", 2, "-1236"},    {"NF-A", 1, "NF-1"},         {"NF-A", 2, "NF-2"},
        {"77-3-X-Y", 1, "77-4/X-Y"},
    };
    for (const Caso& c : casos) EXPECT_EQ(NumeroParcela(c.origem, c.i), c.numero) << c.origem << " " << c.i;
}

class Gerador : public frametest::BancoDeTeste {
protected:
    void SetUp() override {
        BancoDeTeste::SetUp();
        database->Execute(
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL)"
            " VALUES (7001, 1234, 1, 1000)");
        database->Execute(
            "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO,"
            " SEQUENCIAL_ESPECIE_TITULO, SEQUENCIAL_NOTA_ENTRADA, VALOR, ORIGEM, DATA_EMISSAO, DATA_VENCIMENTO,"
            " DATA_VENCIMENTO_ORIGINAL, CODIGO_EMPRESA_LOCAL, MODALIDADE_PAGAMENTO, NOSSO_NUMERO, OBSERVACAO)"
            " VALUES (5001, 1, 310, '1234-1', 1, 7001, 333.33, 'M', TO_DATE('05/01/2025', 'DD/MM/YYYY'),"
            " TO_DATE('10/01/2025', 'DD/MM/YYYY'), TO_DATE('10/01/2025', 'DD/MM/YYYY'), 1, '30', '991', 'parcelado')");
        database->Execute(
            "INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM,"
            " ID_CUSTO_TITULO_PAGAR) VALUES (5001, 11, 200, 'M', 1)");
        database->Execute(
            "INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM,"
            " ID_CUSTO_TITULO_PAGAR) VALUES (5001, 12, 133.33, 'M', 2)");
        Q_TituloPagar = std::make_unique<db::Query>("Data_Base");
        Q_TituloPagar->SQL.SetText("SELECT * FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5001");
        Q_TituloPagar->Open();
        DS = std::make_unique<db::DataSource>(Q_TituloPagar.get());
        runner = std::make_unique<ui::HeadlessRunner>();
        detalhe = new korva::TF_Titulo_Pagar_Detalhe(nullptr, DS.get());
        detalhe->MainTable = Q_TituloPagar.get();
        gerador = new korva::TF_GerarParcelasContasPagar(nullptr);
        gerador->Detalhe = detalhe;
        // As the detail's "Gerar Parcelas" prepares it.
        gerador->Edit1->Text = "1";
        gerador->cxDateEdit1->Date = Q_TituloPagar->FieldByName("DATA_VENCIMENTO_ORIGINAL").AsDateTime();
        gerador->AdrockRadioGroup1->ItemIndex = 2;
        gerador->FormShow(gerador);
    }
    void TearDown() override {
        gerador->Free();
        detalhe->Free();
        runner.reset();
        DS.reset();
        Q_TituloPagar.reset();
        BancoDeTeste::TearDown();
    }

    void Gera(int parcelas, bool confirma = true) {
        gerador->Edit1->Text = std::to_string(parcelas);
        runner->Answer("Confirma a criação das parcelas?", confirma ? ui::mrYes : ui::mrNo);
        ui::Application->UserClick(gerador->B_OK);
    }
    void Modo(int item) {
        ui::Application->UserAct(gerador->AdrockRadioGroup1, [&] { gerador->AdrockRadioGroup1->ClickItem(item); });
    }

    // "number due value origin" of the payables other than the source, by key.
    std::vector<std::string> Parcelas() {
        db::Query q("Data_Base");
        q.SQL.SetText(
            "SELECT NUMERO_TITULO || ' ' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || ' ' || TO_CHAR(VALOR) || ' ' ||"
            " ORIGEM FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR <> 5001 AND NUMERO_TITULO LIKE '1234-%'"
            " AND SEQUENCIAL_TITULO_PAGAR >= 1000 ORDER BY SEQUENCIAL_TITULO_PAGAR");
        q.Open();
        std::vector<std::string> r;
        for (q.First(); !q.Eof(); q.Next()) r.push_back(q.Fields(0).AsString());
        return r;
    }
    std::vector<double> Custos(double chave) {
        db::Query q("Data_Base");
        q.SQL.SetText("SELECT VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"
                      " ORDER BY ID_CUSTO_TITULO_PAGAR");
        q.ParamByName("K").SetAsFloat(chave);
        q.Open();
        std::vector<double> r;
        for (q.First(); !q.Eof(); q.Next()) r.push_back(q.Fields(0).AsFloat());
        return r;
    }

    std::unique_ptr<db::Query> Q_TituloPagar;
    std::unique_ptr<db::DataSource> DS;
    std::unique_ptr<ui::HeadlessRunner> runner;
    korva::TF_Titulo_Pagar_Detalhe* detalhe = nullptr;
    korva::TF_GerarParcelasContasPagar* gerador = nullptr;
};

TEST_F(Gerador, ProjectedDaysNumberTheSeriesAndTheLastTakesWhatIsLeftOfTheInvoice) {
    Gera(2);
    EXPECT_EQ(Parcelas(), (std::vector<std::string>{"1234-2 09/02/2025 333,33 M", "1234-3 11/03/2025 333,34 M"}));
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"Confirma a criação das parcelas?", "Parcelas geradas com sucesso !"}));
    EXPECT_EQ(gerador->Label7->Caption(), "333,34");
    // The last key is what the detail dialog shows afterwards.
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT MAX(SEQUENCIAL_TITULO_PAGAR), MAX(MODALIDADE_PAGAMENTO), MAX(NOSSO_NUMERO), MAX(OBSERVACAO),"
                  " MAX(USUARIO_CRIACAO) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR <> 5001");
    q.Open();
    EXPECT_EQ(gerador->v_new_sequencial, q.Fields(0).AsFloat());
    EXPECT_EQ(q.Fields(1).AsString(), "30");
    EXPECT_EQ(q.Fields(2).AsString(), "991");
    EXPECT_EQ(q.Fields(3).AsString(), "parcelado");
    EXPECT_FALSE(q.Fields(4).AsString().empty());
    // Each instalment's cost rows sum to its value; the difference on the last row.
    EXPECT_EQ(Custos(gerador->v_new_sequencial), (std::vector<double>{200, 133.34}));
}

TEST_F(Gerador, FixedDayKeepsTheMonthsLastDayAndFixedDateRepeatsTheBase) {
    database->Execute("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO_ORIGINAL = TO_DATE('31/01/2025', 'DD/MM/YYYY'),"
                  " SEQUENCIAL_NOTA_ENTRADA = NULL");
    Q_TituloPagar->Close();
    Q_TituloPagar->Open();
    gerador->cxDateEdit1->Date = rtl::EncodeDate(2025, 1, 31);
    Modo(1);
    EXPECT_TRUE(gerador->edtDiaFixo->Visible());
    EXPECT_FALSE(gerador->Edit2->Visible());
    Gera(2);
    Modo(0);
    EXPECT_TRUE(gerador->cxDateEdit1->Visible());
    EXPECT_EQ(gerador->cxDateEdit1->Date(), rtl::EncodeDate(2025, 1, 31));
    database->Execute("UPDATE KORVA_FIN.TITULO_PAGAR SET NUMERO_TITULO = '1234-10' WHERE SEQUENCIAL_TITULO_PAGAR = 5001");
    Q_TituloPagar->Close();
    Q_TituloPagar->Open();
    Gera(2);
    // Without an invoice no remainder: every instalment keeps the source value.
    EXPECT_EQ(Parcelas(), (std::vector<std::string>{"1234-2 28/02/2025 333,33 M", "1234-3 31/03/2025 333,33 M",
                                                    "1234-11 31/01/2025 333,33 M", "1234-12 31/01/2025 333,33 M"}));
}

TEST_F(Gerador, AForecastKeepsTheSourceValueAndTakesThePanelsCompanyAndEmission) {
    ui::Application->UserAct(gerador->cxRadioGroup1, [&] { gerador->cxRadioGroup1->ClickItem(1); });
    EXPECT_TRUE(gerador->Panel2->Visible());
    EXPECT_EQ(gerador->EditEmpresaLocal->Text(), "1");
    gerador->EditEmpresaLocal->Text = "";
    Gera(2);
    EXPECT_TRUE(Parcelas().empty());
    gerador->EditEmpresaLocal->Text = "2";
    gerador->cxDateEdit2->Date = rtl::EncodeDate(2025, 1, 6);
    Gera(2);
    EXPECT_EQ(Parcelas(), (std::vector<std::string>{"1234-2 09/02/2025 333,33 P", "1234-3 11/03/2025 333,33 P"}));
    EXPECT_EQ(runner->MessageTexts()[1], "É necessário informar a Empresa Local!  ");
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT DISTINCT CODIGO_EMPRESA_LOCAL, TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') FROM KORVA_FIN.TITULO_PAGAR"
                  " WHERE ORIGEM = 'P'");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), "2");
    EXPECT_EQ(q.Fields(1).AsString(), "06/01/2025");
}

TEST_F(Gerador, ATakenNumberOrAnEmptyCountWritesNothing) {
    database->Execute("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                  " NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, VALOR) VALUES (5002, 1, 310, '1234-4', 1, 10)");
    Gera(3);
    EXPECT_EQ(runner->MessageTexts().back(),
              "Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e "
              "empresa!");
    runner->ClearRecord();
    Gera(0);
    gerador->Edit1->Text = "";
    runner->Answer("Confirma a criação das parcelas?", ui::mrYes);
    ui::Application->UserClick(gerador->B_OK);
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"Confirma a criação das parcelas?", "Digite a quantidade de parcelas !",
                                        // leaving the emptied count, then the command's own check
                                        "Digite a quantidade de parcelas !", "Confirma a criação das parcelas?",
                                        "Digite a quantidade de parcelas !"}));
    EXPECT_EQ(Parcelas(), std::vector<std::string>{"1234-4  10 "});
}

TEST_F(Gerador, AFailureHalfWayLeavesTheStoreAsItWas) {
    const std::string contagem = "SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR";
    const std::string custos = "SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR";
    auto valor = [&](const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    const long long antes = valor(contagem), custosAntes = valor(custos);
    std::vector<std::string> falhas;
    ui::ExceptionHandlerScope erros([&](ui::Component*, const std::exception& e) { falhas.push_back(e.what()); });
    // Alone, and inside a transaction the caller holds with a row of its own.
    for (bool hospede : {false, true}) {
        SCOPED_TRACE(hospede ? "host" : "alone");
        falhas.clear();
        if (hospede) {
            database->StartTransaction();
            database->Execute("UPDATE KORVA_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = 4321 WHERE SEQUENCIAL_NOTA_ENTRADA = 7001");
        }
        {
            db::FaultInjector falha(*database);
            falha.FailWrite(4);  // the second instalment's insert, after the first one and its two cost rows
            Gera(3);
            EXPECT_EQ(falha.Commits(), 0);
        }
        EXPECT_EQ(falhas.size(), 1u);
        EXPECT_EQ(valor(contagem), antes);
        EXPECT_EQ(valor(custos), custosAntes);
        EXPECT_EQ(gerador->v_new_sequencial, 0);
        EXPECT_EQ(database->InTransaction(), hospede);
        if (!hospede) continue;
        // The host's change survived the command's failure, and is the host's to undo.
        EXPECT_EQ(valor("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 7001"), 4321);
        database->Rollback();
        EXPECT_EQ(valor("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 7001"), 1234);
    }
}

TEST_F(Gerador, CostRowsFollowTheInstalmentValueOnTheLastRow) {
    database->Execute("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR");
    database->Execute("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, VALOR,"
                  " ID_CUSTO_TITULO_PAGAR) VALUES (5001, 11, 60, 1)");
    database->Execute("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, VALOR,"
                  " ID_CUSTO_TITULO_PAGAR) VALUES (5001, 12, 40, 2)");
    gerador->CopiaCustosParcela(9001, 5001, 80);
    gerador->CopiaCustosParcela(9002, 5001, 30);
    EXPECT_EQ(Custos(9001), (std::vector<double>{60, 20}));
    EXPECT_EQ(Custos(9002), (std::vector<double>{60, -30}));
    // A payable that has its rows already gets none.
    gerador->CopiaCustosParcela(9002, 5001, 100);
    EXPECT_EQ(Custos(9002), (std::vector<double>{60, -30}));
}

}  // namespace

namespace {

// The detail dialog over a cached payables dataset selected by key, as the
// payables form gives it.
class Detalhe : public frametest::BancoDeTeste {
protected:
    void SetUp() override {
        BancoDeTeste::SetUp();
        database->Execute(
            "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO,"
            " SEQUENCIAL_ESPECIE_TITULO, VALOR, ORIGEM, DATA_VENCIMENTO_ORIGINAL, DESPESAS, ABATIMENTO)"
            " VALUES (5001, 1, 310, '88-1', 1, 500, 'M', TO_DATE('10/01/2025', 'DD/MM/YYYY'), 20, 5)");
        Q_TituloPagar = std::make_unique<db::Query>("Data_Base");
        Q_TituloPagar->SQL.SetText(
            "SELECT T.*, 0 VALOR_LIQUIDO, 0 VALOR_ATUALIZADO FROM KORVA_FIN.TITULO_PAGAR T"
            " WHERE T.SEQUENCIAL_TITULO_PAGAR = :chave");
        Q_TituloPagar->CachedUpdates = true;
        upd.ModifySQL.Add("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = :VALOR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
        Q_TituloPagar->UpdateObject = &upd;
        Q_TituloPagar->ParamByName("chave").SetAsFloat(5001);
        Q_TituloPagar->Open();
        DS = std::make_unique<db::DataSource>(Q_TituloPagar.get());
        runner = std::make_unique<ui::HeadlessRunner>();
        detalhe = new korva::TF_Titulo_Pagar_Detalhe(nullptr, DS.get());
        detalhe->MainTable = Q_TituloPagar.get();
    }
    void TearDown() override {
        if (korva::F_GerarParcelasContasPagar) korva::F_GerarParcelasContasPagar->Free();
        detalhe->Free();
        runner.reset();
        DS.reset();
        Q_TituloPagar.reset();
        BancoDeTeste::TearDown();
    }
    db::UpdateSql upd;
    std::unique_ptr<db::Query> Q_TituloPagar;
    std::unique_ptr<db::DataSource> DS;
    std::unique_ptr<ui::HeadlessRunner> runner;
    korva::TF_Titulo_Pagar_Detalhe* detalhe = nullptr;
};

TEST_F(Detalhe, GerarParcelasShowsTheLastInstalmentInEditOnDocumento) {
    runner->OnForm("TF_GerarParcelasContasPagar", [&](ui::Form& f) {
        auto& g = static_cast<korva::TF_GerarParcelasContasPagar&>(f);
        EXPECT_EQ(g.Edit1->Text(), "1");
        EXPECT_EQ(g.Label7->Caption(), "500,00");
        EXPECT_EQ(g.cxDateEdit1->Date(), rtl::EncodeDate(2025, 1, 10));
        EXPECT_EQ(g.AdrockRadioGroup1->ItemIndex(), 2);
        EXPECT_FALSE(g.Label5->Visible());
        g.Edit1->Text = "2";
        runner->Answer("Confirma a criação das parcelas?", ui::mrYes);
        ui::Application->UserClick(g.B_OK);
        f.Close();
    });
    detalhe->PageControl1->ActivePage = detalhe->TabSheet3;
    ui::Application->UserClick(detalhe->b_parcela);
    EXPECT_EQ(Q_TituloPagar->FieldByName("NUMERO_TITULO").AsString(), "88-3");
    EXPECT_EQ(Q_TituloPagar->State(), db::dsEdit);
    EXPECT_EQ(detalhe->PageControl1->ActivePage(), detalhe->TabSheet1);
    EXPECT_EQ(detalhe->gerou_parcela, 1);

    // An empty value: the message and nothing else.
    runner->ClearRecord();
    Q_TituloPagar->FieldByName("VALOR").Clear();
    ui::Application->UserClick(detalhe->b_parcela);
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Valor deve ser digitado !"});
}

TEST_F(Detalhe, RecarregaTituloTakesTheStoredRowAndSendsNothing) {
    database->Execute("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 650, OBSERVACAO = 'ocorrência' WHERE SEQUENCIAL_TITULO_PAGAR = 5001");
    db::FaultInjector contador(*database);
    detalhe->RecarregaTitulo();
    EXPECT_EQ(contador.Writes(), 0);
    EXPECT_EQ(Q_TituloPagar->FieldByName("VALOR").AsFloat(), 650);
    EXPECT_EQ(Q_TituloPagar->FieldByName("OBSERVACAO").AsString(), "ocorrência");
    // The server's updated value of the stored row.
    db::Query atualizado("Data_Base");
    atualizado.SQL.SetText("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(5001, TRUNC(SYSDATE)) FROM DUAL");
    atualizado.Open();
    EXPECT_GT(atualizado.Fields(0).AsFloat(), 0);
    EXPECT_EQ(Q_TituloPagar->FieldByName("VALOR_ATUALIZADO").AsFloat(), atualizado.Fields(0).AsFloat());
    EXPECT_FALSE(Q_TituloPagar->UpdatesPending());
    // A stored row that is gone changes nothing.
    database->Execute("DELETE FROM KORVA_FIN.TITULO_PAGAR");
    detalhe->RecarregaTitulo();
    EXPECT_EQ(Q_TituloPagar->FieldByName("VALOR").AsFloat(), 650);
}

TEST_F(Detalhe, ThePaymentHistoryPrintWithNationalSettlementsOnly) {
    detalhe->Q_Baixa->SQL.SetText("SELECT 0 ESTORNO, '*' CONCILIADO, TO_DATE('12/01/2025', 'DD/MM/YYYY') DATA,"
                                  " 1 CODIGO_TIPO_BAIXA, 'R$' CIFRA, 300 VALOR_BRUTO, 5 ACRESCIMOS, 0 DESCONTOS,"
                                  " 305 VALOR_LIQUIDO, 1 CODIGO_BANCO, '0001' CODIGO_AGENCIA, '1234-5' NUMERO_CONTA,"
                                  " 'DOC 77' DOCUMENTO, 'ANA' USUARIO, 195 VALOR_ABERTO FROM DUAL");
    detalhe->Q_Resumo->SQL.SetText(
        "SELECT 305 VALOR_LIQUIDADO_N, NULL VALOR_LIQUIDADO1_E, NULL VALOR_LIQUIDADO2_E FROM DUAL");
    // The clerk on the history tab; nothing to print first.
    detalhe->PageControl1->ActivePage = detalhe->TabSheet3;
    ui::Application->UserClick(detalhe->b_imprimir);
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Não há Dados para Imprimir! "});
    detalhe->Q_Baixa->Open();
    detalhe->Q_Resumo->Open();
    detalhe->LbEstrangeira1->Visible = false;
    detalhe->LbNacional->Caption = "Liquidado R$";
    int paginas = 0;
    auto previa = [&] {
        runner->OnForm("TF_Preview", [&](ui::Form& f) {
            auto& p = static_cast<report::PreviewForm&>(f);
            paginas = static_cast<int>(p.GetDocument().PageCount());
            if (paginas)
                report::SavePagePng(p.GetDocument().GetPage(0), 96, ::testing::TempDir() + "historico_pagamento.png");
            f.Close();
        });
    };
    previa();
    ui::Application->UserClick(detalhe->b_imprimir);
    EXPECT_EQ(paginas, 1);
    // The history grid's "Imprime" (Ctrl+P) prints the same.
    paginas = 0;
    EXPECT_EQ(detalhe->DBGrid4->PopupMenu(), detalhe->PopupMenuHistorico);
    EXPECT_EQ(detalhe->MenuItem6->ShortCut(), ui::TextToShortCut("Ctrl+P"));
    previa();
    ui::Application->UserMenu(detalhe->MenuItem6);
    EXPECT_EQ(paginas, 1);
    TppReport& r = *detalhe->RB_Relatorio;
    EXPECT_FALSE(r.FindComponent("ppLiquidadoE")->Enabled);
    EXPECT_FALSE(r.FindComponent("ppLabelLiquidadoE")->Enabled);
    EXPECT_NEAR(r.FindComponent("ppAberto")->Box.y, 0.8646 * 25.4, 1e-9);
    EXPECT_EQ(static_cast<report::Label*>(r.FindComponent("ppLabelLiquidadoN"))->Caption, "Liquidado R$");
    EXPECT_EQ(static_cast<report::Label*>(r.FindComponent("ppAberto"))->Caption, "195,00");
    EXPECT_EQ(static_cast<report::Label*>(r.FindComponent("ppLiquidadoN"))->Caption, "305,00");
}

}  // namespace
