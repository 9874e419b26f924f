// The merged DAMDFE of the demo's manifests of company 2, as the manager
// screen's "Preview" gets it from the loopback manager, saved beside the
// screenshots (edoc_mdfe_damdfe.pdf) for a person to look at: manifest 42
// sent first, so the manager renders it from the TX2 it received, and 43.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/U_KORVA.h"
#include "host/sandbox/gerenciador_edoc_mdfe.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class TelasMDFeEventos : public gerenciador_teste::TelaGerenciador {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_manager_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = " + std::to_string(gerenciador.Porta()) +
                " WHERE CODIGO_EMPRESA = 2");
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 86001)");
    }
    peers::GerenciadorMDFeTeste mdfe{gerenciador};
};

}  // namespace

TEST_F(TelasMDFeEventos, TheDemoManifestsDamdfesMergedByThePreview) {
    peers::GerenciadorMDFeTeste::MDFe autorizada;
    autorizada.nprotenvio = "941260000086102";
    autorizada.cstat = "100";
    autorizada.motivo = "Autorizado o uso do MDF-e";
    autorizada.situacao = "AUTORIZADA";
    autorizada.nmdf = "43";
    autorizada.serie = "1";
    autorizada.dtAutorizacao = "18/12/2026 09:30:00";
    mdfe.Define("41261211222333000262580010000000431000861022", autorizada);
    std::vector<std::string> abertos;
    const ExecutorArquivo anterior =
        DefineExecutorArquivo([&](const std::string&, const std::string& arquivo) { abertos.push_back(arquivo); });
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetMDFe); });
        for (e.Q_MDFe->First(); !e.Q_MDFe->Eof(); e.Q_MDFe->Next()) {
            e.Q_MDFe->Edit();
            e.Q_MDFe->FieldByName("SEL").SetValue(rtl::Variant(e.Q_MDFe->FieldByName("ID_MDFE").AsInteger() == 86101 ? 1 : 0));
            e.Q_MDFe->Post();
        }
        ui::Application->UserClick(e.btnEnvia);
        ui::Application->UserClick(e.b_SelecionarTodos);
        e.btnPreview->Visible = true;
        ui::Application->UserClick(e.btnPreview);
        f.Close();
    });
    Tela()->gerenciarRomaneio();
    DefineExecutorArquivo(anterior);
    EXPECT_TRUE(runner.MessageTexts().empty()) << ::testing::PrintToString(runner.MessageTexts());
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(gerenciador.Pedidos("mdfe/imprime").size(), 2u);
    const std::string destino = teste::ArquivoTela("edoc_mdfe_damdfe.pdf");
    std::filesystem::copy_file(abertos[0], destino, std::filesystem::copy_options::overwrite_existing);
    EXPECT_GT(std::filesystem::file_size(destino), 1000u);
}
