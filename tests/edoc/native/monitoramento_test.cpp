// "Monitoramento" of the in-process screen's load tab: shown where the
// company reports its trips, it sends the trip XML of the loads only after
// the user confirms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class MonitoramentoNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (6300, 6300,"
                " 1)");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (6301, 1, 1, 1, 'A', 1, 5100,"
                " '1', 'CLIENTE', 10)");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " SEQUENCIAL_ROMANEIO) VALUES (6301, 1, 5100, 6301, 6300)");
    }
    // Whether the button was shown, and the steps the click ran.
    std::pair<bool, std::vector<std::string>> Clica(int resposta) {
        bool visivel = false;
        std::vector<std::string> passos;
        bool mostrada = false;
        NoRomaneio(6300, [&](TF_eDoc_Nativo& t) {
            mostrada = true;
            visivel = t.BtnMonitoramento->Visible;
            ui::Application->UserClick(t.b_SelecionarTodos);
            runner.Answer("Confirma o envio do XML Viagem para Monitoramento?", resposta);
            t.BtnMonitoramento->Click();
            passos = t.PassosExecutados;
        });
        EXPECT_TRUE(mostrada);
        return {visivel, passos};
    }
};

TEST_F(MonitoramentoNativo, TheTripXmlIsSentOnlyWhenTheUserConfirms) {
    // Layout "R" is the company reporting its trips through the trip-XML client.
    Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'R'"
            " WHERE CODIGO_EMPRESA = 1");
    for (int resposta : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(resposta);
        const auto [visivel, passos] = Clica(resposta);
        EXPECT_TRUE(visivel);
        const auto envios = std::count(passos.begin(), passos.end(), "enviarViagensMonitoramento");
        EXPECT_EQ(envios, resposta == ui::mrYes ? 1 : 0);
    }
}

TEST_F(MonitoramentoNativo, ACompanyWithoutTripMonitoringHasNoButton) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 0 WHERE CODIGO_EMPRESA = 1");
    bool mostrada = false;
    NoRomaneio(6300, [&](TF_eDoc_Nativo& t) {
        mostrada = true;
        EXPECT_FALSE(t.BtnMonitoramento->Visible);
    });
    EXPECT_TRUE(mostrada);
}

}  // namespace
