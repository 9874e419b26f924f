// The editor's links to the company's operation as a clerk makes them: the
// product reception of the supplier's goods (only a free one of the company
// and the supplier's entity), the cattle purchase orders and the trip supply
// orders the invoice bills (written at once, one row by key), and the history
// of a purchase-order item.
#include <algorithm>

#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class EditorOrdens : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    }
    // The search shows its rows; the user picks the one whose `coluna` is
    // `escolhe`. What it offered is kept in `oferecidos`.
    void Pesquisa(const std::string& coluna, int escolhe) {
        oferecidos.clear();
        runner->OnForm("TF_PesquisaGlobal5", [this, coluna, escolhe](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidos.push_back(d.Query->FieldByName(coluna).AsString());
            ASSERT_TRUE(d.Query->Locate(coluna, {rtl::Variant(escolhe)}));
            ui::Application->UserClick(d.B_OK);
        });
    }
    std::vector<std::string> oferecidos;
};

// Receptions of company 1 and supplier 301's entity 501, and the ones that may not be taken.
TEST_F(EditorOrdens, OnlyAFreeReceptionOfTheCompanyAndTheSuppliersEntityIsOfferedOrAccepted) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITA_NUMERO_RECEPCAO = 1"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    struct Recepcao {
        int id, empresa, entidade, numero;
    };
    // 7101 free; 7102 carries an entered invoice's number and series; 7103 another entity;
    // 7104 another company; 7105 linked by invoice 9612.
    for (const Recepcao& r : {Recepcao{7101, 1, 501, 91001}, Recepcao{7102, 1, 501, 612},
                              Recepcao{7103, 1, 510, 91003}, Recepcao{7104, 2, 501, 91004},
                              Recepcao{7105, 1, 501, 91005}})
        Executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE,"
                " NUMERO_NOTA_ENTRADA, SERIE, DATA_RECEPCAO, NUMERO_ROMANEIO)"
                " VALUES (:id, :empresa, :entidade, :numero, '1', TO_DATE('05/11/2026', 'DD/MM/YYYY'), 'R-1')",
                {{"id", rtl::Variant(r.id)},
                 {"empresa", rtl::Variant(r.empresa)},
                 {"entidade", rtl::Variant(r.entidade)},
                 {"numero", rtl::Variant(r.numero)}});
    NovaNota(Nota(9612, 612));
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_RECEPCAO_PRODUTO = 7105 WHERE SEQUENCIAL_NOTA_ENTRADA = 9612");
    Lista(Nota(9611, 611));
    Altera([&](Editor& e) {
        ASSERT_TRUE(e.pnRecepcao->Visible());
        Pesquisa("Código Recepção", 7101);
        ui::Application->UserClick(e.SpeedButton7);
        EXPECT_EQ(oferecidos, std::vector<std::string>{"7101"});
        EXPECT_EQ(e.MainTable->FieldByName("ID_RECEPCAO_PRODUTO").AsInteger(), 7101);
        EXPECT_TRUE(runner->MessageTexts().empty());
        for (const char* refusada : {"7102", "7103", "7104", "7105"}) {
            runner->ClearRecord();
            Digita(e.DBEdit16, refusada, e.DBEdit2);
            EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Recepção do Produto não informada no Sistema!"})
                << refusada;
            EXPECT_TRUE(e.MainTable->FieldByName("ID_RECEPCAO_PRODUTO").IsNull()) << refusada;
        }
    });
    // The invoice that links 7105: re-entering it unchanged passes.
    Localiza(0, "612");
    ASSERT_EQ(NumerosListados(), std::vector<int>{612});
    Altera([&](Editor& e) {
        runner->ClearRecord();
        ui::Application->UserFocus(e.DBEdit16);
        ui::Application->UserFocus(e.DBEdit2);
        EXPECT_TRUE(runner->MessageTexts().empty());
        EXPECT_EQ(e.MainTable->FieldByName("ID_RECEPCAO_PRODUTO").AsInteger(), 7105);
    });
}

