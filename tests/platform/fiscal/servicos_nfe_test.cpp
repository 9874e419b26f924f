// The issuer's NF-e services against the loopback authority: a converted
// batch signed, sent synchronously or with a receipt, its protocols read
// back, the authorised notes kept as their nfeProc; the EPEC event built
// from the batch, signed and registered at the national environment; and
// the batches that must never leave the machine; and what the authority
// keeps between sends: numbers, keys, its service and its contingency.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/fiscal/servicos.h"
#include "platform/fiscal/servicos_nfe.h"
#include "platform/net/http.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/timezone.h"
#include "platform/rtl/format.h"
#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"

namespace fs = std::filesystem;

namespace {

const std::string kEsquemas = KORVA_TEST_DATA "/../../platform/fiscal/esquemas";
const std::string kChave1 = "15231207933914000154550010006643501427015088";
const std::string kChave2 = "15231207933914000154550010006643511427015083";
const xml::Namespaces kNs{{"nfe", xml::kNFeNamespace}};

std::string Le(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ServicosNFe : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-autorizacao-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.PastaXmlDestinatario = (pasta / "xml").string();
        // The published sample's key names another issuer and month than its fields.
        sefaz.ConfereChave = false;
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "PA");
        nfe = std::make_unique<fiscal::TspdNFe>(nullptr);
        nfe->LoadConfig((pasta / "nfeConfig.ini").string());
        nfe->SenhaCertificado = peers::SharedPki().P12Password;
        tx2 = Le(KORVA_TEST_DATA "/fiscal/tx2/nfe_reforma.tx2");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // The batch of the golden note, and of a second one under another key.
    std::string Lote(int notas) {
        std::string texto = tx2;
        if (notas > 1) {
            std::string outra = tx2;
            outra.replace(outra.find(kChave1), kChave1.size(), kChave2);
            texto += outra;
        }
        return fiscal::ConverterLoteParaXml(*nfe, texto, fiscal::lkTXTDataSet, fiscal::pl_010b, false);
    }
    fs::path Arquivo(const std::string& chave) { return fiscal::ArquivoXmlDestinatario(*nfe, chave); }

    fs::path pasta;
    peers::SefazTeste sefaz{kEsquemas};
    std::unique_ptr<fiscal::TspdNFe> nfe;
    std::string tx2;
};

TEST_F(ServicosNFe, ASynchronousSendIsAuthorisedAtOnceAndKeptAsItsNfeProc) {
    const std::string assinado = fiscal::AssinarNota(*nfe, Lote(1));
    const xml::Document resposta =
        xml::Document::Parse(fiscal::EnviarNFSincrono(*nfe, "1", assinado, false));
    const auto lotes = sefaz.Lotes();
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_TRUE(lotes[0].ErrosEsquema.empty()) << lotes[0].ErrosEsquema[0];
    EXPECT_TRUE(lotes[0].AssinaturaValida) << lotes[0].ErroAssinatura;
    EXPECT_EQ(lotes[0].IndSinc, "1");
    EXPECT_EQ(lotes[0].IdLote, "1");
    EXPECT_NE(sefaz.peer.LastRequest().Header("Content-Type").find("NFeAutorizacao4/nfeAutorizacaoLote"),
              std::string::npos);
    EXPECT_EQ(resposta.Root().Name(), "retEnviNFe");
    EXPECT_EQ(resposta.Value("//nfe:protNFe/nfe:infProt/nfe:cStat", kNs), "100");
    const std::string protocolo = resposta.Value("//nfe:nProt", kNs);
    EXPECT_EQ(protocolo, sefaz.ProtocoloDe(kChave1));
    EXPECT_TRUE(sefaz.ConsultasRecibo().empty());

    // The authorised document: the signed note and its protocol, valid as
    // an nfeProc, its signature intact.
    ASSERT_TRUE(fs::exists(Arquivo(kChave1)));
    const xml::Document proc = xml::Document::LoadFile(Arquivo(kChave1));
    EXPECT_EQ(proc.Root().Name(), "nfeProc");
    const auto erros = xml::Schema::Load(fiscal::LocalizaEsquema(*nfe, "procNFe_v4.00.xsd"))->Validate(proc);
    EXPECT_TRUE(erros.empty()) << erros[0];
    EXPECT_TRUE(xml::VerifySignatures(proc).Valid) << xml::VerifySignatures(proc).Error;
    EXPECT_EQ(proc.Value("//nfe:protNFe/nfe:infProt/nfe:nProt", kNs), protocolo);

    // The consultation by key answers what was authorised.
    const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarNF(*nfe, kChave1));
    EXPECT_EQ(consulta.Value("//nfe:retConsSitNFe/nfe:cStat", kNs), "100");
    EXPECT_EQ(consulta.Value("//nfe:protNFe/nfe:infProt/nfe:nProt", kNs), protocolo);
}

