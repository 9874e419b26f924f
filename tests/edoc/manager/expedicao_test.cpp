// The expedition files of the load tab: a client's CSV ("E"), JSON ("J"),
// fixed-position ("F") and ";" ("P") layouts written byte for byte as the
// golden files say (masks, a null
// number, a fixed text, a date and an hour), one notification with its own
// attachment per invoicing address, the layout refusals in red, the layout
// field that names no available column left out, and a notification whose
// attachment fails leaving nothing behind.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/U_KORVA.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

std::string LeExpedicao(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Expedicao : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        Romaneio(6200, 1, 6201);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 97801, DATA_EMISSAO = TO_DATE('10/12/2026', "
                "'DD/MM/YYYY') WHERE ID_NOTA_FISCAL = 6201");
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 78001 WHERE ID_NOTA_FISCAL = 6201");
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
                " ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (97801, 'FRIGORIFICO CLIENTE LTDA', 97801, 1, 781)");
        for (auto [id, email] : {std::pair{978011, "compras@cliente.com.br"}, std::pair{978012, "fiscal@cliente.com.br"}})
            Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL) VALUES (" +
                    std::to_string(id) + ", '" + email + "', 97801, 'FA')");
        Executa("INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, ID_PROCESSO_NOTIFICACAO, MENSAGEM) VALUES (781,"
                " 'Expedicao do pedido <numero_pedido>', 7, 'Segue o arquivo da expedicao.')");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 781 WHERE CODIGO_EMPRESA = 1");
        for (auto [id, formato] : {std::pair{781, "E"}, std::pair{782, "J"}, std::pair{786, "F"}, std::pair{787, "P"}}) {
            Executa("INSERT INTO KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, ATIVO, EXPEDICAO,"
                    " FORMATO) VALUES (" + std::to_string(id) + ", 1, 1, '" + formato + "')");
            Campos(id);
        }
    }
    // The same fields in both layouts; one names a column that is not
    // available and one has a double quote in its title.
    void Campos(int layout) {
        struct Campo {
            const char* campo;
            const char* descricao;
            const char* formato;
        } campos[] = {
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
        for (const Campo& c : campos)
            Executa("INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, CAMPO, DESCRICAO, FORMATO,"
                    " ID_LAYOUT_ARQUIVO_EXP_REC, ORDEM) VALUES (" + std::to_string(layout * 100 + ordem) + ", '" +
                    c.campo + "', '" + c.descricao + "', '" + c.formato + "', " + std::to_string(layout) + ", " +
                    std::to_string(ordem) + ")"),
                ++ordem;
    }
    // The screen on the load, its expedition files made for the marked notes.
    std::string Envia() {
        std::string log;
        // The load the screen is opened for (the screen takes the list).
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 6200)");
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            e.enviarArquivoExpedicao(*e.selecionarNFe());
            log = e.RichProgresso->Text();
            f.Close();
        });
        tela->gerenciarRomaneio();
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
    static std::string Golden(const std::string& nome) {
        return LeExpedicao(std::string(KORVA_TEST_DATA) + "/edoc/expedicao/" + nome);
    }
};

