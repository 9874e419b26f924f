// The shared dataset cases through unixODBC and the SQLite ODBC driver
// (DSN-less: "DRIVER=SQLite3;Database=..."), and what is the ODBC driver's own.
#include <gtest/gtest.h>

#include "driver_cases.h"
#include "platform/db/query.h"
#include "platform/odbc/odbc_driver.h"

namespace dbtest {

namespace {
// The module is linked on its own here, so the driver is registered by hand.
const bool registered = (odbc::Register(), true);
}  // namespace

INSTANTIATE_TEST_SUITE_P(Odbc, DriverTest, ::testing::Values(std::string("ODBC")));

TEST(OdbcDriver, MissingConnectionDataAndUnknownDriverAreReported) {
    EXPECT_TRUE(registered && db::HasDriver("odbc"));
    try {
        db::Connect("ODBC", {});
        FAIL();
    } catch (db::EDatabaseError& e) {
        EXPECT_NE(e.Message.find("no CONNECTION STRING or DSN"), std::string::npos);
    }
    try {
        db::Connect("ODBC", {{"CONNECTION STRING", "DRIVER=NoSuchDriver;PWD=segredo"}});
        FAIL();
    } catch (db::EDatabaseError& e) {
        EXPECT_NE(e.Message.find("Cannot connect through ODBC"), std::string::npos) << e.Message;
        EXPECT_EQ(e.Message.find("segredo"), std::string::npos);  // the password is not repeated
    }
}

TEST_P(DriverTest, OdbcPassesTheTextThroughAndReadsLongValues) {
    if (GetParam() != "ODBC") GTEST_SKIP();
    std::string longText(20000, 'x');
    db::ParamList p;
    p.CreateParam(db::FieldType::Memo, "T").SetAsMemo(longText);
    db_->Execute("CREATE TABLE LONGO (T TEXT)");
    db_->Execute("INSERT INTO LONGO VALUES (:T)", &p);
    db::Query q("Data_Base");
    q.SQL.Add("SELECT T, length(T) AS N FROM LONGO");
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 20000);
    EXPECT_EQ(q.FieldByName("T").AsString(), longText);
    EXPECT_EQ(db_->Handle()->DriverName(), "ODBC");
}

}  // namespace dbtest
