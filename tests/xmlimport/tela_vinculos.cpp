// What the import links to before it is saved, as a clerk meets it: a linked
// purchase order spreading a direct-application item over its cost rows, the
// save's share of each group, the rows the clerk includes and their value
// check, the freight account of the category, and the contract instalment's
// due date against the entry date.
#include <string>
#include <vector>

#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "tests/xmlimport/tela_apoio.h"

namespace tela_teste {
namespace {

class Vinculos : public TelaTeste {
protected:
    void SetUp() override {
        TelaTeste::SetUp();
        Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
                " VALUES (9810, 'P-1', 1101)");
        Executa("UPDATE KORVA_MAT.MATERIAL SET APLICACAO_DIRETA = 1 WHERE CODIGO_MATERIAL = 1101");
        Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (9101, 'MANUTENÇÃO')");
        Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (9102, 'LIMPEZA')");
    }

    // A direct order of the supplier with one item of material 1101 charged
    // to the cost rows given.
    void Ordem(const std::vector<std::pair<int, double>>& custos, int direta = 1) {
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR,"
                " CODIGO_EMPRESA, ENVIADA, APROVADO, DIRETA, CODIGO_EMPENHO, VALOR_TOTAL)"
                " VALUES (2026, 500, 9810, 1, 1, 'S', :d, 9101, 10)",
                {{"d", rtl::Variant(direta)}});
        Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL,"
                " QUANTIDADE, QUANTIDADE_RECEBIDA, APROVADO, VALOR_TOTAL, ID_ITEM_COMPRA, APLICACAO_DIRETA)"
                " VALUES (2026, 500, 1, 1101, 1, 0, 1, 10, 7001, 1)");
        int id = 0;
        for (const auto& [empenho, valor] : custos)
            Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO,"
                    " VALOR) VALUES (:i, 7001, :e, :v)",
                    {{"i", rtl::Variant(++id)}, {"e", rtl::Variant(empenho)}, {"v", rtl::Variant(valor)}});
    }

    void Mapeia(const std::string& valor, const std::function<void(Tela&)>& olha, const std::string& categoria = "30") {
        std::string x = NFe("2026-11-18T10:00:00-03:00", valor);
        x.insert(x.find("      <total>"),
                 "      <det nItem=\"1\"><prod><cProd>P-1</cProd><xProd>ITEM</xProd><CFOP>5102</CFOP><uCom>PC</uCom>"
                 "<qCom>1</qCom><vUnCom>" +
                     valor + "</vUnCom><vProd>" + valor + "</vProd></prod><imposto/></det>\n");
        Cria(x, "NFE");
        Mostra([&](Tela& s) {
            s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
            s.edt_CategoriaEntrada->Text = categoria;
            s.edt_CategoriaEntradaExit(&s);
            olha(s);
        });
    }

    static std::vector<std::string> Distribuicao(Tela& s) {
        s.RxMDistribuicaoCusto->SetFiltered(false);
        return Linhas(*s.RxMDistribuicaoCusto, {"CodigoContaContabil", "ContaContabil", "Valor"});
    }
};

TEST_F(Vinculos, ALinkedOrderSpreadsTheDirectItemOverItsCostRows) {
    Ordem({{9101, 4}, {9102, 6}});
    Mapeia("10.25", [this](Tela& s) {
        ASSERT_TRUE(s.gbOrdemCompra->Visible());
        ASSERT_EQ(s.RxMemoryData->FieldByName("ProdutoPara").AsString(), "1101");
        s.AdicionaOrdem("2026/500");
        EXPECT_EQ(s.Memo_OrdemCompra->Lines.Count(), 1);
        EXPECT_EQ(s.Memo_OrdemCompra->Lines[0], "2026/500");
        EXPECT_EQ(s.ordemCompraDireta, 1);
        // Order mode: each cost row at its own value.
        EXPECT_EQ(Distribuicao(s), (std::vector<std::string>{"9101|MANUTENÇÃO|4,00", "9102|LIMPEZA|6,00"}));
        EXPECT_TRUE(s.GBDistribuicao->Visible());

        // The save's default: each group's share of the item's value, halves to even.
        s.RxMDistribuicaoCusto->EmptyTable();
        Executa("UPDATE KORVA_MAT.ITEM_COMPRA_CUSTO SET VALOR = 5");
        s.DistribuicaoPadraoOrdens();
        EXPECT_EQ(Distribuicao(s), (std::vector<std::string>{"9101|MANUTENÇÃO|5,12", "9102|LIMPEZA|5,12"}));
        // Rows already present keep the default away.
        s.DistribuicaoPadraoOrdens();
        EXPECT_EQ(s.RxMDistribuicaoCusto->RecordCount(), 2);

        // The order deleted: the memo follows.
        runner->Answer("Confirma exclusão do registro selecionado?", ui::mrYes);
        s.b_exclui_ordem->Click();
        EXPECT_EQ(s.Memo_OrdemCompra->Lines.Count(), 0);
        s.verificaOrdemCompraDireta();
        EXPECT_EQ(s.ordemCompraDireta, 0);
    });
}

