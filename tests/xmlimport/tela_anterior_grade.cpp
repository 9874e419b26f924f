// The earlier screens' mapping grid as the clerk edits it: a row as the
// mapping search leaves it, the own codes typed into the grid's cells, the
// boxes that refuse them and the rate columns they lock; the factor with the
// quantities it gives and the save's per-item checks.
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "tests/xmlimport/tela_apoio.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

namespace tela_teste {
namespace anterior_grade {
namespace {

using Anterior = korva::TF_Mapeamento_XML_Anterior;
using korva::LayoutXmlAnterior;

const std::string kTransportadora = "28719664000124";

std::string CTe(const std::string& versao) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"" + versao + "\">\n"
           "  <CTe>\n    <infCte Id=\"CTe41130607654123000155570010000046021000046025\" versao=\"" + versao + "\">\n"
           "      <ide>\n        <mod>57</mod>\n        <serie>1</serie>\n        <nCT>4602</nCT>\n"
           "        <dhEmi>2013-06-15T10:20:30-03:00</dhEmi>\n      </ide>\n"
           "      <emit>\n        <CNPJ>" + kTransportadora + "</CNPJ>\n      </emit>\n"
           "      <vPrest>\n        <vTPrest>1290.50</vTPrest>\n      </vPrest>\n"
           "    </infCte>\n  </CTe>\n</cteProc>\n";
}

std::string NFe310() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\">\n"
           "  <NFe>\n    <infNFe Id=\"NFe42140645987321000106550010000001231000001230\" versao=\"3.10\">\n"
           "      <ide>\n        <mod>55</mod>\n        <serie>1</serie>\n        <nNF>123</nNF>\n"
           "        <dhEmi>2014-06-02T08:00:00-03:00</dhEmi>\n      </ide>\n"
           "      <emit>\n        <CNPJ>" + kTransportadora + "</CNPJ>\n      </emit>\n"
           "      <total>\n        <ICMSTot>\n          <vNF>100.00</vNF>\n        </ICMSTot>\n      </total>\n"
           "    </infNFe>\n  </NFe>\n</nfeProc>\n";
}

// A box the clerk saw: its text and, for an information box, its title.
struct Caixa {
    std::string texto, titulo;
};

class GradeAnterior : public TelaTeste {
protected:
    void SetUp() override {
        TelaTeste::SetUp();
        Fornecedor(9820, kTransportadora, "TRANSPORTES RODOSUL TESTE");
        Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, NOME,"
                " OPERACAO) VALUES (2102, 'FE', 'Compra para comercialização', 'COMPRA FORA DO ESTADO', 'E')");
        Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, NOME,"
                " OPERACAO) VALUES (1999, 'DE', 'Outra saída', 'OUTRA SAIDA', 'S')");
    }
    void TearDown() override {
        if (anterior) anterior->Free();
        anterior = nullptr;
        TelaTeste::TearDown();
    }

    // The screen bound to the document and shown; `olha` runs on the shown screen.
    void AbreTela(LayoutXmlAnterior layout, const std::string& xml, const std::string& especie,
              const std::function<void(Anterior&)>& olha) {
        korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(layout, "2.00", registro);
        anterior = dynamic_cast<Anterior*>(&t->Formulario());
        ASSERT_NE(anterior, nullptr);
        t->CodigoEmpresa = 1;
        t->UfEmpresa = "SC";
        t->nEspecie = especie;
        t->CarregaXML(xml);
        t->ExecutaWS(especie);
        bool visto = false;
        runner->OnForm(layout == LayoutXmlAnterior::Intermediario ? "TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo"
                                                                  : "TF_Nota_Entrada_DE_PARA_Produtos",
                       [&](ui::Form& f) {
                           visto = true;
                           olha(dynamic_cast<Anterior&>(f));
                           f.ModalResult.Set(ui::mrCancel);
                       });
        anterior->ShowModal();
        EXPECT_TRUE(visto);
    }

    // A row as the mapping search leaves it: the supplier's side only.
    static void Linha(Anterior& s, const std::string& cfopDe, double qtde = 3, const std::string& unidade = "CX") {
        db::MemTable& d = *s.RxMemoryData;
        d.Append();
        d.FieldByName("ProdutoDe").SetAsString("P-" + std::to_string(d.RecordCount() + 1));
        d.FieldByName("CfopDe").SetAsString(cfopDe);
        d.FieldByName("ProdutoQtde").SetAsFloat(qtde);
        d.FieldByName("UnidadeMedida").SetAsString(unidade);
        d.Post();
    }

    // The clerk types into the cell of the current row's column of `campo`:
    // the boxes shown, and whether the value was refused.
    bool Digita(Anterior& s, const char* campo, const std::string& valor, std::vector<Caixa>& caixas) {
        runner->ClearRecord();
        ui::GridBandedTableView* v = s.cxGrid1DBBandedTableView1;
        bool recusado = false;
        try {
            EXPECT_TRUE(v->EditCell(s.RxMemoryData->RecNo() - 1, v->ColumnByFieldName(campo), valor)) << campo;
            if (s.RxMemoryData->Editing()) s.RxMemoryData->Post();
        } catch (const rtl::EAbort&) {
            recusado = true;
        }
        caixas.clear();
        for (const auto& m : runner->Messages()) caixas.push_back({m.Text, m.Caption});
        return recusado;
    }

    Anterior* anterior = nullptr;
};

