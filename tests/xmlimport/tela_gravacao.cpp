// "&Importar" as a clerk uses it: the document mapped under category 30, the
// rows corrected on the grid, the save clicked, and the invoice, its items
// and the mapping memory read back from the store; refusals that write
// nothing, a failure half-way that leaves nothing, and a save inside a
// transaction the host holds.
#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "tests/xmlimport/tela_apoio.h"

namespace tela_teste {
namespace {

struct Item {
    std::string cProd;
    std::string qCom, vProd;
    std::string extra;  // vDesc, vFrete ... inside prod
    std::string ipi;    // the IPI group, empty for none
};

std::string Det(int n, const Item& i) {
    return "      <det nItem=\"" + std::to_string(n) + "\">\n        <prod>\n          <cProd>" + i.cProd +
           "</cProd>\n          <xProd>ITEM " + std::to_string(n) +
           "</xProd>\n          <CFOP>5101</CFOP>\n          <uCom>PC</uCom>\n          <qCom>" + i.qCom +
           "</qCom>\n          <vProd>" + i.vProd + "</vProd>\n" + i.extra +
           "        </prod>\n        <imposto>\n"
           "<ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>0</vBC><pICMS>0</pICMS><vICMS>0</vICMS></ICMS00></ICMS>" +
           i.ipi +
           "<COFINS><COFINSAliq><CST>02</CST><vBC>0</vBC><pCOFINS>0</pCOFINS><vCOFINS>0</vCOFINS></COFINSAliq>"
           "</COFINS>\n        </imposto>\n      </det>\n";
}

// The rows of a statement as "value|value" lines.
std::vector<std::string> LinhasBanco(ora::OracleConnection& c, const std::string& sql) {
    auto st = c.Prepare(sql);
    st->Execute();
    std::vector<std::string> r;
    while (st->Fetch()) {
        std::string l;
        for (size_t i = 0; i < st->Columns().size(); ++i) {
            const rtl::Variant v = st->Value(static_cast<int>(i));
            l += (i ? "|" : "") + (v.IsNullOrEmpty() ? std::string() : v.AsString());
        }
        r.push_back(l);
    }
    return r;
}

class Gravacao : public TelaTeste {
protected:
    void SetUp() override {
        relogio.SetNow(comandos_teste::Hoje() + rtl::EncodeTime(10, 0, 0, 0));
        rtl::SetClock(&relogio);
        TelaTeste::SetUp();
        // The test supplier's products as the demo's materials, and its missing IPI group kept as "049".
        for (const auto& [codigo, material] : {std::pair<const char*, int>{"AB-123", 1101}, {"AB-124", 1102}})
            Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR,"
                    " CODIGO_MATERIAL) VALUES (9810, :c, :m)",
                    {{"c", rtl::Variant(codigo)}, {"m", rtl::Variant(material)}});
        Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE,"
                " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_PARA) VALUES ('049', 30, '049')");
    }

    void TearDown() override {
        TelaTeste::TearDown();
        rtl::ResetClock();
    }

    std::string Documento(const std::vector<Item>& itens, const std::string& vNF = "30.00",
                          const std::string& modFrete = "0") {
        std::string dets;
        for (size_t i = 0; i < itens.size(); ++i) dets += Det(static_cast<int>(i) + 1, itens[i]);
        std::string x = NFe("2026-11-18T10:00:00-03:00", vNF);
        x.insert(x.find("      <total>"), dets);
        x.insert(x.find("<transp>") + 9, "        <modFrete>" + modFrete + "</modFrete>\n");
        return x;
    }

    // The document on the shown screen, entry date and category set; `olha`
    // is what the clerk does and sees before the screen is left.
    void Importa(const std::string& xml, const std::function<void(Tela&)>& olha, const std::string& categoria = "30") {
        Cria(xml, "NFE", kChave);
        Mostra([&](Tela& s) {
            s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
            s.edt_CategoriaEntrada->Text = categoria;
            if (categoria != "0") s.edt_CategoriaEntradaExit(&s);
            olha(s);
        });
    }