TEST_F(Vinculos, AnIncludedRowNeedsAValueOnceItHasAnAccount) {
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (3101, 1, 'DESPESAS GERAIS')");
    Mapeia("10.25", [](Tela& s) {
        s.BIncluirDistribuicao->Click();
        db::MemTable& t = *s.RxMDistribuicaoCusto;
        ASSERT_EQ(t.RecordCount(), 1);
        EXPECT_EQ(t.FieldByName("Valor").AsFloat(), 0);
        EXPECT_EQ(t.FieldByName("ProdutoPara").AsString(), "1101");
        t.Edit();
        t.FieldByName("CodigoContaContabil").SetAsFloat(3101);
        EXPECT_EQ(t.FieldByName("ContaContabil").AsString(), "DESPESAS GERAIS");
        try {
            t.Post();
            ADD_FAILURE() << "posted without a value";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message, "É necessário informar o Valor! ");
        }
        t.FieldByName("Valor").SetAsFloat(10.25);
        t.Post();
        // An unknown account is refused with its box; the row keeps the old one.
        t.Edit();
        EXPECT_THROW(t.FieldByName("CodigoContaContabil").SetAsFloat(3999), rtl::EAbort);
        t.Cancel();
        EXPECT_EQ(t.FieldByName("CodigoContaContabil").AsFloat(), 3101);
        s.BExcluirDistribuicao->Click();
        EXPECT_TRUE(t.IsEmpty());
    });
}

TEST_F(Vinculos, TripExpensesAndFreightDefaults) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_DESPESA_VIAGEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    // The row is typed in the trip dialog, which shows what is left of the
    // product; leaving it with "Sair" leaves no row.
    Mapeia("10.25", [this](Tela& s) {
        bool aberto = false;
        double aDistribuir = -1;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3", [&](ui::Form& f) {
            aberto = true;
            aDistribuir = s.RxMDistribuicaoCusto->FieldByName("A_DISTRIBUIR").AsFloat();
            ui::Application->UserClick(static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3&>(f).B_Sair);
        });
        s.BIncluirDistribuicaoClick();
        EXPECT_TRUE(aberto);
        EXPECT_DOUBLE_EQ(aDistribuir, s.RxMemoryData->FieldByName("ProdutoValorLiquido").AsFloat());
        EXPECT_TRUE(s.RxMDistribuicaoCusto->IsEmpty());
    });
    tela->Free();
    tela = nullptr;
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_DESPESA_VIAGEM = 0, FRETE = 1, EMPENHO_FRETE = 9102,"
            " OBJETO_CUSTO_FRETE = NULL WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    Mapeia("10.25", [](Tela& s) {
        s.DistribuicaoFrete();
        ASSERT_EQ(s.RxMDistribuicaoCusto->RecordCount(), 1);
        EXPECT_EQ(s.RxMDistribuicaoCusto->FieldByName("CodigoContaContabil").AsFloat(), 9102);
        EXPECT_DOUBLE_EQ(s.RxMDistribuicaoCusto->FieldByName("Valor").AsFloat(),
                         s.RxMemoryData->FieldByName("ProdutoValorLiquido").AsFloat());
        s.DistribuicaoFrete();
        EXPECT_EQ(s.RxMDistribuicaoCusto->RecordCount(), 1);
    });
}

TEST_F(Vinculos, AContractInstalmentIsDueOnOrAfterTheEntryDate) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTRATO_DESPESA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    Executa("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (44, 'LIMPEZA ANUAL', 9810)");
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
            " DATA_EMISSAO, DATA_VENCIMENTO, NUMERO_TITULO, VALOR, ID_CONTRATO)"
            " VALUES (88001, 1, 9810, TO_DATE('01/11/2026', 'DD/MM/YYYY'), TO_DATE('19/11/2026', 'DD/MM/YYYY'),"
            " 'CT-3', 1500, 44)");
    Mapeia("10.25", [this](Tela& s) {
        ASSERT_TRUE(s.gbContratoDespesas->Visible());
        s.edtContrato->Text = "44";
        s.edtContratoExit();
        EXPECT_EQ(s.txtContrato->Caption(), "LIMPEZA ANUAL");
        // A number that is no instalment changes nothing.
        s.edtParcela->Text = "CT-9";
        s.edtParcelaExit();
        EXPECT_EQ(s.edtValorContrato->Text(), "");
        EXPECT_EQ(s.edtParcela->Text(), "CT-9");
        s.edtParcela->Text = "CT-3";
        s.edtParcelaExit();
        EXPECT_EQ(s.NumeroTitulo, "CT-3");
        EXPECT_EQ(s.edtValorContrato->Text(), "1.500,00");
        EXPECT_EQ(static_cast<long>(s.edtDataVencimento->Date()), static_cast<long>(rtl::EncodeDate(2026, 11, 19)));
        EXPECT_TRUE(s.edtDataVencimentoExit());
        s.edtDataVencimento->Date = rtl::EncodeDate(2026, 11, 18);
        EXPECT_FALSE(s.edtDataVencimentoExit());
        ASSERT_FALSE(runner->Messages().empty());
        EXPECT_EQ(runner->Messages().back().Text,
                  "Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do "
                  "título do contrato!");
    });
}

}  // namespace
}  // namespace tela_teste