// The situation buttons list the ICMS situations and the entry ones of IPI
// and PIS/COFINS, and write the chosen code into the row.
TEST_F(GradeAnterior, TheSituationButtonsOfferTheirEntryCodesAndWriteTheChoice) {
    // The rules would own these columns: the clerk maps them by hand here.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    Executa("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO,"
            " CODIGO_TIPO_TRIBUTACAO) VALUES (1, 'OPERAÇÃO TRIBUTÁVEL', 'S', 1)");
    AbreTela(LayoutXmlAnterior::Intermediario, NFe310(), "NFE", [&](Anterior& s) {
        ui::GridBandedTableView* v = s.cxGrid1DBBandedTableView1;
        Linha(s, "5102");
        struct Caso {
            const char* campo;
            const char* oferecido;  // a code the list must hold, and the one chosen
            const char* ausente;    // an exit code it must not hold, or nullptr
        };
        const Caso casos[] = {{"IcmsPara", "060", nullptr}, {"IpiPara", "003", "050"}, {"CofinsPara", "70", "1"}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.campo);
            std::vector<std::string> lista;
            runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
                auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
                for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                    lista.push_back(rtl::Trim(d.Query->Fields(0).AsString()));
                ASSERT_TRUE(d.Query->Locate(d.Query->Fields(0).FieldName(), {rtl::Variant(std::string(c.oferecido))}));
                ui::Application->UserClick(d.B_OK);
            });
            v->ClickCellButton(s.RxMemoryData->RecNo() - 1, v->ColumnByFieldName(c.campo));
            EXPECT_NE(std::find(lista.begin(), lista.end(), c.oferecido), lista.end());
            if (c.ausente) { EXPECT_EQ(std::find(lista.begin(), lista.end(), c.ausente), lista.end()); }
            EXPECT_EQ(rtl::Trim(s.RxMemoryData->FieldByName(c.campo).AsString()), c.oferecido);
        }
    });
}

TEST_F(GradeAnterior, TheOwnCfopMustBeAnEntryOfTheSupplierCfopsScope) {
    AbreTela(LayoutXmlAnterior::Intermediario, CTe("2.00"), "CTE", [&](Anterior& s) {
        struct Caso {
            const char* de;
            const char* para;
            const char* caixa;  // empty: accepted
        };
        const Caso casos[] = {
            {"5102", "2102",
             "O CFOP informado 2102 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para "
             "utilização Dentro do Estado! Por favor, verifique!"},
            {"6102", "1102",
             "O CFOP informado 1102 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para "
             "utilização Fora do Estado! Por favor, verifique!"},
            {"5102", "1999", "CFOP Inválido, ou não cadastrado!"},
            {"5102", "1102", ""},
            {"6102", "2102", ""},
            // No rule by the supplier's CFOP: the in-state entries of a supplier of the company's state.
            {"1102", "1101", ""},
            {"1102", "2102", "CFOP Inválido, ou não cadastrado!"},
        };
        std::vector<Caixa> caixas;
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.de) + " " + c.para);
            Linha(s, c.de);
            const bool recusado = Digita(s, "CfopPara", c.para, caixas);
            EXPECT_EQ(recusado, *c.caixa != 0);
            if (*c.caixa) {
                // One box: the scope's refusal is not followed by the generic one.
                ASSERT_EQ(caixas.size(), 1u);
                EXPECT_EQ(caixas[0].texto, c.caixa);
                s.RxMemoryData->Cancel();
                EXPECT_EQ(s.RxMemoryData->FieldByName("CfopPara").AsString(), "");
            } else {
                EXPECT_TRUE(caixas.empty());
                EXPECT_EQ(s.RxMemoryData->FieldByName("CfopPara").AsString(), c.para);
            }
        }
        // A refused value leaves the one typed before it.
        Linha(s, "6102");
        EXPECT_FALSE(Digita(s, "CfopPara", "2102", caixas));
        EXPECT_TRUE(Digita(s, "CfopPara", "1999", caixas));
        EXPECT_EQ(s.RxMemoryData->FieldByName("CfopPara").AsString(), "2102");
        s.RxMemoryData->Cancel();
        // While the document is being loaded nothing is checked.
        s.Confere = false;
        Linha(s, "5102");
        EXPECT_FALSE(Digita(s, "CfopPara", "9999", caixas));
        EXPECT_TRUE(caixas.empty());
    });
}

TEST_F(GradeAnterior, TheFirstGenerationRefusesItsOwnWayAndTakesTheNaturesIpiCode) {
    Executa("UPDATE KORVA_MAT.NATUREZA_OPERACAO SET CST_PADRAO_IPI = '03' WHERE CODIGO_NATUREZA_OPERACAO = 1101");
    AbreTela(LayoutXmlAnterior::Primeiro, CTe("1.04"), "CTE", [&](Anterior& s) {
        std::vector<Caixa> caixas;
        Linha(s, "5102");
        // No scope check: the list of the supplier's state decides alone.
        EXPECT_TRUE(Digita(s, "CfopPara", "2102", caixas));
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0].texto, "CFOP inválido.");
        EXPECT_EQ(caixas[0].titulo, "CFOP");
        s.RxMemoryData->Cancel();
        EXPECT_FALSE(Digita(s, "CfopPara", "1101", caixas));
        EXPECT_TRUE(caixas.empty());
        EXPECT_EQ(s.RxMemoryData->FieldByName("IpiPara").AsString(), "03");
        EXPECT_FALSE(Digita(s, "CfopPara", "1102", caixas));
        EXPECT_EQ(s.RxMemoryData->FieldByName("IpiPara").AsString(), "03");
        // Its tax codes' boxes carry no document prefix.
        EXPECT_TRUE(Digita(s, "CofinsPara", "99", caixas));
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0].texto, "PIS/Cofins inválido.");
        EXPECT_EQ(caixas[0].titulo, "PIS/Cofins");
        s.RxMemoryData->Cancel();
        EXPECT_TRUE(Digita(s, "IpiPara", "77", caixas));
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0].texto, "IPI inválido.");
        s.RxMemoryData->Cancel();
    });
}

