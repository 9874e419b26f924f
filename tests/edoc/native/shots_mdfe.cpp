// The MDF-e sheet's progress log after a batch of the demo's three
// manifests in which the authority fails on the second, saved as a PNG for
// a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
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

class TelaMDFe : public base_nativa::BaseMDFe {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaMDFe, TheLogAfterTheThreeManifestBatch) {
    sefaz.MDFe.FalhaPorChave = {"41190876676436000167580010000500011000437563"};
    std::string arquivo;
    NaTela(9301, [&](TF_eDoc_Nativo& tela) {
        ApontaMDFe(tela);
        tela.spdMDFe->DiretorioXmlDestinatario = (pasta / "xml").string();
        LimpaClausulaIn(16);
        for (int id : {43755, 43756, 43757}) InsereClausulaIn(16, rtl::Variant(id));
        tela.Q_MDFe->Close();
        tela.Q_MDFe->Open();
        tela.TabSheetMDFe->TabVisible = true;
        tela.PageControl1->ActivePage = tela.TabSheetMDFe;
        tela.enviarMDFe(*tela.selecionarMDFe());
        arquivo = teste::SalvaTela(tela, "edoc_nativo_mdfe_lote.png");
    });
    EXPECT_FALSE(arquivo.empty());
}

// The sheet as gerenciarMDFe opens it on the demo's manifests: all marked,
// the MDF-e buttons, the modes and the service status of the authority.
TEST_F(TelaMDFe, TheSheetOpenedOnTheDemoManifests) {
    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
    ApontaMDFe(*F_eDoc_Nativo);
    LimpaClausulaIn(16);
    for (int id : {43755, 43756, 43757}) InsereClausulaIn(16, rtl::Variant(id));
    std::string arquivo;
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        arquivo = teste::SalvaTela(f, "edoc_nativo_mdfe_folha.png");
        f.Close();
    });
    motor->gerenciarMDFe();
    EXPECT_FALSE(arquivo.empty());
}

}  // namespace
