// "&Importar" on the earlier layouts' screens as a clerk (or the Multi-CTe
// batch) runs it: the checks before anything is written, the checks inside
// the transaction, the invoice header and its items with their taxes, the
// remembered mappings, the payables, the related documents, the hand-over
// to the register and its editor, and the invoice whole or not at all.
// Small CT-e 2.00 and NF-e 3.10 documents written after the published samples.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/U_Transacao.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/faults.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "tests/xmlimport/gravacao_apoio.h"
#include "xmlimport/U_Dados_XML_Novo.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

namespace tela_teste {
// Names of this file's own, apart from the other screen tests batched with it.
namespace anterior_gravacao {
namespace {

using Anterior = korva::TF_Mapeamento_XML_Anterior;
using korva::LayoutXmlAnterior;

const std::string kChaveCTe = "41261128719664000124570010000046021000046023";
const std::string kChaveNFe = "42261145987321000106550010000003101000003100";
const std::string kTransportadora = "28719664000124";

// A CT-e 2.00 of the test carrier from Curitiba to Florianópolis: one
// service component of 250.00 with ICMS 12.
std::string CTe200(const std::string& vTPrest = "250.00", const std::string& infDoc = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"2.00\">\n"
           "  <CTe>\n    <infCte Id=\"CTe" + kChaveCTe + "\" versao=\"2.00\">\n"
           "      <ide>\n        <CFOP>6353</CFOP>\n        <mod>57</mod>\n        <serie>1</serie>\n"
           "        <nCT>4602</nCT>\n        <dhEmi>2026-11-19T10:00:00</dhEmi>\n"
           "        <cMunIni>4106902</cMunIni>\n        <cMunFim>4205407</cMunFim>\n      </ide>\n"
           "      <emit>\n        <CNPJ>" + kTransportadora + "</CNPJ>\n      </emit>\n"
           "      <dest>\n        <CNPJ>11222333000181</CNPJ>\n      </dest>\n"
           "      <vPrest>\n        <vTPrest>" + vTPrest + "</vTPrest>\n        <vRec>" + vTPrest + "</vRec>\n"
           "        <Comp>\n          <xNome>FRETE PESO</xNome>\n          <vComp>" + vTPrest + "</vComp>\n"
           "        </Comp>\n      </vPrest>\n"
           "      <imp><ICMS><ICMS00><CST>00</CST><vBC>" + vTPrest + "</vBC><pICMS>12.00</pICMS><vICMS>30.00</vICMS>"
           "</ICMS00></ICMS></imp>\n"
           "      <infCTeNorm>\n        <infCarga><vCarga>38500.00</vCarga></infCarga>\n" +
           (infDoc.empty() ? std::string() : "        <infDoc>" + infDoc + "</infDoc>\n") +
           "      </infCTeNorm>\n    </infCte>\n  </CTe>\n</cteProc>\n";
}

struct ItemNFe {
    std::string cProd, qCom, vProd, imposto;
};

// An NF-e 3.10 of the demo's supplier 310 with the test's items.
std::string NFe310(const std::vector<ItemNFe>& itens, const std::string& vNF) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\">\n"
                    "  <NFe>\n    <infNFe Id=\"NFe" + kChaveNFe + "\" versao=\"3.10\">\n"
                    "      <ide>\n        <mod>55</mod>\n        <serie>1</serie>\n        <nNF>310</nNF>\n"
                    "        <dhEmi>2026-11-19T08:00:00-03:00</dhEmi>\n      </ide>\n"
                    "      <emit>\n        <CNPJ>45987321000106</CNPJ>\n      </emit>\n"
                    "      <dest>\n        <CNPJ>11222333000181</CNPJ>\n      </dest>\n";
    int n = 0;
    for (const ItemNFe& i : itens) {
        const std::string numero = std::to_string(++n);
        x += "      <det nItem=\"" + numero + "\">\n        <prod>\n          <cProd>" + i.cProd +
             "</cProd>\n          <xProd>ITEM " + numero + "</xProd>\n          <CFOP>5101</CFOP>\n"
             "          <uCom>PC</uCom>\n          <qCom>" + i.qCom + "</qCom>\n          <vProd>" + i.vProd +
             "</vProd>\n        </prod>\n        <imposto>" + i.imposto + "</imposto>\n      </det>\n";
    }
    x += "      <total>\n        <ICMSTot>\n          <vProd>" + vNF + "</vProd>\n          <vNF>" + vNF +
         "</vNF>\n        </ICMSTot>\n      </total>\n      <transp>\n        <modFrete>0</modFrete>\n      </transp>\n";
    return x + "    </infNFe>\n  </NFe>\n</nfeProc>\n";
}

// An IPI group of that CST, base and rate.
std::string Ipi(const std::string& cst, const std::string& vBC, const std::string& pIPI, const std::string& vIPI) {
    return "<IPI><cEnq>999</cEnq><IPITrib><CST>" + cst + "</CST><vBC>" + vBC + "</vBC><pIPI>" + pIPI +
           "</pIPI><vIPI>" + vIPI + "</vIPI></IPITrib></IPI>";
}

class GravacaoAnterior : public TelaTeste {
protected:
    void SetUp() override {
        relogio.SetNow(comandos_teste::Hoje() + rtl::EncodeTime(10, 0, 0, 0));
        rtl::SetClock(&relogio);
        TelaTeste::SetUp();
        Fornecedor(9820, kTransportadora, "TRANSPORTES RODOSUL TESTE", "PR");
        // The category's mappings decide the codes, not the entry-tax rules.
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE,"
                " DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD, LIVRO_FISCAL, CONTABILIZAR, OBRIGATORIO_TITULO_PAGAR)"
                " VALUES (12, 'FRETES SOBRE COMPRAS TESTE', 1, 0, 3, 1, 1, 0)");
        // The carrier's freight service as the category maps it: material, ICMS 000 at 12 %, IPI 003.
        Executa("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE,"
                " CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS,"
                " ALIQUOTA_PIS, ALIQUOTA_COFINS) VALUES (12, 'FRETE PESO', 1004, 'UN', '000', 12, '003', 0, '70', 0, 0)");
        Executa("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA,"
                " CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA) VALUES (-1, 12, 6353, 2352)");
        Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE,"
                " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_PARA) VALUES ('053', 12, '003')");
        for (const auto& [ibge, cidade] : {std::pair{4106902, 9101}, {4205407, 9102}})
            Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)"
                    " VALUES (:c, 'CIDADE TESTE', 'PR', :i)",
                    {{"c", rtl::Variant(cidade)}, {"i", rtl::Variant(ibge)}});
        runner->OnForm(
            "TF_Nota_Entrada_Detalhe_Novo",
            [this](ui::Form& f) {
                ++editorAberto;
                chaveNoEditor = dynamic_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f).SequenceNotaEntradaImportacao;
                f.ModalResult.Set(ui::mrCancel);
            },
            ui::HeadlessRunner::kAlways);
        runner->Answer("Deseja realmente sair", ui::mrYes, ui::HeadlessRunner::kAlways);
    }

    void TearDown() override {
        if (anterior) anterior->Free();
        anterior = nullptr;
        korva::vImportacaoSilenciosa = false;
        TelaTeste::TearDown();
        rtl::ResetClock();
    }

    // The screen of the layout as its caller prepares it, bound to the document.
    Anterior& CriaAnterior(const std::string& xml, const std::string& especie,
                           LayoutXmlAnterior layout = LayoutXmlAnterior::Intermediario) {
        if (anterior) anterior->Free();
        korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(layout, "2.00", registro);
        anterior = dynamic_cast<Anterior*>(&t->Formulario());
        EXPECT_NE(anterior, nullptr);
        t->CodigoEmpresa = 1;
        t->UfEmpresa = "SC";
        t->nChaveAcesso = especie == "CTE" ? kChaveCTe : kChaveNFe;
        t->nEspecie = especie;
        t->CarregaXML(xml);
        t->ExecutaWS(especie);
        return *anterior;
    }

    // The document loaded as its show loads it, the entry date and category
    // given as the clerk gives them; `olha` then runs, and "&Importar" is clicked.
    std::string Importa(const std::string& xml, const std::string& especie, const std::string& categoria,
                        const std::function<void(Anterior&)>& olha = {},
                        LayoutXmlAnterior layout = LayoutXmlAnterior::Intermediario) {
        Anterior& tela = CriaAnterior(xml, especie, layout);
        std::string r = "não mostrada";
        runner->OnForm(tela.ClassName(), [&](ui::Form& f) {
            Anterior& s = dynamic_cast<Anterior&>(f);
            s.edt_Data->Date = comandos_teste::Hoje() - 1;
            s.edt_CategoriaEntrada->Text = categoria;
            try {
                if (categoria != "0") s.edt_CategoriaEntradaExit(&s);
            } catch (const std::exception&) {
                ADD_FAILURE() << "category refused: " << ::testing::PrintToString(runner->MessageTexts());
                throw;
            }
            try {
                if (olha) olha(s);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "preparation failed: " << e.what() << " "
                              << ::testing::PrintToString(runner->MessageTexts());
                throw;
            }
            r = Grava(s);
            if (s.ModalResult() == ui::mrNone) s.ModalResult.Set(ui::mrCancel);
        });
        tela.ShowModal();
        return r;
    }

    static std::string Grava(Anterior& s) {
        try {
            s.B_GravaClick(s.B_Grava);
        } catch (const rtl::EAbort&) {
            return "abandonado";
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    std::string Conta(const std::string& tabela, const std::string& condicao = "1 = 1") {
        return Valor("SELECT COUNT(*) FROM " + tabela + " WHERE " + condicao);
    }

    // What an import leaves behind: invoices, items, payables, remembered codes.
    std::string Rastro() {
        return Conta("KORVA_MAT.NOTA_ENTRADA") + "|" + Conta("KORVA_MAT.ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA NOT IN (SELECT 0 FROM DUAL) AND SEQUENCIAL_NOTA_ENTRADA IN (SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA)") +
               "|" + Conta("KORVA_FIN.TITULO_PAGAR", "SEQUENCIAL_NOTA_ENTRADA IS NOT NULL") + "|" +
               Conta("KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA", "SEQUENCIAL_CATEGORIA_ENTRADA = 12") + "|" +
               Conta("KORVA_MAT.DEPARA_NATUREZA_OPERACAO", "SEQUENCIAL_CATEGORIA_ENTRADA = 12");
    }

    std::string UltimaNota(const std::string& colunas) {
        const auto l = LinhasBanco(*conn, "SELECT " + colunas +
                                              " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA ="
                                              " (SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA)");
        return l.empty() ? std::string() : l.front();
    }
    std::vector<std::string> ItensUltima(const std::string& colunas) {
        return LinhasBanco(*conn, "SELECT " + colunas +
                                      " FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA ="
                                      " (SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA)"
                                      " ORDER BY SEQUENCIAL_ITEM_ENTRADA");
    }

    // Instalments as the clerk adds them: supplier, days after today, value, approval.
    static void Titulo(Anterior& s, int fornecedor, int dias, double valor, const std::string& aprovado = "0") {
        db::MemTable& t = *s.RxMTitulos;
        t.Append();
        t.FieldByName("Fornecedor").SetAsFloat(fornecedor);
        t.FieldByName("DataVencimento").SetAsDateTime(comandos_teste::Hoje() + dias);
        t.FieldByName("Valor").SetAsFloat(valor);
        t.FieldByName("Aprovado").SetAsString(aprovado);
        t.Post();
    }

    rtl::TestClock relogio;
    Anterior* anterior = nullptr;
    int editorAberto = 0;
    double chaveNoEditor = 0;
};

// The clerk's mapping of a grid row: own material, its warehouse and unit, the codes.
struct Mapa {
    int linha;
    std::string material, cfop, icms, ipi, cofins;
    bool agrupa = false;
    double frete = 0;
    bool semIpiDe = false;  // the supplier's document without an IPI group
};

void Mapeia(Anterior& s, const std::vector<Mapa>& mapas) {
    db::MemTable& d = *s.RxMemoryData;
    for (const Mapa& m : mapas) {
        d.SetRecNo(m.linha);
        d.Edit();
        // The material's handling posts the row itself: the next cell puts it back in edit.
        auto edita = [&d] {
            if (d.State() == db::dsBrowse) d.Edit();
        };
        auto escreve = [&](const char* campo, const std::string& valor) {
            edita();
            db::Field& f = d.FieldByName(campo);
            auto valida = f.OnValidate;
            f.OnValidate = nullptr;
            f.SetAsString(valor);
            f.OnValidate = valida;
        };
        escreve("ProdutoPara", m.material);
        escreve("CfopPara", m.cfop);
        escreve("IcmsPara", m.icms);
        escreve("IpiPara", m.ipi);
        escreve("CofinsPara", m.cofins);
        if (m.semIpiDe) escreve("IpiDe", "");
        // The material's own unit, as its fill left it.
        if (d.FieldByName("UnidadeMaterial").AsString().empty()) escreve("UnidadeMaterial", "UN");
        edita();
        d.FieldByName("FatorConversao").SetAsFloat(1);
        edita();
        d.FieldByName("QuantidadeConvertida").SetAsFloat(d.FieldByName("ProdutoQtde").AsFloat());
        edita();
        d.FieldByName("ValorFrete").SetAsFloat(m.frete);
        // The first generation's grid has no "Agrupar Qtde".
        if (db::Field* agrupa = d.FindField("AgruparMaterial")) agrupa->SetAsBoolean(m.agrupa);
        if (d.State() != db::dsBrowse) d.Post();
    }
}

// ---------------------------------------------------------------- before the transaction

TEST_F(GravacaoAnterior, TheFormsChecksRefuseBeforeAnythingIsWrittenWithTheFocusOnTheirEdit) {
    const rtl::TDateTime hoje = comandos_teste::Hoje();
    struct Caso {
        LayoutXmlAnterior layout;
        std::function<void(Anterior&)> prepara;
        std::string mensagem;
        const char* foco;
    } casos[] = {
        {LayoutXmlAnterior::Intermediario, [](Anterior& s) { s.edt_Data->Clear(); },
         " - Operação não realizada! Data Entrada deve ser informada", "edt_Data"},
        {LayoutXmlAnterior::Intermediario, [hoje](Anterior& s) { s.edt_Data->Date = hoje + 1 + 0.1; },
         " - Operação não realizada! Data Entrada não pode ser superior a data atual.", "edt_Data"},
        {LayoutXmlAnterior::Intermediario,
         [](Anterior& s) {
             s.edt_DataEmi->Enabled = true;
             s.edt_DataEmi->Clear();
         },
         " - Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada.",
         "edt_DataEmi"},
        {LayoutXmlAnterior::Intermediario, [](Anterior& s) { s.edt_CategoriaEntrada->Text = "0"; },
         " - Operação não realizada! Categoria de Entrada deve ser informada.", "edt_CategoriaEntrada"},
        // The first generation says the same without the prefix.
        {LayoutXmlAnterior::Primeiro, [](Anterior& s) { s.edt_Data->Clear(); },
         "Operação não realizada! Data Entrada deve ser informada", "edt_Data"},
        {LayoutXmlAnterior::Primeiro, [](Anterior& s) { s.edt_CategoriaEntrada->Text = "0"; },
         "Operação não realizada! Categoria de Entrada deve ser informada.", "edt_CategoriaEntrada"},
    };
    const std::string antes = Rastro();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        runner->ClearRecord();
        std::string foco;
        const std::string r = Importa(CTe200(), "CTE", "12", [&](Anterior& s) {
            c.prepara(s);
            s.edt_DataEmi->Enabled = true;
            ui::Application->UserFocus(s.Memo_OrdemCompra->Visible() ? static_cast<ui::Control*>(s.Memo_OrdemCompra)
                                                                      : s.edt_CategoriaEntrada);
            if (std::string(c.foco) == "edt_CategoriaEntrada") ui::Application->UserFocus(s.edt_Data);
        }, c.layout);
        EXPECT_EQ(r, "abandonado");
        ASSERT_EQ(runner->MessageTexts(), std::vector<std::string>{c.mensagem});
        EXPECT_EQ(runner->Messages().front().Caption, ".:: Informação ::.");
        ASSERT_NE(anterior->ActiveControl(), nullptr);
        EXPECT_EQ(anterior->ActiveControl()->Name(), c.foco);
        EXPECT_EQ(Rastro(), antes);
    }
    // Today, at any hour, is no later than today.
    runner->ClearRecord();
    EXPECT_EQ(Importa(CTe200(), "CTE", "12", [&](Anterior& s) { s.edt_Data->Date = hoje + 0.99; }), "");
    EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA"), "1");
}

