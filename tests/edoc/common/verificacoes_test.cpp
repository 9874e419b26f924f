// The receivable and return checks of both e-document screens and the
// intermediary lookups of the coupon texts, on the embedded store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edoc/common/U_eDocCategoriaPDV.h"
#include "edoc/common/U_eDocTX2MDFe.h"
#include "edoc/common/U_eDocVerificacoes.h"
#include "frame/U_KORVA.h"
#include "platform/db/database.h"
#include "platform/rtl/datetime.h"
#include "support/loja.h"

using namespace korva;

namespace verificacoes_teste {

class Verificacoes : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaVazia();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
    }
    void TearDown() override {
        database.reset();
        conn.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    void Titulo(int seq, double valor, double pago, bool baixado) {
        Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_PAGO, DATA_BAIXA) VALUES (" +
                std::to_string(seq) + ", " + std::to_string(valor) + ", " + std::to_string(pago) + ", " +
                (baixado ? "TRUNC(SYSDATE)" : "NULL") + ")");
    }
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

TEST_F(Verificacoes, UmCTeSoTemTituloRecebidoQuandoAlgoFoiPago) {
    Titulo(1, 500, 0, false);
    Titulo(2, 300, 0, false);
    Executa("INSERT INTO KORVA_FIS.CTE_TITULO_RECEBER (ID_CTE, SEQUENCIAL_TITULO_RECEBER) VALUES (40, 1)");
    Executa("INSERT INTO KORVA_FIS.CTE_TITULO_RECEBER (ID_CTE, SEQUENCIAL_TITULO_RECEBER) VALUES (40, 2)");
    EXPECT_FALSE(ctePossuiTituloRecebido(40));
    // One partial payment is enough.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET VALOR_PAGO = 120.5 WHERE SEQUENCIAL_TITULO_RECEBER = 2");
    EXPECT_TRUE(ctePossuiTituloRecebido(40));
    EXPECT_FALSE(ctePossuiTituloRecebido(41));
}

TEST_F(Verificacoes, OsTitulosDasNotasDaChave9) {
    // Nothing listed: nothing open and nothing without a slip.
    EXPECT_TRUE(semTitulosEmAberto());
    EXPECT_FALSE(existemTitulosSemBoleto());
    Titulo(1, 500, 500, true);
    Titulo(2, 300, 0, false);
    Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
            " SEQUENCIAL_NOTA_SAIDA) VALUES (1, 1, 70)");
    Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
            " SEQUENCIAL_NOTA_SAIDA) VALUES (2, 2, 71)");
    Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER)"
            " VALUES (1, 1)");
    InsereClausulaIn(9, rtl::Variant(70));
    EXPECT_TRUE(semTitulosEmAberto());
    EXPECT_FALSE(existemTitulosSemBoleto());
    InsereClausulaIn(9, rtl::Variant(71));
    EXPECT_FALSE(semTitulosEmAberto());
    EXPECT_TRUE(existemTitulosSemBoleto());
}

TEST_F(Verificacoes, UmBoletimDeOcorrenciaNoPedidoDaNota) {
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO)"
            " VALUES (70, 700, 9000)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO)"
            " VALUES (71, 701, 9001)");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
            " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (1, 1, 9000)");
    EXPECT_TRUE(VerificaBO(700));
    EXPECT_FALSE(VerificaBO(701));
    EXPECT_FALSE(VerificaBO(702));
}

TEST_F(Verificacoes, OIntermediarioDaCategoriaDoCupom) {
    Executa("INSERT INTO KORVA_PDV.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, UTILIZA_INTERMEDIADOR,"
            " CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL) VALUES (5, 'DELIVERY APP', 1, '33444555000166', 'LOJA-7')");
    Executa("INSERT INTO KORVA_PDV.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (6, 'BALCAO')");
    Executa("INSERT INTO KORVA_PDV.CUPOM (ID_CUPOM, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (10, 5)");
    Executa("INSERT INTO KORVA_PDV.CUPOM (ID_CUPOM) VALUES (11)");
    EXPECT_EQ(categoriaPedidoCupom(10), 5);
    EXPECT_EQ(categoriaPedidoCupom(11), 0);
    EXPECT_EQ(categoriaPedidoCupom(12), 0);
    EXPECT_EQ(cnpjIntermediadorCategoriaPDV(5), "33444555000166");
    EXPECT_EQ(identificacaoPerfilCategoriaPDV(5), "LOJA-7");
    // No intermediary: an empty CNPJ and profile.
    EXPECT_EQ(cnpjIntermediadorCategoriaPDV(6), "");
    EXPECT_EQ(identificacaoPerfilCategoriaPDV(6), "");
    EXPECT_EQ(cnpjIntermediadorNFe(12345), "");
    EXPECT_EQ(identificacaoPerfilNFe(12345), "");
}

TEST_F(Verificacoes, UmaNotaTecnicaQueComecaEm01012021NaoEstaEmVigor) {
    Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO) VALUES (5, 1, '58')");
    struct Caso {
        const char* data;
        bool vigente;
    } casos[] = {{"TO_DATE('01/01/2021', 'DD/MM/YYYY')", false},
                 {"TO_DATE('02/01/2021', 'DD/MM/YYYY')", true},
                 {"SYSDATE + 1/24", false}};
    for (const Caso& c : casos) {
        Executa("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA");
        Executa(std::string("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE,"
                            " DATA_VIGENCIA) VALUES ('2021.001', '1.01', '58', 'P', ") +
                c.data + ")");
        EXPECT_EQ(notaTecnica2021001Vigente(5, ""), c.vigente) << c.data;
    }
}

}  // namespace verificacoes_teste
