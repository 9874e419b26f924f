// The loopback authority's own rules, as the real authority applies them:
// for each, a note or event it refuses and one it accepts. The notes are
// the golden note as the NF-e component converts and signs it, under a key
// made from its fields (the issuer's CNPJ, the month of its dhEmi, its
// number, form of emission and code), with one field changed before it is
// signed; the events are the component's cancellation of a note the
// authority authorised.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/fiscal/cancelamento.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/fiscal/servicos.h"
#include "platform/fiscal/servicos_nfe.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"

namespace fs = std::filesystem;

namespace autoridade_regras {

const std::string kEsquemas = KORVA_TEST_DATA "/../../platform/fiscal/esquemas";
const std::string kChaveAmostra = "15231207933914000154550010006643501427015088";
const std::string kEmitente = "11222333000181";
const xml::Namespaces kNs{{"nfe", xml::kNFeNamespace}};

int Digito(const std::string& chave43) {
    int soma = 0, peso = 2;
    for (auto i = chave43.rbegin(); i != chave43.rend(); ++i) {
        soma += (*i - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

// What makes one note: its fields, and what its key says of them.
struct Nota {
    int numero = 700001;
    std::string dhEmi;          // Brasília's wall time with its offset
    char tpEmis = '1';          // the ide's form of emission
    char formaNaChave = 0;      // the key's (0: the ide's)
    std::string cNF = "31415926";
    std::string cNFNaChave;     // the key's code ("": the ide's)
    int digitoErrado = 0;       // added to the check digit, in the key and in cDV
    bool entradaContingencia = false;  // dhCont and xJust
    std::string certificado;    // the signer's bundle ("": the sandbox client's)
};

class RegrasAutoridade : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-regras-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.PastaXmlDestinatario = (pasta / "xml").string();
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "PA");
        nfe = Componente(kEmitente);
        tx2 = rtl::ReadFileBytes(KORVA_TEST_DATA "/fiscal/tx2/nfe_reforma.tx2");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // The NF-e component of the settings, naming `cnpj` as its issuer.
    std::unique_ptr<fiscal::TspdNFe> Componente(const std::string& cnpj) {
        std::string ini = rtl::ReadFileBytes((pasta / "nfeConfig.ini").string());
        ini.replace(ini.find("CNPJ=" + kEmitente), 5 + kEmitente.size(), "CNPJ=" + cnpj);
        const fs::path arquivo = pasta / ("nfeConfig-" + cnpj + ".ini");
        std::ofstream(arquivo, std::ios::binary) << ini;
        auto c = std::make_unique<fiscal::TspdNFe>(nullptr);
        c->LoadConfig(arquivo.string());
        c->SenhaCertificado = peers::SharedPki().P12Password;
        return c;
    }
    // Brasília's wall time `horas` from now, with its offset.
    std::string Momento(double horas) const {
        return rtl::LocalToISO8601InZone(rtl::GetClock().Now() + horas / 24.0, "America/Sao_Paulo");
    }
    static void Campo(std::string& texto, const std::string& nome, const std::string& valor) {
        const auto i = texto.find(nome + "=");
        texto.replace(i, texto.find('\n', i) - i, nome + "=" + valor);
    }
    // The key of the note, and its signed batch.
    std::string Chave(const Nota& n) const {
        const std::string dh = n.dhEmi.empty() ? Momento(0) : n.dhEmi;
        char numero[16];
        std::snprintf(numero, sizeof numero, "%09d", n.numero);
        const std::string chave43 = "15" + dh.substr(2, 2) + dh.substr(5, 2) + kEmitente + "55001" + numero +
                                    std::string(1, n.formaNaChave ? n.formaNaChave : n.tpEmis) +
                                    (n.cNFNaChave.empty() ? n.cNF : n.cNFNaChave);
        return chave43 + std::to_string((Digito(chave43) + n.digitoErrado) % 10);
    }
    std::string Lote(const Nota& n) {
        const std::string chave = Chave(n);
        std::string texto = tx2;
        texto.replace(texto.find(kChaveAmostra), kChaveAmostra.size(), chave);
        Campo(texto, "CNPJ_C02", kEmitente);
        Campo(texto, "nNF_B08", std::to_string(n.numero));
        Campo(texto, "cNF_B03", n.cNF);
        Campo(texto, "cDV_B23", chave.substr(43));
        Campo(texto, "dhEmi_B09", n.dhEmi.empty() ? Momento(0) : n.dhEmi);
        Campo(texto, "tpEmis_B22", std::string(1, n.tpEmis));
        if (n.entradaContingencia) {
            const auto fim = texto.find('\n', texto.find("tpEmis_B22=")) + 1;
            texto.insert(fim, "dhCont_B28=" + Momento(-0.5) + "\nxJust_B29=Servico da SEFAZ do estado paralisado\n");
        }
        nfe->CaminhoCertificado = n.certificado.empty() ? peers::SharedPki().ClientP12.string() : n.certificado;
        return fiscal::AssinarNota(
            *nfe, fiscal::ConverterLoteParaXml(*nfe, texto, fiscal::lkTXTDataSet, fiscal::pl_010b, false));
    }
    // The note's protocol as the authority answers the send.
    std::pair<std::string, std::string> Envia(const Nota& n) {
        const xml::Document r = xml::Document::Parse(fiscal::EnviarNFSincrono(*nfe, "1", Lote(n), false));
        return {r.Value("//nfe:protNFe/nfe:infProt/nfe:cStat", kNs), r.Value("//nfe:protNFe/nfe:infProt/nfe:xMotivo", kNs)};
    }
    std::string CertificadoDe(const std::string& cnpj) const {
        return peers::CertificadoEmpresa(peers::SharedPki(), cnpj, "EMPRESA " + cnpj).P12.string();
    }

    rtl::TestClock relogio{rtl::SystemClock().Now()};
    rtl::ScopedClock usaRelogio{relogio};
    fs::path pasta;
    peers::SefazTeste sefaz{kEsquemas};
    std::unique_ptr<fiscal::TspdNFe> nfe;
    std::string tx2;
};

TEST_F(RegrasAutoridade, EachRuleOfTheNoteRefusesOneNoteAndTakesAnother) {
    sefaz.AtrasoEmissaoDias = 30;
    struct Caso {
        const char* regra;
        std::function<void(Nota&)> recusada, aceita;
        const char* status;
        const char* motivo;
    } casos[] = {
        {"the key is the concatenation of the fields", [](Nota& n) { n.cNFNaChave = "27182818"; }, [](Nota&) {},
         "502", "Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes"},
        {"the key's check digit", [](Nota& n) { n.digitoErrado = 1; }, [](Nota&) {}, "253",
         "Rejeição: Digito Verificador da chave de acesso composta inválida"},
        {"the key's form digit is tpEmis", [](Nota& n) { n.formaNaChave = '7'; }, [](Nota&) {}, "502",
         "Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes"},
        {"a normal note carries no contingency entry", [](Nota& n) { n.entradaContingencia = true; }, [](Nota&) {},
         "556", "Rejeição: Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"},
        {"the signer's CNPJ root is the issuer's",
         [this](Nota& n) { n.certificado = CertificadoDe("99888777000166"); },
         [this](Nota& n) { n.certificado = CertificadoDe(kEmitente); }, "213",
         "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"},
        {"dhEmi not ahead of the reception", [this](Nota& n) { n.dhEmi = Momento(1); },
         [this](Nota& n) { n.dhEmi = Momento(-1); }, "703", "posterior ao horario de recebimento"},
        {"dhEmi not too old", [this](Nota& n) { n.dhEmi = Momento(-24 * 40); },
         [this](Nota& n) { n.dhEmi = Momento(-24 * 20); }, "228", "Data de Emissao muito atrasada"},
    };
    int numero = 700001;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.regra);
        Nota recusada;
        recusada.numero = numero++;
        c.recusada(recusada);
        const auto [status, motivo] = Envia(recusada);
        EXPECT_EQ(status, c.status) << motivo;
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << motivo;
        Nota aceita;
        aceita.numero = numero++;
        c.aceita(aceita);
        EXPECT_EQ(Envia(aceita).first, "100");
    }
}

