// A fuel item's single-phase ICMS and an item's IBS/CBS under the tax
// reform, as the item editor computes them: the taxable quantity, the
// amounts per CST, the refusal to move an item between single-phase and
// ordinary codes; the IBS/CBS arguments as the server's function receives
// them and what the editor keeps of its answer.
#include <string>
#include <vector>

#include "platform/oracle/session.h"
#include "platform/oracle/packages.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

const char* const kFuncaoReforma = "KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.CALCULA_IMPOSTOS_REFORMA_TRIB";

class TributosItem : public ItemNovo {
protected:
    void SetUp() override {
        ItemNovo::SetUp();
        Pais(55);
        // The single-phase codes, flagged in the table.
        Executa("DELETE FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA IN ('002', '015', '053', '061')");
        for (const char* cst : {"002", "015", "053", "061"})
            Executa("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO,"
                    " CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, CODIGO_TIPO_REDUCAO, TRIBUTACAO_MONOFASICA)"
                    " VALUES (:c, 'MONOFASICA', 1, 0, 0, 1)",
                    {{"c", rtl::Variant(std::string(cst))}});
        // Material 1001 is a fuel: its product carries an ANP code of the fuel table.
        Executa("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, UNIDADE_TRIBUTAVEL)"
                " VALUES (9501, '27101921', 'SC')");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO_ANP,"
                " ID_CLASSIFICACAO_FISCAL, CODIGO_UNIDADE_MEDIDA) VALUES (9501, 1001, 420102004, 9501, 'SC')");
        Executa("INSERT INTO KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (CODIGO_PRODUTO_ANP, ADREM_ICMS)"
                " VALUES (420102004, 1.4)");
        Executa("UPDATE KORVA_MAT.MATERIAL SET CODIGO_PRODUTO_ANP = 420102004 WHERE CODIGO_MATERIAL = 1001");
    }
    // Invoice 9801 with its item 980101 of CST `cst` and 1000 units.
    void NotaComItem(const std::string& cst) {
        NovaNota(Nota(9801, 981));
        Item(980101, 9801);
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = :cst, QUANTIDADE_UND = 1000,"
                " SITUACAO_TRIBUTARIA_IPI = '000', SITUACAO_TRIBUTARIA_PIS = 50",
                {{"cst", rtl::Variant(cst)}});
    }
    void Unidade(const std::string& tributavel) {
        Executa("UPDATE KORVA_FIS.CLASSIFICACAO_FISCAL SET UNIDADE_TRIBUTAVEL = :u WHERE ID_CLASSIFICACAO_FISCAL = 9501",
                {{"u", tributavel.empty() ? rtl::Null() : rtl::Variant(tributavel)}});
    }
    static void Poe(db::Dataset& d, const char* c, const std::string& v) { d.FieldByName(c).SetAsString(v); }
};

// ------------------------------------------------------------ single-phase ICMS

TEST_F(TributosItem, TheQuantityIsBroughtToTheProductsTaxableUnit) {
    struct Caso {
        const char* tributavel;
        const char* unidade;
        double quantidade, esperado;
    };
    NotaComItem("002");
    for (const Caso& c : {Caso{"TON", "KG", 2500, 2.5}, Caso{"TON", "KG", 0, 0}, Caso{"TON", "KG", -3, 0},
                          Caso{"G", "kg", 1.5, 1500}, Caso{"KG", "MC", 4, 4}, Caso{"KG", "MC", -4, 0},
                          Caso{"SC", "SC", 7, 7}, Caso{"", "KG", 9, 9}, Caso{"LT", "KG", 11, 11}}) {
        SCOPED_TRACE(std::string(c.tributavel) + "/" + c.unidade);
        Unidade(c.tributavel);
        NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
            db::Dataset& item = *i.MainTable;
            Poe(item, "CODIGO_UNIDADE_MEDIDA", c.unidade);
            Escreve(item, "QUANTIDADE_UND", c.quantidade);
            EXPECT_DOUBLE_EQ(i.QuantidadeUnidadeTributavel(1001), c.esperado);
            item.Cancel();
        });
    }
}

