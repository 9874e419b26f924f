// The earlier screens' entry category as a clerk gives it: typed and left,
// F3 and the search button, the hint, the automatic entry-tax switch; the
// mapping rows it builds from a CT-e's components or an NF-e's items; the
// payables of the load and of the category; the CT-e's transported
// documents. Small documents of those layouts, written after the published
// samples.
#include <functional>
#include <string>
#include <vector>

#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "tests/xmlimport/tela_apoio.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

namespace tela_teste {
// Names of this file's own, apart from the other screen tests batched with it.
namespace anterior_categoria {
namespace {

using Anterior = korva::TF_Mapeamento_XML_Anterior;
using korva::LayoutXmlAnterior;

const std::string kChave = "41261128719664000124570010000046021000046025";
const std::string kTransportadora = "28719664000124";

struct Componente {
    std::string nome, valor;
};

// A CT-e 2.00 of the test carrier: its components, its bill and its
// transported documents as the test gives them.
std::string CTe200(const std::vector<Componente>& comps, const std::string& cobr = "",
                   const std::string& infDoc = "", const std::string& vTPrest = "1000.00") {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"2.00\">\n"
                    "  <CTe>\n    <infCte Id=\"CTe" + kChave + "\" versao=\"2.00\">\n"
                    "      <ide>\n        <CFOP>6353</CFOP>\n        <mod>57</mod>\n        <serie>1</serie>\n"
                    "        <nCT>4602</nCT>\n        <dhEmi>2026-11-20T10:00:00</dhEmi>\n      </ide>\n"
                    "      <emit>\n        <CNPJ>" + kTransportadora + "</CNPJ>\n      </emit>\n"
                    "      <dest>\n        <CNPJ>11222333000181</CNPJ>\n      </dest>\n"
                    "      <vPrest>\n        <vTPrest>" + vTPrest + "</vTPrest>\n        <vRec>" + vTPrest + "</vRec>\n";
    for (const Componente& c : comps)
        x += "        <Comp>\n          <xNome>" + c.nome + "</xNome>\n          <vComp>" + c.valor +
             "</vComp>\n        </Comp>\n";
    x += "      </vPrest>\n"
         "      <imp><ICMS><ICMS00><CST>00</CST><vBC>1000.00</vBC><pICMS>12.00</pICMS><vICMS>120.00</vICMS>"
         "</ICMS00></ICMS></imp>\n"
         "      <infCTeNorm>\n        <infCarga><vCarga>38500.00</vCarga></infCarga>\n";
    if (!infDoc.empty()) x += "        <infDoc>" + infDoc + "</infDoc>\n";
    if (!cobr.empty()) x += "        <cobr>" + cobr + "</cobr>\n";
    return x + "      </infCTeNorm>\n    </infCte>\n  </CTe>\n</cteProc>\n";
}

struct Item {
    std::string cProd, xProd, vProd, extras, imposto;
};

// An NF-e 3.10 of the demo's supplier 310 with the test's items.
std::string NFe310(const std::vector<Item>& itens, const std::string& cobr = "") {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\">\n"
                    "  <NFe>\n    <infNFe Id=\"NFe42261145987321000106550010000003101000003104\" versao=\"3.10\">\n"
                    "      <ide>\n        <mod>55</mod>\n        <serie>1</serie>\n        <nNF>310</nNF>\n"
                    "        <dhEmi>2026-11-20T08:00:00-03:00</dhEmi>\n      </ide>\n"
                    "      <emit>\n        <CNPJ>45987321000106</CNPJ>\n      </emit>\n"
                    "      <dest>\n        <CNPJ>11222333000181</CNPJ>\n      </dest>\n";
    int n = 0;
    for (const Item& i : itens)
        x += "      <det nItem=\"" + std::to_string(++n) + "\">\n        <prod>\n          <cProd>" + i.cProd +
             "</cProd>\n          <xProd>" + i.xProd + "</xProd>\n          <CFOP>5101</CFOP>\n"
             "          <uCom>PC</uCom>\n          <qCom>1.0000</qCom>\n          <vUnCom>" + i.vProd +
             "</vUnCom>\n          <vProd>" + i.vProd + "</vProd>\n" + i.extras + "        </prod>\n"
             "        <imposto>" + i.imposto + "</imposto>\n      </det>\n";
    x += "      <total>\n        <ICMSTot>\n          <vNF>100.00</vNF>\n        </ICMSTot>\n      </total>\n";
    if (!cobr.empty()) x += "      <cobr>" + cobr + "</cobr>\n";
    return x + "    </infNFe>\n  </NFe>\n</nfeProc>\n";
}

class CategoriaAnterior : public TelaTeste {
protected:
    void SetUp() override {
        TelaTeste::SetUp();
        Fornecedor(9820, kTransportadora, "TRANSPORTES RODOSUL TESTE", "PR");
        for (const auto& [codigo, nome, obrigatorio, frete] :
             {std::tuple{12, "FRETES SOBRE COMPRAS TESTE", 1, 1}, {15, "FRETES DE TRANSFERENCIA", 0, 0}})
            Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE,"
                    " DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD, LIVRO_FISCAL, CONTABILIZAR, OBRIGATORIO_TITULO_PAGAR)"
                    " VALUES (:c, :n, :f, 0, 3, 1, 1, :o)",
                    {{"c", rtl::Variant(codigo)}, {"n", rtl::Variant(std::string(nome))},
                     {"f", rtl::Variant(frete)}, {"o", rtl::Variant(obrigatorio)}});
    }
    void TearDown() override {
        if (anterior) anterior->Free();
        anterior = nullptr;
        TelaTeste::TearDown();
    }

