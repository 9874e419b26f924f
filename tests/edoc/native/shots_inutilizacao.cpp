// The void dialog of the in-process screen after an NF-e range was voided
// at the loopback tax authority (the module the demo's authority runs),
// saved as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "edoc/common/U_Inutilizacao_eDoc.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/loja.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

class TelaInutilizacao : public base_nativa::BaseNativa {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        BaseNativa::SetUp();
        std::string modelo = (fs::temp_directory_path() / "korva-shot-inut-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        Executa("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'N' WHERE CODIGO_EMPRESA = 1");
    }
    void TearDown() override {
        BaseNativa::TearDown();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    rtl::TestClock relogio{rtl::SystemClock().Now()};
    rtl::ScopedClock usaRelogio{relogio};
    fs::path pasta;
    peers::SefazTeste sefaz{std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas"};
};

TEST_F(TelaInutilizacao, TheDialogAfterARangeOfTheDemoCompanyWasVoided) {
    std::string arquivo;
    runner.Answer("Deseja realmente Inutilizar essa faixa de numeração?", ui::mrYes);
    runner.OnForm("TF_Inutilizacao_eDoc", [&](ui::Form& f) {
        auto& d = static_cast<TF_Inutilizacao_eDoc&>(f);
        ui::Application->UserType(d.SERIE, "1");
        ui::Application->UserType(d.NUMERO_INICIAL, "305");
        ui::Application->UserType(d.NUMERO_FINAL, "309");
        ui::Application->UserType(d.MOTIVO, "Numeracao pulada por falha na impressora");
        ui::Application->UserClick(d.B_Grava);
        arquivo = teste::SalvaTela(d, "edoc_nativo_inutilizacao.png");
        f.Close();
    });
    NaTela(9301, [&](TF_eDoc_Nativo& tela) {
        tela.spdNFe->LoadConfig((pasta / "nfeConfig.ini").string());
        tela.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
        ui::Application->UserClick(tela.btnInutiliza);
    });
    EXPECT_FALSE(arquivo.empty());
    ASSERT_EQ(sefaz.Inutilizacoes().size(), 1u);
    EXPECT_EQ(sefaz.Inutilizacoes()[0].Status, "102");
    const auto textos = runner.MessageTexts();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "102 - Inutilizacao de numero homologado"), textos.end());
}

}  // namespace