TEST_F(GradeAnterior, UnknownTaxCodesAreRefusedAndACteCodesTaxationLocksItsRates) {
    AbreTela(LayoutXmlAnterior::Intermediario, CTe("2.00"), "CTE", [&](Anterior& s) {
        db::MemTable& d = *s.RxMemoryData;
        std::vector<Caixa> caixas;
        Linha(s, "5352");
        struct Caso {
            const char* campo;
            const char* valor;
            const char* texto;
            const char* titulo;
        };
        for (const Caso& c : {Caso{"IcmsPara", "051", " - ICMS inválido.", "ICMS"},
                              Caso{"IpiPara", "77", " - IPI inválido.", "IPI"},
                              Caso{"CofinsPara", "99", " - PIS/Cofins inválido.", "PIS/Cofins"}}) {
            SCOPED_TRACE(c.campo);
            EXPECT_TRUE(Digita(s, c.campo, c.valor, caixas));
            ASSERT_EQ(caixas.size(), 1u);
            EXPECT_EQ(caixas[0].texto, c.texto);
            EXPECT_EQ(caixas[0].titulo, c.titulo);
            EXPECT_EQ(d.FieldByName(c.campo).AsString(), "");
            d.Cancel();
        }
        // A taxed code (type 1) leaves the rate to the clerk; another zeroes and locks it.
        for (const auto& [campo, aliquotas, tributado, outro] :
             {std::tuple{"IcmsPara", std::vector<const char*>{"AliquotaIcms"}, "000", "040"},
              std::tuple{"IpiPara", std::vector<const char*>{"AliquotaIPI"}, "000", "003"},
              std::tuple{"CofinsPara", std::vector<const char*>{"AliquotaPis", "AliquotaCofins"}, "50", "70"}}) {
            SCOPED_TRACE(campo);
            EXPECT_FALSE(Digita(s, campo, tributado, caixas));
            for (const char* a : aliquotas) {
                EXPECT_TRUE(s.ColunaEditavel(a)) << a;
                d.Edit();
                d.FieldByName(a).SetAsFloat(12);
                d.Post();
            }
            EXPECT_FALSE(Digita(s, campo, outro, caixas));
            for (const char* a : aliquotas) {
                EXPECT_FALSE(s.ColunaEditavel(a)) << a;
                EXPECT_EQ(d.FieldByName(a).AsFloat(), 0) << a;
            }
            // The next row's taxed code opens the column again, for every row.
            Linha(s, "5352");
            EXPECT_FALSE(Digita(s, campo, tributado, caixas));
            for (const char* a : aliquotas) EXPECT_TRUE(s.ColunaEditavel(a)) << a;
            d.First();
        }
        // A new row starts its rates at zero, shown with two decimals.
        EXPECT_EQ(d.FieldByName("AliquotaIcmsST").AsFloat(), 0);
        EXPECT_EQ(d.FieldByName("AliquotaPis").DisplayFormat, ",00.00");
    });
}

TEST_F(GradeAnterior, AnNfesRatesAreTheDocumentsAfterAnyTaxCodeChange) {
    AbreTela(LayoutXmlAnterior::Intermediario, NFe310(), "NFE", [&](Anterior& s) {
        EXPECT_EQ(korva::tipoDocumento, "NFe");
        std::vector<Caixa> caixas;
        Linha(s, "5102");
        for (const auto& [campo, valor, aliquota] : {std::tuple{"IcmsPara", "000", "AliquotaIcms"},
                                                     std::tuple{"IpiPara", "000", "AliquotaIPI"},
                                                     std::tuple{"CofinsPara", "50", "AliquotaCofins"}}) {
            s.cxGrid1DBBandedTableView1->ColumnByFieldName(aliquota)->Editing = true;
            EXPECT_FALSE(Digita(s, campo, valor, caixas)) << campo;
            EXPECT_FALSE(s.ColunaEditavel(aliquota)) << aliquota;
        }
        EXPECT_FALSE(s.ColunaEditavel("AliquotaPis"));
    });
}

TEST_F(GradeAnterior, TheFactorConvertsTheQuantityAndTheSaveChecksUnitWarehouseAndStockQuantity) {
    Executa("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'CAIXA')");
    Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO,"
            " UNIDADE_DEFAULT) VALUES (1101, 'CX', 12, 0)");
    Executa("INSERT INTO KORVA_MAT.MATERIAL_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, FATOR)"
            " VALUES (1101, 'CX', 10)");
    for (const auto layout : {LayoutXmlAnterior::Intermediario, LayoutXmlAnterior::Primeiro}) {
        SCOPED_TRACE(static_cast<int>(layout));
        AbreTela(layout, CTe(layout == LayoutXmlAnterior::Intermediario ? "2.00" : "1.04"), "CTE", [&](Anterior& s) {
            db::MemTable& d = *s.RxMemoryData;
            const bool v2 = layout == LayoutXmlAnterior::Intermediario;
            Linha(s, "5352", 3, "CX");
            s.AtualizaFatorConversao("1101", "CX");
            EXPECT_EQ(d.State(), db::dsBrowse);
            EXPECT_EQ(d.FieldByName("FatorConversao").AsFloat(), 12);
            EXPECT_EQ(d.FieldByName("QuantidadeConvertida").AsFloat(), 36);
            if (v2) { EXPECT_EQ(d.FieldByName("QuantidadeCompra").AsFloat(), 3); }
            // No conversion to that unit: the factor stays.
            s.AtualizaFatorConversao("1101", "KG");
            EXPECT_EQ(d.FieldByName("FatorConversao").AsFloat(), 12);
            // The converted quantity keeps three decimals, a half to the even digit.
            std::vector<Caixa> caixas;
            d.Edit();
            d.FieldByName("ProdutoQtde").SetAsFloat(0.0625);
            d.Post();
            EXPECT_FALSE(Digita(s, "FatorConversao", "2", caixas));
            EXPECT_DOUBLE_EQ(d.FieldByName("QuantidadeConvertida").AsFloat(), 0.125);
            EXPECT_FALSE(Digita(s, "FatorConversao", "1", caixas));
            EXPECT_DOUBLE_EQ(d.FieldByName("QuantidadeConvertida").AsFloat(), 0.062);

            if (v2) {
                s.calcula_qtd = 1;
                EXPECT_DOUBLE_EQ(s.retornaQtd(1101, 3, 36, "CX"), 36);
                s.calcula_qtd = 0;
                EXPECT_DOUBLE_EQ(s.retornaQtd(1101, 3, 36, "CX"), 30);
            }

            runner->ClearRecord();
            EXPECT_NO_THROW(s.validaUnidadeMedida("CX"));
            EXPECT_THROW(s.validaUnidadeMedida("XX"), rtl::EAbort);
            ASSERT_EQ(runner->Messages().size(), 1u);
            EXPECT_EQ(runner->Messages()[0].Text,
                      std::string(v2 ? " - " : "") + "Unidade de Medida informada não existe! Por Favor verifique!");
            EXPECT_EQ(runner->Messages()[0].Caption, "Nota Entrada");

            runner->ClearRecord();
            EXPECT_TRUE(s.almoxarifadoPermitido(1, 1101));
            EXPECT_TRUE(runner->Messages().empty());
            EXPECT_FALSE(s.almoxarifadoPermitido(7, 1234));
            ASSERT_EQ(runner->Messages().size(), 1u);
            EXPECT_EQ(runner->Messages()[0].Text,
                      "ATENÇÃO: O almoxarifado 7 não está permitido para o material/produto 1234!\r\n"
                      "Verifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.");
        });
        anterior->Free();
        anterior = nullptr;
    }
}

