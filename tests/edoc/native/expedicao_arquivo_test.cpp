// The expedition file of the in-process screen's load tab, written by the
// writer both screens share: a client's ";" layout ("P") byte for byte as
// the golden file says, one notification with its own attachment per
// invoicing address, and an inactive layout refused in red.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class ExpedicaoArquivoNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (6200, 6200,"
                " 1)");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ID_ENTIDADE_DEST, DATA_EMISSAO)"
                " VALUES (6201, 1, 1, 1, 'A', 1, 5000, '1', 'CLIENTE', 10, 97801, TO_DATE('10/12/2026', 'DD/MM/YYYY'))");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (6201, 1, 5000, 6201, 6200, 78001)");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (7811, 811,"
                " 'COSTELA SUINA CONGELADA')");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (7812, 812,"
                " 'BACON')");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, PRECO_UNITARIO, MODO_EMBARQUE) VALUES (978011, 78001, 7811,"
                " 12.5, 12.5, NULL, 'L')");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, PRECO_UNITARIO, MODO_EMBARQUE) VALUES (978012, 78001, 7812,"
                " 100, 3, 7.25, 'L')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (97801, 'FRIGORIFICO CLIENTE LTDA')");
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ID_ENTIDADE, ENVIAR_ARQUIVO_EXPEDICAO_EMAIL,"
                " ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (97801, 'FRIGORIFICO CLIENTE LTDA', 97801, 1, 787)");
        for (auto [id, email] : {std::pair{978011, "compras@cliente.com.br"}, std::pair{978012, "fiscal@cliente.com.br"}})
            Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL) VALUES (" +
                    std::to_string(id) + ", '" + email + "', 97801, 'FA')");
        Executa("INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, ID_PROCESSO_NOTIFICACAO, MENSAGEM) VALUES (781,"
                " 'Expedicao do pedido <numero_pedido>', 7, 'Segue o arquivo da expedicao.')");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 781 WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, ATIVO, EXPEDICAO, FORMATO)"
                " VALUES (787, 1, 1, 'P')");
        const char* campos[][3] = {
            {"NUMERO_NOTA", "Nota", "999999"},
            {"DATA_EMISSAO", "Data Emissao", "yyyy-mm-dd"},
            {"DESCRICAO_PRODUTO", "Produto \"Cliente\"", "XXXXXXXXXXXXXXXXXXXX"},
            {"PESO", "Peso", "999,99"},
            {"QUANTIDADE", "Quantidade", "000,00"},
            {"PRECO_UNITARIO", "Preco", "999,99"},
            {"HORA_EXPEDICAO", "Hora Expedicao", "hh24:mi"},
            {"ROTULO", "Texto Fixo Origem", "KORVA SC"},
            {"NOME_DEST FROM DUAL --", "Invalido", "X"},
        };
        int ordem = 1;
        for (const auto& c : campos)
            Executa("INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, CAMPO, DESCRICAO, FORMATO,"
                    " ID_LAYOUT_ARQUIVO_EXP_REC, ORDEM) VALUES (" + std::to_string(78700 + ordem) + ", '" + c[0] +
                    "', '" + c[1] + "', '" + c[2] + "', 787, " + std::to_string(ordem) + ")"),
                ++ordem;
    }
    // The load's note selected, its expedition file made; the log.
    std::string Envia() {
        std::string log;
        NoRomaneio(6200, [&](TF_eDoc_Nativo& t) {
            ui::Application->UserClick(t.b_SelecionarTodos);
            t.enviarArquivosExpedicao(t.selecionarNFe());
            log = t.RichProgresso->Text();
        });
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        return log;
    }
    std::vector<std::string> Anexos() {
        std::vector<std::string> r;
        auto st = conn->Prepare(
            "SELECT N.DESTINATARIO, A.NOME_ARQUIVO, A.ANEXO FROM KORVA.NOTIFICACAO N"
            " JOIN KORVA.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO ORDER BY N.DESTINATARIO");
        st->Execute();
        while (st->Fetch()) {
            const rtl::Bytes b = st->Value(2).AsBytes();
            r.push_back(st->Value(0).AsString() + " " + st->Value(1).AsString() + " " + std::string(b.begin(), b.end()));
        }
        return r;
    }
};

