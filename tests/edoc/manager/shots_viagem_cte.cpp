// The manager screen on the trip tab of the demo trip 68100 (its CT-e of
// layouts 3.00 and 4.00 in typing), shown by the Qt renderer and saved as
// a PNG file for a person to look at.
#include <gtest/gtest.h>

#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/manager/cte_apoio.h"

using namespace korva;

namespace {

class TelaViagemCTe : public gerenciador_teste::TelaCTe {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_manager_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

}  // namespace

TEST_F(TelaViagemCTe, TheDemoTripWithItsTwoCTe) {
    bool desfazer = false;
    NaViagem([&](TF_eDoc& e) {
        desfazer = e.btnDesfazerFaturamentoCTe->Visible();
        teste::SalvaTela(e, "edoc_viagem_68100.png");
    });
    EXPECT_TRUE(desfazer);
    EXPECT_TRUE(runner.MessageTexts().empty());
}