TEST_F(ServicosNFe, AnAsynchronousBatchIsProcessedAfterItsReceiptAnswersInProcessing) {
    sefaz.ConsultasEmProcessamento = 2;
    sefaz.StatusAutorizacaoPorChave[kChave2] = "110";
    const xml::Document envio =
        xml::Document::Parse(fiscal::EnviarNF(*nfe, "1", fiscal::AssinarNota(*nfe, Lote(2)), false));
    EXPECT_EQ(envio.Value("//nfe:cStat", kNs), "103");
    const std::string recibo = envio.Value("//nfe:infRec/nfe:nRec", kNs);
    ASSERT_EQ(recibo.size(), 15u);
    EXPECT_EQ(sefaz.Lotes().at(0).IndSinc, "0");
    EXPECT_EQ(sefaz.Lotes().at(0).Chaves, (std::vector<std::string>{kChave1, kChave2}));

    for (int i = 0; i < 2; ++i) {
        const xml::Document r = xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, recibo));
        EXPECT_EQ(r.Value("//nfe:retConsReciNFe/nfe:cStat", kNs), "105");
        EXPECT_FALSE(fs::exists(Arquivo(kChave1)));
    }
    const xml::Document r = xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, recibo));
    EXPECT_EQ(r.Value("//nfe:retConsReciNFe/nfe:cStat", kNs), "104");
    const auto protocolos = r.Select("//nfe:protNFe", kNs);
    ASSERT_EQ(protocolos.size(), 2u);
    EXPECT_EQ(protocolos[0].Value("nfe:infProt/nfe:cStat", kNs), "100");
    EXPECT_EQ(protocolos[1].Value("nfe:infProt/nfe:cStat", kNs), "110");
    EXPECT_EQ(sefaz.ConsultasRecibo(), (std::vector<std::string>(3, recibo)));
    EXPECT_NE(sefaz.peer.LastRequest().Header("Content-Type").find("NFeRetAutorizacao4/nfeRetAutorizacaoLote"),
              std::string::npos);
    // Only the authorised note is kept as authorised.
    EXPECT_TRUE(fs::exists(Arquivo(kChave1)));
    EXPECT_FALSE(fs::exists(Arquivo(kChave2)));
    // A receipt the authority never gave.
    EXPECT_EQ(xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, "421000000009999")).Value("//nfe:cStat", kNs), "106");
}

