// The carriers' e-mail of the in-process screen: each queued message holds
// the XML and the DANFE of every selected invoice it lists, for each
// recipient; an invoice of the load that was not selected is listed without
// files; a DANFE that cannot be made withdraws that recipient's message with
// its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "support/documentos.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

const char* const kXmlAutorizado = "xml/nfe/26180875335849000115550010000016871192213331-nfe.xml";

std::string ChaveTransp(int id) { return "4126111234567800019555001000" + std::to_string(id) + "1000000010"; }

class EmailTransportadoraNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        Executa("UPDATE KORVA_FIS.EMPRESA SET MAIL_FATURAMENTO_SAIDA = 'faturamento@korva-demo.com.br'"
                " WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, ID_PROCESSO_NOTIFICACAO, MENSAGEM) VALUES (4901,"
                " 'Carga <sequencial_romaneio>', 3, '<lista_dados_notas>')");
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE,"
                " ENVIAR_EMAIL_TRANSPORTADORA, ID_AUTO_TEXTO) VALUES (4901, 'TRANSPORTES RODOSUL LTDA', 49010, 1, 4901)");
        for (auto [id, email] : {std::pair{49011, "logistica@rodosul.com.br"}, std::pair{49012, "sac@rodosul.com.br"}})
            Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL) VALUES (" +
                    std::to_string(id) + ", '" + email + "', 49010, 'FI')");
        // Eleven authorised invoices of one load, each with an authorised XML.
        Romaneio(49, std::vector<int>(11, 0));
        Executa("UPDATE KORVA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 4901 WHERE SEQUENCIAL_ROMANEIO = 49");
        for (int id = 4900; id < 4911; ++id) {
            Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '" + ChaveTransp(id) +
                    "' WHERE ID_NOTA_FISCAL = " + std::to_string(id));
            ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :x WHERE ID_NOTA_FISCAL = :id",
                           {{"x", rtl::Variant(teste::Dado(kXmlAutorizado))}, {"id", rtl::Variant(id)}});
        }
    }
    // Runs the carriers' e-mail on the load with the invoices `ids` selected.
    std::vector<std::string> EnviaSelecionadas(const std::vector<int>& ids) {
        std::vector<std::string> log;
        NoRomaneio(49, [&](TF_eDoc_Nativo& t) {
            ExecutaComando("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
            for (int id : ids) InsereClausulaIn(1, rtl::Variant(id));
            t.Q_NFeSelecionada->Close();
            t.Q_NFeSelecionada->Open();
            t.Q_NFeSelecionada->Last();
            t.EnviarEmailTransportadora(t.Q_NFeSelecionada);
            // The selection's row stays where it was.
            EXPECT_TRUE(t.Q_NFeSelecionada->Eof() || t.Q_NFeSelecionada->RecNo() == t.Q_NFeSelecionada->RecordCount());
            for (const auto& l : t.RichProgresso->AllLines()) log.push_back(l.Text);
        });
        return log;
    }
    // Per notification: recipient, invoices listed and its files (an XML,
    // a PDF by its signature).
    std::vector<std::string> Notificacoes() {
        std::vector<std::string> r;
        auto st = conn->Prepare("SELECT ID_NOTIFICACAO, DESTINATARIO, MENSAGEM FROM KORVA.NOTIFICACAO ORDER BY 1");
        st->Execute();
        while (st->Fetch()) {
            const std::string corpo = st->Value(2).AsString();
            int notas = 0, xml = 0, pdf = 0;
            for (size_t p = 0; (p = corpo.find("     Nota: ", p)) != std::string::npos; ++p) ++notas;
            auto anexos = conn->Prepare("SELECT NOME_ARQUIVO, ANEXO FROM KORVA.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = " +
                                        st->Value(0).AsString());
            anexos->Execute();
            while (anexos->Fetch()) {
                const std::string nome = anexos->Value(0).AsString();
                const rtl::Bytes b = anexos->Value(1).AsBytes();
                const std::string conteudo(b.begin(), b.end());
                if (nome.ends_with(".xml") && conteudo.find("<nfeProc") != std::string::npos) ++xml;
                if (nome.ends_with(".pdf") && conteudo.rfind("%PDF", 0) == 0) ++pdf;
            }
            r.push_back(st->Value(1).AsString() + " " + std::to_string(notas) + " notas " + std::to_string(xml) +
                        " xml " + std::to_string(pdf) + " pdf");
        }
        return r;
    }
};

TEST_F(EmailTransportadoraNativo, EachSelectedInvoiceOfAMessageGoesWithItsXmlAndDanfeToEveryRecipient) {
    std::vector<int> dez;
    for (int id = 4900; id < 4910; ++id) dez.push_back(id);
    const auto log = EnviaSelecionadas(dez);
    // The eleventh invoice, not selected, is listed in the second message alone.
    EXPECT_EQ(Notificacoes(), (std::vector<std::string>{"logistica@rodosul.com.br 10 notas 10 xml 10 pdf",
                                                        "sac@rodosul.com.br 10 notas 10 xml 10 pdf",
                                                        "logistica@rodosul.com.br 1 notas 0 xml 0 pdf",
                                                        "sac@rodosul.com.br 1 notas 0 xml 0 pdf"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO"), "40");
    EXPECT_EQ(Valor("SELECT MIN(NOME_ARQUIVO) FROM KORVA.NOTIFICACAO_ANEXO"), ChaveTransp(4900) + ".pdf");
    EXPECT_EQ(log, (std::vector<std::string>{"Enviando e-mail para Transportadora ...",
                                             "E-mail do Romaneio (49) enviado para Transportadora (TRANSPORTES RODOSUL "
                                             "LTDA).",
                                             "E-mail do Romaneio (49) enviado para Transportadora (TRANSPORTES RODOSUL "
                                             "LTDA).",
                                             "Envio de email para Transportadora finalizado."}));
    // The DANFE files do not stay behind.
    EXPECT_FALSE(std::filesystem::exists(pastaTemporaria() + ChaveTransp(4900) + ".pdf"));
}

TEST_F(EmailTransportadoraNativo, ADanfeThatCannotBeMadeWithdrawsTheMessageWithItsFiles) {
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = '<nada/>' WHERE ID_NOTA_FISCAL = 4905");
    const auto log = EnviaSelecionadas({4900, 4905, 4910});
    // The first message (4900..4909) is withdrawn for both recipients, files
    // and all; the second (4910) is queued with its files.
    EXPECT_EQ(Notificacoes(), (std::vector<std::string>{"logistica@rodosul.com.br 1 notas 1 xml 1 pdf",
                                                        "sac@rodosul.com.br 1 notas 1 xml 1 pdf"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO"), "4");
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         std::string("Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário")),
              2);
}

}  // namespace
