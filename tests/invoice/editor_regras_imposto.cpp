// The company's entry-tax rules: the three lookups on seeded rules (tiers,
// validity days, keys of 0 and null, ties, a failing database), the switch
// of automatic entry taxes, and the item editor's material code exit with
// its rules written and locked, the rule-not-found notice and the
// applied-rules viewer.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "invoice/editor/dialogs/U_MsgRegraNaoLocalizada.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "invoice/U_RegraImpostoEntrada.h"
#include "platform/db/database.h"
#include "platform/db/faults.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

using korva::TRetornaRegra;

// Entry day of the lookups: 10/11/2026.
rtl::TDateTime Dia(int hora = 0, int minuto = 0) {
    return rtl::EncodeDate(2026, 11, 10) + rtl::EncodeTime(hora, minuto, 0, 0);
}

class RegrasImposto : public ItemNovo {
protected:
    void SetUp() override {
        ItemNovo::SetUp();
        for (const char* t : {"ICMS", "IPI", "PISCOFINS"}) Executa(std::string("DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_") + t);
    }
    // A rule row: the key, the category and the given columns.
    void Regra(const std::string& tabela, double id, const std::string& colunas, const std::string& valores) {
        Executa("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_" + tabela + " (ID_PARAMETRO_IMP_ENT_" + tabela +
                ", SEQUENCIAL_CATEGORIA_ENTRADA" + (colunas.empty() ? "" : ", " + colunas) + ") VALUES (" +
                std::to_string(static_cast<long long>(id)) + ", 1" + (valores.empty() ? "" : ", " + valores) + ")");
    }
    // An ICMS rule from SC to SC with the three tier selectors (text: a value or NULL).
    void ICMS(double id, const char* natureza, const char* enquadramento, const char* classificacao,
              const std::string& colunas = "", const std::string& valores = "") {
        Regra("ICMS", id,
              "UF_ORIGEM, UF_DESTINO, NATUREZA_ESTABELECIMENTO, ENQUADRAMENTO_ESTABELECIMENTO, ID_CLASSIFICACAO_FISCAL" +
                  (colunas.empty() ? "" : ", " + colunas),
              std::string("'SC', 'SC', ") + natureza + ", " + enquadramento + ", " + classificacao +
                  (valores.empty() ? "" : ", " + valores));
    }
    static double Id(const TRetornaRegra& r) { return r.empty() || r[0].IsNullOrEmpty() ? -1 : r[0].AsFloat(); }
    // Automatic entry taxes from `dia` (dd/mm/yyyy hh:mm).
    void InicioAutomatico(const std::string& dia) {
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE(:d, 'DD/MM/YYYY HH24:MI')",
                {{"d", rtl::Variant(dia)}});
    }
    // Invoice `seq` of supplier 310 (SC, entity 510) on the entry day.
    NotaTeste NotaSC(double seq, int numero) {
        NotaTeste n = Nota(seq, numero);
        n.fornecedor = 310;
        NovaNota(n);
        return n;
    }
    // Types a material code into the item editor and leaves the edit.
    static void DigitaMaterial(ItemEditor& i, const std::string& codigo) {
        ui::Application->UserFocus(i.DBEdit1);
        i.DBEdit1->Text = std::string();
        ui::Application->UserType(i.DBEdit1, codigo);
        ui::Application->UserFocus(i.DBMemo1);
    }
};

// ------------------------------------------------------------- the lookups

