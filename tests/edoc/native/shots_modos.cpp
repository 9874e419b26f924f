// The in-process screen's e-document group in SVC-AN contingency with the
// company's reasons, and its EPEC alert, saved as a PNG for a person to
// look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/loja.h"
#include "support/telas_qt.h"

using namespace korva;

namespace {

class TelaModos : public ::testing::Test {
protected:
  static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
  static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaModos, TheStatusGroupInSvcAnWithItsReasonsAndTheEpecAlert) {
  ui::HeadlessRunner runner;
  auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
  auto database = std::make_unique<db::Database>("Data_Base", "ORACLE");
  database->Adopt(conn.get());
  auto executa = [&](const std::string &sql) { conn->Prepare(sql)->Execute(); };
  executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
  executa("UPDATE KORVA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = 1, "
          "CONTROLE_EPEC_INTERVALO = 5 WHERE CODIGO_EMPRESA = 1");
  executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, "
          "CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
          " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, "
          "VALOR_TOTAL) VALUES (99101,"
          " '41261111222333000181550010000991014000000010', 1, 1, 4, 'P', 0, "
          "99101, '1', 'CLIENTE', 10)");
  IImplementsEdoc *motor = obterImplementacaoEdoc(0, 1);
  motor->fncSetIdentificador("Ex_F_Nota_Entrada_Novo");
  std::string arquivo;
  runner.OnForm("TF_eDoc_Nativo", [&](ui::Form &f) {
    auto &tela = static_cast<TF_eDoc_Nativo &>(f);
    tela.spdNFe->UF = "SC";
    tela.carregarModosNFe();
    tela.comboModo->ItemIndex = 0;
    runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
    runner.Answer("Modo de Emissão alterado", ui::mrOk);
    ui::Application->UserAct(tela.comboModo,
                             [&] { tela.comboModo->Select(1); });
    tela.ComboBoxMotivoContingencia->ItemIndex = 0;
    arquivo = teste::SalvaTela(f, "edoc_nativo_svcan.png");
    f.Close();
  });
  F_eDoc_Nativo->gerenciarNFe(9301);
  EXPECT_FALSE(arquivo.empty());
  if (F_eDoc_Nativo)
    F_eDoc_Nativo->Free();
  limpaParametrosEdoc();
}

} // namespace