// ---------------------------------------------------------------- inside the transaction

TEST_F(GravacaoAnterior, TheGridsChecksRefuseInsideTheTransactionAndLeaveNothing) {
    Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, NOME) SELECT 77, ID_ENTIDADE, 'OUTRO'"
            " FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 9810");
    Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE,"
            " DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD, LIVRO_FISCAL, CONTABILIZAR, OBRIGATORIO_TITULO_PAGAR)"
            " VALUES (13, 'DEVOLUCAO DE FRETE TESTE', 1, 1, 3, 1, 1, 0)");
    Executa("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE,"
            " CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS,"
            " ALIQUOTA_PIS, ALIQUOTA_COFINS) SELECT 13, MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS,"
            " ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS"
            " FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 12");
    for (const char* sql : {"INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO,"
                            " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA)"
                            " VALUES (-2, 13, 6353, 2352)",
                            "INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE,"
                            " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_PARA) VALUES ('053', 13, '003')"})
        Executa(sql);
    auto titulos = [](std::vector<double> valores) {
        return [valores](Anterior& s) {
            s.RxMTitulos->EmptyTable();
            for (double v : valores) Titulo(s, 9820, 30, v);
        };
    };
    auto campo = [](const char* nome, const std::string& valor) {
        return [nome, valor](Anterior& s) {
            db::MemTable& d = *s.RxMemoryData;
            d.First();
            d.Edit();
            db::Field& f = d.FieldByName(nome);
            // Written as the grid leaves it, whatever the cell's own check says.
            auto valida = f.OnValidate;
            f.OnValidate = nullptr;
            f.SetAsString(valor);
            f.OnValidate = valida;
            d.Post();
        };
    };
    const std::string naoRealizada = "Importação não realizada!\r\rOperation aborted";
    struct Caso {
        std::string nome, categoria, total;
        std::function<void(Anterior&)> prepara;
        std::string mensagem, erro;
    } casos[] = {
        {"CFOP vazio", "12", "100.00", campo("CfopPara", ""), " - Existe campo Para do CFOP que deve ser informado.",
         naoRealizada},
        // Of the carrier's scope (an entry from another state), but three digits.
        {"CFOP curto", "12", "100.00", campo("CfopPara", "235"),
         " - O Campo CFOP Para 235 não pode ser menor que 4 dígitos.", naoRealizada},
        {"parcelas 100,40", "12", "100.00", titulos({60.40, 40.00}),
         " - Valor dos Títulos não confere com os itens da nota.", naoRealizada},
        {"parcelas 100,004", "12", "100.00", titulos({60.004, 40.00}), "", ""},
        {"devolução sem cliente", "13", "100.00", {},
         " - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.", naoRealizada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO LIKE '4602-%'");
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        runner->ClearRecord();
        const std::string antes = Rastro();
        const std::string r = Importa(CTe200(c.total), "CTE", c.categoria, c.prepara);
        EXPECT_EQ(r, c.erro);
        if (c.mensagem.empty()) {
            EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA"), "1");
            EXPECT_EQ(LinhasBanco(*conn, "SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO LIKE '4602-%'"
                                         " ORDER BY VALOR"),
                      (std::vector<std::string>{"40", "60"}));
            continue;
        }
        ASSERT_FALSE(runner->MessageTexts().empty());
        EXPECT_EQ(runner->MessageTexts().front(), c.mensagem);
        EXPECT_EQ(Rastro(), antes);
    }
}