TEST_F(RegrasImposto, TheIcmsLookupTakesTheHighestTierThenTheLowestKeyOnValidDays) {
    struct Caso {
        const char* nome;
        std::function<void()> regras;
        int natureza;
        rtl::TDateTime entrada;
        double esperado;  // 0: no rule
    };
    const Caso casos[] = {
        {"tier 3 beats tier 6", [&] { ICMS(10, "NULL", "NULL", "31"); ICMS(20, "1", "NULL", "31"); }, 1, Dia(), 20},
        {"a start after the entry day is skipped",
         [&] { ICMS(30, "NULL", "NULL", "NULL", "DATA_INICIAL", "TO_DATE('11/11/2026', 'DD/MM/YYYY')"); }, 1, Dia(),
         0},
        {"an end on the entry day still serves at 23:59",
         [&] { ICMS(31, "NULL", "NULL", "NULL", "DATA_FINAL", "TO_DATE('10/11/2026 08:00', 'DD/MM/YYYY HH24:MI')"); },
         1, Dia(23, 59), 31},
        {"a start on the entry day serves from midnight",
         [&] { ICMS(32, "NULL", "NULL", "NULL", "DATA_INICIAL", "TO_DATE('10/11/2026 18:00', 'DD/MM/YYYY HH24:MI')"); },
         1, Dia(0, 0), 32},
        // Key 0: the rule stored with 0 matches at tier 1, the one with null only at tier 4.
        {"a key of 0 matches 0, not null", [&] { ICMS(39, "NULL", "2", "31"); ICMS(40, "0", "2", "31"); }, 0, Dia(),
         40},
        {"ties go to the lowest key", [&] { ICMS(51, "1", "2", "31"); ICMS(50, "1", "2", "31"); }, 1, Dia(), 50},
        {"another state's rule does not serve",
         [&] { Regra("ICMS", 60, "UF_ORIGEM, UF_DESTINO", "'PR', 'SC'"); }, 1, Dia(), 0},
        {"no rule", [] {}, 1, Dia(), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_ICMS");
        c.regras();
        const TRetornaRegra r = korva::BuscaRegraICMSEntrada(1, "SC", "SC", c.natureza, 2, 31, c.entrada);
        if (c.esperado == 0) {
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(Id(r), 0);
            EXPECT_FALSE(korva::RegraEncontrada(r));
        } else {
            EXPECT_EQ(r.size(), 32u);
            EXPECT_EQ(Id(r), c.esperado);
        }
    }
}

TEST_F(RegrasImposto, TheIcmsRowCarriesItsColumnsInPlace) {
    ICMS(70, "NULL", "NULL", "NULL",
         "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, PERC_ST_MVA, MOTIVO_REDUCAO_AD_REM,"
         " ALIQUOTA_AD_REM_ICMS_RET_ANT, ALIQUOTA_DESTINO",
         "1102, '015', 1.2, 40, 3, 0.9, 50");
    const TRetornaRegra r = korva::BuscaRegraICMSEntrada(1, "SC", "SC", 1, 2, 31, Dia());
    ASSERT_EQ(r.size(), 32u);
    EXPECT_EQ(r[8].AsInteger(), 1102);
    EXPECT_EQ(r[9].AsString(), "015");
    EXPECT_DOUBLE_EQ(r[10].AsFloat(), 1.2);
    EXPECT_DOUBLE_EQ(r[13].AsFloat(), 40);
    EXPECT_TRUE(r[12].IsNull());
    EXPECT_EQ(r[28].AsInteger(), 3);
    EXPECT_DOUBLE_EQ(r[29].AsFloat(), 1.2);  // CST "015": the rule's rate
    EXPECT_DOUBLE_EQ(r[30].AsFloat(), 0.9);
    EXPECT_DOUBLE_EQ(r[31].AsFloat(), 50);
}

TEST_F(RegrasImposto, TheIpiAndPisCofinsLookupsServeOtherSuppliersAtTheirLowerTiers) {
    // IPI: the supplier's own rule first, another supplier's at tier 2.
    Regra("IPI", 81, "ID_CLASSIFICACAO_FISCAL, ID_ENTIDADE, CODIGO_SITUACAO_TRIBUTARIA", "31, 999, '49'");
    TRetornaRegra ipi = korva::BuscaRegraIPIEntrada(1, 31, 510, Dia());
    ASSERT_EQ(ipi.size(), 14u);
    EXPECT_EQ(Id(ipi), 81);
    EXPECT_EQ(ipi[5].AsString(), "49");
    Regra("IPI", 82, "ID_CLASSIFICACAO_FISCAL, ID_ENTIDADE", "31, 510");
    EXPECT_EQ(Id(korva::BuscaRegraIPIEntrada(1, 31, 510, Dia())), 82);
    EXPECT_EQ(korva::BuscaRegraIPIEntrada(1, 32, 510, Dia()).size(), 1u);

    // PIS/COFINS: another framework and supplier at tier 4.
    Regra("PISCOFINS", 91, "ID_CLASSIFICACAO_FISCAL, ENQUADRAMENTO_ESTABELECIMENTO, ID_ENTIDADE", "31, 1, 999");
    TRetornaRegra pis = korva::BuscaRegraPISCOFINSEntrada(1, 31, 2, 510, Dia());
    ASSERT_EQ(pis.size(), 19u);
    EXPECT_EQ(Id(pis), 91);
    // Entity 0 makes tier 1 take the rules without a supplier, as tier 2 does.
    Regra("PISCOFINS", 92, "ID_CLASSIFICACAO_FISCAL, ENQUADRAMENTO_ESTABELECIMENTO", "31, 2");
    Regra("PISCOFINS", 90, "ID_CLASSIFICACAO_FISCAL, ENQUADRAMENTO_ESTABELECIMENTO, ID_ENTIDADE", "31, 2, 510");
    EXPECT_EQ(Id(korva::BuscaRegraPISCOFINSEntrada(1, 31, 2, 0, Dia())), 92);
    EXPECT_EQ(Id(korva::BuscaRegraPISCOFINSEntrada(1, 31, 2, 510, Dia())), 90);
}

// Every mix of the three selectors over null, 0, the caller's value and
// another value, one rule each under shuffled keys: the lookup must name the
// rule the precedence table names (first tier met, then lowest key), and
// again each time the winner is taken away, down to no rule.
TEST_F(RegrasImposto, EveryMixOfSelectorsGetsTheRuleThePrecedenceTableNames) {
    // Equal to the caller's value; null read as 0, then equal; null or 0; not tested.
    enum Teste { K, N, Z, A };
    struct Imposto {
        const char* tabela;
        std::vector<const char*> seletores;
        std::vector<std::vector<Teste>> niveis;
        std::function<TRetornaRegra(int, int, int)> busca;
    };
    const Imposto impostos[] = {
        {"ICMS",
         {"NATUREZA_ESTABELECIMENTO", "ENQUADRAMENTO_ESTABELECIMENTO", "ID_CLASSIFICACAO_FISCAL"},
         {{K, K, K}, {K, K, Z}, {K, Z, K}, {Z, K, K}, {K, Z, Z}, {Z, Z, K}, {Z, K, Z}, {Z, Z, Z}},
         [](int a, int b, int c) { return korva::BuscaRegraICMSEntrada(1, "SC", "SC", a, b, c, Dia()); }},
        {"PISCOFINS",
         {"ID_CLASSIFICACAO_FISCAL", "ENQUADRAMENTO_ESTABELECIMENTO", "ID_ENTIDADE"},
         {{K, N, N}, {K, N, Z}, {K, Z, K}, {K, A, A}, {Z, A, A}},
         [](int a, int b, int c) { return korva::BuscaRegraPISCOFINSEntrada(1, a, b, c, Dia()); }},
        {"IPI",
         {"ID_CLASSIFICACAO_FISCAL", "ID_ENTIDADE"},
         {{K, K}, {K, A}, {Z, A}},
         [](int a, int b, int) { return korva::BuscaRegraIPIEntrada(1, a, b, Dia()); }},
    };
    // A rule's selector: 0 null, 1 zero, 2 the caller's value, 3 another value.
    const std::vector<int> chaves = {1, 2, 3};
    for (const Imposto& imp : impostos) {
        const size_t n = imp.seletores.size();
        size_t mixes = 1;
        for (size_t s = 0; s < n; ++s) mixes *= 4;
        for (bool chaveZero : {false, true}) {
            SCOPED_TRACE(std::string(imp.tabela) + (chaveZero ? " with caller's keys 0" : ""));
            Executa(std::string("DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_") + imp.tabela);
            std::map<int, std::vector<int>> regras;  // key -> selector kinds
            for (size_t m = 0; m < mixes; ++m) {
                std::vector<int> tipo;
                std::string colunas, valores;
                for (size_t s = 0, r = m; s < n; ++s, r /= 4) {
                    tipo.push_back(static_cast<int>(r % 4));
                    const int chave = chaveZero ? 0 : chaves[s];
                    const std::string v[] = {"NULL", "0", std::to_string(chave), "9"};
                    colunas += std::string(s ? ", " : "") + imp.seletores[s];
                    valores += (s ? ", " : "") + v[tipo.back()];
                }
                if (std::string(imp.tabela) == "ICMS") colunas += ", UF_ORIGEM, UF_DESTINO", valores += ", 'SC', 'SC'";
                const int id = 1 + static_cast<int>((m * 37) % mixes);
                Regra(imp.tabela, id, colunas, valores);
                regras[id] = tipo;
            }
            // Whether a rule's selector meets a tier's test of it.
            auto atende = [&](int tipo, Teste t) {
                const bool nuloOuZero = tipo == 0 || tipo == 1 || (chaveZero && tipo == 2);
                switch (t) {
                    case K: return tipo == 2 || (chaveZero && tipo == 1);
                    case N: return tipo == 2 || (chaveZero && nuloOuZero);
                    case Z: return nuloOuZero;
                    case A: return true;
                }
                return false;
            };
            auto esperado = [&]() {
                for (const auto& nivel : imp.niveis)
                    for (const auto& [id, tipo] : regras) {
                        bool ok = true;
                        for (size_t s = 0; s < n; ++s) ok = ok && atende(tipo[s], nivel[s]);
                        if (ok) return id;
                    }
                return 0;
            };
            for (int vez = 0;; ++vez) {
                const int e = esperado();
                const int a = chaveZero ? 0 : chaves[0], b = chaveZero ? 0 : chaves[1], c = chaveZero ? 0 : chaves[2];
                ASSERT_EQ(Id(imp.busca(a, b, c)), e) << "after " << vez << " removals";
                if (e == 0) break;
                Executa(std::string("DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_") + imp.tabela +
                        " WHERE ID_PARAMETRO_IMP_ENT_" + imp.tabela + " = " + std::to_string(e));
                regras.erase(e);
            }
        }
    }
}

// Rules outside their days at the caller's classification, at 0 and at null
// (the two ranges of a tier without classification): none of them holds
// its tier, and the valid ones of a lower tier win by their lowest key on
// either range, down to no rule.
TEST_F(RegrasImposto, RulesOutsideTheirDaysLeaveTheirTierToTheNextValidRule) {
    struct Imposto {
        const char* tabela;
        std::string colunas, valores;  // what the ICMS rules also carry
        std::function<TRetornaRegra()> busca;
    };
    const Imposto impostos[] = {
        {"ICMS", "UF_ORIGEM, UF_DESTINO, ", "'SC', 'SC', ",
         [] { return korva::BuscaRegraICMSEntrada(1, "SC", "SC", 1, 2, 31, Dia(23, 59)); }},
        {"IPI", "", "", [] { return korva::BuscaRegraIPIEntrada(1, 31, 510, Dia(23, 59)); }},
        {"PISCOFINS", "", "", [] { return korva::BuscaRegraPISCOFINSEntrada(1, 31, 2, 510, Dia(23, 59)); }},
    };
    const std::string ontem = "TO_DATE('09/11/2026 23:59', 'DD/MM/YYYY HH24:MI')";
    const std::string amanha = "TO_DATE('11/11/2026', 'DD/MM/YYYY')";
    const std::string hoje = "TO_DATE('10/11/2026 08:00', 'DD/MM/YYYY HH24:MI')";
    for (const Imposto& imp : impostos) {
        SCOPED_TRACE(imp.tabela);
        auto regra = [&](int id, const char* classificacao, const std::string& inicio, const std::string& fim) {
            Regra(imp.tabela, id, imp.colunas + "ID_CLASSIFICACAO_FISCAL, DATA_INICIAL, DATA_FINAL",
                  imp.valores + classificacao + ", " + inicio + ", " + fim);
        };
        regra(10, "31", "NULL", ontem);
        regra(11, "NULL", amanha, "NULL");
        regra(12, "0", "NULL", ontem);
        regra(14, "0", hoje, hoje);
        regra(13, "NULL", "NULL", hoje);
        for (double esperado : {13, 14, 0}) {
            const TRetornaRegra r = imp.busca();
            ASSERT_EQ(Id(r), esperado);
            if (esperado == 0) break;
            Executa(std::string("DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_") + imp.tabela + " WHERE ID_PARAMETRO_IMP_ENT_" +
                    imp.tabela + " = " + std::to_string(static_cast<int>(esperado)));
        }
    }
}

TEST_F(RegrasImposto, WhileAMemoryLivesALookupIsReadOncePerTaxAndArguments) {
    ICMS(10, "NULL", "NULL", "NULL");
    Regra("IPI", 20, "", "");
    db::FaultInjector contador(db::Database::Get("Data_Base"));
    {
        korva::MemoriaRegrasEntrada memoria;
        for (int vez = 0; vez < 3; ++vez) {
            EXPECT_EQ(Id(korva::BuscaRegraICMSEntrada(1, "SC", "SC", 1, 2, 31, Dia())), 10);
            EXPECT_EQ(Id(korva::BuscaRegraIPIEntrada(1, 31, 510, Dia())), 20);
        }
        EXPECT_EQ(contador.Statements(), 2);
        // Other arguments are a lookup of their own; an inner memory shares the outer one.
        korva::MemoriaRegrasEntrada interna;
        EXPECT_EQ(Id(korva::BuscaRegraICMSEntrada(1, "SC", "PR", 1, 2, 31, Dia())), 0);
        EXPECT_EQ(Id(korva::BuscaRegraIPIEntrada(1, 31, 510, Dia())), 20);
        EXPECT_EQ(contador.Statements(), 3);
    }
    // Without one every lookup reads the rules as they are now.
    Executa("DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_ICMS");
    const int antes = contador.Statements();
    EXPECT_EQ(Id(korva::BuscaRegraICMSEntrada(1, "SC", "SC", 1, 2, 31, Dia())), 0);
    EXPECT_EQ(contador.Statements(), antes + 1);
}

TEST_F(RegrasImposto, AFailingDatabaseIsAnErrorWithTheServersTextNotAMissingRule) {
    ICMS(10, "NULL", "NULL", "NULL");
    db::FaultInjector falha(db::Database::Get("Data_Base"));
    falha.FailStatement(1);
    try {
        korva::BuscaRegraICMSEntrada(1, "SC", "SC", 1, 2, 31, Dia());
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    falha.Disarm();
    EXPECT_EQ(Id(korva::BuscaRegraICMSEntrada(1, "SC", "SC", 1, 2, 31, Dia())), 10);
}

TEST_F(RegrasImposto, TheSwitchAndItsStartDayComeFromTheSettingsRow) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    EXPECT_FALSE(korva::ImpostoEntradaAutomaticoAtivo());
    InicioAutomatico("10/11/2026 15:30");
    EXPECT_TRUE(korva::ImpostoEntradaAutomaticoAtivo());
    EXPECT_DOUBLE_EQ(korva::InicioImpostoEntradaAutomatico().AsDateTime(), Dia(15, 30));
    Executa("DELETE FROM KORVA.CONFIG_KORVA");
    EXPECT_FALSE(korva::ImpostoEntradaAutomaticoAtivo());
    EXPECT_TRUE(korva::InicioImpostoEntradaAutomatico().IsNull());
}

// ---------------------------------------------------------- the item editor

TEST_F(RegrasImposto, AutomaticTaxesStartOnTheStartDayAtAnyHourAndNeverForAReturn) {
    NotaTeste n = NotaSC(9601, 961);
    Item(960101, 9601);
    NoItem(9601, 961, 960101, [&](Editor&, ItemEditor& i) {
        struct Caso {
            const char* inicio;
            int devolucao;
            bool automatico;
        };
        for (const Caso& c : {Caso{"10/11/2026 23:59", 0, true}, Caso{"11/11/2026 00:00", 0, false},
                              Caso{"01/01/2026 00:00", 1, false}}) {
            SCOPED_TRACE(std::string(c.inicio) + " / " + std::to_string(c.devolucao));
            InicioAutomatico(c.inicio);
            Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET DEVOLUCAO = :d WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1",
                    {{"d", rtl::Variant(c.devolucao)}});
            i.VerificaImpostoEntradaAutomatico();
            EXPECT_EQ(i.vImpostoEntradaAutomatico, c.automatico);
            EXPECT_EQ(i.btnVisualizaRegrasImpostos->Visible(), c.automatico);
            if (c.automatico) { EXPECT_FALSE(i.DBEdit20->Enabled()); }
        }
        i.MainTable->Cancel();
    });
}

