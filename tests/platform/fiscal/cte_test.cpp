// The CT-e component at the loopback authority: a road CT-e's TX2 becomes
// the CTe 4.00 document its schemas accept, goes signed and compressed to
// the synchronous reception, arrives valid and verifiable and comes back
// authorised as a cteProc in the component's folder; a rejection and a
// reply naming another key leave no file; the query by key reports what the
// authority authorised.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/fiscal/cte.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/encoding.h"
#include "platform/xml/xml.h"

namespace fs = std::filesystem;

namespace cte_teste {

const std::string kChaveCTe = "41261211222333000181570010000000121000012340";
const std::string kEsquemasCTe = std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas";
const xml::Namespaces kNsCTeTeste{{"c", xml::kCTeNamespace}};

class ComponenteCTe : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-cte-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "PR");
        cte = std::make_unique<fiscal::TspdCTe>(nullptr);
        cte->LoadConfig((pasta / "cteConfig.ini").string());
        cte->SenhaCertificado = peers::SharedPki().P12Password;
        cte->DiretorioXmlTomadorServico = (pasta / "xml").string();
        tx2 = rtl::ReadFileBytes(KORVA_TEST_DATA "/edoc/cte/rodoviario.tx2");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    fs::path Arquivo() const { return pasta / "xml" / (kChaveCTe + "-cte.xml"); }
    std::string Troca(const std::string& de, const std::string& para) const {
        std::string t = tx2;
        t.replace(t.find(de), de.size(), para);
        return t;
    }
    fs::path pasta;
    peers::SefazTeste sefaz{kEsquemasCTe};
    std::unique_ptr<fiscal::TspdCTe> cte;
    std::string tx2;
};

TEST_F(ComponenteCTe, TheRoadTx2BecomesTheLayoutsDocumentWithItsGroupsInPlace) {
    const xml::Document doc = xml::Document::Parse(fiscal::GerarXMLporTX2(*cte, tx2));
    EXPECT_EQ(doc.Root().Name(), "CTe");
    EXPECT_EQ(doc.Value("//c:infCte/@Id", kNsCTeTeste), "CTe" + kChaveCTe);
    EXPECT_EQ(doc.Value("//c:ide/c:toma3/c:toma", kNsCTeTeste), "0");
    EXPECT_EQ(doc.Value("//c:imp/c:ICMS/c:ICMS00/c:vICMS", kNsCTeTeste), "180.00");
    EXPECT_EQ(doc.Value("//c:infDoc/c:infNFe/c:chave", kNsCTeTeste), "41261211222333000181550010000045671000045678");
    EXPECT_EQ(doc.Value("//c:infModal/@versaoModal", kNsCTeTeste), "4.00");
    EXPECT_EQ(doc.Value("//c:infModal/c:rodo/c:RNTRC", kNsCTeTeste), "12345678");
    // The vehicle's observation is the taxpayer's; the vehicle, the
    // insurance and the e-mail directive write nothing of the 4.00 layout.
    EXPECT_EQ(doc.Value("//c:compl/c:ObsCont/@xCampo", kNsCTeTeste), "PLACA");
    EXPECT_EQ(doc.Value("//c:compl/c:ObsCont/c:xTexto", kNsCTeTeste), "ABC1D23");
    EXPECT_FALSE(doc.SelectFirst("//c:veic", kNsCTeTeste));
    EXPECT_FALSE(doc.SelectFirst("//c:seg", kNsCTeTeste));
    EXPECT_TRUE(fiscal::ErrosEsquemaCTe(*cte, doc).empty());
}