    // The carrier of the test's CT-e with its instalment rules (percent, days) and approval criterion.
    void Regras(const std::vector<std::pair<double, int>>& regras, const std::string& criterio = "T") {
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE,"
                " ID_TRANSP_PARAMETROS_REGRAS, CRITERIO_APROVACAO_PARCELAS)"
                " VALUES (9820, 'RODOSUL TRANSPORTADORA', :c, 'PR', 9820, 9820, :k)",
                {{"c", rtl::Variant(kTransportadora)}, {"k", rtl::Variant(criterio)}});
        int n = 0;
        for (const auto& [percentual, dias] : regras)
            Executa("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_REGRAS, NUMERO, PERCENTUAL,"
                    " DIAS_VENCIMENTO) VALUES (9820, :n, :p, :d)",
                    {{"n", rtl::Variant(++n)}, {"p", rtl::Variant(percentual)}, {"d", rtl::Variant(dias)}});
        Executa("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_FECHAMENTO_FIN_FRETE = 1");
    }

    // The screen of the layout as its caller prepares it, bound to the document.
    Anterior& Cria(const std::string& xml, const std::string& especie,
                   LayoutXmlAnterior layout = LayoutXmlAnterior::Intermediario) {
        korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(layout, "2.00", registro);
        anterior = dynamic_cast<Anterior*>(&t->Formulario());
        EXPECT_NE(anterior, nullptr);
        t->CodigoEmpresa = 1;
        t->UfEmpresa = "SC";
        t->nChaveAcesso = kChave;
        t->nEspecie = especie;
        t->CarregaXML(xml);
        t->ExecutaWS(especie);
        return *anterior;
    }

    // Shown modally as a clerk has it; `olha` runs on the shown screen.
    void Mostra(const std::function<void(Anterior&)>& olha) {
        bool visto = false;
        runner->OnForm(anterior->ClassName(), [&](ui::Form& f) {
            visto = true;
            olha(dynamic_cast<Anterior&>(f));
            f.ModalResult.Set(ui::mrCancel);
        });
        anterior->ShowModal();
        EXPECT_TRUE(visto);
    }

    // The clerk types the category and leaves the edit for the entry date.
    static void Informa(Anterior& s, const std::string& categoria) {
        ui::Application->UserAct(s.edt_CategoriaEntrada, [&] { s.edt_CategoriaEntrada->Text = ""; });
        ui::Application->UserType(s.edt_CategoriaEntrada, categoria);
        ui::Application->UserFocus(s.edt_Data);
    }

    static std::vector<std::string> Titulos(Anterior& s) {
        return Linhas(*s.RxMTitulos, {"Valor", "DataVencimento", "Fornecedor", "RazaoSocial", "Aprovado"});
    }

    Anterior* anterior = nullptr;
};

// ---------------------------------------------------------------- the category

TEST_F(CategoriaAnterior, TheFirstCategoryAcceptedBuildsTheGridALaterOneOnlyItsLabelAndPayables) {
    Regras({{33.33, 30}, {33.33, 60}, {33.34, 90}});
    Cria(CTe200({{"FRETE PESO", "800.00"}, {"PEDAGIO", "200.00"}}), "CTE");
    Mostra([&](Anterior& s) {
        EXPECT_TRUE(s.lbPreenchimento->Visible());
        Informa(s, "12");
        EXPECT_EQ(s.lblCategoria->Caption(), "FRETES SOBRE COMPRAS TESTE");
        EXPECT_EQ(s.SeqCategoriaEntrada.AsFloat(), 12);
        EXPECT_EQ(s.vObrigatorioTituloPagar, 1);
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"id_item", "ProdutoDescricao", "ProdutoValor"}),
                  (std::vector<std::string>{"0|FRETE PESO|800,00", "1|PEDAGIO|200,00"}));
        // Category 12 is a freight category: the carrier's rules split the total.
        EXPECT_EQ(s.RxMTitulos->RecordCount(), 3);
        EXPECT_FALSE(s.sbInserirTitulo->Enabled());