// The authority checking and deciding each asynchronous lot on a thread of
// its own: the receipt comes at once, its queries answer "in processing"
// until the lot is decided, and a lot refused as a whole gives its refusal
// to its receipt; a resend of the notes meanwhile waits behind the first lot.
TEST_F(ServicosNFe, ALotDecidedOnItsOwnThreadIsReceivedAtOnceAndItsReceiptWaitsForTheDecision) {
    sefaz.DecideLotesEmSegundoPlano = true;
    sefaz.SeguraDecisoes(true);
    const std::string assinado = fiscal::AssinarNota(*nfe, Lote(2));
    auto envia = [&](const std::string& lote) {
        const xml::Document r = xml::Document::Parse(fiscal::EnviarNF(*nfe, "1", lote, false));
        EXPECT_EQ(r.Value("//nfe:cStat", kNs), "103");
        return r.Value("//nfe:infRec/nfe:nRec", kNs);
    };
    auto situacao = [&](const std::string& recibo) {
        return xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, recibo)).Value("//nfe:retConsReciNFe/nfe:cStat", kNs);
    };
    const std::string primeiro = envia(assinado);
    const std::string reenvio = envia(assinado);
    std::string alterado = fiscal::AssinarNota(*nfe, Lote(1));
    alterado.replace(alterado.find("<vNF>164746.81</vNF>"), 20, "<vNF>164746.80</vNF>");
    const std::string adulterado = envia(alterado);
    ASSERT_EQ(primeiro.size(), 15u);
    EXPECT_TRUE(sefaz.Lotes().empty());  // nothing checked yet
    EXPECT_EQ(situacao(primeiro), "105");
    EXPECT_EQ(situacao(reenvio), "105");
    EXPECT_FALSE(fs::exists(Arquivo(kChave1)));

    sefaz.SeguraDecisoes(false);
    sefaz.AguardaDecisoes();
    EXPECT_EQ(sefaz.Lotes().size(), 3u);
    const xml::Document r = xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, primeiro));
    EXPECT_EQ(r.Value("//nfe:retConsReciNFe/nfe:cStat", kNs), "104");
    const auto protocolos = r.Select("//nfe:protNFe/nfe:infProt", kNs);
    ASSERT_EQ(protocolos.size(), 2u);
    for (const xml::Node& p : protocolos) {
        EXPECT_EQ(p.Value("nfe:cStat", kNs), "100");
        EXPECT_FALSE(p.Value("nfe:nProt", kNs).empty());
    }
    EXPECT_TRUE(fs::exists(Arquivo(kChave1)));
    EXPECT_EQ(situacao(reenvio), "999");     // its notes were in the first lot's processing
    EXPECT_EQ(situacao(adulterado), "297");  // its signature no longer matches
}

// A lot whose head reads and whose notes are cut gets its receipt at once;
// read on its own thread, it gives the schema's refusal to its receipt.
TEST_F(ServicosNFe, ALotCutAfterItsHeadGetsAReceiptThatAnswersTheSchemasRefusal) {
    sefaz.DecideLotesEmSegundoPlano = true;
    net::HttpClient http;
    http.Tls.CaBundleFile = peers::SharedPki().CaCert.string();
    http.Tls.Client = net::ClientCertificate::FromPkcs12(Le(peers::SharedPki().ClientP12), peers::SharedPki().P12Password);
    const std::string cortado =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\"><enviNFe xmlns=\"" +
        std::string(xml::kNFeNamespace) + "\" versao=\"4.00\"><idLote>1</idLote><indSinc>0</indSinc><NFe><infNFe Id=\"NFe";
    const net::HttpResponse r = http.Post(sefaz.Url("NFeAutorizacao4"), cortado, "application/soap+xml; charset=utf-8");
    const xml::Document recebido = xml::Document::Parse(r.Body);
    ASSERT_EQ(recebido.Value("//nfe:retEnviNFe/nfe:cStat", kNs), "103") << r.Body;
    const std::string recibo = recebido.Value("//nfe:infRec/nfe:nRec", kNs);
    sefaz.AguardaDecisoes();
    const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, recibo));
    EXPECT_EQ(consulta.Value("//nfe:retConsReciNFe/nfe:cStat", kNs), "225");
    EXPECT_TRUE(sefaz.Lotes().empty());
}

TEST_F(ServicosNFe, BatchesThatMustNotGoNeverLeaveTheMachine) {
    const std::string assinado = fiscal::AssinarNota(*nfe, Lote(1));
    const std::string dois = fiscal::AssinarNota(*nfe, Lote(2));
    struct Caso {
        const char* oQue;
        std::function<void()> envia;
    } casos[] = {
        {"an unsigned batch", [&] { fiscal::EnviarNF(*nfe, "1", Lote(1), false); }},
        {"two notes synchronously", [&] { fiscal::EnviarNFSincrono(*nfe, "1", dois, false); }},
        {"a zipped message", [&] { fiscal::EnviarNF(*nfe, "1", assinado, true); }},
        {"a batch number the schema refuses", [&] { fiscal::EnviarNF(*nfe, "lote", assinado, false); }},
        {"an unsigned EPEC", [&] { fiscal::EnviarEPEC(*nfe, fiscal::MontarEPEC(*nfe, "1", Lote(1), "2026-12-17T10:00:00", "-03:00")); }},
    };
    for (const Caso& c : casos) EXPECT_THROW(c.envia(), fiscal::EFiscalError) << c.oQue;
    EXPECT_TRUE(sefaz.Lotes().empty());
    EXPECT_TRUE(sefaz.Eventos().empty());
    EXPECT_TRUE(sefaz.Pedidos().empty());
}

