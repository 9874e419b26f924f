// StoredProc and queries through the Oracle stand-in: the call block, in,
// out and in-out parameters, function results and server errors.
#include <gtest/gtest.h>

#include "driver_cases.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/oracle/packages.h"

namespace {

class OracleProcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ora::RegisterOracleDriver();
        ora::RegisterProcedure("TESTE_DB.PKG_TESTE.SOMA",
                               {{"P_A", ora::ArgMode::In}, {"P_B", ora::ArgMode::InOut}, {"P_C", ora::ArgMode::Out}},
                               [](ora::Session&, std::vector<rtl::Variant>& a) {
                                   if (a[0].IsNull()) throw db::EDatabaseError("ORA-20001: P_A nulo", 20001);
                                   a[1] = a[0].AsFloat() + a[1].AsFloat();
                                   a[2] = std::string("soma feita");
                                   return rtl::Variant();
                               });
        ora::RegisterFunction("TESTE_DB.PKG_TESTE.DOBRO", {{"P_X", ora::ArgMode::In}},
                              [](ora::Session&, std::vector<rtl::Variant>& a) { return rtl::Variant(a[0].AsFloat() * 2); },
                              ora::ValueKind::Number);
    }
    void SetUp() override {
        base.DriverName = "ORACLE";
        base.Params.Add("DATABASE=:memory:");
        base.Open();
    }
    db::Database base{"Data_Base"};
};

TEST_F(OracleProcTest, InOutAndInOutParametersComeBack) {
    db::StoredProc sp("Data_Base");
    sp.StoredProcName = "TESTE_DB.PKG_TESTE.SOMA";
    sp.Params.CreateParam(db::FieldType::Float, "P_A").SetAsFloat(2);
    sp.Params.CreateParam(db::FieldType::Float, "P_B", db::ParamDir::InputOutput).SetAsFloat(3);
    sp.Params.CreateParam(db::FieldType::String, "P_C", db::ParamDir::Output);
    EXPECT_EQ(sp.CallText(), "BEGIN TESTE_DB.PKG_TESTE.SOMA(:P_A, :P_B, :P_C); END;");
    sp.ExecProc();
    EXPECT_DOUBLE_EQ(sp.ParamByName("p_b").AsFloat(), 5);
    EXPECT_EQ(sp.ParamByName("P_C").AsString(), "soma feita");

    sp.ParamByName("P_A").Clear();
    try {
        sp.ExecProc();
        FAIL() << "the server's error did not arrive";
    } catch (db::EDatabaseError& e) {
        EXPECT_NE(e.Message.find("ORA-20001"), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("BEGIN TESTE_DB.PKG_TESTE.SOMA"), std::string::npos) << e.Message;
    }
}

TEST_F(OracleProcTest, FunctionResultAndQueryBinds) {
    db::StoredProc fn("Data_Base");
    fn.StoredProcName = "TESTE_DB.PKG_TESTE.DOBRO";
    fn.Params.CreateParam(db::FieldType::Float, "Result", db::ParamDir::Result);
    fn.Params.CreateParam(db::FieldType::Float, "P_X").SetAsFloat(21);
    fn.ExecProc();
    EXPECT_DOUBLE_EQ(fn.ParamByName("Result").AsFloat(), 42);

    db::Query q("Data_Base");
    q.SQL.Add("SELECT TESTE_DB.PKG_TESTE.DOBRO(:X) AS D FROM DUAL");
    q.ParamByName("X").SetAsFloat(4);
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByName("D").AsFloat(), 8);
}

}  // namespace

namespace dbtest {
const bool oracleRegistered = (ora::RegisterOracleDriver(), true);
INSTANTIATE_TEST_SUITE_P(Oracle, DriverTest, ::testing::Values(std::string("ORACLE")));
}  // namespace dbtest