TEST_F(TributosItem, Cst015TakesTheBlendTheRetentionAndTheDestinationShare) {
    struct Caso {
        double destino;
        const char* anp;
        double retencao;
    };
    NotaComItem("015");
    for (const Caso& c : {Caso{0, "420102004", 300}, Caso{50, "420102004", 150}, Caso{0.5, "420105001", 150},
                          Caso{50, "420301002", 300}}) {
        SCOPED_TRACE(c.destino);
        Executa("UPDATE KORVA_MAT.MATERIAL SET CODIGO_PRODUTO_ANP = :a WHERE CODIGO_MATERIAL = 1001",
                {{"a", rtl::Variant(std::stod(c.anp))}});
        NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
            db::Dataset& item = *i.MainTable;
            Escreve(item, "PERCENTUAL_INDICE_MISTURA", 25);
            Escreve(item, "ICMS", 1.4);
            Escreve(item, "ADREMICMSRETEN", 1.2);
            Escreve(item, "PERCENTUAL_DESTINO", c.destino);
            i.CalculaICMSMonofasico();
            EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 750);
            EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 1050);
            EXPECT_DOUBLE_EQ(Num(item, "QBCMONORETEN"), 250);
            EXPECT_DOUBLE_EQ(Num(item, "VICMSMONORETEN"), c.retencao);
            EXPECT_DOUBLE_EQ(Num(item, "BASE_DIFERENCIAL_ALIQUOTA"), 0);
            // The retention amount unlocked: neither it nor its destination share is written.
            Escreve(item, "VICMSMONORETEN", 77.7);
            i.CkB_LiberavICMSMonoReten->Checked = true;
            i.CalculaICMSMonofasico();
            EXPECT_DOUBLE_EQ(Num(item, "VICMSMONORETEN"), 77.7);
            item.Cancel();
        });
    }
    // A blend of 100 % leaves no own quantity: the retention quantity is not divided by zero.
    NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Escreve(item, "PERCENTUAL_INDICE_MISTURA", 100);
        Escreve(item, "QBCMONORETEN", 40);
        i.CalculaICMSMonofasico();
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "QBCMONORETEN"), 40);
        item.Cancel();
    });
}

TEST_F(TributosItem, Cst053DefersPartOfTheOperationAndAnUnlockedValueStays) {
    struct Caso {
        double diferido, operacao, diferida, valor;
    };
    NotaComItem("053");
    for (const Caso& c : {Caso{40, 1400, 560, 840}, Caso{0, 1400, 0, 1400}, Caso{100, 1400, 1400, 0}}) {
        SCOPED_TRACE(c.diferido);
        NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
            db::Dataset& item = *i.MainTable;
            Escreve(item, "ICMS", 1.4);
            Escreve(item, "ICMS_DIFERIDO", c.diferido);
            i.CalculaICMSMonofasico();
            EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 1000);
            EXPECT_DOUBLE_EQ(Num(item, "VICMSMONOOP"), c.operacao);
            EXPECT_DOUBLE_EQ(Num(item, "VICMSMONODIF"), c.diferida);
            EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), c.valor);
            // With the ICMS value unlocked no computation overwrites it.
            Escreve(item, "VALOR_ICMS_NFE", 123.45);
            i.chkLiberadoICMS->Checked = true;
            i.CalculaICMSMonofasico();
            EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 123.45);
            item.Cancel();
        });
    }
}

TEST_F(TributosItem, Cst061TakesTheQuantityRetainedEarlierAndClearsTheOwnTax) {
    NotaComItem("061");
    NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        EXPECT_TRUE(i.TbS_TributacaoMonofasica->TabVisible());
        Escreve(item, "ADREMICMSRET", 1.1);
        i.CalculaICMSMonofasico();
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_ICMS"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_ICMS_NFE"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "QBCMONORET"), 1000);
        EXPECT_DOUBLE_EQ(Num(item, "VICMSMONORET"), 1100);
        // The switches of the group retained earlier open under 61, those of the retention group stay shut.
        EXPECT_TRUE(i.CkB_LiberaqBCMonoRet->Enabled());
        EXPECT_FALSE(i.CkB_Libera_qBCMonoReten->Enabled());
        item.Cancel();
    });
}