TEST_F(GradeAnterior, AnOwnMaterialFillsItsRowFromTheRegisterAndTheListedOrders) {
    Executa("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'CAIXA')");
    Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO,"
            " UNIDADE_DEFAULT) VALUES (1101, 'CX', 12, 0)");
    Executa("UPDATE KORVA_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = 1102");
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, DIRETA)"
            " VALUES (2014, 51, 'OC-51', 1)");
    Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL,"
            " TIPO_APLICACAO, ID_ITEM_COMPRA) VALUES (2014, 51, 1, 1101, 'A', 9051)");
    AbreTela(LayoutXmlAnterior::Intermediario, NFe310(), "NFE", [&](Anterior& s) {
        db::MemTable& d = *s.RxMemoryData;
        std::vector<Caixa> caixas;
        Linha(s, "5102", 3, "CX");
        EXPECT_FALSE(Digita(s, "ProdutoPara", "1101", caixas));
        EXPECT_TRUE(caixas.empty());
        EXPECT_EQ(d.State(), db::dsBrowse);
        EXPECT_EQ(d.FieldByName("DescricaoProdutoPara").AsString(), "RESISTENCIA FOGAO 1800 W");
        EXPECT_EQ(d.FieldByName("UnidadeMaterial").AsString(), "CX");
        EXPECT_EQ(d.FieldByName("UnidadeEstoque").AsString(), "PC");
        EXPECT_EQ(d.FieldByName("FatorConversao").AsFloat(), 12);
        EXPECT_EQ(d.FieldByName("QuantidadeConvertida").AsFloat(), 36);
        EXPECT_EQ(d.FieldByName("QuantidadeCompra").AsFloat(), 3);
        EXPECT_EQ(d.FieldByName("CodigoAlmoxarifado").AsFloat(), 1);
        EXPECT_EQ(d.FieldByName("AplicacaoDireta").AsInteger(), 0);

        // A blocked material: its box, and the row keeps no own material.
        Linha(s, "5102", 2, "PC");
        EXPECT_FALSE(Digita(s, "ProdutoPara", "1102", caixas));
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0].texto, " - Material não existe ou está bloqueado!");
        EXPECT_EQ(caixas[0].titulo, "Material");
        EXPECT_EQ(d.FieldByName("ProdutoPara").AsString(), "");
        EXPECT_EQ(d.FieldByName("DescricaoProdutoPara").AsString(), "");

        // A direct order listed: its item's application decides.
        EXPECT_EQ(s.ordemCompraDireta, 0);
        s.Memo_OrdemCompra->Lines.Add("2014/51");
        s.verificaOrdemCompraDireta();
        EXPECT_EQ(s.ordemCompraDireta, 1);
        // The third row, whose material is blocked once filled.
        Linha(s, "5102", 1, "PC");
        d.Edit();
        d.FieldByName("ProdutoPara").SetAsString("1103");
        EXPECT_EQ(d.FieldByName("DescricaoProdutoPara").AsString(), "CHAVE SELETORA FOGAO");
        Executa("UPDATE KORVA_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = 1103");

        // Typed again into the first row, the material refills every row:
        // the second (no material) and the third (blocked) each show the box.
        d.First();
        EXPECT_FALSE(Digita(s, "ProdutoPara", "1101", caixas));
        EXPECT_TRUE(caixas.empty());
        // The typing platform does not report a text cell's change: the
        // column's handler runs as the editor would run it on leaving the cell.
        runner->ClearRecord();
        s.cxGrid1DBBandedTableView1->ColumnByFieldName("ProdutoPara")->Properties.OnEditValueChanged(
            s.cxGrid1DBBandedTableView1->ColumnByFieldName("ProdutoPara"));
        caixas.clear();
        for (const auto& m : runner->Messages()) caixas.push_back({m.Text, m.Caption});
        ASSERT_EQ(caixas.size(), 2u);
        EXPECT_EQ(caixas[0].texto, " - Material não existe ou está bloqueado!");
        EXPECT_EQ(caixas[1].texto, " - Material não existe ou está bloqueado!");
        EXPECT_EQ(d.RecNo(), 1);
        EXPECT_EQ(d.FieldByName("AplicacaoDireta").AsInteger(), 1);
        EXPECT_EQ(d.FieldByName("QuantidadeConvertida").AsFloat(), 36);
        d.Last();
        EXPECT_EQ(d.FieldByName("ProdutoPara").AsString(), "");

        s.B_LimpaOC->Click();
        EXPECT_EQ(s.Memo_OrdemCompra->Lines.Count(), 0);
        s.verificaOrdemCompraDireta();
        EXPECT_EQ(s.ordemCompraDireta, 0);
    });
}

