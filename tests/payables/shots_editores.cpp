// The payable's row editors on screen: the payment-modality editor on the
// demo's Banco do Brasil credit row and the cost-allocation editor on its
// cost row, saved where a person looks at them.
#include <gtest/gtest.h>

#include "support/telas_qt.h"
#include "titulo_apoio.h"

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace pagarteste {
namespace {

class Tela : public Editores {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_payables_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(Tela, TheModalityEditorOnABancoDoBrasilRowAndTheCostEditorOnItsCostRow) {
    korva::TF_Titulo_Pagar_Detalhe_Modalidade* m = Modalidade();
    // The editor as the detail's "Modifica" leaves it, without its modal run.
    m->MainTable = modalidade.get();
    modalidade->Edit();
    m->Show();
    EXPECT_TRUE(m->TabBrasil->TabVisible());
    teste::SalvaTela(*m, "modalidade_banco_brasil.png");
    m->Hide();
    modalidade->Cancel();

    // A Santander bill with its bar code split into the four typed-line blocks.
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_EMISSAO = TO_DATE('01/01/2025', 'DD/MM/YYYY')"
            " WHERE SEQUENCIAL_TITULO_PAGAR = 450011");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 33, MODALIDADE_PAGAMENTO = '11'"
            " WHERE ID_TITULO_PAGAR_MODALIDADE = 1");
    AbreTitulo();
    m = Modalidade();
    m->MainTable = modalidade.get();
    modalidade->Edit();
    m->Show();
    m->TabContasTributosComCodigoBarrasSantander->PageControl()->ActivePage =
        m->TabContasTributosComCodigoBarrasSantander;
    auto* codigo = static_cast<ui::DBEdit*>(m->FindComponent("edtCodBarraSantanderCtaTriComCodigoBarra"));
    ui::Application->UserType(codigo, "82630000001234501232025123198765432109876543");
    ui::Application->UserFocus(static_cast<ui::Control*>(m->FindComponent("edtLinDig1SantanderCtaTriComCodigoBarra")));
    EXPECT_EQ(modalidade->FieldByName("LINHA_DIGITAVEL_BLOCO4").AsString(), "321098765431");
    teste::SalvaTela(*m, "modalidade_santander_conta.png");
    m->Hide();
    modalidade->Cancel();

    korva::TF_Titulo_Pagar_Detalhe_Custo* c = Custo();
    c->MainTable = custo.get();
    custo->Edit();
    c->Show();
    teste::SalvaTela(*c, "custo_titulo_pagar.png");
    c->Hide();
    custo->Cancel();
}

}  // namespace
}  // namespace pagarteste
