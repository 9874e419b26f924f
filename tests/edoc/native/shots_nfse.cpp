// The NFS-e tab of the in-process screen on the demo's Curitiba company,
// shown by the Qt renderer and saved as a PNG for a person to look at; its
// service invoices go through the loopback e-document manager.
#include <gtest/gtest.h>

#include <string>

#include "host/sandbox/gerenciador_edoc.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class TelaNFSeNativa : public base_nativa::BaseNativa {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        BaseNativa::SetUp();
        CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        gerenciador.Start();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = " + std::to_string(gerenciador.Porta()) +
                " WHERE CODIGO_EMPRESA = 62");
    }
    void TearDown() override {
        BaseNativa::TearDown();
        gerenciador.Stop();
        CaBundleManagerEDoc().clear();
    }
    peers::GerenciadorEdocTeste gerenciador;
};

}  // namespace

TEST_F(TelaNFSeNativa, TheDemoServiceNotesOfCuritiba) {
    for (int id : {66203, 66204})
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9951, " + std::to_string(id) + ")");
    gerenciador.VencimentoCertificado = "31/12/2030 23:59:59";
    obterImplementacaoEdoc(0, 62);
    TF_eDoc_Nativo* tela = F_eDoc_Nativo;
    bool mostrada = false;
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        mostrada = true;
        teste::SalvaTela(f, "edoc_nativo_nfse_curitiba.png");
        f.Close();
    });
    tela->gerenciarNFSe(9951);
    EXPECT_TRUE(mostrada);
}