TEST_F(RegrasImposto, AnUnknownCodeOrAMaterialWithoutWarehouseStopsTheExit) {
    NotaSC(9602, 962);
    Executa("DELETE FROM KORVA_MAT.ESTOQUE WHERE CODIGO_MATERIAL = 1002");
    struct Caso {
        const char* codigo;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{"9999", "Código Informado não é um material cadastrado!"},
                          Caso{"1002", "Este material não possui almoxarifado !"}}) {
        SCOPED_TRACE(c.codigo);
        NoItem(9602, 962, 0, [&](Editor&, ItemEditor& i) {
            DigitaMaterial(i, c.codigo);
            EXPECT_EQ(i.ActiveControl(), i.DBEdit1);
            i.MainTable->Cancel();
        });
        ASSERT_FALSE(runner->MessageTexts().empty());
        EXPECT_EQ(runner->MessageTexts().back(), c.mensagem);
    }
}

TEST_F(RegrasImposto, TypingAMaterialFillsTheItemAndLocksWhatTheRulesDecide) {
    InicioAutomatico("01/11/2026 00:00");
    NotaSC(9603, 963);
    // An ICMS rule with CFOP and CST but no rate; IPI and PIS/COFINS rules with credits.
    ICMS(101, "NULL", "NULL", "31", "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, CREDITA_ICMS",
         "1101, '000', 0, 1");
    Regra("IPI", 102, "ID_CLASSIFICACAO_FISCAL, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, CREDITA_IPI", "31, '000', 5, 0");
    Regra("PISCOFINS", 103,
          "ID_CLASSIFICACAO_FISCAL, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, ALIQUOTA_COFINS, CREDITA_PIS",
          "31, '50', 1.65, 7.6, 1");
    NoItem(9603, 963, 0, [&](Editor&, ItemEditor& i) {
        DigitaMaterial(i, "1001");
        db::Dataset& item = *i.MainTable;
        EXPECT_EQ(item.FieldByName("NOME_MATERIAL").AsString(), "ADUBO NPK 10-20-20");
        EXPECT_EQ(item.FieldByName("NCM").AsString(), "31052000");
        EXPECT_EQ(Num(item, "CODIGO_ALMOXARIFADO"), 1);
        EXPECT_EQ(Num(item, "CODIGO_NATUREZA_OPERACAO"), 1101);
        EXPECT_EQ(item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), "000");
        EXPECT_EQ(item.FieldByName("SITUACAO_TRIBUTARIA_IPI").AsString(), "000");
        EXPECT_DOUBLE_EQ(Num(item, "IPI"), 5);
        EXPECT_DOUBLE_EQ(Num(item, "ALIQUOTA_PERCENTUAL_COFINS"), 7.6);
        EXPECT_EQ(Num(item, "CREDITA_ICMS"), 1);
        EXPECT_EQ(Num(item, "CREDITA_IPI"), 0);
        for (const char* id : {"ID_PARAMETRO_IMP_ENT_ICMS", "ID_PARAMETRO_IMP_ENT_IPI", "ID_PARAMETRO_IMP_ENT_PISCOFINS"})
            EXPECT_GT(Num(item, id), 100) << id;
        for (ui::Control* c : std::initializer_list<ui::Control*>{i.DBEdit18, i.b_cfop, i.DBEdit20, i.b_STributaria,
                                                                  i.DBEdit38, i.DBEdit5, i.DBEdit51, i.cbIcms, i.cbPis})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        // Zero rate, no reduction, no COFINS credit: open for the clerk; no
        // differential rate: locked and left alone.
        for (ui::Control* c : std::initializer_list<ui::Control*>{i.DBEdit4, i.DBEdit16}) EXPECT_TRUE(c->Enabled()) << c->Name();
        EXPECT_FALSE(i.cbCofins->Enabled());
        EXPECT_FALSE(i.DBEdit45->Enabled());
        EXPECT_TRUE(i.btnVisualizaRegrasImpostos->Visible());
        item.Cancel();
    });
    EXPECT_TRUE(runner->MessageTexts().empty()) << runner->MessageTexts()[0];
}