// A note in contingency (SVC-RS, Pará's, while its service is stopped)
// must say when and why it entered it.
TEST_F(RegrasAutoridade, ANoteInContingencyWithoutItsEntryIsRefusedAndWithItAuthorised) {
    sefaz.ParalisaServico("PA");
    nfe->ModoOperacao = fiscal::ModoOperacaoNFe::moSVCRS;
    Nota sem;
    sem.tpEmis = '7';
    const auto [status, motivo] = Envia(sem);
    EXPECT_EQ(status, "557");
    EXPECT_EQ(motivo, "Rejeição: A Justificativa de entrada em contingência deve ser informada");
    Nota com;
    com.numero = 700002;
    com.tpEmis = '7';
    com.entradaContingencia = true;
    EXPECT_EQ(Envia(com).first, "100");
}

// The issuer's cancellation of a note the authority authorised (its author
// the key's issuer, as the component writes it): signed by a certificate of
// the author's root, after the emission and not
// ahead of the authority's clock; each registered one its own protocol,
// greater than the last.
TEST_F(RegrasAutoridade, EachRuleOfTheCancellationRefusesOneEventAndTakesAnother) {
    struct Caso {
        const char* regra;
        std::string autor, certificado;
        double horas;  // dhEvento from now
        const char* status;
        const char* motivo;
    };
    const std::string outraRaiz = CertificadoDe("99888777000166"), mesmaRaiz = CertificadoDe(kEmitente);
    const Caso recusas[] = {
        {"the signer's root is the author's", kEmitente, outraRaiz, 0, "213",
         "Rejeição: CNPJ-Base do Autor difere do CNPJ-Base do Certificado Digital"},
        {"not before the emission", kEmitente, "", -3, "577",
         "Rejeição: A data do evento não pode ser menor que a data de emissão da NF-e"},
        {"not after the reception", kEmitente, "", 1, "578",
         "Rejeição: A data do evento não pode ser maior que a data do processamento"},
    };
    std::string ultimo;
    int numero = 710001;
    auto cancela = [&](const Caso& c, const std::string& chave, const std::string& protocolo) {
        std::unique_ptr<fiscal::TspdNFe> componente = Componente(c.autor);
        componente->CaminhoCertificado = c.certificado.empty() ? peers::SharedPki().ClientP12.string() : c.certificado;
        const std::string dh = Momento(c.horas).substr(0, 19);
        return xml::Document::Parse(fiscal::CancelarNFeEvento(*componente, chave, protocolo,
                                                              "Mercadoria devolvida pelo destinatario na portaria", dh,
                                                              1, "-03:00", "1"));
    };
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.regra);
        Nota n;
        n.numero = numero++;
        n.dhEmi = Momento(-2);
        ASSERT_EQ(Envia(n).first, "100");
        const std::string chave = Chave(n), protocolo = sefaz.ProtocoloDe(chave);
        const xml::Document recusado = cancela(c, chave, protocolo);
        EXPECT_EQ(recusado.Value("//nfe:retEvento/nfe:infEvento/nfe:cStat", kNs), c.status);
        EXPECT_EQ(recusado.Value("//nfe:retEvento/nfe:infEvento/nfe:xMotivo", kNs), c.motivo);
        EXPECT_TRUE(sefaz.ProtocoloCancelamento(chave).empty());
        const xml::Document aceito = cancela(Caso{"", kEmitente, mesmaRaiz, 0, "", ""}, chave, protocolo);
        EXPECT_EQ(aceito.Value("//nfe:retEvento/nfe:infEvento/nfe:cStat", kNs), "135");
        const std::string registrado = aceito.Value("//nfe:retEvento/nfe:infEvento/nfe:nProt", kNs);
        EXPECT_EQ(registrado, sefaz.ProtocoloCancelamento(chave));
        EXPECT_EQ(registrado.size(), 15u);
        EXPECT_GT(registrado, ultimo);
        EXPECT_NE(registrado, protocolo);
        ultimo = registrado;
    }
}

