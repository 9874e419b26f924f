// Our fiscal-document components (NF-e, CT-e, MDF-e, NFC-e): what each one
// knows of its issuer and its peers before it talks to the tax authority.
// A component reads its settings file (LoadConfig), holds the issuer's CNPJ
// and state, the PKCS#12 certificate and its password, the folders of
// schemas, templates and logs, the time-outs and the service URLs per state
// and environment, and the settings of its printed document (DANFE, DACTE,
// DAMDFE, DANFCE). The network operations (servicos.h) build on these
// settings.
//
// Settings file layout: an INI file (tests/data/fiscal/nfeConfig.ini is a
// sample). Every key is optional and a key that is absent leaves the
// component's current value; section and key names compare without case;
// comments are whole lines starting with ";" (a ";" after a value belongs
// to the value).
//
//   ; the component's own section: [NFe], [CTe], [MDFe] or [NFCe]
//   [NFe]
//   ; 1 produção, 2 homologação (any other value is refused)
//   Ambiente=2
//   UF=SC
//   CNPJ=11222333000181
//   ; the PKCS#12 file; its password never comes from a settings file
//   CaminhoCertificado=/etc/korva/certificado.pfx
//   DiretorioEsquemas=/opt/korva/esquemas
//   DiretorioTemplates=/opt/korva/templates
//   DiretorioLog=/var/log/korva/nfe
//   DiretorioXmlDestinatario=/srv/korva/xml
//   ; servers files: an absolute name, or a name relative to this file's folder
//   ArquivoServidoresHom=servidores_hom.ini
//   ArquivoServidoresProd=servidores_prod.ini
//   ; milliseconds waiting for an answer, and to connect
//   TimeOut=30000
//   TimeOutConexao=10000
//   ; CAs trusted for the authority's servers (PEM); absent: the system's
//   CadeiaCertificados=/etc/korva/icp-brasil.pem
//
//   ; the printed document: [DANFE], [DACTE], [DAMDFE] or [DANFCE]
//   [DANFE]
//   LogotipoEmitente=/opt/korva/logo.bmp
//
//   ; the mail server of the documents' e-mail (its address and login come
//   ; from the company's parameters): STARTTLS, SSL or NENHUMA (plain, only
//   ; where the installation asks for it); absent: SSL on 465, else STARTTLS
//   [Email]
//   Seguranca=STARTTLS
//   CadeiaCertificados=/etc/korva/smtp-ca.pem
//
//   ; service URLs per environment: [Servidores.Homologacao], [Servidores.Producao]
//   [Servidores.Homologacao]
//   SC.NFeAutorizacao=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
//   AN.NFeDistribuicaoDFe=https://hom1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx
//
// Keys of the server sections are "<state>.<service>"; the state "AN" holds
// the national services, used when the component's state has no entry of
// its own; the contingency authorisers have keys of their own
// ("SVCAN.NFeAutorizacao", "SVCRS.CTeStatusServico", "SVCSP..."), used in
// the operating modes that send to them. A servers file (ArquivoServidoresHom / ArquivoServidoresProd)
// has the same keys in a section [Servidores] and takes precedence over the
// settings file for its environment.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/ui/component.h"

namespace net {
class HttpClient;
}

namespace fiscal {

class EFiscalError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};
// The certificate file is missing, unreadable, locked by another password,
// holds no key, or is outside its validity. Never carries the password.
class ECertificadoError : public EFiscalError {
public:
    using EFiscalError::EFiscalError;
};

// A secret text: assigned like a property, never listed among the
// component's properties (so no renderer or dump sees it), wiped from
// memory when replaced or destroyed.
class Segredo {
public:
    Segredo() = default;
    ~Segredo();
    Segredo(const Segredo&) = delete;
    Segredo& operator=(const Segredo&) = delete;
    Segredo& operator=(const std::string& texto);
    const std::string& Texto() const { return texto_; }
    bool Vazio() const { return texto_.empty(); }

private:
    void Limpa();
    std::string texto_;
};

// What a loaded certificate says of itself. Times are UTC.
struct CertificadoInfo {
    std::string Titular;      // subject's common name
    std::string Emissor;      // issuer's common name
    std::string CNPJ;         // the 14 digits after ":" in an ICP-Brasil common name, else ""
    std::string NumeroSerie;  // hexadecimal
    rtl::TDateTime ValidoDe = 0, ValidoAte = 0;
};

