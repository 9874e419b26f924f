// The MDF-e component at the loopback authority: the published sample
// signed with the test certificate goes compressed to the synchronous
// reception, arrives valid and verifiable, and comes back authorised as an
// mdfeProc in the component's folder; a rejection leaves no file; in
// contingency nothing leaves the machine; the situation query brings the
// protocol and the events.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/fiscal/mdfe.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"

namespace fs = std::filesystem;

namespace mdfe_teste {

const std::string kChaveMDFe = "41190876676436000167580010000500001000437558";
const std::string kEsquemasMDFe = std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas";
const xml::Namespaces kNsMDFeTeste{{"m", fiscal::kMDFeNamespace}};

class ComponenteMDFe : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-mdfe-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "mdfeConfig.ini").string(), "MDFe", "PR");
        mdfe = std::make_unique<fiscal::TspdMDFe>(nullptr);
        mdfe->LoadConfig((pasta / "mdfeConfig.ini").string());
        mdfe->SenhaCertificado = peers::SharedPki().P12Password;
        mdfe->DiretorioXmlDestinatario = (pasta / "xml").string();
        amostra = rtl::ReadFileBytes(KORVA_TEST_DATA "/edoc/mdfe/" + kChaveMDFe + "-mdfe.xml");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    fs::path Arquivo() const { return pasta / "xml" / (kChaveMDFe + "-mdfe.xml"); }
    fs::path pasta;
    peers::SefazTeste sefaz{kEsquemasMDFe};
    std::unique_ptr<fiscal::TspdMDFe> mdfe;
    std::string amostra;
};

TEST_F(ComponenteMDFe, TheSignedSampleArrivesValidWithTheCertificateAndComesBackAuthorisedAsMdfeProc) {
    const std::string assinado = fiscal::AssinarMDFe(*mdfe, amostra);
    const xml::Document resposta = xml::Document::Parse(fiscal::EnviarMDFeSincrono(*mdfe, assinado));

    const auto recebidos = sefaz.MDFesRecebidos();
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_TRUE(recebidos[0].ErrosEsquema.empty()) << recebidos[0].ErrosEsquema[0];
    EXPECT_TRUE(recebidos[0].AssinaturaValida) << recebidos[0].ErroAssinatura;
    EXPECT_EQ(recebidos[0].Chave, kChaveMDFe);
    const peers::RecordedRequest pedido = sefaz.peer.LastRequest();
    EXPECT_NE(pedido.Header("Content-Type").find("MDFeRecepcaoSinc/mdfeRecepcao"), std::string::npos);
    EXPECT_NE(pedido.ClientCertificateSubject.find("Korva Test Client"), std::string::npos);
    // Compressed: the manifest's text is not in the request as it is.
    EXPECT_EQ(pedido.Body.find("infMDFe"), std::string::npos);

    EXPECT_EQ(resposta.Root().Name(), "retMDFe");
    EXPECT_EQ(resposta.Value("//m:protMDFe/m:infProt/m:cStat", kNsMDFeTeste), "100");
    ASSERT_TRUE(fs::exists(Arquivo()));
    const xml::Document proc = xml::Document::LoadFile(Arquivo());
    EXPECT_EQ(proc.Root().Name(), "mdfeProc");
    EXPECT_EQ(proc.Value("//m:protMDFe/m:infProt/m:nProt", kNsMDFeTeste), "941190000012345");
    EXPECT_NO_THROW(fiscal::ValidaEsquema(*mdfe, proc, "procMDFe_v3.00.xsd"));
}

TEST_F(ComponenteMDFe, ARejectionComesBackWithItsStatusAndLeavesNoFile) {
    sefaz.MDFe.Status = "539";
    sefaz.MDFe.Motivo = "Rejeição: Duplicidade de MDF-e, com diferença na Chave de Acesso";
    const xml::Document resposta =
        xml::Document::Parse(fiscal::EnviarMDFeSincrono(*mdfe, fiscal::AssinarMDFe(*mdfe, amostra)));
    EXPECT_EQ(resposta.Root().ChildText("cStat"), "539");
    EXPECT_FALSE(fs::exists(Arquivo()));
}