TEST_F(ExpedicaoArquivoNativo, TheClientsLayoutGoesToEachAddressAsTheGoldenFileSays) {
    const std::string log = Envia();
    EXPECT_NE(log.find("Envio de email com o Layout da Expedição finalizado."), std::string::npos) << log;
    std::ifstream in(std::string(KORVA_TEST_DATA) + "/edoc/expedicao/layout_p.txt", std::ios::binary);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(Anexos(), (std::vector<std::string>{"compras@cliente.com.br EXPEDICAO_NF5000.txt " + golden.str(),
                                                  "fiscal@cliente.com.br EXPEDICAO_NF5000.txt " + golden.str()}));
}

// A text layout is written in the Windows code page: an accented product
// name is one byte a letter, and a fixed-position line keeps its width.
TEST_F(ExpedicaoArquivoNativo, TextLayoutsAreWrittenInTheWindowsCodePage) {
    Executa("UPDATE KORVA_VEN.PRODUTO SET DESCRICAO = 'LOMBO SUÍNO' WHERE SEQUENCIAL_PRODUTO = 7812");
    for (const char* formato : {"P", "E", "F"}) {
        SCOPED_TRACE(formato);
        Executa("DELETE FROM KORVA.NOTIFICACAO_ANEXO");
        Executa("DELETE FROM KORVA.NOTIFICACAO");
        Executa(std::string("UPDATE KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC SET FORMATO = '") + formato +
                "' WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 787");
        Envia();
        const auto anexos = Anexos();
        ASSERT_EQ(anexos.size(), 2u);
        EXPECT_NE(anexos[0].find("LOMBO SU\xCDNO"), std::string::npos) << anexos[0];
        EXPECT_EQ(anexos[0].find("SU\xC3\x8DNO"), std::string::npos) << anexos[0];
        if (std::string(formato) == "F") {
            // The accented name is padded by letters, as the golden file's
            // "BACON" is (the attachment follows the address and file name).
            EXPECT_NE(anexos[0].find("\r\n50002026-12-10LOMBO SU\xCDNO         3,100,007,2500:00KORVA SC\r\n"),
                      std::string::npos)
                << anexos[0];
        }
    }
}