// Each step of the send chain takes the tree the step before kept for its
// text: what it signs and sends is byte for byte what reading the text
// gives, and a check that fails on a kept tree names its lines as a check
// of the text does.
TEST_F(ServicosNFe, ALotHandedFromStepToStepSignsAndSendsAsItsTextDoes) {
    const std::string convertido = Lote(2);
    const std::string seguido = fiscal::AssinarNota(*nfe, convertido);  // the converter's tree
    ASSERT_TRUE(fiscal::TomaArvore(seguido));                           // the signed tree was kept
    const std::string lido = fiscal::AssinarNota(*nfe, std::string(convertido));  // read again
    EXPECT_EQ(seguido, lido);

    fiscal::EnviarNF(*nfe, "1", lido, false);     // the signed tree kept by the signing
    fiscal::EnviarNF(*nfe, "1", seguido, false);  // nothing kept: the text read
    const auto pedidos = sefaz.Pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Body, pedidos[1].Body);

    const std::string assinado = fiscal::AssinarNota(*nfe, Lote(1));  // a tree built, never read
    try {
        fiscal::EnviarNF(*nfe, "lote", assinado, false);
        ADD_FAILURE() << "a batch number the schema refuses was sent";
    } catch (const fiscal::EFiscalError& e) {
        EXPECT_NE(std::string(e.what()).find("linha "), std::string::npos) << e.what();
    }
    EXPECT_EQ(sefaz.Pedidos().size(), 2u);
}

TEST_F(ServicosNFe, ANoteChangedAfterItsSignatureIsRejectedByTheAuthority) {
    std::string assinado = fiscal::AssinarNota(*nfe, Lote(1));
    assinado.replace(assinado.find("<vNF>164746.81</vNF>"), 20, "<vNF>164746.80</vNF>");
    const xml::Document r = xml::Document::Parse(fiscal::EnviarNFSincrono(*nfe, "1", assinado, false));
    EXPECT_EQ(r.Value("//nfe:retEnviNFe/nfe:cStat", kNs), "297");
    EXPECT_FALSE(sefaz.Lotes().at(0).AssinaturaValida);
    EXPECT_FALSE(fs::exists(Arquivo(kChave1)));
}

TEST_F(ServicosNFe, TheEpecEventCarriesTheNoteToTheNationalEnvironmentSigned) {
    const std::string evento = fiscal::MontarEPEC(*nfe, "1", Lote(2), "2026-12-17T10:00:00", "-03:00");
    const xml::Document r =
        xml::Document::Parse(fiscal::EnviarEPEC(*nfe, fiscal::AssinarEPEC(*nfe, evento)));
    EXPECT_EQ(r.Value("//nfe:retEnvEvento/nfe:cStat", kNs), "128");
    EXPECT_EQ(r.Select("//nfe:retEvento", kNs).size(), 2u);
    EXPECT_EQ(r.Value("//nfe:retEvento/nfe:infEvento/nfe:cStat", kNs), "136");
    const auto eventos = sefaz.Eventos();
    ASSERT_EQ(eventos.size(), 2u);
    EXPECT_EQ(eventos[0].Chave, kChave1);
    EXPECT_EQ(eventos[1].Chave, kChave2);
    for (const auto& e : eventos) {
        EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
        EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema[0];
        EXPECT_EQ(e.TipoEvento, "110140");
        EXPECT_EQ(e.Orgao, "91");
        EXPECT_EQ(e.CNPJ, "00127786000102");
        EXPECT_EQ(e.DataHora, "2026-12-17T10:00:00-03:00");
    }
    EXPECT_EQ(sefaz.peer.LastRequest().Path, "/RecepcaoEPEC");
    // The detail: the issuer's state and the recipient's totals of the note.
    const xml::Document enviado = xml::Document::Parse(eventos[0].Xml);
    EXPECT_EQ(enviado.Value("//nfe:detEvento/nfe:cOrgaoAutor", kNs), "15");
    EXPECT_EQ(enviado.Value("//nfe:detEvento/nfe:dest/nfe:UF", kNs), "MG");
    EXPECT_EQ(enviado.Value("//nfe:detEvento/nfe:dest/nfe:CNPJ", kNs), "00127912000129");
    EXPECT_EQ(enviado.Value("//nfe:detEvento/nfe:dest/nfe:vNF", kNs), "164746.81");
    EXPECT_TRUE(sefaz.Lotes().empty());
}

}  // namespace

