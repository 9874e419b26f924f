// The in-process screen's e-document group in SVC-AN contingency with the
// company's reasons and the status the authorisers answered, its EPEC
// alert, and the CT-e mode list of a company that forbids FS-DA, saved as
// PNGs for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>

#include "edoc/native/U_eDoc_Nativo.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/loja.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class TelaModos : public base_nativa::BaseNativa {
protected:
  static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
  static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaModos, TheStatusGroupInSvcAnWithItsReasonsAndTheEpecAlert) {
  Executa("UPDATE KORVA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = 1, "
          "CONTROLE_EPEC_INTERVALO = 5 WHERE CODIGO_EMPRESA = 1");
  Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, "
          "CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
          " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, "
          "VALOR_TOTAL) VALUES (99101,"
          " '41261111222333000181550010000991014000000010', 1, 1, 4, 'P', 0, "
          "99101, '1', 'CLIENTE', 10)");
  std::string arquivo;
  // The state's authoriser paralysed, SVC-AN in operation.
  peers::SefazTeste sefaz(std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas");
  sefaz.StatusServico["SC"] = {"108", "Serviço Paralisado Momentaneamente (curto prazo)"};
  sefaz.Start();
  const std::string config = (std::filesystem::temp_directory_path() / "korva-shot-modos-nfeConfig.ini").string();
  sefaz.EscreveConfiguracao(config, "NFe", "SC");
  NaTela(9301, [&](TF_eDoc_Nativo &tela) {
    tela.spdNFe->LoadConfig(config);
    tela.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
    tela.btnAtualizaStatus->Click();
    tela.carregarModosNFe();
    tela.comboModo->ItemIndex = 0;
    runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
    runner.Answer("Modo de Emissão alterado", ui::mrOk);
    ui::Application->UserAct(tela.comboModo,
                             [&] { tela.comboModo->Select(1); });
    tela.ComboBoxMotivoContingencia->ItemIndex = 0;
    arquivo = teste::SalvaTela(tela, "edoc_nativo_svcan.png");
  });
  std::filesystem::remove(config);
  EXPECT_FALSE(arquivo.empty());
}

} // namespace

namespace {

// The EPEC dialog on the demo's EPEC notes, opened from the screen's alert.
TEST_F(TelaModos, TheEpecDialogOnTheDemoNotes) {
  std::string arquivo;
  NaTela(9301, [&](TF_eDoc_Nativo &tela) {
    runner.OnForm("TF_eDocContingenciaEPEC", [&](ui::Form &f) {
      arquivo = teste::SalvaTela(f, "edoc_contingencia_epec.png");
      f.Close();
    });
    ui::Application->Perform(
        [&] { tela.btnContingenciaClick(tela.btnContingencia); });
  });
  EXPECT_FALSE(arquivo.empty());
}

} // namespace

namespace {

// The CT-e mode list opened on a company that forbids FS-DA: the entry is
// marked disabled and drawn grey.
TEST_F(TelaModos, TheCteModeListOfACompanyThatForbidsFsda) {
  Executa("UPDATE KORVA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 0 WHERE CODIGO_EMPRESA = 1");
  std::string lista;
  std::vector<std::string> itens;
  NaTela(9301, [&](TF_eDoc_Nativo &tela) {
    tela.carregarModosCTe();
    tela.comboModo->ItemIndex = 0;
    itens = tela.comboModo->Items.Items();
    tela.Show();
    ui::qt::ProcessEvents();
    auto *combo = qobject_cast<QComboBox *>(teste::WidgetDe(tela.comboModo));
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    ui::qt::ProcessEvents();
    lista = teste::ArquivoTela("edoc_nativo_modos_cte_fsda.png");
    EXPECT_TRUE(combo->view()->window()->grab().save(QString::fromStdString(lista)));
    combo->hidePopup();
    ui::qt::ProcessEvents();
  });
  ASSERT_GE(itens.size(), 2u);
  EXPECT_EQ(itens[1], "FS-DA (Desabilitado)");
  EXPECT_TRUE(std::filesystem::exists(lista));
}

} // namespace