TEST_F(RegrasImposto, MissingRulesShowTheirGroupsAndLeaveEveryRuleFieldEmptyAndLocked) {
    InicioAutomatico("01/11/2026 00:00");
    NotaSC(9604, 964);
    ICMS(111, "NULL", "NULL", "31", "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA", "1101, '000', 17");
    bool visto = false;
    runner->OnForm("TF_MsgRegraNaoLocalizada", [&](ui::Form& f) {
        visto = true;
        auto& m = static_cast<korva::TF_MsgRegraNaoLocalizada&>(f);
        EXPECT_FALSE(m.gbICMS->Visible());
        EXPECT_TRUE(m.gbIPI->Visible());
        EXPECT_TRUE(m.gbPISCOFINS->Visible());
        EXPECT_EQ(m.DBEdit13->Text(), "31052000");
        EXPECT_EQ(m.DBEdit5->Text(), "10/11/2026");
        ui::Application->UserClick(m.cxButton1);
    });
    NoItem(9604, 964, 0, [&](Editor&, ItemEditor& i) {
        DigitaMaterial(i, "1001");
        db::Dataset& item = *i.MainTable;
        for (const char* c : {"CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA", "ICMS",
                              "SITUACAO_TRIBUTARIA_IPI", "SITUACAO_TRIBUTARIA_PIS", "VALOR_FCP_ST"})
            EXPECT_TRUE(item.FieldByName(c).IsNull()) << c;
        for (ui::Control* c : std::initializer_list<ui::Control*>{i.DBEdit18, i.DBEdit20, i.DBEdit4, i.DBEdit38,
                                                                  i.DBEdit51, i.Edt_ValorFCPST})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_EQ(i.DBEdit4->Color(), ui::clBtnFace);
        // The found rule's key stays on the item for the viewer.
        EXPECT_EQ(Num(item, "ID_PARAMETRO_IMP_ENT_ICMS"), 111);
        item.Cancel();
    });
    EXPECT_TRUE(visto);
}