TEST_F(ComponenteCTe, TheScreensGoldenLayout400TextConvertsToADocumentItsSchemasAccept) {
    const std::string golden = rtl::ReadFileBytes(KORVA_TEST_DATA "/edoc/tx2/cte_400_homologacao.tx2");
    const xml::Document doc = xml::Document::Parse(fiscal::GerarXMLporTX2(*cte, "Formato=tx2\n" + golden));
    EXPECT_EQ(doc.Value("//c:imp/c:ICMS/c:ICMS20/c:pRedBC", kNsCTeTeste), "30.00");
    EXPECT_EQ(doc.Value("//c:infCTeNorm/c:cobr/c:fat/c:nFat", kNsCTeTeste), "68202");
    EXPECT_EQ(doc.Select("//c:compl/c:ObsCont", kNsCTeTeste).size(), 2u);
    EXPECT_TRUE(fiscal::ErrosEsquemaCTe(*cte, doc).empty());
}

TEST_F(ComponenteCTe, AFaultyTx2IsRefusedNamingTheFieldOrTheLine) {
    struct {
        const char* caso;
        std::string texto;
        const char* mensagem;
    } casos[] = {
        {"valor fora do leiaute", Troca("UFFim_32=SP", "UFFim_32=XX"), "campo UFFim_32"},
        {"campo desconhecido", Troca("rntrc_305=", "rntrcx_305="), "campo desconhecido rntrcx_305"},
        {"bloco sem cabeçalho", "Formato=tx2\nincluirComp\nxNome_231=A\nsalvarComp\n", "antes do cabeçalho"},
        {"só o formato", "Formato=tx2", "não tem o bloco \"incluirCTe\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        try {
            fiscal::GerarXMLporTX2(*cte, c.texto);
            ADD_FAILURE() << "aceito";
        } catch (const fiscal::EFiscalError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
    }
}

TEST_F(ComponenteCTe, TheSignedCTeArrivesValidWithTheCertificateAndComesBackAuthorisedAsCteProc) {
    const std::string assinado = fiscal::AssinarCT(*cte, fiscal::GerarXMLporTX2(*cte, tx2));
    const xml::Document resposta = xml::Document::Parse(fiscal::EnviarCTSincrono(*cte, assinado));

    const auto recebidos = sefaz.CTesRecebidos();
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_TRUE(recebidos[0].ErrosEsquema.empty()) << recebidos[0].ErrosEsquema[0];
    EXPECT_TRUE(recebidos[0].AssinaturaValida) << recebidos[0].ErroAssinatura;
    EXPECT_EQ(recebidos[0].Chave, kChaveCTe);
    const peers::RecordedRequest pedido = sefaz.peer.LastRequest();
    EXPECT_NE(pedido.Header("Content-Type").find("CTeRecepcaoSincV4/cteRecepcao"), std::string::npos);
    EXPECT_NE(pedido.ClientCertificateSubject.find("Korva Test Client"), std::string::npos);
    EXPECT_EQ(pedido.Body.find("infCte"), std::string::npos);  // compressed

    EXPECT_EQ(resposta.Root().Name(), "retCTe");
    EXPECT_EQ(resposta.Value("//c:protCTe/c:infProt/c:cStat", kNsCTeTeste), "100");
    ASSERT_TRUE(fs::exists(Arquivo()));
    const xml::Document proc = xml::Document::LoadFile(Arquivo());
    EXPECT_EQ(proc.Root().Name(), "cteProc");
    EXPECT_EQ(proc.Value("//c:protCTe/c:infProt/c:nProt", kNsCTeTeste), "141260000054321");
    EXPECT_NO_THROW(fiscal::ValidaEsquema(*cte, proc, "procCTe_v4.00.xsd"));

    // The query by key reports what the authority authorised; a resend is a duplicate.
    const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarCT(*cte, kChaveCTe));
    EXPECT_EQ(consulta.Root().ChildText("cStat"), "100");
    EXPECT_EQ(consulta.Value("//c:protCTe/c:infProt/c:nProt", kNsCTeTeste), "141260000054321");
    const xml::Document repetido = xml::Document::Parse(fiscal::EnviarCTSincrono(*cte, assinado));
    EXPECT_EQ(repetido.Value("//c:protCTe/c:infProt/c:cStat", kNsCTeTeste), "204");
}

