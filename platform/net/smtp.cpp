// libcurl behind SmtpClient, and the MIME writer of its messages. Each
// message goes on a fresh easy handle (nothing of one message's settings
// reaches the next); curl speaks EHLO, STARTTLS, AUTH, MAIL, RCPT and DATA.
#include "platform/net/smtp.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <random>

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/zip/zip.h"

namespace net {

namespace {

void SmtpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SmtpIsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80 || c == '\r' || c == '\n') return false;
    return true;
}

// Base64 in lines of 76 characters, CRLF after each.
std::string SmtpBase64Lines(const std::string& data) {
    const std::string b64 = zipx::Base64Encode(data);
    std::string out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (size_t i = 0; i < b64.size(); i += 76) {
        out.append(b64, i, 76);
        out += "\r\n";
    }
    return out;
}

std::string SmtpContentTypeOf(const MailAttachment& a) {
    if (!a.ContentType.empty()) return a.ContentType;
    const std::string nome = rtl::LowerCase(a.FileName);
    auto termina = [&](const char* ext) {
        const size_t n = std::strlen(ext);
        return nome.size() >= n && nome.compare(nome.size() - n, n, ext) == 0;
    };
    if (termina(".pdf")) return "application/pdf";
    if (termina(".xml")) return "application/xml";
    if (termina(".txt")) return "text/plain";
    return "application/octet-stream";
}

// A file name for a header parameter: quotes and line breaks cannot be in it.
std::string SmtpParameterName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '"' && c != '\\' && c != '\r' && c != '\n') out += c;
    return EncodeMailHeaderWord(out);
}

// An address list header, each address as typed (a display name encoded).
std::string SmtpAddressHeader(const std::vector<std::string>& addresses) {
    std::string out;
    for (const std::string& a : addresses) {
        if (!out.empty()) out += ", ";
        const size_t lt = a.find('<');
        // Only the address itself is written after the name: nothing the
        // text carries past it can become a header line of its own.
        if (lt != std::string::npos && lt > 0)
            out += EncodeMailHeaderWord(rtl::Trim(a.substr(0, lt))) + " <" + MailAddress(a) + ">";
        else
            out += MailAddress(a);
    }
    return out;
}

std::string SmtpDateHeader() {
    const rtl::TDateTime agora = rtl::GetClock().Now();
    static const char* const kDias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMeses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int ano, mes, dia;
    rtl::DecodeDate(agora, ano, mes, dia);
    const std::string hora = rtl::FormatDateTime("hh:nn:ss", agora);
    // Local wall time: the zone is the process's own at that moment.
    time_t t = time(nullptr);
    struct tm local {};
    localtime_r(&t, &local);
    long off = local.tm_gmtoff / 60;
    char zona[32];
    std::snprintf(zona, sizeof zona, "%c%02ld%02ld", off < 0 ? '-' : '+', std::labs(off) / 60, std::labs(off) % 60);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %d %s %d %s %s", kDias[rtl::DayOfWeek(agora) - 1], dia, kMeses[mes - 1], ano,
                  hora.c_str(), zona);
    return buf;
}

std::string SmtpRandomToken() {
    static std::mt19937_64 gerador{std::random_device{}()};
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%08llx", static_cast<unsigned long long>(gerador()),
                  static_cast<unsigned long long>(gerador() & 0xffffffffULL));
    return buf;
}

struct SmtpReader {
    const std::string* data;
    size_t pos = 0;
};

size_t SmtpRead(char* ptr, size_t size, size_t n, void* user) {
    auto* r = static_cast<SmtpReader*>(user);
    const size_t room = size * n;
    const size_t left = r->data->size() - r->pos;
    const size_t take = left < room ? left : room;
    std::memcpy(ptr, r->data->data() + r->pos, take);
    r->pos += take;
    return take;
}

struct SmtpCurlList {
    curl_slist* list = nullptr;
    ~SmtpCurlList() { curl_slist_free_all(list); }
    void Add(const std::string& s) {
        curl_slist* n = curl_slist_append(list, s.c_str());
        if (!n) throw ENetError("Out of memory building the SMTP recipients");
        list = n;
    }
};

TransportErrorKind SmtpKindOf(CURLcode rc) {
    switch (rc) {
        case CURLE_COULDNT_CONNECT: return TransportErrorKind::Refused;
        case CURLE_OPERATION_TIMEDOUT: return TransportErrorKind::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST: return TransportErrorKind::Dns;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_USE_SSL_FAILED: return TransportErrorKind::Tls;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING: return TransportErrorKind::Connection;
        default: return TransportErrorKind::Other;
    }
}

// Answers of the server itself (a refused login, sender, recipient or message).
bool SmtpIsRefusal(CURLcode rc) {
    return rc == CURLE_LOGIN_DENIED || rc == CURLE_SEND_FAIL_REWIND || rc == CURLE_WEIRD_SERVER_REPLY ||
           rc == CURLE_QUOTE_ERROR || rc == CURLE_UPLOAD_FAILED || rc == CURLE_REMOTE_ACCESS_DENIED ||
           rc == CURLE_AUTH_ERROR;
}

}  // namespace

std::string MailAddress(const std::string& text) {
    const size_t lt = text.find('<');
    if (lt == std::string::npos) return rtl::Trim(text);
    const size_t gt = text.find('>', lt);
    return rtl::Trim(text.substr(lt + 1, gt == std::string::npos ? std::string::npos : gt - lt - 1));
}