TEST_F(RegrasImposto, AFailingRuleLookupIsReportedAsAnErrorAndClearsTheFields) {
    InicioAutomatico("01/11/2026 00:00");
    NotaSC(9605, 965);
    ICMS(141, "NULL", "NULL", "NULL", "CODIGO_SITUACAO_TRIBUTARIA", "'000'");
    NoItem(9605, 965, 0, [&](Editor&, ItemEditor& i) {
        Executa("DROP TABLE KORVA_FIS.PARAMETRO_IMP_ENT_IPI");
        DigitaMaterial(i, "1001");
        // The ICMS rule was applied before the IPI lookup failed: cleared again.
        EXPECT_TRUE(i.MainTable->FieldByName("CODIGO_SITUACAO_TRIBUTARIA").IsNull());
        EXPECT_FALSE(i.DBEdit20->Enabled());
        i.MainTable->Cancel();
    });
    ASSERT_FALSE(runner->MessageTexts().empty());
    const std::string texto = runner->MessageTexts().back();
    EXPECT_EQ(texto.rfind("Ocorreu um erro ao buscar as Regras de impostos de IPI para entrada desse produto: \r", 0), 0u)
        << texto;
    EXPECT_NE(texto.find("PARAMETRO_IMP_ENT_IPI"), std::string::npos) << texto;
}