TEST_F(ComponenteCTe, ARejectionOrAReplyOfAnotherKeyLeavesNoFile) {
    sefaz.CTe.StatusPorChave[kChaveCTe] = {"539", "Rejeição: Duplicidade de CT-e, com diferença na Chave de Acesso"};
    const std::string assinado = fiscal::AssinarCT(*cte, fiscal::GerarXMLporTX2(*cte, tx2));
    xml::Document resposta = xml::Document::Parse(fiscal::EnviarCTSincrono(*cte, assinado));
    EXPECT_EQ(resposta.Value("//c:protCTe/c:infProt/c:cStat", kNsCTeTeste), "539");
    EXPECT_FALSE(fs::exists(Arquivo()));

    sefaz.CTe.StatusPorChave.clear();
    sefaz.CTe.ChaveRespostaPorChave[kChaveCTe] = "41261211222333000181570010000000131000012356";
    resposta = xml::Document::Parse(fiscal::EnviarCTSincrono(*cte, assinado));
    EXPECT_EQ(resposta.Value("//c:protCTe/c:infProt/c:cStat", kNsCTeTeste), "100");
    EXPECT_FALSE(fs::exists(Arquivo()));
}

// The authority takes a CT-e whose key is made of its fields and which its
// issuer's certificate signs: another code under the same key is refused
// 227, a signer of another CNPJ root 213, and the CT-e as it is authorised.
TEST_F(ComponenteCTe, TheAuthorityRefusesAKeyNotMadeOfTheFieldsAndASignerOfAnotherRoot) {
    auto envia = [&](const std::string& texto) {
        return xml::Document::Parse(fiscal::EnviarCTSincrono(*cte, fiscal::AssinarCT(*cte, fiscal::GerarXMLporTX2(*cte, texto))));
    };
    const xml::Document outroCodigo = envia(Troca("cCT_6=00001234", "cCT_6=00001235"));
    EXPECT_EQ(outroCodigo.Value("//c:protCTe/c:infProt/c:cStat", kNsCTeTeste), "227");
    EXPECT_EQ(outroCodigo.Value("//c:protCTe/c:infProt/c:xMotivo", kNsCTeTeste), "Rejeição: Erro na composição do Campo ID");
    const std::string proprio = cte->CaminhoCertificado;
    cte->CaminhoCertificado = peers::CertificadoEmpresa(peers::SharedPki(), "99888777000166", "OUTRA EMPRESA").P12.string();
    const xml::Document outraRaiz = envia(tx2);
    EXPECT_EQ(outraRaiz.Value("//c:protCTe/c:infProt/c:cStat", kNsCTeTeste), "213");
    EXPECT_EQ(outraRaiz.Value("//c:protCTe/c:infProt/c:xMotivo", kNsCTeTeste),
              "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital");
    EXPECT_TRUE(sefaz.CTesRegistrados().empty());
    cte->CaminhoCertificado = peers::CertificadoEmpresa(peers::SharedPki(), "11222333000181", "KORVA").P12.string();
    EXPECT_EQ(envia(tx2).Value("//c:protCTe/c:infProt/c:cStat", kNsCTeTeste), "100");
    cte->CaminhoCertificado = proprio;
}

TEST_F(ComponenteCTe, AnUnsignedOrTamperedCTeNeverLeavesTheMachineOrIsRefusedByTheAuthority) {
    const std::string xml = fiscal::GerarXMLporTX2(*cte, tx2);
    EXPECT_THROW(fiscal::EnviarCTSincrono(*cte, xml), fiscal::EFiscalError);
    EXPECT_TRUE(sefaz.Pedidos().empty());
    // Changed after signing: the schema still passes, the signature does not.
    std::string alterado = fiscal::AssinarCT(*cte, xml);
    alterado.replace(alterado.find("<vTPrest>1500.00</vTPrest>"), 26, "<vTPrest>1.00</vTPrest>");
    const xml::Document resposta = xml::Document::Parse(fiscal::EnviarCTSincrono(*cte, alterado));
    EXPECT_EQ(resposta.Value("//c:protCTe/c:infProt/c:cStat", kNsCTeTeste), "297");
    EXPECT_FALSE(sefaz.CTesRecebidos().at(0).AssinaturaValida);
    EXPECT_FALSE(fs::exists(Arquivo()));
}

}  // namespace cte_teste

