// The service status of the NF-e, NFC-e and CT-e components at the
// loopback authority: each operating mode asks its own authoriser (the
// state's, or the contingency one under its own servers-table keys) with a
// message its schema accepts, and reads back what that authoriser answered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/fiscal/status_servico.h"
#include "platform/xml/xml.h"

namespace fs = std::filesystem;

namespace status_teste {

const std::string kEsquemasStatus = KORVA_TEST_DATA "/../../platform/fiscal/esquemas";

class StatusServico : public ::testing::Test {
public:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-status-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    template <class C>
    std::unique_ptr<C> Componente(const std::string& secao, const std::string& uf) {
        const std::string arquivo = (pasta / (secao + "-" + uf + ".ini")).string();
        sefaz.EscreveConfiguracao(arquivo, secao, uf);
        auto c = std::make_unique<C>(nullptr);
        c->LoadConfig(arquivo);
        c->SenhaCertificado = peers::SharedPki().P12Password;
        return c;
    }
    fs::path pasta;
    peers::SefazTeste sefaz{kEsquemasStatus};
};

std::string Valor(const std::string& resposta, const char* ns, const char* campo) {
    return xml::Document::Parse(resposta).Value(std::string("//d:") + campo, xml::Namespaces{{"d", ns}});
}

TEST_F(StatusServico, EachModeAsksItsOwnAuthoriserWithAValidMessageAndReadsItsAnswer) {
    using fiscal::ModoOperacaoCTe;
    using fiscal::ModoOperacaoNFe;
    sefaz.StatusServico["SC"] = {"108", "Serviço Paralisado Momentaneamente (curto prazo)"};
    sefaz.StatusServico["SVCAN"] = {"107", "Serviço SVC-AN em Operação"};
    sefaz.StatusServico["SVCRS"] = {"107", "Serviço SVC-RS em Operação"};
    sefaz.StatusServico["SVCSP"] = {"107", "Serviço SVC-SP em Operação"};
    sefaz.StatusServico["SP"] = {"109", "Serviço Paralisado sem Previsão"};

    struct Caso {
        const char* documento;
        const char* uf;
        std::function<std::string(StatusServico&)> consulta;
        const char* autorizador;
        const char* codigoUF;
        const char* status;
    };
    const Caso casos[] = {
        {"NFe", "SC", [](StatusServico& t) { return fiscal::StatusDoServicoNFe(*t.Componente<fiscal::TspdNFe>("NFe", "SC")); },
         "SC", "42", "108"},
        {"NFe", "SC",
         [](StatusServico& t) {
             auto nfe = t.Componente<fiscal::TspdNFe>("NFe", "SC");
             nfe->ModoOperacao = ModoOperacaoNFe::moSVCAN;
             return fiscal::StatusDoServicoNFe(*nfe);
         },
         "SVCAN", "42", "107"},
        {"NFe", "PR",
         [](StatusServico& t) {
             auto nfe = t.Componente<fiscal::TspdNFe>("NFe", "PR");
             nfe->ModoOperacao = ModoOperacaoNFe::moSVCRS;
             return fiscal::StatusDoServicoNFe(*nfe);
         },
         "SVCRS", "41", "107"},
        // EPEC has no authoriser of its own: the state's servers answer.
        {"NFe", "SC",
         [](StatusServico& t) {
             auto nfe = t.Componente<fiscal::TspdNFe>("NFe", "SC");
             nfe->ModoOperacao = ModoOperacaoNFe::moEPEC;
             return fiscal::StatusDoServicoNFe(*nfe);
         },
         "SC", "42", "108"},
        {"NFCe", "SC",
         [](StatusServico& t) { return fiscal::StatusDoServicoNFCe(*t.Componente<fiscal::TspdNFCe>("NFCe", "SC")); },
         "SC", "42", "108"},
        {"CTe", "SP", [](StatusServico& t) { return fiscal::StatusDoServicoCTe(*t.Componente<fiscal::TspdCTe>("CTe", "SP")); },
         "SP", "35", "109"},
        {"CTe", "SP",
         [](StatusServico& t) {
             auto cte = t.Componente<fiscal::TspdCTe>("CTe", "SP");
             cte->ModoOperacao = ModoOperacaoCTe::moSVCSP;
             return fiscal::StatusDoServicoCTe(*cte);
         },
         "SVCSP", "35", "107"},
        {"CTe", "RS",
         [](StatusServico& t) {
             auto cte = t.Componente<fiscal::TspdCTe>("CTe", "RS");
             cte->ModoOperacao = ModoOperacaoCTe::moSVCRS;
             return fiscal::StatusDoServicoCTe(*cte);
         },
         "SVCRS", "43", "107"},
        {"CTe", "SP",
         [](StatusServico& t) {
             auto cte = t.Componente<fiscal::TspdCTe>("CTe", "SP");
             cte->ModoOperacao = ModoOperacaoCTe::moNFF;
             return fiscal::StatusDoServicoCTe(*cte);
         },
         "SP", "35", "109"},
    };
    size_t vistas = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.documento) + " " + caso.uf + " -> " + caso.autorizador);
        const std::string resposta = caso.consulta(*this);
        const auto consultas = sefaz.ConsultasStatus();
        ASSERT_EQ(consultas.size(), ++vistas);
        const auto& c = consultas.back();
        EXPECT_EQ(c.Documento, caso.documento);
        EXPECT_EQ(c.Autorizador, caso.autorizador);
        EXPECT_TRUE(c.ErrosEsquema.empty()) << c.ErrosEsquema[0];
        EXPECT_EQ(c.CodigoUF, caso.codigoUF);
        EXPECT_EQ(c.Ambiente, "2");
        EXPECT_NE(sefaz.peer.LastRequest().ClientCertificateSubject.find("Korva Test Client"), std::string::npos);
        const char* ns = std::string(caso.documento) == "CTe" ? xml::kCTeNamespace : xml::kNFeNamespace;
        EXPECT_EQ(Valor(resposta, ns, "cStat"), caso.status);
        EXPECT_EQ(Valor(resposta, ns, "xMotivo"), sefaz.StatusServico[caso.autorizador].Motivo);
    }
}