TEST_F(Expedicao, LayoutsEEJGravamOsArquivosDoGoldenEUmaNotificacaoPorEndereco) {
    // The server's afternoon: each notification keeps the instant it was queued.
    const rtl::TDateTime dia = rtl::DateOf(rtl::SystemClock().Now());
    ora::SetClock([dia] { return dia + rtl::EncodeTime(14, 35, 20, 0); });
    rtl::ScopeExit semRelogio([] { ora::SetClock({}); });
    struct Caso {
        int layout;
        const char* arquivo;
        const char* golden;
    } casos[] = {{781, "EXPEDICAO_NF5000.csv", "layout_e.csv"},
                 {782, "EXPEDICAO_NF5000.json", "layout_j.json"},
                 {786, "EXPEDICAO_NF5000.txt", "layout_f.txt"},
                 {787, "EXPEDICAO_NF5000.txt", "layout_p.txt"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        Executa("DELETE FROM KORVA.NOTIFICACAO_ANEXO");
        Executa("DELETE FROM KORVA.NOTIFICACAO");
        Executa("UPDATE KORVA_FIN.CLIENTE SET ID_LAYOUT_ARQUIVO_EXP_REC = " + std::to_string(c.layout) +
                " WHERE CODIGO_CLIENTE = 97801");
        const std::string log = Envia();
        EXPECT_NE(log.find("Envio de email com o Layout da Expedição finalizado."), std::string::npos) << log;
        const std::string esperado = Golden(c.golden);
        EXPECT_EQ(Anexos(), (std::vector<std::string>{"compras@cliente.com.br " + std::string(c.arquivo) + " " + esperado,
                                                      "fiscal@cliente.com.br " + std::string(c.arquivo) + " " + esperado}));
        EXPECT_EQ(Valor("SELECT MIN(ASSUNTO) || '/' || MIN(REMETENTE) || '/' || MIN(TABELA) || '/' || MIN(CHAVE)"
                        " FROM KORVA.NOTIFICACAO"),
                  "Expedicao do pedido /expedicao@korva-demo.com.br/KORVA_NFE.NOTA_FISCAL/6201");
        EXPECT_EQ(Valor("SELECT TO_CHAR(MIN(DATA_CRIACAO), 'DD/MM/YYYY HH24:MI:SS') || ' ' ||"
                        "       TO_CHAR(MAX(DATA_CRIACAO), 'DD/MM/YYYY HH24:MI:SS') FROM KORVA.NOTIFICACAO"),
                  rtl::FormatDateTime("dd/mm/yyyy", dia) + " 14:35:20 " + rtl::FormatDateTime("dd/mm/yyyy", dia) +
                      " 14:35:20");
        // Queued, the file leaves the temporary folder.
        EXPECT_FALSE(std::filesystem::exists(pastaTemporaria() + c.arquivo));
    }
}

TEST_F(Expedicao, LayoutRecusadoOuSemDadosDizPorqueEmVermelho) {
    Executa("INSERT INTO KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, ATIVO, EXPEDICAO, FORMATO)"
            " VALUES (783, 0, 1, 'E')");
    Executa("INSERT INTO KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, ATIVO, EXPEDICAO, FORMATO)"
            " VALUES (784, 1, 0, 'E')");
    Executa("INSERT INTO KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, ATIVO, EXPEDICAO, FORMATO)"
            " VALUES (785, 1, 1, 'j')");
    Campos(785);
    struct Caso {
        const char* preparo;
        const char* linha;
    } casos[] = {
        {"UPDATE KORVA_FIN.CLIENTE SET ID_LAYOUT_ARQUIVO_EXP_REC = 783",
         "Arquivo Expedição não enviado porque o Layout 783 parametrizado nas Preferências do Cliente 97801 não está "
         "Ativo."},
        {"UPDATE KORVA_FIN.CLIENTE SET ID_LAYOUT_ARQUIVO_EXP_REC = 784",
         "Arquivo Expedição não enviado porque o Layout 784 parametrizado nas Preferências do Cliente 97801 não é do "
         "tipo Expedição."},
        {"UPDATE KORVA_FIN.CLIENTE SET ID_LAYOUT_ARQUIVO_EXP_REC = 785",
         "Arquivo Expedição não gerado: o formato \"j\" do Layout 785 não é conhecido."},
        {"UPDATE KORVA_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'B'",
         "Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por Leitora para envio do "
         "Arquivo por E-mail!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        Executa(c.preparo);
        const std::string log = Envia();
        EXPECT_NE(log.find(c.linha), std::string::npos) << log;
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"), "0");
    }
}

TEST_F(Expedicao, AnexoQueFalhaDesfazANotificacao) {
    // The attachment's next id is taken already: its insert fails.
    const int proximo = std::stoi(Valor("SELECT KORVA.SQ_NOTIFICACAO_ANEXO.NEXTVAL FROM DUAL")) + 1;
    Executa("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO) VALUES (99999)");
    Executa("INSERT INTO KORVA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, NOME_ARQUIVO) VALUES (" +
            std::to_string(proximo) + ", 99999, 'ocupado.txt')");
    const std::string log = Envia();
    EXPECT_NE(log.find("ocorreu um erro e não foi possível gerar na Notificação o Layout da Expedição Verifique: "),
              std::string::npos)
        << log;
    // The first address's notification went with its attachment; nothing
    // else but the row that was there.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE ID_NOTIFICACAO <> 99999"),
              Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO <> 99999"));
}

}  // namespace