namespace cte_teste {

// Where a CT-e may go while Paraná's service runs or is stopped: the
// state's reception, its contingency authoriser SVC-SP, or SVC-RS, which
// is not Paraná's; each with the form of emission the CT-e carries.
TEST_F(ComponenteCTe, TheAuthorisersTakeOnlyTheCTeTheirServiceAndFormAllow) {
    struct Caso {
        const char* oQue;
        bool parado;
        fiscal::ModoOperacaoCTe modo;
        const char* tpEmis;
        const char* status;
        bool protocolo;  // a protCTe in the answer
    } casos[] = {
        {"stopped, to the state", true, fiscal::ModoOperacaoCTe::moNormal, "1", "108", false},
        {"running, a contingency CT-e to the state", false, fiscal::ModoOperacaoCTe::moNormal, "8", "570", true},
        {"running, to SVC-SP", false, fiscal::ModoOperacaoCTe::moSVCSP, "8", "114", false},
        {"stopped, to SVC-RS", true, fiscal::ModoOperacaoCTe::moSVCRS, "7", "114", false},
        {"stopped, a normal CT-e to SVC-SP", true, fiscal::ModoOperacaoCTe::moSVCSP, "1", "571", true},
        {"stopped, an SVC-SP CT-e to SVC-SP", true, fiscal::ModoOperacaoCTe::moSVCSP, "8", "100", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        if (c.parado) sefaz.ParalisaServico("PR");
        else sefaz.RetomaServico("PR");
        cte->ModoOperacao = c.modo;
        // The key carries the form of emission: made again with its check digit.
        std::string chave = kChaveCTe.substr(0, 34) + c.tpEmis + kChaveCTe.substr(35, 8);
        int soma = 0, peso = 2;
        for (auto d = chave.rbegin(); d != chave.rend(); ++d, peso = peso == 9 ? 2 : peso + 1) soma += (*d - '0') * peso;
        const std::string dv = std::to_string(soma % 11 < 2 ? 0 : 11 - soma % 11);
        chave += dv;
        std::string texto = Troca("tpEmis_15=1", std::string("tpEmis_15=") + c.tpEmis);
        texto.replace(texto.find("CTe" + kChaveCTe), 47, "CTe" + chave);
        texto.replace(texto.find("cDV_16=0"), 8, "cDV_16=" + dv);
        const std::string assinado = fiscal::AssinarCT(*cte, fiscal::GerarXMLporTX2(*cte, texto));
        const xml::Document resposta = xml::Document::Parse(fiscal::EnviarCTSincrono(*cte, assinado));
        EXPECT_EQ(resposta.Root().ChildText("cStat"), c.status) << resposta.Root().ChildText("xMotivo");
        EXPECT_EQ(static_cast<bool>(resposta.SelectFirst("//c:protCTe", kNsCTeTeste)), c.protocolo);
        EXPECT_EQ(fs::exists(pasta / "xml" / (chave + "-cte.xml")), std::string(c.status) == "100");
    }
    ASSERT_EQ(sefaz.CTesRegistrados().size(), 1u);
    EXPECT_EQ(sefaz.CTesRegistrados()[0].Autorizador, "SVCSP");
    EXPECT_EQ(sefaz.CTesRecebidos().back().Autorizador, "SVCSP");
    EXPECT_EQ(sefaz.CTesRecebidos().front().Autorizador, "");
}

}  // namespace cte_teste