// The PIS/COFINS lookup takes the header's ENQUADRAMENTO, the ICMS framework
// (2 "Simples Nacional"), where its own rules read 2 as "Pessoa Física".
TEST_F(RegrasImposto, APisCofinsLookupTakesTheIcmsFrameworkAsItIs) {
    InicioAutomatico("01/11/2026 00:00");
    NotaSC(9606, 966);
    Executa("UPDATE KORVA_VEN.ENTIDADE SET SIMPLES_NACIONAL = 1 WHERE ID_ENTIDADE = 510");
    ICMS(121, "NULL", "NULL", "NULL");
    Regra("IPI", 122, "", "");
    Regra("PISCOFINS", 123, "ID_CLASSIFICACAO_FISCAL, ENQUADRAMENTO_ESTABELECIMENTO, ID_ENTIDADE", "31, 1, 510");
    Regra("PISCOFINS", 124, "ID_CLASSIFICACAO_FISCAL, ENQUADRAMENTO_ESTABELECIMENTO, ID_ENTIDADE", "31, 2, 510");
    NoItem(9606, 966, 0, [&](Editor&, ItemEditor& i) {
        DigitaMaterial(i, "1001");
        EXPECT_EQ(Num(*i.MainTable, "ID_PARAMETRO_IMP_ENT_PISCOFINS"), 124);
        i.MainTable->Cancel();
    });
}

