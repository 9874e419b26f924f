// The in-process screen's service status at the loopback authority: what
// "Atualiza" shows for the NF-e and the CT-e per answer of each authoriser,
// when the command may run and when it comes back on the test clock, the
// component's mode kept through the queries, and the commands rearranged
// when the clerk moves to the romaneio tab.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/headless.h"
#include "tests/edoc/native/base_nativa.h"

namespace fs = std::filesystem;
using namespace korva;
using fiscal::ModoOperacaoCTe;
using fiscal::ModoOperacaoNFe;

namespace status_teste_nativo {

const char* const kSemResposta = "Não foi possível verificar o status do serviço";

class StatusNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        std::string modelo = (fs::temp_directory_path() / "korva-status-nativo-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "SP");
        // The test certificate is valid from when it was made: the clock starts now.
        relogio.SetNow(rtl::SystemClock().Now());
    }
    void TearDown() override {
        BaseNativa::TearDown();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // The screen's components pointed at the authority.
    void Aponta(TF_eDoc_Nativo& t) {
        t.spdNFe->LoadConfig((pasta / "nfeConfig.ini").string());
        t.spdNFe->SenhaCertificado = peers::SharedPki().P12Password;
        t.spdCTe->LoadConfig((pasta / "cteConfig.ini").string());
        t.spdCTe->SenhaCertificado = peers::SharedPki().P12Password;
    }
    std::vector<std::string> Autorizadores() {
        std::vector<std::string> a;
        for (const auto& c : sefaz.ConsultasStatus()) {
            EXPECT_TRUE(c.ErrosEsquema.empty()) << c.ErrosEsquema[0];
            a.push_back(c.Autorizador);
        }
        return a;
    }
    void Atualiza(TF_eDoc_Nativo& t) { t.btnAtualizaStatus->Click(); }
    // The 180000 ms after a query, then the messages they let through.
    void Espera(int64_t ms) {
        relogio.Advance(ms);
        ui::Application->ProcessMessages();
    }

    fs::path pasta;
    peers::SefazTeste sefaz{std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas"};
    rtl::TestClock relogio;
    rtl::ScopedClock usaRelogio{relogio};
};

}  // namespace status_teste_nativo

using status_teste_nativo::StatusNativo;
using status_teste_nativo::kSemResposta;

TEST_F(StatusNativo, AtualizaShowsTheStatesAuthoriserAndAsksTheContingencyOneOnlyWhenItIsNotInOperation) {
    struct Caso {
        const char* nome;
        peers::SefazTeste::RespostaStatus estado, svc;
        std::vector<std::string> foraDoAr;
        const char* sefaz;
        const char* scan;
        std::vector<std::string> consultados;
    };
    const Caso casos[] = {
        {"em operação", {"107", "Serviço em Operação"}, {}, {}, "Serviço em operação",
         "Status do serviço não consultado - SEFAZ em Operação", {"SC"}},
        {"paralisado", {"108", "Serviço Paralisado Momentaneamente (curto prazo)"}, {"107", "Serviço em Operação"}, {},
         "Serviço Paralisado Momentaneamente (curto prazo)", "Serviço em operação", {"SC", "SVCAN"}},
        {"sem motivo", {"109", ""}, {"108", "Serviço SVC Paralisado"}, {}, "", "Serviço SVC Paralisado",
         {"SC", "SVCAN"}},
        {"fora do ar", {}, {}, {"SC", "SVCAN"}, kSemResposta, kSemResposta, {"SC", "SVCAN"}},
    };
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        Aponta(t);
        // The clerk works in SVC-AN: the queries leave the component there.
        t.spdNFe->ModoOperacao = ModoOperacaoNFe::moSVCAN;
        t.carregarModosNFe();
        t.comboModo->ItemIndex = 1;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            sefaz.StatusServico["SC"] = c.estado;
            sefaz.StatusServico["SVCAN"] = c.svc;
            sefaz.StatusForaDoAr = c.foraDoAr;
            const size_t antes = sefaz.ConsultasStatus().size();
            ASSERT_TRUE(t.btnAtualizaStatus->Enabled());
            Atualiza(t);
            const auto todos = Autorizadores();
            EXPECT_EQ(std::vector<std::string>(todos.begin() + antes, todos.end()), c.consultados);
            EXPECT_EQ(t.lblSefaz->Caption(), c.sefaz);
            EXPECT_EQ(t.lblScan->Caption(), c.scan);
            EXPECT_EQ(t.spdNFe->ModoOperacao(), ModoOperacaoNFe::moSVCAN);
            // Off after use, back once the clock passes 180000 ms.
            EXPECT_FALSE(t.btnAtualizaStatus->Enabled());
            EXPECT_TRUE(t.RichProgresso->Text().empty()) << t.RichProgresso->Text();
            Espera(179999);
            EXPECT_FALSE(t.btnAtualizaStatus->Enabled());
            Espera(1);
            EXPECT_TRUE(t.btnAtualizaStatus->Enabled());
            EXPECT_FALSE(t.TimerAtualizaStatus->Enabled());
        }
    });
}