TEST_F(GravacaoAnterior, AWriteFailingAtAnyStepLeavesNoRowOfTheInvoiceItsMappingsOrPayables) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 12");
    const std::string antes = Rastro();
    const std::string documentos = Conta("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS");
    const std::string parametros = Conta("KORVA_MAT.PARAMETRO_IMPORT_XML_CTE");
    const std::string doc = "<infNFe><chave>" + kChaveNFe + "</chave></infNFe>";
    int falhas = 0;
    bool gravou = false;
    for (int k = 1; k < 80 && !gravou; ++k) {
        SCOPED_TRACE(k);
        std::string r;
        {
            db::FaultInjector falha(db::Database::Get("Data_Base"));
            r = Importa(CTe200("250.00", doc), "CTE", "12", [&](Anterior& s) {
                s.RxMTitulos->EmptyTable();
                Titulo(s, 9820, 30, 250.00, "1");
                falha.FailWrite(k);
            });
            gravou = falha.Raised() == 0;
        }
        if (gravou) {
            EXPECT_EQ(r, "");
            break;
        }
        ++falhas;
        // The cause follows the box's words, two carriage returns apart.
        EXPECT_EQ(r.rfind("Importação não realizada!\r\r", 0), 0u) << r;
        EXPECT_GT(r.size(), std::string("Importação não realizada!\r\r").size());
        EXPECT_EQ(Rastro(), antes);
        EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"), documentos);
        EXPECT_EQ(Conta("KORVA_MAT.PARAMETRO_IMPORT_XML_CTE"), parametros);
        EXPECT_EQ(editorAberto, 0);
    }
    ASSERT_TRUE(gravou);
    // The header, the item, the memory, the payable and its approval, the related document: each a write that failed once.
    EXPECT_GE(falhas, 6);
    EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA"), "1");
    EXPECT_EQ(Conta("KORVA_FIN.TITULO_PAGAR", "NUMERO_TITULO LIKE '4602-%' AND SITUACAO_APROVACAO = 'A'"), "1");
}

