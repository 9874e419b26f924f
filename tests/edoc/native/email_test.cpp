// The notes' e-mail of the in-process screen against the loopback mail
// server: "Reenvia Email" on an authorised note (one message per invoicing
// address, its DANFE and XML), the refusals of the selection, the quiet
// e-mail after a send, the untrusted server, the files left behind (none),
// and the TX2 e-mail lines of a note.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edoc/common/U_eDocEmailDocumento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/smtp.h"
#include "platform/rtl/stringlist.h"
#include "support/documentos.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace email_teste {

const std::string kChaveEmail = "26180875335849000115550010000016871192213331";
const std::string kArquivoEmail = "xml/nfe/26180875335849000115550010000016871192213331-nfe.xml";

class EmailNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        servidor.Start();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = " +
                std::to_string(servidor.Port()) + ", EMAIL_REMETENTE = 'nfe@frigorifico.test', USUARIO_AUT_SMTP = '" +
                servidor.Usuario + "', SENHA_EMAIL = '" + servidor.Senha + "' WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (98950, 'Cliente X')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (98951, 'Cliente Sem Email')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (98952, 'Transportes Y')");
        Endereco(98950, "FA", "a@x.com");
        Endereco(98950, "FA", "b@x.com");
        Endereco(98950, "FI", "financeiro@x.com");
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE)"
                " VALUES (98953, 'Transportes Y', 98952)");
        Nota(98960, 123, "A", 98950, "Cliente X");
        Nota(98961, 124, "A", 98950, "Cliente X");
        Nota(98962, 125, "D", 98950, "Cliente X");
        Nota(98963, 126, "A", 98951, "Cliente Sem Email");
    }
    void Endereco(int entidade, const char* tipo, const std::string& email) {
        Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES"
                " (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, " + std::to_string(entidade) + ", '" + tipo + "', '" + email +
                "')");
    }
    // A note of company 1 with the stored XML of a real authorised NF-e.
    void Nota(int id, int numero, const char* situacao, int entidade, const std::string& nome) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE_DEST, NOME_DEST, FORMA_EMISSAO) VALUES (" +
                std::to_string(id) + ", '" + kChaveEmail + "', 1, 1, '" + situacao + "', 1, " + std::to_string(numero) +
                ", '1', " + std::to_string(entidade) + ", '" + nome + "', 1)");
        ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :x WHERE ID_NOTA_FISCAL = :id",
                       {{"x", rtl::Variant(teste::Dado(kArquivoEmail))}, {"id", rtl::Variant(id)}});
    }
    // The screen on the note, its component trusting the test CA for the mail server.
    void NaTelaEmail(int nota, const Trabalho& trabalha) {
        NaTela(nota, [&](TF_eDoc_Nativo& t) {
            t.spdNFe->EmailSettings.CadeiaCertificados = peers::SharedPki().CaCert.string();
            trabalha(t);
        });
    }
    static db::Query* Selecao(TF_eDoc_Nativo& t, std::initializer_list<int> notas) {
        ExecutaComando("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
        for (int n : notas) InsereClausulaIn(1, rtl::Variant(n));
        t.Q_NFeSelecionada->Close();
        t.Q_NFeSelecionada->Open();
        return t.Q_NFeSelecionada;
    }
    static std::vector<std::string> Linhas(const TF_eDoc_Nativo& t) {
        std::vector<std::string> out;
        for (const auto& l : t.RichProgresso->AllLines()) out.push_back(l.Text);
        return out;
    }
    static bool TemLinha(const TF_eDoc_Nativo& t, const std::string& texto, ui::TColor cor) {
        for (const auto& l : t.RichProgresso->AllLines())
            if (l.Text == texto && l.Color == cor) return true;
        return false;
    }
    // The files of the note in the private temporary folder.
    static bool SobrouArquivo() {
        return fs::exists(pastaTemporaria() + kChaveEmail + ".pdf") || fs::exists(pastaTemporaria() + kChaveEmail + ".xml");
    }

    peers::SmtpTeste servidor;
};

