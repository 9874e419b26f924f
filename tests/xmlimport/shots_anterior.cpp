// The second-generation mapping screen on screen, bound to the demo's
// Multi-CTe CT-e 2.00 as the batch binds it, saved as a PNG for a person to
// look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/forms/U_Preview.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/report/render.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

namespace {

class TelaAnteriorNaTela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_xmlimport_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }

    void SetUp() override {
        conn = teste::AbreRegistroDemo();
        ASSERT_NE(conn, nullptr) << dlerror();
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
    }
    void TearDown() override {
        if (registro) registro->Free();
    }

    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
};

TEST_F(TelaAnteriorNaTela, TheDemosMultiCteCte200) {
    const std::string chave = teste::PrimeiroValor(
        *conn, "SELECT CTE_CHAVE_ACESSO FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 1");
    const std::string xml =
        teste::PrimeiroValor(*conn, "SELECT CTE_XML FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 1");
    korva::TelaImportacaoXml* t =
        korva::NovaTelaImportacaoXml(korva::LayoutXmlAnterior::Intermediario, "2.00", registro);
    auto* tela = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo*>(&t->Formulario());
    ASSERT_NE(tela, nullptr);
    t->CodigoEmpresa = 1;
    t->UfEmpresa = "SC";
    t->nChaveAcesso = chave;
    t->nEspecie = "CTE";
    t->CarregaXML(xml);
    t->ExecutaWS("CTE");
    // Its show reads the document into the header.
    teste::SalvaTela(*tela, "importacao_xml_cte200.png");
    EXPECT_EQ(tela->L_Remetente->Caption(), "TRANSPORTES RODOSUL LTDA");
    EXPECT_EQ(tela->L_Documento->Caption(), "4602");
    EXPECT_EQ(tela->L_Valor->Caption(), "1.290,00");
    EXPECT_EQ(tela->ChaveAcessoNFe, chave);
    EXPECT_TRUE(tela->grpDocReferenciados->Visible());
    tela->Free();
}

// The same CT-e as the batch drives it on: its entry date and category 31,
// whose CT-e parameters map its "FRETE PESO" and whose carrier rules split
// its freight in three instalments.
TEST_F(TelaAnteriorNaTela, TheDemosCte200MappedUnderCategory31) {
    const std::string chave = teste::PrimeiroValor(
        *conn, "SELECT CTE_CHAVE_ACESSO FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 1");
    const std::string xml =
        teste::PrimeiroValor(*conn, "SELECT CTE_XML FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 1");
    korva::TelaImportacaoXml* t =
        korva::NovaTelaImportacaoXml(korva::LayoutXmlAnterior::Intermediario, "2.00", registro);
    auto* tela = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo*>(&t->Formulario());
    ASSERT_NE(tela, nullptr);
    t->CodigoEmpresa = 1;
    t->UfEmpresa = "SC";
    t->nChaveAcesso = chave;
    t->nEspecie = "CTE";
    t->CarregaXML(xml);
    t->ExecutaWS("CTE");
    tela->Show();
    t->DefineDatas(tela->edt_DataEmi->Date(), tela->edt_DataEmi->Date());
    t->DefineCategoria("31");
    t->edt_CategoriaEntradaExit(tela);
    tela->RxMemoryData->First();
    teste::SalvaTela(*tela, "importacao_xml_cte200_categoria31.png");
    EXPECT_EQ(tela->lblCategoria->Caption(), "FRETE SOBRE COMPRAS");
    db::MemTable& d = *tela->RxMemoryData;
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.FieldByName("ProdutoDescricao").AsString(), "FRETE PESO");
    EXPECT_EQ(d.FieldByName("ProdutoPara").AsString(), "1004");
    EXPECT_EQ(d.FieldByName("IcmsPara").AsString(), "090");
    // The freight of 1290.00 in the carrier's three instalments, the last taking what is left.
    std::vector<std::string> titulos;
    for (tela->RxMTitulos->First(); !tela->RxMTitulos->Eof(); tela->RxMTitulos->Next())
        titulos.push_back(rtl::FormatFloat("0.00", tela->RxMTitulos->FieldByName("Valor").AsFloat()) + "|" +
                          tela->RxMTitulos->FieldByName("Aprovado").AsString());
    EXPECT_EQ(titulos, (std::vector<std::string>{"429,96|1", "429,96|0", "430,08|0"}));
    EXPECT_FALSE(tela->lbPreenchimento->Visible());
    tela->Free();
}