        Informa(s, "15");
        EXPECT_EQ(s.lblCategoria->Caption(), "FRETES DE TRANSFERENCIA");
        EXPECT_EQ(s.SeqCategoriaEntrada.AsFloat(), 12);
        EXPECT_EQ(s.vObrigatorioTituloPagar, 1);
        EXPECT_EQ(s.RxMemoryData->RecordCount(), 2);
        // 15 is no freight category and the CT-e has no bill: the payables go.
        EXPECT_EQ(s.RxMTitulos->RecordCount(), 0);
        EXPECT_TRUE(s.sbInserirTitulo->Enabled());
        // The entry date is still empty.
        EXPECT_TRUE(s.lbPreenchimento->Visible());
    });
    EXPECT_TRUE(runner->Messages().empty());
}

TEST_F(CategoriaAnterior, ACategoryThatDoesNotExistIsRefusedAndALaterValidOneAccepted) {
    for (LayoutXmlAnterior layout : {LayoutXmlAnterior::Intermediario, LayoutXmlAnterior::Primeiro}) {
        const bool v2 = layout == LayoutXmlAnterior::Intermediario;
        SCOPED_TRACE(v2 ? "V2" : "V1");
        runner->ClearRecord();
        Cria(CTe200({}), "CTE", layout);
        Mostra([&](Anterior& s) {
            Informa(s, "999");
            ASSERT_EQ(runner->Messages().size(), 1u);
            EXPECT_EQ(runner->Messages()[0].Text,
                      std::string(v2 ? " - " : "") + "Categoria de entrada não cadastrada");
            EXPECT_EQ(runner->Messages()[0].Caption, ".:: Informação ::.");
            EXPECT_EQ(s.lblCategoria->Caption(), "");
            EXPECT_EQ(s.old_Categoria, 0);
            EXPECT_TRUE(s.RxMemoryData->IsEmpty());
            // The edit has the focus back for the clerk to correct it.
            EXPECT_TRUE(s.edt_CategoriaEntrada->Focused());
            Informa(s, "12");
            EXPECT_EQ(s.old_Categoria, 12);
            EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoDescricao", "ProdutoQtde", "ProdutoValor"}),
                      (std::vector<std::string>{"FRETE|1,00|1.000,00"}));
        });
        anterior->Free();
        anterior = nullptr;
    }
}

TEST_F(CategoriaAnterior, CategoryZeroBuildsNothingAndTheHintWaitsForBothFields) {
    Cria(CTe200({}, "<fat><nFat>4602</nFat><vOrig>1000.00</vOrig></fat>"), "CTE");
    Mostra([&](Anterior& s) {
        // The load proposed the bill's value.
        ASSERT_EQ(s.RxMTitulos->RecordCount(), 1);
        for (const char* zero : {"0", "-3"}) {
            SCOPED_TRACE(zero);
            Informa(s, zero);
            EXPECT_TRUE(s.RxMemoryData->IsEmpty());
            EXPECT_EQ(s.old_Categoria, 0);
            EXPECT_TRUE(s.lbPreenchimento->Visible());
        }
        // The load's row stays: no category step ran.
        EXPECT_EQ(Titulos(s), (std::vector<std::string>{"1.000,00|20/11/2026|9820|TRANSPORTES RODOSUL TESTE|0"}));
        const double dia = rtl::EncodeDate(2026, 11, 20);
        struct Caso {
            double data;  // 0: empty
            const char* categoria;
            bool pendente;
        } casos[] = {{0, "12", true}, {dia, "", true}, {dia, "0", true}, {dia, "1x", true}, {dia, "12", false}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.data ? "date" : "no date") + "|" + c.categoria);
            s.edt_Data->Date = c.data;
            ui::Application->UserAct(s.edt_CategoriaEntrada, [&] { s.edt_CategoriaEntrada->Text = c.categoria; });
            EXPECT_EQ(s.lbPreenchimento->Visible(), c.pendente);
        }
    });
}

TEST_F(CategoriaAnterior, F3AndTheSearchButtonChooseTheCategory) {
    Cria(CTe200({}), "CTE");
    int abertas = 0;
    runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
        ++abertas;
        auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
        ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(abertas == 1 ? 12 : 15)}));
        ui::Application->UserClick(d.B_OK);
    }, 2);
    Mostra([&](Anterior& s) {
        ui::Application->UserFocus(s.edt_CategoriaEntrada);
        ui::Application->UserKey(ui::VK_F3);
        EXPECT_EQ(abertas, 1);
        EXPECT_EQ(s.edt_CategoriaEntrada->Text(), "12");
        EXPECT_EQ(s.old_Categoria, 12);
        EXPECT_EQ(s.RxMemoryData->RecordCount(), 1);
        // The button: the second choice only names itself.
        ui::Application->UserClick(s.b_Pesquisa);
        EXPECT_EQ(abertas, 2);
        EXPECT_EQ(s.lblCategoria->Caption(), "FRETES DE TRANSFERENCIA");
        EXPECT_EQ(s.old_Categoria, 12);
        EXPECT_EQ(s.RxMemoryData->RecordCount(), 1);
    });
    // A cancelled search changes nothing.
    runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) { f.ModalResult.Set(ui::mrCancel); });
    anterior->b_PesquisaClick(anterior->b_Pesquisa);
    EXPECT_EQ(anterior->edt_CategoriaEntrada->Text(), "15");
}

