#include <gtest/gtest.h>

#include "platform/net/url.h"

using namespace net;

TEST(UrlEncoding, FormAndPercentEncoding) {
    struct Case {
        std::string text, form, percent;
    } cases[] = {
        {"abcXYZ019", "abcXYZ019", "abcXYZ019"},
        {"a b", "a+b", "a%20b"},
        {"Documento=dfe", "Documento%3Ddfe", "Documento%3Ddfe"},
        {"x&y", "x%26y", "x%26y"},
        {"-._*~", "-._*%7E", "-._%2A~"},
        {"ção", "%C3%A7%C3%A3o", "%C3%A7%C3%A3o"},
        {"a+b/c?", "a%2Bb%2Fc%3F", "a%2Bb%2Fc%3F"},
        {"l1\r\nl2", "l1%0D%0Al2", "l1%0D%0Al2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormEncode(c.text), c.form);
        EXPECT_EQ(PercentEncode(c.text), c.percent);
        EXPECT_EQ(UrlDecode(c.form), c.text);
        EXPECT_EQ(UrlDecode(c.percent, false), c.text);
    }
    EXPECT_EQ(UrlDecode("100%", true), "100%");
    EXPECT_EQ(UrlDecode("%zz+%4", true), "%zz %4");
    EXPECT_EQ(FormBody({{"chaveNota", "123"}, {"Justificativa", "a=b&c"}}), "chaveNota=123&Justificativa=a%3Db%26c");
}

TEST(UrlParsing, PartsResolutionAndRedaction) {
    Url u = ParseUrl("HTTPS://User:Pw@PSP.Example.test/api/v2/loc?x=1#f");
    EXPECT_EQ(u.Scheme, "https");
    EXPECT_EQ(u.Host, "psp.example.test");
    EXPECT_EQ(u.Port, 443);
    EXPECT_EQ(u.User, "User");
    EXPECT_EQ(u.Password, "Pw");
    EXPECT_EQ(u.Path, "/api/v2/loc");
    EXPECT_EQ(u.Query, "x=1");
    EXPECT_EQ(ParseUrl("http://10.0.0.1:8080").Path, "/");
    EXPECT_EQ(ParseUrl("http://h:8080/").Port, 8080);
    EXPECT_THROW(ParseUrl("not a url"), EUrlError);

    EXPECT_EQ(ResolveUrl("https://h/a/b?q", "c"), "https://h/a/c");
    EXPECT_EQ(ResolveUrl("https://h/a/b", "/c/d"), "https://h/c/d");
    EXPECT_EQ(ResolveUrl("https://h/a/b", "//o/x"), "https://o/x");
    EXPECT_EQ(ResolveUrl("https://h/a/b", "http://o:81/y"), "http://o:81/y");
    EXPECT_EQ(ResolveUrl("https://h/a/b", "../z"), "https://h/z");

    EXPECT_TRUE(SameOrigin("https://h/a", "https://H:443/b"));
    EXPECT_FALSE(SameOrigin("https://h/a", "http://h/a"));
    EXPECT_FALSE(SameOrigin("https://h/a", "https://h:8443/a"));

    EXPECT_EQ(RedactUrl("http://u:secret@h:1/p/q?senha=x#f"), "http://h:1/p/q");
    EXPECT_EQ(RedactUrl("http://h/p"), "http://h/p");
}