TEST_F(EditorOrdens, ACattleOrderIsLinkedAtOnceAndAnOrderTheInvoiceHoldsIsNotOfferedAgain) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_ORDEM_COMPRA_ANIMAIS = 1"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (8290, 'JOSE PECUARISTA', 1)");
    Executa("INSERT INTO KORVA_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE) VALUES (829, 8290)");
    Executa("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE)"
            " VALUES (8291, 'FAZENDA BOA VISTA', 8290)");
    // 8201 and 8204 offered (8204 is linked to another invoice); 8202 without value; 8203 held by this invoice.
    for (auto [id, valor] : {std::pair{8201, 500.0}, std::pair{8202, 0.0}, std::pair{8203, 700.0}, std::pair{8204, 900.0}})
        Executa("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE, ID_PROPRIEDADE_RURAL,"
                " VALOR_TOTAL, DATA_EMISSAO) VALUES (:id, 8290, 8291, :valor, TO_DATE('01/11/2026', 'DD/MM/YYYY'))",
                {{"id", rtl::Variant(id)}, {"valor", rtl::Variant(valor)}});
    Lista(Nota(9621, 621));
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO,"
            " SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO) VALUES (1, 9621, 8203)");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO,"
            " SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO) VALUES (2, 9622, 8204)");
    Altera([&](Editor& e) {
        ASSERT_TRUE(e.btnAdicionaOc->Enabled());
        EXPECT_EQ(e.qryOrdCompAnimais->FieldByName("PECUARISTA").AsString(), "JOSE PECUARISTA");
        Pesquisa("Número", 8201);
        ui::Application->UserClick(e.btnAdicionaOc);
        std::sort(oferecidos.begin(), oferecidos.end());
        EXPECT_EQ(oferecidos, (std::vector<std::string>{"8201", "8204"}));
        ASSERT_EQ(e.qryOrdCompAnimais->RecordCount(), 2);
        EXPECT_EQ(e.view_OrdCompAnimais->Columns(3)->Field()->DisplayText(), "700,00");
        // The first linked row is removed after the question.
        e.qryOrdCompAnimais->First();
        runner->Answer("Deseja excluir registro?", ui::mrYes);
        ui::Application->UserClick(e.btnExcluiOc);
    }, false);
    // Stored at once: the user leaves without saving the invoice.
    EXPECT_EQ(Valor("SELECT COUNT(*) || ':' || MIN(ID_ORDEM_COMPRA_GADO)"
                    "  FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO WHERE SEQUENCIAL_NOTA_ENTRADA = 9621"),
              "1:8201");
}

TEST_F(EditorOrdens, ASupplyLinkTakesOnlyTheChosenRowAndItsRemovalKeepsTheRow) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_ORDEM_ABASTECIMENTO = 1"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, SITUACAO, DATA_EMISSAO)"
            " VALUES (8301, 1, 'P', TO_DATE('03/11/2026', 'DD/MM/YYYY'))");
    struct Abastecimento {
        int id, codigo, fornecedor;
        const char* cancelamento;
        rtl::Variant nota;
    };
    // 8311 and 8312 share the code 55; 8313 is cancelled; 8314 of another supplier; 8315 taken.
    for (const Abastecimento& a :
         {Abastecimento{8311, 55, 301, nullptr, rtl::Null()}, Abastecimento{8312, 55, 301, nullptr, rtl::Null()},
          Abastecimento{8313, 56, 301, "04/11/2026", rtl::Null()}, Abastecimento{8314, 57, 310, nullptr, rtl::Null()},
          Abastecimento{8315, 58, 301, nullptr, rtl::Variant(9632)}})
        Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM,"
                " CODIGO_ORDEM_ABASTECIMENTO, CODIGO_FORNECEDOR, DATA_CANCELAMENTO, SEQUENCIAL_NOTA_ENTRADA)"
                " VALUES (:id, 8301, :codigo, :fornecedor, TO_DATE(:cancelamento, 'DD/MM/YYYY'), :nota)",
                {{"id", rtl::Variant(a.id)},
                 {"codigo", rtl::Variant(a.codigo)},
                 {"fornecedor", rtl::Variant(a.fornecedor)},
                 {"cancelamento", a.cancelamento ? rtl::Variant(std::string(a.cancelamento)) : rtl::Null()},
                 {"nota", a.nota}});
    Lista(Nota(9631, 631));
    auto ligadas = [&] {
        return Valor("SELECT COUNT(*) || ':' || MIN(ID_CTE_VIAGEM_ABASTECIMENTO) FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO"
                     " WHERE SEQUENCIAL_NOTA_ENTRADA = 9631");
    };
    Altera([&](Editor& e) {
        ASSERT_TRUE(e.grpOrdemAbastecimento->Visible());
        ASSERT_TRUE(e.btnAdicionaOrdemAbastecimento->Enabled());
        Pesquisa("Sequencial", 8312);
        ui::Application->UserClick(e.btnAdicionaOrdemAbastecimento);
        EXPECT_EQ(oferecidos, (std::vector<std::string>{"8311", "8312"}));
        EXPECT_EQ(ligadas(), "1:8312");
        ASSERT_EQ(e.Q_OrdemAbastecimento->RecordCount(), 1);
        EXPECT_EQ(e.view_OrdemAbastecimento->Columns(0)->Field()->DisplayText(), "00055");
        runner->Answer("Deseja remover a Ordem de Abastecimento selecionada?", ui::mrYes);
        e.MenuItem15->Click();
        EXPECT_EQ(e.Q_OrdemAbastecimento->RecordCount(), 0);
    }, false);
    EXPECT_EQ(ligadas(), "0:");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO WHERE ID_CTE_VIAGEM_ABASTECIMENTO = 8312"),
              "1");
}

}  // namespace
}  // namespace comandos_teste
