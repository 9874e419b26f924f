// The in-process screen opened by the register on the demo's imported NF-e
// 9001, saved as a PNG for a person to look at: the reduced mode's DFe tab
// with the document's fields and its access key in navy below them.
#include <gtest/gtest.h>

#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class TelaDFe : public base_nativa::BaseNativa {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaDFe, TheImportedDocumentsTabWithItsKey) {
    std::string arquivo;
    NaTela(9001, [&](TF_eDoc_Nativo& tela) {
        ASSERT_EQ(tela.PageControl1->ActivePage(), tela.TabSheetDFe);
        EXPECT_EQ(tela.DBText18->Caption().size(), 44u);
        arquivo = teste::SalvaTela(tela, "edoc_nativo_dfe.png");
    });
    EXPECT_FALSE(arquivo.empty());
}

}  // namespace