// The settings of a printed document (DANFE and its kin).
struct DocumentoImpressoSettings {
    std::string LogotipoEmitente;  // image file of the issuer's logo
};

enum class TipoAmbiente { Producao = 1, Homologacao = 2 };

// ---- e-mail of the documents (operations in email.h)
// How the mail server is reached: Automatica is SMTPS on port 465 and
// STARTTLS (required) on any other; SemCriptografia only when the
// installation's settings file names it ("Seguranca=NENHUMA" of [Email]).
enum class SegurancaEmail { Automatica, StartTls, Ssl, SemCriptografia };
// The settings of the next message a component e-mails. Addresses of
// EmailDestinatario, CC and CCo are separated by "," or ";".
struct ConfiguracaoEmail {
    std::string ServidorSmtp;
    int Porta = 0;  // 0: 465 for Ssl, 587 otherwise
    std::string EmailRemetente;
    std::string Usuario;
    Segredo Senha;
    std::string EmailDestinatario, CC, CCo;
    std::string Assunto, Mensagem;
    SegurancaEmail Seguranca = SegurancaEmail::Automatica;
    // PEM file of the CAs trusted for the mail server ("CadeiaCertificados"
    // of [Email]); empty: the system's.
    std::string CadeiaCertificados;
    // Receives the warning of a message sent without encryption.
    std::function<void(const std::string&)> OnAviso;
};

class TspdComponenteFiscal : public ui::Component {
public:
    // Whether the component refreshes its servers file on its own: on, the
    // servers file is read again at every URL lookup (another program may
    // rewrite it); off, the copy read by LoadConfig serves until the next load.
    ui::Property<bool> AtualizarArquivoServidores{this, "AtualizarArquivoServidores", true};
    ui::Property<std::string> CNPJ{this, "CNPJ"};
    ui::Property<std::string> UF{this, "UF"};
    ui::Property<std::string> CaminhoCertificado{this, "CaminhoCertificado"};
    Segredo SenhaCertificado;
    // The certificate of an issuer other than the component's CNPJ: a screen
    // of one of the group's companies may sign what another of them issued
    // (its manifests, the cancellation of its notes), which only that
    // company's certificate may sign. Given the issuer's CNPJ (or CPF), its
    // certificate file and password; false when it has none of its own (the
    // component's is used). Set by whoever configures the component for a
    // company; unset, the component signs everything with its own.
    std::function<bool(const std::string& cnpj, std::string& caminho, Segredo& senha)> CertificadoDoEmitente;
    ui::Property<int> Ambiente{this, "Ambiente", static_cast<int>(TipoAmbiente::Homologacao)};
    ui::Property<std::string> DiretorioEsquemas{this, "DiretorioEsquemas"};
    ui::Property<std::string> DiretorioTemplates{this, "DiretorioTemplates"};
    ui::Property<std::string> DiretorioLog{this, "DiretorioLog"};
    ui::Property<std::string> DiretorioXmlDestinatario{this, "DiretorioXmlDestinatario"};
    ui::Property<std::string> ArquivoServidoresHom{this, "ArquivoServidoresHom"};
    ui::Property<std::string> ArquivoServidoresProd{this, "ArquivoServidoresProd"};
    ui::Property<int> TimeOut{this, "TimeOut", 30000};
    ui::Property<int> TimeOutConexao{this, "TimeOutConexao", 10000};
    // The settings file last loaded ("" before any).
    ui::Property<std::string> ArquivoConfiguracao{this, "ArquivoConfiguracao"};

    // ---- trust of the authority's servers (the operations of servicos.h)
    // PEM file of the certificate authorities trusted for the authority's
    // servers (settings key "CadeiaCertificados"); empty: the system's.
    ui::Property<std::string> CadeiaCertificados{this, "CadeiaCertificados"};

    // ---- the mail server of the documents' e-mail (email.h)
    ConfiguracaoEmail EmailSettings;

    // Reads the settings file into the component. A missing or unreadable
    // file, an environment other than 1 or 2, or a servers file named
    // outside the settings folder raises an error and leaves the component
    // as it was.
    void LoadConfig(const std::string& arquivo);

