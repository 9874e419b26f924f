// The manager screen's creation state and setters, its operation log, the
// switch of its EPEC monitor and the FS-DA entry of its mode list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "apoio.h"
#include "platform/ui/extctrls.h"

using namespace korva;

namespace {

class CriacaoGerenciador : public gerenciador_teste::TelaGerenciador {
protected:
  void NaTela(int id, const std::function<void(TF_eDoc &)> &trabalha) {
    TF_eDoc *tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form &f) {
      trabalha(static_cast<TF_eDoc &>(f));
      f.Close();
    });
    tela->gerenciarNFe(id);
  }
  void ControleEPEC(int ativa, int intervalo) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = " +
            std::to_string(ativa) + ", CONTROLE_EPEC_INTERVALO = " +
            std::to_string(intervalo) + " WHERE CODIGO_EMPRESA = 1");
  }
};

} // namespace

TEST_F(CriacaoGerenciador,
       TheCreatedScreenHidesTheDfeTabAndKeepsTheBillingDateControlOffForZero) {
  TF_eDoc *tela = Tela();
  EXPECT_FALSE(tela->TabSheetDFe->TabVisible());
  EXPECT_FALSE(tela->FSemControle);
  EXPECT_FALSE(tela->V_ExistGuiaRecolhimento);
  EXPECT_FALSE(tela->TimerStandBy->Enabled());
  EXPECT_EQ(tela->TimerStandBy->Interval(), 60000);

  tela->parametroControleDataFaturamento(0, "15/01/2026", 1);
  EXPECT_EQ(tela->vParametroDataFaturamento, 0);
  EXPECT_EQ(tela->vDataFaturamento, "15/01/2026");
  tela->parametroControleCTe(1234);
  EXPECT_EQ(tela->FEmitente_CTe, 1234);
}

TEST_F(CriacaoGerenciador,
       TheOperationLogStoresTextsAsGivenAndNeverFailsTheOperation) {
  // Written whatever the audit switch says.
  Executa("UPDATE KORVA.CONFIG_KORVA SET ATIVA_LOG_AUDITORIA = 1");
  TF_eDoc *tela = Tela();
  tela->Registra_Log_Retorno("F_eDoc", "Envio",
                             "Nota 301 d'Oeste: \"autorizada\"");
  EXPECT_EQ(
      Valor("SELECT OBSERVACAO FROM KORVA.LOG_KORVA WHERE FORM = 'F_eDoc'"),
      "Nota 301 d'Oeste: \"autorizada\"");
  EXPECT_EQ(Valor("SELECT USUARIO FROM KORVA.LOG_KORVA WHERE FORM = 'F_eDoc'"),
            "DEMO");

  // An insert that fails inside the block (here: no log table) is ignored.
  Executa("DROP TABLE KORVA.LOG_KORVA");
  EXPECT_NO_THROW(tela->Registra_Log_Retorno("F_eDoc", "Envio", "x"));
}

TEST_F(CriacaoGerenciador,
       TheEpecMonitorFollowsTheParametersAndTheFsdaEntryIsMarkedOnce) {
  NotaPropria(96001, "D", 601);
  struct Caso {
    int ativa, intervalo;
    bool ligado;
    int intervaloTimer;
    bool aviso;
  } casos[] = {{1, 5, true, 300000, false},
               {0, 5, false, 60000, false},
               {1, 0, false, 60000, true}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::to_string(c.ativa) + "/" + std::to_string(c.intervalo));
    ControleEPEC(c.ativa, c.intervalo);
    runner.ClearRecord();
    if (c.aviso)
      runner.Answer("Intervalo para o Controle", ui::mrOk);
    NaTela(96001, [&](TF_eDoc &f) {
      f.Q_Parametros->Close();
      f.TimerStandBy->Interval = 60000;
      bool abortou = false;
      try {
        f.HabilitarControleContingenciaEPEC(true);
      } catch (const rtl::EAbort &) {
        abortou = true;
      }
      EXPECT_EQ(abortou, c.aviso);
      EXPECT_EQ(f.TimerStandBy->Enabled(), c.ligado);
      EXPECT_EQ(f.TimerStandBy->Interval(), c.intervaloTimer);
    });
    EXPECT_EQ(runner.MessageTexts().size(), c.aviso ? 1u : 0u);
  }

  NaTela(96001, [&](TF_eDoc &f) {
    f.comboModo->Items =
        std::vector<std::string>{"Normal", "FS-DA", "SVC-AN", "EPEC"};
    f.comboModo->ItemIndex = 1;
    f.comboModo->Tag = 1;
    f.vPermiteContigenciaFSDA = true;
    f.desabilitarItemCombo(f.comboModo, 1, true);
    EXPECT_EQ(f.comboModo->Items[1], "FS-DA");
    EXPECT_EQ(f.comboModo->Tag(), 1);

    f.vPermiteContigenciaFSDA = false;
    f.desabilitarItemCombo(f.comboModo, 1, true);
    f.desabilitarItemCombo(f.comboModo, 1, true);
    f.desabilitarItemCombo(f.comboModo, 9, true);
    EXPECT_EQ(f.comboModo->Items[1], "FS-DA (Desabilitado)");
    EXPECT_EQ(f.comboModo->Tag(), -1);
    EXPECT_EQ(f.comboModo->Items.Count(), 4);
  });

  // No sales parameter row: not permitted; a null value: permitted.
  TF_eDoc *tela = Tela();
  EXPECT_FALSE(tela->permiteContingenciaFSDA(77));
  Executa("UPDATE KORVA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = NULL "
          "WHERE CODIGO_EMPRESA = 1");
  EXPECT_TRUE(tela->permiteContingenciaFSDA(1));
  Executa("UPDATE KORVA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 0 WHERE "
          "CODIGO_EMPRESA = 1");
  EXPECT_FALSE(tela->permiteContingenciaFSDA(1));
}