TEST_F(ComponenteMDFe, InContingencyNothingIsSentAndTheSignedManifestIsKept) {
    mdfe->ModoOperacao = fiscal::ModoOperacaoMDFe::moContingencia;
    const std::string assinado = fiscal::AssinarMDFe(*mdfe, amostra);
    const xml::Document resposta = xml::Document::Parse(fiscal::EnviarMDFeSincrono(*mdfe, assinado));
    EXPECT_TRUE(sefaz.Pedidos().empty());
    EXPECT_EQ(resposta.Root().ChildText("xMotivo"), "MDF-e registrada em contingência");
    ASSERT_TRUE(fs::exists(Arquivo()));
    EXPECT_TRUE(xml::Document::LoadFile(Arquivo()).Root().Child("Signature"));
}

TEST_F(ComponenteMDFe, AnUnsignedOrInvalidManifestNeverLeavesTheMachine) {
    EXPECT_THROW(fiscal::EnviarMDFeSincrono(*mdfe, amostra), fiscal::EFiscalError);
    std::string errado = amostra;
    errado.replace(errado.find("<placa>AAA1234</placa>"), 22, "<placa>A</placa>");
    EXPECT_THROW(fiscal::EnviarMDFeSincrono(*mdfe, fiscal::AssinarMDFe(*mdfe, errado)), fiscal::EFiscalError);
    EXPECT_TRUE(sefaz.Pedidos().empty());
}

TEST_F(ComponenteMDFe, TheSituationQueryBringsTheProtocolAndTheEvents) {
    sefaz.MDFe.SituacaoPorChave[kChaveMDFe] = {"132", "Encerramento de MDF-e homologado", {"110112"}};
    const xml::Document resposta = xml::Document::Parse(fiscal::ConsultarMDFe(*mdfe, kChaveMDFe));
    EXPECT_EQ(resposta.Root().Name(), "retConsSitMDFe");
    EXPECT_EQ(resposta.Root().ChildText("cStat"), "132");
    EXPECT_EQ(resposta.Value("//m:retEventoMDFe/m:infEvento/m:tpEvento", kNsMDFeTeste), "110112");
    ASSERT_EQ(sefaz.ConsultasMDFe().size(), 1u);
    EXPECT_EQ(sefaz.ConsultasMDFe()[0], kChaveMDFe);
    EXPECT_NE(sefaz.peer.LastRequest().Header("Content-Type").find("MDFeConsulta/mdfeConsultaMDF"),
              std::string::npos);
    // A key that is not one is refused before anything is sent.
    EXPECT_THROW(fiscal::ConsultarMDFe(*mdfe, "../../etc/passwd"), fiscal::EFiscalError);
    EXPECT_EQ(sefaz.ConsultasMDFe().size(), 1u);
}

TEST_F(ComponenteMDFe, CancellationAndClosingArriveSignedAndValidAndComeBackRegistered) {
    struct {
        const char* caso;
        const char* tpEvento;
        std::function<std::string()> envia;
    } casos[] = {
        {"cancelamento", "110111",
         [&] {
             return fiscal::CancelarMDFe(*mdfe, kChaveMDFe, "941190000012345", "Viagem cancelada pelo cliente",
                                         "2026-12-18T11:20:00", "1", "-03:00");
         }},
        {"encerramento", "110112",
         [&] {
             return fiscal::EncerrarMDFe(*mdfe, kChaveMDFe, "941190000012345", "2026-12-18T11:20:00-03:00", "1",
                                         "2026-12-18", "41", "4106902", "-03:00", "");
         }},
    };
    // Each registered event its own protocol, the test's first, then the next.
    long long protocolo = 941190000077777;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const xml::Document resposta = xml::Document::Parse(c.envia());
        EXPECT_EQ(resposta.Root().Name(), "retEventoMDFe");
        EXPECT_EQ(resposta.Value("//m:infEvento/m:cStat", kNsMDFeTeste), "135");
        EXPECT_EQ(resposta.Value("//m:infEvento/m:nProt", kNsMDFeTeste), std::to_string(protocolo++));
        const auto eventos = sefaz.EventosMDFe();
        ASSERT_FALSE(eventos.empty());
        const auto& e = eventos.back();
        EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema[0];
        EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
        EXPECT_EQ(e.TipoEvento, c.tpEvento);
        EXPECT_EQ(e.Chave, kChaveMDFe);
        EXPECT_EQ(e.DataHora, "2026-12-18T11:20:00-03:00");
        EXPECT_EQ(e.Protocolo, "941190000012345");
        EXPECT_NE(e.Xml.find(std::string("Id=\"ID") + c.tpEvento + kChaveMDFe + "01\""), std::string::npos);
    }
    const auto eventos = sefaz.EventosMDFe();
    ASSERT_EQ(eventos.size(), 2u);
    EXPECT_EQ(eventos[0].Justificativa, "Viagem cancelada pelo cliente");
    EXPECT_EQ(eventos[1].DataEncerramento, "2026-12-18");
    EXPECT_EQ(eventos[1].UF, "41");
    EXPECT_EQ(eventos[1].Municipio, "4106902");
}

