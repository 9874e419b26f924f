// The mapping screen on screen, opened on the demo's queued NF-e and CT-e as
// the receipt queue's hand-over opens it, saved as PNGs for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "invoice/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

namespace {

class TelaImportacaoXml : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_xmlimport_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaImportacaoXml, TheDemosQueuedNFeAndCTe) {
    ui::HeadlessRunner runner;
    // The demo supplier's open advances are not taken here.
    runner.Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
    void* biblioteca = teste::Biblioteca();
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    auto conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
    server::LoadDemoData(*conn);
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    ASSERT_NE(r, nullptr);

    for (const auto& [id, especie] : {std::pair{4401, std::string("NFE")}, std::pair{4402, std::string("CTE")}}) {
        const std::string chave =
            teste::PrimeiroValor(*conn, "SELECT CHAVE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = " + std::to_string(id));
        const std::string xml = teste::PrimeiroValor(
            *conn, "SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = " + std::to_string(id));
        ASSERT_EQ(chave.size(), 44u);
        korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(r);
        auto* tela = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*>(&t->Formulario());
        ASSERT_NE(tela, nullptr);
        t->CodigoEmpresa = 1;
        t->UfEmpresa = "SC";
        t->nChaveAcesso = chave;
        t->nEspecie = especie;
        t->CarregaXML(xml);
        t->ExecutaWS(especie);
        if (especie == "NFE") t->codigo_fornecedor = 310;
        teste::SalvaTela(*tela, especie == "NFE" ? "importacao_xml_nfe.png" : "importacao_xml_cte.png");
        EXPECT_EQ(tela->L_Remetente->Caption(),
                  especie == "NFE" ? "METALURGICA SANTA CLARA S.A." : "TRANSPORTES RODOSUL LTDA");
        EXPECT_EQ(tela->RxMTitulos->RecordCount(), especie == "NFE" ? 2 : 1);
        // The clerk's entry date and category: the rows mapped from the memory.
        tela->edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
        tela->edt_CategoriaEntrada->Text = especie == "NFE" ? "30" : "31";
        tela->edt_CategoriaEntradaExit(tela);
        EXPECT_EQ(tela->RxMemoryData->RecordCount(), especie == "NFE" ? 3 : 1);
        teste::SalvaTela(*tela, especie == "NFE" ? "importacao_xml_nfe_mapeada.png" : "importacao_xml_cte_mapeada.png");
        tela->Free();
    }
    r->Free();
}

// The purchase-order demo: the NF-e of supplier 315 mapped, its open direct
// order linked, the two instalments of the document and the heating
// element's distribution over the order's cost rows on screen.
TEST_F(TelaImportacaoXml, TheDemosNFeWithItsPurchaseOrder) {
    ui::HeadlessRunner runner;
    runner.Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
    void* biblioteca = teste::Biblioteca();
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    auto conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
    server::LoadDemoData(*conn);
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    ASSERT_NE(r, nullptr);
    korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(r);
    auto* tela = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*>(&t->Formulario());
    ASSERT_NE(tela, nullptr);
    t->CodigoEmpresa = 1;
    t->UfEmpresa = "SC";
    t->nChaveAcesso = teste::PrimeiroValor(*conn, "SELECT CHAVE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4403");
    t->nEspecie = "NFE";
    t->CarregaXML(teste::PrimeiroValor(*conn, "SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4403"));
    t->ExecutaWS("NFE");
    t->codigo_fornecedor = 315;
    // Its show reads the document into the header and instalments.
    tela->Show();
    ui::qt::ProcessEvents();
    EXPECT_EQ(tela->L_Remetente->Caption(), "DISTRIBUIDORA ELETROTERMICA VALE LTDA");
    tela->edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
    tela->edt_CategoriaEntrada->Text = "30";
    tela->edt_CategoriaEntradaExit(tela);
    tela->AdicionaOrdem("2026/504");
    ASSERT_TRUE(tela->RxMemoryData->Locate("ProdutoPara", {rtl::Variant("1101")}));
    EXPECT_EQ(tela->RxMemoryOrdemCompra->RecordCount(), 1);
    EXPECT_EQ(tela->RxMTitulos->RecordCount(), 2);
    EXPECT_EQ(tela->RxMDistribuicaoCusto->RecordCount(), 2);
    EXPECT_TRUE(tela->GBDistribuicao->Visible());
    teste::SalvaTela(*tela, "importacao_xml_nfe_ordem.png");
    tela->Free();
    r->Free();
}

}  // namespace
