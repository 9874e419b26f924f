// The CF-e SAT client: a point-of-sale coupon on the embedded store, read
// through the named connection "Global_Library" (a second session on the
// same store), sent, queried and cancelled at a loopback SAT manager
// instance, and written back to the coupon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_SAT.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocCupom.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Campos.h"
#include "host/sandbox/pki.h"
#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/headless.h"
#include "support/loja.h"
#include "support/peer_sat.h"

using namespace korva;

namespace sat_teste {

// Each test gets its own empty store, seeded with one coupon, and its own loopback manager.
// Queries reach the main session by the name "Data_Base", while "Global_Library" leads to a second
// session on the same store. The CA bundle, the login and the named connection are process-wide,
// so SetUp sets them and TearDown undoes them for the next test.
class Sat : public ::testing::Test {
protected:
    // The order matters: connections come first because queries look them up by name, the instance
    // must run before its address goes into the PDV row, and the parameter query opens only once
    // that row exists.
    void SetUp() override {
        conn = teste::LojaVazia();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        // Adopt takes a raw pointer while conn keeps the ownership, so the wrapper has to be
        // destroyed before the connection. The same holds for pdv and sessaoPdv.
        database->Adopt(conn.get());
        sessaoPdv = conn->NewSession();
        pdv = std::make_unique<db::Database>("PDV_Teste", "ORACLE");
        pdv->Adopt(sessaoPdv.get());
        db::RegisterConnection("Global_Library", *pdv);
        // Started before the inserts, since the row of register 3 stores Ip() and Porta() as
        // SAT_IP and SAT_PORTA.
        instancia.Start();
        // The manager is reached over https, so the client must be given the test PKI's CA
        // certificate to accept the instance.
        CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        ConfiguracaoCookieSAT() = {instancia.Cnpj, instancia.Grupo, instancia.Usuario, instancia.Senha};
        // The amounts are tied together: 1.5 x 89.90 is 134.85, which equals the receipts 95.00 in
        // cash plus 39.85 by card. The change of 5 is stored apart from the cash receipt. Receipt
        // 3, for 10, has both a CRT and a CNC operation and must not show up in the text. Padded
        // names, accents, a NULL street number and punctuated registrations are there to exercise
        // the clean-up of each value.
        for (const std::string& sql : std::vector<std::string>{
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL)"
                 " VALUES (1, 'FRIGORIFICO KORVA', '99.888.777/0001-66', '254.123.987')",
                 "INSERT INTO KORVA_PDV.PARAMETROS (CODIGO_EMPRESA, SAT_DELIMITADOR, CNPJ_SOFTWARE_HOUSE,"
                 " IDENTIFICACAO_AMBIENTE_NFCE) VALUES (1, '|', '08723218000186', 2)",
                 "INSERT INTO KORVA_PDV.PARAMETRO_EMPRESA (CODIGO_EMPRESA, SAT_ID_MODELO_DOCUMENTO) VALUES (1, 59)",
                 "INSERT INTO KORVA_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, DESCRICAO, SAT_IP, SAT_PORTA, SAT_SERIE,"
                 " SAT_VERSAO, SAT_SIGN_AC, NFCE_IMPRESSORA, FORMA_IMPRESSAO) VALUES (3, 1, 'Caixa 3', '" +
                     instancia.Ip() + "', '" + instancia.Porta() +
                     "', '900001234', ' 0.08 ', 'SGR-SAT SISTEMA DE GESTAO', 'Elgin i9', 'E')",
                 "INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF) VALUES (10, ' SAO JOSE DO CEDRO ', 'SC')",
                 "INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('89930-000', 10)",
                 "INSERT INTO KORVA_PDV.CLIENTE (ID_CLIENTE, RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, CEP, UF)"
                 " VALUES (7, 'São José 1º Ë ü', ' Rua das Flores ', NULL, ' Centro ', '89930-000', 'SC')",
                 "INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, CODIGO_CEST)"
                 " VALUES (5, '0201.30.00', '17.084.00')",
                 "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA,"
                 " ID_CLASSIFICACAO_FISCAL) VALUES (1, 1001, 'Picanha Maturada', 'KG', 5)",
                 "INSERT INTO KORVA_PDV.CUPOM (ID_CUPOM, SEQUENCIAL_PDV, CODIGO_EMPRESA, NUMERO_CUPOM, CPF, ID_CLIENTE,"
                 " VALOR_APROXIMADO_TRIBUTOS, VALOR_TOTAL_TRIBUTOS, VALOR_TROCO)"
                 " VALUES (12345, 3, 1, 88, '12345678909', 7, 3.46, 9.99, 5)",
                 "INSERT INTO KORVA_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS, SEQUENCIAL_PRODUTO,"
                 " CODIGO_NATUREZA_OPERACAO, QUANTIDADE, VALOR_UNITARIO, VALOR_DESCONTO, VALOR_DESCONTO_VENDA,"
                 " VALOR_ACRESCIMO, VALOR_APROXIMADO_TRIBUTOS, ORIGEM, ICMS_CST, ICMS_ALIQUOTA, PIS_CST,"
                 " PIS_BASE_CALCULO, PIS_ALIQUOTA, COFINS_CST, COFINS_BASE_CALCULO, COFINS_ALIQUOTA)"
                 " VALUES (1, 12345, 1, 1, '5102', 1.5, 89.9, 0, 0, 0, 12.34, 9, '000', 17, '01', 134.85, 1.65,"
                 " '01', 134.85, 7.6)",
                 "INSERT INTO KORVA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, CODIGO_FORMA_PGTO_SEFAZ)"
                 " VALUES (1, 'DINHEIRO', '01')",
                 "INSERT INTO KORVA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, CODIGO_FORMA_PGTO_SEFAZ)"
                 " VALUES (2, 'CARTAO DE CREDITO', '03')",
                 "INSERT INTO KORVA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, ORIGEM,"
                 " VALOR) VALUES (1, 12345, 1, 'M', 95)",
                 "INSERT INTO KORVA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, ORIGEM,"
                 " VALOR) VALUES (2, 12345, 2, 'T', 39.85)",
                 "INSERT INTO KORVA_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO) VALUES (1, 2, 'CRT')",
                 // A card receipt whose operation was undone is not a payment.
                 "INSERT INTO KORVA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, ORIGEM,"
                 " VALOR) VALUES (3, 12345, 2, 'T', 10)",
                 "INSERT INTO KORVA_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO) VALUES (2, 3, 'CRT')",
                 "INSERT INTO KORVA_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO) VALUES (3, 3, 'CNC')"})
            Executa(sql);
        // This is the open row the tests hand to GerarTX2Sat and enviarCFESat. It is read here, so
        // a later UPDATE of the PDV row is not in it unless the query is opened again.
        parametros = std::make_unique<db::Query>(std::string("Data_Base"));
        parametros->SQL.SetText("SELECT FORMA_IMPRESSAO, NFCE_IMPRESSORA FROM KORVA_PDV.PDV WHERE SEQUENCIAL_PDV = 3");
        parametros->Open();
    }
    // Runs SetUp backwards: the query goes before its connection, the name is unregistered before
    // the object it refers to is destroyed, and each database wrapper goes before the session it
    // adopted.
    void TearDown() override {
        parametros.reset();
        ConfiguracaoCookieSAT() = {};
        CaBundleManagerEDoc().clear();
        instancia.Stop();
        db::UnregisterConnection("Global_Library");
        pdv.reset();
        sessaoPdv.reset();
        database.reset();
        conn.reset();
    }
    // Runs on the main session, the one `database` adopted, so a statement issued between
    // StartTransaction and Rollback on `database` belongs to that transaction.
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    // Returns the first column of the first row as text. It uses the same session as Executa and
    // thus sees its changes at once. Callers that need to tell NULL apart wrap the column in NVL.
    std::string Valor(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        q.Open();
        return Texto(q.Fields(0));
    }
    // The owning connections are declared ahead of the wrappers that hold raw pointers to them.
    // Members are destroyed in reverse order, so this stays right even if TearDown did not run to
    // its end; keep the order when adding fields.
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Connection> sessaoPdv;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Database> pdv;
    std::unique_ptr<db::Query> parametros;
    teste::PeerSat instancia;
};