TEST_F(GradeAnterior, ADirectItemsValueIsSharedByTheListedOrdersAndItsSharesAreChecked) {
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (3101, 1, 'MANUTENCAO')");
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (3102, 1, 'LIMPEZA')");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (3101, 'MANUTENCAO FABRIL')");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (3102, 'LIMPEZA FABRIL')");
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (3103, 1, 'SEGURANCA')");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (3103, 'SEGURANCA FABRIL')");
    // Material 1101 on two orders of 600.00 and 400.00, material 1103 on three of 100.00.
    struct Item {
        int ordem, material;
        double valor;
        int empenho;
    };
    const Item itens[] = {{61, 1101, 600, 3101}, {62, 1101, 400, 3102}, {63, 1103, 100, 3101},
                          {64, 1103, 100, 3102}, {65, 1103, 100, 3103}};
    for (const Item& i : itens) {
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, DIRETA)"
                " VALUES (2014, :n, :doc, 0)",
                {{"n", rtl::Variant(i.ordem)}, {"doc", rtl::Variant("OC-" + std::to_string(i.ordem))}});
        Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL,"
                " VALOR_TOTAL, ID_ITEM_COMPRA) VALUES (2014, :n, 1, :m, :v, :id)",
                {{"n", rtl::Variant(i.ordem)}, {"m", rtl::Variant(i.material)}, {"v", rtl::Variant(i.valor)},
                 {"id", rtl::Variant(9000 + i.ordem)}});
        Executa("INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ID_SOLICITACAO_COMPRA, ID_ITEM_COMPRA, CODIGO_MATERIAL, TIPO,"
                " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (:id, :id, :m, 2, :e, NULL)",
                {{"id", rtl::Variant(9000 + i.ordem)}, {"m", rtl::Variant(i.material)},
                 {"e", rtl::Variant(i.empenho)}});
    }
    AbreTela(LayoutXmlAnterior::Intermediario, NFe310(), "NFE", [&](Anterior& s) {
        db::MemTable& d = *s.RxMemoryData;
        db::MemTable& t = *s.RxMDistribuicaoCusto;
        for (const char* o : {"2014/61", "2014/62", "2014/63", "2014/64", "2014/65"}) s.Memo_OrdemCompra->Lines.Add(o);
        // The orders the mapping search remembers for direct items.
        s.RxMemoryOrdemCompra->Append();
        s.RxMemoryOrdemCompra->FieldByName("NUMERO_ORDEM_COMPRA").SetAsString("2014/61");
        s.RxMemoryOrdemCompra->Post();
        std::vector<Caixa> caixas;
        for (const char* material : {"1101", "1103"}) {
            Linha(s, "5102", 1, "PC");
            d.Edit();
            d.FieldByName("ProdutoValor").SetAsFloat(100);
            d.Post();
            EXPECT_FALSE(Digita(s, "ProdutoPara", material, caixas)) << material;
            EXPECT_EQ(d.FieldByName("AplicacaoDireta").AsInteger(), 1) << material;
        }
        d.First();
        s.cxGrid1DBBandedTableView1->ColumnByFieldName("ProdutoPara")->Properties.OnEditValueChanged(nullptr);

        auto partes = [&] {
            std::vector<std::string> r;
            for (t.First(); !t.Eof(); t.Next())
                r.push_back(t.FieldByName("CodigoContaContabil").AsString() + "|" +
                            rtl::FormatFloat("0.00", t.FieldByName("Valor").AsFloat()));
            return r;
        };
        d.First();
        EXPECT_TRUE(s.GBDistribuicao->Visible());
        EXPECT_EQ(partes(), (std::vector<std::string>{"3101|60,00", "3102|40,00"}));
        d.Next();
        // Three equal shares: the rounding difference stays undistributed.
        EXPECT_EQ(partes(), (std::vector<std::string>{"3101|33,33", "3102|33,33", "3103|33,33"}));
        // A distributed item is not split again.
        s.rateiaCustoItemOrdem(1103);
        EXPECT_EQ(partes().size(), 3u);

        // The clerk adds a share: an unknown account, then a known one without value.
        s.BIncluirDistribuicao->Click();
        ui::GridBandedTableView* v = s.view_Distribuicao;
        const int linha = t.RecNo() - 1;
        runner->ClearRecord();
        EXPECT_THROW(v->EditCell(linha, v->ColumnByFieldName("CodigoContaContabil"), "9999"), rtl::EAbort);
        ASSERT_EQ(runner->Messages().size(), 1u);
        EXPECT_EQ(runner->Messages()[0].Text, " - Conta Contábil não existe!");
        EXPECT_EQ(runner->Messages()[0].Caption, "Distribuição de Custo");
        runner->ClearRecord();
        EXPECT_TRUE(v->EditCell(linha, v->ColumnByFieldName("CodigoContaContabil"), "3102"));
        EXPECT_EQ(t.FieldByName("ContaContabil").AsString(), "LIMPEZA");
        EXPECT_THROW(t.Post(), rtl::EAbort);
        ASSERT_EQ(runner->Messages().size(), 1u);
        EXPECT_EQ(runner->Messages()[0].Text, "É necessário informar o Valor! ");
        t.Cancel();
        // A stock item hides the box; its previous filter stays.
        Linha(s, "5102", 1, "PC");
        EXPECT_FALSE(Digita(s, "ProdutoPara", "1102", caixas));
        EXPECT_EQ(d.FieldByName("AplicacaoDireta").AsInteger(), 0);
        d.First();
        d.Last();
        EXPECT_FALSE(s.GBDistribuicao->Visible());
        EXPECT_EQ(partes().size(), 2u);

        // At the save: any share of any item keeps the split away.
        s.rateiaCustoOrdensCompra();
        EXPECT_EQ(partes().size(), 6u);
        // An empty table: every direct item split by the requisitions, the stock item not.
        for (t.First(); !t.IsEmpty();) t.Delete();
        s.rateiaCustoOrdensCompra();
        EXPECT_TRUE(d.Eof());
        // The walk's row changes filter the table: look at all of it.
        t.SetFiltered(false);
        EXPECT_EQ(partes(), (std::vector<std::string>{"3101|60,00", "3102|40,00", "3101|33,33", "3102|33,33",
                                                      "3103|33,33"}));
        // A direct order: the order items' own cost rows decide.
        Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, VALOR)"
                " VALUES (1, 9061, 3103, 450)");
        Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, VALOR)"
                " VALUES (2, 9061, 3101, 150)");
        for (t.First(); !t.IsEmpty();) t.Delete();
        s.ordemCompraDireta = 1;
        s.rateiaCustoOrdensCompra();
        t.SetFiltered(false);
        EXPECT_EQ(partes(), (std::vector<std::string>{"3101|25,00", "3103|75,00"}));
    });
}

