// The NFS-e tab of the manager screen on the demo's Birigui company, shown by
// the Qt renderer and saved as PNG files for a person to look at: the tab as
// it opens on the typed and the authorised note, and its log after "Envia"
// sent the typed one to the loopback manager.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/manager/nfse_apoio.h"

using namespace korva;

namespace {

class TelasNFSe : public gerenciador_teste::TelaNFSe {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_manager_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

}  // namespace

TEST_F(TelasNFSe, TheDemoServiceNotesOfBirigui) {
    Lista(9950, {66201, 66202});
    gerenciador.VencimentoCertificado = Valor("SELECT TO_CHAR(SYSDATE + 20, 'DD/MM/YYYY') || ' 23:59:59' FROM DUAL");
    runner.OnForm("TF_eDocSetaChaveNFSe", [](ui::Form& d) { d.Close(); });
    ASSERT_TRUE(NaAba(61, 9950, [&](TF_eDoc& f) {
        teste::SalvaTela(f, "edoc_nfse_birigui.png");
        ui::Application->UserClick(f.btnEnvia);
        teste::SalvaTela(f, "edoc_nfse_birigui_enviada.png");
    }));
    EXPECT_EQ(Situacao(66201), "A");
}