// ---------------------------------------------------------------- the batch's CT-e

TEST_F(GravacaoAnterior, TheBatchSavesACte200WithItsServiceItemAndMemoryAndNoBoxOrEditor) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = 12 WHERE CODIGO_EMPRESA = 1");
    // The batch demands the entry-tax rules; the screen decided its switch at its show, before the entry date.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('20/11/2026', 'DD/MM/YYYY')");
    auto linha = [&](int id, const std::string& chave) {
        std::string x = CTe200();
        x.replace(x.find(kChaveCTe), kChaveCTe.size(), chave);
        Executa("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, INTEGRADO, PROTOCOLO_INTEGRACAO, CTE_NUMERO,"
                " CTE_SERIE, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_FINALIZADO, CTE_XML)"
                " VALUES (:id, 1, :p, 4602, '1', :c, TO_DATE('20/11/2026', 'DD/MM/YYYY'), 'A', 0, :x)",
                {{"id", rtl::Variant(id)}, {"p", rtl::Variant(890000 + id)}, {"c", rtl::Variant(chave)},
                 {"x", rtl::Variant(x)}});
    };
    linha(901, kChaveCTe);
    runner->Strict(true);  // any box shown would fail the test
    ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsMultiCte); });
    ui::Application->UserClick(registro->btnLocaliza);
    ASSERT_TRUE(registro->Q_MultiCTE->Locate("ID_ITEM_MULTICTE", rtl::Variant(901)));
    ui::Application->UserClick(registro->btnImportarMultiCTE);
    EXPECT_EQ(Valor("SELECT NVL(CTE_LOG_ERROS, '-') FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 901"), "-");
    EXPECT_TRUE(runner->Messages().empty()) << ::testing::PrintToString(runner->MessageTexts());
    EXPECT_TRUE(runner->FormsShown().empty()) << ::testing::PrintToString(runner->FormsShown());
    EXPECT_FALSE(korva::vImportacaoSilenciosa);
    EXPECT_EQ(UltimaNota("ESPECIE, TIPO_FRETE, VALOR_SERVICO, TOTAL_PRODUTOS, VALOR_TOTAL, ORIGEM_FRETE, DESTINO_FRETE,"
                         " SITUACAO, IMPORTADA, CODIGO_FORNECEDOR, CHAVE_ACESSO_NFE, SEQUENCIAL_CATEGORIA_ENTRADA"),
              "CTe|C|250|0|250|9101|9102|A|1|9820|" + kChaveCTe + "|12");
    // One service item: the ICMS base is the invoice's total, its value the mapped one (the component's
    // row carries none), not 12 % of the base recomputed.
    EXPECT_EQ(ItensUltima("CODIGO_MATERIAL, QUANTIDADE, VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA,"
                          " ICMS, CREDITA_ICMS, BASE_CALCULO_ICMS, VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_IPI, CREDITA_IPI,"
                          " BASE_CALCULO_IPI, LIBERADO_VALOR_ICMS_NFE"),
              (std::vector<std::string>{"1004|1|250|2352|000|12|1|250|0|003|0|0|1"}));
    // The category remembers the carrier's codes, the empty IPI code under 049, nothing for PIS/COFINS.
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CODIGO_NATUREZA_OPERACAO_DE || '>' || CODIGO_NATUREZA_OPERACAO_PARA"
                                 " FROM KORVA_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 12"),
              (std::vector<std::string>{"6353>2352"}));
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CODIGO_ST_DE || '>' || CODIGO_ST_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA"
                                 " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 12"),
              (std::vector<std::string>{"00>000"}));
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CODIGO_SITUACAO_IPI_DE || '>' || CODIGO_SITUACAO_IPI_PARA"
                                 " FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 12"
                                 " ORDER BY 1"),
              (std::vector<std::string>{"049>003", "053>003"}));
    EXPECT_EQ(Conta("KORVA_MAT.DEPARA_ST_PIS_COFINS", "SEQUENCIAL_CATEGORIA_ENTRADA = 12"), "0");
    EXPECT_EQ(Conta("KORVA_MAT.MATERIAL_FORNECEDOR", "CODIGO_FORNECEDOR = 9820"), "0");
    // The document is stored whole.
    EXPECT_EQ(UltimaNota("LENGTH(ARQUIVO_XML)"), std::to_string(CTe200().size()));
}

