// The loopback mail server: one session at a time on its thread (the
// clients under test send one message per connection), line by line, with
// OpenSSL taking over the socket at STARTTLS.
#include "host/sandbox/smtp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "host/sandbox/pki.h"

namespace peers {

namespace {

std::string SmtpMaiusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string SmtpApara(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string SmtpBase64Decodifica(const std::string& texto) {
    std::string limpo;
    for (char c : texto)
        if (!std::isspace(static_cast<unsigned char>(c))) limpo += c;
    if (limpo.empty() || limpo.size() % 4 != 0) return {};
    std::string out(limpo.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(limpo.data()), static_cast<int>(limpo.size()));
    if (n < 0) return {};
    size_t pad = 0;
    if (limpo.back() == '=') ++pad;
    if (limpo.size() > 1 && limpo[limpo.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string SmtpBase64Codifica(const std::string& dados) {
    std::string out(4 * ((dados.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(dados.data()), static_cast<int>(dados.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// The socket of a session, plain or under TLS.
struct SmtpCanal {
    int fd;
    SSL* ssl = nullptr;
    std::string buffer;

    bool Le(std::string& linha) {
        for (;;) {
            const size_t fim = buffer.find("\r\n");
            if (fim != std::string::npos) {
                linha = buffer.substr(0, fim);
                buffer.erase(0, fim + 2);
                return true;
            }
            char buf[4096];
            if (!ssl || SSL_pending(ssl) == 0) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 10000) <= 0) return false;
            }
            const int n = ssl ? SSL_read(ssl, buf, sizeof buf) : static_cast<int>(::recv(fd, buf, sizeof buf, 0));
            if (n <= 0) return false;
            buffer.append(buf, static_cast<size_t>(n));
        }
    }
    void Escreve(const std::string& texto) {
        const std::string s = texto + "\r\n";
        if (ssl)
            SSL_write(ssl, s.data(), static_cast<int>(s.size()));
        else
            ::send(fd, s.data(), s.size(), MSG_NOSIGNAL);
    }
};

std::string SmtpEndereco(const std::string& argumento) {
    const size_t lt = argumento.find('<'), gt = argumento.find('>');
    if (lt == std::string::npos || gt == std::string::npos || gt < lt) return SmtpApara(argumento);
    return argumento.substr(lt + 1, gt - lt - 1);
}

std::string SmtpNomeArquivo(const std::string& s) {
    std::string out;
    for (char c : s) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '@' || c == '.' || c == '-') ? c : '_';
    return out;
}

}  // namespace

SmtpTeste::SmtpTeste(Modo modo, std::string certificado, std::string chave)
    : modo_(modo), certificado_(std::move(certificado)), chave_(std::move(chave)) {}

SmtpTeste::~SmtpTeste() { Stop(); }

void SmtpTeste::Start() {
    if (modo_ != Modo::SemTls && certificado_.empty()) {
        const TestPki& pki = SharedPki();
        certificado_ = pki.ServerCert.string();
        chave_ = pki.ServerKey.string();
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("cannot create the mail server socket");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("cannot bind the mail server");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

void SmtpTeste::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        parando_ = true;
    }
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

std::vector<SmtpTeste::Mensagem> SmtpTeste::Mensagens() const {
    std::lock_guard<std::mutex> lock(m_);
    return mensagens_;
}

std::vector<std::string> SmtpTeste::Comandos() const {
    std::lock_guard<std::mutex> lock(m_);
    return comandos_;
}

int SmtpTeste::FalhasTls() const {
    std::lock_guard<std::mutex> lock(m_);
    return falhasTls_;
}

void SmtpTeste::Serve() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (parando_) return;
        }
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        Sessao(fd);
        ::close(fd);
    }
}

void SmtpTeste::Sessao(int fd) {
    SSL_CTX* ctx = nullptr;
    SmtpCanal canal{fd, nullptr, {}};
    struct Libera {
        SmtpCanal& c;
        SSL_CTX*& ctx;
        ~Libera() {
            if (c.ssl) {
                SSL_shutdown(c.ssl);
                SSL_free(c.ssl);
            }
            if (ctx) SSL_CTX_free(ctx);
        }
    } libera{canal, ctx};
    auto iniciaTls = [&]() -> bool {
        ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, certificado_.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, chave_.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("mail server: cannot load its certificate");
        canal.ssl = SSL_new(ctx);
        SSL_set_fd(canal.ssl, fd);
        if (SSL_accept(canal.ssl) != 1) {
            std::lock_guard<std::mutex> lock(m_);
            ++falhasTls_;
            return false;
        }
        return true;
    };
    auto registra = [&](const std::string& linha) {
        std::lock_guard<std::mutex> lock(m_);
        comandos_.push_back(linha);
    };

    if (modo_ == Modo::Implicito && !iniciaTls()) return;
    canal.Escreve("220 korva.test ESMTP loopback");
    Mensagem atual;
    std::string autenticado, mecanismo;
    auto loginPermitido = [&] { return canal.ssl || modo_ == Modo::SemTls; };
    auto confereLogin = [&](const std::string& usuario, const std::string& senha, const char* mec) {
        if (usuario == Usuario && senha == Senha && !Usuario.empty()) {
            autenticado = usuario;
            mecanismo = mec;
            canal.Escreve("235 2.7.0 Authentication successful");
        } else {
            canal.Escreve("535 5.7.8 Authentication credentials invalid");
        }
    };
    std::string linha;
    while (canal.Le(linha)) {
        const std::string verbo = SmtpMaiusculas(linha.substr(0, linha.find(' ')));
        const std::string argumento = linha.find(' ') == std::string::npos ? "" : linha.substr(linha.find(' ') + 1);
        registra(verbo == "AUTH" ? "AUTH " + SmtpMaiusculas(argumento.substr(0, argumento.find(' '))) +
                                       (argumento.find(' ') == std::string::npos ? "" : " ***")
                                 : linha);
        if (verbo == "EHLO" || verbo == "HELO") {
            if (verbo == "HELO") {
                canal.Escreve("250 korva.test");
                continue;
            }
            canal.Escreve("250-korva.test");
            if (modo_ == Modo::StartTls && !canal.ssl) canal.Escreve("250-STARTTLS");
            if (loginPermitido() && !Usuario.empty()) canal.Escreve("250-AUTH " + Mecanismos);
            canal.Escreve("250-8BITMIME");
            canal.Escreve("250 SIZE 52428800");
        } else if (verbo == "STARTTLS") {
            if (modo_ != Modo::StartTls || canal.ssl) {
                canal.Escreve("503 5.5.1 TLS already active or not offered");
                continue;
            }
            canal.Escreve("220 2.0.0 Ready to start TLS");
            canal.buffer.clear();  // nothing sent before the handshake counts after it
            if (!iniciaTls()) return;
            autenticado.clear();
        } else if (verbo == "AUTH") {
            if (!loginPermitido()) {
                canal.Escreve("538 5.7.11 Encryption required for requested authentication mechanism");
                continue;
            }
            const std::string mec = SmtpMaiusculas(argumento.substr(0, argumento.find(' ')));
            std::string inicial = argumento.find(' ') == std::string::npos ? "" : argumento.substr(argumento.find(' ') + 1);
            if (mec == "PLAIN") {
                if (inicial.empty()) {
                    canal.Escreve("334 ");
                    if (!canal.Le(inicial)) return;
                    registra("***");
                }
                const std::string d = SmtpBase64Decodifica(inicial);
                const size_t a = d.find('\0'), b = a == std::string::npos ? a : d.find('\0', a + 1);
                if (b == std::string::npos) {
                    canal.Escreve("501 5.5.2 Cannot decode AUTH PLAIN");
                    continue;
                }
                confereLogin(d.substr(a + 1, b - a - 1), d.substr(b + 1), "PLAIN");
            } else if (mec == "LOGIN") {
                std::string u = inicial, s;
                if (u.empty()) {
                    canal.Escreve("334 " + SmtpBase64Codifica("Username:"));
                    if (!canal.Le(u)) return;
                    registra("***");
                }
                canal.Escreve("334 " + SmtpBase64Codifica("Password:"));
                if (!canal.Le(s)) return;
                registra("***");
                confereLogin(SmtpBase64Decodifica(u), SmtpBase64Decodifica(s), "LOGIN");
            } else {
                canal.Escreve("504 5.5.4 Unrecognized authentication type");
            }
        } else if (verbo == "MAIL") {
            if (!Usuario.empty() && autenticado.empty()) {
                canal.Escreve("530 5.7.0 Authentication required");
                continue;
            }
            atual = Mensagem{};
            atual.De = SmtpEndereco(argumento);
            canal.Escreve("250 2.1.0 Ok");
        } else if (verbo == "RCPT") {
            atual.Para.push_back(SmtpEndereco(argumento));
            canal.Escreve("250 2.1.5 Ok");
        } else if (verbo == "DATA") {
            if (atual.Para.empty()) {
                canal.Escreve("554 5.5.1 No valid recipients");
                continue;
            }
            canal.Escreve("354 End data with <CR><LF>.<CR><LF>");
            std::string l;
            bool fim = false;
            while (canal.Le(l)) {
                if (l == ".") {
                    fim = true;
                    break;
                }
                atual.Dados += (l.rfind("..", 0) == 0 ? l.substr(1) : l) + "\r\n";
            }
            if (!fim) return;
            atual.Tls = canal.ssl != nullptr;
            atual.Mecanismo = mecanismo;
            atual.UsuarioAutenticado = autenticado;
            {
                std::lock_guard<std::mutex> lock(m_);
                if (!PastaEml.empty()) {
                    std::filesystem::create_directories(PastaEml);
                    atual.ArquivoEml = PastaEml / (std::to_string(++sequencia_) + "-" + SmtpNomeArquivo(atual.Para[0]) + ".eml");
                    std::ofstream f(atual.ArquivoEml, std::ios::binary);
                    f << atual.Dados;
                }
                mensagens_.push_back(atual);
            }
            canal.Escreve("250 2.0.0 Ok: queued");
            atual = Mensagem{};
        } else if (verbo == "RSET") {
            atual = Mensagem{};
            canal.Escreve("250 2.0.0 Ok");
        } else if (verbo == "NOOP") {
            canal.Escreve("250 2.0.0 Ok");
        } else if (verbo == "QUIT") {
            canal.Escreve("221 2.0.0 Bye");
            return;
        } else {
            canal.Escreve("502 5.5.2 Command not recognized");
        }
    }
}

// ---- reading a message back

namespace {

using CabecalhosMime = std::vector<std::pair<std::string, std::string>>;

std::string MimeValor(const CabecalhosMime& c, const std::string& nome) {
    for (const auto& [n, v] : c)
        if (SmtpMaiusculas(n) == SmtpMaiusculas(nome)) return v;
    return {};
}

// Splits the text into headers and body at the first empty line.
void MimeSepara(const std::string& texto, CabecalhosMime& cabecalhos, std::string& corpo) {
    size_t fim = texto.find("\r\n\r\n");
    const std::string cab = texto.substr(0, fim);
    corpo = fim == std::string::npos ? std::string() : texto.substr(fim + 4);
    size_t pos = 0;
    while (pos <= cab.size()) {
        size_t nl = cab.find("\r\n", pos);
        std::string linha = cab.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? cab.size() + 1 : nl + 2;
        if (linha.empty()) continue;
        if ((linha[0] == ' ' || linha[0] == '\t') && !cabecalhos.empty()) {
            cabecalhos.back().second += " " + SmtpApara(linha);
        } else if (size_t dp = linha.find(':'); dp != std::string::npos) {
            cabecalhos.emplace_back(linha.substr(0, dp), SmtpApara(linha.substr(dp + 1)));
        }
    }
}

std::string MimeParametro(const std::string& valor, const std::string& nome) {
    const std::string alvo = SmtpMaiusculas(nome) + "=";
    const std::string up = SmtpMaiusculas(valor);
    size_t p = 0;
    while ((p = up.find(alvo, p)) != std::string::npos) {
        if (p == 0 || up[p - 1] == ';' || up[p - 1] == ' ') break;
        ++p;
    }
    if (p == std::string::npos) return {};
    p += alvo.size();
    if (p < valor.size() && valor[p] == '"') {
        const size_t q = valor.find('"', p + 1);
        return valor.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
    }
    const size_t q = valor.find(';', p);
    return SmtpApara(valor.substr(p, q == std::string::npos ? std::string::npos : q - p));
}

std::string MimeDecodificaCorpo(const std::string& corpo, const std::string& codificacao) {
    const std::string c = SmtpMaiusculas(codificacao);
    if (c == "BASE64") return SmtpBase64Decodifica(corpo);
    if (c == "QUOTED-PRINTABLE") {
        std::string out;
        for (size_t i = 0; i < corpo.size(); ++i) {
            if (corpo[i] == '=' && i + 2 < corpo.size() + 1) {
                if (corpo.compare(i + 1, 2, "\r\n") == 0) {
                    i += 2;
                    continue;
                }
                if (i + 2 < corpo.size()) {
                    out += static_cast<char>(std::stoi(corpo.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                    continue;
                }
            }
            out += corpo[i];
        }
        return out;
    }
    return corpo;
}

void MimePartes(const CabecalhosMime& cabecalhos, const std::string& corpo, std::vector<ParteMime>& partes) {
    const std::string tipo = MimeValor(cabecalhos, "Content-Type");
    std::string base = SmtpApara(tipo.substr(0, tipo.find(';')));
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (base.rfind("multipart/", 0) == 0) {
        const std::string delim = "--" + MimeParametro(tipo, "boundary");
        size_t p = corpo.find(delim);
        while (p != std::string::npos) {
            p += delim.size();
            if (corpo.compare(p, 2, "--") == 0) break;
            p = corpo.find("\r\n", p);
            if (p == std::string::npos) break;
            p += 2;
            size_t q = corpo.find("\r\n" + delim, p);
            const std::string parte = corpo.substr(p, q == std::string::npos ? std::string::npos : q - p);
            CabecalhosMime c;
            std::string b;
            MimeSepara(parte, c, b);
            MimePartes(c, b, partes);
            p = q == std::string::npos ? q : q + 2;
        }
        return;
    }
    ParteMime parte;
    parte.Cabecalhos = cabecalhos;
    parte.Tipo = base.empty() ? "text/plain" : base;
    std::string nome = MimeParametro(MimeValor(cabecalhos, "Content-Disposition"), "filename");
    if (nome.empty()) nome = MimeParametro(tipo, "name");
    parte.NomeArquivo = DecodificaPalavrasMime(nome);
    parte.Conteudo = MimeDecodificaCorpo(corpo, MimeValor(cabecalhos, "Content-Transfer-Encoding"));
    partes.push_back(std::move(parte));
}

}  // namespace

std::string ParteMime::Cabecalho(const std::string& nome) const { return MimeValor(Cabecalhos, nome); }
std::string MensagemMime::Cabecalho(const std::string& nome) const { return MimeValor(Cabecalhos, nome); }
std::string MensagemMime::Assunto() const { return DecodificaPalavrasMime(Cabecalho("Subject")); }

std::string DecodificaPalavrasMime(const std::string& texto) {
    std::string out;
    size_t p = 0;
    while (p < texto.size()) {
        const size_t a = texto.find("=?", p);
        if (a == std::string::npos) {
            out += texto.substr(p);
            break;
        }
        const size_t q1 = texto.find('?', a + 2), q2 = q1 == std::string::npos ? q1 : texto.find('?', q1 + 1),
                     fim = q2 == std::string::npos ? q2 : texto.find("?=", q2 + 1);
        if (fim == std::string::npos) {
            out += texto.substr(p);
            break;
        }
        std::string entre = texto.substr(p, a - p);
        if (!SmtpApara(entre).empty() || out.empty()) out += entre;  // blanks between two words vanish
        const std::string cod = SmtpMaiusculas(texto.substr(q1 + 1, q2 - q1 - 1));
        const std::string dados = texto.substr(q2 + 1, fim - q2 - 1);
        if (cod == "B") {
            out += SmtpBase64Decodifica(dados);
        } else {
            std::string qp = dados;
            std::replace(qp.begin(), qp.end(), '_', ' ');
            out += MimeDecodificaCorpo(qp, "QUOTED-PRINTABLE");
        }
        p = fim + 2;
    }
    return out;
}

MensagemMime ReadMime(const std::string& dados) {
    MensagemMime m;
    std::string corpo;
    MimeSepara(dados, m.Cabecalhos, corpo);
    MimePartes(m.Cabecalhos, corpo, m.Partes);
    return m;
}

}  // namespace peers