// ---------------------------------------------------------------- the automatic entry-tax switch

TEST_F(CategoriaAnterior, TheSwitchIsOnFromTheStartDayByWholeDays) {
    struct Caso {
        const char* inicio;  // the setting, or nullptr for none
        double entrada;      // 0: empty
        bool ligado;
    } casos[] = {
        {"01/12/2026", rtl::EncodeDate(2026, 12, 1) + 0.75, true},
        {"01/12/2026", rtl::EncodeDate(2026, 12, 20), true},
        {"01/12/2026", rtl::EncodeDate(2026, 11, 30) + 0.99, false},
        {"01/12/2026", 0, false},
        {nullptr, rtl::EncodeDate(2026, 12, 1), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.inicio ? c.inicio : "none") + " " + rtl::FloatToStr(c.entrada));
        if (c.inicio)
            Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE(:d, 'DD/MM/YYYY')",
                    {{"d", rtl::Variant(std::string(c.inicio))}});
        else
            Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        Anterior& t = Cria(CTe200({}), "CTE");
        if (c.entrada) t.edt_Data->Date = c.entrada;
        Mostra([&](Anterior& s) {
            EXPECT_EQ(s.vImpostoEntradaAutomatico, c.ligado);
            EXPECT_EQ(s.btnVisualizaRegrasImpostos->Visible(), c.ligado);
            // The tax columns are the rules' while it is on.
            EXPECT_EQ(s.ColunaEditavel("IcmsPara"), !c.ligado);
        });
        anterior->Free();
        anterior = nullptr;
    }
}

// ---------------------------------------------------------------- the CT-e's rows

TEST_F(CategoriaAnterior, TheCteRowsFromItsComponentsAndTheCategorysParameters) {
    Executa("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE,"
            " CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS,"
            " ALIQUOTA_PIS, ALIQUOTA_COFINS) VALUES (12, 'Frete Peso', 1004, 'UN', '090', 12, '003', 0, '98', 0, 0)");
    const std::string longo = "TAXA DE DESPACHO E EMISSAO DE CONHECIMENTO ELETRONICO";  // 52 characters
    Executa("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE,"
            " CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS,"
            " ALIQUOTA_PIS, ALIQUOTA_COFINS) VALUES (12, :d, 1004, 'UN', '090', 7, '003', 0, '98', 0, 0)",
            {{"d", rtl::Variant(longo.substr(0, 40))}});
    // The category maps the carrier's ICMS 00 to 090 and the fallback's IPI 053 to 003.
    Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (CODIGO_ST_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " CODIGO_ST_PARA) VALUES ('00', 12, '090')");
    Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE,"
            " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_PARA) VALUES ('053', 12, '003')");
    Cria(CTe200({{"frete PESO", "700.00"}, {longo, "200.00"}, {"Taxa de Ação Fiscal", "100.00"}}), "CTE");
    Mostra([&](Anterior& s) {
        Informa(s, "12");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"id_item", "ProdutoDescricao", "ProdutoQtde", "ProdutoValor",
                                           "ProdutoValorLiquido", "ProdutoPara", "CfopDe", "IcmsDe", "IcmsPara",
                                           "IpiDe", "IpiPara", "CofinsPara", "AliquotaIcms"}),
                  (std::vector<std::string>{
                      "0|frete PESO|1,00|700,00|700,00|1004|6353|00|090||003|98|12,00",
                      "1|" + longo.substr(0, 40) + "|1,00|200,00|200,00|1004|6353|00|090||003|98|07,00",
                      // No parameters: no own material, the IPI as 053, its mapping.
                      "2|Taxa de Ação Fiscal|1,00|100,00|100,00||6353|00|090|053|003||12,00",
                  }));
        ASSERT_TRUE(s.RxMemoryData->Locate("id_item", {rtl::Variant(2)}));
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"UnidadeMedida", "ValorFrete", "DescontoItem", "DespesasAcessorias",
                                           "AliquotaCofins", "CofinsDe"})[2],
                  "|0|0|0|00,00|");
        EXPECT_EQ(s.IdClassificacaoFiscal, 0);
        // The parameters' material keeps its name from the parameter.
        EXPECT_EQ(s.RxMemoryData->DisplayTextAt(0, s.RxMemoryData->FieldByName("DescricaoProdutoPara")), "Frete Peso");
        EXPECT_FALSE(s.btnVisualizaRegrasImpostos->Visible());
    });
    EXPECT_TRUE(runner->Messages().empty());
}

TEST_F(CategoriaAnterior, AComponentWithAccentsFindsTheParameterTheCurrentScreenStored) {
    // The current screen's save keeps a component's parameter under its upper-cased name, accents and all.
    Executa("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE,"
            " CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS,"
            " ALIQUOTA_PIS, ALIQUOTA_COFINS) VALUES (12, UPPER('Taxa de Ação Fiscal'), 1004, 'UN', '090', 12, '003', 0,"
            " '98', 0, 0)");
    Cria(CTe200({{"Taxa de Ação Fiscal", "1000.00"}}), "CTE");
    Mostra([&](Anterior& s) {
        Informa(s, "12");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoDescricao", "ProdutoPara", "UnidadeMedida", "DescricaoProdutoPara"}),
                  (std::vector<std::string>{"Taxa de Ação Fiscal|1004|UN|TAXA DE AÇÃO FISCAL"}));
    });
    EXPECT_TRUE(runner->Messages().empty()) << ::testing::PrintToString(runner->MessageTexts());
}