// The header's own columns are the current screen's; a species without a
// model is saved under model 0 here, and a CT-e under its own.
TEST_F(GravacaoAnterior, TheHeaderStartsOpenUncheckedImportedWithItsModelAndNoTaxTotals) {
    const std::string colunas =
        "CONFERIDA, SITUACAO, ORIGEM, IMPORTADA, CODIGO_INDICE, NVL(TO_CHAR(SEQUENCIAL_CONDICAO_PAGAMENTO), '-'),"
        " ID_MODELO_DOCUMENTO_EFD, BASE_ICMS + ALIQUOTA_ICMS + VALOR_ICMS + ISENTOS_ICMS + OUTRAS_ICMS + BASE_IPI +"
        " ALIQUOTA_IPI + ISENTOS_IPI + OUTRAS_IPI + VALOR_TRANSFERIDO + COMPLEMENTO + IMPRESSAO_BASE_ICMS +"
        " NECESSITA_AJUSTE_MANUAL + ACERTO_PESSOA_JURIDICA + VALOR_IMPOSTO_IMPORTACAO";
    ASSERT_EQ(Importa(CTe200(), "CTE", "12"), "") << ::testing::PrintToString(runner->MessageTexts());
    EXPECT_EQ(UltimaNota(colunas), "N|A|M|1|1|-|3|0");
    Executa("UPDATE KORVA_FIS.MODELO_DOCUMENTO_EFD SET CODIGO_MODELO_DOCUMENTO = '97' WHERE CODIGO_MODELO_DOCUMENTO = '57'");
    std::string outra = CTe200();
    outra.replace(outra.find("<nCT>4602</nCT>"), 15, "<nCT>4603</nCT>");
    const std::string chave = kChaveCTe.substr(0, 25) + "000004603" + kChaveCTe.substr(34);
    outra.replace(outra.find(kChaveCTe), kChaveCTe.size(), chave);
    ASSERT_EQ(Importa(outra, "CTE", "12"), "") << ::testing::PrintToString(runner->MessageTexts());
    EXPECT_EQ(UltimaNota(colunas), "N|A|M|1|1|-|0|0");
}

// The service item takes the least credit type and base its CFOP lists, and
// no entry-tax rule while the category's mappings decided its codes.
TEST_F(GravacaoAnterior, TheItemTakesItsCfopsCreditTypeAndBaseAndNoRuleWithoutTheRules) {
    for (int tipo : {107, 104})
        Executa("INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP (CODIGO_TIPO_CREDITO, CODIGO_NATUREZA_OPERACAO) VALUES (:t, 2352)",
                {{"t", rtl::Variant(tipo)}});
    Executa("INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP (CODIGO_BASE_CREDITO, CODIGO_NATUREZA_OPERACAO) VALUES (3, 2352)");
    ASSERT_EQ(Importa(CTe200(), "CTE", "12"), "") << ::testing::PrintToString(runner->MessageTexts());
    EXPECT_EQ(ItensUltima("CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO,"
                          " NVL(TO_CHAR(ID_PARAMETRO_IMP_ENT_ICMS), '-') || NVL(TO_CHAR(ID_PARAMETRO_IMP_ENT_IPI), '-') ||"
                          " NVL(TO_CHAR(ID_PARAMETRO_IMP_ENT_PISCOFINS), '-')"),
              (std::vector<std::string>{"2352|104|3|---"}));
}