TEST_F(GradeAnterior, TheDistributionButtonsOfferTheItemsAccountsAndTheAccountsCostObjects) {
    Executa("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (7, 'DESPESAS', 'D')");
    Executa("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (8, 'RECEITAS', 'R')");
    for (const auto& [conta, grupo, ativo] : {std::tuple{3101, 7, 1}, {3102, 7, 1}, {3104, 8, 1}, {3105, 7, 0}}) {
        Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, CODIGO_GRUPO_EMPENHO)"
                " VALUES (:c, :d, :a, :g)",
                {{"c", rtl::Variant(conta)}, {"d", rtl::Variant("EMPENHO " + std::to_string(conta))},
                 {"a", rtl::Variant(ativo)}, {"g", rtl::Variant(grupo)}});
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (:c, 1, :d)",
                {{"c", rtl::Variant(conta)}, {"d", rtl::Variant("CONTA " + std::to_string(conta))}});
    }
    // Material 1101's group names no account: the accounts listed for its family and group.
    Executa("INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO) VALUES (91, 1, 'MANUTENCAO')");
    Executa("UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = 91, CODIGO_GRUPO = 1, APLICACAO_DIRETA = 1"
            " WHERE CODIGO_MATERIAL = 1101");
    for (int conta : {3102, 3104, 3105})
        Executa("INSERT INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPENHO)"
                " VALUES (91, 1, :c)",
                {{"c", rtl::Variant(conta)}});
    for (int objeto : {40, 41, 42}) {
        Executa("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (:o, :d, 1)",
                {{"o", rtl::Variant(objeto)}, {"d", rtl::Variant("OBJETO " + std::to_string(objeto))}});
        Executa("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO SELECT :o, CODIGO_FUNCIONARIO FROM KORVA_RH.FUNCIONARIO"
                " WHERE USERNAME = 'DEMO'",
                {{"o", rtl::Variant(objeto)}});
    }
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)"
            " VALUES (3102, 41)");
    AbreTela(LayoutXmlAnterior::Intermediario, NFe310(), "NFE", [&](Anterior& s) {
        db::MemTable& d = *s.RxMemoryData;
        db::MemTable& t = *s.RxMDistribuicaoCusto;
        ui::GridBandedTableView* v = s.view_Distribuicao;
        std::vector<std::string> lista;
        auto escolhe = [&](const std::string& codigo) {
            runner->OnForm("TF_PesquisaGlobal5", [&, codigo](ui::Form& f) {
                auto& p = static_cast<korva::TF_PesquisaGlobal5&>(f);
                lista.clear();
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) lista.push_back(p.Query->Fields(0).AsString());
                std::sort(lista.begin(), lista.end());
                if (!codigo.empty() && p.Query->Locate(p.Query->Fields(0).FieldName(), {rtl::Variant(codigo)}))
                    ui::Application->UserClick(p.B_OK);
                else
                    f.ModalResult.Set(ui::mrCancel);
            });
        };
        // The own-product button on a direct-application material shows the box.
        Linha(s, "5102", 1, "PC");
        escolhe("1101");
        s.cxGrid1DBBandedTableView1->ClickCellButton(d.RecNo() - 1,
                                                     s.cxGrid1DBBandedTableView1->ColumnByFieldName("ProdutoPara"));
        ASSERT_TRUE(s.GBDistribuicao->Visible());
        if (d.Editing()) d.Post();
        s.BIncluirDistribuicao->Click();
        const int linha = t.RecNo() - 1;
        // Only the active expense accounts the material's group lists.
        escolhe("3102");
        v->ClickCellButton(linha, v->ColumnByFieldName("CodigoContaContabil"));
        EXPECT_EQ(lista, (std::vector<std::string>{"3102"}));
        EXPECT_EQ(t.FieldByName("CodigoContaContabil").AsFloat(), 3102);
        EXPECT_EQ(t.FieldByName("ContaContabil").AsString(), "CONTA 3102");
        // One cost object linked to the account does not narrow the list; two do. F3 is the button.
        escolhe("");
        lista.clear();
        v->SetFocusedColumn(v->ColumnByFieldName("CodigoObjetoCusto"));
        ui::Word f3 = ui::VK_F3;
        s.grdDistribuicao->OnKeyDown(s.grdDistribuicao, f3, 0);
        // The user's cost objects (the demo's 10 and 20 among them), all of them.
        EXPECT_EQ(lista, (std::vector<std::string>{"10", "20", "40", "41", "42"}));
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)"
                " VALUES (3102, 42)");
        escolhe("42");
        v->ClickCellButton(linha, v->ColumnByFieldName("CodigoObjetoCusto"));
        EXPECT_EQ(lista, (std::vector<std::string>{"41", "42"}));
        EXPECT_EQ(t.FieldByName("CodigoObjetoCusto").AsString(), "42");
        EXPECT_EQ(t.FieldByName("ObjetoCusto").AsString(), "OBJETO 42");
    });
}

