// A mail server played on loopback for the tests and the host's demo: SMTP
// (RFC 5321) on 127.0.0.1 and a free port, with STARTTLS (or TLS from the
// first byte) under the sandbox certificates, AUTH PLAIN and AUTH LOGIN
// against the one account it is given, and each message it accepts kept
// with its envelope (and, when asked, written into a folder as a .eml file).
// It refuses to log in before TLS unless it is told to run plain.
// ReadMime splits a kept message into its headers and parts for the tests.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peers {

class SmtpTeste {
public:
    enum class Modo { StartTls, Implicito, SemTls };
    // certificado/chave: the server's (PEM); empty: the shared sandbox server's.
    explicit SmtpTeste(Modo modo = Modo::StartTls, std::string certificado = {}, std::string chave = {});
    ~SmtpTeste();
    SmtpTeste(const SmtpTeste&) = delete;
    SmtpTeste& operator=(const SmtpTeste&) = delete;

    // The account that may log in (empty user: no login asked for).
    std::string Usuario = "envio@korva.test";
    std::string Senha = "smtp-senha-5520";
    // The login mechanisms offered in EHLO (both are understood either way).
    std::string Mecanismos = "PLAIN LOGIN";
    // When set, each accepted message is also written there as
    // <sequence>-<first recipient>.eml.
    std::filesystem::path PastaEml;

    void Start();
    void Stop();
    int Port() const { return port_; }

    struct Mensagem {
        std::string De;                    // MAIL FROM
        std::vector<std::string> Para;     // RCPT TO, in order
        std::string Dados;                 // DATA, dots unstuffed, CRLF lines
        bool Tls = false;                  // the message came over TLS
        std::string Mecanismo;             // "PLAIN", "LOGIN" or "" (no login)
        std::string UsuarioAutenticado;
        std::filesystem::path ArquivoEml;  // when PastaEml is set
    };
    std::vector<Mensagem> Mensagens() const;
    // Every command line received, in order, the login's secrets shown as "***".
    std::vector<std::string> Comandos() const;
    // Connections that ended in a failed TLS handshake.
    int FalhasTls() const;

private:
    void Serve();
    void Sessao(int fd);
    Modo modo_;
    std::string certificado_, chave_;
    int listenFd_ = -1;
    int port_ = 0;
    bool parando_ = false;
    int falhasTls_ = 0;
    int sequencia_ = 0;
    mutable std::mutex m_;
    std::vector<Mensagem> mensagens_;
    std::vector<std::string> comandos_;
    std::thread thread_;
};

// A MIME message read back: its headers (names as written, values unfolded),
// and, for a multipart message, each leaf part decoded from its Base64 or
// quoted-printable transfer encoding.
struct ParteMime {
    std::vector<std::pair<std::string, std::string>> Cabecalhos;
    std::string Tipo;         // Content-Type without parameters, lower case
    std::string NomeArquivo;  // filename of Content-Disposition (or name of Content-Type), RFC 2047 decoded
    std::string Conteudo;     // decoded bytes
    std::string Cabecalho(const std::string& nome) const;
};
struct MensagemMime {
    std::vector<std::pair<std::string, std::string>> Cabecalhos;
    std::vector<ParteMime> Partes;  // a single-part message: one part, its body
    std::string Cabecalho(const std::string& nome) const;
    // The Subject (or another header) with its encoded words decoded.
    std::string Assunto() const;
};
MensagemMime ReadMime(const std::string& dados);
std::string DecodificaPalavrasMime(const std::string& texto);

}  // namespace peers
