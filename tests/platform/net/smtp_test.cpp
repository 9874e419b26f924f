// The SMTP client against the loopback mail server: the envelope and the
// MIME message that arrive, the secure forms (STARTTLS, SMTPS, the plain
// form only when named), the login mechanisms, and the failures that must
// send nothing and never show the password.
#include <gtest/gtest.h>

#include "host/sandbox/pki.h"
#include "host/sandbox/smtp.h"
#include "platform/net/smtp.h"

using namespace net;
using peers::SmtpTeste;

namespace {

SmtpClient ClientePara(const SmtpTeste& servidor, SmtpSecurity seguranca = SmtpSecurity::StartTls) {
    SmtpClient c;
    c.Host = "127.0.0.1";
    c.Port = servidor.Port();
    c.Security = seguranca;
    c.User = servidor.Usuario;
    c.Password = servidor.Senha;
    c.CaBundleFile = peers::SharedPki().CaCert.string();
    c.ConnectTimeoutMs = 5000;
    c.TimeoutMs = 10000;
    return c;
}

MailMessage NotaComAnexos() {
    MailMessage m;
    m.From = "Frigorífico Demo <nfe@frigorifico.test>";
    m.To = {"compras@cliente.test"};
    m.Bcc = {"arquivo@frigorifico.test"};
    m.Subject = "NOTA FISCAL ELETRÔNICA : 123";
    m.Body = "Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica";
    std::string pdf = "%PDF-1.4\n";
    for (int i = 0; i < 300; ++i) pdf += static_cast<char>(i % 256);  // binary bytes, lines over 76
    m.Attachments = {{"42260111222333000181550010000001231000001234.pdf", "", pdf},
                     {"42260111222333000181550010000001231000001234.xml", "", "<nfeProc>\n.\n..linha</nfeProc>"}};
    return m;
}

}  // namespace

TEST(SmtpClient, StartTlsLoginAndAMimeMessageWithAttachments) {
    SmtpTeste servidor;
    servidor.Start();
    const MailMessage m = NotaComAnexos();
    ClientePara(servidor).Send(m);

    const auto recebidas = servidor.Mensagens();
    ASSERT_EQ(recebidas.size(), 1u);
    const auto& r = recebidas[0];
    EXPECT_TRUE(r.Tls);
    EXPECT_EQ(r.UsuarioAutenticado, servidor.Usuario);
    EXPECT_EQ(r.De, "nfe@frigorifico.test");
    EXPECT_EQ(r.Para, (std::vector<std::string>{"compras@cliente.test", "arquivo@frigorifico.test"}));

    const peers::MensagemMime mime = peers::ReadMime(r.Dados);
    EXPECT_EQ(mime.Assunto(), "NOTA FISCAL ELETRÔNICA : 123");
    EXPECT_EQ(mime.Cabecalho("To"), "compras@cliente.test");
    EXPECT_EQ(peers::DecodificaPalavrasMime(mime.Cabecalho("From")), "Frigorífico Demo <nfe@frigorifico.test>");
    EXPECT_EQ(mime.Cabecalho("Bcc"), "");  // a blind copy is in the envelope only
    EXPECT_EQ(r.Dados.find("arquivo@frigorifico.test"), std::string::npos);
    ASSERT_EQ(mime.Partes.size(), 3u);
    EXPECT_EQ(mime.Partes[0].Tipo, "text/plain");
    EXPECT_NE(mime.Partes[0].Cabecalho("Content-Type").find("charset=UTF-8"), std::string::npos);
    EXPECT_EQ(mime.Partes[0].Conteudo, m.Body);
    EXPECT_EQ(mime.Partes[1].Tipo, "application/pdf");
    EXPECT_EQ(mime.Partes[1].NomeArquivo, m.Attachments[0].FileName);
    EXPECT_EQ(mime.Partes[1].Conteudo, m.Attachments[0].Data);
    EXPECT_EQ(mime.Partes[2].Tipo, "application/xml");
    EXPECT_EQ(mime.Partes[2].Conteudo, m.Attachments[1].Data);

    // The secrets of the login never reach the server's command record in clear.
    for (const std::string& linha : servidor.Comandos()) EXPECT_EQ(linha.find(servidor.Senha), std::string::npos);
    const auto comandos = servidor.Comandos();
    ASSERT_GE(comandos.size(), 3u);
    EXPECT_EQ(comandos[1], "STARTTLS");  // before any login or envelope
}