const char* kTX2Cupom =
    "Formato=tx2\r\nIdIntegracao=12345\r\nINCLUIR\r\n"
    "versaoDadosEnt_A03=0.08\r\nCNPJ_B11=22222222222222\r\nsignAC_B12=SGR-SAT SISTEMA DE GESTAO\r\n"
    "numeroCaixa_B14=003\r\nCNPJ_C02=11111111111111\r\nIE_C12=111111111111\r\nIM_C13=\r\ncRegTribISSQN_C15=\r\n"
    "indRatISSQN_C16=N\r\nCNPJ_E02=\r\nCPF_E03=12345678909\r\nXNOME_E04=Sao Jose 1. E u\r\n"
    "xLgr_G02=Rua das Flores\r\nnro_G03=S/N\r\nxBairro_G05=Centro\r\nxMun_G06=Sao Jose Do Cedro\r\nUF_G07=SC\r\n"
    "vCFeLei12741_W22=3.46\r\n"
    "INCLUIRITEM\r\nnItem_H02=1\r\ncProd_I02=1001\r\nxProd_I04=Picanha Maturada\r\nNCM_I05=02013000\r\n"
    "CEST_I05C=1708400\r\nCFOP_I06=5102\r\nuCom_I07=KG\r\nqCom_I08=1.5000\r\nvUnCom_I09=89.90\r\nindRegra_I11=A\r\n"
    "VITEM12741_M02=12.34\r\nOrig_N06=0\r\nCST_N07=00\r\npICMS_N08=17.00\r\nCST_Q07=01\r\nvBC_Q08=134.85\r\n"
    "pPIS_Q09=0.0165\r\nCST_S07=01\r\nvBC_S08=134.85\r\npCOFINS_S09=0.0760\r\nSALVARITEM\r\n"
    "INCLUIRPARTE=PAGAMENTO\r\ncMP_WA03=03\r\nvMP_WA04=39.85\r\nSALVARPARTE=PAGAMENTO\r\n"
    "INCLUIRPARTE=PAGAMENTO\r\ncMP_WA03=01\r\nvMP_WA04=100.00\r\nSALVARPARTE=PAGAMENTO\r\n"
    "Impressora=Elgin i9\r\nSALVAR\r\n";

}  // namespace sat_teste