// One issuer's day at the authority, step by step: what it answers
// depends on what it authorised before, on the clock and on its service.
TEST_F(ServicosNFe, TheAuthorityAnswersResendsNumbersTimesAndContingencyFromWhatItKeeps) {
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio(relogio);
    // The clock's instant as Brasília's wall time, whatever the machine's zone.
    const std::string agora = rtl::NowISO8601InZone("America/Sao_Paulo").substr(0, 19);
    const std::string daquiUmaHora =
        rtl::LocalToISO8601InZone(rtl::IncHour(relogio.Now()), "America/Sao_Paulo").substr(0, 19);
    // A key of the golden note's issuer: number and tpEmis as given, cNF
    // telling two keys of one number apart.
    auto chave = [](int numero, char tpEmis, const std::string& cNF) {
        return "1523120793391400015455001000" + std::to_string(numero) + std::string(1, tpEmis) + cNF + "0";
    };
    auto campo = [](std::string& texto, const std::string& nome, const std::string& valor) {
        const auto i = texto.find(nome + "=");
        texto.replace(i, texto.find('\n', i) - i, nome + "=" + valor);
    };
    enum Servico { kSegue, kParalisa, kRetoma };
    struct Passo {
        const char* oQue;
        std::string chave;
        int numero;
        std::string dhEmi;
        fiscal::ModoOperacaoNFe modo;
        Servico servico;
        const char* lote;    // the lot's cStat
        const char* status;  // the note's cStat ("" none: refused as a lot)
        std::string motivo;  // a part of the reason
    };
    using M = fiscal::ModoOperacaoNFe;
    const std::string k1 = chave(664350, '1', "00000001");
    const Passo passos[] = {
        {"first send", k1, 664350, agora + "-03:00", M::moNormal, kSegue, "104", "100", "Autorizado"},
        {"the same key again", k1, 664350, agora + "-03:00", M::moNormal, kSegue, "104", "204",
         "Duplicidade de NF-e [nRec:"},
        {"the same number under another key", chave(664350, '1', "00000002"), 664350, agora + "-03:00", M::moNormal,
         kSegue, "104", "539", "com diferença na Chave de Acesso [chNFe:" + k1 + "]"},
        {"an hour ahead", chave(664352, '1', "00000003"), 664352, daquiUmaHora + "-03:00", M::moNormal, kSegue, "104",
         "703", "posterior ao horario de recebimento"},
        {"the time of Brasilia stamped in another zone", chave(664352, '1', "00000003"), 664352, agora + "-05:00",
         M::moNormal, kSegue, "104", "703", "posterior"},
        {"the same note in its zone", chave(664352, '1', "00000003"), 664352, agora + "-03:00", M::moNormal, kSegue,
         "104", "100", "Autorizado"},
        {"the state's service stopped", chave(664353, '1', "00000004"), 664353, agora + "-03:00", M::moNormal,
         kParalisa, "108", "", "Paralisado"},
        {"in contingency at the state's SVC", chave(664353, '7', "00000004"), 664353, agora + "-03:00", M::moSVCRS,
         kSegue, "104", "100", "Autorizado"},
        {"a normal note at the SVC", chave(664354, '1', "00000005"), 664354, agora + "-03:00", M::moSVCRS, kSegue,
         "104", "571", "SVC acessada"},
        {"another state's SVC", chave(664354, '6', "00000005"), 664354, agora + "-03:00", M::moSVCAN, kSegue, "114",
         "", "SVC-AN desabilitada"},
        {"the SVC once the service is back", chave(664354, '7', "00000005"), 664354, agora + "-03:00", M::moSVCRS,
         kRetoma, "114", "", "SVC-RS desabilitada"},
        {"a contingency note at the state once it is back", chave(664354, '7', "00000005"), 664354, agora + "-03:00",
         M::moNormal, kSegue, "104", "570", "contingencias SCAN/SVC"},
    };
    std::string protocolo1;
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.oQue);
        if (p.servico == kParalisa) sefaz.ParalisaServico("PA");
        if (p.servico == kRetoma) sefaz.RetomaServico("PA");
        nfe->ModoOperacao = p.modo;
        std::string texto = tx2;
        texto.replace(texto.find(kChave1), kChave1.size(), p.chave);
        campo(texto, "nNF_B08", std::to_string(p.numero));
        campo(texto, "dhEmi_B09", p.dhEmi);
        campo(texto, "tpEmis_B22", p.chave.substr(34, 1));
        // A note in contingency says when and why it entered it.
        if (p.chave[34] != '1') {
            const auto fim = texto.find('\n', texto.find("tpEmis_B22=")) + 1;
            texto.insert(fim, "dhCont_B28=" + agora + "-03:00\nxJust_B29=Servico da SEFAZ paralisado no momento\n");
        }
        const std::string lote = fiscal::ConverterLoteParaXml(*nfe, texto, fiscal::lkTXTDataSet, fiscal::pl_010b, false);
        const xml::Document r =
            xml::Document::Parse(fiscal::EnviarNFSincrono(*nfe, "1", fiscal::AssinarNota(*nfe, lote), false));
        EXPECT_EQ(r.Value("//nfe:retEnviNFe/nfe:cStat", kNs), p.lote);
        const std::string motivo = *p.status ? r.Value("//nfe:protNFe/nfe:infProt/nfe:xMotivo", kNs)
                                             : r.Value("//nfe:retEnviNFe/nfe:xMotivo", kNs);
        EXPECT_EQ(r.Value("//nfe:protNFe/nfe:infProt/nfe:cStat", kNs), p.status);
        EXPECT_NE(motivo.find(p.motivo), std::string::npos) << motivo;
        if (protocolo1.empty()) protocolo1 = sefaz.ProtocoloDe(k1);
        if (std::string(p.status) == "204") {
            EXPECT_NE(motivo.find("[nProt:" + protocolo1 + "]"), std::string::npos) << motivo;
        }
    }
    nfe->ModoOperacao = M::moNormal;
    // What it keeps: each authorised number once, with its key, digest and authoriser.
    const auto notas = sefaz.NotasRegistradas();
    ASSERT_EQ(notas.size(), 3u);
    EXPECT_EQ(notas[0].Chave, k1);
    EXPECT_EQ(notas[0].Numero, "664350");
    EXPECT_EQ(notas[0].Autorizador, "PA");
    EXPECT_FALSE(notas[0].Digest.empty());
    EXPECT_EQ(notas[2].Autorizador, "SVCRS");
    // The note authorised in contingency is found by its key at the state.
    const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarNF(*nfe, notas[2].Chave));
    EXPECT_EQ(consulta.Value("//nfe:retConsSitNFe/nfe:cStat", kNs), "100");
    EXPECT_EQ(consulta.Value("//nfe:protNFe/nfe:infProt/nfe:nProt", kNs), notas[2].Protocolo);
}

