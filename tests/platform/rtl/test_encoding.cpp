// Conversions between UTF-8 and the legacy encodings, and their errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"

using namespace rtl;

namespace {

// Returns the message of the encoding error f raises, or an empty text when f raises nothing,
// which matches none of the expected messages. Exceptions of another type pass through and fail
// the test.
std::string EncodingErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EEncodingError& e) {
        return e.Message;
    }
    return "";
}

TEST(Encoding, RoundTrips) {
    struct Case {
        const char* utf8;
        const char* latin1;
        const char* cp1252;
    } cases[] = {
        {"ação", "a\xE7\xE3o", "a\xE7\xE3o"},
        {"São Paulo – 5€", nullptr, "S\xE3o Paulo \x96 5\x80"},  // en dash and euro only in 1252
        {"plain", "plain", "plain"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // A null latin1 marks a text that ISO-8859-1 cannot hold and must refuse. Windows-1252
        // can: it has the en dash at 0x96 and the euro at 0x80.
        if (c.latin1) {
            EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1);
            EXPECT_EQ(Latin1ToUtf8(c.latin1), c.utf8);
        } else {
            EXPECT_THROW(Utf8ToLatin1(c.utf8), EEncodingError);
        }
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    }
    EXPECT_EQ(ConvertEncoding("ação", "UTF-8", "ISO-8859-15"), "a\xE7\xE3o");
}

TEST(Encoding, ClearErrorsOnBadInput) {
    // Positions count bytes from 0. 0xE7 opens a three-byte sequence that the end of the text cuts
    // short.
    EXPECT_EQ(EncodingErrorOf([] { Utf8ToLatin1("ab\xE7"); }), "Invalid UTF-8 text at byte 2");
    // This text is valid UTF-8, so the message is a different one: the target lacks the character.
    EXPECT_EQ(EncodingErrorOf([] { Utf8ToLatin1("a€"); }), "The character at byte 1 cannot be written in ISO-8859-1");
    // Windows-1252 assigns no character to 0x81.
    EXPECT_EQ(EncodingErrorOf([] { Cp1252ToUtf8("x\x81"); }), "Invalid WINDOWS-1252 text at byte 1");
    EXPECT_EQ(EncodingErrorOf([] { DecodeText("\xFF", TextEncoding::UTF8); }), "Invalid UTF-8 text at byte 0");
    EXPECT_THROW(ConvertEncoding("x", "UTF-8", "NO-SUCH-ENCODING"), EEncodingError);
}

TEST(Encoding, Files) {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char dir[] = "/tmp/rtl-enc-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/f.txt";
    WriteTextFile(path, "preço\n", TextEncoding::Latin1);
    EXPECT_EQ(ReadFileBytes(path), "pre\xE7o\n");
    EXPECT_EQ(ReadTextFile(path, TextEncoding::Latin1), "preço\n");
    EXPECT_THROW(ReadTextFile(path, TextEncoding::UTF8), EEncodingError);
    TextEncoding detected;
    EXPECT_EQ(ReadTextFileAuto(path, &detected), "preço\n");
    // 0xE7 followed by "o" is not UTF-8, so detection falls back to Windows-1252, which shares ç
    // with the Latin-1 the file was written in.
    EXPECT_EQ(detected, TextEncoding::CP1252);
    WriteFileBytes(path, "\xEF\xBB\xBFpreço");
    EXPECT_EQ(ReadTextFile(path), "preço");  // the byte-order mark is dropped
    EXPECT_EQ(ReadTextFileAuto(path, &detected), "preço");
    EXPECT_EQ(detected, TextEncoding::UTF8);
    EXPECT_THROW(WriteTextFile(path, "\xE7", TextEncoding::CP1252), EEncodingError);
    EXPECT_THROW(ReadFileBytes(std::string(dir) + "/none"), EInOutError);
    EXPECT_THROW(WriteFileBytes(std::string(dir) + "/no/such/dir", "x"), EInOutError);
    // rmdir removes only an empty directory, so the file goes first.
    std::remove(path.c_str());
    rmdir(dir);
}

}  // namespace