// ---------------------------------------------------------------- the NF-e's rows

TEST_F(CategoriaAnterior, TheNfeRowsTheirNetValueOrdersIpiKeysAndRememberedProducts) {
    // A code with letters is remembered by its digits, as the save stores it.
    Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
            " VALUES (310, '777', 1103)");
    for (const auto& [de, para] : {std::pair{"005", "000"}, {"500", "003"}, {"000", "001"}})
        Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE,"
                " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_PARA) VALUES (:de, 12, :para)",
                {{"de", rtl::Variant(std::string(de))}, {"para", rtl::Variant(std::string(para))}});
    auto ipi = [](const std::string& cst) {
        return "<IPI><cEnq>999</cEnq><IPITrib><CST>" + cst + "</CST><vBC>100.00</vBC><pIPI>0.00</pIPI>"
               "<vIPI>0.00</vIPI></IPITrib></IPI>";
    };
    Cria(NFe310({{"AB-777", "CHAVE SELETORA", "100.00",
                  "          <vDesc>10.00</vDesc>\n          <vOutro>5.00</vOutro>\n          <xPed>2014/310</xPed>\n",
                  ipi("5")},
                 {"X-1", "PARAFUSO", "100.00", "", ipi("50.0")},
                 {"X-2", "PORCA AÇO INOX", "100.00", "", ""}}),
         "NFE");
    Mostra([&](Anterior& s) {
        Informa(s, "12");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"id_item", "ProdutoDe", "ProdutoDescricao", "ProdutoValorLiquido",
                                           "ProdutoPara", "IpiDe", "IpiPara"}),
                  (std::vector<std::string>{"1|AB-777|CHAVE SELETORA|95,00|1103|5|000",
                                            "2|X-1|PARAFUSO|100,00||50.0|003",
                                            "3|X-2|PORCA AÇO INOX|100,00|||001"}));
        EXPECT_EQ(Linhas(*s.RxMemoryOrdemCompra, {"NUMERO_ORDEM_COMPRA"}), (std::vector<std::string>{"2014/310"}));
    });
}

TEST_F(CategoriaAnterior, ACstWithMinusOneShowsWithoutItAndIsMappedAsRead) {
    for (const auto& [de, para] : {std::pair{"0-1", "090"}, {"0", "041"}})
        Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (CODIGO_ST_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
                " CODIGO_ST_PARA) VALUES (:de, 12, :para)",
                {{"de", rtl::Variant(std::string(de))}, {"para", rtl::Variant(std::string(para))}});
    Cria(NFe310({{"X-1", "PARAFUSO", "100.00", "",
                  "<ICMS><ICMS00><orig>0</orig><CST>-1</CST><vBC>100.00</vBC><pICMS>17.00</pICMS>"
                  "<vICMS>17.00</vICMS></ICMS00></ICMS>"}}),
         "NFE");
    Mostra([&](Anterior& s) {
        Informa(s, "12");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"IcmsDe", "IcmsPara", "BaseCalculoIcms", "ValorIcms"}),
                  (std::vector<std::string>{"0|090|100|17"}));
    });
}

// Without the rules each declared rate, base and value of ICMS, ICMS ST and
// IPI lands in its own column of the row.
TEST_F(CategoriaAnterior, TheDeclaredIcmsStAndIpiLandInTheirOwnColumns) {
    Cria(NFe310({{"X-1", "PARAFUSO", "100.00", "",
                  "<ICMS><ICMS10><orig>0</orig><CST>10</CST><vBC>100.00</vBC><pICMS>17.00</pICMS>"
                  "<vICMS>17.00</vICMS><modBCST>4</modBCST><vBCST>130.00</vBCST><pICMSST>18.00</pICMSST>"
                  "<vICMSST>6.40</vICMSST></ICMS10></ICMS>"
                  "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>90.00</vBC><pIPI>5.00</pIPI>"
                  "<vIPI>4.50</vIPI></IPITrib></IPI>"}}),
         "NFE");
    Mostra([&](Anterior& s) {
        Informa(s, "12");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"AliquotaIcms", "AliquotaIcmsST", "AliquotaIPI", "BaseCalculoIcms",
                                           "BaseCalculoIcmsST", "BaseCalculoIPI", "ValorIcms", "ValorIcmsST",
                                           "ValorIPI"}),
                  (std::vector<std::string>{"17,00|18|05,00|100|130|90|17|6,4|4,5"}));
    });
}

