// The manager screen's creation state and setters, its operation log, the
// switch of its EPEC monitor and the FS-DA entry of its mode list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "apoio.h"
#include "platform/rtl/clock.h"
#include "platform/ui/dialogs.h"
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
      runner.Answer("Intervalo para o Controle", ui::mrOk, 2);
    NaTela(96001, [&](TF_eDoc &f) {
      // The show has switched the monitor already.
      EXPECT_EQ(f.TimerStandBy->Enabled(), c.ligado);
      if (c.ligado) {
        EXPECT_EQ(f.TimerStandBy->Interval(), c.intervaloTimer);
      }
      EXPECT_EQ(runner.MessageTexts().size(), c.aviso ? 1u : 0u);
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
    EXPECT_EQ(runner.MessageTexts().size(), c.aviso ? 2u : 0u);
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

TEST_F(CriacaoGerenciador,
       TheShowStartsTheEpecMonitorWhoseTickHidesTheStripOnceAuthorised) {
  rtl::TestClock relogio;
  rtl::ScopedClock usaRelogio{relogio};
  relogio.SetNow(rtl::SystemClock().Now());
  // The demo's own EPEC notes of company 1 are authorised here: the count is
  // the test's notes.
  Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE "
          "ID_NOTA_FISCAL IN (64001, 64002)");
  ControleEPEC(1, 5);
  NotaPropria(96001, "D", 601);
  for (int i = 0; i < 3; ++i) {
    NotaPropria(96011 + i, "P", 611 + i);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 4 WHERE "
            "ID_NOTA_FISCAL = " +
            std::to_string(96011 + i));
  }
  NaTela(96001, [&](TF_eDoc &f) {
    EXPECT_TRUE(f.TimerStandBy->Enabled());
    EXPECT_EQ(f.TimerStandBy->Interval(), 300000);
    EXPECT_TRUE(f.pnlAlerta->Visible());
    EXPECT_EQ(f.lblTextoDocumentosPendentes->Caption(),
              "Documentos em Contingência não Autorizados: 3 (Transmitir)");

    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE "
            "ID_NOTA_FISCAL BETWEEN 96011 AND 96013");
    relogio.Advance(299999);
    ui::Application->ProcessMessages();
    EXPECT_TRUE(f.pnlAlerta->Visible());
    relogio.Advance(1);
    ui::Application->ProcessMessages();
    EXPECT_FALSE(f.pnlAlerta->Visible());
    EXPECT_EQ(f.lblTextoDocumentosPendentes->Caption(),
              "Documentos em Contingência não Autorizados: 0 (Transmitir)");
  });
}

TEST_F(CriacaoGerenciador,
       TheSlipStatementIsKeptAndEachKeyTextCopiesItsOwnDocumentsKey) {
  TF_eDoc *tela = Tela();
  EXPECT_FALSE(tela->FSQLPlugBoleto.empty());
  EXPECT_EQ(tela->FSQLPlugBoleto, tela->Q_ParametrosPlugBoleto->SQL.Text());

  NotaPropria(96001, "A", 601);
  const std::string chaveNota =
      Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE "
            "ID_NOTA_FISCAL = 96001");
  ui::Clipboard().SetAsText("outra coisa");
  NaTela(96001, [&](TF_eDoc &f) {
    EXPECT_EQ(f.DBText4->Caption(), chaveNota);
    EXPECT_EQ(f.DBText4->PopupMenu(), f.ppChaveAcesso);
    EXPECT_EQ(f.DBText18->PopupMenu(), f.ppChaveAcesso);
    ui::Application->UserClick(f.DBText4);
    EXPECT_EQ(f.ppChaveAcesso->PopupComponent, f.DBText4);
    ASSERT_EQ(f.ppChaveAcesso->Items()->Count(), 1);
    EXPECT_EQ(f.CopiarChaveAcesso1->Caption(), "Copiar Chave Acesso");
    f.CopiarChaveAcesso1->Click();
    EXPECT_EQ(ui::Clipboard().AsText(), chaveNota);
  });

  // A received document opened from the register: the DFe tab's key.
  NotaPropria(96002, "A", 602);
  const std::string chaveDFe = "41261299888777000166550010000006021000000010";
  Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1, CHAVE_ACESSO_NFE "
          "= '" +
          chaveDFe + "' WHERE ID_NOTA_FISCAL = 96002");
  tela = Tela();
  tela->fncSetIdentificador("Ex_F_Nota_Entrada_Novo");
  runner.OnForm("TF_eDoc", [&](ui::Form &tf) {
    auto &f = static_cast<TF_eDoc &>(tf);
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetDFe);
    EXPECT_EQ(f.DBText18->Caption(), chaveDFe);
    ui::Application->UserClick(f.DBText18);
    f.CopiarChaveAcesso1->Click();
    tf.Close();
  });
  tela->gerenciarNFe(96002);
  EXPECT_EQ(ui::Clipboard().AsText(), chaveDFe);
}
