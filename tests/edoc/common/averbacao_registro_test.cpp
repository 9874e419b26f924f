// The endorsement run after a CT-e operation: each CT-e of the selection
// goes to the loopback insurer in its current situation, the answer is
// recorded on its insurance row, the trip order's insurance rows and the
// insurance of its MDF-e, and the cancellations left pending are retried
// within the insurer's day limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edoc/common/U_AverbacaoSeguroATM.h"
#include "edoc/common/U_eDocAverbacaoCTe.h"
#include "host/sandbox/pki.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/loja.h"
#include "support/peer_seguradora.h"

using namespace korva;
using teste::PeerSeguradora;

namespace {

const char* kXmlCTeRegistro =
    "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe><infCte "
    "Id=\"CTe35250311222333000181570010000000121000000129\"><ide><nCT>12</nCT></ide></infCte></CTe></cteProc>";
const char* kXmlCancelamentoRegistro =
    "<procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><eventoCTe><infEvento>"
    "<chCTe>35250311222333000181570010000000121000000129</chCTe><nCT>12</nCT></infEvento></eventoCTe></procEventoCTe>";

class RegistroAverbacao : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        seguradora.Start();
        antes = ConfiguracaoAverbacaoATM();
        ConfiguracaoAverbacaoATM() = {seguradora.Host(), peers::SharedPki().CaCert.string()};
        // Insurer 1 endorses through the service and retries pending
        // cancellations for 5 days; insurer 3 is another of the trip's.
        Executa("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM,"
                " USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE, BO_ENVIAR_AVERBACAO_PENDENTE, NUMERO_DIA_ENVIO)"
                " VALUES (1, 'SEGURADORA DE CARGAS', 1, '10471', 'transportes.korva', 'atm-s3nha', 1, 5)");
        Executa("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE) VALUES (3, 'OUTRA', 0)");
    }
    void TearDown() override {
        ConfiguracaoAverbacaoATM() = antes;
        seguradora.Stop();
        database.reset();
        conn.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        const rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "<null>" : v.AsString();
    }
    // CT-e `id` (number 12) issued `dias` days ago, with the carrier's own
    // insurance at insurer 1; on trip order `id`+1 insured by insurers 1
    // and 3; carried by MDF-e `id`+2 with one insurance row.
    void CTe(int id, const char* situacao, const char* averbacao, int dias = 0) {
        const std::string i = std::to_string(id);
        Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, TIPO_CTE, SITUACAO, DATA_EMISSAO, ARQUIVO_CTE,"
                " XML_CANCELAMENTO) VALUES (" + i + ", 12, 0, '" + situacao + "', TRUNC(SYSDATE) - " +
                std::to_string(dias) + ", '" + kXmlCTeRegistro + "', '" + kXmlCancelamentoRegistro + "')");
        Executa("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL_SEGURO, SITUACAO_AVERBACAO,"
                " ID_SEGURADORA, NUMERO_AVERBACAO, XML_RETORNO_AVERBACAO) VALUES (" + i + ", " + i + ", 4, " +
                (averbacao ? std::string("'") + averbacao + "'" : std::string("NULL")) + ", 1, " +
                (averbacao ? "'777', '<Averbacao/>'" : "NULL, NULL") + ")");
        Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (" +
                std::to_string(id + 1) + ", 1, " + i + ")");
        for (int s : {1, 3})
            Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO_SEGURO (ID_CTE_VIAGEM_PEDIDO_SEGURO, ID_CTE_VIAGEM_PEDIDO,"
                    " ID_SEGURADORA) VALUES (" + std::to_string(id * 10 + s) + ", " + std::to_string(id + 1) + ", " +
                    std::to_string(s) + ")");
        Executa("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CTE) VALUES (" +
                std::to_string(id + 2) + ", " + std::to_string(id + 2) + ", " + i + ")");
        Executa("INSERT INTO KORVA_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE) VALUES (" + std::to_string(id + 2) + ", " +
                std::to_string(id + 2) + ")");
    }
    // The run on the CT-e `ids`, as a screen's operation makes it.
    void Averba(const std::vector<int>& ids) {
        std::string lista = "0";
        for (int id : ids) lista += ", " + std::to_string(id);
        db::Query selecao("Data_Base");
        selecao.SQL.SetText("SELECT ID_CTE, SITUACAO, NUMERO_DOCUMENTO FROM KORVA_FIS.CTE WHERE ID_CTE IN (" + lista +
                            ") ORDER BY ID_CTE");
        selecao.Open();
        averbarSeguroCTes(selecao, [this](const std::string& t, ui::TColor c) { linhas.emplace_back(t, c); });
    }
    std::string Seguro(int id, const char* coluna) {
        return Valor(std::string("SELECT ") + coluna + " FROM KORVA_FIS.CTE_SEGURO WHERE ID_CTE = " + std::to_string(id));
    }
    std::string AverbacoesMDFe(int id) {
        return Valor("SELECT COUNT(*) FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO = " +
                     std::to_string(id + 2));
    }
    bool Logou(const std::string& texto, ui::TColor cor) {
        for (const auto& [t, c] : linhas)
            if (t == texto && c == cor) return true;
        return false;
    }

    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    PeerSeguradora seguradora;
    ConfiguracaoAverbacao antes;
    std::vector<std::pair<std::string, ui::TColor>> linhas;
};

}  // namespace