    // The URL of a service for the component's state and environment (the
    // state's own entry, else the national "AN" one). In an operating mode
    // with an authoriser of its own (AutorizadorContingencia) that
    // authoriser's entry takes the state's place: the state's servers are
    // the ones that are down. Raises EFiscalError when none is configured.
    std::string UrlServico(const std::string& servico) const;
    // The contingency authoriser of the current operating mode, as its
    // entries are named in the servers table ("SVCAN", "SVCRS", "SVCSP");
    // "" when the mode goes to the state's own servers.
    virtual std::string AutorizadorContingencia() const { return {}; }

    // Opens the PKCS#12 file with the password and checks that it holds a
    // key and a certificate valid now (by the clock service). Raises
    // ECertificadoError with a message that names the file, never the password.
    CertificadoInfo CarregarCertificado() const;
    // The HTTP client of the component's exchanges with the authority, kept
    // from one exchange to the next so that its connection, and the TLS
    // handshake with the company's certificate, serves the following ones.
    net::HttpClient& ConexaoSefaz() const;
    // The certificate's last day of validity, in local time, read from the
    // file as CarregarCertificado reads it but without refusing one that has
    // already expired (the screens warn of the expiry ahead of it). Raises
    // ECertificadoError as CarregarCertificado does, never naming the password.
    rtl::TDateTime VencimentoCertificado() const;

    // The printed document's settings of this kind of component.
    virtual DocumentoImpressoSettings& Impressao() = 0;
    // The section of the settings file ("NFe", ...) and of its printed document ("DANFE", ...).
    virtual const char* SecaoConfiguracao() const = 0;
    virtual const char* SecaoImpressao() const = 0;
    // The document model of the national layout (55, 57, 58, 65).
    virtual int Modelo() const = 0;

protected:
    using ui::Component::Component;

private:
    // The file opened and checked for key and certificate, its validity not judged.
    CertificadoInfo LerCertificado() const;
    using Servidores = std::map<std::string, std::string>;  // "UF.SERVICO" upper case -> URL
    // The servers file of an environment as it is on disk now (index 0 produção, 1 homologação).
    Servidores ServidoresDoArquivo(int indice) const;
    mutable std::shared_ptr<net::HttpClient> conexao_;
    Servidores servidoresConfig_[2];   // per environment: [0] produção, [1] homologação
    Servidores servidoresArquivo_[2];  // the servers file's copy when not refreshed
};

// Operating modes of the components: which authoriser the next operation
// goes to (the normal one of the state or a contingency one).
enum class ModoOperacaoNFe { moNormal = 0, moSVCAN = 1, moSVCRS = 2, moEPEC = 3 };
enum class ModoOperacaoCTe { moNormal = 0, moFSDA = 1, moSVCRS = 2, moSVCSP = 3, moEPEC = 4, moNFF = 5 };
enum class ModoOperacaoMDFe { moNormal = 0, moContingencia = 1 };

class TspdNFe : public TspdComponenteFiscal {
public:
    explicit TspdNFe(ui::Component* owner) : TspdComponenteFiscal(owner) {}
    const char* ClassName() const override { return "TspdNFe"; }
    DocumentoImpressoSettings DanfeSettings;
    DocumentoImpressoSettings& Impressao() override { return DanfeSettings; }
    ui::Property<ModoOperacaoNFe> ModoOperacao{this, "ModoOperacao", ModoOperacaoNFe::moNormal};
    std::string AutorizadorContingencia() const override;
    // Writes the DANFE of the NF-e in aLoteNotas (its XML) to the file
    // aExportarParaArquivo, with the issuer logo of DanfeSettings. aFormato
    // 1 is PDF, the only format there is; the layout is our own rendering of
    // the published one, so the vendor template aArquivoModelo is not read.
    // A document that is not an NF-e, an unknown format or a file that cannot
    // be written raises EFiscalError and leaves no file.
    void ExportarDanfe(const std::string& aNumLote, const std::string& aLoteNotas, const std::string& aArquivoModelo,
                       int aFormato, const std::string& aExportarParaArquivo, bool aCnpjDeTerceiro);
    // Renders the DANFE of aLoteNotas and submits it to the print queue
    // aImpressora through the spooler (empty: the process's current printer,
    // else the system's default). A document that is not an NF-e or a job
    // the spooler refuses raises EFiscalError with the reason.
    void ImprimirDanfe(const std::string& aNumLote, const std::string& aLoteNotas, const std::string& aImpressora);
    const char* SecaoConfiguracao() const override { return "NFe"; }
    const char* SecaoImpressao() const override { return "DANFE"; }
    int Modelo() const override { return 55; }
};