using sat_teste::kTX2Cupom;
using sat_teste::Sat;

// Environment 2 replaces the software house's and the company's registrations with repeated
// digits, so the stored ones must be absent from the first text. Accents are folded as well, "1º"
// turning into "1." and "Ë ü" into "E u".
TEST_F(Sat, TheCouponsTextInTheTestEnvironmentCarriesTheFixedRegistrationsAndPlainLetters) {
    TSAT sat(12345, tcDBE);
    TNFCe cupom;
    cupom.id_NFCe = 12345;
    sat.GerarTX2Sat(0, cupom, *parametros, nullptr);
    EXPECT_EQ(cupom.NFCe.Text(), kTX2Cupom);
    // In production the company's own registrations go instead.
    Executa("UPDATE KORVA_PDV.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFCE = 1");
    // The same TSAT is used on purpose: the environment has to be read when the text is generated,
    // not kept from construction. B11 now comes from CNPJ_SOFTWARE_HOUSE, and C02 and IE_C12 from
    // the EMPRESA row without their punctuation.
    sat.GerarTX2Sat(0, cupom, *parametros, nullptr);
    const std::string texto = cupom.NFCe.Text();
    EXPECT_NE(texto.find("\r\nCNPJ_B11=08723218000186\r\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("\r\nCNPJ_C02=99888777000166\r\n"), std::string::npos);
    EXPECT_NE(texto.find("\r\nIE_C12=254123987\r\n"), std::string::npos);
}

// Covers the optional blocks being left out altogether, not written empty. The client row is still
// linked to the coupon; only the CPF on the coupon marks the buyer as unidentified.
TEST_F(Sat, AnUnidentifiedClientWithoutItemsOrReceiptsGivesOnlyTheHeader) {
    Executa("UPDATE KORVA_PDV.CUPOM SET CPF = '00000000000'");
    Executa("DELETE FROM KORVA_PDV.CUPOM_ITEM");
    Executa("DELETE FROM KORVA_PDV.CUPOM_RECEBIMENTO");
    Executa("UPDATE KORVA_PDV.CLIENTE SET CEP = NULL");  // no client check for such a coupon
    TSAT sat(12345, tcDBE);
    TNFCe cupom;
    cupom.id_NFCe = 12345;
    sat.GerarTX2Sat(0, cupom, *parametros, nullptr);
    const std::string texto = cupom.NFCe.Text();
    // XNOME_E04 directly after CNPJ_E02 proves that no CPF_E03 line stands between them. The text
    // is streamed so that a failure shows what was generated.
    EXPECT_NE(texto.find("\r\nCNPJ_E02=\r\nXNOME_E04="), std::string::npos) << texto;
    EXPECT_EQ(texto.find("CPF_E03"), std::string::npos);
    EXPECT_EQ(texto.find("_G0"), std::string::npos);
    EXPECT_EQ(texto.find("INCLUIRITEM"), std::string::npos);
    EXPECT_EQ(texto.find("INCLUIRPARTE"), std::string::npos);
    // With no items and no payments, the tax total is followed at once by the printer line and the
    // closing SALVAR.
    EXPECT_NE(texto.find("vCFeLei12741_W22=3.46\r\nImpressora=Elgin i9\r\nSALVAR\r\n"), std::string::npos);
}

// The checks sit in TSAT's constructor, so a badly configured register fails before a text is
// built or a request leaves. Each case blanks one column and expects the message for that column
// alone.
TEST_F(Sat, TheRegisterAndTheClientMustBeConfiguredBeforeAnythingIsRead) {
    // The CEP case complains about the state although CLIENTE.UF still holds 'SC': the state is
    // taken through the CEP and its city, so clearing the CEP is enough to lose it.
    struct Caso {
        const char* ajuste;
        const char* mensagem;
    } casos[] = {
        {"UPDATE KORVA_PDV.PDV SET SAT_PORTA = NULL",
         "Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT."},
        {"UPDATE KORVA_PDV.PARAMETROS SET SAT_DELIMITADOR = NULL",
         "O delimitador de campo utilizado na leitura do arquivo de retorno não está configurado na "
         "korva_pdv.parametros campo sat_delimitador."},
        {"UPDATE KORVA_PDV.PARAMETROS SET CNPJ_SOFTWARE_HOUSE = NULL", "O CNPJ da Software House não está parametrizado."},
        {"UPDATE KORVA_PDV.PDV SET SAT_VERSAO = NULL", "A versão do SAT utilizado não está parametrizada."},
        {"UPDATE KORVA_PDV.PARAMETRO_EMPRESA SET SAT_ID_MODELO_DOCUMENTO = NULL",
         "O modelo de documento utilizado para o SAT não está parametrizado."},
        {"UPDATE KORVA_PDV.PDV SET SAT_SIGN_AC = NULL", "A assinatura do SAT não está parametrizada."},
        {"UPDATE KORVA_PDV.CLIENTE SET CEP = NULL",
         "A UF do cliente não foi informada. Por favor verifique se o CEP do cliente está cadastrado."},
        {"UPDATE KORVA_PDV.CLIENTE SET BAIRRO = NULL",
         "O bairro do cliente não foi informado. Por favor verifique se o bairro está informado no cadastro do "
         "cliente."},
        {"UPDATE KORVA_PDV.CLIENTE SET ENDERECO = NULL",
         "O endereço do cliente não foi informado. Por favor verifique se o endereço está informado no cadastro do "
         "cliente."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        // Rolling back after each case restores the seeded row, so the next case again has exactly
        // one setting missing and cannot be caught by an earlier check.
        database->StartTransaction();
        Executa(c.ajuste);
        try {
            TSAT sat(12345, tcBDE);  // the main database's twin sees the uncommitted change
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message, c.mensagem);
        }
        database->Rollback();
    }
    // F_SAT is a global that the client fills, so a constructor that throws has to leave it null;
    // no destructor runs for an object that was never completed.
    EXPECT_EQ(F_SAT, nullptr);  // a refused client leaves no container behind
    EXPECT_TRUE(instancia.Requests().empty());
    // No connection registered under the name: it says which.
    db::UnregisterConnection("Global_Library");
    // tcDBE is the choice that goes through the registered name, unlike the tcBDE used in the
    // loop. TearDown unregisters the name a second time, so that call has to tolerate a name
    // already gone.
    try {
        TSAT sat(12345, tcDBE);
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "A conexão \"Global_Library\" não está registrada.");
    }
}

// One call to enviarCFESat makes three requests in a fixed order: the send, the query that
// confirms the authorisation, and the print. The result and the coupon row are filled along the
// way.
TEST_F(Sat, ASentCouponIsQueriedAuthorisedAndPrintedOnTheManagersPrinter) {
    TNFCe cupom;
    cupom.id_NFCe = 12345;
    TRetornoManager r;
    {
        TSAT sat(12345, tcDBE);
        // The inner scope destroys the client before F_SAT is checked. `r` is declared outside it
        // so that the answer outlives the client.
        r = sat.enviarCFESat(0, cupom, *parametros, nullptr);
    }
    EXPECT_EQ(F_SAT, nullptr);
    // The streamed Violacoes()[0] is evaluated only when the expectation fails, hence only when
    // the list has an element.
    EXPECT_TRUE(instancia.Violacoes().empty()) << instancia.Violacoes()[0];
    EXPECT_EQ(r.situacao, "A");
    EXPECT_EQ(r.codigoRetorno, "100");
    EXPECT_EQ(r.descricaoRetorno, "Autorizado o uso da CFe pelo SAT.");
    EXPECT_EQ(r.numero_documento, "4512");
    const std::string chave = instancia.Cupons.at("12345").chave;
    EXPECT_EQ(r.chaveAcesso, chave);
    EXPECT_EQ(instancia.Cupons.at("12345").tx2, kTX2Cupom);
    // The text sent is also kept on the coupon, unchanged from what the instance received.
    EXPECT_EQ(Valor("SELECT TXT2 FROM KORVA_PDV.CUPOM"), kTX2Cupom);
    // The columns are joined into one string so that a single comparison covers the whole
    // write-back.
    EXPECT_EQ(Valor("SELECT SITUACAO || ';' || CHAVE_ACESSO || ';' || NUMERO_DOCUMENTO || ';' || SERIE_NFE ||"
                    " ';' || TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_PDV.CUPOM"),
              "A;" + chave + ";4512;900001234;05/03/2025 10:20:30");
    const auto pedidos = instancia.Requests();
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].Header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_FALSE(pedidos[0].HasHeader("Content-Encoding"));
    EXPECT_EQ(pedidos[0].Body.find('\r'), std::string::npos);  // one encoded line
    EXPECT_EQ(pedidos[1].Target,
              "/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=idintegracao=12345");
    // FORMA_IMPRESSAO 'E' leads to printing on the manager's side, with NFCE_IMPRESSORA naming the
    // printer; the 'P' case below downloads a PDF instead.
    EXPECT_EQ(pedidos[2].QueryValue("ModoImpressao"), "impressora");
    EXPECT_EQ(pedidos[2].QueryValue("Impressora"), "Elgin i9");
    EXPECT_EQ(pedidos[2].QueryValue("quantidade"), "1");
}