    // Clicks "&Importar"; the error it ends with, empty when it saved.
    static std::string Grava(Tela& s) {
        try {
            s.B_GravaClick(s.B_Grava);
        } catch (const rtl::EAbort&) {
            return "abandonado";
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    static void Muda(db::Dataset& d, int linha, const char* campo, const std::string& valor) {
        d.SetRecNo(linha);
        d.Edit();
        d.FieldByName(campo).SetAsString(valor);
        // The material's handling posts the row itself.
        if (d.State() != db::dsBrowse) d.Post();
    }

    int Notas() { return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")); }
    std::vector<std::string> Itens(const std::string& colunas) {
        return LinhasBanco(*conn, "SELECT " + colunas +
                                        " FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA ="
                                        " (SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA)"
                                        " ORDER BY SEQUENCIAL_ITEM_ENTRADA");
    }

    static constexpr const char* kChave = "42240145987321000106550010000001231000001230";
    rtl::TestClock relogio;
};

const Item kA{"AB-123", "2.0000", "10.00", "", ""};
const Item kB{"AB-123", "3.0000", "20.00", "", ""};

TEST_F(Gravacao, FormChecksRefuseWithTheirBoxAndWriteNothing) {
    struct Caso {
        const char* nome;
        std::function<void(Tela&)> prepara;
        const char* texto;
    };
    const Caso casos[] = {
        {"sem entrada", [](Tela& s) { s.edt_Data->Date = 0; }, "Operação não realizada! Data Entrada deve ser informada"},
        {"entrada amanhã", [](Tela& s) { s.edt_Data->Date = comandos_teste::Hoje() + 1; },
         "Operação não realizada! Data Entrada não pode ser superior a data atual."},
        {"emissão amanhã", [](Tela& s) { s.edt_DataEmi->Date = comandos_teste::Hoje() + 1; },
         "Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Importa(Documento({kA}, "10.00"), [&](Tela& s) {
            c.prepara(s);
            runner->ClearRecord();
            EXPECT_EQ(Grava(s), "abandonado");
            EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{c.texto}));
        });
        tela->Free();
        tela = nullptr;
    }
    // Category 0: never left, never saved.
    Importa(Documento({kA}, "10.00"), [&](Tela& s) {
        runner->ClearRecord();
        EXPECT_EQ(Grava(s), "abandonado");
        EXPECT_EQ(runner->MessageTexts(),
                  (std::vector<std::string>{"Operação não realizada! Categoria de Entrada deve ser informada."}));
    }, "0");
    EXPECT_EQ(Notas(), 0);
}

TEST_F(Gravacao, InstalmentsMustMatchTheDocumentTotalInCents) {
    for (const auto& [valor, grava] : {std::pair<double, bool>{99.994, false}, {99.996, true}}) {
        SCOPED_TRACE(valor);
        Importa(Documento({{"AB-123", "1.0000", "100.00", "", ""}}, "100.00"), [&](Tela& s) {
            s.RxMTitulos->EmptyTable();
            s.RxMTitulos->Append();
            s.RxMTitulos->FieldByName("Fornecedor").SetAsFloat(9810);
            s.RxMTitulos->FieldByName("Valor").SetAsFloat(valor);
            s.RxMTitulos->FieldByName("DataVencimento").SetAsDateTime(rtl::EncodeDate(2026, 12, 10));
            s.RxMTitulos->Post();
            runner->ClearRecord();
            const std::string erro = Grava(s);
            if (grava) {
                EXPECT_EQ(erro, "");
            } else {
                EXPECT_EQ(erro, "Erro ao importar nota 123 - Operation aborted");
                EXPECT_EQ(runner->MessageTexts(),
                          (std::vector<std::string>{"Valor dos Títulos não confere com os itens da nota."}));
            }
        });
        tela->Free();
        tela = nullptr;
        EXPECT_EQ(Notas(), grava ? 1 : 0);
    }
}

TEST_F(Gravacao, TheHeaderTakesSpeciesFreightAndKeyFromTheDocument) {
    struct Caso {
        const char* especie;
        const char* modFrete;
        const char* esperado;
    };
    const Caso casos[] = {{"55", "0", "NFe|C"}, {"57", "9", "CTe|F"}, {"01", "9", "NF|F"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.especie);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Importa(Documento({kA}, "10.00", c.modFrete), [&](Tela& s) {
            s.Especie = c.especie;
            EXPECT_EQ(Grava(s), "");
        });
        tela->Free();
        tela = nullptr;
        EXPECT_EQ(LinhasBanco(*conn, "SELECT ESPECIE, TIPO_FRETE FROM KORVA_MAT.NOTA_ENTRADA"),
                  (std::vector<std::string>{c.esperado}));
    }
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CHAVE_ACESSO_NFE, NOTA_ENTRADA, SERIE, CODIGO_FORNECEDOR, VALOR_TOTAL,"
                                   " SEQUENCIAL_CATEGORIA_ENTRADA, SITUACAO, IMPORTADA, TO_CHAR(DATA_ENTRADA, 'DD/MM/YYYY'),"
                                   " TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY'), USUARIO FROM KORVA_MAT.NOTA_ENTRADA"),
              (std::vector<std::string>{std::string(kChave) + "|123|1|9810|10|30|A|1|19/11/2026|18/11/2026|DEMO"}));
}