// The listed orders are delivered by the invoice, and updated by the server
// for an entry before the start of the order closing by period.
TEST_F(GravacaoAnterior, TheListedOrdersAreDeliveredAndUpdatedUntilTheClosingStartDate) {
    for (int numero : {880, 881})
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR,"
                " CODIGO_EMPRESA, ENVIADA, APROVADO, DIRETA, VALOR_TOTAL) VALUES (2026, :n, 9820, 1, 1, 'S', 0, 10)",
                {{"n", rtl::Variant(numero)}});
    // The entry is yesterday's: updated without a start date, not from a start date before it.
    const std::pair<std::string, int> casos[] = {{"NULL", 2}, {"TRUNC(SYSDATE) - 10", 0}};
    for (const auto& [inicio, chamadas] : casos) {
        SCOPED_TRACE(inicio);
        Executa("DELETE FROM KORVA.CHAMADA_PROCEDIMENTO");
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_BAIXA_OC_FECHAMENTO = " + inicio);
        std::string x = CTe200();
        // Each case its own CT-e number: the same one twice would be the same invoice.
        const std::string numero = chamadas ? "4602" : "4603";
        x.replace(x.find("<nCT>4602</nCT>"), 15, "<nCT>" + numero + "</nCT>");
        if (chamadas == 0)
            x.replace(x.find(kChaveCTe), kChaveCTe.size(), "41261128719664000124570010000046031000046020");
        ASSERT_EQ(Importa(x, "CTE", "12", [](Anterior& s) {
                      s.Memo_OrdemCompra->Lines.Add("2026/881");
                      s.Memo_OrdemCompra->Lines.Add("2026/880");
                  }),
                  "")
            << ::testing::PrintToString(runner->MessageTexts());
        const std::string nota = Valor("SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA");
        EXPECT_EQ(LinhasBanco(*conn, "SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE"
                                     " WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota + " ORDER BY 2"),
                  (std::vector<std::string>{"2026|880", "2026|881"}));
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CHAMADA_PROCEDIMENTO WHERE PROCEDIMENTO ="
                        " 'KORVA_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA' AND ARGUMENTO = " + nota),
                  std::to_string(chamadas));
    }
}

TEST_F(GravacaoAnterior, AComponentMappedByHandLeavesItsParametersAtEverySave) {
    Executa("DELETE FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 12");
    auto aMao = [](Anterior& s) {
        Mapeia(s, {{1, "1004", "2352", "000", "003", "70"}});
        s.RxMemoryData->Edit();
        s.RxMemoryData->FieldByName("AliquotaIcms").SetAsFloat(12);
        s.RxMemoryData->Post();
    };
    for (const char* componente : {"FRETE PESO", "PEDAGIO"}) {
        SCOPED_TRACE(componente);
        std::string x = CTe200();
        x.replace(x.find("FRETE PESO"), 10, componente);
        // The same carrier's next CT-e, in the same library load.
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        EXPECT_EQ(Importa(x, "CTE", "12", aMao), "");
        EXPECT_EQ(LinhasBanco(*conn, "SELECT CODIGO_MATERIAL || '|' || CST_ICMS || '|' || ALIQUOTA_ICMS || '|' || CST_IPI"
                                     " || '|' || CST_PIS_COFINS FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE"
                                     " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 12 AND MATERIAL_DESCRICAO_DE = '" +
                                         std::string(componente) + "'"),
                  (std::vector<std::string>{"1004|000|12|003|70"}));
    }
}

// ---------------------------------------------------------------- the NF-e's items

TEST_F(GravacaoAnterior, RowsOfOneMaterialMakeOneItemAndTheSupplierCodeIsRememberedByItsDigits) {
    const std::string ipi0 = Ipi("50", "0.00", "10.00", "0.00");
    struct Caso {
        std::string nome;
        bool agrupa;
        std::string item;
    } casos[] = {
        // Summed value, quantities and taxes; the second row's codes and freight; unit value over the converted
        // quantity; the IPI base of 0 becomes the item's (value plus freight) and 10 % of it the IPI.
        {"somadas", false, "1101|5|5|30|6|1102|000|000|1|33|3,3|3"},
        // A row marked "Agrupar Qtde" gives the item its quantity; the value is still both rows'; the codes and
        // freight are the unmarked row's. The item's unit cost is the editor's, net of the credited IPI.
        {"Agrupar Qtde", true, "1101|3|3|30|9|1101|000|000|1|30|3|0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        const std::string r = Importa(NFe310({{"AB-123", "2.0000", "10.00", ipi0}, {"CD-9", "3.0000", "20.00", ipi0}},
                                             "30.00"),
                                      "NFE", "30", [&](Anterior& s) {
                                          s.RxMTitulos->EmptyTable();
                                          Mapeia(s, {{1, "1101", "1101", "000", "000", "50", false, 0, true},
                                                     {2, "1101", "1102", "000", "000", "50", c.agrupa, 3}});
                                      });
        ASSERT_EQ(r, "") << ::testing::PrintToString(runner->MessageTexts());
        EXPECT_EQ(ItensUltima("CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_CONVERSAO, VALOR_TOTAL, VALOR_UNITARIO,"
                              " CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI, CREDITA_IPI,"
                              " BASE_CALCULO_IPI, VALOR_IPI_NFE, VALOR_FRETE"),
                  (std::vector<std::string>{c.item}));
    }
    // The empty IPI code of the supplier is remembered under 049.
    EXPECT_EQ(Valor("SELECT CODIGO_SITUACAO_IPI_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI"
                    " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30 AND CODIGO_SITUACAO_IPI_DE = '049'"),
              "000");
    // One material keeps one code of the supplier: the later row's replaces the earlier's.
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CODIGO_MATERIAL_FORNECEDOR FROM KORVA_MAT.MATERIAL_FORNECEDOR"
                                 " WHERE CODIGO_FORNECEDOR = 310 AND CODIGO_MATERIAL = 1101"),
              (std::vector<std::string>{"9"}));
    // The supplier's "AB-123" is kept as its digits and maps the next document's row by itself.
    Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
    Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
    ASSERT_EQ(Importa(NFe310({{"AB-123", "3.0000", "30.00", ipi0}}, "30.00"), "NFE", "30",
                      [&](Anterior& s) {
                          s.RxMTitulos->EmptyTable();
                          Mapeia(s, {{1, "1101", "1101", "000", "000", "50"}});
                      }),
              "");
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CODIGO_MATERIAL_FORNECEDOR FROM KORVA_MAT.MATERIAL_FORNECEDOR"
                                 " WHERE CODIGO_FORNECEDOR = 310 AND CODIGO_MATERIAL = 1101"),
              (std::vector<std::string>{"123"}));
    Anterior& s = CriaAnterior(NFe310({{"AB-123", "1.0000", "10.00", ipi0}}, "10.00"), "NFE");
    s.CarregaComoExibida();
    s.edt_Data->Date = comandos_teste::Hoje();
    s.edt_CategoriaEntrada->Text = "30";
    s.edt_CategoriaEntradaExit(&s);
    EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoDe", "ProdutoPara"}), (std::vector<std::string>{"AB-123|1101"}));
}