TEST_F(RegistroAverbacao, AnEndorsementIsRecordedOnTheCTeTheTripOrderOfItsInsurerAndTheMDFeOnce) {
    CTe(100, "A", nullptr);
    seguradora.Roteiro(PeerSeguradora::Averbado("AVERBADO", "12", "4711"));
    Averba({100});
    EXPECT_EQ(Seguro(100, "SITUACAO_AVERBACAO"), "A");
    EXPECT_EQ(Seguro(100, "ORIGEM_AVERBACAO"), "A");
    EXPECT_EQ(Seguro(100, "NUMERO_AVERBACAO"), "4711");
    EXPECT_EQ(Seguro(100, "USUARIO_AVERBACAO"), "DEMO");
    EXPECT_EQ(Seguro(100, "TO_CHAR(DATA_AVERBACAO, 'DD/MM/YYYY HH24:MI:SS')"), "05/03/2025 10:20:30");
    EXPECT_NE(Seguro(100, "XML_RETORNO_AVERBACAO").find("<PROTOCOLONUMERO>4711<"), std::string::npos);
    // The trip order's row of the same insurer only.
    EXPECT_EQ(Valor("SELECT NUMERO_AVERBACAO FROM KORVA_FIS.CTE_VIAGEM_PEDIDO_SEGURO WHERE ID_CTE_VIAGEM_PEDIDO_SEGURO = 1001"),
              "4711");
    EXPECT_EQ(Valor("SELECT NUMERO_AVERBACAO FROM KORVA_FIS.CTE_VIAGEM_PEDIDO_SEGURO WHERE ID_CTE_VIAGEM_PEDIDO_SEGURO = 1003"),
              "<null>");
    EXPECT_EQ(AverbacoesMDFe(100), "1");
    EXPECT_TRUE(Logou("Averbação Seguro. CTe 12 Averbado com Sucesso! Protocolo Averbação: 4711", ui::clGreen));
    // The same number again: the MDF-e keeps its one row.
    seguradora.Roteiro(PeerSeguradora::Averbado("AVERBADO", "12", "4711"));
    Averba({100});
    EXPECT_EQ(AverbacoesMDFe(100), "1");
    EXPECT_FALSE(database->InTransaction());
}

TEST_F(RegistroAverbacao, ARefusalMarksThePendingStateAndAnEarlierEndorsementCodeLeavesTheRowAlone) {
    struct Caso {
        const char* nome;
        std::string resposta;
        const char* situacao;
        const char* linha;
    } casos[] = {
        {"refused", PeerSeguradora::Erro("12", "550", "Valor acima do limite."), "P",
         "Averbação Seguro. CTe 12. Erro: 550 | Valor acima do limite."},
        {"endorsed before, no protocol", PeerSeguradora::Erro("12", "001", "Documento já averbado."), "<null>",
         "Averbação Seguro. CTe 12. Erro: 001 | Documento já averbado."},
    };
    int id = 200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        CTe(id, "A", nullptr);
        linhas.clear();
        seguradora.Roteiro(c.resposta);
        Averba({id});
        EXPECT_EQ(Seguro(id, "SITUACAO_AVERBACAO"), c.situacao);
        EXPECT_EQ(Seguro(id, "NUMERO_AVERBACAO"), "<null>");
        EXPECT_EQ(AverbacoesMDFe(id), "0");
        EXPECT_TRUE(Logou(c.linha, ui::clRed));
        id += 10;
    }
}

TEST_F(RegistroAverbacao, ACancellationTakesTheNumberOffTheMDFeAndPendingOnesAreRetriedWithinTheDayLimit) {
    // CT-e 300 was endorsed as 777 and is cancelled now.
    CTe(300, "C", "A");
    Executa("INSERT INTO KORVA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, NUMERO_AVERBACAO)"
            " VALUES (1, 302, '777')");
    // Cancellations left pending by an earlier run: 3 and 9 days old.
    CTe(400, "C", "P", 3);
    CTe(500, "C", "P", 9);
    // The insurer numbers its answers from 999 on.
    Averba({300});
    EXPECT_EQ(Seguro(300, "SITUACAO_AVERBACAO"), "C");
    EXPECT_EQ(Seguro(300, "NUMERO_AVERBACAO"), "999");
    EXPECT_EQ(Seguro(300, "USUARIO_CANCELAMENTO"), "DEMO");
    EXPECT_NE(Seguro(300, "XML_RETORNO_CANCELAMENTO").find("<PROTOCOLONUMERO>999<"), std::string::npos);
    // The MDF-e no longer declares the cancelled endorsement 777.
    EXPECT_EQ(AverbacoesMDFe(300), "0");
    EXPECT_TRUE(Logou("Averbação Seguro. CTe 12 Cancelamento Averbação com Sucesso! Protocolo Averbação: 999",
                      ui::clGreen));
    // The second pass: only the one within the insurer's 5 days.
    EXPECT_EQ(Seguro(400, "SITUACAO_AVERBACAO"), "C");
    EXPECT_EQ(Seguro(500, "SITUACAO_AVERBACAO"), "P");
    EXPECT_EQ(seguradora.Chamadas(), 2u);
    EXPECT_TRUE(seguradora.Violacoes().empty());
}

TEST_F(RegistroAverbacao, ACTeWithoutTheCarriersInsuranceOrStillInTypingIsNotSent) {
    CTe(600, "A", nullptr);
    Executa("UPDATE KORVA_FIS.CTE_SEGURO SET RESPONSAVEL_SEGURO = 0 WHERE ID_CTE = 600");
    CTe(700, "D", nullptr);
    Averba({600, 700});
    EXPECT_EQ(seguradora.Chamadas(), 0u);
    EXPECT_TRUE(linhas.empty());
    EXPECT_EQ(Seguro(600, "SITUACAO_AVERBACAO"), "<null>");
}