TEST_F(Gravacao, RowsOfOneMaterialMergeIntoOneItem) {
    struct Caso {
        const char* nome;
        std::vector<Item> itens;
        std::function<void(Tela&)> ajusta;
        std::vector<std::string> esperados;  // QUANTIDADE|VALOR_MERCADORIA|VALOR_UNITARIO|SEQUENCIAL_NOTA_SAIDA
    };
    const Caso casos[] = {
        {"somadas", {kA, kB}, nullptr, {"5|30|6|"}},
        {"Agrupar Qtde",
         {kA, {"AB-123", "4.0000", "20.00", "", ""}},
         [](Tela& s) { Muda(*s.RxMemoryData, 2, "AgruparMaterial", "True"); },
         {"4|30|7,5|"}},
        {"duas remessas",
         {kA, {"AB-123", "4.0000", "20.00", "", ""}},
         [](Tela& s) {
             s.vRealizaApontamentoRetornoNotaRemessa = 1;
             Muda(*s.RxMemoryData, 1, "SequencialNotaSaida", "701");
             Muda(*s.RxMemoryData, 2, "SequencialNotaSaida", "702");
         },
         {"2|10|5|701", "4|20|5|702"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Importa(Documento(c.itens), [&](Tela& s) {
            if (c.ajusta) c.ajusta(s);
            EXPECT_EQ(Grava(s), "");
        });
        tela->Free();
        tela = nullptr;
        EXPECT_EQ(Itens("QUANTIDADE, VALOR_MERCADORIA, VALOR_UNITARIO, SEQUENCIAL_NOTA_SAIDA"), c.esperados);
    }
}

TEST_F(Gravacao, AnItemWithoutIpiBaseTakesTheValueLessDiscountPlusFreightInCents) {
    Importa(Documento({{"AB-123", "1.0000", "100.004", "          <vFrete>1.00</vFrete>\n          <vDesc>0.01</vDesc>\n",
                        "<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>0</vBC><pIPI>10</pIPI><vIPI>0</vIPI></IPITrib></IPI>"}},
                      "100.99"),
            [&](Tela& s) {
                Muda(*s.RxMemoryData, 1, "IpiPara", "000");
                EXPECT_EQ(Grava(s), "");
            });
    EXPECT_EQ(Itens("BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, VALOR_IPI_NFE"), (std::vector<std::string>{"100,99|10|10,1"}));
}

TEST_F(Gravacao, AFailingItemLeavesNothingOfTheInvoice) {
    Executa("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('ZZ', 'TEMPORÁRIA')");
    Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO,"
            " UNIDADE_DEFAULT) VALUES (1102, 'ZZ', 1, 0)");
    const std::string itens = Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA");
    Importa(Documento({kA, {"AB-124", "1.0000", "20.00", "", ""}}), [&](Tela& s) {
        Muda(*s.RxMemoryData, 2, "UnidadeMaterial", "ZZ");
        // The unit goes away before the save reaches the second item.
        Executa("DELETE FROM KORVA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = 'ZZ'");
        EXPECT_EQ(Grava(s), "Erro ao importar nota 123 - Unidade de Medida informada não existe! Por Favor verifique!");
    });
    EXPECT_EQ(Notas(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA"), itens);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = 9810"), "2");
}

TEST_F(Gravacao, TheMemoryMapsTheSuppliersNextDocument) {
    const std::string xml =
        Documento({kA, {"AB-124", "1.0000", "20.00", "",
                        "<IPI><cEnq>999</cEnq><IPINT><CST>5</CST></IPINT></IPI>"}});
    Executa("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO,"
            " CODIGO_TIPO_TRIBUTACAO) VALUES ('005', 'ENTRADA COM SUSPENSÃO', 'E', 3)");
    // The first product is new to the memory: the clerk maps it.
    Executa("DELETE FROM KORVA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL_FORNECEDOR = 'AB-123'");
    Importa(xml, [&](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoPara", "IpiDe", "IpiPara"}),
                  (std::vector<std::string>{"||049", "1102|5|"}));
        Muda(*s.RxMemoryData, 1, "ProdutoPara", "1101");
        Muda(*s.RxMemoryData, 2, "IpiPara", "003");
        EXPECT_EQ(Grava(s), "");
    });
    tela->Free();
    tela = nullptr;
    // The supplier's codes by their digits, the unknown IPI code recorded padded.
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL FROM KORVA_MAT.MATERIAL_FORNECEDOR"
                                   " WHERE CODIGO_FORNECEDOR = 9810 ORDER BY CODIGO_MATERIAL"),
              (std::vector<std::string>{"123|1101", "AB-124|1102"}));
    EXPECT_EQ(Valor("SELECT CODIGO_SITUACAO_IPI_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI"
                    " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30 AND CODIGO_SITUACAO_IPI_DE = '005'"),
              "003");
    EXPECT_EQ(Itens("CODIGO_MATERIAL, SITUACAO_TRIBUTARIA_IPI"), (std::vector<std::string>{"1101|049", "1102|003"}));
    // The same document again (another key): every row maps itself.
    Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
    Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
    Importa(xml, [&](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoPara", "CfopPara", "IcmsPara", "IpiPara", "CofinsPara"}),
                  (std::vector<std::string>{"1101|1101|000|049|50", "1102|1101|000|003|50"}));
        // A second save with the same codes changes nothing of them.
        EXPECT_EQ(Grava(s), "");
    });
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CODIGO_MATERIAL_FORNECEDOR FROM KORVA_MAT.MATERIAL_FORNECEDOR"
                                 " WHERE CODIGO_FORNECEDOR = 9810 ORDER BY CODIGO_MATERIAL"),
              (std::vector<std::string>{"123", "AB-124"}));
}

