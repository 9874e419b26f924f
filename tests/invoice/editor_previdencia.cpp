// The social-security retention of a service item as a clerk fills the tab
// "Previdência": the tax type's rates (the gross-revenue one for a supplier
// that pays on its revenue), the base proposed when the retention is
// switched on, the server's retentions, the totals less the processes, and
// the process dialog's rows.
#include <string>
#include <vector>

#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

class Previdencia : public ItemNovo {
protected:
    void SetUp() override {
        ItemNovo::SetUp();
        Pais(55);
        Executa("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA,"
                " REINF_RETENCAO_PREVIDENCIARIA, REINF_ALIQUOTA_PRINCIPAL, REINF_ALIQUOTA_CPRB, REINF_ALIQUOTA_15_ANOS,"
                " REINF_ALIQUOTA_20_ANOS, REINF_ALIQUOTA_25_ANOS, PERMITIR_ALIQUOTAS_DIVERSAS)"
                " VALUES (901, 'INSS RETIDO', 1, 1, 11, 3.5, 4, 3, 2, 0)");
        // Not a retention type: never offered.
        Executa("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA,"
                " REINF_RETENCAO_PREVIDENCIARIA) VALUES (902, 'OUTRO', 1, 0)");
        NovaNota(Nota(9901, 991));
        Item(990101, 9901);
        // Goods 1000 (100 at 10) with the invoice's expenses 50 and discount 100 all on this item.
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 1000, DESPESAS_ACESSORIAS = 50, DESCONTOS = 100"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = 9901");
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 100, QUANTIDADE_CONVERSAO = 100,"
                " VALOR_MERCADORIA = 1000, VALOR_TOTAL = 1000, DESPESAS_ACESSORIAS = 50, DESCONTO_NOTA = 100,"
                " PREV_BASE_CALCULO = 0, PREV_POSSUI_CONTRIBUICAO = 0");
    }
    void ReceitaBruta(const rtl::Variant& flag) {
        Executa("UPDATE KORVA_MAT.FORNECEDOR SET PREVIDENCIA_SOBRE_RECEITA_BRU = :f WHERE CODIGO_FORNECEDOR = 301",
                {{"f", flag}});
    }
    static void Sai(ui::Control* campo, const std::string& texto, ui::Control* proximo) {
        DigitaCampo(campo, texto, proximo);
    }
};

TEST_F(Previdencia, TheTotalsSubtractTheSubcontractedAndTheProcessesAndMayGoNegative) {
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET PREV_RETENCAO_PRINCIPAL = 100, PREV_RETENCAO_SUBCONTRATADO = 30,"
            " PREV_RETENCAO_ADICIONAL = 10");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, SEQUENCIAL_ITEM_ENTRADA, TIPO, VALOR)"
            " VALUES (11, 990101, 'P', 20)");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, SEQUENCIAL_ITEM_ENTRADA, TIPO, VALOR)"
            " VALUES (12, 990101, 'A', 15)");
    NoItem(9901, 991, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_PRINCIPAL"), 50);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_ADICIONAL"), -5);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_GERAL"), 45);
        item.Cancel();
    });
}

TEST_F(Previdencia, SwitchingOnProposesTheBaseFromTheItemsShares) {
    struct Caso {
        bool semDesconto;
        double baseAntes, esperado;
    };
    for (const Caso& c : {Caso{false, 0, 950}, Caso{true, 0, 1050}, Caso{false, 700, 700}}) {
        SCOPED_TRACE(c.esperado);
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET PREV_BASE_CALCULO = :b, PREV_POSSUI_CONTRIBUICAO = 0,"
                " NAO_CONSIDERA_DESCONTO = :n",
                {{"b", rtl::Variant(c.baseAntes)}, {"n", rtl::Variant(c.semDesconto ? 1.0 : 0.0)}});
        NoItem(9901, 991, 990101, [&](Editor&, ItemEditor& i) {
            db::Dataset& item = *i.MainTable;
            i.PageControl4->ActivePage = i.tbPrevidencia;
            EXPECT_FALSE(i.edtPrevBaseCalculo->Enabled());
            EXPECT_EQ(i.cbNaoConsideraDesconto->Checked(), c.semDesconto);
            ui::Application->UserClick(i.chkPossuiContribuicao);
            EXPECT_DOUBLE_EQ(Num(item, "PREV_POSSUI_CONTRIBUICAO"), 1);
            EXPECT_DOUBLE_EQ(Num(item, "PREV_BASE_CALCULO"), c.esperado);
            EXPECT_TRUE(i.edtPrevBaseCalculo->Enabled());
            EXPECT_TRUE(i.chkLiberaRetencaoPrincipal->Enabled());
            item.Cancel();
        });
    }
}

