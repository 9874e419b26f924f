// The issuer's cancellation events against the loopback authority: the
// NF-e's and the NFC-e's (e110111 in the NF-e event layout) and the CT-e's
// (evCancCTe), each valid by its schemas and signed when it arrives; a
// registered cancellation kept as its procEventoNFe and then reported by
// the situation query; a refusal that changes nothing; and the events that
// never leave the machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/fiscal/cancelamento.h"
#include "platform/fiscal/servicos.h"
#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"

namespace fs = std::filesystem;

namespace {

const std::string kEsquemasCanc = KORVA_TEST_DATA "/../../platform/fiscal/esquemas";
const std::string kChaveNFeCanc = "15231207933914000154550010006643501427015088";
const std::string kChaveNFCeCanc = "15231207933914000154650010006643501427015081";
const std::string kChaveCTeCanc = "15231207933914000154570010006643501427015083";
const std::string kJustificativaCanc = "Erro na digitação do pedido do cliente";
const xml::Namespaces kNsCanc{{"nfe", xml::kNFeNamespace}, {"cte", xml::kCTeNamespace}};

class CancelamentoEvento : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-cancelamento-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.PastaXmlDestinatario = (pasta / "xml").string();
        sefaz.Start();
        for (const char* secao : {"NFe", "NFCe", "CTe"})
            sefaz.EscreveConfiguracao((pasta / (std::string(secao) + ".ini")).string(), secao, "PA");
        nfe = Componente<fiscal::TspdNFe>("NFe");
        nfce = Componente<fiscal::TspdNFCe>("NFCe");
        cte = Componente<fiscal::TspdCTe>("CTe");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    template <class C>
    std::unique_ptr<C> Componente(const std::string& secao) {
        auto c = std::make_unique<C>(nullptr);
        c->LoadConfig((pasta / (secao + ".ini")).string());
        c->SenhaCertificado = peers::SharedPki().P12Password;
        return c;
    }
    std::string CancelaNFe(const std::string& justificativa = kJustificativaCanc) {
        return fiscal::CancelarNFeEvento(*nfe, kChaveNFeCanc, "115230000012345", justificativa, "2026-12-18T09:59:00", 1,
                                         "-03:00", "1");
    }

    fs::path pasta;
    peers::SefazTeste sefaz{kEsquemasCanc};
    std::unique_ptr<fiscal::TspdNFe> nfe;
    std::unique_ptr<fiscal::TspdNFCe> nfce;
    std::unique_ptr<fiscal::TspdCTe> cte;
};

TEST_F(CancelamentoEvento, AnNFeCancellationArrivesSignedAndValidAndIsKeptAsItsProcEvento) {
    const xml::Document resposta = xml::Document::Parse(CancelaNFe());
    const auto eventos = sefaz.Eventos();
    ASSERT_EQ(eventos.size(), 1u);
    const auto& e = eventos[0];
    EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema[0];
    EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
    EXPECT_EQ(e.TipoEvento, "110111");
    EXPECT_EQ(e.Chave, kChaveNFeCanc);
    EXPECT_EQ(e.Orgao, "15");  // the state of the key
    EXPECT_EQ(e.DataHora, "2026-12-18T09:59:00-03:00");
    EXPECT_EQ(e.Descricao, "Cancelamento");
    EXPECT_EQ(e.Protocolo, "115230000012345");
    EXPECT_EQ(e.Justificativa, kJustificativaCanc);
    EXPECT_NE(sefaz.peer.LastRequest().Header("Content-Type").find("NFeRecepcaoEvento4/nfeRecepcaoEvento"),
              std::string::npos);
    EXPECT_EQ(resposta.Value("//nfe:retEvento/nfe:infEvento/nfe:cStat", kNsCanc), "135");

    // The registered event beside the note's XML: the signed event and the
    // authority's answer, valid as a procEventoNFe, its signature intact.
    const fs::path arquivo = fiscal::ArquivoCancelamento(*nfe, kChaveNFeCanc);
    EXPECT_EQ(arquivo.filename(), kChaveNFeCanc + "-caneve.xml");
    ASSERT_TRUE(fs::exists(arquivo));
    const xml::Document proc = xml::Document::LoadFile(arquivo);
    EXPECT_EQ(proc.Root().Name(), "procEventoNFe");
    const auto erros = xml::Schema::Load(fiscal::LocalizaEsquema(*nfe, "procEventoCancNFe_v1.00.xsd"))->Validate(proc);
    EXPECT_TRUE(erros.empty()) << erros[0];
    EXPECT_TRUE(xml::VerifySignatures(proc).Valid) << xml::VerifySignatures(proc).Error;
    EXPECT_EQ(proc.Value("//nfe:retEvento/nfe:infEvento/nfe:nProt", kNsCanc), sefaz.ProtocoloCancelamento(kChaveNFeCanc));

    // The authority now has the note cancelled, with the event.
    const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarNF(*nfe, kChaveNFeCanc));
    EXPECT_EQ(consulta.Value("//nfe:retConsSitNFe/nfe:cStat", kNsCanc), "101");
    EXPECT_EQ(consulta.Value("//nfe:procEventoNFe//nfe:nProt", kNsCanc), sefaz.ProtocoloCancelamento(kChaveNFeCanc));
}