// The demo's NF-e 3.10 of supplier 310: its gloves, of direct application,
// mapped on a row and bought on the two listed orders, show their cost
// shares in the distribution box.
TEST_F(TelaAnteriorNaTela, TheDemosNfe310WithADirectItemsCostShares) {
    const std::string xml = teste::PrimeiroValor(*conn, "SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4510");
    korva::TelaImportacaoXml* t =
        korva::NovaTelaImportacaoXml(korva::LayoutXmlAnterior::Intermediario, "3.10", registro);
    auto* tela = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo*>(&t->Formulario());
    ASSERT_NE(tela, nullptr);
    t->CodigoEmpresa = 1;
    t->UfEmpresa = "SC";
    t->nEspecie = "NFE";
    t->CarregaXML(xml);
    t->ExecutaWS("NFE");
    // Its show reads the document; the rows come after it.
    tela->Show();
    // The row as the mapping search leaves it, the orders the clerk listed.
    db::MemTable& d = *tela->RxMemoryData;
    d.Append();
    for (const auto& [campo, valor] : {std::pair{"ProdutoDe", "LUV-NIT-100"}, {"ProdutoDescricao", "LUVA NITRILICA CX 100 UN"},
                                       {"UnidadeMedida", "PC"}, {"CfopDe", "5102"}})
        d.FieldByName(campo).SetAsString(valor);
    d.FieldByName("ProdutoQtde").SetAsFloat(10);
    d.FieldByName("ProdutoUnitario").SetAsFloat(10);
    d.FieldByName("ProdutoValor").SetAsFloat(100);
    d.FieldByName("ProdutoValorLiquido").SetAsFloat(100);
    d.Post();
    for (const char* o : {"2014/310", "2014/311"}) tela->Memo_OrdemCompra->Lines.Add(o);
    tela->RxMemoryOrdemCompra->Append();
    tela->RxMemoryOrdemCompra->FieldByName("NUMERO_ORDEM_COMPRA").SetAsString("2014/310");
    tela->RxMemoryOrdemCompra->Post();
    d.Edit();
    d.FieldByName("ProdutoPara").SetAsString("1130");
    tela->atualizaDadosProdutos();
    d.First();
    teste::SalvaTela(*tela, "importacao_xml_nfe310_distribuicao.png");
    EXPECT_TRUE(tela->GBDistribuicao->Visible());
    EXPECT_EQ(d.FieldByName("DescricaoProdutoPara").AsString(), "LUVA NITRILICA DESCARTAVEL");
    EXPECT_EQ(d.FieldByName("AplicacaoDireta").AsInteger(), 1);
    EXPECT_EQ(tela->RxMDistribuicaoCusto->RecordCount(), 2);
    tela->Free();
}

// The hidden "&Imprimir Divergencias" of the earlier layouts' screen: the
// company's divergences of today in the report viewer, those of another day
// or company left out.
TEST_F(TelaAnteriorNaTela, TheDaysDivergenceReportInItsViewer) {
    for (const char* sql :
         {"INSERT INTO KORVA_MAT.DIVERGENCIAS_SEFAZ (CODIGO_RETORNO_SEFAZ, DESCRICAO_SEFAZ)"
          " VALUES (217, 'NF-E NAO CONSTA NA BASE DE DADOS DA SEFAZ')",
          "INSERT INTO KORVA_MAT.DIVERGENCIAS_SEFAZ (CODIGO_RETORNO_SEFAZ, DESCRICAO_SEFAZ)"
          " VALUES (101, 'CANCELAMENTO DE NF-E HOMOLOGADO')",
          "INSERT INTO KORVA_MAT.DIVERGENCIA_XML (ID_DIVERGENCIA_XML, CODIGO_EMPRESA, DATA_IMPORTACAO,"
          " USUARIO_IMPORTACAO, CODIGO_RETORNO_SEFAZ, CHAVE_NFE) VALUES (1, 1, SYSDATE, 'DEMO', 217,"
          " '42261106047361000130550010000046021000046020')",
          "INSERT INTO KORVA_MAT.DIVERGENCIA_XML (ID_DIVERGENCIA_XML, CODIGO_EMPRESA, DATA_IMPORTACAO,"
          " USUARIO_IMPORTACAO, CODIGO_RETORNO_SEFAZ, CHAVE_NFE) VALUES (2, 1, SYSDATE, 'DEMO', 101,"
          " '42261106047361000130550010000046031000046031')",
          "INSERT INTO KORVA_MAT.DIVERGENCIA_XML (ID_DIVERGENCIA_XML, CODIGO_EMPRESA, DATA_IMPORTACAO,"
          " USUARIO_IMPORTACAO, CODIGO_RETORNO_SEFAZ, CHAVE_NFE) VALUES (3, 1, SYSDATE - 1, 'DEMO', 217,"
          " '42261106047361000130550010000046041000046042')",
          "INSERT INTO KORVA_MAT.DIVERGENCIA_XML (ID_DIVERGENCIA_XML, CODIGO_EMPRESA, DATA_IMPORTACAO,"
          " USUARIO_IMPORTACAO, CODIGO_RETORNO_SEFAZ, CHAVE_NFE) VALUES (4, 2, SYSDATE, 'DEMO', 217,"
          " '41261106047361000130550010000046051000046053')"})
        conn->Prepare(sql)->Execute();
    korva::TelaImportacaoXml* t =
        korva::NovaTelaImportacaoXml(korva::LayoutXmlAnterior::Intermediario, "3.10", registro);
    auto* tela = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo*>(&t->Formulario());
    ASSERT_NE(tela, nullptr);
    t->CodigoEmpresa = 1;
    std::vector<std::string> chaves;
    int paginas = 0;
    runner.OnForm("TF_Preview", [&](ui::Form& f) {
        paginas = static_cast<korva::TF_Preview&>(f).PageCount();
        db::Query& q = *tela->Q_Divergencia;
        for (q.First(); !q.Eof(); q.Next())
            chaves.push_back(q.FieldByName("CODIGO_RETORNO_SEFAZ").AsString() + "|" +
                             q.FieldByName("CHAVE_NFE").AsString());
        // The whole page, as the clerk picks it in the zoom list.
        static_cast<korva::TF_Preview&>(f).SelectZoom(1);
        teste::SalvaTela(f, "importacao_xml_divergencias.png");
        // And the page itself, whole.
        report::SavePagePng(static_cast<korva::TF_Preview&>(f).GetDocument().GetPage(0), 96,
                            teste::ArquivoTela("importacao_xml_divergencias_pagina.png"));
        f.ModalResult.Set(ui::mrCancel);
    });
    tela->B_NovoClick(tela->B_Novo);
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(chaves, (std::vector<std::string>{"217|42261106047361000130550010000046021000046020",
                                                "101|42261106047361000130550010000046031000046031"}));
    tela->Free();
}

}  // namespace