// Follows one coupon from authorised to cancelled. The query writes the status to the coupon,
// while CancelarCFESAT only reports what the SAT answered.
TEST_F(Sat, TheQueryAuthorisesOnceAndTheCancellationOnlyOnItsOwnStatus) {
    // Places an authorised coupon in the instance without sending it, so the status "A" can only
    // come from the query.
    instancia.Cupons["12345"] = {"", "CFe35250399888777000166590009000012340045120", "4512", "06000"};
    Executa("UPDATE KORVA_PDV.CUPOM SET DATA_AUTORIZACAO = TO_DATE('04/03/2025 08:00:00', 'DD/MM/YYYY HH24:MI:SS')");
    TSAT sat(12345, tcDBE);
    TRetornoManager r = sat.ConsultarCFeSAT();
    EXPECT_EQ(r.situacao, "A");
    // One was stored already: it stays.
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_PDV.CUPOM"),
              "04/03/2025 08:00:00");

    struct Caso {
        const char* chave;
        const char* situacao;
        const char* descricao;
    } casos[] = {
        {"CFe00000000000000000000000000000000000000000", "",
         "\r Problema ao Cancelar CFe pelo SAT. \r07001: |Chave de acesso nao encontrada"},
        {"CFe35250399888777000166590009000012340045120", "C", "|Cupom cancelado com sucesso"},
    };
    // The unknown key goes first and yields an empty status with the SAT's code and text in the
    // description. The real key then changes the instance's own record, which the later query
    // depends on.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        TRetornoManager cancelamento = sat.CancelarCFESAT(c.chave, "Cliente desistiu da compra");
        EXPECT_EQ(cancelamento.situacao, c.situacao);
        EXPECT_EQ(cancelamento.descricaoRetorno, c.descricao);
        // The cancellation is still the last request, so no query follows it by itself. The body
        // is compared in encoded form, with "=" sent as %3D.
        EXPECT_EQ(instancia.Requests().back().Body, std::string("chavenota%3D") + c.chave);
    }
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_PDV.CUPOM"), "A");  // the caller stores the cancellation
    // This second query is what brings the cancellation into the coupon row: the status goes from
    // A to C and the code from 100 to 101.
    r = sat.ConsultarCFeSAT();
    EXPECT_EQ(r.situacao, "C");
    EXPECT_EQ(r.codigoRetorno, "101");
    EXPECT_EQ(r.descricaoRetorno, "Cancelamento Homologado pelo SAT.");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_PDV.CUPOM"), "C");
    // The justification is not sent.
    for (const auto& p : instancia.Requests()) EXPECT_EQ(p.Body.find("desistiu"), std::string::npos);
}