TEST_F(EmailNativo, ReenviaEmailSendsOneMessagePerInvoicingAddressWithTheDanfeAndTheXml) {
    runner.Answer("Deseja reenviar o email da nota Fiscal eletrônica?", ui::mrYes);
    // The demo company sends its slips by e-mail too; this test is about the notes.
    runner.Answer("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?", ui::mrNo);
    std::vector<std::string> log;
    NaTelaEmail(98960, [&](TF_eDoc_Nativo& t) {
        t.btnReenvia->Click();
        log = Linhas(t);
        EXPECT_TRUE(TemLinha(t, "! Nota: 123 ! Destinatário :Cliente X", ui::clGreen));
        EXPECT_TRUE(t.btnReenvia->Enabled());
    });
    const auto mensagens = servidor.Mensagens();
    ASSERT_EQ(mensagens.size(), 2u) << (log.empty() ? "" : log.back());
    const std::string esperados[] = {"a@x.com", "b@x.com"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(esperados[i]);
        EXPECT_TRUE(mensagens[i].Tls);
        EXPECT_EQ(mensagens[i].De, "nfe@frigorifico.test");
        EXPECT_EQ(mensagens[i].Para, std::vector<std::string>{esperados[i]});
        const peers::MensagemMime mime = peers::ReadMime(mensagens[i].Dados);
        EXPECT_EQ(mime.Assunto(), "NOTA FISCAL ELETRÔNICA : 123");
        ASSERT_EQ(mime.Partes.size(), 3u);
        EXPECT_EQ(mime.Partes[0].Conteudo, "Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica");
        EXPECT_EQ(mime.Partes[1].NomeArquivo, kChaveEmail + ".pdf");
        EXPECT_EQ(mime.Partes[1].Conteudo.rfind("%PDF", 0), 0u);
        EXPECT_EQ(mime.Partes[2].NomeArquivo, kChaveEmail + ".xml");
        EXPECT_NE(mime.Partes[2].Conteudo.find("<nfeProc"), std::string::npos);
        EXPECT_NE(mime.Partes[2].Conteudo.find(kChaveEmail), std::string::npos);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"Configurando envio de email...", "Carregando parâmetros...",
                                             "Enviando email...", "Recuperando retorno...",
                                             "! Nota: 123 ! Destinatário :Cliente X", "Enviando email...",
                                             "Recuperando retorno...", "! Nota: 123 ! Destinatário :Cliente X"}));
    EXPECT_FALSE(SobrouArquivo());
    // The password is in no line of the log.
    for (const std::string& l : log) EXPECT_EQ(l.find(servidor.Senha), std::string::npos);
}

TEST_F(EmailNativo, TheSelectionIsRefusedBeforeAnythingIsSent) {
    struct Caso {
        const char* oQue;
        std::vector<int> notas;
        const char* aviso;
    } casos[] = {
        {"a note in typing", {98960, 98962},
         "Para a(s) nota(s) 125 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de "
         "notas fiscais Autorizadas ou Canceladas! "},
        {"nothing selected", {}, "Atenção! Selecione uma nota para prosseguir! "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.oQue);
        runner.ClearRecord();
        NaTelaEmail(98960, [&](TF_eDoc_Nativo& t) {
            db::Query* selecao = Selecao(t, {});
            for (int n : caso.notas) InsereClausulaIn(1, rtl::Variant(n));
            selecao->Close();
            selecao->Open();
            EXPECT_THROW(t.verificaSelecaoReenviarEmail(*selecao, false), rtl::EAbort);
        });
        EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{caso.aviso});
    }
    // Through the button: the refusal and no question, no message.
    runner.ClearRecord();
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 98960");
    NaTelaEmail(98960, [&](TF_eDoc_Nativo& t) {
        t.btnReenvia->Click();
        EXPECT_TRUE(t.btnReenvia->Enabled());
    });
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"Para a(s) nota(s) 123 selecionada(s) não é permitido envio de email! Somente é "
                                       "permitido enviar e-mail de notas fiscais Autorizadas ou Canceladas! "});
    EXPECT_TRUE(servidor.Mensagens().empty());
}

TEST_F(EmailNativo, AfterASendOnlyAuthorisedNotesAreMailedAndNothingIsLogged) {
    NaTelaEmail(98960, [&](TF_eDoc_Nativo& t) {
        t.RichProgresso->Clear();
        // Of three notes one denied, and one whose recipient has no invoicing address.
        t.gerenciaReenvioemails(*Selecao(t, {98960, 98962, 98963, 98961}), true);
        EXPECT_EQ(t.RichProgresso->Count(), 0);
    });
    const auto mensagens = servidor.Mensagens();
    ASSERT_EQ(mensagens.size(), 4u);  // notes 123 and 124, two addresses each
    std::vector<std::string> assuntos;
    for (const auto& m : mensagens) assuntos.push_back(peers::ReadMime(m.Dados).Assunto());
    EXPECT_EQ(assuntos, (std::vector<std::string>{"NOTA FISCAL ELETRÔNICA : 123", "NOTA FISCAL ELETRÔNICA : 123",
                                                  "NOTA FISCAL ELETRÔNICA : 124", "NOTA FISCAL ELETRÔNICA : 124"}));
    EXPECT_FALSE(SobrouArquivo());
}