TEST_F(Gravacao, TheSameKeyIsImportedOnce) {
    Importa(Documento({kA}, "10.00"), [&](Tela& s) { EXPECT_EQ(Grava(s), ""); });
    tela->Free();
    tela = nullptr;
    Importa(Documento({kA}, "10.00"), [&](Tela& s) {
        EXPECT_EQ(Grava(s), "Erro ao importar nota 123 - Uma nota de entrada com esta chave de acesso já existe "
                            "cadastrada no sistema");
    });
    EXPECT_EQ(Notas(), 1);
}

TEST_F(Gravacao, InsideTheHostsTransactionTheSaveLeavesTheCommitToTheHost) {
    db::Database& base = db::Database::Get("Data_Base");
    base.StartTransaction();
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'ALTERADA PELO HOST' WHERE CODIGO_FORNECEDOR = 9810");
    Executa("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('ZZ', 'TEMPORÁRIA')");
    Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO,"
            " UNIDADE_DEFAULT) VALUES (1102, 'ZZ', 1, 0)");
    Importa(Documento({kA, {"AB-124", "1.0000", "20.00", "", ""}}), [&](Tela& s) {
        Muda(*s.RxMemoryData, 2, "UnidadeMaterial", "ZZ");
        Executa("UPDATE KORVA_MAT.UNIDADE_MEDIDA SET CODIGO_UNIDADE_MEDIDA = 'Z9' WHERE CODIGO_UNIDADE_MEDIDA = 'ZZ'");
        // A failed save undoes its own work only.
        EXPECT_NE(Grava(s), "");
        EXPECT_TRUE(base.InTransaction());
        EXPECT_EQ(Notas(), 0);
        EXPECT_EQ(Valor("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 9810"),
                  "ALTERADA PELO HOST");
        Executa("UPDATE KORVA_MAT.UNIDADE_MEDIDA SET CODIGO_UNIDADE_MEDIDA = 'ZZ' WHERE CODIGO_UNIDADE_MEDIDA = 'Z9'");
        EXPECT_EQ(Grava(s), "");
    });
    // Saved, and still the host's to commit or undo.
    EXPECT_TRUE(base.InTransaction());
    EXPECT_EQ(Notas(), 1);
    base.Rollback();
    EXPECT_EQ(Notas(), 0);
    EXPECT_EQ(Valor("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 9810"),
              "FORJARIA TESTE LTDA");
}

}  // namespace
}  // namespace tela_teste
