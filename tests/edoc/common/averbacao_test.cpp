// The CT-e endorsement at the cargo insurer: the CT-e's insurance rows on
// the embedded store, the insurer's service played by a loopback HTTPS peer
// (ISO-8859-1 SOAP RPC/encoded), and the reading of its answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edoc/common/U_AverbacaoSeguro.h"
#include "edoc/common/U_AverbacaoSeguroATM.h"
#include "host/sandbox/pki.h"
#include "platform/db/database.h"
#include "support/loja.h"
#include "support/peer_seguradora.h"

using namespace korva;

namespace averbacao_teste {

const char* kXmlCTe =
    "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe><infCte "
    "Id=\"CTe35250311222333000181570010000000121000000129\"><ide><nCT>12</nCT><xObs>Frete São José 1º</xObs>"
    "</ide></infCte></CTe></cteProc>";
const char* kXmlCancelamento =
    "<procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><eventoCTe><infEvento>"
    "<chCTe>35250311222333000181570010000000121000000129</chCTe><nCT>12</nCT></infEvento></eventoCTe>"
    "</procEventoCTe>";

class Averbacao : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaVazia();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        seguradora.Start();
        antes = ConfiguracaoAverbacaoATM();
        ConfiguracaoAverbacaoATM() = {seguradora.Host(), peers::SharedPki().CaCert.string()};
        Executa("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM,"
                " USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE) VALUES (1, 'SEGURADORA DE CARGAS', 1, '10471',"
                " 'transportes.korva', 'atm-s3nha')");
        Executa("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE) VALUES (2, 'SEM WS', 0)");
    }
    void TearDown() override {
        ConfiguracaoAverbacaoATM() = antes;
        seguradora.Stop();
        database.reset();
        conn.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    // A CT-e with one insurance row.
    void CTe(int id, int tipo, int responsavel, const char* situacao, int seguradoraId) {
        Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, TIPO_CTE, SITUACAO, ARQUIVO_CTE, XML_CANCELAMENTO)"
                " VALUES (" + std::to_string(id) + ", 12, " + std::to_string(tipo) + ", 'A', '" + kXmlCTe + "', '" +
                kXmlCancelamento + "')");
        Executa("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL_SEGURO, SITUACAO_AVERBACAO,"
                " ID_SEGURADORA) VALUES (" + std::to_string(id) + ", " + std::to_string(id) + ", " +
                std::to_string(responsavel) + ", " + (situacao ? std::string("'") + situacao + "'" : "NULL") + ", " +
                std::to_string(seguradoraId) + ")");
    }
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    teste::PeerSeguradora seguradora;
    ConfiguracaoAverbacao antes;
};

}  // namespace averbacao_teste

using averbacao_teste::Averbacao;
using averbacao_teste::kXmlCancelamento;
using averbacao_teste::kXmlCTe;
using teste::PeerSeguradora;