// The sample is company 41's manifest; the component is configured for
// company 1 (the settings' CNPJ 11222333000181), as the screen of company 1
// is when it sends another company's manifests.
TEST_F(ComponenteMDFe, AnotherCompanysManifestAndItsEventsAreItsOwnAndSignedByItsCertificate) {
    const std::string kCnpj41 = "76676436000167";
    const peers::CertificadoEmpresaTeste certificado41 =
        peers::CertificadoEmpresa(peers::SharedPki(), kCnpj41, "SUL DEFENSIVOS AGRICOLAS LTDA");
    struct {
        const char* caso;
        bool temCertificado;  // company 41 has a certificate of its own
        const char* assinante;
    } casos[] = {
        {"a empresa emitente tem certificado próprio", true, "76676436000167"},
        // The component's own (the test client's, which names no CNPJ).
        {"a empresa emitente não tem certificado", false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        std::vector<std::string> pedidos;
        mdfe->CertificadoDoEmitente = [&](const std::string& cnpj, std::string& caminho, fiscal::Segredo& senha) {
            pedidos.push_back(cnpj);
            if (!c.temCertificado) return false;
            caminho = certificado41.P12.string();
            senha = peers::SharedPki().P12Password;
            return true;
        };
        const std::string assinado = fiscal::AssinarMDFe(*mdfe, amostra);
        EXPECT_EQ(peers::CnpjDoAssinante(xml::Document::Parse(assinado)), c.assinante);
        fiscal::EncerrarMDFe(*mdfe, kChaveMDFe, "941190000012345", "2026-12-18T11:20:00-03:00", "1", "2026-12-18",
                             "41", "4106902", "-03:00", "");
        const auto e = sefaz.EventosMDFe().back();
        EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema[0];
        EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
        EXPECT_EQ(e.CNPJ, kCnpj41);
        EXPECT_EQ(e.CNPJCertificado, c.assinante);
        EXPECT_EQ(pedidos, (std::vector<std::string>{kCnpj41, kCnpj41}));
        // The connection is the component's own, whoever signs.
        EXPECT_NE(sefaz.peer.LastRequest().ClientCertificateSubject.find("Korva Test Client"), std::string::npos);
    }
}

TEST_F(ComponenteMDFe, AnEventTheSchemasRefuseNeverLeavesTheMachine) {
    struct {
        const char* caso;
        std::function<std::string()> envia;
    } casos[] = {
        {"justificativa curta",
         [&] {
             return fiscal::CancelarMDFe(*mdfe, kChaveMDFe, "941190000012345", "curta", "2026-12-18T11:20:00", "1",
                                         "-03:00");
         }},
        {"chave que não é de MDF-e",
         [&] {
             return fiscal::CancelarMDFe(*mdfe, "../../etc/passwd", "941190000012345",
                                         "Viagem cancelada pelo cliente", "2026-12-18T11:20:00", "1", "-03:00");
         }},
        {"data de encerramento fora do formato",
         [&] {
             return fiscal::EncerrarMDFe(*mdfe, kChaveMDFe, "941190000012345", "2026-12-18T11:20:00-03:00", "1",
                                         "18/12/2026", "41", "4106902", "-03:00", "");
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_THROW(c.envia(), fiscal::EFiscalError);
    }
    EXPECT_TRUE(sefaz.Pedidos().empty());
}

}  // namespace mdfe_teste

namespace mdfe_teste {

// What the authority keeps of the manifests it authorised: the same one
// again is a duplicate with the first protocol, its number under another
// key is refused, and an event's sequence is taken once.
// A manifest whose code is not the one its key carries is refused 227; the
// sample as it is is authorised.
TEST_F(ComponenteMDFe, AManifestWhoseKeyIsNotMadeOfItsFieldsOrACancellationOutOfItsTimeIsRefused) {
    std::string outro = amostra;
    outro.replace(outro.find("<cMDF>00043755</cMDF>"), 21, "<cMDF>00043756</cMDF>");
    const xml::Document r = xml::Document::Parse(fiscal::EnviarMDFeSincrono(*mdfe, fiscal::AssinarMDFe(*mdfe, outro)));
    EXPECT_EQ(r.Value("//m:protMDFe/m:infProt/m:cStat", kNsMDFeTeste), "227");
    EXPECT_EQ(r.Value("//m:protMDFe/m:infProt/m:xMotivo", kNsMDFeTeste), "Rejeição: Erro na composição do Campo ID");
    EXPECT_TRUE(sefaz.MDFesRegistrados().empty());
    const xml::Document aceito =
        xml::Document::Parse(fiscal::EnviarMDFeSincrono(*mdfe, fiscal::AssinarMDFe(*mdfe, amostra)));
    EXPECT_EQ(aceito.Value("//m:protMDFe/m:infProt/m:cStat", kNsMDFeTeste), "100");

    // Its cancellation not before its emission (16/08/2019), nor ahead of the authority's clock.
    const std::string protocolo = aceito.Value("//m:protMDFe/m:infProt/m:nProt", kNsMDFeTeste);
    const std::string daquiUmaHora =
        rtl::LocalToISO8601InZone(rtl::IncHour(rtl::GetClock().Now()), "America/Sao_Paulo").substr(0, 19);
    const std::string agora = rtl::NowISO8601InZone("America/Sao_Paulo").substr(0, 19);
    const std::pair<std::string, std::string> casos[] = {
        {"2019-08-01T10:00:00", "577"}, {daquiUmaHora, "578"}, {agora, "135"}};
    for (const auto& [dh, status] : casos) {
        SCOPED_TRACE(dh);
        const xml::Document r = xml::Document::Parse(
            fiscal::CancelarMDFe(*mdfe, kChaveMDFe, protocolo, "Viagem cancelada pelo cliente", dh, "1", "-03:00"));
        EXPECT_EQ(r.Value("//m:infEvento/m:cStat", kNsMDFeTeste), status) << r.Value("//m:infEvento/m:xMotivo", kNsMDFeTeste);
    }
}

TEST_F(ComponenteMDFe, TheAuthorityAnswersAResendAnotherKeyAndARepeatedEventFromWhatItKeeps) {
    std::string outra = amostra;
    const std::string outraChave = "41190876676436000167580010000500001000437566";
    for (auto i = outra.find(kChaveMDFe); i != std::string::npos; i = outra.find(kChaveMDFe, i))
        outra.replace(i, kChaveMDFe.size(), outraChave);
    // The fields the other key is made of: its code and check digit.
    outra.replace(outra.find("<cMDF>00043755</cMDF>"), 21, "<cMDF>00043756</cMDF>");
    outra.replace(outra.find("<cDV>8</cDV>"), 12, "<cDV>6</cDV>");
    struct Caso {
        const char* oQue;
        const std::string* manifesto;
        const char* status;
        std::string motivo;
    } casos[] = {
        {"the first send", &amostra, "100", "Autorizado"},
        {"the same manifest again", &amostra, "204", "Duplicidade de MDF-e [nProt:941190000012345]"},
        {"its number under another key", &outra, "539", "[chMDFe:" + kChaveMDFe + "][nProt:941190000012345]"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        const xml::Document r =
            xml::Document::Parse(fiscal::EnviarMDFeSincrono(*mdfe, fiscal::AssinarMDFe(*mdfe, *c.manifesto)));
        EXPECT_EQ(r.Value("//m:protMDFe/m:infProt/m:cStat", kNsMDFeTeste), c.status);
        const std::string motivo = r.Value("//m:protMDFe/m:infProt/m:xMotivo", kNsMDFeTeste);
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << motivo;
    }
    const auto registrados = sefaz.MDFesRegistrados();
    ASSERT_EQ(registrados.size(), 1u);
    EXPECT_EQ(registrados[0].Numero, "50000");
    EXPECT_FALSE(registrados[0].Digest.empty());

    auto encerra = [&] {
        return xml::Document::Parse(fiscal::EncerrarMDFe(*mdfe, kChaveMDFe, "941190000012345",
                                                         "2026-12-18T11:20:00-03:00", "1", "2026-12-18", "41",
                                                         "4106902", "-03:00", ""));
    };
    EXPECT_EQ(encerra().Value("//m:infEvento/m:cStat", kNsMDFeTeste), "135");
    const xml::Document repetido = encerra();
    EXPECT_EQ(repetido.Value("//m:infEvento/m:cStat", kNsMDFeTeste), "573");
    EXPECT_EQ(repetido.Value("//m:infEvento/m:xMotivo", kNsMDFeTeste), "Rejeição: Duplicidade de evento");
}

}  // namespace mdfe_teste
