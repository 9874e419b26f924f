// The demo's tax authority: the loopback authority of sefaz.h, in
// homologation, serving the documents the demo store's receipt queue knows
// (with their full XML where the store holds it) and the demo's sample
// files for the manual import, under a PKI made in the demo's folder. The
// store's documents and the samples are signed by that PKI's certificate;
// each company's e-document parameters take a certificate the PKI issues for
// its CNPJ (CertificadoEmpresa), which signs the notes it issued, and the
// components' settings files point at the authority and at the project's
// official schemas, naming no issuer of their own. Stopping it removes the settings files
// it wrote, so no later run talks to a port nobody listens on.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "host/sandbox/smtp.h"

namespace db {
class Connection;
}

namespace sandbox {

// The official schemas shipped with the project.
std::string PastaEsquemasDoProjeto();
// The demo's sample XML files (documents the company holds outside the distribution).
std::string PastaXmlDemo();
// The municipality codes of the towns the demo's NF-e name, set when the
// authority starts (the demo data leaves them out).
void PreparaMunicipios(db::Connection& loja);

class AutoridadeDemo {
public:
    // pasta: the demo's folder for the PKI ("pki/") and the sample files
    // ("xml/"); pastaConfiguracao: where the library reads the components'
    // settings files (the demo's own folder, which the host hands to the library).
    AutoridadeDemo(db::Connection& loja, std::filesystem::path pasta, std::filesystem::path pastaConfiguracao,
                   std::string pastaEsquemas = PastaEsquemasDoProjeto());
    ~AutoridadeDemo();
    AutoridadeDemo(const AutoridadeDemo&) = delete;
    AutoridadeDemo& operator=(const AutoridadeDemo&) = delete;

    void Start();
    void Stop();

    const peers::TestPki& Pki() const { return pki_; }
    // The PKCS#12 bundle of the company of that CNPJ (under Pki().P12Password);
    // the PKI's client bundle for a CNPJ no company of the store has.
    std::filesystem::path CertificadoDe(const std::string& cnpj) const;
    peers::SefazTeste& Sefaz() { return *sefaz_; }
    // The file whose lines ("SC 108", "SC 109") stop a state's service.
    std::filesystem::path ArquivoServico() const { return pasta_ / "servico.txt"; }
    // The sample files copied into the demo's folder, signed.
    const std::vector<std::filesystem::path>& Amostras() const { return amostras_; }

    // ---- the demo's mail server: STARTTLS under the demo PKI, the account
    // of company 1's mail settings, each message kept in "emails/" of the
    // demo's folder; the companies' mail settings point at its port.
    peers::SmtpTeste& Correio() { return *correio_; }
    std::filesystem::path PastaEmails() const { return pasta_ / "emails"; }

private:
    void NotasProprias();
    void CarregaDocumentos();
    void CarregaAmostras();
    void EscreveConfiguracoes();
    void CertificadoDasEmpresas();

    db::Connection& loja_;
    std::filesystem::path pasta_, pastaConfiguracao_;
    std::string pastaEsquemas_;
    peers::TestPki pki_;
    std::unique_ptr<peers::SefazTeste> sefaz_;
    std::vector<std::filesystem::path> escritos_, amostras_;
    std::map<std::string, std::filesystem::path> certificados_;  // CNPJ -> its company's bundle
    void IniciaCorreio();
    std::unique_ptr<peers::SmtpTeste> correio_;
};

}  // namespace sandbox