// The EPEC event is the issuer's own: one whose author was changed to
// another company before it was signed is refused.
TEST_F(RegrasAutoridade, AnEpecEventByAnotherAuthorThanTheIssuerIsRefused) {
    Nota n;
    n.tpEmis = '4';
    n.entradaContingencia = true;
    const std::string lote = Lote(n);
    const std::string dh = Momento(0).substr(0, 19);
    for (const auto& [autor, status] : {std::pair<std::string, std::string>{"99888777000166", "574"}, {kEmitente, "136"}}) {
        SCOPED_TRACE(autor);
        std::string evento = fiscal::MontarEPEC(*nfe, "1", lote, dh, "-03:00");
        const std::string proprio = "<CNPJ>" + kEmitente + "</CNPJ>";
        ASSERT_NE(evento.find(proprio), std::string::npos);
        evento.replace(evento.find(proprio), proprio.size(), "<CNPJ>" + autor + "</CNPJ>");
        const xml::Document r = xml::Document::Parse(fiscal::EnviarEPEC(*nfe, fiscal::AssinarEPEC(*nfe, evento)));
        EXPECT_EQ(r.Value("//nfe:retEvento/nfe:infEvento/nfe:cStat", kNs), status);
        if (status == "574")
            EXPECT_EQ(r.Value("//nfe:retEvento/nfe:infEvento/nfe:xMotivo", kNs),
                      "Rejeição: Autor do evento diverge do emissor da NF-e");
        else
            EXPECT_EQ(r.Value("//nfe:retEvento/nfe:infEvento/nfe:nProt", kNs).size(), 15u);
    }
}

// What the authority answers carries the clock's moment in its zone, and
// a query of a note it authorised the moment it authorised it.
TEST_F(RegrasAutoridade, TheAnswersCarryTheClocksMomentAndAQueryTheAuthorisations) {
    Nota n;
    ASSERT_EQ(Envia(n).first, "100");
    const std::string autorizada = Momento(0);
    relogio.SetNow(rtl::IncHour(relogio.Now(), 2));
    const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarNF(*nfe, Chave(n)));
    EXPECT_EQ(consulta.Value("//nfe:retConsSitNFe/nfe:dhRecbto", kNs), Momento(0));
    EXPECT_EQ(consulta.Value("//nfe:protNFe/nfe:infProt/nfe:dhRecbto", kNs), autorizada);
    EXPECT_EQ(consulta.Value("//nfe:protNFe/nfe:infProt/nfe:nProt", kNs), sefaz.ProtocoloDe(Chave(n)));
    // The protocol is of the key's state and of the clock's year.
    EXPECT_EQ(sefaz.ProtocoloDe(Chave(n)).substr(0, 5), "115" + autorizada.substr(2, 2));
}

}  // namespace autoridade_regras
