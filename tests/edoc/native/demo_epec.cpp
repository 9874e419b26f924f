// Company 1's EPEC notes of the demo transmitted in full from the in-process
// screen's EPEC dialog, against the demo's tax authority: the dialog lists
// only the screen's company's notes (company 2's 107 and 108 are the
// manager's), sends 64001 and 64002 and its counters say what was sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edoc/common/U_eDocContingenciaEPEC.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "tests/edoc/native/base_nativa.h"
#include "tests/edoc/native/demo_nativa.h"

using namespace korva;

namespace {

class EpecDemo : public base_nativa::DemoNativa {
protected:
    std::string Situacao(int id) {
        return Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    std::string Chave(int id) {
        return Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
};

}  // namespace

TEST_F(EpecDemo, TheDialogOfCompany1TransmitsItsTwoEpecNotesAndCountsThem) {
    std::vector<int> antes;
    std::string enviados, autorizados, erros, antesEnviados, antesErros, log;
    base_nativa::NaTelaDaNota(runner, 9301, [&](TF_eDoc_Nativo& t) {
        runner.OnForm("TF_eDocContingenciaEPEC", [&](ui::Form& f) {
            auto& d = static_cast<TF_eDocContingenciaEPEC&>(f);
            antes = base_nativa::NotasListadasEPEC(d);
            antesEnviados = d.lblTransmQTD->Caption();
            antesErros = d.lblErrosQTD->Caption();
            ui::Application->UserClick(d.B_Grava);
            enviados = d.lblTransmQTD->Caption();
            autorizados = d.lblAutorizadosQTD->Caption();
            erros = d.lblErrosQTD->Caption();
            log = d.RichProgresso->Text();
            f.Close();
        });
        ui::Application->UserClick(t.btnContingencia);
    });
    EXPECT_EQ(antes, (std::vector<int>{64001, 64002}));
    EXPECT_EQ(antesEnviados, "0 / 2");
    EXPECT_EQ(antesErros, "2");
    // Both went to the authority in full and came back authorised.
    std::vector<std::string> chaves;
    for (const auto& lote : autoridade->Sefaz().Lotes()) {
        EXPECT_TRUE(lote.ErrosEsquema.empty()) << lote.ErrosEsquema.front();
        EXPECT_TRUE(lote.AssinaturaValida) << lote.ErroAssinatura;
        chaves.insert(chaves.end(), lote.Chaves.begin(), lote.Chaves.end());
    }
    EXPECT_EQ(chaves, (std::vector<std::string>{Chave(64001), Chave(64002)})) << log;
    EXPECT_EQ(Situacao(64001) + "," + Situacao(64002), "A,A") << log;
    // Company 2's notes were neither listed nor touched.
    EXPECT_EQ(Situacao(9207) + "," + Situacao(9208), "P,P");
    EXPECT_EQ(enviados, "2 / 2") << log;
    EXPECT_EQ(autorizados, "2") << log;
    EXPECT_EQ(erros, "0") << log;
}