TEST_F(Averbacao, TheCTeGoesToTheInsurerAndEachAnswerKindBecomesItsOutcome) {
    CTe(50, 0, 4, nullptr, 1);  // an empty endorsement situation counts as pending
    struct Caso {
        const char* nome;
        std::string resposta;
        TTipoRetorno tipo;
        const char* numero;
        const char* protocolo;
        const char* codigoErro;
        const char* descricao;
    } casos[] = {
        {"averbado", PeerSeguradora::Averbado("AVERBADO", "12", "999"), trAverbado, "12", "999", "", ""},
        {"já averbado (001)", PeerSeguradora::Erro("12", "001", "Documento já averbado.", "777"), trAverbado, "12",
         "777", "001", "Documento já averbado."},
        {"teste", PeerSeguradora::Averbado("TESTE", "12", "555"), trTeste, "12", "555", "", ""},
        {"averbado e teste", PeerSeguradora::Averbado("AVERBADO", "12", "998") + "<!-- <TESTE> -->", trAverbado, "12",
         "998", "", ""},
        {"recusado", PeerSeguradora::Erro("12", "550", "Valor da mercadoria acima do limite."), trErroAverbacao, "12",
         "", "550", "Valor da mercadoria acima do limite."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        seguradora.Roteiro(c.resposta);
        TXMLAverbacao r;
        ExecutaAverbacao(0, r, 50);
        EXPECT_EQ(r.tipoRetorno, c.tipo);
        EXPECT_EQ(r.XML, c.resposta);
        EXPECT_EQ(r.NumDoc, c.numero);
        EXPECT_EQ(r.SerieDoc, "1");
        EXPECT_EQ(r.CNPJEmissor, "11222333000181");
        EXPECT_EQ(r.ProtocoloAverbacao, c.protocolo);
        EXPECT_EQ(r.CodigoErro, c.codigoErro);
        EXPECT_EQ(r.DescCompletaErro, c.descricao);
        EXPECT_EQ(r.DataAverbacao.empty(), !*c.protocolo);
    }
    EXPECT_TRUE(seguradora.Violacoes().empty()) << seguradora.Violacoes()[0];
    // What crossed the wire: the four parts in order, the whole CT-e XML.
    const auto partes = seguradora.Partes();
    ASSERT_FALSE(partes.empty());
    ASSERT_EQ(partes[0].size(), 4u);
    EXPECT_EQ(partes[0][0], std::make_pair(std::string("usuario"), std::string("transportes.korva")));
    EXPECT_EQ(partes[0][1], std::make_pair(std::string("senha"), std::string("atm-s3nha")));
    EXPECT_EQ(partes[0][2], std::make_pair(std::string("codatm"), std::string("10471")));
    EXPECT_EQ(partes[0][3], std::make_pair(std::string("xmlCTe"), std::string(kXmlCTe)));
    const peers::RecordedRequest pedido = seguradora.Requests()[0];
    EXPECT_EQ(pedido.Header("SOAPAction"), "\"urn:ATMWebSvr#averbaCTe20\"");
    EXPECT_EQ(pedido.Header("Content-Type"), "text/xml; charset=ISO-8859-1");
}

TEST_F(Averbacao, TheServiceEndorsesOnceAndTheCancellationGoesThroughTheSameOperation) {
    CTe(51, 0, 4, "P", 1);
    TXMLAverbacao r;
    ExecutaAverbacao(0, r, 51);
    EXPECT_EQ(r.tipoRetorno, trAverbado);
    EXPECT_EQ(r.ProtocoloAverbacao, "999");
    // Sent again, the insurer answers that it was endorsed, with its protocol.
    ExecutaAverbacao(0, r, 51);
    EXPECT_EQ(r.tipoRetorno, trAverbado);
    EXPECT_EQ(r.CodigoErro, "001");
    EXPECT_EQ(r.ProtocoloAverbacao, "999");
    ExecutaAverbacao(1, r, 51);
    EXPECT_EQ(r.tipoRetorno, trAverbado);
    EXPECT_EQ(r.ProtocoloAverbacao, "1000");
    const auto partes = seguradora.Partes();
    ASSERT_EQ(partes.size(), 3u);
    EXPECT_EQ(partes[2][3].second, kXmlCancelamento);
    EXPECT_TRUE(seguradora.Violacoes().empty());
}

TEST_F(Averbacao, WithoutTheCarriersOwnInsuranceNothingIsCalled) {
    CTe(60, 0, 1, "P", 1);  // another party insures
    CTe(61, 3, 4, "P", 1);  // not a normal CT-e
    CTe(62, 0, 4, "C", 1);  // endorsement cancelled
    CTe(63, 0, 4, "P", 2);  // insurer without the web service
    struct Caso {
        int id;
        TTipoRetorno tipo;
    } casos[] = {{60, trNaoPossuiSeguradora}, {61, trNaoPossuiSeguradora}, {62, trNaoPossuiSeguradora},
                 {63, trNaoUtilizaWebService}, {64, trNaoPossuiSeguradora}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        TXMLAverbacao r;
        r.NumDoc = "anterior";
        ExecutaAverbacao(0, r, c.id);
        EXPECT_EQ(r.tipoRetorno, c.tipo);
        EXPECT_TRUE(r.NumDoc.empty());
        EXPECT_TRUE(r.XML.empty());
    }
    EXPECT_EQ(seguradora.Chamadas(), 0u);
    EXPECT_EQ(LerDadosAverbacao(64).retorno, -1);
    EXPECT_EQ(LerDadosAverbacao(63).retorno, 0);
}

TEST_F(Averbacao, AnAnswerThatCannotBeReadFailsTheCall) {
    CTe(70, 0, 4, "P", 1);
    const std::string casos[] = {
        // the kind is found in any case, the element only by its upper-case name
        "<Averbacao><averbado><numdoc>12</numdoc></averbado></Averbacao>",
        "<Averbacao><AVERBADO><NUMDOC>12</NUMDOC>",  // not well-formed
        "<Averbacao><Outro/></Averbacao>",           // an error answer without ERRO
    };
    for (const std::string& resposta : casos) {
        SCOPED_TRACE(resposta);
        seguradora.Roteiro(resposta);
        TXMLAverbacao r;
        EXPECT_ANY_THROW(ExecutaAverbacao(0, r, 70));
    }
    // A plain http address is refused before the password goes out.
    ConfiguracaoAverbacaoATM().Host = "http://127.0.0.1:" + std::to_string(1);
    TXMLAverbacao r;
    try {
        ExecutaAverbacao(0, r, 70);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("https"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("atm-s3nha"), std::string::npos);
    }
    ConfiguracaoAverbacaoATM().Host.clear();
    EXPECT_ANY_THROW(ExecutaAverbacao(0, r, 70));
    EXPECT_EQ(seguradora.Chamadas(), 3u);
}
