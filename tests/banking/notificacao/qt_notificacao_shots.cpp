// The composer as the Qt renderer shows it, prepared by gerenciarNotificacoes
// for demo entities of the financial process with a file attached: the
// picture a person looks at.
#include "notificacao_apoio.h"
#include "support/telas_qt.h"

using namespace korva;
using namespace notificacaoteste;

namespace {

class TelaQt : public Composicao {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_notificacao_qt"); }
};

}  // namespace

TEST_F(TelaQt, ComposerOnDemoEntities) {
    ListaEntidades entidades;
    for (int id : {501, 502, 503, 510}) {
        auto e = std::make_unique<TEntidade>();
        e->idEntidade = id;
        entidades.Add(std::to_string(id), std::move(e));
    }
    auto tela = NovaTela();
    tela->gerenciarNotificacoes("KORVA_VEN.ENTIDADE", &entidades, true, 1, 1);
    tela->edtAssunto->Text = "Boleto da NF <TITULO_NUMERO_NOTA>";
    tela->meMensagens->Lines.Add("Prezado(a) <CLIENTE_RAZAO_SOCIAL>,");
    tela->meMensagens->Lines.Add("segue o boleto com vencimento em <TITULO_DATA_VENCIMENTO>.");
    TAnexo anexo;
    anexo.caminhoArquivo = Arquivo("boleto_4712.pdf", 48 * 1024);
    anexo.nomeArquivo = "boleto_4712.pdf";
    anexo.tamanhoArquivo = tela->getTamanhoArquivoFormatado(anexo.caminhoArquivo);
    ASSERT_TRUE(tela->adicionarAnexo(anexo, 0));
    const std::string arquivo = teste::SalvaTela(*tela, "notificacao.png");
    EXPECT_EQ(tela->lvAnexos->ItemCount(), 1);
    std::cerr << "screenshot: " << arquivo << "\n";
}
