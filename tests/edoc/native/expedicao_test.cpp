// The in-process screen's run of the loading report for the selected
// document's company and date: the company's loads of that day, all
// selected, in the report's preview; the report screen goes afterwards,
// also when the run is refused.
#include <gtest/gtest.h>

#include <string>

#include "base_nativa.h"
#include "platform/report/preview.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "printing/U_Rel_Expedicao.h"

using namespace korva;

namespace expedicao_nativo {

class ExpedicaoNativa : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        // Load 15 as the one the screen hands over.
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 12");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (12, 15)");
        runner.OnForm(
            "TF_Preview",
            [this](ui::Form& f) {
                ++previas;
                paginas = static_cast<report::PreviewForm&>(f).GetDocument().Pages().size();
                f.ModalResult = ui::mrCancel;
            },
            4);
    }
    std::string Dia(int deslocamento) {
        return Valor("SELECT TO_CHAR(TRUNC(SYSDATE) + " + std::to_string(deslocamento) + ", 'DD/MM/YYYY') FROM DUAL");
    }
    int previas = 0;
    size_t paginas = 0;
};

TEST_F(ExpedicaoNativa, OsRomaneiosDoDiaVaoParaAPreviaEATelaDoRelatorioSai) {
    const std::string hoje = Dia(0);
    Tela()->imprimirRomaneioExpedicao(nullptr, 1, hoje, hoje);
    EXPECT_EQ(previas, 1) << ::testing::PrintToString(runner.MessageTexts());
    EXPECT_GT(paginas, 0u);
    ASSERT_NE(F_Rel_Expedicao, nullptr);  // released, freed once the messages run
    ui::Application->ProcessMessages();
    EXPECT_EQ(F_Rel_Expedicao, nullptr);
}

TEST_F(ExpedicaoNativa, SemRomaneiosNoPeriodoARecusaTambemLiberaATela) {
    const std::string longe = Dia(-400);
    std::string erro;
    try {
        Tela()->imprimirRomaneioExpedicao(nullptr, 1, longe, longe);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    EXPECT_EQ(previas, 0);
    const auto mensagens = ::testing::PrintToString(runner.MessageTexts()) + erro;
    EXPECT_NE(mensagens.find("É necessário selecionar o(s) romaneio(s)"), std::string::npos) << mensagens;
    ui::Application->ProcessMessages();
    EXPECT_EQ(F_Rel_Expedicao, nullptr);
}

}  // namespace expedicao_nativo
