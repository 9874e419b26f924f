// Variant conversions and their errors.
#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"

using namespace rtl;

namespace {

std::string VariantErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EVariantError& e) {
        return e.Message;
    }
    return "";
}

TEST(Variant, NullAndEmptyAreDistinct) {
    Variant empty, null = Null();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(VarIsNull(null));
    EXPECT_FALSE(VarIsNull(empty));
    EXPECT_TRUE(VarIsClear(empty) && VarIsClear(null));
    EXPECT_NE(empty, null);
    EXPECT_EQ(VarToStr(null), "");
    EXPECT_EQ(VarToStr(empty), "");
    EXPECT_EQ(VarToStrDef(null, "-"), "-");
    EXPECT_EQ(empty.AsFloat(), 0);
    EXPECT_EQ(empty.AsInteger(), 0);
    EXPECT_EQ(VariantErrorOf([&] { null.AsFloat(); }), "Não foi possível converter o valor do tipo (Null) no tipo (Double)");
    EXPECT_EQ(VariantErrorOf([&] { null.AsInteger(); }), "Não foi possível converter o valor do tipo (Null) no tipo (Int64)");
    EXPECT_EQ(VariantErrorOf([&] { null.AsDateTime(); }), "Não foi possível converter o valor do tipo (Null) no tipo (Date)");
    EXPECT_EQ(VariantErrorOf([&] { null.AsBoolean(); }), "Não foi possível converter o valor do tipo (Null) no tipo (Boolean)");
}

TEST(Variant, AsStringOfEachType) {
    struct Case {
        Variant v;
        const char* text;
    } cases[] = {
        {Variant(42), "42"},
        {Variant(1.5), "1,5"},
        {Variant(Currency{123450}), "12,345"},
        {Variant("ação"), "ação"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant::FromDateTime(EncodeDate(2024, 1, 31)), "31/01/2024"},
        {Variant::FromDateTime(EncodeDateTime(2024, 1, 31, 8, 5, 0, 0)), "31/01/2024 08:05:00"},
        {Variant::FromDateTime(EncodeTime(8, 5, 0, 0)), "08:05:00"},
        {Variant(Bytes{'a', 'b'}), "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.AsString(), c.text) << c.v.TypeName();
}

TEST(Variant, NumericConversions) {
    EXPECT_DOUBLE_EQ(Variant("1,5").AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(Variant(" 2 ").AsFloat(), 2);
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // half even, as Round
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant("12").AsInteger(), 12);
    EXPECT_EQ(Variant("2,5").AsInteger(), 2);
    EXPECT_EQ(Variant(Currency{25000}).AsInteger(), 2);
    EXPECT_EQ(Variant(Currency{35000}).AsInteger(), 4);
    EXPECT_EQ(Variant(Currency{-25001}).AsInteger(), -3);
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_DOUBLE_EQ(Variant(Currency{15}).AsFloat(), 0.0015);
    EXPECT_EQ(Variant(1.23456).AsCurrency().scaled, 12346);
    EXPECT_EQ(Variant("1,5").AsCurrency().scaled, 15000);
    EXPECT_EQ(Variant(7).AsCurrency().scaled, 70000);
    EXPECT_EQ(VariantErrorOf([] { Variant("abc").AsFloat(); }),
              "Não foi possível converter o valor do tipo (String) no tipo (Double)");
    EXPECT_EQ(VariantErrorOf([] { Variant("1.5").AsFloat(); }),
              "Não foi possível converter o valor do tipo (String) no tipo (Double)");
    EXPECT_EQ(VariantErrorOf([] { Variant(Bytes{1}).AsInteger(); }),
              "Não foi possível converter o valor do tipo (Array Byte) no tipo (Int64)");
    EXPECT_EQ(Variant(size_t{7}).AsInteger(), 7);
    EXPECT_EQ(Variant(3.0f).Type(), VarType::Float);
    EXPECT_TRUE(Variant(1).IsNumeric());
    EXPECT_FALSE(Variant("1").IsNumeric());
}

TEST(Variant, BooleanAndDateConversions) {
    EXPECT_TRUE(Variant("True").AsBoolean());
    EXPECT_FALSE(Variant("false").AsBoolean());
    EXPECT_TRUE(Variant(2).AsBoolean());
    EXPECT_FALSE(Variant(0.0).AsBoolean());
    EXPECT_EQ(VariantErrorOf([] { Variant("talvez").AsBoolean(); }),
              "Não foi possível converter o valor do tipo (String) no tipo (Boolean)");
    EXPECT_DOUBLE_EQ(Variant("31/01/2024").AsDateTime(), EncodeDate(2024, 1, 31));
    EXPECT_DOUBLE_EQ(Variant("31/01/2024 10:00").AsDateTime(), EncodeDateTime(2024, 1, 31, 10, 0, 0, 0));
    EXPECT_DOUBLE_EQ(Variant(45322).AsDateTime(), EncodeDate(2024, 1, 31));
    EXPECT_EQ(VariantErrorOf([] { Variant("x").AsDateTime(); }),
              "Não foi possível converter o valor do tipo (String) no tipo (Date)");
}

TEST(Variant, EqualityAndBytes) {
    EXPECT_EQ(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant(Currency{10000}), Variant(1));
    EXPECT_NE(Variant(1), Variant("1"));
    EXPECT_EQ(Variant("a"), Variant(std::string("a")));
    EXPECT_EQ(Null(), Null());
    Variant s("xyz");
    EXPECT_EQ(s.AsBytes(), (Bytes{'x', 'y', 'z'}));
    EXPECT_EQ(Variant(Bytes{0, 255}).AsBytes(), (Bytes{0, 255}));
    EXPECT_THROW(Variant(1).AsBytes(), EVariantError);
}

}  // namespace