TEST_F(CancelamentoEvento, OnlyARegisteredCancellationIsKeptAndChangesTheSituation) {
    struct Caso {
        const char* status;
        bool guardado;
        const char* situacao;
    };
    for (const Caso& c : {Caso{"135", true, "101"}, Caso{"155", true, "101"}, Caso{"218", false, "100"},
                          Caso{"220", false, "100"}}) {
        SCOPED_TRACE(c.status);
        std::error_code ec;
        fs::remove(fiscal::ArquivoCancelamento(*nfe, kChaveNFeCanc), ec);
        peers::SefazTeste autoridade{kEsquemasCanc};
        autoridade.StatusEventoPorChave[kChaveNFeCanc] = c.status;
        autoridade.Start();
        autoridade.EscreveConfiguracao((pasta / "outra.ini").string(), "NFe", "PA");
        nfe->LoadConfig((pasta / "outra.ini").string());
        const xml::Document r = xml::Document::Parse(CancelaNFe());
        EXPECT_EQ(r.Value("//nfe:retEvento/nfe:infEvento/nfe:cStat", kNsCanc), c.status);
        EXPECT_EQ(r.Value("//nfe:retEvento/nfe:infEvento/nfe:nProt", kNsCanc).empty(), !c.guardado);
        EXPECT_EQ(fs::exists(fiscal::ArquivoCancelamento(*nfe, kChaveNFeCanc)), c.guardado);
        const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarNF(*nfe, kChaveNFeCanc));
        EXPECT_EQ(consulta.Value("//nfe:retConsSitNFe/nfe:cStat", kNsCanc), c.situacao);
    }
}

TEST_F(CancelamentoEvento, TheNFCeComponentCancelsInTheSameLayoutAndAsksItsOwnSituation) {
    const xml::Document r = xml::Document::Parse(fiscal::CancelarNF(*nfce, kChaveNFCeCanc, "115230000054321", kJustificativaCanc,
                                                                    "2026-12-18T09:59:00", 1, "-03:00", "1"));
    const auto eventos = sefaz.Eventos();
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_TRUE(eventos[0].ErrosEsquema.empty()) << eventos[0].ErrosEsquema[0];
    EXPECT_TRUE(eventos[0].AssinaturaValida) << eventos[0].ErroAssinatura;
    EXPECT_EQ(eventos[0].Chave, kChaveNFCeCanc);
    EXPECT_EQ(r.Value("//nfe:retEvento/nfe:infEvento/nfe:cStat", kNsCanc), "135");
    EXPECT_TRUE(fs::exists(fiscal::ArquivoCancelamento(*nfce, kChaveNFCeCanc)));
    const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarNF(*nfce, kChaveNFCeCanc));
    EXPECT_EQ(consulta.Value("//nfe:retConsSitNFe/nfe:cStat", kNsCanc), "101");
}

