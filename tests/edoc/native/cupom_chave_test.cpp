// The in-process screen's coupon engine consults a document by its key at
// the loopback manager: besides the manager screen's authorisations, it
// takes a motive of "150" (an authorisation out of time) for one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_nativa.h"
#include "edoc/common/U_eDocCupom.h"
#include "host/sandbox/gerenciador_edoc.h"
#include "platform/db/connections.h"
#include "support/cupom_venda.h"

using namespace korva;

namespace cupom_chave_nativo {

class CupomChaveNativo : public base_nativa::BaseNativa {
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
        cupom = Tela()->Cupom.get();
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
    peers::GerenciadorEdocTeste gerenciador;
    std::unique_ptr<db::Connection> sessaoPdv;
    std::unique_ptr<db::Database> pdv;
    TeDocCupom* cupom = nullptr;
};

TEST_F(CupomChaveNativo, AMotiveOf150IsAnAuthorisationHere) {
    auto situacao = [](const char* cstat, const char* motivo, const char* palavra) {
        peers::GerenciadorEdocTeste::SituacaoNFe s;
        s.protocolo = "1";
        s.cstat = cstat;
        s.motivo = motivo;
        s.situacao = palavra;
        return s;
    };
    gerenciador.DefineNFCe("M150", situacao("", "150", "AUTORIZADA"));
    gerenciador.DefineNFe("M150", situacao("", "150", "AUTORIZADA"));
    gerenciador.DefineNFCe("K150", situacao("150", "Autorizado fora de prazo", "AUTORIZADA"));
    gerenciador.DefineNFCe("K204", situacao("204", "Rejeicao: Duplicidade de NF-e", "REJEITADA"));
    struct Caso {
        const char* chave;
        bool nfe;
        const char* descricao;
    } casos[] = {
        {"M150", false, "Autorizado o uso da NFCe"},
        {"M150", true, "Autorizado o uso da NFe"},
        {"K150", false, "Autorizado o uso da NFCe, Autorização Fora Do Prazo"},
        {"K204", false, "Rejeicao: Duplicidade de NF-e"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.chave) + (c.nfe ? " NF-e" : " NFC-e"));
        TRetornoManager r;
        cupom->consultarDocumentoPorChave(c.chave, c.nfe, r, 6101);
        EXPECT_EQ(r.descricaoRetorno, c.descricao);
        EXPECT_EQ(r.chaveAcesso, c.chave);
    }
    EXPECT_EQ(gerenciador.Pedidos("nfce/consulta").size(), 3u);
    EXPECT_EQ(gerenciador.Pedidos("nfe/consulta").size(), 1u);
}

}  // namespace cupom_chave_nativo
