// Store templates: a copy holds what a fresh run of the same scripts would
// hold at the copy's SYSDATE on the template's day, and is refused on
// another day; content that depends on the time of day other than as
// SYSDATE, or on the user, is refused; copies are private and leave the
// template as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/oracle/template.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<ora::OracleConnection> Filled(const std::vector<std::string>& statements,
                                              const db::ConnectionParams& params = {}) {
    auto c = ora::Connect(":memory:", params);
    for (const std::string& s : statements) c->Prepare(s)->Execute();
    return c;
}

// Every row of a table, values as exact text (dates as their TDateTime with
// all digits, so a copy that is off by a rounding shows).
std::string Dump(ora::OracleConnection& c, const std::string& table) {
    auto st = c.Prepare("SELECT * FROM " + table + " ORDER BY ID");
    st->Execute();
    std::ostringstream out;
    out.precision(17);
    while (st->Fetch()) {
        for (size_t i = 0; i < st->Columns().size(); ++i) {
            rtl::Variant v = st->Value(static_cast<int>(i));
            if (v.IsNull()) out << "<null>";
            else if (v.Type() == rtl::VarType::DateTime || v.Type() == rtl::VarType::Float) out << v.AsFloat();
            else out << v.AsString();
            out << "|";
        }
        out << "\n";
    }
    return out.str();
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StoreTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) / ("korva-template-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "store.db").string();
    }
    void TearDown() override {
        ora::SetClock({});
        fs::remove_all(folder);
    }
    fs::path folder;
    std::string path;
};

// Dates from SYSDATE in several ways, an access key with the month of one,
// and rows that do not depend on the clock.
const std::vector<std::string> kSeed = {
    "CREATE TABLE T.EVENTO (ID NUMBER PRIMARY KEY, FEITO DATE, DIA DATE, FIXO DATE, PRAZO NUMBER, CHAVE VARCHAR2(44), "
    "NOME VARCHAR2(20))",
    "INSERT INTO T.EVENTO VALUES (1, SYSDATE, TRUNC(SYSDATE) - 3 + 10/24, TO_DATE('15/08/2020', 'DD/MM/YYYY'), "
    "TRUNC(SYSDATE) - TO_DATE('01/01/2000', 'DD/MM/YYYY'), '42' || TO_CHAR(TRUNC(SYSDATE) - 3, 'YYMM') || '4598', "
    "'primeiro')",
    "INSERT INTO T.EVENTO VALUES (2, SYSDATE + 1/24, ADD_MONTHS(TRUNC(SYSDATE), 1), NULL, 7, NULL, 'segundo')",
    "INSERT INTO T.EVENTO (ID, DIA, NOME) SELECT 3, LAST_DAY(TRUNC(SYSDATE)) + 9.5/24, 'terceiro' FROM DUAL",
};

TEST_F(StoreTemplate, ACopyHoldsWhatTheSeedWritesAtTheCopysMomentOfTheTemplatesDay) {
    // Midday, the last second of a leap day, midnight: the template is made
    // on the day, the copies at moments of that day.
    const struct {
        double day;
        double copies[2];
    } cases[] = {
        {rtl::EncodeDate(2026, 12, 17), {rtl::EncodeTime(10, 0, 0, 0), rtl::EncodeTime(0, 0, 1, 0)}},
        {rtl::EncodeDate(2024, 2, 29), {rtl::EncodeTime(23, 59, 59, 0), rtl::EncodeTime(12, 0, 0, 0)}},
        {rtl::EncodeDate(2031, 7, 1), {0, rtl::EncodeTime(6, 0, 0, 0)}},
    };
    for (const auto& c : cases) {
        const std::string file = (folder / ("t" + std::to_string(static_cast<int>(c.day)) + ".db")).string();
        const double day = c.day;
        ora::SetClock([day] { return day + 0.5; });
        std::string why;
        ASSERT_TRUE(ora::MakeStoreTemplate(file, [](int) { return Filled(kSeed); }, &why)) << why;
        for (double time : c.copies) {
            const double at = c.day + time;
            ora::SetClock([at] { return at; });
            auto copy = ora::ConnectCopy(file);
            auto fresh = Filled(kSeed);
            EXPECT_EQ(Dump(*copy, "T.EVENTO"), Dump(*fresh, "T.EVENTO"))
                << rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", at);
            auto st = copy->Prepare("SELECT COUNT(*) FROM T.EVENTO WHERE FEITO = SYSDATE AND DIA = TRUNC(SYSDATE) - 3 + 10/24");
            st->Execute();
            ASSERT_TRUE(st->Fetch());
            EXPECT_EQ(st->Value(0).AsInteger(), 1);
        }
        // The next day's copy would hold the wrong month, due date and key.
        const double next = c.day + 1 + rtl::EncodeTime(10, 0, 0, 0);
        ora::SetClock([next] { return next; });
        try {
            ora::ConnectCopy(file);
            ADD_FAILURE() << "a copy on another day";
        } catch (const db::EDatabaseError& e) {
            EXPECT_NE(e.Message.find("ORA-01157"), std::string::npos) << e.Message;
        }
    }
}