// Three bad answers are told apart by their shape, and none of them may change the coupon's
// status.
TEST_F(Sat, AnswersThatCannotBeReadFailWithTheirOwnMessage) {
    // With '|' configured, an answer split by ';' holds no delimiter at all and is reported as a
    // mismatch. The word "exception" is recognised in any letter case, and the message is what
    // follows the second delimiter, after a space; later delimiters stay in it, as in
    // "SAT|detalhe". An empty answer has its own text.
    struct Caso {
        const char* resposta;
        const char* mensagem;
    } casos[] = {
        {"CFe352503;CFe;06000;59;2025-03-05;10:20:30;4512;x;1;ok",
         "O Delimitador de arquivo, para documentos do tipo CFE, configurado no sitema está diferente do "
         "Delimitador configurado no NeverStop, por favor verifique."},
        {"eXcEpTiOn|500|Falha de comunicacao com o SAT|detalhe", " Falha de comunicacao com o SAT|detalhe"},
        {"", "Problema ao Consultar CFe no SAT: O retorno não foi preenchido pelo SAT"},
    };
    TSAT sat(12345, tcDBE);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        // Each queued answer serves one request, so the queue is empty after the loop and the next
        // query gets the instance's own reply.
        instancia.Enqueue(c.resposta);
        try {
            sat.ConsultarCFeSAT();
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message, c.mensagem);
        }
    }
    EXPECT_THROW(sat.ConsultarCFeSAT(), TRegistroNaoEncontrado);  // the instance never got it
    EXPECT_EQ(Valor("SELECT NVL(SITUACAO, '-') FROM KORVA_PDV.CUPOM"), "-");
    // Without the configured login nothing goes out.
    const size_t antes = instancia.Requests().size();
    // One empty field is enough to refuse, and the client was built while the login was complete,
    // so the login is checked at each call and not only at construction.
    ConfiguracaoCookieSAT().Senha.clear();
    try {
        sat.ConsultarCFeSAT();
        ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message,
                  "Os dados de acesso ao Gerenciador e-Doc do SAT (CNPJ, grupo, usuário e senha) não estão configurados.");
    }
    EXPECT_EQ(instancia.Requests().size(), antes);
}

