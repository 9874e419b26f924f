// The in-process screen opened on a load whose first invoice still has
// three slips to make, saved as a PNG for a person to look at: the
// pending-slip column shows the icon and the count in red there, and a
// plain 0 on the other invoice.
#include <gtest/gtest.h>

#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class TelaRomaneio : public base_nativa::BaseNativa {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaRomaneio, TheLoadGridShowsThePendingSlipIconAndCount) {
    Romaneio(61, {3, 0});
    std::string arquivo;
    NoRomaneio(61, [&](TF_eDoc_Nativo& tela) {
        ASSERT_EQ(tela.PageControl1->ActivePage(), tela.TabSheetRomaneio);
        arquivo = teste::SalvaTela(tela, "edoc_nativo_romaneio_boletos.png");
    });
    EXPECT_FALSE(arquivo.empty());
}

}  // namespace