// A lot of one note sent asynchronously once the rule asks for the
// synchronous answer is refused (452); a lot of two still goes. A note sent
// again while its lot is processing is refused (999) and the lot keeps
// its answer.
TEST_F(ServicosNFe, OneNoteAsynchronouslyAfterTheRuleAndANoteInProcessingAreRefused) {
    rtl::TestClock relogio(rtl::SystemClock().Now());  // the test certificates are valid from now on
    rtl::ScopedClock usaRelogio(relogio);
    sefaz.SincronoObrigatorioDesde = rtl::DateOf(relogio.Now()) + 1;
    sefaz.ConsultasEmProcessamento = 1;
    const std::string um = fiscal::AssinarNota(*nfe, Lote(1));
    auto cStat = [](const std::string& resposta) { return xml::Document::Parse(resposta).Value("//nfe:cStat", kNs); };
    EXPECT_EQ(cStat(fiscal::EnviarNF(*nfe, "1", um, false)), "103");  // the day before the rule
    // Sent again, synchronously, while its lot is processing.
    const std::string enquanto = fiscal::EnviarNFSincrono(*nfe, "1", um, false);
    EXPECT_EQ(cStat(enquanto), "999");
    EXPECT_NE(enquanto.find("[nRec:" + sefaz.Lotes().at(0).Recibo + "]"), std::string::npos) << enquanto;
    const xml::Document processado = xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, sefaz.Lotes().at(0).Recibo));
    EXPECT_EQ(processado.Value("//nfe:retConsReciNFe/nfe:cStat", kNs), "105");
    EXPECT_EQ(xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, sefaz.Lotes().at(0).Recibo))
                  .Value("//nfe:protNFe/nfe:infProt/nfe:cStat", kNs),
              "100");

    relogio.AdvanceDays(1);  // the rule's first day
    std::string texto = tx2;
    texto.replace(texto.find(kChave1), kChave1.size(), kChave2);
    const std::string dois = fiscal::AssinarNota(
        *nfe, fiscal::ConverterLoteParaXml(*nfe, texto, fiscal::lkTXTDataSet, fiscal::pl_010b, false));
    const std::string recusado = fiscal::EnviarNF(*nfe, "1", dois, false);
    EXPECT_EQ(cStat(recusado), "452");
    EXPECT_NE(recusado.find("Lote com somente 1 (uma) NF-e"), std::string::npos) << recusado;
    const xml::Document sincrono = xml::Document::Parse(fiscal::EnviarNFSincrono(*nfe, "1", dois, false));
    EXPECT_EQ(sincrono.Value("//nfe:protNFe/nfe:infProt/nfe:cStat", kNs), "100");
}

