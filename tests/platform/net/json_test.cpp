#include <gtest/gtest.h>

#include "platform/net/json.h"
#include "platform/rtl/datetime.h"

using namespace net;

TEST(JsonHelpers, PathsAndConversions) {
    Json j = ParseJson(R"({"loc":{"id":123,"location":"pix.example/qr/v2/9d"},
        "pix":[{"valor":"10.50","horario":"2024-01-02T10:00:00Z"}],"ativo":true,"nada":null})");
    EXPECT_EQ(JsonInteger(j, "loc.id"), 123);
    EXPECT_EQ(JsonString(j, "loc.id"), "123");
    EXPECT_EQ(JsonString(j, "loc.location"), "pix.example/qr/v2/9d");
    EXPECT_DOUBLE_EQ(JsonNumber(j, "pix[0].valor"), 10.5);
    EXPECT_EQ(JsonString(j, "pix[1].valor", "none"), "none");
    EXPECT_EQ(JsonString(j, "nada", "d"), "d");
    EXPECT_TRUE(JsonBool(j, "ativo"));
    EXPECT_EQ(JsonFind(j, "loc.missing.deeper"), nullptr);
    EXPECT_EQ(JsonFind(j, "pix[x]"), nullptr);
    EXPECT_DOUBLE_EQ(JsonNumber(j, "loc.location", -1), -1);
}

TEST(JsonHelpers, InvalidTextRaises) {
    try {
        ParseJson(R"({"a": )");
        FAIL();
    } catch (const EJsonError& e) {
        EXPECT_EQ(e.Message.rfind("Invalid JSON at byte", 0), 0u) << e.Message;
    }
    // A number no double holds is bad input too, not a library exception.
    for (const char* texto : {"[2e308]", R"({"valor": -1e999})"}) {
        try {
            ParseJson(texto);
            ADD_FAILURE() << texto;
        } catch (const EJsonError& e) {
            EXPECT_NE(e.Message.find("number overflow"), std::string::npos) << e.Message;
        }
    }
}

TEST(JsonHelpers, KeepsInsertionOrder) {
    Json body;
    body["calendario"]["expiracao"] = 3600;
    body["valor"]["original"] = "10.00";
    body["chave"] = "k";
    EXPECT_EQ(body.dump(), R"({"calendario":{"expiracao":3600},"valor":{"original":"10.00"},"chave":"k"})");
}

TEST(JsonHelpers, RowToJsonLowerCaseDatesAndNulls) {
    rtl::TDateTime when = rtl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 500);
    Json row = RowToJson({{"ID_TITULO", 42},
                          {"Valor", 10.25},
                          {"DT_VENCIMENTO", rtl::Variant::FromDateTime(when)},
                          {"OBS", rtl::Null()},
                          {"Nome", "José"},
                          {"ATIVO", true},
                          {"ANEXO", rtl::Bytes{0xff, 0x00, 0x41}}});
    EXPECT_EQ(row.dump(),
              "{\"id_titulo\":42,\"valor\":10.25,\"dt_vencimento\":\"2024-03-05 14:07:09\",\"obs\":null,"
              "\"nome\":\"José\",\"ativo\":true,\"anexo\":\"/wBB\"}");
}