TEST(SmtpClient, LoginMechanismsAndImplicitTls) {
    struct Caso {
        const char* nome;
        SmtpTeste::Modo modo;
        SmtpSecurity seguranca;
        const char* mecanismos;
        const char* esperado;
    } casos[] = {
        {"starttls, plain", SmtpTeste::Modo::StartTls, SmtpSecurity::StartTls, "PLAIN", "PLAIN"},
        {"starttls, login", SmtpTeste::Modo::StartTls, SmtpSecurity::StartTls, "LOGIN", "LOGIN"},
        {"smtps", SmtpTeste::Modo::Implicito, SmtpSecurity::Implicit, "PLAIN LOGIN", nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        SmtpTeste servidor(caso.modo);
        servidor.Mecanismos = caso.mecanismos;
        servidor.Start();
        MailMessage m;
        m.From = "nfe@frigorifico.test";
        m.To = {"a@x.com"};
        m.Subject = "Teste";
        m.Body = "corpo";
        ClientePara(servidor, caso.seguranca).Send(m);
        ASSERT_EQ(servidor.Mensagens().size(), 1u);
        EXPECT_TRUE(servidor.Mensagens()[0].Tls);
        EXPECT_EQ(servidor.Mensagens()[0].UsuarioAutenticado, servidor.Usuario);
        if (caso.esperado) {
            EXPECT_EQ(servidor.Mensagens()[0].Mecanismo, caso.esperado);
        }
        // A message without attachments is one text part.
        const auto mime = peers::ReadMime(servidor.Mensagens()[0].Dados);
        ASSERT_EQ(mime.Partes.size(), 1u);
        EXPECT_EQ(mime.Partes[0].Conteudo, "corpo");
    }
}

TEST(SmtpClient, FailuresSendNothingAndNeverShowThePassword) {
    const peers::TestPki& pki = peers::SharedPki();
    MailMessage m;
    m.From = "nfe@frigorifico.test";
    m.To = {"a@x.com"};
    m.Subject = "s";
    m.Body = "b";

    {  // a server whose certificate no trusted CA issued
        SmtpTeste servidor(SmtpTeste::Modo::StartTls, pki.RogueServerCert.string(), pki.RogueServerKey.string());
        servidor.Start();
        try {
            ClientePara(servidor).Send(m);
            ADD_FAILURE() << "sent to an untrusted server";
        } catch (const ETransportError& e) {
            EXPECT_EQ(e.Kind, TransportErrorKind::Tls);
            EXPECT_EQ(std::string(e.what()).find(servidor.Senha), std::string::npos);
        }
        EXPECT_TRUE(servidor.Mensagens().empty());
    }
    {  // a server that offers no STARTTLS: the client does not fall back to plain
        SmtpTeste servidor(SmtpTeste::Modo::SemTls);
        servidor.Start();
        EXPECT_THROW(ClientePara(servidor).Send(m), ETransportError);
        EXPECT_TRUE(servidor.Mensagens().empty());
        for (const std::string& linha : servidor.Comandos()) {
            EXPECT_EQ(linha.rfind("AUTH", 0), std::string::npos) << linha;
            EXPECT_EQ(linha.rfind("MAIL", 0), std::string::npos) << linha;
        }
    }
    {  // a wrong password: the server's refusal, the password not in it
        SmtpTeste servidor;
        servidor.Start();
        SmtpClient c = ClientePara(servidor);
        c.Password = "senha-errada-8812";
        try {
            c.Send(m);
            ADD_FAILURE() << "accepted a wrong password";
        } catch (const ENetError& e) {
            EXPECT_EQ(std::string(e.what()).find("senha-errada-8812"), std::string::npos);
        }
        EXPECT_TRUE(servidor.Mensagens().empty());
    }
    {  // a display name cannot smuggle a header line, nor a host name another URL
        SmtpTeste servidor;
        servidor.Start();
        MailMessage injetada = m;
        injetada.To = {"Cliente <a@x.com>\r\nBcc: intruso@mal.test"};
        ClientePara(servidor).Send(injetada);
        ASSERT_EQ(servidor.Mensagens().size(), 1u);
        EXPECT_EQ(servidor.Mensagens()[0].Para, std::vector<std::string>{"a@x.com"});
        EXPECT_EQ(servidor.Mensagens()[0].Dados.find("intruso"), std::string::npos);
        SmtpClient c = ClientePara(servidor);
        c.Host = "127.0.0.1/outro";
        EXPECT_THROW(c.Send(m), ENetError);
    }
    {  // nothing to send to
        SmtpClient c;
        c.Host = "127.0.0.1";
        MailMessage vazia = m;
        vazia.To.clear();
        EXPECT_THROW(c.Send(vazia), ENetError);
    }
}

TEST(SmtpClient, PlainOnlyWhenNamedAndWithAWarning) {
    SmtpTeste servidor(SmtpTeste::Modo::SemTls);
    servidor.Start();
    SmtpClient c = ClientePara(servidor, SmtpSecurity::None);
    std::vector<std::string> log;
    c.OnLog = [&](const std::string& l) { log.push_back(l); };
    MailMessage m;
    m.From = "nfe@frigorifico.test";
    m.To = {"a@x.com"};
    m.Subject = "s";
    m.Body = "b";
    c.Send(m);
    ASSERT_EQ(servidor.Mensagens().size(), 1u);
    EXPECT_FALSE(servidor.Mensagens()[0].Tls);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("without encryption"), std::string::npos);
    for (const std::string& l : log) EXPECT_EQ(l.find(servidor.Senha), std::string::npos);
}

TEST(SmtpMime, AddressListsAndHeaderWords) {
    EXPECT_EQ(SplitMailAddresses("a@x.com, b@x.com;c@x.com  ;; "),
              (std::vector<std::string>{"a@x.com", "b@x.com", "c@x.com"}));
    EXPECT_EQ(MailAddress("Cliente X <cx@x.com>"), "cx@x.com");
    EXPECT_EQ(EncodeMailHeaderWord("NOTA 1"), "NOTA 1");
    EXPECT_EQ(peers::DecodificaPalavrasMime(EncodeMailHeaderWord("ELETRÔNICA")), "ELETRÔNICA");
    // No line of the message passes the 998-character limit, however long an attachment.
    MailMessage m;
    m.From = "a@x.com";
    m.To = {"b@x.com"};
    m.Attachments = {{"grande.xml", "", std::string(5000, 'x')}};
    const std::string mime = BuildMimeMessage(m, "LIMITE");
    size_t inicio = 0;
    for (size_t p; (p = mime.find("\r\n", inicio)) != std::string::npos; inicio = p + 2) EXPECT_LE(p - inicio, 998u);
}