// ----------------------------------------------------- notice and viewer

TEST_F(RegrasImposto, TheNoticeShowsOnlyTheMissingGroupsWithTheHeadersCodesAsTexts) {
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET NATUREZA_ESTABELECIMENTO = 2 WHERE CODIGO_FORNECEDOR = 310");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET SIMPLES_NACIONAL = 0 WHERE ID_ENTIDADE = 510");
    NotaSC(9607, 967);
    Item(960701, 9607);
    NoItem(9607, 967, 960701, [&](Editor&, ItemEditor& i) {
        runner->OnForm("TF_MsgRegraNaoLocalizada", [&](ui::Form& f) {
            auto& m = static_cast<korva::TF_MsgRegraNaoLocalizada&>(f);
            EXPECT_EQ(m.Caption(), "ATENÇÃO");
            EXPECT_FALSE(m.gbICMS->Visible());
            EXPECT_FALSE(m.gbIPI->Visible());
            EXPECT_TRUE(m.gbPISCOFINS->Visible());
            EXPECT_EQ(m.DBEdit6->Text(), "Fabricante");
            EXPECT_EQ(m.DBEdit7->Text(), "");
            EXPECT_EQ(m.DBEdit15->Text(), "");
            EXPECT_EQ(m.DBEdit14->Text(), "310");
            ui::Application->UserClick(m.cxButton1);
        });
        korva::TF_MsgRegraNaoLocalizada dialogo(&i);
        dialogo.ChamaTela(false, false, true);
        i.MainTable->Cancel();
    });
}

