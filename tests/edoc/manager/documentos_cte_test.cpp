// "Documentos" on the manager's trip tab: the documents dialog of the
// selected CT-e, which it finds under key 16 while it is shown; nothing of
// the notes' paper (slips, duplicates, vouchers) is made.
#include <string>
#include <vector>

#include "tests/edoc/manager/cte_apoio.h"

using namespace korva;

namespace {

class DocumentosCTe : public gerenciador_teste::TelaCTe {};

TEST_F(DocumentosCTe, TheTripsDocumentsDialogGetsTheSelectedCTe) {
    std::string chave16;
    int dialogos = 0;
    runner.OnForm("TF_eDocImpressaoDocumentos", [&](ui::Form& f) {
        ++dialogos;
        chave16 = Valor("SELECT COUNT(*) || '/' || MIN(NUMERO) || '/' || MAX(NUMERO) FROM KORVA.CLAUSULA_IN"
                        " WHERE CHAVE = 16");
        f.Close();
    });
    NaViagem([&](TF_eDoc& e) {
        ui::Application->UserClick(e.b_SelecionarTodos);
        ASSERT_TRUE(e.btnDocumentos->Visible() && e.btnDocumentos->Enabled());
        ui::Application->UserClick(e.btnDocumentos);
        EXPECT_TRUE(e.btnDocumentos->Enabled());
    });
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(chave16, "2/68201/68202");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (7, 8, 9)"), "0");
}

}  // namespace