TEST_F(CategoriaAnterior, TheFirstGenerationMapsAnNfeItemByTheSameLookups) {
    Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
            " VALUES (310, '777', 1103)");
    Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE,"
            " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_PARA) VALUES ('000', 12, '001')");
    Cria(NFe310({{"AB-777", "CHAVE SELETORA", "100.00",
                  "          <vFrete>3.00</vFrete>\n          <vDesc>1.00</vDesc>\n          <xPed>2014/310</xPed>\n",
                  ""}}),
         "NFE", LayoutXmlAnterior::Primeiro);
    Mostra([&](Anterior& s) {
        Informa(s, "12");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoDe", "ProdutoValor", "ValorFrete", "DescontoItem", "UnidadeMedida",
                                           "ProdutoPara", "IpiPara"}),
                  (std::vector<std::string>{"AB-777|100,00|3|1|PC|1103|001"}));
        // No order list, no fiscal class in this generation.
        EXPECT_TRUE(s.RxMemoryOrdemCompra->IsEmpty());
        EXPECT_EQ(s.IdClassificacaoFiscal, 0);
    });
    EXPECT_TRUE(runner->Messages().empty()) << runner->MessageTexts()[0];
}

// ---------------------------------------------------------------- the entry-tax rules

TEST_F(CategoriaAnterior, WithTheRulesOnTheyDecideTheRowOrTheirAbsenceStopsTheMapping) {
    // Category 31 has the company's rules for freight from PR; 12 has none.
    Cria(CTe200({{"FRETE PESO", "600.00"}, {"PEDAGIO", "400.00"}}), "CTE");
    anterior->edt_Data->Date = rtl::EncodeDate(2026, 12, 1);
    Mostra([&](Anterior& s) {
        ASSERT_TRUE(s.vImpostoEntradaAutomatico);
        Informa(s, "31");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"CfopPara", "IcmsPara", "AliquotaIcms", "ReducaoIcms",
                                           "id_parametro_imp_ent_ICMS", "IpiPara", "CofinsPara", "AliquotaPis",
                                           "AliquotaCofins"}),
                  (std::vector<std::string>{"2352|000|12,00||9031|003|50|01,65|07,60",
                                            "2352|000|12,00||9031|003|50|01,65|07,60"}));
        EXPECT_TRUE(s.btnVisualizaRegrasImpostos->Visible());
        EXPECT_TRUE(runner->Messages().empty());
    });
    anterior->Free();
    anterior = nullptr;

    Cria(CTe200({{"FRETE PESO", "600.00"}, {"PEDAGIO", "400.00"}}), "CTE");
    anterior->edt_Data->Date = rtl::EncodeDate(2026, 12, 1);
    Mostra([&](Anterior& s) {
        Informa(s, "12");
        ASSERT_EQ(runner->Messages().size(), 1u);
        EXPECT_EQ(runner->Messages()[0].Text,
                  "Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: \r"
                  " Produto:  - FRETE PESO\r Categoria: 12 - FRETES SOBRE COMPRAS TESTE\r UF Origem: PR\r"
                  " UF Destino: SC\r Natureza: 0\r Enquadramento: Nulo\r Data Entrada: 01/12/2026");
        // The mapping stopped at the first row, and the screen is still the clerk's.
        EXPECT_EQ(s.RxMemoryData->RecordCount(), 0);
        EXPECT_TRUE(s.Visible());
        // No payables of the category either: the handler ended there.
        EXPECT_TRUE(s.RxMTitulos->IsEmpty());
    });
    anterior->Free();
    anterior = nullptr;

    // An NF-e item of supplier 310 (SC) under category 30 also takes the rule's reduction.
    Cria(NFe310({{"X-1", "PARAFUSO", "100.00", "",
                  "<ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>100.00</vBC><pICMS>17.00</pICMS>"
                  "<vICMS>17.00</vICMS></ICMS00></ICMS>"}}),
         "NFE");
    anterior->edt_Data->Date = rtl::EncodeDate(2026, 12, 1);
    runner->ClearRecord();
    Mostra([&](Anterior& s) {
        Informa(s, "30");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"CfopPara", "IcmsPara", "AliquotaIcms", "ReducaoIcms",
                                           "id_parametro_imp_ent_ICMS", "IpiPara", "CofinsPara", "BaseCalculoIcms",
                                           "ValorIcms"}),
                  (std::vector<std::string>{"1101|020|17,00|29,41|2|003|50||"}));
    });
    EXPECT_TRUE(runner->Messages().empty()) << runner->MessageTexts()[0];
}