// ---------------------------------------------------------------- payables and related documents

TEST_F(GravacaoAnterior, PayablesInDueDateOrderWithTheirApprovalAndAnInactiveSupplierStopsThem) {
    auto parcelas = [](Anterior& s) {
        s.RxMTitulos->EmptyTable();
        Titulo(s, 9820, 30, 100.00);
        Titulo(s, 9820, 10, 100.00, "1");
        Titulo(s, 9820, 20, 50.00);
    };
    ASSERT_EQ(Importa(CTe200("250.00"), "CTE", "12", parcelas), "");
    const rtl::TDateTime hoje = comandos_teste::Hoje();
    EXPECT_EQ(LinhasBanco(*conn, "SELECT NUMERO_TITULO, TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY'), VALOR,"
                                 " NVL(SITUACAO_APROVACAO, '-'), ORIGEM, NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_PAGAR"
                                 " WHERE NUMERO_TITULO LIKE '4602-%' ORDER BY NUMERO_TITULO"),
              (std::vector<std::string>{"4602-1|" + rtl::DateToStr(hoje + 10) + "|100|A|M|.",
                                        "4602-2|" + rtl::DateToStr(hoje + 20) + "|50|" +
                                            Valor("SELECT NVL(MAX(SITUACAO_APROVACAO), '-') FROM KORVA_FIN.TITULO_PAGAR"
                                                  " WHERE NUMERO_TITULO = '4602-2'") + "|M|.",
                                        "4602-3|" + rtl::DateToStr(hoje + 30) + "|100|" +
                                            Valor("SELECT NVL(MAX(SITUACAO_APROVACAO), '-') FROM KORVA_FIN.TITULO_PAGAR"
                                                  " WHERE NUMERO_TITULO = '4602-3'") + "|M|."}));
    EXPECT_NE(Valor("SELECT SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '4602-3'"), "A");

    // The carrier inactive since: the save stops at the first instalment and keeps none.
    Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO LIKE '4602-%'");
    Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
    Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 9820");
    runner->ClearRecord();
    const std::string r = Importa(CTe200("250.00"), "CTE", "12", [&](Anterior& s) {
        parcelas(s);
        // The invoice's party is another, active supplier; only the instalments' is inactive.
        s.IdEntidade = 9810;
    });
    EXPECT_EQ(r, "Importação não realizada!\r\rOperation aborted");
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{
                  "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "});
    EXPECT_EQ(Conta("KORVA_FIN.TITULO_PAGAR", "NUMERO_TITULO LIKE '4602-%'"), "0");
    EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA"), "0");
}

TEST_F(GravacaoAnterior, TheRelatedDocumentsOfACteByWhatTheyAreFound) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 12");
    const std::string entrada = "42261111444777000161550010000000011000000011";
    const std::string saida = "42261111222333000181550010000000021000000021";
    const std::string nenhuma = "42261111222333000181550010000000031000000031";
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, TIPO_DOCUMENTO,"
            " SEQUENCIAL_NOTA, NUMERO_DOCUMENTO, SERIE) VALUES (-1, 1, :c, 0, 501, 1, '1')",
            {{"c", rtl::Variant(entrada)}});
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, TIPO_DOCUMENTO,"
            " SEQUENCIAL_NOTA, NUMERO_DOCUMENTO, SERIE) VALUES (-2, 1, :c, 1, 602, 2, '1')",
            {{"c", rtl::Variant(saida)}});
    Executa("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, NUMERO, SERIE, ESPECIE, DATA_EMISSAO,"
            " VALOR_TOTAL) VALUES (-7, 77, '2', 'NFP', TO_DATE('10/11/2026', 'DD/MM/YYYY'), 1500)");
    const std::string docs = "<infNF><mod>04</mod><serie>2</serie><nDoc>77</nDoc><dEmi>2026-11-10</dEmi>"
                             "<vNF>1500.00</vNF></infNF>"
                             "<infNF><mod>04</mod><serie>2</serie><nDoc>78</nDoc><dEmi>2026-11-10</dEmi>"
                             "<vNF>0</vNF></infNF>"
                             "<infNFe><chave>" + entrada + "</chave></infNFe><infNFe><chave>" + saida +
                             "</chave></infNFe><infNFe><chave>" + nenhuma + "</chave></infNFe>";
    ASSERT_EQ(Importa(CTe200("250.00", docs), "CTE", "12"), "");
    EXPECT_EQ(LinhasBanco(*conn, "SELECT TIPO, NVL(ESPECIE, '-'), NVL(TO_CHAR(NOTA_ENTRADA_RELACIONADA), '-'),"
                                 " NVL(TO_CHAR(NOTA_SAIDA_RELACIONADA), '-'), NVL(TO_CHAR(ID_NOTA_FISCAL_PRODUTOR), '-'),"
                                 " NVL(CHAVE_ACESSO, '-'), NVL(TO_CHAR(NUMERO_DOCUMENTO), '-')"
                                 " FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS ORDER BY ID_NOTA_ENTRADA_DOCUMENTOS"),
              (std::vector<std::string>{"R|NFP|-|-|-7|-|-", "I|NFP|-|-|-|-|78",
                                        "E|NFE|501|-|-|" + entrada + "|-", "S|NFE|-|602|-|" + saida + "|-",
                                        "I|-|-|-|-|-|-"}));
}