TEST_F(StoreTemplate, ContentThatDependsOnTheTimeOfDayOrTheUserIsRefusedAndNothingWritten) {
    const struct {
        const char* column;
        const char* value;
    } cases[] = {
        {"QUANDO", "TRUNC(SYSDATE, 'HH24')"},
        {"QUANDO", "TRUNC(SYSDATE, 'MI') + 30 / 86400"},
        {"HORA", "TO_CHAR(SYSDATE, 'HH24:MI')"},
        {"QUEM", "USER"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> seed = {
            "CREATE TABLE T.X (ID NUMBER, QUANDO DATE, HORA VARCHAR2(5), QUEM VARCHAR2(30))",
            std::string("INSERT INTO T.X (ID, ") + c.column + ") VALUES (1, " + c.value + ")"};
        std::string why;
        EXPECT_FALSE(ora::MakeStoreTemplate(
            path, [&](int run) { return Filled(seed, {{"USER NAME", run == 0 ? "DEMO" : "OUTRO"}}); }, &why))
            << c.value;
        EXPECT_NE(why.find(c.column), std::string::npos) << c.value << ": " << why;
        EXPECT_FALSE(fs::exists(path)) << c.value;
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(StoreTemplate, CopiesArePrivateAndLeaveTheTemplateAsItWas) {
    ASSERT_TRUE(ora::MakeStoreTemplate(path, [](int) { return Filled(kSeed); }));
    const std::string before = Bytes(path);
    auto one = ora::ConnectCopy(path, {{"USER NAME", "DEMO"}});
    auto two = ora::ConnectCopy(path);
    one->Prepare("UPDATE T.EVENTO SET NOME = 'mudado' WHERE ID = 1")->Execute();
    one->Prepare("INSERT INTO T.EVENTO (ID, NOME) VALUES (4, 'quarto')")->Execute();
    EXPECT_EQ(Dump(*two, "T.EVENTO").find("mudado"), std::string::npos);
    EXPECT_EQ(Dump(*two, "T.EVENTO").find("quarto"), std::string::npos);
    EXPECT_NE(one->StorePath(), two->StorePath());
    EXPECT_NE(one->StorePath(), path);
    one.reset();
    two.reset();
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(StoreTemplate, ACopyAsANamedFileReopensWithItsRowsAndIsNeverWrittenOverAnother) {
    ASSERT_TRUE(ora::MakeStoreTemplate(path, [](int) { return Filled(kSeed); }));
    const std::string file = (folder / "loja.db").string();
    std::string expected;
    {
        auto copy = ora::ConnectCopy(path, {}, file);
        copy->Prepare("INSERT INTO T.EVENTO (ID, NOME) VALUES (4, 'quarto')")->Execute();
        expected = Dump(*copy, "T.EVENTO");
    }
    auto again = ora::Connect(file);
    EXPECT_EQ(Dump(*again, "T.EVENTO"), expected);
    try {
        ora::ConnectCopy(path, {}, file);
        ADD_FAILURE() << "a copy over an existing store";
    } catch (const db::EDatabaseError& e) {
        EXPECT_NE(e.Message.find("ORA-01119"), std::string::npos) << e.Message;
    }
    EXPECT_EQ(Dump(*again, "T.EVENTO"), expected);
}

}  // namespace