// The field rules of the four text formats, each case a layout of its own
// over the load's two items (COSTELA SUINA CONGELADA without a price, and
// the second product at 7,25): the whole file as it is attached, or the red
// line of a field the database cannot format.
TEST_F(ExpedicaoArquivoNativo, EachFieldRuleWritesTheFileItsCaseSays) {
    struct Campo {
        const char* campo;
        const char* descricao;
        const char* formato;
    };
    struct Caso {
        const char* nome;
        const char* formato;
        std::vector<Campo> campos;
        std::vector<std::string> preparo;
        std::string arquivo;  // empty: the case is the red line below
        std::string linha;
    } casos[] = {
        {"fixed text padded and cut", "F", {{"DESCRICAO_PRODUTO", "Produto", "XXXXXX"}},
         {"UPDATE KORVA_VEN.PRODUTO SET DESCRICAO = 'ABC' WHERE SEQUENCIAL_PRODUTO = 7812"},
         "COSTEL\r\nABC   \r\n", ""},
        {"null number with 9 is a blank", "F", {{"PRECO_UNITARIO", "Preco", "999"}}, {}, " \r\n7\r\n", ""},
        {"null number with 0 is zero", "F", {{"PRECO_UNITARIO", "Preco", "000"}}, {}, "000\r\n007\r\n", ""},
        {"fixed text in every line", "P", {{"NUMERO_NOTA", "Nota", "999999"}, {"ROTULO", "Texto Fixo Cabecalho", "H1"}},
         {}, "5000;H1\r\n5000;H1\r\n", ""},
        {"separator taken out of a fixed text", "P",
         {{"NUMERO_NOTA", "Nota", "999999"}, {"ROTULO", "Texto Fixo Separado", "A;B"}}, {}, "5000;A B\r\n5000;A B\r\n",
         ""},
        {"comma of a value as a point", "T", {{"NUMERO_NOTA", "Nota", "999999"}, {"DESCRICAO_PRODUTO", "Produto", "X"}},
         {"UPDATE KORVA_VEN.PRODUTO SET DESCRICAO = 'A,B'"}, "5000,A.B\r\n5000,A.B\r\n", ""},
        {"first column of a comma layout keeps its text, comma as a point", "T",
         {{"DESCRICAO_PRODUTO", "Produto", "XXX"}, {"NUMERO_NOTA", "Nota", "999999"}},
         {"UPDATE KORVA_VEN.PRODUTO SET DESCRICAO = 'COSTELA, SUINA' WHERE SEQUENCIAL_PRODUTO = 7811",
          "UPDATE KORVA_VEN.PRODUTO SET DESCRICAO = 'BACON' WHERE SEQUENCIAL_PRODUTO = 7812"},
         "COSTELA. SUINA,5000\r\nBACON,5000\r\n", ""},
        {"null number with 9 is a blank in a comma layout", "T",
         {{"NUMERO_NOTA", "Nota", "999999"}, {"PRECO_UNITARIO", "Preco", "999"}}, {}, "5000,\r\n5000,7\r\n", ""},
        {"pipe between two data columns", "I", {{"NOME_DEST", "Nome", "XXX"}, {"SERIE_NOTA", "Serie", "XXX"}},
         {"UPDATE KORVA_NFE.NOTA_FISCAL SET NOME_DEST = 'X', SERIE = 'Y' WHERE ID_NOTA_FISCAL = 6201"},
         "X|Y\r\nX|Y\r\n", ""},
        {"date alone, fixed width", "F", {{"DATA_EMISSAO", "Data Emissao", "yyyymmdd"}},
         {"UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('05/03/2025', 'DD/MM/YYYY')"},
         "20250305\r\n20250305\r\n", ""},
        {"date after the first column, ;", "P",
         {{"NUMERO_NOTA", "Nota", "999999"}, {"DATA_EMISSAO", "Data Emissao", "yyyymmdd"}},
         {"UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('05/03/2025', 'DD/MM/YYYY')"},
         "5000;20250305\r\n5000;20250305\r\n", ""},
        {"date after the first column, |", "I",
         {{"NUMERO_NOTA", "Nota", "999999"}, {"DATA_EMISSAO", "Data Emissao", "yyyymmdd"}},
         {"UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('05/03/2025', 'DD/MM/YYYY')"},
         "5000|20250305\r\n5000|20250305\r\n", ""},
        {"date after the first column, ,", "T",
         {{"NUMERO_NOTA", "Nota", "999999"}, {"DATA_EMISSAO", "Data Emissao", "yyyymmdd"}},
         {"UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('05/03/2025', 'DD/MM/YYYY')"},
         "5000,20250305\r\n5000,20250305\r\n", ""},
        // A long title, or one that two fields share, is only the file's caption.
        {"titles are captions only", "E",
         {{"NUMERO_NOTA", "Numero da Nota Fiscal Eletronica de Saida", "999999"}, {"SERIE_NOTA", "Nota", "XXX"},
          {"NOME_DEST", "Nota", "XXX"}},
         {"UPDATE KORVA_NFE.NOTA_FISCAL SET NOME_DEST = 'X', SERIE = '1' WHERE ID_NOTA_FISCAL = 6201"},
         "Numero da Nota Fiscal Eletronica de Saida;Nota;Nota\r\n5000;1;X\r\n5000;1;X\r\n", ""},
        {"a Zeros column writes its format", "P",
         {{"NUMERO_NOTA", "Nota", "999999"}, {"ROTULO", "Zeros Reserva", "0000"}}, {}, "5000;0000\r\n5000;0000\r\n", ""},
        {"a mask the database refuses", "P", {{"NUMERO_NOTA", "Nota", "999999"}, {"PESO", "Peso", "99Q9"}}, {}, "",
         "Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout configurado possui o "
         "campo 2 - Peso com problema de formato. Por favor, verifique o Cadastro de Layout de Arquivo "
         "Expedição/Recepção! "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA.NOTIFICACAO_ANEXO");
        Executa("DELETE FROM KORVA.NOTIFICACAO");
        Executa("DELETE FROM KORVA_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 787");
        Executa(std::string("UPDATE KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC SET FORMATO = '") + c.formato +
                "' WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 787");
        int ordem = 1;
        for (const Campo& f : c.campos)
            Executa("INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, CAMPO, DESCRICAO, FORMATO,"
                    " ID_LAYOUT_ARQUIVO_EXP_REC, ORDEM) VALUES (" + std::to_string(78700 + ordem) + ", '" + f.campo +
                    "', '" + f.descricao + "', '" + f.formato + "', 787, " + std::to_string(ordem) + ")"),
                ++ordem;
        for (const std::string& sql : c.preparo) Executa(sql);
        const std::string log = Envia();
        const auto anexos = Anexos();
        if (c.arquivo.empty()) {
            EXPECT_NE(log.find(c.linha), std::string::npos) << log;
            EXPECT_TRUE(anexos.empty());
            continue;
        }
        const std::string txt =
            std::string(" EXPEDICAO_NF5000") + (std::string(c.formato) == "E" ? ".csv " : ".txt ") + c.arquivo;
        EXPECT_EQ(anexos, (std::vector<std::string>{"compras@cliente.com.br" + txt, "fiscal@cliente.com.br" + txt}))
            << log;
    }
}

TEST_F(ExpedicaoArquivoNativo, AnInactiveLayoutIsRefusedInRedAndQueuesNothing) {
    Executa("UPDATE KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC SET ATIVO = 0 WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 787");
    const std::string log = Envia();
    EXPECT_NE(log.find("Arquivo Expedição não enviado porque o Layout 787 parametrizado nas Preferências do Cliente "
                       "97801 não está Ativo."),
              std::string::npos)
        << log;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), "0");
}