std::vector<std::string> SplitMailAddresses(const std::string& text) {
    std::vector<std::string> out;
    std::string atual;
    auto fecha = [&] {
        const std::string a = rtl::Trim(atual);
        if (!a.empty()) out.push_back(a);
        atual.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
            fecha();
        else
            atual += c;
    }
    fecha();
    return out;
}

std::string EncodeMailHeaderWord(const std::string& text) {
    if (SmtpIsAscii(text)) return text;
    return "=?UTF-8?B?" + zipx::Base64Encode(text) + "?=";
}

std::string BuildMimeMessage(const MailMessage& message, const std::string& boundary) {
    std::string m;
    m += "Date: " + SmtpDateHeader() + "\r\n";
    m += "From: " + SmtpAddressHeader({message.From}) + "\r\n";
    if (!message.To.empty()) m += "To: " + SmtpAddressHeader(message.To) + "\r\n";
    if (!message.Cc.empty()) m += "Cc: " + SmtpAddressHeader(message.Cc) + "\r\n";
    const std::string dominio = [&] {
        const std::string a = MailAddress(message.From);
        const size_t at = a.find('@');
        return at == std::string::npos ? std::string("localhost") : a.substr(at + 1);
    }();
    m += "Message-ID: <" + SmtpRandomToken() + "@" + dominio + ">\r\n";
    m += "Subject: " + EncodeMailHeaderWord(message.Subject) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    const bool partes = !message.Attachments.empty();
    if (partes) {
        m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
        m += "This is a multi-part message in MIME format.\r\n";
        m += "--" + boundary + "\r\n";
    }
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += SmtpBase64Lines(message.Body);
    for (const MailAttachment& a : message.Attachments) {
        const std::string nome = SmtpParameterName(a.FileName);
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + SmtpContentTypeOf(a) + "; name=\"" + nome + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=\"" + nome + "\"\r\n\r\n";
        m += SmtpBase64Lines(a.Data);
    }
    if (partes) m += "--" + boundary + "--\r\n";
    return m;
}

void SmtpClient::Send(const MailMessage& message) {
    if (rtl::Trim(Host).empty()) throw ENetError("SMTP server not set");
    // A host name or address, nothing that would change the URL curl is given.
    if (Host.find_first_of(" \t\r\n/@?#\\") != std::string::npos) throw ENetError("Invalid SMTP server name");
    const std::string from = MailAddress(message.From);
    if (from.empty()) throw ENetError("The message has no sender");
    std::vector<std::string> rcpts;
    for (const auto* lista : {&message.To, &message.Cc, &message.Bcc})
        for (const std::string& a : *lista)
            if (!MailAddress(a).empty()) rcpts.push_back(MailAddress(a));
    if (rcpts.empty()) throw ENetError("The message has no recipient");
    for (const std::string& a : rcpts)
        if (a.find_first_of("\r\n<>") != std::string::npos) throw ENetError("Invalid recipient address: " + a);
    if (from.find_first_of("\r\n<>") != std::string::npos) throw ENetError("Invalid sender address");

    SmtpGlobalInit();
    const std::string scheme = Security == SmtpSecurity::Implicit ? "smtps" : "smtp";
    const std::string url = scheme + "://" + Host + ":" + std::to_string(Port) + "/" + LocalName;
    const std::vector<std::string> secrets = Password.empty() ? std::vector<std::string>{} : std::vector{Password};
    if (Security == SmtpSecurity::None && OnLog)
        OnLog("Warning: the message to " + Host + " goes without encryption (SMTP without TLS named by the settings)");

    const std::string data = BuildMimeMessage(message, "=_korva_" + SmtpRandomToken());
    SmtpReader reader{&data};
    CURL* c = curl_easy_init();
    if (!c) throw ENetError("curl_easy_init failed");
    struct Cleanup {
        CURL* c;
        ~Cleanup() { curl_easy_cleanup(c); }
    } cleanup{c};
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, scheme.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, TimeoutMs);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_USE_SSL, Security == SmtpSecurity::None ? CURLUSESSL_NONE : CURLUSESSL_ALL);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!CaBundlePem.empty()) {
        curl_blob blob{const_cast<char*>(CaBundlePem.data()), CaBundlePem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    } else if (!CaBundleFile.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, CaBundleFile.c_str());
    }
    if (!User.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, User.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, Password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
    SmtpCurlList lista;
    for (const std::string& a : rcpts) lista.Add("<" + a + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, lista.list);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, SmtpRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &reader);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));

    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
        const std::string detail = errbuf[0] ? errbuf : curl_easy_strerror(rc);
        const std::string alvo = scheme + "://" + Host + ":" + std::to_string(Port);
        long resposta = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta);
        if (SmtpIsRefusal(rc) || (resposta >= 400 && rc != CURLE_USE_SSL_FAILED))
            throw ENetError(MaskSecrets("SMTP server " + alvo + " refused the message: " + detail +
                                            (resposta ? " (" + std::to_string(resposta) + ")" : ""),
                                        secrets));
        const TransportErrorKind kind = SmtpKindOf(rc);
        throw ETransportError(kind, MaskSecrets(TransportErrorKindName(kind) + " (" + alvo + "): " + detail, secrets),
                              alvo);
    }
    if (OnLog) OnLog("Message sent through " + Host + " to " + std::to_string(rcpts.size()) + " recipient(s)");
}

}  // namespace net
