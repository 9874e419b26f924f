// Parameters found by name: any letter case, one parameter for a name the
// text repeats, the first of a name created twice, a missing name refused
// as before, and a name changed through the list's items found under its
// new name.
#include <gtest/gtest.h>

#include "platform/db/params.h"
#include "platform/rtl/exception.h"

namespace {

TEST(ParamList, NamesAreFoundInAnyCaseOnceEachAndAMissingOneIsRefused) {
    db::ParamList p;
    p.ParseSQL("INSERT INTO T (A, Ção, b) VALUES (:Codigo, :ação, :codigo, :B_2)", false);
    ASSERT_EQ(p.Count(), 3);
    EXPECT_EQ(p[0].Name, "Codigo");
    for (const char* n : {"CODIGO", "codigo", "Codigo"}) EXPECT_EQ(p.FindParam(n), &p[0]) << n;
    EXPECT_EQ(p.FindParam("AÇÃO"), &p[1]);
    EXPECT_EQ(p.FindParam("b_2"), &p[2]);
    EXPECT_EQ(p.FindParam("CODIG"), nullptr);
    try {
        p.ParamByName("Falta");
        ADD_FAILURE() << "a missing parameter was found";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Parameter 'Falta' not found");
    }
    // Created twice: the first is the one found.
    db::Param& primeiro = p.CreateParam(db::FieldType::String, "dup");
    p.CreateParam(db::FieldType::Integer, "DUP");
    EXPECT_EQ(p.FindParam("Dup"), &primeiro);
}

TEST(ParamList, ValuesKeptAcrossTextsAndCopiesAndRenamesFollowed) {
    db::ParamList p;
    p.ParseSQL("SELECT * FROM T WHERE A = :a AND B = :b", false);
    p.ParamByName("A").SetAsInteger(7);
    p.ParamByName("B").SetAsString("x");
    // A new text keeps the values of the names that remain, in any case.
    p.ParseSQL("SELECT * FROM T WHERE B = :B AND C = :c", true);
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.ParamByName("b").AsString(), "x");
    EXPECT_EQ(p[0].Name, "B");
    EXPECT_TRUE(p.ParamByName("C").Value.IsEmpty());
    EXPECT_EQ(p.FindParam("a"), nullptr);

    db::ParamList copia = p;
    EXPECT_EQ(copia.ParamByName("B").AsString(), "x");
    EXPECT_NE(&copia.ParamByName("B"), &p.ParamByName("B"));

    // A name set through the items, as a caller copying another list's names does.
    copia[1].Name = "NOVO";
    EXPECT_EQ(copia.FindParam("novo"), &copia[1]);
    EXPECT_EQ(copia.FindParam("C"), nullptr);
    copia.Clear();
    EXPECT_EQ(copia.FindParam("B"), nullptr);
}

}  // namespace
