// The in-process screen carries the same coupon operations as the manager
// screen: a coupon sent from it goes to the loopback manager as a
// one-document batch and comes back authorised, is cancelled there, and the
// screen names no printer of its own for the manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_nativa.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocCupom.h"
#include "host/sandbox/gerenciador_edoc.h"
#include "platform/db/connections.h"
#include "platform/ui/extctrls.h"
#include "support/cupom_venda.h"

using namespace korva;

namespace cupom_operacoes_nativo {

class CupomOperacoesNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        gerenciador.Start();
        sessaoPdv = conn->NewSession();
        pdv = std::make_unique<db::Database>("PDV_Teste", "ORACLE");
        pdv->Adopt(sessaoPdv.get());
        db::RegisterConnection("Global_Library", *pdv);
        for (const std::string& sql : teste::CupomBase(gerenciador.Porta())) Executa(sql);
        for (const std::string& sql : teste::CupomVenda()) Executa(sql);
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = NULL");
        tela = Tela();
        tela->lblAmbiente->Caption = std::string("Homologação");
        cupom = tela->Cupom.get();
        cupom->setarParametrosEDocNFCe(61, tcDBE, 61, oePDV);
    }
    void TearDown() override {
        db::UnregisterConnection("Global_Library");
        pdv.reset();
        sessaoPdv.reset();
        BaseNativa::TearDown();
        gerenciador.Stop();
        CaBundleManagerEDoc().clear();
    }
    std::string Situacao() { return Valor("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"); }

    peers::GerenciadorEdocTeste gerenciador;
    std::unique_ptr<db::Connection> sessaoPdv;
    std::unique_ptr<db::Database> pdv;
    TF_eDoc_Nativo* tela = nullptr;
    TeDocCupom* cupom = nullptr;
};

}  // namespace cupom_operacoes_nativo

using cupom_operacoes_nativo::CupomOperacoesNativo;

TEST_F(CupomOperacoesNativo, ACouponSentFromThisScreenIsAuthorisedAndThenCancelledAtTheManager) {
    const std::string chave = "50261261222333000144650010000000151000061015";
    EXPECT_TRUE(cupom->EnviarNFCe(6101, nullptr, TFormaEmissao{1, "Normal", ""}, teNFCE));
    ASSERT_EQ(gerenciador.LotesNFCe().size(), 1u);
    EXPECT_EQ(gerenciador.LotesNFCe()[0].rfind("Formato=tx2\r\nNumLote=", 0), 0u);
    EXPECT_EQ(Situacao(), "A");
    EXPECT_EQ(cupom->impressoraSelecionadaEdoc(), "");
    ui::ColorLog fita(nullptr);
    cupom->CancelarNFCe(6101, chave, "Venda registrada em duplicidade", &fita, "CAIXA1", teNFCE);
    EXPECT_EQ(Situacao(), "C");
    EXPECT_EQ(Valor("SELECT CANCELAMENTO_PROTOCOLO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"), "142260000000888");
}