TEST_F(Previdencia, TheTaxTypeBringsTheRatesAndTheServerTheRetentions) {
    struct Caso {
        rtl::Variant receitaBruta;
        double aliquota, principal;
    };
    for (const Caso& c :
         {Caso{rtl::Variant(1.0), 3.5, 35}, Caso{rtl::Variant(0.0), 11, 110}, Caso{rtl::Null(), 11, 110}}) {
        SCOPED_TRACE(c.aliquota);
        ReceitaBruta(c.receitaBruta);
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET PREV_POSSUI_CONTRIBUICAO = 1, PREV_BASE_CALCULO = 1000,"
                " PREV_BASE_15_ANOS = 100, PREV_BASE_20_ANOS = 200, PREV_BASE_25_ANOS = 300,"
                " PREV_RETENCAO_SUBCONTRATADO = NULL, CODIGO_TIPO_IMPOSTO = NULL");
        NoItem(9901, 991, 990101, [&](Editor&, ItemEditor& i) {
            db::Dataset& item = *i.MainTable;
            i.PageControl4->ActivePage = i.tbPrevidencia;
            Sai(i.edtTipoImposto, "901", i.edtTipoServico);
            EXPECT_EQ(item.FieldByName("DESCRICAO_TIPO_IMPOSTO").AsString(), "INSS RETIDO");
            EXPECT_DOUBLE_EQ(Num(item, "PREV_ALIQUOTA"), c.aliquota);
            EXPECT_DOUBLE_EQ(Num(item, "PREV_RETENCAO_PRINCIPAL"), c.principal);
            // 100 x 4 % + 200 x 3 % + 300 x 2 %.
            EXPECT_DOUBLE_EQ(Num(item, "PREV_RETENCAO_ADICIONAL"), 16);
            EXPECT_FALSE(item.FieldByName("PREV_RETENCAO_SUBCONTRATADO").IsNull());
            EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_GERAL"), c.principal + 16);
            EXPECT_TRUE(i.edtPrincipalAliq->ReadOnly());
            item.Cancel();
        });
    }
}

TEST_F(Previdencia, AnUnknownTypeOrServiceIsRefusedAndAnUnlockedRetentionStays) {
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET PREV_POSSUI_CONTRIBUICAO = 1, PREV_BASE_CALCULO = 1000,"
            " CODIGO_TIPO_IMPOSTO = 901, PREV_ALIQUOTA = 11, PREV_RETENCAO_PRINCIPAL = 110");
    NoItem(9901, 991, 990101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        i.PageControl4->ActivePage = i.tbPrevidencia;
        Sai(i.edtTipoImposto, "902", i.edtTipoServico);
        EXPECT_TRUE(item.FieldByName("DESCRICAO_TIPO_IMPOSTO").IsNull());
        EXPECT_EQ(i.ActiveControl(), i.edtTipoImposto);
        item.FieldByName("CODIGO_TIPO_IMPOSTO").SetAsFloat(901);
        Sai(i.edtTipoServico, "999999", i.edtPrevBaseCalculo);
        EXPECT_TRUE(item.FieldByName("DESCRICAO_TIPO_SERVICO").IsNull());
        EXPECT_EQ(i.ActiveControl(), i.edtTipoServico);
        item.FieldByName("CODIGO_TIPO_SERVICO").Clear();
        // The principal retention unlocked: a new base leaves it as typed, the totals follow it.
        ui::Application->UserClick(i.chkLiberaRetencaoPrincipal);
        EXPECT_FALSE(i.edtPrincipalRetApurada->ReadOnly());
        Escreve(item, "PREV_RETENCAO_PRINCIPAL", 99);
        Escreve(item, "PREV_BASE_CALCULO", 2000);
        i.edtPrevBaseCalculoExit(i.edtPrevBaseCalculo);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_RETENCAO_PRINCIPAL"), 99);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_TOTAL_PRINCIPAL"), 99);
        // Unticking computes it again.
        ui::Application->UserClick(i.chkLiberaRetencaoPrincipal);
        EXPECT_DOUBLE_EQ(Num(item, "PREV_RETENCAO_PRINCIPAL"), 220);
        item.Cancel();
    });
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{
                  "Código tipo imposto informado não foi encontrado.\r Verifique o cadastro de Tipo Imposto!",
                  "Código tipo serviço informado não foi encontrado."}));
}