// In this mode the manager only returns the address of a PDF; the client fetches the file itself
// and passes it to the local executor with the verb "print".
TEST_F(Sat, APdfPrintDownloadsTheCouponsPdfAndHandsItToThePrinter) {
    // ImprimirCFE is not given the parameter query, which was opened while the row said 'E', so
    // the print form has to come from the client's own reading of the register.
    Executa("UPDATE KORVA_PDV.PDV SET FORMA_IMPRESSAO = 'P'");
    std::vector<std::pair<std::string, std::string>> entregues;
    // The replacement captures `entregues` by reference, so the former executor must be put back
    // before this test ends. The bytes are read inside the callback, which makes the check
    // independent of how long the file is kept.
    ExecutorArquivo antes = DefineExecutorArquivo([&](const std::string& verbo, const std::string& arquivo) {
        entregues.emplace_back(verbo, rtl::ReadFileBytes(arquivo));
    });
    std::string url;
    {
        TSAT sat(12345, tcDBE);
        url = sat.ImprimirCFE("CFe35250399888777000166590009000012340045120");
    }
    DefineExecutorArquivo(antes);
    EXPECT_EQ(url, "https://127.0.0.1:" + instancia.Porta() + "/pdf/CFe35250399888777000166590009000012340045120.pdf");
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_EQ(entregues[0].first, "print");
    EXPECT_EQ(entregues[0].second, "%PDF-1.4 CFe35250399888777000166590009000012340045120.pdf");
    const auto pedidos = instancia.Requests();
    // The first request asks for the print, the second fetches the file from the address in the
    // reply.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].QueryValue("ModoImpressao"), "PDF");
    // The PDF's own address gets no login.
    EXPECT_FALSE(pedidos[1].HasHeader("Cookie"));
    EXPECT_TRUE(instancia.Violacoes().empty());
}

