// "Inutiliza" of the in-process screen: the notices of the CT-e, trip and
// MDF-e work, the dialog of the kind of the tab, and an NF-e range voided
// through the NF-e component at the loopback authority, its grant back in
// the dialog, which records the range.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "edoc/common/U_Inutilizacao_eDoc.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/rtl/exception.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace inutilizacao_teste {

const char* const kMotivoInut = "Numeracao pulada na emissao";
const char* const kAvisoCTeInut =
    "A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes de produção o serviço de "
    "Inutilização de CT-e será desativado pela SEFAZ conforme Norma Técnica 2023.001";

class InutilizacaoNativa : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        std::string modelo = (fs::temp_directory_path() / "korva-inut-nativa-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N' WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, SITUACAO, TIPO_DOCUMENTO,"
                " NUMERO_DOCUMENTO, SERIE, FORMA_EMISSAO) VALUES (98970, 1, 1, 'D', 1, 77, '1', 1)");
    }
    void TearDown() override {
        BaseNativa::TearDown();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // "Inutiliza" on the screen after `prepara`; the void dialog, when shown, sees `dialogo`.
    void Inutiliza(const Trabalho& prepara, const std::function<void(TF_Inutilizacao_eDoc&)>& dialogo = nullptr) {
        if (dialogo)
            runner.OnForm("TF_Inutilizacao_eDoc", [&](ui::Form& f) {
                dialogo(static_cast<TF_Inutilizacao_eDoc&>(f));
                f.Close();
            });
        NaTela(98970, [&](TF_eDoc_Nativo& t) {
            t.spdNFe->LoadConfig((pasta / "nfeConfig.ini").string());
            t.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
            if (prepara) prepara(t);
            ui::Application->UserClick(t.btnInutiliza);
            EXPECT_EQ(F_Inutilizacao_eDoc, nullptr);  // released
        });
    }
    bool DialogoMostrado() const {
        for (const std::string& f : runner.FormsShown())
            if (f == "TF_Inutilizacao_eDoc") return true;
        return false;
    }
    fs::path pasta;
    peers::SefazTeste sefaz{std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas"};
};

TEST_F(InutilizacaoNativa, TheCTeTripAndMDFeWorkOnlyShowTheirNotice) {
    struct Caso {
        const char* oQue;
        std::function<void(TF_eDoc_Nativo&)> aba;
        const char* aviso;
    } casos[] = {
        {"CT-e tab", [](TF_eDoc_Nativo& t) { t.PageControl1->ActivePage = t.TabSheetCTe; }, kAvisoCTeInut},
        {"trip tab",
         [](TF_eDoc_Nativo& t) {
             t.TabSheetViagem->TabVisible = true;
             t.PageControl1->ActivePage = t.TabSheetViagem;
         },
         kAvisoCTeInut},
        {"MDF-e tab",
         [](TF_eDoc_Nativo& t) {
             t.TabSheetMDFe->TabVisible = true;
             t.PageControl1->ActivePage = t.TabSheetMDFe;
         },
         "Falta Desenvolver!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        runner.ClearRecord();
        Inutiliza(c.aba);
        EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{c.aviso});
        EXPECT_FALSE(DialogoMostrado());
    }
    EXPECT_TRUE(sefaz.Inutilizacoes().empty());
}

TEST_F(InutilizacaoNativa, TheDialogOpensInTheKindOfTheTab) {
    for (const bool nfse : {false, true}) {
        SCOPED_TRACE(nfse ? "NFS-e" : "NF-e");
        double tipo = -1;
        Inutiliza(
            [&](TF_eDoc_Nativo& t) {
                if (!nfse) return;
                t.TabSheetNFSe->TabVisible = true;
                t.PageControl1->ActivePage = t.TabSheetNFSe;
            },
            [&](TF_Inutilizacao_eDoc& d) {
                tipo = d.tipoInutilizacao();
                EXPECT_EQ(d.Owner(), static_cast<ui::Component*>(F_eDoc_Nativo));
            });
        EXPECT_EQ(tipo, nfse ? 1 : 0);
    }
}

TEST_F(InutilizacaoNativa, AnNFeRangeIsVoidedSignedAtTheAuthorityAndRecordedWithItsProtocol) {
    runner.Answer("Deseja realmente Inutilizar essa faixa de numeração?", ui::mrYes);
    Inutiliza(nullptr, [&](TF_Inutilizacao_eDoc& d) {
        ui::Application->UserType(d.SERIE, "1");
        ui::Application->UserType(d.NUMERO_INICIAL, "40");
        ui::Application->UserType(d.NUMERO_FINAL, "42");
        ui::Application->UserType(d.MOTIVO, kMotivoInut);
        ui::Application->UserClick(d.B_Grava);
    });
    const auto recebidas = sefaz.Inutilizacoes();
    ASSERT_EQ(recebidas.size(), 1u) << ::testing::PrintToString(runner.MessageTexts());
    EXPECT_TRUE(recebidas[0].ErrosEsquema.empty()) << recebidas[0].ErrosEsquema[0];
    EXPECT_TRUE(recebidas[0].AssinaturaValida) << recebidas[0].ErroAssinatura;
    // The company's CNPJ, digits only.
    std::string cnpj;
    for (char c : Valor("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"))
        if (c >= '0' && c <= '9') cnpj += c;
    EXPECT_EQ(recebidas[0].CNPJ, cnpj);
    EXPECT_EQ(recebidas[0].Serie, "1");
    EXPECT_EQ(recebidas[0].Inicial, "40");
    EXPECT_EQ(recebidas[0].Final, "42");
    EXPECT_EQ(recebidas[0].Justificativa, kMotivoInut);
    const auto textos = runner.MessageTexts();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "102 - Inutilizacao de numero homologado"), textos.end())
        << ::testing::PrintToString(textos);
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 1 AND"
                    " NUMERO_INICIAL = 40"),
              "142260000099001");
    EXPECT_NE(Valor("SELECT XML FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 1 AND NUMERO_INICIAL = 40")
                  .find("<nProt>142260000099001</nProt>"),
              std::string::npos);

    // The same range again: the authority's refusal is shown and nothing more is recorded.
    runner.ClearRecord();
    runner.Answer("Deseja realmente Inutilizar essa faixa de numeração?", ui::mrYes);
    Inutiliza(nullptr, [&](TF_Inutilizacao_eDoc& d) {
        ui::Application->UserType(d.SERIE, "1");
        ui::Application->UserType(d.NUMERO_INICIAL, "41");
        ui::Application->UserType(d.NUMERO_FINAL, "41");
        ui::Application->UserType(d.MOTIVO, kMotivoInut);
        try {
            ui::Application->UserClick(d.B_Grava);
        } catch (const rtl::EAbort&) {
        }
    });
    const auto segunda = runner.MessageTexts();
    EXPECT_NE(std::find(segunda.begin(), segunda.end(),
                        "256 - Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ"),
              segunda.end())
        << ::testing::PrintToString(segunda);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.INUTILIZACAO_NFE WHERE CODIGO_EMPRESA = 1 AND NUMERO_PROTOCOLO"
                    " IS NOT NULL"),
              "1");
}

TEST_F(InutilizacaoNativa, TheCTeHandlerRaisesTheWithdrawnServiceAndSendsNothing) {
    NaTela(98970, [&](TF_eDoc_Nativo& t) {
        TRetornoManager r;
        try {
            t.prcInutilizarCTe(&t, "26", "12345678000195", "57", "1", "1", "2", kMotivoInut, r);
            ADD_FAILURE() << "no refusal";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("Norma Técnica 2023.001"), std::string::npos);
        }
        EXPECT_TRUE(r.codigoRetorno.empty());
    });
    EXPECT_TRUE(sefaz.Inutilizacoes().empty());
}

}  // namespace inutilizacao_teste