TEST_F(GradeAnterior, TheRememberedOrdersMergeWithTheListedOnesEachOnce) {
    for (int n : {71, 72})
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, DIRETA)"
                " VALUES (2014, :n, :doc, 0)",
                {{"n", rtl::Variant(n)}, {"doc", rtl::Variant("DOC-" + std::to_string(n))}});
    AbreTela(LayoutXmlAnterior::Intermediario, NFe310(), "NFE", [&](Anterior& s) {
        // Nothing remembered: the memo stays as it is.
        s.Memo_OrdemCompra->Lines = std::vector<std::string>{"2014/71", "  ", "2014/71"};
        s.atualizaListaOrdensCompra();
        EXPECT_EQ(s.Memo_OrdemCompra->Lines.Count(), 3);

        for (const char* o : {"2014/72", "2014/71", "2014/99"}) {
            s.RxMemoryOrdemCompra->Append();
            s.RxMemoryOrdemCompra->FieldByName("NUMERO_ORDEM_COMPRA").SetAsString(o);
            s.RxMemoryOrdemCompra->Post();
        }
        s.atualizaListaOrdensCompra();
        std::vector<std::string> linhas = s.Memo_OrdemCompra->Lines.Items();
        std::sort(linhas.begin(), linhas.end());
        // An order unknown to the register is left out; each known one is
        // listed by the year "/" number the other steps compare.
        EXPECT_EQ(linhas, (std::vector<std::string>{"2014/71", "2014/72"}));
        EXPECT_EQ(s.buscaNumeroOrdem("2014/72"), "2014/72");
        EXPECT_EQ(s.buscaNumeroOrdem("2014"), "");
    });
}

TEST_F(GradeAnterior, TheCellButtonsOfferTheRowsListsAndWriteTheChosenCode) {
    Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, NOME,"
            " OPERACAO) VALUES (3102, 'EX', 'Compra do exterior', 'IMPORTACAO', 'E')");
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, DIRETA)"
            " VALUES (2014, 91, 'OC-91', 0)");
    Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL)"
            " VALUES (2014, 91, 1, 1103)");
    AbreTela(LayoutXmlAnterior::Intermediario, NFe310(), "NFE", [&](Anterior& s) {
        ui::GridBandedTableView* v = s.cxGrid1DBBandedTableView1;
        db::MemTable& d = *s.RxMemoryData;
        // What the search dialog listed (first and second column), and the code the clerk picks.
        std::vector<std::string> lista;
        int abertos = 0;
        auto escolhe = [&](const std::string& codigo) {
            runner->OnForm("TF_PesquisaGlobal5", [&, codigo](ui::Form& f) {
                ++abertos;
                auto& p = static_cast<korva::TF_PesquisaGlobal5&>(f);
                lista.clear();
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    lista.push_back(p.Query->Fields(0).AsString() + "|" +
                                    (p.Query->Fields(1).IsNull() ? "" : p.Query->Fields(1).AsString()));
                if (!codigo.empty() && p.Query->Locate(p.Query->Fields(0).FieldName(), {rtl::Variant(codigo)}))
                    ui::Application->UserClick(p.B_OK);
                else
                    f.ModalResult.Set(ui::mrCancel);
            });
        };
        for (const auto& [de, digito] : {std::pair{"5102", '1'}, {"6102", '2'}, {"7102", '3'}}) {
            SCOPED_TRACE(de);
            Linha(s, de);
            escolhe("");
            v->ClickCellButton(d.RecNo() - 1, v->ColumnByFieldName("CfopPara"));
            ASSERT_FALSE(lista.empty());
            for (const std::string& l : lista) EXPECT_EQ(l[0], digito) << l;
        }
        // The chosen code goes through the field's checks into the row.
        escolhe("3102");
        v->ClickCellButton(d.RecNo() - 1, v->ColumnByFieldName("CfopPara"));
        EXPECT_EQ(d.FieldByName("CfopPara").AsString(), "3102");
        EXPECT_EQ(d.State(), db::dsBrowse);

        // Two orders listed: their materials first, under their year "/" number.
        for (const char* o : {"2014/91", "2014/92"}) s.Memo_OrdemCompra->Lines.Add(o);
        escolhe("");
        v->ClickCellButton(d.RecNo() - 1, v->ColumnByFieldName("ProdutoPara"));
        ASSERT_GT(lista.size(), 1u);
        EXPECT_EQ(lista[0], "1103|2014/91");
        EXPECT_EQ(lista[1].substr(lista[1].find('|')), "|");

        // F3 on a lookup column opens its list; under automatic taxes neither F3 nor the button does.
        abertos = 0;
        escolhe("");
        v->SetFocusedColumn(v->ColumnByFieldName("IcmsPara"));
        ui::Word f3 = ui::VK_F3;
        s.cxGrid1->OnKeyDown(s.cxGrid1, f3, 0);
        EXPECT_EQ(abertos, 1);
        s.vImpostoEntradaAutomatico = true;
        s.cxGrid1->OnKeyDown(s.cxGrid1, f3, 0);
        for (const char* c : {"CfopPara", "IcmsPara", "IpiPara", "CofinsPara"})
            v->ClickCellButton(d.RecNo() - 1, v->ColumnByFieldName(c));
        EXPECT_EQ(abertos, 1);
        // The product, unit and warehouse buttons still open their lists.
        for (const char* c : {"ProdutoPara", "UnidadeMaterial", "CodigoAlmoxarifado"}) {
            escolhe("");
            v->ClickCellButton(d.RecNo() - 1, v->ColumnByFieldName(c));
        }
        EXPECT_EQ(abertos, 4);
        s.vImpostoEntradaAutomatico = false;
    });
    // A CT-e: F3 does nothing.
    anterior->Free();
    anterior = nullptr;
    AbreTela(LayoutXmlAnterior::Intermediario, CTe("2.00"), "CTE", [&](Anterior& s) {
        int abertos = 0;
        runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
            ++abertos;
            f.ModalResult.Set(ui::mrCancel);
        });
        Linha(s, "5352");
        s.cxGrid1DBBandedTableView1->SetFocusedColumn(s.cxGrid1DBBandedTableView1->ColumnByFieldName("CfopPara"));
        ui::Word f3 = ui::VK_F3;
        s.cxGrid1->OnKeyDown(s.cxGrid1, f3, 0);
        EXPECT_EQ(abertos, 0);
    });
}