class TspdCTe : public TspdComponenteFiscal {
public:
    explicit TspdCTe(ui::Component* owner) : TspdComponenteFiscal(owner) {}
    const char* ClassName() const override { return "TspdCTe"; }
    DocumentoImpressoSettings DacteSettings;
    DocumentoImpressoSettings& Impressao() override { return DacteSettings; }
    ui::Property<ModoOperacaoCTe> ModoOperacao{this, "ModoOperacao", ModoOperacaoCTe::moNormal};
    // Where the send keeps each authorised CT-e (cte.h); settings key
    // "DiretorioXmlTomadorServico" of [CTe].
    ui::Property<std::string> DiretorioXmlTomadorServico{this, "DiretorioXmlTomadorServico"};
    std::string AutorizadorContingencia() const override;
    // The DACTE of the CT-e in XML as a PDF at FileName, as ExportarDanfe does
    // (format 1, PDF; ArquivoRtm not read).
    void ExportarDACTEParaPDF(const std::string& XML, const std::string& ArquivoRtm, const std::string& FileName,
                              int aFormataExportacao);
    // The DACTE of the CT-e in XML to the print queue aImpressora, as
    // ImprimirDanfe does.
    void ImprimirDACTE(const std::string& XML, const std::string& aImpressora);
    const char* SecaoConfiguracao() const override { return "CTe"; }
    const char* SecaoImpressao() const override { return "DACTE"; }
    int Modelo() const override { return 57; }
};

class TspdMDFe : public TspdComponenteFiscal {
public:
    explicit TspdMDFe(ui::Component* owner) : TspdComponenteFiscal(owner) {}
    const char* ClassName() const override { return "TspdMDFe"; }
    DocumentoImpressoSettings DamdfeSettings;
    DocumentoImpressoSettings& Impressao() override { return DamdfeSettings; }
    ui::Property<ModoOperacaoMDFe> ModoOperacao{this, "ModoOperacao", ModoOperacaoMDFe::moNormal};
    // See mdfe.h for the component's operations.
    // The DAMDFE of the manifest in XML (an mdfeProc or the bare MDFe) as a
    // PDF at FileName, with its QR code; aFormato 1 (PDF) only, the template
    // aArquivoModelo is not read (the layout is our own rendering).
    void ExportarMDFe(const std::string& XML, const std::string& aArquivoModelo, const std::string& FileName,
                      int aFormato);
    // The DAMDFE to the print queue aImpressora, as ImprimirDanfe does.
    void ImprimirMDFe(const std::string& XML, const std::string& aImpressora);
    const char* SecaoConfiguracao() const override { return "MDFe"; }
    const char* SecaoImpressao() const override { return "DAMDFE"; }
    int Modelo() const override { return 58; }
};

class TspdNFCe : public TspdComponenteFiscal {
public:
    explicit TspdNFCe(ui::Component* owner) : TspdComponenteFiscal(owner) {}
    const char* ClassName() const override { return "TspdNFCe"; }
    DocumentoImpressoSettings DanfceSettings;
    DocumentoImpressoSettings& Impressao() override { return DanfceSettings; }
    // The DANFE NFC-e of the document in aLoteNotas (an nfeProc or the bare
    // NFe) as a PDF at aExportarParaArquivo: the 80 mm roll layout with the
    // QR code of its infNFeSupl, the issuer logo of DanfceSettings. aFormato
    // 1 (PDF) only; the template aArquivoModelo is not read.
    void ExportarDanfce(const std::string& aNumLote, const std::string& aLoteNotas,
                        const std::string& aExportarParaArquivo, int aFormato, const std::string& aArquivoModelo);
    // The same pages to the print queue aImpressora, as ImprimirDanfe does.
    void ImprimirDanfce(const std::string& aNumLote, const std::string& aLoteNotas, const std::string& aImpressora);
    const char* SecaoConfiguracao() const override { return "NFCe"; }
    const char* SecaoImpressao() const override { return "DANFCE"; }
    int Modelo() const override { return 65; }
};

}  // namespace fiscal
