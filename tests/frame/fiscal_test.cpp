// The fiscal helpers on the embedded server: deferral edit, DIEF codes,
// single-phase taxation and ad-rem rates, the tax reform, tax units,
// customer regions and the access key checks against the typed invoice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/U_Funcoes.h"
#include "banco_fixture.h"
#include "frame/U_KORVA.h"
#include "platform/db/database.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbctrls.h"
#include "server/store.h"

using namespace korva;

namespace {

class Fiscal : public frametest::BancoDeTeste {};

TEST_F(Fiscal, SinglePhaseTaxSituationsByFlagAndLastTwoDigits) {
    for (const char* row : {"('061', 1)", "('060', 1)", "('002', 1)", "('015', 1)", "('253', 1)", "('61', 1)",
                            "('0AB', 1)", "('161', 0)", "('102', NULL)"})
        Exec(std::string("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, TRIBUTACAO_MONOFASICA)"
                         " VALUES ") + row);
    const struct {
        const char* codigo;
        bool esperado;
    } casos[] = {{"061", true},  {"060", false}, {"002", true},  {"015", true},  {"253", true},
                 {"61", false},  {"0AB", false}, {"161", false}, {"102", false}, {"999", false}, {"", false}};
    for (const auto& c : casos) EXPECT_EQ(CSTMonofasica(c.codigo), c.esperado) << c.codigo;
}

TEST_F(Fiscal, DeferralEditFollowsTheFlagOrTheTaxSituation) {
    Exec("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DIFERIMENTO) VALUES ('051', 1)");
    Exec("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DIFERIMENTO) VALUES ('000', 0)");
    db::MemTable item;
    item.FieldDefs.Add("ICMS_DIFERIDO", db::FieldType::Float);
    item.CreateDataSet();
    item.AppendRecord({40.0});
    db::DataSource ds;
    ds.SetDataSet(&item);
    ui::DBEdit edit(nullptr);
    edit.DataSource = &ds;
    edit.DataField = "ICMS_DIFERIDO";

    const struct {
        const char* nome;
        const char* codigo;
        int flag;
        bool habilitado;
    } casos[] = {
        {"flag on", "", 1, true},
        {"flag off", "051", 0, false},
        {"looked up: deferral", "051", -1, true},
        {"looked up: no deferral", "000", -1, false},
        {"looked up: unknown code", "999", -1, false},
        {"looked up without a code", "", -1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        item.Edit();
        item.FieldByName("ICMS_DIFERIDO").SetAsFloat(40);
        edit.Enabled = !c.habilitado;
        HabilitaCampoDiferimento(c.codigo, &edit, c.flag);
        EXPECT_EQ(static_cast<bool>(edit.Enabled), c.habilitado);
        EXPECT_EQ(static_cast<ui::TColor>(edit.Color), c.habilitado ? ui::clWhite : ui::clMenu);
        EXPECT_EQ(item.FieldByName("ICMS_DIFERIDO").AsFloat(), c.habilitado ? 40 : 0);
        item.Post();
    }
}

TEST_F(Fiscal, DiefSubstitutionCodeByNatureTypeAndTaxValue) {
    Exec("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, OPERACAO_ST_DIEF,"
         " OPERACAO_ST_DIEF_SEM) VALUES (1403, 'E', 'ST01', 'ST09')");
    Exec("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, OPERACAO_ST_DIEF,"
         " OPERACAO_ST_DIEF_SEM) VALUES (5405, 'S', 'ST02', NULL)");
    EXPECT_EQ(BuscaOperacaoSTDief("'E'", 1403, 12.5).AsString(), "ST01");
    EXPECT_EQ(BuscaOperacaoSTDief("'E','D'", 1403, 0).AsString(), "ST09");
    EXPECT_TRUE(BuscaOperacaoSTDief("'S'", 1403, 1).IsNull());
    EXPECT_TRUE(BuscaOperacaoSTDief("'S'", 5405, 0).IsNull());
    EXPECT_TRUE(BuscaOperacaoSTDief("'E', 'S'", 9999, 1).IsNull());
    // The list is statement text: anything but quoted codes is refused.
    for (const char* tipos : {"", "E", "'E') OR (1=1", "'E'; DELETE FROM KORVA_MAT.NATUREZA_OPERACAO", "'E''S'"})
        EXPECT_THROW(BuscaOperacaoSTDief(tipos, 1403, 1), rtl::Exception) << tipos;
}

TEST_F(Fiscal, ProductTaxUnitSinglePhaseAndAdRemRate) {
    Exec("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, UNIDADE_TRIBUTAVEL) VALUES (1, 'LT')");
    Exec("INSERT INTO KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (CODIGO_PRODUTO_ANP, ADREM_ICMS, INICIO_VIGENCIA, FIM_VIGENCIA)"
         " VALUES (820101034, 1.4700, DATE '2025-02-01', DATE '2025-12-31')");
    Exec("INSERT INTO KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (CODIGO_PRODUTO_ANP, ADREM_ICMS, INICIO_VIGENCIA, FIM_VIGENCIA)"
         " VALUES (820101034, 1.5700, DATE '2026-01-01', NULL)");
    Exec("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, CODIGO_PRODUTO_ANP,"
         " INDICE_MISTURA) VALUES (10, 'LT', 'P', NULL, 0.5)");
    Exec("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, CODIGO_PRODUTO_ANP,"
         " INDICE_MISTURA) VALUES (11, 'LT', 'M', 820101034, 0.3)");
    Exec("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_PRODUTO_ANP,"
         " INDICE_MISTURA, ID_CLASSIFICACAO_FISCAL) VALUES (100, 10, 'LT', 820101034, 0.14, 1)");
    Exec("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_PRODUTO_ANP,"
         " INDICE_MISTURA, ID_CLASSIFICACAO_FISCAL) VALUES (101, 11, 'LT', 820101034, 0.14, NULL)");
    Exec("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_PRODUTO_ANP)"
         " VALUES (102, NULL, 'UN', NULL)");

    EXPECT_EQ(UnidadeTributavelProduto(100), "LT");
    EXPECT_EQ(UnidadeTributavelProduto(101), "");
    EXPECT_EQ(UnidadeTributavelProduto(999), "");
    EXPECT_EQ(ProdutoTributacaoMonofasica("E", 100), 1);
    EXPECT_EQ(ProdutoTributacaoMonofasica("E", 102), 0);

    const struct {
        const char* nome;
        double material;
        rtl::TDateTime data;
        double adRem, indice;
    } casos[] = {
        {"product's blend index for a product material", 10, rtl::EncodeDate(2025, 6, 10), 1.47, 0.14},
        {"the window's first day counts", 10, rtl::EncodeDate(2025, 2, 1), 1.47, 0.14},
        {"the open window from its start", 10, rtl::EncodeDate(2026, 3, 1), 1.57, 0.14},
        {"the material's blend index otherwise", 11, rtl::EncodeDate(2025, 12, 31), 1.47, 0.3},
        {"before any window", 10, rtl::EncodeDate(2025, 1, 31), 0, 0},
        {"unknown material", 12, rtl::EncodeDate(2025, 6, 10), 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        double adRem = -1, indice = -1;
        BuscaAdRemICMS(adRem, indice, c.material, c.data);
        EXPECT_NEAR(adRem, c.adRem, 1e-9);
        EXPECT_NEAR(indice, c.indice, 1e-9);
    }
}

TEST_F(Fiscal, TaxReformInForceFromItsStartDateAndFalseOnErrors) {
    EXPECT_FALSE(ReformaTributariaAtiva(rtl::EncodeDate(2027, 1, 1)));  // no settings row
    Exec("INSERT INTO KORVA.CONFIG_KORVA (INICIO_REFORMA_TRIBUTARIA) VALUES (DATE '2026-01-01')");
    EXPECT_TRUE(ReformaTributariaAtiva(rtl::EncodeDate(2026, 1, 1)));
    EXPECT_TRUE(ReformaTributariaAtiva(rtl::EncodeDateTime(2026, 7, 1, 15, 30, 0, 0)));
    EXPECT_FALSE(ReformaTributariaAtiva(rtl::EncodeDateTime(2025, 12, 31, 23, 59, 0, 0)));
    // A failing call answers "not in force" instead of raising.
    database.reset();
    EXPECT_FALSE(ReformaTributariaAtiva(rtl::EncodeDate(2026, 7, 1)));
}

TEST_F(Fiscal, RegionOfTheCustomersState) {
    Exec("INSERT INTO KORVA_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('SP', 3)");
    Exec("INSERT INTO KORVA_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('AC', NULL)");
    Exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (1, 'SP')");
    Exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (2, '  ')");
    Exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (3, 'EX')");
    Exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (4, 'AC')");
    EXPECT_EQ(RegiaoUFCliente(1), "3");
    EXPECT_EQ(RegiaoUFCliente(2), "");
    EXPECT_EQ(RegiaoUFCliente(3), "");
    EXPECT_EQ(RegiaoUFCliente(4), "");
    EXPECT_EQ(RegiaoUFCliente(99), "");
}

// ---- access keys

// A key of state 42, March 2025, issuer 11222333000181, model 55, the given
// series and number 1234, with its own check digit.
std::string Chave(const std::string& serie = "001", const std::string& emitente = "11222333000181",
                  const std::string& modelo = "55") {
    std::string k = "42" "2503" + emitente + modelo + serie + "000001234" "1" "12345678";
    return k + DigitoModulo11Pesos(k, 9, false);
}

TEST_F(Fiscal, AccessKeyAgainstTheTypedInvoice) {
    const std::string cabecalho = "Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n";
    const std::string rodape = "Por Favor Corrija a Informação e Tente Novamente!\r\n";
    const rtl::TDateTime marco = rtl::EncodeDate(2025, 3, 15);
    std::string invalida = Chave();
    invalida[43] = invalida[43] == '0' ? '1' : '0';
    const struct {
        const char* nome;
        std::string chave;
        int uf;
        std::string documento;
        rtl::TDateTime emissao;
        int modelo, serie, numero;
        std::string alternativo;
        std::string esperado;
    } casos[] = {
        {"43 characters", Chave().substr(0, 43), 99, "x", marco, 0, 0, 0, "", "Chave de Acesso deve possuir 44 dígitos\r\n"},
        {"wrong check digit", invalida, 99, "x", marco, 0, 0, 0, "", "Chave de Acesso Inválida!\r\n"},
        {"valid key, no issuer document", Chave(), 99, "", marco, 0, 0, 0, "", ""},
        {"everything agrees", Chave(), 42, "11222333000181", marco, 55, 1, 1234, "", ""},
        {"a short document is padded", Chave("001", "00012345678909"), 42, "12345678909", marco, 55, 1, 1234, "x", ""},
        {"the alternative document agrees", Chave(), 42, "99999999000199", marco, 55, 1, 1234, "11222333000181", ""},
        {"no alternative document, no document check", Chave(), 42, "99999999000199", marco, 55, 1, 1234, "", ""},
        {"individual issuer series", Chave("891"), 42, "99999999000199", marco, 55, 891, 1234, "88888888000188", ""},
        {"document matches neither", Chave(), 42, "99999999000199", marco, 55, 1, 1234, "88888888000188",
         cabecalho + "   CNPJ/CPF inválido\r\n" + rodape},
        {"series 900 is no individual issuer", Chave("900"), 42, "99999999000199", marco, 55, 900, 1234, "88888888000188",
         cabecalho + "   CNPJ/CPF inválido\r\n" + rodape},
        {"every field wrong, in order", Chave(), 41, "11222333000181", rtl::EncodeDate(2024, 4, 1), 65, 2, 1235, "",
         cabecalho + "   Estado inválido\r\n   Mês Inválido\r\n   Ano Inválido\r\n   Modelo inválido\r\n"
                     "   Série inválida\r\n   Número inválido\r\n" + rodape},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ValidaChaveAcesso(c.chave, c.uf, c.documento, c.emissao, c.modelo, c.serie, c.numero, c.alternativo),
                  c.esperado);
    }
    // Non-digits in a compared field fail with the conversion error.
    EXPECT_THROW(ValidaChaveAcesso(Chave("001", "11222333000181", "5A"), 42, "11222333000181", marco, 55, 1, 1234, ""),
                 rtl::EConvertError);
}

}  // namespace
