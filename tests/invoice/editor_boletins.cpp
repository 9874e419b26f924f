// A customer's return documented by occurrence bulletins: the clerk links
// the bulletins on the data tab; the search offers only the free bulletins
// of the company and of the customer (or its head office), the first one
// names the customer and the goods value, further ones add to it and a
// removal takes the value back.
#include <algorithm>

#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class EditorBoletins : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 32");
        // The demo's own bulletins aside.
        Executa("DELETE FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV");
        // Customer 402 is a branch of customer 401's head office.
        Executa("UPDATE KORVA_FIN.CLIENTE SET CGC_MATRIZ = '98765432000110' WHERE CODIGO_CLIENTE = 402");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (9101, 'SALAME')");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (9102, 'LINGUICA')");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO,"
                " CODIGO_CLIENTE) VALUES (9201, 1, 5501, 9301, 401)");
        // 9401: two items of 0.004 kg at 1.00 and 3 units at 2.50; 9402: 40.00.
        Boletim(9401, 1, 401, "P", 0);
        Item(94011, 9401, 9101, rtl::Variant("KG"), 0.004, 0, 1.00);
        Item(94012, 9401, 9101, rtl::Variant(), 0.004, 0, 1.00);
        Item(94013, 9401, 9102, rtl::Variant("UN"), 0, 3, 2.50);
        Boletim(9402, 1, 402, "I", 0);
        Item(94021, 9402, 9102, rtl::Variant("UN"), 0, 16, 2.50);
        // Not offered: another company, taken, a redelivery.
        Boletim(9403, 2, 401, "I", 0);
        Boletim(9404, 1, 401, "I", 1);
        Boletim(9405, 1, 401, "R", 0);
        NotaTeste n = Nota(9501, 95010);
        n.categoria = 32;
        Lista(n);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = NULL, CODIGO_CLIENTE = 401,"
                " TOTAL_PRODUTOS = 0, VALOR_TOTAL = 0, DATA_EMISSAO = NULL"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = 9501");
    }
    void Boletim(int id, int empresa, int cliente, const char* operacao, int tomado) {
        Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                " OPERACAO, NOTA_ENTRADA, SEQUENCIAL_PEDIDO, GERA_RECEPCAO_FISICA)"
                " VALUES (:id, :empresa, :cliente, :operacao, :tomado, 9301, 1)",
                {{"id", rtl::Variant(id)},
                 {"empresa", rtl::Variant(empresa)},
                 {"cliente", rtl::Variant(cliente)},
                 {"operacao", rtl::Variant(std::string(operacao))},
                 {"tomado", rtl::Variant(tomado)}});
    }
    void Item(int id, int bo, int produto, const rtl::Variant& unidade, double peso, double quantidade, double preco) {
        Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
                " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, CODIGO_UNIDADE_MEDIDA, PESO, QUANTIDADE, VALOR_UNITARIO)"
                " VALUES (:id, :bo, :produto, :unidade, :peso, :quantidade, :preco)",
                {{"id", rtl::Variant(id)},
                 {"bo", rtl::Variant(bo)},
                 {"produto", rtl::Variant(produto)},
                 {"unidade", unidade},
                 {"peso", rtl::Variant(peso)},
                 {"quantidade", rtl::Variant(quantidade)},
                 {"preco", rtl::Variant(preco)}});
    }
    // The user clicks "+" and picks `escolhe` from the search; the numbers offered come back.
    std::vector<int> Adiciona(Editor& e, int escolhe) {
        std::vector<int> oferecidos;
        runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidos.push_back(static_cast<int>(d.Query->FieldByName("Número").AsInteger()));
            ASSERT_TRUE(d.Query->Locate("Número", {rtl::Variant(escolhe)}));
            ui::Application->UserClick(d.B_OK);
        });
        e.SpeedButton8Click(e.SpeedButton8);
        return oferecidos;
    }
    std::string Vinculo(int bo) {
        return Valor("SELECT COALESCE(SEQUENCIAL_NOTA_ENTRADA, 0) || '/' || COALESCE(NOTA_ENTRADA, 0)"
                     " FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = " +
                     std::to_string(bo));
    }
};

TEST_F(EditorBoletins, BulletinsAddUpTheGoodsValueAndARemovalTakesItsShareBack) {
    Altera([&](Editor& e) {
        if (e.MainTable->State() != db::dsEdit) e.MainTable->Edit();
        // The first bulletin: only the free ones of company 1 and of the head office are offered.
        std::vector<int> oferecidos = Adiciona(e, 9401);
        std::sort(oferecidos.begin(), oferecidos.end());
        EXPECT_EQ(oferecidos, (std::vector<int>{9401, 9402}));
        // 0.008 kg at 1.00 rounded as one group, plus 3 x 2.50.
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("TOTAL_PRODUTOS").AsFloat(), 7.51);
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_CLIENTE").AsInteger(), 401);
        EXPECT_FALSE(e.MainTable->FieldByName("DATA_EMISSAO").IsNull());
        EXPECT_EQ(Vinculo(9401), "9501/1");
        EXPECT_EQ(e.Q_BO->RecordCount(), 1);

        // A second bulletin of 40.00 adds to it.
        Adiciona(e, 9402);
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("TOTAL_PRODUTOS").AsFloat(), 47.51);
        EXPECT_EQ(e.Q_BO->RecordCount(), 2);

        // Removing it: the link cleared at once, its value taken back, IBS and CBS 0.
        ASSERT_TRUE(e.Q_BO->Locate("ID_BOLETIM_OCORRENCIA_DEV", {rtl::Variant(9402)}));
        runner->Answer("Deseja excluir o registro selecionado?", ui::mrYes);
        e.SpeedButton9->Enabled = true;
        e.SpeedButton9Click(e.SpeedButton9);
        EXPECT_NEAR(e.MainTable->FieldByName("TOTAL_PRODUTOS").AsFloat(), 7.51, 1e-9);
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("VALOR_TOTAL_IBS").AsFloat(), 0);
        EXPECT_EQ(Vinculo(9402), "0/0");
        EXPECT_EQ(e.Q_BO->RecordCount(), 1);
        e.MainTable->Cancel();
    }, false);
}

}  // namespace
}  // namespace comandos_teste
