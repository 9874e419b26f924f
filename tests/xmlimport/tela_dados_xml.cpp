// "Dados XML" handing a document to the real mapping screen of the current
// layouts: an NF-e 4.00 read in developer mode opens the screen with the
// company, the state and the supplier, and the screen is freed afterwards.
#include <cstdlib>
#include <filesystem>

#include "platform/rtl/encoding.h"
#include "tests/xmlimport/tela_apoio.h"
#include "xmlimport/U_Dados_XML_Novo.h"

namespace tela_teste {
namespace {

namespace fs = std::filesystem;

class DadosXmlTela : public TelaTeste {
protected:
    void SetUp() override {
        TelaTeste::SetUp();
        setenv("KORVA_XML_MODO_DESENVOLVEDOR", "1", 1);
        Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_HOST = 'edoc.empresa.com.br', XML_PORTA = 8443,"
                " XML_GRUPO = 'G', XML_USUARIO = 'u', XML_SENHA = 'p', EDOC_DELIMITADOR = ';',"
                " IDENTIFICACAO_AMBIENTE_NFE = 1 WHERE CODIGO_EMPRESA = 1");
    }
    void TearDown() override {
        unsetenv("KORVA_XML_MODO_DESENVOLVEDOR");
        std::error_code ec;
        fs::remove(arquivo, ec);
        TelaTeste::TearDown();
    }
    fs::path arquivo = fs::temp_directory_path() / ("korva-nfe-" + std::to_string(::getpid()) + ".xml");
};

TEST_F(DadosXmlTela, AnNFe400OpensTheCurrentMappingScreenWithTheCompanyAndTheSupplier) {
    rtl::WriteFileBytes(arquivo.string(), NFe("2026-11-18T10:00:00-03:00", "150.00"));
    auto* dialogo = dynamic_cast<korva::TF_Dados_XML_Novo*>(registro->F_Dados_XML_Novo);
    ASSERT_NE(dialogo, nullptr);
    int vista = 0;
    runner->OnForm("TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&](ui::Form& f) {
        ++vista;
        auto& t = static_cast<Tela&>(f);
        EXPECT_EQ(t.CodigoEmpresa, 1);
        EXPECT_EQ(t.UfEmpresa, "SC");
        EXPECT_EQ(t.nEspecie, "NFE");
        EXPECT_EQ(t.codigo_fornecedor, 9810);
        EXPECT_EQ(t.CNPJDestinatario, "11222333000181");
        f.ModalResult.Set(ui::mrCancel);
    });
    runner->OnForm("TF_Dados_XML_Novo", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Dados_XML_Novo&>(f);
        EXPECT_TRUE(d.vAtivaModoDesenvolvedor);
        d.edt_ChaveAcesso->Text = arquivo.string();
        ui::Application->UserClick(d.B_Importa);
        ui::Application->UserClick(d.B_Sair);
    });
    dialogo->ImportaXML(nullptr, rtl::Variant(1));
    EXPECT_TRUE(falhas.empty()) << (falhas.empty() ? "" : falhas.front());
    EXPECT_EQ(vista, 1);
    EXPECT_EQ(ui::Application->FindForm("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"), nullptr);
}

}  // namespace
}  // namespace tela_teste