// An answer lost on the way back: the caller sees a failure, the authority
// has the note, and the consultation by key gives its protocol.
TEST_F(ServicosNFe, AnAuthorisationWhoseAnswerIsLostIsFoundByItsKey) {
    sefaz.RespostaPerdidaPorChave.insert(kChave1);
    const std::string assinado = fiscal::AssinarNota(*nfe, Lote(1));
    EXPECT_ANY_THROW(fiscal::EnviarNFSincrono(*nfe, "1", assinado, false));
    ASSERT_EQ(sefaz.Lotes().size(), 1u);
    ASSERT_FALSE(sefaz.ProtocoloDe(kChave1).empty());
    const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarNF(*nfe, kChave1));
    EXPECT_EQ(consulta.Value("//nfe:retConsSitNFe/nfe:cStat", kNs), "100");
    EXPECT_EQ(consulta.Value("//nfe:protNFe/nfe:infProt/nfe:nProt", kNs), sefaz.ProtocoloDe(kChave1));
}

// The switch file stops a state's service while its line is there.
TEST_F(ServicosNFe, TheServiceFileStopsTheStateWhileItsLineIsThere) {
    sefaz.ArquivoServico = (pasta / "servico.txt").string();
    const std::string assinado = fiscal::AssinarNota(*nfe, Lote(1));
    auto envia = [&] {
        return xml::Document::Parse(fiscal::EnviarNFSincrono(*nfe, "1", assinado, false))
            .Value("//nfe:retEnviNFe/nfe:cStat", kNs);
    };
    {
        std::ofstream f(sefaz.ArquivoServico);
        f << "pa 109\n";
    }
    EXPECT_EQ(envia(), "109");
    fs::remove(sefaz.ArquivoServico);
    EXPECT_EQ(envia(), "104");
    EXPECT_FALSE(sefaz.ProtocoloDe(kChave1).empty());
}
