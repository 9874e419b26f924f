// The mapping screen on screen, opened on the demo's queued NF-e and CT-e as
// the receipt queue's hand-over opens it, saved as PNGs for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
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

// The demo store, changed by `prepara`, handed to the library, and the register opened on it as the host opens it.
korva::TF_Nota_Entrada_Novo* AbreRegistro(ora::OracleConnection& conn,
                                          const std::function<void(ora::OracleConnection&)>& prepara = {}) {
    void* biblioteca = teste::Biblioteca();
    if (!biblioteca) {
        ADD_FAILURE() << dlerror();
        return nullptr;
    }
    server::LoadDemoData(conn);
    conn.Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    if (prepara) prepara(conn);
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, &conn, nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    return static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
}

class TelaImportacaoXml : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_xmlimport_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaImportacaoXml, TheDemosQueuedNFeAndCTe) {
    ui::HeadlessRunner runner;
    // The demo supplier's open advances are not taken here.
    runner.Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
    auto conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro(*conn);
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

TEST_F(TelaImportacaoXml, TheEditorOnTheImportedDemoNFe) {
    ui::HeadlessRunner runner;
    runner.Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
    runner.Answer("Deseja realmente sair", ui::mrYes, ui::HeadlessRunner::kAlways);
    auto conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
    // The demo's queued key has its confirmation on record: nothing goes to an authority.
    korva::TF_Nota_Entrada_Novo* r = AbreRegistro(*conn, [](ora::OracleConnection& c) {
        c.Prepare("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO)"
                  " SELECT 9902, CHAVE, '1', SYSDATE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4401")
            ->Execute();
    });
    ASSERT_NE(r, nullptr);
    korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(r);
    auto* tela = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*>(&t->Formulario());
    ASSERT_NE(tela, nullptr);
    t->CodigoEmpresa = 1;
    t->UfEmpresa = "SC";
    t->nChaveAcesso = teste::PrimeiroValor(*conn, "SELECT CHAVE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4401");
    t->nEspecie = "NFE";
    t->CarregaXML(teste::PrimeiroValor(*conn, "SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4401"));
    t->ExecutaWS("NFE");
    t->codigo_fornecedor = 310;
    t->HabilitaDesabilitaImpostoEntradaAutomatico();
    t->CarregaDadosNotaFiscal();
    tela->edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
    tela->edt_CategoriaEntrada->Text = "30";
    tela->edt_CategoriaEntradaExit(tela);
    // "&Importar": after the save the editor opens on the new invoice.
    bool editor = false;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        editor = true;
        teste::SalvaTela(f, "importacao_xml_editor.png");
        f.ModalResult.Set(ui::mrCancel);
    });
    tela->B_GravaClick(tela->B_Grava);
    EXPECT_TRUE(editor);
    EXPECT_EQ(teste::PrimeiroValor(*conn, "SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA ="
                                          " (SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA)"),
              "3");
    tela->Free();
    r->Free();
}

}  // namespace
