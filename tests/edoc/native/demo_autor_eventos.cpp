// Who signs in the demo: each company that issues has a certificate of its
// own from the demo's PKI, an e-CNPJ with the company's CNPJ where
// ICP-Brasil puts it (checked with OpenSSL's own tools); and the event of a
// manifest company 41 issued, sent from company 1's screen, is company 41's
// and signed with its certificate.
#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/autoridade_demo.h"
#include "platform/ui/application.h"
#include "tests/edoc/native/demo_nativa.h"

namespace demo_autor {

namespace fs = std::filesystem;

// What the command writes to its standard output.
std::string Saida(const std::string& comando) {
    std::string texto;
    FILE* p = ::popen(comando.c_str(), "r");
    if (!p) return texto;
    std::array<char, 4096> bloco;
    while (size_t n = std::fread(bloco.data(), 1, bloco.size(), p)) texto.append(bloco.data(), n);
    ::pclose(p);
    return texto;
}

class AutorDemo : public base_nativa::DemoNativa {
protected:
    // The certificate a company's e-document parameters name, out of its
    // PKCS#12 bundle as PEM, by OpenSSL's command (the password in its
    // environment, not on its command line).
    std::string CertificadoDaEmpresa(int empresa) {
        const std::string p12 = Valor("SELECT CAMINHO_CERTIFICADO FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = " +
                                      std::to_string(empresa));
        EXPECT_FALSE(p12.empty());
        const fs::path pem = pasta / ("empresa-" + std::to_string(empresa) + ".pem");
        setenv("KORVA_TESTE_SENHA_P12", autoridade->Pki().P12Password.c_str(), 1);
        Saida("openssl pkcs12 -in '" + p12 + "' -clcerts -nokeys -passin env:KORVA_TESTE_SENHA_P12 2>&1"
              " | openssl x509 -out '" + pem.string() + "' 2>&1");
        unsetenv("KORVA_TESTE_SENHA_P12");
        return pem.string();
    }
};

TEST_F(AutorDemo, CadaEmpresaQueEmiteTemSeuCertificadoECnpjComoOIcpBrasilOGrava) {
    struct {
        int empresa;
        const char* cnpj;
        const char* titular;
    } casos[] = {
        {1, "11222333000181", "Korva Demonstração Ltda:11222333000181"},
        {2, "11222333000262", "Korva Filial Paraná:11222333000262"},
        {41, "76676436000167", "SUL DEFENSIVOS AGRICOLAS LTDA:76676436000167"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.empresa);
        const std::string pem = CertificadoDaEmpresa(c.empresa);
        const std::string texto = Saida("openssl x509 -in '" + pem + "' -noout -text -nameopt utf8,sep_multiline 2>&1");
        EXPECT_NE(texto.find("CN=" + std::string(c.titular)), std::string::npos) << texto;
        EXPECT_NE(texto.find("othername: 2.16.76.1.3.3::"), std::string::npos) << texto;
        EXPECT_EQ(Saida("openssl verify -CAfile '" + autoridade->Pki().CaCert.string() + "' '" + pem + "' 2>&1"),
                  pem + ": OK\n");
        EXPECT_NE(texto.find("TLS Web Client Authentication"), std::string::npos) << texto;
        // The otherName's value, by the extension's own structure: the OID,
        // then the CNPJ in an OCTET STRING.
        const std::string asn1 = Saida("openssl asn1parse -in '" + pem + "' 2>&1");
        const auto san = asn1.find("X509v3 Subject Alternative Name");
        ASSERT_NE(san, std::string::npos) << asn1;
        const auto linha = asn1.find('\n', san) + 1;
        const std::string deslocamento = asn1.substr(linha, asn1.find(':', linha) - linha);
        const std::string nomes = Saida("openssl asn1parse -in '" + pem + "' -strparse " + deslocamento + " 2>&1");
        const auto oid = nomes.find(":2.16.76.1.3.3");
        ASSERT_NE(oid, std::string::npos) << nomes;
        EXPECT_NE(nomes.find("OCTET STRING      :" + std::string(c.cnpj), oid), std::string::npos) << nomes;
    }
    // Two companies, two certificates.
    EXPECT_NE(Valor("SELECT CAMINHO_CERTIFICADO FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"),
              Valor("SELECT CAMINHO_CERTIFICADO FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 41"));
}

// "Encerra" on company 41's authorised manifest, on the screen company 1's
// engine shows (the manifests handed to it under key 16).
TEST_F(AutorDemo, OEventoDoManifestoDaEmpresa41EDelaEAssinadoComSeuCertificado) {
    loja->Prepare("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', NUMERO_PROTOCOLO = '941190000012345',"
                  " DATA_AUTORIZACAO = SYSDATE - 1 WHERE ID_MDFE = 43755")
        ->Execute();
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755");
    korva::IImplementsEdoc* motor = korva::obterImplementacaoEdoc(0, 1);
    korva::LimpaClausulaIn(16);
    korva::InsereClausulaIn(16, rtl::Variant(43755));
    runner.Answer("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::mrYes);
    std::string log;
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& tela) {
        auto& f = static_cast<korva::TF_eDoc_Nativo&>(tela);
        ui::Application->UserClick(f.btnEncerra);
        log = f.RichProgresso->Text();
        tela.Close();
    });
    motor->gerenciarMDFe();

    const auto eventos = autoridade->Sefaz().EventosMDFe();
    ASSERT_EQ(eventos.size(), 1u) << log;
    const auto& e = eventos[0];
    EXPECT_EQ(e.Chave, chave);
    EXPECT_EQ(e.TipoEvento, "110112");
    EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema[0];
    EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
    EXPECT_EQ(e.CNPJ, "76676436000167");
    EXPECT_EQ(e.CNPJCertificado, "76676436000167");
    // Sent over company 1's own connection: its certificate is the transmitter's.
    EXPECT_NE(autoridade->Sefaz().peer.LastRequest().ClientCertificateSubject.find("11222333000181"),
              std::string::npos);
}

}  // namespace demo_autor