TEST_F(StatusNativo, AtualizaDoesNothingForTheCountrySettingOrTheOfflineModesAndStaysOffWithAnExpiredCertificate) {
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        Aponta(t);
        t.carregarModosNFe();

        // The country setting 5860 and the EPEC mode: no query, the button as it was.
        Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860");
        t.comboModo->ItemIndex = 0;
        Atualiza(t);
        Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 1058");
        t.comboModo->ItemIndex = t.comboModo->Items.IndexOf("EPEC");
        Atualiza(t);
        EXPECT_TRUE(Autorizadores().empty());
        EXPECT_TRUE(t.btnAtualizaStatus->Enabled());

        // Expired by the server's clock: the query runs, its lines stay and
        // the button stays off.
        t.comboModo->ItemIndex = 0;
        const double depois = t.spdNFe->VencimentoCertificado() + 1;
        ora::SetClock([depois] { return depois; });
        rtl::ScopeExit relogioDoServidor([] { ora::SetClock({}); });
        Atualiza(t);
        EXPECT_EQ(Autorizadores(), std::vector<std::string>{"SC"});
        EXPECT_EQ(t.lblSefaz->Caption(), "Serviço em operação");
        EXPECT_NE(t.RichProgresso->Text().find("Consultando Status do Serviço..."), std::string::npos);
        Espera(180000);
        EXPECT_FALSE(t.btnAtualizaStatus->Enabled());
        EXPECT_FALSE(t.TimerAtualizaStatus->Enabled());
    });
}

TEST_F(StatusNativo, TheCteStatusAsksBothAuthorisersAndKeepsTheComponentsMode) {
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        Aponta(t);
        t.TabSheetCTe->TabVisible = true;
        t.PageControl1->ActivePage = t.TabSheetCTe;
        t.spdCTe->ModoOperacao = ModoOperacaoCTe::moNFF;
        sefaz.StatusServico["SVCSP"] = {"108", "Serviço SVC-SP Paralisado"};
        Atualiza(t);
        EXPECT_EQ(Autorizadores(), (std::vector<std::string>{"SP", "SVCSP"}));
        EXPECT_EQ(t.lblSefaz->Caption(), "Serviço em operação");
        EXPECT_EQ(t.lblScan->Caption(), "Serviço SVC-SP Paralisado");
        EXPECT_EQ(t.spdCTe->ModoOperacao(), ModoOperacaoCTe::moNFF);
        EXPECT_TRUE(t.TimerAtualizaStatus->Enabled());
        Espera(180000);
        ASSERT_TRUE(t.btnAtualizaStatus->Enabled());

        // A component without a state: no contingency authoriser to ask.
        t.spdCTe->UF = "";
        Atualiza(t);
        EXPECT_EQ(Autorizadores().size(), 2u);
        EXPECT_EQ(t.lblSefaz->Caption(), kSemResposta);
        EXPECT_EQ(t.lblScan->Caption(), "UF não possui servidor de SCAN");
        EXPECT_EQ(t.spdCTe->ModoOperacao(), ModoOperacaoCTe::moNFF);
    });
}

TEST_F(StatusNativo, MovingToTheRomaneioTabRearrangesTheCommandsAndRefillsTheNfeModes) {
    NaTela(9301, [&](TF_eDoc_Nativo& t) {
        t.TabSheetRomaneio->TabVisible = true;
        t.TabSheetMDFe->TabVisible = true;
        t.btnEncerra->Visible = true;
        t.BtnCertificados->Visible = true;
        t.btnComprovante->Visible = false;
        t.spdNFe->UF = "PR";
        t.spdNFe->ModoOperacao = ModoOperacaoNFe::moSVCRS;
        t.comboModo->Items.Clear();

        ASSERT_TRUE(ui::Application->UserAct(t.PageControl1, [&] { t.PageControl1->SelectPage(t.TabSheetRomaneio); }));
        for (ui::Control* c : {static_cast<ui::Control*>(t.btnComprovante), static_cast<ui::Control*>(t.btnDocumentos),
                               static_cast<ui::Control*>(t.btnTermoCompromisso), static_cast<ui::Control*>(t.btnPreview),
                               static_cast<ui::Control*>(t.btnExporta), static_cast<ui::Control*>(t.btnInutiliza)})
            EXPECT_TRUE(c->Visible()) << c->Name();
        EXPECT_FALSE(t.btnEncerra->Visible());
        EXPECT_FALSE(t.BtnCertificados->Visible());
        EXPECT_EQ(t.LblDanfeDacte->Left(), 273);
        EXPECT_EQ(t.btnPreview->Left(), 273);
        EXPECT_EQ(t.btnImprime->Left(), 273 + t.btnPreview->Width() + 5);
        EXPECT_EQ(t.comboModo->Items.Items(), (std::vector<std::string>{"Normal", "SVC-RS", "EPEC"}));
        EXPECT_EQ(t.comboModo->ItemIndex(), 0);
        EXPECT_TRUE(t.GroupBoxMotivoContingencia->Visible());
        EXPECT_EQ(t.spdNFe->ModoOperacao(), ModoOperacaoNFe::moSVCRS);

        // The MDF-e tab shows its own commands; with no manifest listed the
        // modes stay as they were.
        t.btnEncerra->Visible = false;
        ASSERT_TRUE(ui::Application->UserAct(t.PageControl1, [&] { t.PageControl1->SelectPage(t.TabSheetMDFe); }));
        EXPECT_TRUE(t.btnEncerra->Visible());
        EXPECT_FALSE(t.btnInutiliza->Visible());
        EXPECT_EQ(t.LblDanfeDacte->Caption(), "DAMDFE");
        EXPECT_EQ(t.LblDanfeDacte->Left(), 350);
        EXPECT_EQ(t.btnImprime->Left(), 350 + t.btnPreview->Width() + 5);
        EXPECT_EQ(t.comboModo->Items.Items(), (std::vector<std::string>{"Normal", "SVC-RS", "EPEC"}));
    });
}