TEST_F(TributosItem, AStoredItemKeepsItsKindOfCode) {
    struct Caso {
        const char* aberto;
        const char* novo;
        bool recusado;
    };
    const std::string naoMonofasica =
        "Não é possível gravar! A Situação Tributária de ICMS deste item NÃO é de Tributação Monofásica e não pode ser "
        "modificada para uma que seja do tipo Monofásico. A alteração deve ser feita para uma situação tributária do "
        "mesmo tipo.";
    const std::string monofasica =
        "Não é possível gravar! A Situação Tributária de ICMS deste item é de Tributação Monofásica e não pode ser "
        "modificada para outra que não seja do mesmo tipo!";
    for (const Caso& c : {Caso{"000", "015", true}, Caso{"061", "000", true}, Caso{"061", "002", false}}) {
        SCOPED_TRACE(std::string(c.aberto) + "->" + c.novo);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        NotaComItem(c.aberto);
        runner->ClearRecord();
        NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
            db::Dataset& item = *i.MainTable;
            Poe(item, "CODIGO_SITUACAO_TRIBUTARIA", c.novo);
            if (c.recusado)
                EXPECT_THROW(i.ValidaTrocaSituacaoMonofasica(), rtl::EAbort);
            else
                EXPECT_NO_THROW(i.ValidaTrocaSituacaoMonofasica());
            item.Cancel();
        });
        if (c.recusado)
            EXPECT_EQ(runner->MessageTexts(),
                      std::vector<std::string>{std::string(c.aberto) == "000" ? naoMonofasica : monofasica});
        else
            EXPECT_TRUE(runner->MessageTexts().empty());
    }
}

// ----------------------------------------------------------------- IBS/CBS

// The server's function as the test watches it: each call's arguments kept,
// the answer the stand-in computes (or a failure); the original comes back.
class FuncaoReforma {
public:
    explicit FuncaoReforma(bool falha = false) {
        original_ = *ora::FindTableFunction(kFuncaoReforma);
        ora::TableRoutine fn = original_.fn;
        ora::RegisterTableFunction(kFuncaoReforma, original_.params, original_.columns,
                                   [this, fn, falha](ora::Session& s, const std::vector<rtl::Variant>& a) {
                                       chamadas.push_back(a);
                                       if (falha) ora::RaiseApplicationError(20100, "classificação sem regra");
                                       return fn(s, a);
                                   });
    }
    ~FuncaoReforma() { ora::RegisterTableFunction(kFuncaoReforma, original_.params, original_.columns, original_.fn); }
    std::vector<std::vector<rtl::Variant>> chamadas;

private:
    ora::TableFunctionDef original_;
};

class ReformaItem : public TributosItem {
protected:
    void SetUp() override {
        TributosItem::SetUp();
        Reforma("2020-01-01");
    }
    void Reforma(const std::string& inicio) {
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE(:d, 'YYYY-MM-DD')",
                {{"d", rtl::Variant(inicio)}});
    }
    // An ordinary item: goods 1000, freight 20, discount 10, PIS 10, COFINS 40, ICMS 120.
    void ItemComum() {
        NotaComItem("000");
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_MERCADORIA = 1000, VALOR_FRETE = 20, VALOR_DESCONTO_ITEM = 10,"
                " VALOR_PIS_NFE = 10, VALOR_COFINS_NFE = 40, VALOR_ICMS_NFE = 120, ALIQUOTA_IBS_UF = 0.1,"
                " ALIQUOTA_CBS = 0.9, BASE_CALCULO_IBS_CBS = 0, VALOR_IBS_UF = 0, VALOR_IBS_MUN = 0,"
                " LIBERADO_VALOR_IBS_UF = 0, LIBERADO_VALOR_IBS_MUN = 0, LIBERADO_BASE_CALCULO_IBS_CBS = 0");
        // No document model: the function gets "55".
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET DESPESAS_ACESSORIAS = 30, ID_MODELO_DOCUMENTO_EFD = NULL");
    }
};

