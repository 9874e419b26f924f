// "Termo Compromisso" on the manager's load tab without a document model:
// the user is told where to set it and nothing is printed.
#include <string>

#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class TermoCompromisso : public gerenciador_teste::TelaGerenciador {};

TEST_F(TermoCompromisso, WithoutItsModelTheCommandSaysWhereToSetIt) {
    Romaneio(4820, 2, 482001);
    Executa("UPDATE KORVA_VEN.PARAMETROS SET ID_DOCUMENTO_TERMO_COMPROMISSO = NULL WHERE CODIGO_EMPRESA = 1");
    bool visivel = false;
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        visivel = e.btnTermoCompromisso->Visible();
        ui::Application->UserClick(e.b_SelecionarTodos);
        ui::Application->UserClick(e.btnTermoCompromisso);
        f.Close();
    });
    tela->gerenciarRomaneio();
    EXPECT_TRUE(visivel);
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages().back().Text,
              "É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros Comerciais aba "
              "Faturamento. Verifique!");
}

}  // namespace