TEST_F(CategoriaAnterior, AFailureInsideARulesBlockShowsItsBoxAndStopsTheMappingWithTheScreenOpen) {
    // A code the ICMS check cannot read as a number: writing the rule's CST fails in the database.
    Executa("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO) VALUES ('X9', 'ERRADA')");
    Cria(CTe200({{"PEDAGIO", "400.00"}, {"SEGURO", "600.00"}}), "CTE");
    anterior->edt_Data->Date = rtl::EncodeDate(2026, 12, 1);
    Mostra([&](Anterior& s) {
        ASSERT_TRUE(s.vImpostoEntradaAutomatico);
        Informa(s, "31");
        ASSERT_EQ(runner->Messages().size(), 1u) << ::testing::PrintToString(runner->MessageTexts());
        EXPECT_EQ(runner->Messages()[0].Text.rfind("Ocorreu um erro ao buscar as Regras de Impostos de ICMS: \r", 0), 0u)
            << runner->Messages()[0].Text;
        // Neither the next taxes nor the next rows were mapped, and the clerk still has the screen.
        EXPECT_TRUE(s.RxMemoryData->IsEmpty());
        EXPECT_TRUE(s.Visible());
        EXPECT_EQ(s.ModalResult(), ui::mrNone);
        EXPECT_TRUE(s.RxMTitulos->IsEmpty());
    });
}

// ---------------------------------------------------------------- the payables

TEST_F(CategoriaAnterior, TheCarriersInstalmentsAtTheCategoryAndAtTheLoad) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<double, int>> regras;
        std::string criterio;
        bool naCarga;  // the category known at the load
        std::vector<std::string> titulos;
        bool botoes;
    };
    const std::string r = "|9820|RODOSUL TRANSPORTADORA|", e = "|9820|TRANSPORTES RODOSUL TESTE|";
    const Caso casos[] = {
        {"three rules at the category", {{33.33, 30}, {33.33, 60}, {33.33, 90}}, "T", false,
         {"333,30|20/12/2026" + r + "1", "333,30|19/01/2027" + r + "0", "333,40|18/02/2027" + r + "0"}, false},
        {"three rules at the load, criterion T", {{33.33, 30}, {33.33, 60}, {33.33, 90}}, "T", true,
         {"333,30|20/12/2026" + e + "0", "333,30|19/01/2027" + e + "0", "333,30|18/02/2027" + e + "0"}, false},
        {"three rules at the load, criterion S", {{33.33, 30}, {33.33, 60}, {33.33, 90}}, "S", true,
         {"333,30|20/12/2026" + e + "1", "333,30|19/01/2027" + e + "0", "333,40|18/02/2027" + e + "0"}, false},
        {"one rule", {{40, 15}}, "T", false, {"1.000,00|05/12/2026" + r + "0"}, false},
        {"rules of 100 %: no last remainder", {{50, 10}, {50, 20}, {10, 30}}, "T", false,
         {"500,00|30/11/2026" + r + "1", "500,00|10/12/2026" + r + "0"}, false},
        {"a rule set without instalments", {}, "T", false, {"1.000,00|20/11/2026" + r + "0"}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_VEN.TRANSP_PARAMETROS_PARCELAS WHERE ID_TRANSP_PARAMETROS_REGRAS = 9820");
        Executa("DELETE FROM KORVA_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = 9820");
        Regras(c.regras, c.criterio);
        Anterior& t = Cria(CTe200({}), "CTE");
        if (c.naCarga) t.SeqCategoriaEntrada = rtl::Variant(12);
        Mostra([&](Anterior& s) {
            if (!c.naCarga) Informa(s, "12");
            EXPECT_EQ(Titulos(s), c.titulos);
            EXPECT_EQ(s.sbInserirTitulo->Enabled(), c.botoes);
            EXPECT_EQ(s.sbExcluirTitulo->Enabled(), c.botoes);
            if (!c.naCarga) {
                EXPECT_FALSE(s.view_Titulos->Inserting());
                EXPECT_FALSE(s.view_Titulos->Editing());
                EXPECT_FALSE(s.view_Titulos->Deleting());
                // The pop-up's items do nothing either.
                ui::Application->UserMenu(s.Adiciona1);
                ui::Application->UserMenu(s.Exclui1);
                EXPECT_EQ(Titulos(s), c.titulos);
            }
        });
        anterior->Free();
        anterior = nullptr;
    }
}