TEST_F(ReformaItem, TheArgumentsArriveInOrderAndTheAnswerIsStoredAsReturned) {
    ItemComum();
    FuncaoReforma f;
    NoItem(9801, 981, 980101, [&](Editor& e, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        EXPECT_TRUE(i.vTributacaoIBSCBS);
        // An invoice without document model.
        db::Dataset& nota = *e.MainTable;
        if (nota.State() == db::dsBrowse) nota.Edit();
        nota.FieldByName("CODIGO_MODELO_DOCUMENTO").Clear();
        Escreve(item, "VALOR_PIS_NFE", 12);
        i.CalculaIBSCBS();
        ASSERT_EQ(f.chamadas.size(), 1u);
        const std::vector<rtl::Variant>& a = f.chamadas[0];
        ASSERT_EQ(a.size(), 42u);
        EXPECT_DOUBLE_EQ(a[5].AsFloat(), 0);        // not a return
        EXPECT_DOUBLE_EQ(a[7].AsFloat(), 1);        // the base is computed
        EXPECT_DOUBLE_EQ(a[9].AsFloat(), 1000);     // goods
        EXPECT_DOUBLE_EQ(a[11].AsFloat(), 20);      // freight
        EXPECT_DOUBLE_EQ(a[13].AsFloat(), 30);      // the invoice's expenses
        EXPECT_DOUBLE_EQ(a[16].AsFloat(), 10);      // discount
        EXPECT_DOUBLE_EQ(a[17].AsFloat(), 12);      // PIS
        EXPECT_DOUBLE_EQ(a[18].AsFloat(), 40);      // COFINS
        EXPECT_DOUBLE_EQ(a[19].AsFloat(), 120);     // ICMS
        EXPECT_DOUBLE_EQ(a[25].AsFloat(), 1);       // the state value is computed
        EXPECT_DOUBLE_EQ(a[29].AsFloat(), 1);       // the constant
        EXPECT_EQ(a[30].AsString(), "55");          // an empty model
        EXPECT_DOUBLE_EQ(a[31].AsFloat(), 0.1);     // state rate
        EXPECT_DOUBLE_EQ(a[38].AsFloat(), 0.9);     // CBS rate
        // Base 1000 + 20 + 30 - 10 - 12 - 40 - 120 = 868.
        EXPECT_DOUBLE_EQ(Num(item, "BASE_CALCULO_IBS_CBS"), 868);
        EXPECT_EQ(item.FieldByName("CST_IBS_CBS").AsString(), "000");
        EXPECT_NEAR(Num(item, "VALOR_IBS_UF"), 0.868, 1e-9);
        EXPECT_NEAR(Num(item, "VALOR_CBS"), 7.812, 1e-9);
        EXPECT_NEAR(Num(item, "VALOR_IBS"), 0.868, 1e-9);
        EXPECT_DOUBLE_EQ(Num(item, "ID_CCLASSTRIB_IBS_CBS"), 1);
        item.Cancel();
        nota.Cancel();
    });
}

TEST_F(ReformaItem, AReturnSendsItsClassificationAndAnImportedInvoiceNeverAsks) {
    ItemComum();
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET DEVOLUCAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    {
        FuncaoReforma f;
        NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
            Escreve(*i.MainTable, "VALOR_MERCADORIA", 900);
            i.CalculaIBSCBS();
            ASSERT_EQ(f.chamadas.size(), 1u);
            EXPECT_DOUBLE_EQ(f.chamadas[0][5].AsFloat(), 2);
            i.MainTable->Cancel();
        });
    }
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET DEVOLUCAO = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1");
    FuncaoReforma f;
    NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
        if (i.MainTable->State() == db::dsBrowse) i.MainTable->Edit();
        Escreve(*i.MainTable, "VALOR_MERCADORIA", 900);
        i.CalculaIBSCBS();
        EXPECT_TRUE(f.chamadas.empty());
        i.MainTable->Cancel();
    });
}

