// The demo's load 82100 of company 2, twelve invoices, through "Reenvia Email" on the
// load tab: the carrier's two addresses get its list in two messages (ten
// invoices ending "CONTINUE...", then two), and the client that asked for
// the expedition file gets one file of each of its invoices at each of its
// two addresses, in its ";" layout, in the Windows code page, each e-mail
// naming the order of its own invoice.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/encoding.h"
#include "tests/edoc/manager/cte_apoio.h"

using namespace korva;

namespace {

// Company 2, whose invoices the loopback manager issues.
class CargaDemo : public gerenciador_teste::TelaCTe {
protected:
    std::string Reenvia() {
        std::string log;
        gerenciador.Responde("nfe/email", "Email enviado com sucesso");
        runner.Answer("Deseja reenviar o email da nota Fiscal eletrônica?", ui::mrYes);
        runner.Answer("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?", ui::mrNo);
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 82100)");
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            ui::Application->UserClick(e.btnReenvia);
            log = e.RichProgresso->Text();
            f.Close();
        });
        tela->gerenciarRomaneio();
        return log;
    }
    struct Mensagem {
        std::string destino, assunto, corpo, anexo, arquivo;
    };
    std::vector<Mensagem> Mensagens(int processo) {
        std::vector<Mensagem> r;
        auto st = conn->Prepare(
            "SELECT N.DESTINATARIO, N.ASSUNTO, N.MENSAGEM, A.NOME_ARQUIVO, A.ANEXO FROM KORVA.NOTIFICACAO N"
            "  LEFT JOIN KORVA.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO"
            " WHERE N.ID_PROCESSO_NOTIFICACAO = " + std::to_string(processo) +
            " ORDER BY A.NOME_ARQUIVO, N.DESTINATARIO, N.ID_NOTIFICACAO");
        st->Execute();
        while (st->Fetch()) {
            Mensagem m{st->Value(0).AsString(), st->Value(1).AsString(), st->Value(2).AsString(),
                       st->Value(3).IsNull() ? "" : st->Value(3).AsString(), ""};
            if (!st->Value(4).IsNull()) {
                const rtl::Bytes b = st->Value(4).AsBytes();
                m.arquivo.assign(b.begin(), b.end());
            }
            r.push_back(m);
        }
        return r;
    }
};

TEST_F(CargaDemo, TheCarrierGetsItsListInTensAndTheClientItsFilePerInvoice) {
    const std::string log = Reenvia();
    EXPECT_NE(log.find("E-mail do Romaneio (82100) enviado para Transportadora (TRANSPORTES RAPIDO SUL LTDA)."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Envio de email com o Layout da Expedição finalizado."), std::string::npos) << log;

    const auto transportadora = Mensagens(3);
    ASSERT_EQ(transportadora.size(), 4u) << log;
    std::vector<std::string> resumo;
    for (const auto& m : transportadora) {
        int notas = 0;
        for (size_t p = 0; (p = m.corpo.find("     Nota: ", p)) != std::string::npos; ++p) ++notas;
        resumo.push_back(m.destino + " | " + m.assunto + " | " + std::to_string(notas) +
                         (m.corpo.find("CONTINUE...") != std::string::npos ? " CONTINUE..." : ""));
    }
    EXPECT_EQ(resumo, (std::vector<std::string>{
                          "cargas@rapidosul.com.br | Carga 82100 - placa RKT2D45 | 10 CONTINUE...",
                          "cargas@rapidosul.com.br | Carga 82100 - placa RKT2D45 | 2",
                          "logistica@rapidosul.com.br | Carga 82100 - placa RKT2D45 | 10 CONTINUE...",
                          "logistica@rapidosul.com.br | Carga 82100 - placa RKT2D45 | 2",
                      }));

    const auto expedicao = Mensagens(7);
    ASSERT_EQ(expedicao.size(), 4u) << log;
    const char* esperados[][3] = {
        {"compras@serraazul.com.br", "EXPEDICAO_NF82111.txt", "Expedição do pedido 58211"},
        {"recebimento@serraazul.com.br", "EXPEDICAO_NF82111.txt", "Expedição do pedido 58211"},
        {"compras@serraazul.com.br", "EXPEDICAO_NF82112.txt", "Expedição do pedido 58212"},
        {"recebimento@serraazul.com.br", "EXPEDICAO_NF82112.txt", "Expedição do pedido 58212"},
    };
    for (size_t i = 0; i < expedicao.size(); ++i) {
        EXPECT_EQ(expedicao[i].destino, esperados[i][0]);
        EXPECT_EQ(expedicao[i].anexo, esperados[i][1]);
        EXPECT_EQ(expedicao[i].assunto, esperados[i][2]);
    }
    // The first invoice's two products, a line each, as the client reads
    // them (Windows code page).
    const std::string arquivo = rtl::Cp1252ToUtf8(expedicao[0].arquivo);
    EXPECT_NE(arquivo.find(";101;PERNIL SUÍNO C/ OSSO RESFRIADO;20;400,50;KORVA SC\r\n"), std::string::npos) << arquivo;
    EXPECT_EQ(arquivo.rfind("82111;", 0), 0u) << arquivo;
    EXPECT_EQ(expedicao[0].arquivo.find("\xC3"), std::string::npos);

    // Kept for a person to look at.
    const std::string pasta = ::testing::TempDir() + "carga_demo_82100/";
    std::filesystem::create_directories(pasta);
    std::ofstream(pasta + "EXPEDICAO_NF82111.txt", std::ios::binary) << expedicao[0].arquivo;
    std::ofstream(pasta + "transportadora_1.txt", std::ios::binary)
        << transportadora[0].assunto << "\n\n" << transportadora[0].corpo;
    std::ofstream(pasta + "transportadora_2.txt", std::ios::binary)
        << transportadora[1].assunto << "\n\n" << transportadora[1].corpo;
}

}  // namespace