// With the retention ticked the item is declared by tax and service type: a
// save without either stays on screen with nothing stored.
TEST_F(Previdencia, ARetainedItemWithoutTaxOrServiceTypeIsNotSaved) {
    constexpr const char* kExige =
        "Atenção! Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço do item da Nota de Entrada!";
    struct Caso {
        rtl::Variant tipoImposto, tipoServico;
    };
    for (const Caso& c : {Caso{rtl::Null(), rtl::Variant(17.0)}, Caso{rtl::Variant(901.0), rtl::Null()}}) {
        SCOPED_TRACE(c.tipoImposto.AsString() + "/" + c.tipoServico.AsString());
        runner->ClearRecord();
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET PREV_POSSUI_CONTRIBUICAO = 1, PREV_BASE_CALCULO = 1000,"
                " CODIGO_TIPO_IMPOSTO = :i, CODIGO_TIPO_SERVICO = :s, VALOR_FRETE = 0",
                {{"i", c.tipoImposto}, {"s", c.tipoServico}});
        NoItem(9901, 991, 990101, [&](Editor&, ItemEditor& i) {
            i.PageControl4->ActivePage = i.tbPrevidencia;
            Escreve(*i.MainTable, "VALOR_FRETE", 7);
            ui::Application->UserClick(i.B_Grava);
            EXPECT_TRUE(i.Visible());
            EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{kExige});
            i.MainTable->Cancel();
        });
        EXPECT_EQ(Valor("SELECT VALOR_FRETE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 990101"), "0");
    }
}

TEST_F(Previdencia, TheProcessDialogRefusesAProcessWithoutAmountAndCommitsEachRow) {
    Executa("INSERT INTO KORVA_FIS.REINF_PROCESSO (ID_REINF_PROCESSO, NUMERO_PROCESSO, CODIGO_TIPO_PROCESSO,"
            " CODIGO_EMPRESA) VALUES (71, '12345678901234567890', 2, 1)");
    Executa("INSERT INTO KORVA_FIS.REINF_PROCESSO_SUSPENSAO (ID_REINF_PROCESSO_SUSPENSAO, ID_REINF_PROCESSO,"
            " CODIGO_SUSPENSAO, CODIGO_INDICATIVO_SUSPENSAO) VALUES (72, 71, '1', '01')");
    korva::TF_Nota_Entrada_Detalhe_Item_Processos d(nullptr, 990101, "P", 1);
    d.FormShow(&d);
    db::Query& q = *d.qryItemProcesso;
    ASSERT_TRUE(q.Active());
    // A process without amount is refused.
    q.Append();
    q.FieldByName("ID_REINF_PROCESSO_SUSPENSAO").SetAsFloat(72);
    q.FieldByName("NUMERO_PROCESSO").SetAsString("12345678901234567890");
    q.FieldByName("VALOR").SetAsFloat(0);
    EXPECT_THROW(q.Post(), rtl::EAbort);
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"O valor retido não foi informado"});
    // With its amount the row is written and committed at once.
    q.FieldByName("VALOR").SetAsFloat(20);
    q.Post();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO WHERE SEQUENCIAL_ITEM_ENTRADA = 990101"
                    " AND TIPO = 'P' AND VALOR = 20"),
              "1");
    EXPECT_FALSE(conn->InTransaction());
    // A row with neither process nor amount may be kept.
    q.Append();
    EXPECT_NO_THROW(q.Post());
    EXPECT_DOUBLE_EQ(d.valorTotalDosProcessos(), 20);
    // Deleting asks first; "No" keeps the row.
    q.First();
    runner->Answer("Confirma a exclusão do processo?", ui::mrNo);
    d.b_exc_obj_custo_empenhoClick(nullptr);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO WHERE SEQUENCIAL_ITEM_ENTRADA = 990101"), "2");
    runner->Answer("Confirma a exclusão do processo?", ui::mrYes);
    d.b_exc_obj_custo_empenhoClick(nullptr);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO WHERE SEQUENCIAL_ITEM_ENTRADA = 990101"), "1");
}

}  // namespace
}  // namespace comandos_teste
