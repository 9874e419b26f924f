// SMTP client over libcurl: one message per Send, on a connection of its
// own. Rules that hold for every message:
// - The server is verified (a CA bundle can be configured, never switched
//   off). STARTTLS is required, not offered: a server that does not take it
//   gets nothing. SMTPS (TLS from the first byte) is the other secure form.
//   Plain SMTP only when the settings name it (SmtpSecurity::None); the
//   client then reports it through OnLog before anything is sent.
// - The password never appears in error texts or in the log callback.
// - The message is MIME (RFC 5322/2045): UTF-8 subject as an encoded word,
//   UTF-8 text body, attachments in Base64. Bcc addresses receive the
//   message but are written into no header.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/net/http.h"

namespace net {

enum class SmtpSecurity {
    StartTls,  // plain connection upgraded by STARTTLS before anything else (required)
    Implicit,  // SMTPS: TLS from the first byte (port 465 as a rule)
    None,      // no encryption at all: only when an installation names it
};

struct MailAttachment {
    std::string FileName;     // the name the recipient sees (no folder)
    std::string ContentType;  // "application/pdf"; empty: from the name's extension
    std::string Data;         // the bytes
};

struct MailMessage {
    std::string From;  // an address, optionally "Name <address>"
    std::vector<std::string> To, Cc, Bcc;
    std::string Subject;  // UTF-8
    std::string Body;     // UTF-8 plain text
    std::vector<MailAttachment> Attachments;
};

// The address inside "Name <address>" (the text itself when it has no "<").
std::string MailAddress(const std::string& text);
// The addresses of a list typed by a user: separated by ",", ";" or blanks, empty ones dropped.
std::vector<std::string> SplitMailAddresses(const std::string& text);
// The MIME text of the message as it goes on the wire (CRLF lines), with
// this boundary and Date and Message-ID headers from the clock service.
std::string BuildMimeMessage(const MailMessage& message, const std::string& boundary);
// "=?UTF-8?B?...?=" for a text outside ASCII; the text itself otherwise.
std::string EncodeMailHeaderWord(const std::string& text);

class SmtpClient {
public:
    std::string Host;
    int Port = 587;
    SmtpSecurity Security = SmtpSecurity::StartTls;
    std::string User;      // empty: no login
    std::string Password;  // never logged
    std::string CaBundleFile;  // PEM of trusted CAs; empty: the system's
    std::string CaBundlePem;   // PEM text (takes precedence)
    long ConnectTimeoutMs = 30000;
    long TimeoutMs = 120000;
    // The name given in EHLO; empty: curl's default.
    std::string LocalName;
    // Receives a line per message sent and the warning of a plain connection.
    std::function<void(const std::string&)> OnLog;

    // Sends the message to every To, Cc and Bcc address. No recipient, no
    // sender or a host that is not set raise ENetError before any
    // connection; a failure to talk to the server raises ETransportError
    // (Tls for a server that cannot be verified or refuses STARTTLS); a
    // refusal of the server (login, sender, a recipient, the message)
    // raises ENetError with the server's answer.
    void Send(const MailMessage& message);
};

}  // namespace net
