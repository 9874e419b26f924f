// The demo's load 82100 of twelve invoices on the in-process screen: the
// client that asked for the expedition file gets one file of each of its
// invoices at each of its two addresses; the carrier's messages, which
// carry each selected invoice's XML and DANFE, cannot be made from invoices
// that keep no authorised XML, and the log says so with nothing queued.
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class CargaDemoNativa : public base_nativa::BaseNativa {};

TEST_F(CargaDemoNativa, TheClientGetsItsFilesAndTheCarrierMessagesNeedTheInvoicesXml) {
    std::string log;
    NoRomaneio(82100, [&](TF_eDoc_Nativo& t) {
        ui::Application->UserClick(t.b_SelecionarTodos);
        t.enviarArquivosExpedicao(t.selecionarNFe());
        t.EnviarEmailTransportadora(t.selecionarNFe());
        log = t.RichProgresso->Text();
    });
    EXPECT_NE(log.find("Envio de email com o Layout da Expedição finalizado."), std::string::npos) << log;
    EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || MIN(A.NOME_ARQUIVO) || ' ' || MAX(A.NOME_ARQUIVO) FROM KORVA.NOTIFICACAO N"
                    " JOIN KORVA.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO"
                    " WHERE N.ID_PROCESSO_NOTIFICACAO = 7"),
              "4 EXPEDICAO_NF82111.txt EXPEDICAO_NF82112.txt");
    EXPECT_NE(log.find("Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário"), std::string::npos)
        << log;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE ID_PROCESSO_NOTIFICACAO = 3"), "0") << log;
}

}  // namespace
