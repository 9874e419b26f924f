// The document e-mail of the components over net::SmtpClient.
#include "platform/fiscal/email.h"

#include <filesystem>
#include <vector>

#include "platform/net/smtp.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"

namespace fiscal {

namespace {

net::MailAttachment EmailAnexo(const std::string& caminho) {
    if (!rtl::FileExists(caminho)) throw EFiscalError("Anexo do e-mail não encontrado: " + caminho);
    net::MailAttachment a;
    a.FileName = std::filesystem::path(caminho).filename().string();
    a.Data = rtl::ReadFileBytes(caminho);
    return a;
}

void EmailEnvia(const TspdComponenteFiscal& componente, const std::string& pdf, const std::string& xml,
                const std::string& outros, const std::string& destinatario = {}) {
    const ConfiguracaoEmail& cfg = componente.EmailSettings;
    if (rtl::Trim(cfg.ServidorSmtp).empty()) throw EFiscalError("Servidor SMTP não configurado para o envio de e-mail.");
    if (rtl::Trim(cfg.EmailRemetente).empty()) throw EFiscalError("E-mail do remetente não configurado.");
    net::MailMessage m;
    m.From = rtl::Trim(cfg.EmailRemetente);
    m.To = net::SplitMailAddresses(rtl::Trim(destinatario).empty() ? cfg.EmailDestinatario : destinatario);
    m.Cc = net::SplitMailAddresses(cfg.CC);
    m.Bcc = net::SplitMailAddresses(cfg.CCo);
    if (m.To.empty() && m.Cc.empty() && m.Bcc.empty()) throw EFiscalError("Nenhum destinatário informado para o e-mail.");
    m.Subject = cfg.Assunto;
    m.Body = cfg.Mensagem;
    if (!rtl::Trim(pdf).empty()) m.Attachments.push_back(EmailAnexo(pdf));
    if (!rtl::Trim(xml).empty()) m.Attachments.push_back(EmailAnexo(xml));
    for (const std::string& outro : rtl::SplitString(outros, ";"))
        if (!rtl::Trim(outro).empty()) m.Attachments.push_back(EmailAnexo(rtl::Trim(outro)));

    net::SmtpClient smtp;
    smtp.Host = rtl::Trim(cfg.ServidorSmtp);
    switch (cfg.Seguranca) {
        case SegurancaEmail::Ssl: smtp.Security = net::SmtpSecurity::Implicit; break;
        case SegurancaEmail::StartTls: smtp.Security = net::SmtpSecurity::StartTls; break;
        case SegurancaEmail::SemCriptografia: smtp.Security = net::SmtpSecurity::None; break;
        case SegurancaEmail::Automatica:
            smtp.Security = cfg.Porta == 465 ? net::SmtpSecurity::Implicit : net::SmtpSecurity::StartTls;
            break;
    }
    smtp.Port = cfg.Porta > 0 ? cfg.Porta : (smtp.Security == net::SmtpSecurity::Implicit ? 465 : 587);
    smtp.User = rtl::Trim(cfg.Usuario);
    smtp.Password = cfg.Senha.Texto();
    smtp.CaBundleFile = cfg.CadeiaCertificados;
    smtp.ConnectTimeoutMs = componente.TimeOutConexao();
    smtp.TimeoutMs = componente.TimeOut() > 0 ? componente.TimeOut() * 4L : 0;
    if (smtp.Security == net::SmtpSecurity::None && cfg.OnAviso)
        cfg.OnAviso("Atenção: o e-mail segue sem criptografia para " + smtp.Host +
                    " (envio sem TLS definido na configuração).");
    const std::string servidor = smtp.Host + ":" + std::to_string(smtp.Port);
    try {
        smtp.Send(m);
    } catch (const net::ETransportError& e) {
        if (e.Kind == net::TransportErrorKind::Tls)
            throw EFiscalError("Não foi possível estabelecer conexão segura com o servidor de e-mail " + servidor +
                               " (certificado não confiável ou TLS recusado); nada foi enviado. " + e.what());
        throw EFiscalError("Não foi possível conectar ao servidor de e-mail " + servidor + ": " + e.what());
    } catch (const net::ENetError& e) {
        throw EFiscalError("O servidor de e-mail " + servidor + " recusou o envio: " + e.what());
    }
}

}  // namespace

void EnviarNotaDestinatarioAnexos(const TspdNFe& nfe, const std::string& aArquivoPDF, const std::string& aArquivoXML,
                                  const std::string& aOutrosAnexos) {
    EmailEnvia(nfe, aArquivoPDF, aArquivoXML, aOutrosAnexos);
}

void EnviarConhecimentoTomadorAnexos(const TspdCTe& cte, const std::string& aArquivoPDF,
                                     const std::string& aArquivoXML, const std::string& aOutrosAnexos) {
    EmailEnvia(cte, aArquivoPDF, aArquivoXML, aOutrosAnexos);
}

void EnviaEmailXMLMDFe(const TspdMDFe& mdfe, const std::string& aArquivoXML, const std::string& aOutros,
                       const std::string& aEmailDestinatario) {
    EmailEnvia(mdfe, "", aArquivoXML, aOutros, aEmailDestinatario);
}

}  // namespace fiscal