TEST_F(ReformaItem, BeforeTheReformAnItemWithACodeIsClearedAndOneWithoutIsLeft) {
    ItemComum();
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CST_IBS_CBS = '000', ID_CCLASSTRIB_IBS_CBS = 1, VALOR_CBS = 9,"
            " VALOR_IBS = 1");
    Reforma("2099-01-01");
    FuncaoReforma f;
    NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        EXPECT_FALSE(i.vTributacaoIBSCBS);
        EXPECT_FALSE(i.tbsIBSCBS->TabVisible());
        i.CalculaIBSCBS();
        EXPECT_TRUE(item.FieldByName("CST_IBS_CBS").IsNull());
        EXPECT_TRUE(item.FieldByName("ID_CCLASSTRIB_IBS_CBS").IsNull());
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_CBS"), 0);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_IBS"), 0);
        // Without a code nothing is touched.
        Escreve(item, "VALOR_CBS", 5);
        i.CalculaIBSCBS();
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_CBS"), 5);
        item.Cancel();
    });
    EXPECT_TRUE(f.chamadas.empty());
}

TEST_F(ReformaItem, AnUnlockedStateValueStaysAndTheTotalIsTheSumOfTheItems) {
    ItemComum();
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET LIBERADO_VALOR_IBS_UF = 1, VALOR_IBS_UF = 3, VALOR_IBS_MUN = 0,"
            " LIBERADO_DIFERIMENTO_CBS = 1, VALOR_DIFERIMENTO_CBS = 4, PERC_DIFERIMENTO_CBS = 10");
    FuncaoReforma f;
    NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Escreve(item, "VALOR_MERCADORIA", 1100);
        i.CalculaIBSCBS();
        ASSERT_EQ(f.chamadas.size(), 1u);
        EXPECT_DOUBLE_EQ(f.chamadas[0][25].AsFloat(), 0);
        EXPECT_DOUBLE_EQ(f.chamadas[0][26].AsFloat(), 0);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_IBS_UF"), 3);
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_IBS"), 3 + Num(item, "VALOR_IBS_MUN"));
        // The kept deferral stays while the sphere's percentage is rewritten.
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_DIFERIMENTO_CBS"), 4);
        EXPECT_DOUBLE_EQ(Num(item, "PERC_DIFERIMENTO_CBS"), 10);
        item.Cancel();
    });
}

TEST_F(ReformaItem, OnlyAChangeAtFourDecimalsOrFromNullAsksTheServerAgain) {
    struct Caso {
        const char* antes;  // stored PIS (SQL literal)
        double depois;
        bool pergunta;
    };
    for (const Caso& c : {Caso{"10.00001", 10.00002, false}, Caso{"10.0000", 10.0001, true}, Caso{"NULL", 5, true}}) {
        SCOPED_TRACE(c.antes);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        ItemComum();
        Executa(std::string("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_PIS_NFE = ") + c.antes);
        FuncaoReforma f;
        NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
            Escreve(*i.MainTable, "VALOR_PIS_NFE", c.depois);
            i.CalculaIBSCBS();
            EXPECT_EQ(f.chamadas.size(), c.pergunta ? 1u : 0u);
            i.MainTable->Cancel();
        });
    }
}

TEST_F(ReformaItem, ANewItemIsComputedOnItsFirstPass) {
    ItemComum();
    FuncaoReforma f;
    NoItem(9801, 981, 980101, [&](Editor& e, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        item.Cancel();
        e.Q_Item_Entrada->Insert();
        Poe(item, "CODIGO_MATERIAL", "1001");
        Escreve(item, "VALOR_MERCADORIA", 500);
        i.CalculaIBSCBS();
        EXPECT_EQ(f.chamadas.size(), 1u);
        EXPECT_EQ(item.FieldByName("CST_IBS_CBS").AsString(), "000");
        item.Cancel();
    });
}

TEST_F(ReformaItem, AServerErrorIsReportedWithItsTextAndTheColumnsStay) {
    ItemComum();
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CST_IBS_CBS = '000', VALOR_CBS = 9");
    FuncaoReforma f(true);
    NoItem(9801, 981, 980101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        Escreve(item, "VALOR_MERCADORIA", 800);
        try {
            i.CalculaIBSCBS();
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message.rfind("Erro ao calcular IBS/CBS: ", 0), 0u) << e.Message;
            EXPECT_NE(e.Message.find("classificação sem regra"), std::string::npos) << e.Message;
        }
        EXPECT_DOUBLE_EQ(Num(item, "VALOR_CBS"), 9);
        EXPECT_EQ(item.FieldByName("CST_IBS_CBS").AsString(), "000");
        item.Cancel();
    });
}

}  // namespace
}  // namespace comandos_teste
