// The two message forms of the bank-slip screen as the Qt renderer shows
// them: the nosso-número range warning with the demo account's text, and
// the pending-slips alert.
#include "banking/U_MensagemNossoNumero.h"
#include "banking/U_eDoc_MensagemBoleto.h"
#include "emissao_apoio.h"
#include "support/telas_qt.h"

using namespace korva;
using namespace emissaoteste;

namespace {

class TelaQt : public Emissao {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_emissao_boleto_qt"); }
};

}  // namespace

TEST_F(TelaQt, RangeWarning) {
    std::string arquivo;
    Executa("UPDATE KORVA_FIN.BANCO SET NUMERO_BOLETO = 999 WHERE CODIGO_BANCO = 1");
    runner.OnForm("TF_MensagemNossoNumero", [&](ui::Form& f) {
        arquivo = teste::SalvaTela(f, "mensagem_nosso_numero.png");
        dynamic_cast<TF_MensagemNossoNumero&>(f).B_Sair->Click();
    });
    EXPECT_FALSE(VerificarFaixaNossoNumero(rtl::Variant(1), rtl::Variant(701)));
    EXPECT_FALSE(arquivo.empty());
    std::cerr << "screenshot: " << arquivo << "\n";
}

TEST_F(TelaQt, PendingSlipsAlert) {
    std::unique_ptr<TF_eDoc_MensagemBoleto> f(new TF_eDoc_MensagemBoleto(nullptr));
    const std::string arquivo = teste::SalvaTela(*f, "mensagem_boleto.png");
    std::cerr << "screenshot: " << arquivo << "\n";
}
