// The status command and the emission modes of the manager screen on its
// CT-e and MDF-e tabs: "Atualiza" asks the service of the kind the screen
// shows, each kind's answer is read its own way, a mode switch goes to that
// kind's manager service, and the CT-e mode at show time comes from the
// CT-e configuration; against the loopback manager.
#include <functional>
#include <string>
#include <vector>

#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class ModosTransporte : public gerenciador_teste::TelaGerenciador {
protected:
    // Shows the load entry (load 4731) and runs `trabalha` on the screen.
    void NaTela(const std::function<void(TF_eDoc&)>& trabalha) {
        Romaneio(4731, 1, 749101);
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            trabalha(static_cast<TF_eDoc&>(f));
            f.Close();
        });
        tela->gerenciarRomaneio();
    }
    // Brings a tab to the front the way a program does (no change handler),
    // with the status command ready.
    static void NaAba(TF_eDoc& f, ui::TabSheet* aba) {
        aba->TabVisible = true;
        f.PageControl1->ActivePage = aba;
        f.TimerAtualizaStatusTimer(nullptr);
    }
    bool Mensagem(const std::string& texto) {
        for (const auto& m : runner.Messages())
            if (m.Text == texto) return true;
        return false;
    }
};

}  // namespace

TEST_F(ModosTransporte, EachCteStatusAnswerSelectsItsModeAndTheReasonOnlyForFsda) {
    struct Caso {
        std::string modo;
        int antes, indice;
        bool motivo;
    };
    const std::vector<Caso> casos = {
        {"Normal", 2, 0, false},
        {"FSDA", 0, 1, true},
        {"SVCRS", 0, 2, false},
        {"SVCSP", 0, 3, false},
        // The mode is the manager's own text: upper case is not "Normal".
        {"NORMAL", 3, 3, false},
        {"EPEC", 2, 2, false},
    };
    TF_eDoc* f = Tela();
    f->carregarModosCTe();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        f->comboModo->ItemIndex = c.antes;
        f->validarStatusCTe("AMBIENTE=2 - Homologação|MODOATUAL=" + c.modo +
                            "|SCAN=1234Inativo|NORMAL=5678Em operação[Estatística]x=1");
        EXPECT_EQ(f->comboModo->ItemIndex(), c.indice);
        EXPECT_EQ(f->GroupBoxMotivoContingencia->Visible(), c.motivo);
        EXPECT_EQ(f->lblAmbiente->Caption(), "2 - Homologação");
        EXPECT_EQ(f->lblStatusScan->Caption(), "Inativo");
        EXPECT_EQ(f->lblStatusSefaz->Caption(), "Em operação");
    }
}

TEST_F(ModosTransporte, AtualizaAsksTheServiceOfTheTabShownAndNothingInCountry5860) {
    gerenciador.Responde("cte/status", "AMBIENTE=1 - Produção|MODOATUAL=SVCSP|SCAN=1234Ativo|NORMAL=5678Paralisado");
    gerenciador.Responde("mdfe/status",
                         "AMBIENTE=2 - Homologação|MODOATUAL=Contingencia|NORMAL=1234Em operação[Estatística]");
    NaTela([&](TF_eDoc& f) {
        NaAba(f, f.TabSheetCTe);
        f.carregarModosCTe();
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_EQ(f.comboModo->ItemIndex(), 3);
        EXPECT_EQ(f.lblAmbiente->Caption(), "1 - Produção");
        EXPECT_EQ(f.lblStatusSefaz->Caption(), "Paralisado");
        // A good answer waits for the timer, which is running.
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled());
        EXPECT_TRUE(f.TimerAtualizaStatus->Enabled());

        NaAba(f, f.TabSheetMDFe);
        f.carregarModosMDFe();
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_EQ(f.comboModo->ItemIndex(), 1);
        EXPECT_TRUE(f.GroupBoxMotivoContingencia->Visible());
        EXPECT_EQ(f.lblAmbiente->Caption(), "2 - Homologação");
        EXPECT_EQ(f.lblStatusSefaz->Caption(), "Em operação");

        Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860");
        f.TimerAtualizaStatusTimer(nullptr);
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_TRUE(f.btnAtualizaStatus->Enabled());
        NaAba(f, f.TabSheetRomaneio);
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_TRUE(f.btnAtualizaStatus->Enabled());
    });
    EXPECT_EQ(gerenciador.Pedidos("cte/status").size(), 1u);
    EXPECT_EQ(gerenciador.Pedidos("mdfe/status").size(), 1u);
    EXPECT_TRUE(gerenciador.Pedidos("nfe/status").empty());
}

TEST_F(ModosTransporte, AnExpiredCertificateOnTheCteStatusKeepsAtualizaOff) {
    gerenciador.Responde("cte/status", "Falha: certificado vencido em 01/12/2026 - renove o certificado digital");
    NaTela([&](TF_eDoc& f) {
        NaAba(f, f.TabSheetCTe);
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_TRUE(f.pnlStatusComunicacaoManager->Visible());
        EXPECT_NE(f.MemoMensagemFalhaComunicacao->Text().find("Atenção! certificado vencido em 01/12/2026"),
                  std::string::npos);
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled());
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
    });
}