// Two notes of the load, each of its own order (the second one shipped on
// account and order of another): each file's e-mail names its own note's
// order, whatever row of the load list is current.
TEST_F(ExpedicaoArquivoNativo, EachFilesEmailNamesTheOrderOfItsOwnNote) {
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (78001, 57801, 1)");
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (78002, 57802, 1)");
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (78003, 57803, 1)");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
            " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ID_ENTIDADE_DEST, DATA_EMISSAO)"
            " VALUES (6202, 1, 1, 1, 'A', 1, 5001, '1', 'CLIENTE', 10, 97801, TO_DATE('10/12/2026', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, SQ_PEDIDO_REMESSA_CONTA_ORDEM) VALUES (6202, 1, 5001, 6202, 6200,"
            " 78002, 78003)");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
            " QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, PRECO_UNITARIO, MODO_EMBARQUE) VALUES (978021, 78002, 7811,"
            " 4, 4, 9.9, 'L')");
    Envia();
    auto st = conn->Prepare(
        "SELECT A.NOME_ARQUIVO || ' ' || N.ASSUNTO FROM KORVA.NOTIFICACAO N"
        " JOIN KORVA.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO ORDER BY A.NOME_ARQUIVO, N.DESTINATARIO");
    st->Execute();
    std::vector<std::string> assuntos;
    while (st->Fetch()) assuntos.push_back(st->Value(0).AsString());
    EXPECT_EQ(assuntos, (std::vector<std::string>{"EXPEDICAO_NF5000.txt Expedicao do pedido 57801",
                                                  "EXPEDICAO_NF5000.txt Expedicao do pedido 57801",
                                                  "EXPEDICAO_NF5001.txt Expedicao do pedido 57803",
                                                  "EXPEDICAO_NF5001.txt Expedicao do pedido 57803"}));
}

// Without the company's expedition e-mail text nothing is queued, and the
// log says where to set it.
TEST_F(ExpedicaoArquivoNativo, WithoutItsAutoTextNothingIsQueued) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = NULL WHERE CODIGO_EMPRESA = 1");
    const std::string log = Envia();
    EXPECT_NE(log.find("Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi "
                       "configurado! Por favor, verifique os Parâmetros Comerciais, aba Faturamento / Arquivo "
                       "Expedição!"),
              std::string::npos)
        << log;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO"), "0");
}

}  // namespace
