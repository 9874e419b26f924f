// The package stand-ins, reading and writing real rows of the store.
#include "server_test_util.h"
#include "support/loja.h"

namespace servertest {
namespace {

class Packages : public StoreTest {};

TEST_F(Packages, CompanyOfTheSessionIsPerSession) {
    auto st = conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    st->Bind("empresa", rtl::Variant(2.0), db::FieldType::Float);
    st->Execute();
    EXPECT_EQ(One(*conn, "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual").AsInteger(), 2);
    auto other = conn->NewSession();
    EXPECT_TRUE(One(*other, "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual").IsNull());
    std::string e = ErrorOf(*conn, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(99); END;");
    EXPECT_EQ(e.rfind("ORA-20001", 0), 0u) << e;
    // The company logo of the session's company.
    EXPECT_TRUE(One(*conn, "SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA").IsNull());
}

TEST_F(Packages, ProgramRightsComeFromTheRightsTable) {
    const char* rights = "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
                         "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";
    auto read = [&] {
        auto st = conn->Prepare(rights);
        st->Execute();
        st->Fetch();
        return std::to_string(st->Value(0).AsInteger()) + std::to_string(st->Value(1).AsInteger()) +
               std::to_string(st->Value(2).AsInteger());
    };
    EXPECT_EQ(read(), "000");
    Exec(*conn, "INSERT INTO KORVA.PERMISSAO_PROGRAMA (USERNAME, PROGRAMA, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('DEMO', 'NOTA_ENTRADA', 0, 1, 1)");
    Exec(*conn, "BEGIN KORVA.PKG_KORVA.SET_PROGRAMA('NOTA_ENTRADA'); END;");
    EXPECT_EQ(read(), "011");
}

TEST_F(Packages, PermittedCompaniesFollowTheUser) {
    EXPECT_EQ(One(*conn, "SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS").AsInteger(), 2);
    Exec(*conn, "DELETE KORVA.USUARIO_EMPRESA WHERE CODIGO_EMPRESA = 2");
    EXPECT_EQ(One(*conn, "SELECT KORVA.PERMISSAO_EMPRESA(2) FROM DUAL").AsInteger(), 0);
    EXPECT_EQ(One(*conn, "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE korva.permissao_empresa(codigo_empresa) = 1").AsInteger(), 1);
    auto stranger = teste::LojaDemo({{"USER NAME", "OUTRO"}});
    EXPECT_EQ(One(*stranger, "SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS").AsInteger(), 0);
}

TEST_F(Packages, ErrorTextsAndDigits) {
    struct Case {
        const char* fn;
        const char* in;
        const char* out;
    } cases[] = {
        {"korva.pkg_erro.MENSAGEM_PKG", "ORA-20010: Nota já fechada\nORA-06512: at \"KORVA_MAT.PKG\", line 10", "Nota já fechada"},
        {"korva.pkg_erro.MENSAGEM_PKG", "Erro sem código", "<null>"},
        {"korva.pkg_erro.mensagem_erro", "ORA-00001: unique constraint (KORVA.PK) violated",
         "Registro duplicado: já existe um registro com esta chave."},
        {"korva.pkg_erro.mensagem_erro", "ORA-12345: outro erro", "ORA-12345: outro erro"},
        {"KORVA.SO_NUMERO", "11.222.333/0001-81", "11222333000181"},
        {"KORVA.SO_NUMERO", "abc", "<null>"},
        // GTIN-14, -13, -12 and -8 with their GS1 check digits; a wrong
        // digit, a letter or another length is refused.
        {"KORVA.VALIDA_GTIN", "17891234567892", "1"},
        {"KORVA.VALIDA_GTIN", "7891234567895", "1"},
        {"KORVA.VALIDA_GTIN", "036000291452", "1"},
        {"KORVA.VALIDA_GTIN", "96385074", "1"},
        {"KORVA.VALIDA_GTIN", "17891234567890", "0"},
        {"KORVA.VALIDA_GTIN", "1789123456789A", "0"},
        {"KORVA.VALIDA_GTIN", "789123456789", "0"},
        {"KORVA.VALIDA_GTIN", "SEM GTIN", "0"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Text(One(*conn, std::string("select ") + c.fn + "(:1) mensagem from dual", {{"1", rtl::Variant(c.in)}})), c.out)
            << c.fn << "(" << c.in << ")";
}

TEST_F(Packages, NlsReplicationAndUser) {
    Exec(*conn, "BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(Text(One(*conn, "SELECT TO_CHAR(TO_DATE('05/02/2024', 'DD/MM/YYYY')) FROM DUAL")), "05/02/2024");
    EXPECT_EQ(One(*conn, "SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL").AsInteger(), 0);
    Exec(*conn, "BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; UPDATE KORVA_FIS.EMPRESA SET RAMO_ATIVIDADE = 'X' WHERE 1 = 0; END;");
    EXPECT_EQ(One(*conn, "SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL").AsInteger(), 1);
    Exec(*conn, "BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;");
    EXPECT_EQ(One(*conn, "SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL").AsInteger(), 0);
    Exec(*conn, "BEGIN KORVA.PKG_KORVA.SET_USUARIO(USER); END;");
    EXPECT_EQ(Text(One(*conn, "SELECT KORVA.PKG_KORVA.GET_USUARIO FROM DUAL")), "DEMO");
}

TEST_F(Packages, SituationAndEmissionFormTextsComeFromTheirTables) {
    struct Caso {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"SELECT KORVA_NFE.DESCRICAO_SITUACAO('D', 'NE') FROM DUAL", "DIVERGÊNCIAS"},
        {"SELECT KORVA_NFE.DESCRICAO_SITUACAO('D', 'NF') FROM DUAL", "DIGITAÇÃO"},
        {"SELECT KORVA_NFE.DESCRICAO_SITUACAO('Q', 'NE') FROM DUAL", "Q"},
        {"SELECT KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NULL, 1)) FROM DUAL", "Normal"},
        {"SELECT KORVA_NFE.DESCRICAO_FORMA_EMISSAO(8) FROM DUAL", "8"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Text(One(*conn, c.sql)), c.esperado) << c.sql;

}

TEST_F(Packages, PointOfSaleValuesUseAPointAndNoGrouping) {
    struct Caso {
        const char* valor;
        int casas;
        const char* texto;
    } casos[] = {
        {"1234567.5", 2, "1234567.50"}, {"2.675", 2, "2.68"},  {"1.5", 4, "1.5000"},
        {"0.0165", 4, "0.0165"},        {"-3.005", 2, "-3.01"}, {"0", 2, "0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(One(*conn, std::string("SELECT KORVA_PDV.FORMAT_VALOR_NFCE(") + c.valor + ", " +
                                 std::to_string(c.casas) + ") V FROM DUAL")
                      .AsString(),
                  c.texto);
    }
    EXPECT_TRUE(One(*conn, "SELECT KORVA_PDV.FORMAT_VALOR_NFCE(NULL, 2) V FROM DUAL").IsNull());
}

TEST_F(Packages, AmountsInWordsForTheExportInvoices) {
    struct Caso {
        const char* funcao;
        const char* valor;
        const char* indice;
        const char* texto;
    } casos[] = {
        {"KORVA.EXTENSO_INGLES", "0", "NULL", "zero"},
        {"KORVA.EXTENSO_INGLES", "7", "NULL", "seven"},
        {"KORVA.EXTENSO_INGLES", "15", "NULL", "fifteen"},
        {"KORVA.EXTENSO_INGLES", "21", "NULL", "twenty-one"},
        {"KORVA.EXTENSO_INGLES", "100", "NULL", "one hundred"},
        {"KORVA.EXTENSO_INGLES", "1250.5", "NULL", "one thousand two hundred fifty and 50/100"},
        {"KORVA.EXTENSO_INGLES", "2200", "2", "two thousand two hundred DÓLAR AMERICANO"},
        {"KORVA.EXTENSO_INGLES", "1000001", "NULL", "one million one"},
        {"KORVA.EXTENSO_INGLES", "3000000000.07", "NULL", "three billion and 07/100"},
        {"KORVA.EXTENSO_INGLES", "-90.999", "1", "ninety-one REAL"},
        {"KORVA.EXTENSO_ESPANHOL", "2200", "NULL", "dos mil doscientos"},
        {"KORVA.EXTENSO_ESPANHOL", "1250.5", "2", "mil doscientos cincuenta DÓLAR AMERICANO con 50/100"},
        {"KORVA.EXTENSO_ESPANHOL", "21", "NULL", "veintiún"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.funcao) + " " + c.valor);
        EXPECT_EQ(One(*conn, std::string("SELECT ") + c.funcao + "(" + c.valor + ", " + c.indice + ") V FROM DUAL")
                      .AsString(),
                  c.texto);
    }
    EXPECT_TRUE(One(*conn, "SELECT KORVA.EXTENSO_INGLES(NULL, 1) V FROM DUAL").IsNull());
}

}  // namespace
}  // namespace servertest