TEST_F(GradeAnterior, AnOrderChosenInTheSearchIsListedByItsYearAndNumber) {
    // The order's document number is not its year "/" number.
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, DIRETA, CODIGO_FORNECEDOR,"
            " CODIGO_EMPRESA, ENVIADA, APROVADO, CODIGO_INDICE, VALOR_TOTAL) VALUES (2014, 95, 'DOC-95', 1, 9820, 1, 1, 'S', 1, 500)");
    Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL, QUANTIDADE,"
            " QUANTIDADE_RECEBIDA, VALOR_UNITARIO, APROVADO, TIPO_APLICACAO) VALUES (2014, 95, 1, 1101, 5, 0, 100, 1, 'A')");
    AbreTela(LayoutXmlAnterior::Intermediario, NFe310(), "NFE", [&](Anterior& s) {
        db::MemTable& d = *s.RxMemoryData;
        std::vector<Caixa> caixas;
        Linha(s, "5102", 1, "PC");
        EXPECT_FALSE(Digita(s, "ProdutoPara", "1101", caixas));
        EXPECT_EQ(d.FieldByName("AplicacaoDireta").AsInteger(), 0);
        std::vector<std::string> documentos;
        runner->OnForm("TF_PesquisaGlobal", [&](ui::Form& f) {
            auto& p = static_cast<korva::TF_PesquisaGlobal&>(f);
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                documentos.push_back(p.Query->Fields(0).AsString() + "|" + p.Query->Fields(1).AsString());
            p.Query->First();
            ui::Application->UserClick(p.B_OK);
        });
        ui::Application->UserClick(s.B_OrdemCompra);
        EXPECT_EQ(documentos, (std::vector<std::string>{"2014/95|DOC-95"}));
        EXPECT_EQ(s.Memo_OrdemCompra->Lines.Items(), (std::vector<std::string>{"2014/95"}));
        // The listed order steers the row: a direct order whose item is of direct application.
        EXPECT_EQ(s.ordemCompraDireta, 1);
        EXPECT_EQ(d.FieldByName("AplicacaoDireta").AsInteger(), 1);
        runner->OnForm("TF_PesquisaGlobal", [&](ui::Form& f) { f.ModalResult.Set(ui::mrCancel); });
        ui::Application->UserClick(s.B_OrdemCompra);
        EXPECT_EQ(s.Memo_OrdemCompra->Lines.Count(), 1);
    });
}

TEST_F(GradeAnterior, TheFirstGenerationsOrderTabListsTheListedOrdersItems) {
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, DIRETA, CODIGO_FORNECEDOR,"
            " CODIGO_EMPRESA, ENVIADA, APROVADO, CODIGO_INDICE, VALOR_TOTAL) VALUES (2014, 95, 'DOC-95', 0, 9820, 1, 1, 'S', 1, 500)");
    Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL, QUANTIDADE,"
            " QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_TOTAL, UNIDADE, APROVADO)"
            " VALUES (2014, 95, 1, 1103, 2, 0, 50, 100, 'PC', 1)");
    Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL, QUANTIDADE,"
            " QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_TOTAL, UNIDADE, APROVADO)"
            " VALUES (2014, 95, 2, 1101, 4, 0, 100, 400, 'CX', 1)");
    // An order that is not listed: its item stays off the tab.
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, DIRETA)"
            " VALUES (2014, 96, 'DOC-96', 0)");
    Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL, QUANTIDADE,"
            " VALOR_UNITARIO, VALOR_TOTAL, UNIDADE) VALUES (2014, 96, 1, 1102, 1, 10, 10, 'UN')");
    std::string nfe = NFe310();
    for (const auto& [de, para] : {std::pair<std::string, std::string>{"versao=\"3.10\"", "versao=\"2.00\""},
                                   {"<dhEmi>2014-06-02T08:00:00-03:00</dhEmi>", "<dEmi>2014-06-02</dEmi>"}})
        for (size_t p = nfe.find(de); p != std::string::npos; p = nfe.find(de)) nfe.replace(p, de.size(), para);
    AbreTela(LayoutXmlAnterior::Primeiro, nfe, "NFE", [&](Anterior& a) {
        auto& s = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos&>(a);
        EXPECT_TRUE(s.tsItensCompra->TabVisible());
        db::Query& q = *s.qryItensCompra;
        auto itens = [&] {
            std::vector<std::string> r;
            if (!q.Active()) return r;
            for (q.First(); !q.Eof(); q.Next())
                r.push_back(q.FieldByName("ORDEM_COMPRA").AsString() + "|" + q.FieldByName("CODIGO_MATERIAL").AsString() +
                            "|" + q.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString() + "|" +
                            q.FieldByName("VALOR_TOTAL").DisplayText());
            return r;
        };
        Linha(s, "5102", 1, "PC");
        runner->OnForm("TF_PesquisaGlobal", [&](ui::Form& f) {
            auto& p = static_cast<korva::TF_PesquisaGlobal&>(f);
            ASSERT_TRUE(p.Query->Locate(p.Query->Fields(0).FieldName(), {rtl::Variant("2014/95")}));
            ui::Application->UserClick(p.B_OK);
        });
        ui::Application->UserClick(s.B_OrdemCompra);
        EXPECT_EQ(itens(), (std::vector<std::string>{"2014/95|1101|CX|400,00", "2014/95|1103|PC|100,00"}));
        EXPECT_EQ(s.view_ItensCompra->ColumnByFieldName("QUANTIDADE")->Caption, "Qtde Compra");
        ui::Application->UserClick(s.B_LimpaOC);
        EXPECT_TRUE(itens().empty());
    });
}

}  // namespace
}  // namespace anterior_grade
}  // namespace tela_teste
