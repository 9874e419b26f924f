// "&Importar" as a clerk uses it: the document mapped under category 30, the
// rows corrected on the grid, the save clicked, and the invoice, its items
// and the mapping memory read back from the store; refusals that write
// nothing, a failure half-way that leaves nothing, and a save inside a
// transaction the host holds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/xml/xml.h"
#include "xmlimport/U_Importacao_Chave.h"

#include "tests/xmlimport/gravacao_apoio.h"

namespace tela_teste {
namespace {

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
                          (std::vector<std::string>{"Valor dos Títulos não confere com os itens da nota.\r\n"
                                                    "Soma dos títulos: 99,99 - Valor total da nota: 100,00"}));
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
                                   " SEQUENCIAL_CATEGORIA_ENTRADA, IMPORTADA, TO_CHAR(DATA_ENTRADA, 'DD/MM/YYYY'),"
                                   " TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY'), USUARIO FROM KORVA_MAT.NOTA_ENTRADA"),
              (std::vector<std::string>{std::string(kChave) + "|123|1|9810|10|30|1|19/11/2026|18/11/2026|DEMO"}));
}

// The header's own columns an import always writes the same (its situation
// is the close's after the save), and the document's model: the one of its
// species, none for a species without one.
TEST_F(Gravacao, TheHeaderStartsOpenUncheckedImportedWithItsModelAndNoTaxTotals) {
    struct Caso {
        const char* especie;
        const char* modelo;
    };
    const Caso casos[] = {{"55", "1"}, {"57", "3"}, {"99", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.especie);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Importa(Documento({kA}), [&](Tela& s) {
            s.Especie = c.especie;
            EXPECT_EQ(Grava(s), "");
        });
        tela->Free();
        tela = nullptr;
        EXPECT_EQ(LinhasBanco(*conn, "SELECT CONFERIDA, ORIGEM, IMPORTADA, CODIGO_INDICE,"
                                     " NVL(TO_CHAR(SEQUENCIAL_CONDICAO_PAGAMENTO), '-'), ID_MODELO_DOCUMENTO_EFD,"
                                     " BASE_ICMS + ALIQUOTA_ICMS + VALOR_ICMS + ISENTOS_ICMS + OUTRAS_ICMS + BASE_IPI +"
                                     " ALIQUOTA_IPI + ISENTOS_IPI + OUTRAS_IPI + VALOR_TRANSFERIDO + COMPLEMENTO +"
                                     " IMPRESSAO_BASE_ICMS + NECESSITA_AJUSTE_MANUAL + ACERTO_PESSOA_JURIDICA +"
                                     " VALOR_IMPOSTO_IMPORTACAO FROM KORVA_MAT.NOTA_ENTRADA"),
                  (std::vector<std::string>{std::string("N|M|1|1|-|") + c.modelo + "|0"}));
    }
}

// An item takes the least credit type and base its CFOP lists, and no
// entry-tax rule while the clerk's mapping decided its codes.
TEST_F(Gravacao, AnItemTakesItsCfopsCreditTypeAndBaseAndNoRuleWithoutTheRules) {
    Importa(Documento({kA}), [&](Tela& s) {
        const std::string cfop = rtl::Trim(s.RxMemoryData->FieldByName("CfopPara").AsString());
        ASSERT_FALSE(cfop.empty());
        Executa("DELETE FROM KORVA_FIS.TIPO_CREDITO_CFOP");
        Executa("DELETE FROM KORVA_FIS.BASE_CREDITO_CFOP");
        for (int tipo : {107, 104})
            Executa("INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP (CODIGO_TIPO_CREDITO, CODIGO_NATUREZA_OPERACAO) VALUES (:t, :c)",
                    {{"t", rtl::Variant(tipo)}, {"c", rtl::Variant(std::stod(cfop))}});
        Executa("INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP (CODIGO_BASE_CREDITO, CODIGO_NATUREZA_OPERACAO) VALUES (3, :c)",
                {{"c", rtl::Variant(std::stod(cfop))}});
        ASSERT_FALSE(s.vImpostoEntradaAutomatico);
        EXPECT_EQ(Grava(s), "");
        EXPECT_EQ(Itens("CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO,"
                        " NVL(TO_CHAR(ID_PARAMETRO_IMP_ENT_ICMS), '-') || NVL(TO_CHAR(ID_PARAMETRO_IMP_ENT_IPI), '-') ||"
                        " NVL(TO_CHAR(ID_PARAMETRO_IMP_ENT_PISCOFINS), '-')"),
                  (std::vector<std::string>{cfop + "|104|3|---"}));
    });
}