TEST_F(CategoriaAnterior, WithoutRulesTheBillsValueAndTheClerksOwnRows) {
    // The issuer is no carrier: its bill's fat (not its dup) is the payable.
    Cria(CTe200({}, "<fat><nFat>4602</nFat><vOrig>1000.00</vOrig></fat><dup><nDup>1</nDup><vDup>1000.00</vDup></dup>"),
         "CTE");
    Mostra([&](Anterior& s) {
        Informa(s, "12");
        EXPECT_EQ(Titulos(s), (std::vector<std::string>{"1.000,00|20/11/2026|9820||0"}));
        EXPECT_TRUE(s.view_Titulos->Inserting());
        // The clerk adds a row (the pop-up's "Adiciona"), then deletes one with the button.
        ui::Application->UserMenu(s.Adiciona1);
        EXPECT_EQ(Titulos(s), (std::vector<std::string>{"1.000,00|20/11/2026|9820||0",
                                                        "0,00|20/11/2026|9820|TRANSPORTES RODOSUL TESTE|"}));
        ui::Application->UserClick(s.sbExcluirTitulo);
        EXPECT_EQ(s.RxMTitulos->RecordCount(), 1);
        // A supplier that does not exist: its box, and the typed code stays.
        ui::Application->UserAct(s.grdTitulos, [&] {
            s.RxMTitulos->Edit();
            s.RxMTitulos->FieldByName("Fornecedor").SetAsFloat(999);
        });
        ASSERT_EQ(runner->Messages().size(), 1u);
        EXPECT_EQ(runner->Messages()[0].Text, " - Fornecedor não existe!");
        EXPECT_EQ(runner->Messages()[0].Caption, "Títulos");
        EXPECT_EQ(s.RxMTitulos->FieldByName("Fornecedor").AsFloat(), 999);
        // An existing one gives its name.
        ui::Application->UserAct(s.grdTitulos, [&] { s.RxMTitulos->FieldByName("Fornecedor").SetAsFloat(310); });
        EXPECT_EQ(s.RxMTitulos->FieldByName("RazaoSocial").AsString(), "METALURGICA SANTA CLARA S.A.");
        s.RxMTitulos->Post();
        // The cell's button: the supplier chosen in the search.
        runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
            ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(311)}));
            ui::Application->UserClick(d.B_OK);
        });
        s.view_Titulos->ClickCellButton(0, s.view_Titulos->ColumnByFieldName("Fornecedor"));
        EXPECT_EQ(Titulos(s), (std::vector<std::string>{"1.000,00|20/11/2026|311|TRANSPORTES RODOSUL LTDA|0"}));
    });
    anterior->Free();
    anterior = nullptr;
    // Without a bill, no payable.
    Cria(CTe200({}), "CTE");
    Mostra([&](Anterior& s) {
        Informa(s, "12");
        EXPECT_TRUE(s.RxMTitulos->IsEmpty());
    });
}

TEST_F(CategoriaAnterior, AnNfeGetsItsDuplicatesAndNoManualRows) {
    Cria(NFe310({{"X-1", "PARAFUSO", "100.00", "", ""}},
                "<dup><nDup>001</nDup><dVenc>2026-12-20</dVenc><vDup>60.00</vDup></dup>"
                "<dup><nDup>002</nDup><dVenc>2027-01-20</dVenc><vDup>40.00</vDup></dup>"),
         "NFE");
    Mostra([&](Anterior& s) {
        EXPECT_EQ(Linhas(*s.RxMTitulos, {"NumeroDuplicata", "DataVencimento", "Valor", "Fornecedor", "Aprovado"}),
                  (std::vector<std::string>{"001|20/12/2026|60,00|310|0", "002|20/01/2027|40,00|310|0"}));
        Informa(s, "12");
        ui::Application->UserMenu(s.Adiciona1);
        s.sbInserirTituloClick(s.sbInserirTitulo);
        s.sbExcluirTituloClick(s.sbExcluirTitulo);
        EXPECT_EQ(s.RxMTitulos->RecordCount(), 2);
    });
}

// ---------------------------------------------------------------- related documents

TEST_F(CategoriaAnterior, TheCtesTransportedDocuments) {
    auto nf = [](const std::string& mod, const std::string& nDoc) {
        return "<infNF><mod>" + mod + "</mod><serie>1</serie><nDoc>" + nDoc +
               "</nDoc><dEmi>2026-11-18</dEmi><vNF>1500.00</vNF></infNF>";
    };
    Cria(CTe200({}, "", nf("04", "101") + nf("55", "102") + nf("01", "103")), "CTE");
    Mostra([&](Anterior& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryDocRelacionados, {"chaveacesso", "Nota", "DataEmissao", "serie", "Mod", "Valor",
                                                      "especie"}),
                  (std::vector<std::string>{"|101|18/11/2026|1|04|1500.00|NFP", "|102|18/11/2026|1|55|1500.00|",
                                            "|103|18/11/2026|1|01|1500.00|NF"}));
    });
    anterior->Free();
    anterior = nullptr;
    const std::string chave = "42261199888777000166550010000012341000012349";
    Cria(CTe200({}, "", "<infNFe><chave>" + chave + "</chave></infNFe>"), "CTE");
    Mostra([&](Anterior& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryDocRelacionados, {"chaveacesso", "Nota", "DataEmissao", "serie", "Mod", "especie"}),
                  (std::vector<std::string>{chave + "||||NFe|NFe"}));
    });
    anterior->Free();
    anterior = nullptr;
    // The CT-e 1.04 keeps them under the sender; the first generation reads them there.
    std::string v104 = CTe200({});
    v104.replace(v104.find("      <dest>"), 0,
                 "      <rem>\n        <CNPJ>45987321000106</CNPJ>\n        " + nf("01", "201") +
                     "\n        <infNFe><chave>" + chave + "</chave></infNFe>\n      </rem>\n");
    Cria(v104, "CTE", LayoutXmlAnterior::Primeiro);
    Mostra([&](Anterior& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryDocRelacionados, {"chaveacesso", "Nota", "Mod", "especie"}),
                  (std::vector<std::string>{"|201|01|NF", chave + "||NFe|NFe"}));
    });
}

}  // namespace
}  // namespace anterior_categoria
}  // namespace tela_teste
