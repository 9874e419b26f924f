// The recipient's manifestation from the demo's receipt queue in the Qt
// window: a justification shorter than the authority takes is told in
// Portuguese while the dialog, its event and its text stay for mending.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "xmlimport/U_Notas_Destinadas_Mde.h"

namespace {

class ManifestacaoNaJanela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_xmlimport_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }

    void SetUp() override {
        conn = teste::AbreRegistroDemo();
        ASSERT_NE(conn, nullptr) << dlerror();
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
        registro->Show();
        ui::qt::ProcessEvents();
    }
    void TearDown() override {
        if (registro) registro->Free();
        ui::qt::ProcessEvents();
    }

    std::string Valor(const std::string& sql) { return teste::PrimeiroValor(*conn, sql); }

    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
};

TEST_F(ManifestacaoNaJanela, AShortJustificationIsToldAndTheDialogKeepsItsText) {
    ui::Application->UserAct(registro->pgPrincipal,
                             [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
    teste::Clica(registro->btnLocaliza);
    ui::GridBandedTableView* v = registro->view_ImportacaoXml;
    int linha = -1;
    for (int i = 0; i < v->ViewRowCount() && linha < 0; ++i)
        if (v->DisplayText(v->ViewRows()[i].Record, v->ColumnByFieldName("ESPECIE")) == "NFE") linha = i;
    ASSERT_GE(linha, 0) << "nenhuma NF-e na fila de hoje";
    ui::Application->UserAct(registro->grd_ImportacaoXml, [&] { v->ToggleCheck(linha, v->ColumnByFieldName("CHECK")); });
    const std::string historico = Valor("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO");

    // Three letters, and blanks around a short word (the blanks do not count).
    for (const char* digitado : {"abc", "   curta       "}) {
        SCOPED_TRACE(digitado);
        const size_t vistas = runner.MessageTexts().size();
        bool ficou = false, cancelou = false;
        std::string texto;
        runner.OnForm("TF_Notas_Destinadas_Mde", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Notas_Destinadas_Mde&>(f);
            ui::qt::ProcessEvents();
            ui::Application->UserAct(d.ComboBox1, [&] { d.ComboBox1->Select(3); });  // "Operação não realizada"
            teste::Clica(d.Memo2);
            teste::Digita(d.Memo2, digitado);
            teste::Clica(d.SpeedButton2);
            ficou = f.Visible() && f.ModalResult() == ui::mrNone;
            texto = d.Memo2->Text();
            if (ficou) {
                EXPECT_EQ(f.ActiveControl(), d.Memo2);
                EXPECT_EQ(d.ComboBox1->ItemIndex(), 3);
                // The clerk gives up this time: nothing is sent.
                teste::Clica(d.SpeedButton1);
                cancelou = f.ModalResult() == ui::mrCancel;
            }
        });
        teste::Clica(registro->b_mde);
        const std::vector<std::string> todas = runner.MessageTexts();
        const std::vector<std::string> novas(todas.begin() + static_cast<long>(vistas), todas.end());
        const std::string aviso = "A justificativa do evento \"Operação não realizada\" deve ter no mínimo 15 caracteres";
        bool avisou = false;
        for (const std::string& t : novas) avisou = avisou || t.find(aviso) != std::string::npos;
        EXPECT_TRUE(avisou) << ::testing::PrintToString(novas);
        EXPECT_TRUE(ficou);
        EXPECT_EQ(texto, digitado);
        EXPECT_TRUE(cancelou);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO"), historico);
    }
}

}  // namespace