TEST_F(Gravacao, RowsOfOneMaterialMergeIntoOneItem) {
    struct Caso {
        const char* nome;
        std::vector<Item> itens;
        std::function<void(Tela&)> ajusta;
        std::vector<std::string> esperados;  // QUANTIDADE|VALOR_MERCADORIA|VALOR_UNITARIO
        std::vector<std::string> remessas;
    };
    const Caso casos[] = {
        {"somadas", {kA, kB}, nullptr, {"5|30|6"}, {""}},
        {"Agrupar Qtde",
         {kA, {"AB-123", "4.0000", "20.00", "", ""}},
         [](Tela& s) { Muda(*s.RxMemoryData, 2, "AgruparMaterial", "True"); },
         {"4|30|7,5"},
         {""}},
        {"duas remessas",
         {kA, {"AB-123", "4.0000", "20.00", "", ""}},
         [](Tela& s) {
             Muda(*s.RxMemoryData, 1, "SequencialNotaSaida", "701");
             Muda(*s.RxMemoryData, 2, "SequencialNotaSaida", "702");
         },
         {"2|10|5", "4|20|5"},
         {"701", "702"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        // The remittance case is a category that points returns to their remittance invoices.
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = :r"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30",
                {{"r", rtl::Variant(std::string(c.nome) == "duas remessas" ? 1 : 0)}});
        Importa(Documento(c.itens), [&](Tela& s) {
            if (c.ajusta) c.ajusta(s);
            EXPECT_EQ(Grava(s), "");
            // The remittance invoice of each item as the save merged it.
            EXPECT_EQ(Linhas(*s.RxMemoryDataAux, {"SequencialNotaSaida"}), c.remessas);
        });
        tela->Free();
        tela = nullptr;
        EXPECT_EQ(Itens("QUANTIDADE, VALOR_MERCADORIA, VALOR_UNITARIO"), c.esperados);
        // And as stored once the editor's close, which posts every item again, has run.
        EXPECT_EQ(Itens("SEQUENCIAL_NOTA_SAIDA"), c.remessas);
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
            " CODIGO_TIPO_TRIBUTACAO) SELECT '005', 'ENTRADA COM SUSPENSÃO', 'E', 3 FROM DUAL WHERE NOT EXISTS"
            " (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '005')");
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

// A colleague imports the same document at the same moment, on another
// session: the colleague's import reserves the key and inserts its invoice;
// this clerk's save then waits for the colleague's commit, and is refused
// with the existing message instead of storing a second invoice.
TEST_F(Gravacao, TwoClerksImportingOneKeyAtOnceStoreOneInvoice) {
    // The clock the lock's wait goes through: it tells the colleague that
    // the clerk is waiting, and lets the wait go on once the colleague ended.
    struct Sinal : rtl::Clock {
        rtl::TestClock& base;
        std::mutex mu;
        std::condition_variable cv;
        bool esperando = false, colegaPronto = false, colegaTerminou = false;
        explicit Sinal(rtl::TestClock& b) : base(b) {}
        rtl::TDateTime Now() override { return base.Now(); }
        int64_t MonotonicMs() override { return base.MonotonicMs(); }
        void Sleep(int64_t ms) override {
            std::unique_lock<std::mutex> l(mu);
            esperando = true;
            cv.notify_all();
            cv.wait_for(l, std::chrono::seconds(20), [&] { return colegaTerminou; });
            l.unlock();
            base.Advance(ms);
        }
    } sinal(relogio);
    rtl::ScopedClock usaSinal(sinal);

    auto sessaoColega = conn->NewSession();
    db::Database colega("Sessao_Colega", "ORACLE");
    colega.Adopt(sessaoColega.get());
    std::string erroColega;
    Importa(Documento({kA}, "10.00"), [&](Tela& s) {
        std::thread outro([&] {
            try {
                colega.StartTransaction();
                korva::ReservaChaveImportacao(colega, rtl::Variant(1), kChave);
                colega.Execute(std::string("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA,"
                                           " NOTA_ENTRADA, SERIE, ORIGEM, CHAVE_ACESSO_NFE) VALUES (9901, 1, 123, '1',"
                                           " 'I', '") + kChave + "')");
            } catch (const std::exception& e) {
                erroColega = e.what();
            }
            std::unique_lock<std::mutex> l(sinal.mu);
            sinal.colegaPronto = true;
            sinal.cv.notify_all();
            // Held until the clerk's save waits for it.
            sinal.cv.wait_for(l, std::chrono::seconds(20), [&] { return sinal.esperando; });
            try {
                if (colega.InTransaction()) colega.Commit();
            } catch (const std::exception& e) {
                erroColega = e.what();
            }
            sinal.colegaTerminou = true;
            sinal.cv.notify_all();
        });
        {
            std::unique_lock<std::mutex> l(sinal.mu);
            sinal.cv.wait_for(l, std::chrono::seconds(20), [&] { return sinal.colegaPronto; });
        }
        const std::string erro = Grava(s);
        outro.join();
        EXPECT_EQ(erroColega, "");
        EXPECT_TRUE(sinal.esperando);
        EXPECT_EQ(erro, "Erro ao importar nota 123 - Uma nota de entrada com esta chave de acesso já existe "
                        "cadastrada no sistema");
    });
    EXPECT_EQ(editorAberto, 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA"
                    " WHERE CHAVE_ACESSO_NFE = '" + std::string(kChave) + "'"),
              "1 9901");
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

TEST_F(Gravacao, TheDemosQueuedNFeSavesWithItsThreeItems) {
    GravaNFeDaFila();
    EXPECT_EQ(LinhasBanco(*conn, "SELECT NOTA_ENTRADA, ESPECIE, CODIGO_FORNECEDOR, VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA"),
              (std::vector<std::string>{"26663|NFe|310|95700,68"}));
    EXPECT_EQ(Itens("CODIGO_MATERIAL, QUANTIDADE, CODIGO_NATUREZA_OPERACAO, SITUACAO_TRIBUTARIA_PIS"),
              (std::vector<std::string>{"1101|700|1101|50", "1102|500|1101|50", "1103|1200|1101|50"}));
}

// An amount as the store shows it back: 45265.35 as "45265,35", 17 as "17".
std::string ComoNaLoja(double v) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.4f", v);
    std::string t = texto;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    for (char& c : t)
        if (c == '.') c = ',';
    return t;
}

// Each item keeps the base, rate and value of its ICMS and IPI as the
// supplier's document states them, and of its PIS and COFINS the credit the
// category's mapping gives the document's CST 02 (CST 50 at the company's
// non-cumulative rates) on the document's base with its IPI: where the
// item grid, the tax rows and the invoice's totals read them.
TEST_F(Gravacao, TheDemosQueuedNFeKeepsEachItemsTaxesWithTheirBasesAndRates) {
    const std::string xml = Valor("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4401");
    auto aliquota = [&](const char* coluna) {
        std::string v = Valor(std::string("SELECT ") + coluna +
                              " FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_TRIBUTARIA = 50");
        std::replace(v.begin(), v.end(), ',', '.');
        return std::stod(v);
    };
    const double pPIS = aliquota("ALIQ_PIS_NAO_CUMULATIVO"), pCOFINS = aliquota("ALIQ_COFINS_NAO_CUMULATIVO");
    const xml::Document doc = xml::Document::Parse(xml);
    std::vector<std::string> esperados;
    double icmsNota = 0;
    for (const xml::Node& det : doc.Select("//*[local-name()='det']")) {
        auto v = [&](const char* grupo, const char* campo) {
            return std::stod(det.Value(std::string(".//*[local-name()='imposto']/*[local-name()='") + grupo +
                                       "']//*[local-name()='" + campo + "']"));
        };
        const double basePis = v("PIS", "vBC") + v("IPI", "vIPI"), baseCofins = v("COFINS", "vBC") + v("IPI", "vIPI");
        std::string linha;
        for (double x : {v("ICMS", "vBC"), v("ICMS", "pICMS"), v("ICMS", "vICMS"), v("IPI", "vBC"), v("IPI", "pIPI"),
                         v("IPI", "vIPI"), basePis, pPIS, std::round(basePis * pPIS) / 100, baseCofins, pCOFINS,
                         std::round(baseCofins * pCOFINS) / 100})
            linha += (linha.empty() ? "" : "|") + ComoNaLoja(x);
        esperados.push_back(linha);
        icmsNota += v("ICMS", "vICMS");
    }
    ASSERT_EQ(esperados.size(), 3u);
    GravaNFeDaFila();
    EXPECT_EQ(Itens("BASE_CALCULO_ICMS, ICMS, VALOR_ICMS_NFE, BASE_CALCULO_IPI, IPI, VALOR_IPI,"
                    " BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS_NFE, BASE_CALCULO_COFINS, ALIQUOTA_COFINS,"
                    " VALOR_COFINS_NFE"),
              esperados);
    // The invoice's ICMS total is the document's.
    EXPECT_EQ(Valor("SELECT KORVA_MAT.F_VALOR_ICMS(MAX(SEQUENCIAL_NOTA_ENTRADA)) FROM KORVA_MAT.NOTA_ENTRADA"),
              ComoNaLoja(icmsNota));
}

TEST_F(Gravacao, ACteTakesTheHeaderTotalAsItsBasesAndRecordsItsFreightParametersOnce) {
    Fornecedor(9802, "78408960000182", "KERBER E CIA. LTDA.", "PR");
    // The carrier's interstate freight is the company's 2353 under the freight category.
    Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, NOME, OPERACAO)"
            " VALUES (2353, 'FE', 'Aquisição de serviço de transporte', 'FRETE INTERESTADUAL', 'E')");
    // The demo maps the carrier's CFOP under the category; here it is the company's 2353.
    Executa("UPDATE KORVA_MAT.DEPARA_NATUREZA_OPERACAO SET CODIGO_NATUREZA_OPERACAO_PARA = 2353"
            " WHERE CODIGO_NATUREZA_OPERACAO_DE = 6353 AND SEQUENCIAL_CATEGORIA_ENTRADA = 31");
    // Where the service starts is a registered city; where it ends is not.
    Executa("DELETE FROM KORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE IN (4213609, 4128203)");
    Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)"
            " VALUES (9701, 'PORTO UNIAO', 'SC', 4213609)");
    const std::string cte = LeArquivo("xmlimport/43120178408960000182570010000000041000000047-procCTe.xml");
    auto importa = [&](const std::function<void(Tela&)>& corrige) {
        Cria(cte, "CTE");
        Mostra([&](Tela& s) {
            s.edt_Data->Date = rtl::EncodeDate(2012, 1, 10);
            s.edt_DataEmi->Date = rtl::EncodeDate(2012, 1, 9);
            s.edt_CategoriaEntrada->Text = "31";
            s.edt_CategoriaEntradaExit(&s);
            s.RxMTitulos->EmptyTable();
            corrige(s);
            runner->ClearRecord();
            EXPECT_EQ(Grava(s), "") << (runner->MessageTexts().empty() ? "" : runner->MessageTexts()[0]);
        });
        tela->Free();
        tela = nullptr;
    };
    // The category already knows this freight: nothing more is recorded.
    importa([](Tela&) {});
    EXPECT_EQ(Itens("CODIGO_MATERIAL, BASE_CALCULO_ICMS, BASE_CALCULO_IPI"), (std::vector<std::string>{"1004|2300|0"}));
    EXPECT_EQ(LinhasBanco(*conn, "SELECT ESPECIE, TIPO_FRETE, ORIGEM_FRETE, DESTINO_FRETE FROM KORVA_MAT.NOTA_ENTRADA"),
              (std::vector<std::string>{"CTe|C|9701|"}));
    // (The demo's other freight parameter, "FRETE PESO", is no row of this import.)
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE WHERE MATERIAL_DESCRICAO_DE <> 'FRETE PESO'"),
              "1");
    // Parameters gone by the time of the save (mapped from them, then removed):
    // the save records what it wrote.
    Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
    Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
    importa([&](Tela&) { Executa("DELETE FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE"); });
    EXPECT_EQ(LinhasBanco(*conn, "SELECT SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA,"
                                 " CST_IPI, CST_PIS_COFINS FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE"),
              (std::vector<std::string>{"31|FRETE|1004|UN|049|98"}));
    EXPECT_EQ(Notas(), 1);
}

}  // namespace
}  // namespace tela_teste