TEST_F(StatusServico, AContingencyAuthoriserMissingFromTheServersTableIsNamedAndTheStateIsNotAsked) {
    const std::string arquivo = (pasta / "nfeConfig.ini").string();
    sefaz.EscreveConfiguracao(arquivo, "NFe", "SC");
    // The settings without the SVC-AN entries.
    std::ifstream in(arquivo);
    std::ostringstream filtrado;
    for (std::string linha; std::getline(in, linha);)
        if (linha.rfind("SVCAN.", 0) != 0) filtrado << linha << "\n";
    in.close();
    std::ofstream(arquivo, std::ios::trunc) << filtrado.str();
    fiscal::TspdNFe nfe(nullptr);
    nfe.LoadConfig(arquivo);
    nfe.SenhaCertificado = peers::SharedPki().P12Password;
    nfe.ModoOperacao = fiscal::ModoOperacaoNFe::moSVCAN;

    try {
        fiscal::StatusDoServicoNFe(nfe);
        FAIL() << "sem o autorizador de contingência a consulta não pode sair";
    } catch (const fiscal::EFiscalError& e) {
        EXPECT_NE(std::string(e.what()).find("NFeStatusServico"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("SVCAN"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(sefaz.ConsultasStatus().empty());
    // Back in normal mode the state's own entry serves.
    nfe.ModoOperacao = fiscal::ModoOperacaoNFe::moNormal;
    EXPECT_EQ(Valor(fiscal::StatusDoServicoNFe(nfe), xml::kNFeNamespace, "cStat"), "107");
}

TEST_F(StatusServico, ADownAuthoriserOrAComponentWithoutAStateRaises) {
    sefaz.StatusForaDoAr = {"SC"};
    auto nfe = Componente<fiscal::TspdNFe>("NFe", "SC");
    EXPECT_THROW(fiscal::StatusDoServicoNFe(*nfe), std::exception);
    ASSERT_EQ(sefaz.ConsultasStatus().size(), 1u);

    nfe->UF = "XX";
    EXPECT_THROW(fiscal::StatusDoServicoNFe(*nfe), fiscal::EFiscalError);
    EXPECT_EQ(sefaz.ConsultasStatus().size(), 1u) << "nothing is sent without the state's code";
    EXPECT_EQ(fiscal::CodigoUFIBGE(" sc "), "42");
    EXPECT_EQ(fiscal::CodigoUFIBGE("DF"), "53");
}

}  // namespace status_teste