// ---- the coupon engine's CF-e operations over this SAT client

namespace sat_teste {

// Puts the coupon engine on top of the same store and instance, so the tests can check its log
// lines, its message boxes and the coupon's status alongside the requests it causes.
class SatCupom : public Sat {
protected:
    void SetUp() override {
        // The base comes first so the engine is created with the connections and the login in
        // place; TearDown destroys the engine before the base takes them away.
        Sat::SetUp();
        motor = std::make_unique<TeDocCupom>(TelaCupom{});
    }
    void TearDown() override {
        motor.reset();
        Sat::TearDown();
    }
    // Counts over the instance's whole history, not since the last call. A test that sends more
    // than once has to compare with an earlier count.
    size_t Envios() {
        size_t n = 0;
        for (const auto& p : instancia.Requests())
            if (p.Method == "POST" && p.Path == "/ManagerAPIWeb/nfce/envia") ++n;
        return n;
    }
    size_t Cancelamentos() {
        size_t n = 0;
        for (const auto& p : instancia.Requests())
            if (p.Path == "/ManagerAPIWeb/nfce/cancela") ++n;
        return n;
    }
    std::string Situacao() { return Valor("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 12345"); }
    // The line that is `texto`, or else the first that holds it.
    const ui::ColorLog::Line* Linha(const ui::ColorLog& fita, const std::string& texto) {
        for (const auto& l : fita.AllLines())
            if (l.Text == texto) return &l;
        // A text that begins with a space must match a whole line, so the indentation is checked
        // too. Other texts may be found inside a longer line, as "Problema ao Cancelar CFe pelo
        // SAT." is.
        for (const auto& l : fita.AllLines())
            if (l.Text.find(texto) != std::string::npos && texto.rfind(" ", 0) != 0) return &l;
        return nullptr;
    }
    std::unique_ptr<TeDocCupom> motor;
    // Records the engine's message boxes instead of showing them. The record grows until
    // ClearRecord is called.
    ui::HeadlessRunner runner;
};

const TFormaEmissao kNormalSat{1, "Normal", ""};
const TFormaEmissao kContingenciaSat{9, "Contingencia Offline", "Sem internet"};

}  // namespace sat_teste

using sat_teste::kContingenciaSat;
using sat_teste::kNormalSat;
using sat_teste::SatCupom;

// The query before the resend keeps a coupon from being issued twice when the SAT has authorised
// it but the store does not show that. Both paths have to end in status A.
TEST_F(SatCupom, TheResendAsksTheSatFirstAndSendsOnlyWhatItDoesNotKnow) {
    struct Caso {
        const char* nome;
        const char* situacao;  // the coupon's before
        bool conhecido;        // the SAT already authorised it
        size_t envios;
    } casos[] = {
        {"already authorised", "D", true, 0},
        {"left in processing by an interrupted send", "P", false, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this, the second case would still find the coupon placed by the first and would
        // send nothing.
        instancia.Cupons.clear();
        if (c.conhecido) instancia.Cupons["12345"] = {"", "CFe35250311222333000181590001234545110000 1", "4511", "06000"};
        Executa(std::string("UPDATE KORVA_PDV.CUPOM SET SITUACAO = '") + c.situacao + "' WHERE ID_CUPOM = 12345");
        const size_t antes = Envios();
        ui::ColorLog fita(nullptr);
        EXPECT_TRUE(motor->ReenviarCFe(&fita, kNormalSat, TeCFE, "CAIXA3", 12345));
        EXPECT_EQ(Envios() - antes, c.envios);
        EXPECT_EQ(Situacao(), "A");
        if (c.envios) {
            // The log tells the two paths apart: a real send reports the authorisation, whereas a
            // coupon already known reports only the update.
            EXPECT_NE(Linha(fita, "      Autorizado o uso da CFe"), nullptr);
        } else {
            EXPECT_NE(Linha(fita, "   Atualização realizada!"), nullptr);
        }
    }
}

TEST_F(SatCupom, ACfeTheSatDoesNotAuthoriseIsGreenInContingencyAndRedInNormalEmission) {
    struct Caso {
        TFormaEmissao forma;
        ui::TColor cor;
    } casos[] = {{kContingenciaSat, ui::clGreen}, {kNormalSat, ui::clRed}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.forma.descricao);
        const std::string chave = "CFe35250311222333000181590001234545120000 1";
        // Two answers are queued because the engine sends and then queries. The send reports
        // 06000, but the query reports 07000, and the result follows the query: status C. The log
        // colour then depends only on the form of emission.
        instancia.Enqueue("135250004512|" + chave + "|06000|Emitido com sucesso + conteudo notas.");
        instancia.Enqueue(chave + "|CFe|07000|59|2025-03-05|10:20:30|4512|000123456|1|Cupom cancelado no SAT");
        ui::ColorLog fita(nullptr);
        TRetornoManager r;
        motor->EnviarCFeSAT(&fita, c.forma, r, TeCFE, 12345);
        EXPECT_EQ(r.situacao, "C");
        const auto* l = Linha(fita, "      Cancelamento Homologado pelo SAT.");
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Color, c.cor);
        EXPECT_EQ(l->Style, ui::fsBold);
        EXPECT_EQ(fita.AllLines().back().Text, "   ----------------------------------------");
    }
}