TEST_F(CancelamentoEvento, ACTeCancellationGoesInItsOwnEventLayout) {
    const xml::Document r = xml::Document::Parse(fiscal::CancelarCTEvento(
        *cte, kChaveCTeCanc, "315230000011111", kJustificativaCanc, "2026-12-18T09:59:00-03:00", "1"));
    const auto eventos = sefaz.Eventos();
    ASSERT_EQ(eventos.size(), 1u);
    const auto& e = eventos[0];
    EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema[0];
    EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
    EXPECT_EQ(e.TipoEvento, "110111");
    EXPECT_EQ(e.Protocolo, "315230000011111");
    EXPECT_EQ(e.Justificativa, kJustificativaCanc);
    EXPECT_NE(sefaz.peer.LastRequest().Header("Content-Type").find("CTeRecepcaoEventoV4"), std::string::npos);
    EXPECT_EQ(r.Root().Name(), "retEventoCTe");
    EXPECT_EQ(r.Value("//cte:infEvento/cte:cStat", kNsCanc), "135");
    EXPECT_EQ(r.Value("//cte:infEvento/cte:nProt", kNsCanc), sefaz.ProtocoloCancelamento(kChaveCTeCanc));
    const xml::Document consulta = xml::Document::Parse(fiscal::ConsultarCT(*cte, kChaveCTeCanc));
    EXPECT_EQ(consulta.Value("//cte:retConsSitCTe/cte:cStat", kNsCanc), "101");
}

// One count of a justification, the one the dialogs use too: the
// characters of the text without the blanks around it (accented letters
// one each, line breaks inside counted).
TEST(JustificativaCancelamento, IsCountedWithoutTheBlanksAroundIt) {
    struct Caso {
        std::string texto;
        int tamanho;
        bool aceita;
    } casos[] = {
        {"Erro de digit.", 14, false},
        {"   Erro de digit.      ", 14, false},
        {"\r\nErro de digit.\r\n", 14, false},
        {"Erro de digita.", 15, true},
        {"Erro na emissão", 15, true},
        {"Erro na\r\nemissao", 16, true},
        {std::string(255, 'x'), 255, true},
        {"  " + std::string(255, 'x') + "  ", 255, true},
        {std::string(256, 'x'), 256, false},
        {"", 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(fiscal::TamanhoJustificativa(c.texto), c.tamanho);
        EXPECT_EQ(fiscal::JustificativaNoLeiaute(c.texto), c.aceita);
    }
}

TEST_F(CancelamentoEvento, AShortJustificationOrAnotherModelsKeyNeverLeaves) {
    EXPECT_THROW(CancelaNFe("Erro de digit."), fiscal::EFiscalError);  // 14 characters
    EXPECT_THROW(CancelaNFe("Erro de digit.       "), fiscal::EFiscalError);  // the same, padded
    EXPECT_THROW(fiscal::CancelarNFeEvento(*nfe, kChaveCTeCanc, "1", kJustificativaCanc, "2026-12-18T09:59:00", 1, "-03:00", "1"),
                 fiscal::EFiscalError);
    EXPECT_THROW(fiscal::CancelarCTEvento(*cte, kChaveNFeCanc, "1", kJustificativaCanc, "2026-12-18T09:59:00-03:00", "1"),
                 fiscal::EFiscalError);
    EXPECT_TRUE(sefaz.Pedidos().empty());
    // Fifteen characters are enough.
    CancelaNFe("Erro de digita.");
    EXPECT_EQ(sefaz.Eventos().size(), 1u);
}

}  // namespace

// The authority takes a key's cancellation under one sequence once: the
// same event again is refused as a duplicate and leaves the first one kept.
TEST_F(CancelamentoEvento, TheSameCancellationSentTwiceIsRefusedAsADuplicateEvent) {
    const xml::Document primeira = xml::Document::Parse(CancelaNFe());
    EXPECT_EQ(primeira.Value("//nfe:retEvento/nfe:infEvento/nfe:cStat", kNsCanc), "135");
    const std::string protocolo = sefaz.ProtocoloCancelamento(kChaveNFeCanc);
    const xml::Document segunda = xml::Document::Parse(CancelaNFe());
    EXPECT_EQ(segunda.Value("//nfe:retEvento/nfe:infEvento/nfe:cStat", kNsCanc), "573");
    EXPECT_EQ(segunda.Value("//nfe:retEvento/nfe:infEvento/nfe:xMotivo", kNsCanc), "Rejeição: Duplicidade de Evento");
    EXPECT_TRUE(segunda.Value("//nfe:retEvento/nfe:infEvento/nfe:nProt", kNsCanc).empty());
    EXPECT_EQ(sefaz.ProtocoloCancelamento(kChaveNFeCanc), protocolo);
    EXPECT_TRUE(fs::exists(fiscal::ArquivoCancelamento(*nfe, kChaveNFeCanc)));
}
