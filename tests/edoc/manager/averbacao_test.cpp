// "Averbar Seguro" on the manager screen's trip tab: the ticked authorised
// CT-e is endorsed at the loopback insurer and the answer recorded; while
// the manager could not be reached the command is refused before any call.
#include <string>

#include "edoc/common/U_AverbacaoSeguroATM.h"
#include "host/sandbox/pki.h"
#include "support/peer_seguradora.h"
#include "tests/edoc/manager/cte_apoio.h"

using namespace korva;

namespace {

class AverbacaoManual : public gerenciador_teste::TelaCTe {
protected:
    void SetUp() override {
        TelaCTe::SetUp();
        seguradora.Start();
        antes = ConfiguracaoAverbacaoATM();
        ConfiguracaoAverbacaoATM() = {seguradora.Host(), peers::SharedPki().CaCert.string()};
        // CT-e 68202 of the demo trip authorised, with the carrier's own
        // insurance at an insurer served through the endorsement service.
        AjustaCTe(68202,
                  "SITUACAO = 'A', ARQUIVO_CTE = '<cteProc><CTe><infCte Id=\"CTe' || CHAVE_ACESSO || '\">"
                  "<ide><nCT>68202</nCT></ide></infCte></CTe></cteProc>'");
        Executa("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM,"
                " USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE) VALUES (68901, 'SEGURADORA ATM', 1, '10471',"
                " 'transportes.korva', 'atm-s3nha')");
        Executa("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL_SEGURO, ID_SEGURADORA)"
                " VALUES (68951, 68202, 4, 68901)");
    }
    void TearDown() override {
        ConfiguracaoAverbacaoATM() = antes;
        seguradora.Stop();
        TelaCTe::TearDown();
    }
    // The trip tab with both CT-e ticked and "Averbar Seguro" clicked.
    void Averba(bool semControle) {
        NaViagem([&](TF_eDoc& e) {
            visivel = e.btnAverbarSeguro->Visible();
            for (e.Q_Viagem->First(); !e.Q_Viagem->Eof(); e.Q_Viagem->Next()) {
                e.Q_Viagem->Edit();
                e.Q_Viagem->FieldByName("SEL").SetValue(rtl::Variant(1));
                e.Q_Viagem->Post();
            }
            e.FSemControle = semControle;
            ui::Application->UserClick(e.btnAverbarSeguro);
            for (int i = 0; i < e.RichProgresso->Count(); ++i) log += e.RichProgresso->Lines(i).Text + "\n";
        });
    }
    teste::PeerSeguradora seguradora;
    ConfiguracaoAverbacao antes;
    bool visivel = false;
    std::string log;
};

}  // namespace

TEST_F(AverbacaoManual, TheTickedAuthorisedCTeIsEndorsedAndTheTypedOneIsLeft) {
    Averba(false);
    EXPECT_TRUE(visivel);
    ASSERT_EQ(seguradora.Chamadas(), 1u) << log;
    EXPECT_EQ(Valor("SELECT SITUACAO_AVERBACAO || ' ' || NUMERO_AVERBACAO FROM KORVA_FIS.CTE_SEGURO"
                    " WHERE ID_CTE_SEGURO = 68951"),
              "A 999");
    EXPECT_NE(log.find("Iniciando processo de Averbação Seguro CTe..."), std::string::npos);
    EXPECT_NE(log.find("Averbação Seguro. CTe 68202 Averbado com Sucesso! Protocolo Averbação: 999"), std::string::npos)
        << log;
}

TEST_F(AverbacaoManual, WhileTheManagerCannotBeReachedNothingIsSent) {
    Averba(true);
    EXPECT_EQ(seguradora.Chamadas(), 0u);
    bool avisou = false;
    for (const std::string& t : runner.MessageTexts())
        avisou = avisou ||
                 t == "Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle.";
    EXPECT_TRUE(avisou);
    EXPECT_EQ(Valor("SELECT NVL(SITUACAO_AVERBACAO, '-') FROM KORVA_FIS.CTE_SEGURO WHERE ID_CTE_SEGURO = 68951"), "-");
}