// The coupon is really sent first, since the engine refuses to cancel one that is not in status A
// and the instance must know its key.
TEST_F(SatCupom, TheCancellationStaysOnlyWhenTheSatCancels) {
    ui::ColorLog envio(nullptr);
    TRetornoManager r;
    motor->EnviarCFeSAT(&envio, kNormalSat, r, TeCFE, 12345);
    ASSERT_EQ(Situacao(), "A");
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 12345");
    struct Caso {
        const char* nome;
        std::string chave;
        const char* situacao;
        const char* linha;
        ui::TColor cor;
    } casos[] = {
        {"a key the SAT does not know", "CFe00000000000000000000000000000000000000000", "A",
         "Problema ao Cancelar CFe pelo SAT.", ui::clRed},
        {"the coupon's key", chave, "C", "      Evento Registrado e Vinculado a CFe!", ui::clGreen},
    };
    // The refused key has to come before the good one: it must leave status A, which the second
    // cancellation needs in order to start.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ui::ColorLog fita(nullptr);
        motor->CancelarCFe(c.chave, "Cliente desistiu", TeCFE, "CAIXA3", &fita, 12345);
        EXPECT_EQ(Situacao(), c.situacao);
        const auto* l = Linha(fita, c.linha);
        ASSERT_NE(l, nullptr) << fita.Text();
        EXPECT_EQ(l->Color, c.cor);
    }
    EXPECT_EQ(Valor("SELECT CANCELAMENTO_MOTIVO || ' ' || CANCELAMENTO_USER FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 12345"),
              "Cliente desistiu CAIXA3");
}

// Two refusals made by the engine alone: a coupon with no status, then an authorised one whose
// cash has been closed. Both only show a message, and the SAT receives no cancellation.
TEST_F(SatCupom, ACouponNotAuthorisedIsNotCancelledAndAClosedCashRefusesBeforeAnythingIsWritten) {
    ui::ColorLog fita(nullptr);
    motor->CancelarCFe("CFe1", "Cliente desistiu", TeCFE, "CAIXA3", &fita, 12345);
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!"});
    // Both columns are still NULL, each giving one '-', so the reason was not stored before the
    // status check.
    EXPECT_EQ(Valor("SELECT NVL(SITUACAO, '-') || NVL(CANCELAMENTO_MOTIVO, '-') FROM KORVA_PDV.CUPOM"
                    " WHERE ID_CUPOM = 12345"),
              "--");
    EXPECT_EQ(Cancelamentos(), 0u);

    // The coupon is two days old and register 3 was closed one day ago, so the closing falls after
    // the coupon and blocks its cancellation even though the status now allows it.
    Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'A', CRIACAO_DATA = SYSDATE - 2 WHERE ID_CUPOM = 12345");
    Executa("INSERT INTO KORVA_PDV.FECHAMENTO (ID_FECHAMENTO, SEQUENCIAL_PDV, DATA_FECHAMENTO) VALUES (1, 3, SYSDATE - 1)");
    // Drops the first refusal from the record, so the next comparison sees only the message about
    // the closed cash.
    runner.ClearRecord();
    motor->CancelarCFe("CFe1", "Cliente desistiu", TeCFE, "CAIXA3", &fita, 12345);
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Ocorreu um erro durante o cancelamento do Cupom! "
                                                              "Fechamento de caixa já realizado."});
    EXPECT_EQ(Situacao(), "A");
    EXPECT_EQ(Cancelamentos(), 0u);
}