TEST_F(ModosTransporte, TheModeSwitchGoesToTheServiceOfTheTabShown) {
    struct Caso {
        std::string nome;
        int indice;
        std::string pedido, mensagem;
        bool motivo;
        size_t statusDepois;
    };
    const std::vector<Caso> casos = {
        {"cte fs-da", 1, "/ManagerAPIWeb/cte/modo?Modo=FSDA",
         "Modo de Emissão alterado com sucesso para Contingência FS-DA\rInforme o Motivo da Contingência.", true, 0},
        {"cte svc-sp", 3, "/ManagerAPIWeb/cte/modo?Modo=SVCSP", "Modo de Emissão alterado com sucesso para SVC-SP",
         false, 1},
        {"mdfe contingencia", 1, "/ManagerAPIWeb/mdfe/modo?Modo=CONTINGENCIA",
         "Modo de Emissão alterado com sucesso para Contingência \rInforme o Motivo da Contingência.", true, 0},
        {"mdfe normal", 0, "/ManagerAPIWeb/mdfe/modo?Modo=NORMAL", "Modo de Emissão alterado com sucesso para Normal",
         false, 0},
    };
    runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes, ui::HeadlessRunner::kAlways);
    NaTela([&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            const bool cte = c.pedido.find("/cte/") != std::string::npos;
            const std::string servico = cte ? "cte" : "mdfe";
            NaAba(f, cte ? f.TabSheetCTe : f.TabSheetMDFe);
            if (cte)
                f.carregarModosCTe();
            else
                f.carregarModosMDFe();
            const size_t status = gerenciador.Pedidos(servico + "/status").size();
            const size_t modos = gerenciador.Pedidos(servico + "/modo").size();
            f.comboModo->ItemIndex = c.indice;
            f.comboModoCloseUp(f.comboModo);
            ASSERT_EQ(gerenciador.Pedidos(servico + "/modo").size(), modos + 1);
            EXPECT_EQ(gerenciador.Pedidos(servico + "/modo").back().Target, c.pedido);
            EXPECT_TRUE(Mensagem(c.mensagem));
            EXPECT_EQ(f.GroupBoxMotivoContingencia->Visible(), c.motivo);
            EXPECT_EQ(gerenciador.Pedidos(servico + "/status").size(), status + c.statusDepois);
        }
    });
    EXPECT_EQ(gerenciador.Pedidos("nfe/modo").size(), 1u);  // only the read at show
}

TEST_F(ModosTransporte, AFailedCteSwitchTellsAndAFailedMdfeSwitchRefreshesTheMdfeStatus) {
    gerenciador.Responde("cte/modo", "EXCEPTION|Modo não suportado");
    gerenciador.Responde("mdfe/modo", "EXCEPTION|Modo não suportado");
    runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes, ui::HeadlessRunner::kAlways);
    NaTela([&](TF_eDoc& f) {
        NaAba(f, f.TabSheetCTe);
        f.carregarModosCTe();
        f.comboModo->ItemIndex = 2;
        f.comboModoCloseUp(f.comboModo);
        EXPECT_TRUE(gerenciador.Pedidos("cte/status").empty());

        NaAba(f, f.TabSheetMDFe);
        f.carregarModosMDFe();
        f.comboModo->ItemIndex = 1;
        f.comboModoCloseUp(f.comboModo);
        EXPECT_EQ(gerenciador.Pedidos("mdfe/status").size(), 1u);
    });
    size_t erros = 0;
    for (const auto& m : runner.Messages())
        if (m.Text.rfind("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r", 0) == 0)
            ++erros;
    EXPECT_EQ(erros, 2u);
}

TEST_F(ModosTransporte, AnNfeSwitchTurnsTheEpecMonitorOn) {
    Executa("UPDATE KORVA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = 1, CONTROLE_EPEC_INTERVALO = 5"
            " WHERE CODIGO_EMPRESA = 1");
    runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes, ui::HeadlessRunner::kAlways);
    NaTela([&](TF_eDoc& f) {
        f.TimerStandBy->Enabled = false;
        f.comboModo->ItemIndex = 0;
        f.comboModoCloseUp(f.comboModo);
        EXPECT_TRUE(f.TimerStandBy->Enabled());
        EXPECT_EQ(f.TimerStandBy->Interval(), 300000);
    });
    EXPECT_EQ(gerenciador.Pedidos("nfe/modo").back().Target, "/ManagerAPIWeb/nfe/modo?Modo=Normal");
}

TEST_F(ModosTransporte, TheCteModeAtShowComesFromTheCteConfiguration) {
    struct Caso {
        std::string configuracao;
        int indice;
        std::string ambiente;
        bool motivo;
    };
    const std::vector<Caso> casos = {
        {"ModoOperacao=FSDA\r\nAMBIENTE=2", 1, "Homologação", true},
        {"modooperacao=fsda\r\nAMBIENTE=1", 1, "Produção", true},
        {"ModoOperacao=SVCSP\r\nAMBIENTE=2", 0, "", false},
    };
    NaTela([&](TF_eDoc& f) {
        NaAba(f, f.TabSheetCTe);
        f.carregarModosCTe();
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.configuracao);
            gerenciador.Responde("cte/modo?getconfig", c.configuracao);
            f.comboModo->ItemIndex = 2;
            f.lblAmbiente->Caption = "";
            f.carregarModoAtual();
            EXPECT_EQ(f.comboModo->ItemIndex(), c.indice);
            EXPECT_EQ(f.lblAmbiente->Caption(), c.ambiente);
            EXPECT_EQ(f.GroupBoxMotivoContingencia->Visible(), c.motivo);
            EXPECT_FALSE(f.FSemControle);
        }
    });
    EXPECT_EQ(gerenciador.Pedidos("cte/modo").size(), 3u);
}