TEST_F(EmailNativo, ARecipientWithoutAddressAndAnUntrustedServerAreToldInRedWhenAsked) {
    NaTelaEmail(98963, [&](TF_eDoc_Nativo& t) {
        t.RichProgresso->Clear();
        t.gerenciaReenvioemails(*Selecao(t, {98963}), false);
        EXPECT_TRUE(TemLinha(t, "Não  existe email cadastrado para destinatário: Cliente Sem Email, nota :126", ui::clRed));
    });
    EXPECT_TRUE(servidor.Mensagens().empty());

    // A server whose certificate no trusted CA issued gets nothing; the log says why.
    const peers::TestPki& pki = peers::SharedPki();
    peers::SmtpTeste estranho(peers::SmtpTeste::Modo::StartTls, pki.RogueServerCert.string(), pki.RogueServerKey.string());
    estranho.Start();
    Executa("UPDATE KORVA_NFE.PARAMETROS SET PORTA_SMTP = " + std::to_string(estranho.Port()) +
            " WHERE CODIGO_EMPRESA = 1");
    NaTelaEmail(98960, [&](TF_eDoc_Nativo& t) {
        t.RichProgresso->Clear();
        t.gerenciaReenvioemails(*Selecao(t, {98960}), false);
        bool motivo = false;
        for (const auto& l : t.RichProgresso->AllLines()) {
            if (l.Color == ui::clRed && l.Text.find("conexão segura") != std::string::npos) motivo = true;
            EXPECT_EQ(l.Text.find(servidor.Senha), std::string::npos);
        }
        EXPECT_TRUE(motivo) << t.RichProgresso->Text();
        // After a send the same failure is not logged.
        t.RichProgresso->Clear();
        t.gerenciaReenvioemails(*Selecao(t, {98960}), true);
        EXPECT_EQ(t.RichProgresso->Count(), 0);
    });
    EXPECT_TRUE(estranho.Mensagens().empty());
    EXPECT_FALSE(SobrouArquivo());
}

TEST_F(EmailNativo, TheTX2LinesNameTheRecipientsTheCarrierInBlindCopyAndTheSubject) {
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (98954, 'Outro')");
    Endereco(98952, "FA", "frete@y.com");
    Endereco(98952, "FA", "cte@y.com");
    const std::string nfe = "Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ";
    const std::string nfse = "Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ";
    struct Caso {
        const char* oQue;
        int entidade;
        bool transportadora;
        bool rps;
        std::vector<std::string> linhas;
    } casos[] = {
        {"two recipient addresses, no carrier", 98950, false, false,
         {"EmailDestinatario=a@x.com,b@x.com", "Assunto=NOTA FISCAL ELETRÔNICA : 123", nfe, "AnexaPDF=1"}},
        {"the carrier only", 98954, true, false,
         {"EmailDestinatario=frete@y.com,cte@y.com", "Assunto=NOTA FISCAL ELETRÔNICA : 123", nfe, "AnexaPDF=1"}},
        {"both", 98950, true, false,
         {"EmailDestinatario=a@x.com,b@x.com", "EmailCCo=frete@y.com,cte@y.com", "Assunto=NOTA FISCAL ELETRÔNICA : 123",
          nfe, "AnexaPDF=1"}},
        {"none", 98954, false, false, {}},
        {"an RPS", 98950, true, true,
         {"EmailDestinatario=a@x.com;b@x.com", "EmailCCo=frete@y.com;cte@y.com",
          "Assunto=NOTA FISCAL DE SERVICO ELETRONICA : 123", nfse}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.oQue);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = " + std::to_string(caso.entidade) +
                ", SEQUENCIAL_TRANSPORTADORA = " + (caso.transportadora ? "98953" : "NULL") +
                " WHERE ID_NOTA_FISCAL = 98960");
        rtl::TStringList tx2;
        if (caso.rps)
            adicionarEmailNFSeTX2(tx2, 98960);
        else
            adicionarEmailNFeTX2(tx2, 98960);
        std::vector<std::string> linhas;
        for (int i = 0; i < tx2.Count(); ++i) linhas.push_back(tx2[i]);
        EXPECT_EQ(linhas, caso.linhas);
    }
    // The screen's TX2 writer appends the same lines (the note has both now).
    NaTelaEmail(98960, [&](TF_eDoc_Nativo& t) {
        TNFe nota;
        nota.id_nota = 98960;
        t.adicionarEmailNFeTX2(nota);
        ASSERT_EQ(nota.NFe.Count(), 5);
        EXPECT_EQ(nota.NFe[1], "EmailCCo=frete@y.com,cte@y.com");
    });
}

}  // namespace email_teste