// ---------------------------------------------------------------- the clerk's save and the hand-over

// The first generation's save of an NF-e: the invoice and its item, the
// server's tax rows of the item, the document kept whole, and its plain
// success box.
TEST_F(GravacaoAnterior, TheFirstGenerationSavesAnNfeWithItsServerMadeTaxRows) {
    // A supplier of the company's state, its CNPJ kept formatted: the first
    // generation finds it by the issuer's digits and lists the in-state natures.
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET UF = 'SC' WHERE CODIGO_FORNECEDOR = 310");
    ASSERT_EQ(Valor("SELECT CGC FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 310"), "45.987.321/0001-06");
    const std::string xml = NFe310({{"LUV-1", "4.0000", "40.00", Ipi("50", "40.00", "10.00", "4.00")}}, "44.00");
    const std::string r = Importa(xml, "NFE", "30", [&](Anterior& s) {
        s.RxMTitulos->EmptyTable();
        Mapeia(s, {{1, "1101", "1101", "000", "000", "50"}});
    }, LayoutXmlAnterior::Primeiro);
    ASSERT_EQ(r, "") << ::testing::PrintToString(runner->MessageTexts());
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Dados Importados com sucesso."});
    EXPECT_EQ(UltimaNota("NOTA_ENTRADA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, CHAVE_ACESSO_NFE"),
              "310|310|30|" + kChaveNFe);
    EXPECT_EQ(ItensUltima("CODIGO_MATERIAL, QUANTIDADE, VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO"),
              (std::vector<std::string>{"1101|4|40|1101"}));
    const std::string nota = Valor("SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA");
    EXPECT_NE(Conta("KORVA_MAT.TRIBUTACAO_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA = " + nota), "0");
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota), xml);
    // It closes on its box: no editor opens.
    EXPECT_EQ(editorAberto, 0);
    EXPECT_EQ(anterior->ModalResult(), ui::mrOk);
    EXPECT_FALSE(korva::vImportacaoSilenciosa);
}

TEST_F(GravacaoAnterior, TheClerksSaveOpensTheEditorOnTheNewInvoiceInsideTheHostsTransaction) {
    db::Database& base = db::Database::Get("Data_Base");
    base.StartTransaction();
    ASSERT_EQ(Importa(CTe200("250.00"), "CTE", "12"), "");
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Documento 4602 - Dados Importados com sucesso."});
    EXPECT_EQ(editorAberto, 1);
    const std::string chave = Valor("SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA");
    EXPECT_EQ(rtl::FormatFloat("0", chaveNoEditor), chave);
    EXPECT_EQ(registro->Q_Nota_Entrada->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsString(), chave);
    EXPECT_FALSE(korva::vImportacaoSilenciosa);
    EXPECT_EQ(anterior->ModalResult(), ui::mrOk);
    // The host's transaction is still the host's: its rollback takes the invoice back.
    ASSERT_TRUE(base.InTransaction());
    base.Rollback();
    EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA"), "0");
}

// A CT-e the source dialog read from a folder is moved into the backup
// folder by the save that makes its invoice; a save refused leaves it there.
TEST_F(GravacaoAnterior, TheSaveMovesACteReadFromAFolderIntoTheBackupFolder) {
    namespace fs = std::filesystem;
    korva::TF_Dados_XML_Novo* d = korva::F_Dados_XML_Novo;
    ASSERT_NE(d, nullptr);
    const fs::path raiz = fs::temp_directory_path() / ("korva-anterior-pasta-" + std::to_string(::getpid()));
    const fs::path origem = raiz / "entrada", backup = raiz / "lidos";
    fs::create_directories(origem);
    fs::create_directories(backup);
    const std::string nome = "cte_" + kChaveCTe + ".xml", xml = CTe200("250.00");
    rtl::WriteFileBytes((origem / nome).string(), xml);
    // What the dialog's folder import leaves: CT-e from a folder, the folders and the file.
    d->RGPTIPO->ItemIndex = 1;
    d->RGTipoImportacao->ItemIndex = 1;
    d->CaminhoChaveAcesso = origem.string();
    d->CaminhoChaveAcessoBackup = backup.string();
    d->ArquivoChaveAcesso = nome;
    d->TextoXmlImportado = xml;
    // A category refused before anything is written: the file stays.
    EXPECT_EQ(Importa(xml, "CTE", "12", [](Anterior& s) { s.edt_CategoriaEntrada->Text = "0"; }), "abandonado");
    EXPECT_TRUE(fs::exists(origem / nome));
    EXPECT_FALSE(fs::exists(backup / nome));
    runner->ClearRecord();
    ASSERT_EQ(Importa(xml, "CTE", "12"), "");
    EXPECT_FALSE(fs::exists(origem / nome));
    EXPECT_EQ(rtl::ReadFileBytes((backup / nome).string()), xml);
    d->ArquivoChaveAcesso.clear();
    std::error_code ec;
    fs::remove_all(raiz, ec);
}

}  // namespace
}  // namespace anterior_gravacao
}  // namespace tela_teste