TEST_F(RegrasImposto, TheViewerDecodesTheRuleAndShowsEmptyGridsForNoRule) {
    ICMS(131, "2", "1", "31", "DIFAL_FORMA_CALCULO, ALIQUOTA, DATA_INICIAL",
         "'D', 12, TO_DATE('01/11/2026 08:30', 'DD/MM/YYYY HH24:MI')");
    Regra("PISCOFINS", 132, "ENQUADRAMENTO_ESTABELECIMENTO", "2");
    korva::TF_Nota_Entrada_Detalhe_Item_RegrasImposto viewer(nullptr);
    int vistas = 0;
    runner->OnForm("TF_Nota_Entrada_Detalhe_Item_RegrasImposto", [&](ui::Form&) {
        ++vistas;
        if (vistas == 1) {
            ui::DBVerticalGrid* g = viewer.cxDBVerticalGrid1;
            EXPECT_EQ(g->RowText("DESCRICAO_FORMA_CALCULO"), "Base Dupla (Por Dentro)");
            EXPECT_EQ(g->RowText("DESCRICAO_MOTIVO_REDUCAO_AD_REM"), "Outros");
            EXPECT_EQ(g->RowText("DESCRICAO_NATUREZA"), "Fabricante");
            EXPECT_EQ(g->RowText("DESCRICAO_ENQUADRAMENTO"), "Consumidor");
            EXPECT_EQ(g->RowText("MONOFASICO"), "Não");
            EXPECT_EQ(g->RowText("ALIQUOTA"), "12,00");
            EXPECT_EQ(g->RowText("DATA_INICIAL"), "01/11/2026 08:30");
            EXPECT_FALSE(g->RowByFieldName("NATUREZA_ESTABELECIMENTO")->Visible);
            EXPECT_EQ(viewer.cxDBVerticalGrid2->RowText("DESCRICAO_ENQUADRAMENTO"), "Pessoa Física");
            EXPECT_FALSE(viewer.cxDBVerticalGrid3->HasRecord());
        } else {
            for (ui::DBVerticalGrid* g : {viewer.cxDBVerticalGrid1, viewer.cxDBVerticalGrid2, viewer.cxDBVerticalGrid3})
                EXPECT_FALSE(g->HasRecord()) << g->Name();
        }
        ui::Application->UserClick(viewer.B_Sair);
    }, 2);
    viewer.ChamaTela(131, 0, 132);
    viewer.ChamaTela(0, 0, 0);
    EXPECT_EQ(vistas, 2);
    // Widths by the form's: (1000 - 100) / 3 - 30.
    EXPECT_EQ(viewer.GroupBox2->Width(), 270);
    EXPECT_EQ(viewer.GroupBox3->Width(), 320);
}

}  // namespace
}  // namespace comandos_teste
