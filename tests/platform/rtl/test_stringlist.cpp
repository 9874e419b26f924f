// TStringList behaviour, including the original's delimited-text reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "platform/rtl/encoding.h"
#include "platform/rtl/stringlist.h"

using namespace rtl;

namespace {

TEST(StringList, AddInsertDeleteAndBounds) {
    TStringList l;
    EXPECT_EQ(l.Add("b"), 0);
    l.Insert(0, "a");
    l.AddObject("c", 42);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l[0], "a");
    EXPECT_EQ(l.Strings(2), "c");
    EXPECT_EQ(l.Objects(2), 42);
    l.Delete(1);
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"a", "c"}));
    try {
        l.Strings(5);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (5)");
    }
    EXPECT_THROW(l.Delete(-1), EStringListError);
    l.Move(0, 1);
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(l.IndexOfObject(42), 0);
}

TEST(StringList, TextJoinsWithCrLfAndSplitsAnyBreak) {
    TStringList l;
    l.SetText("um\r\ndois\ntrês\rquatro\r\n");
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"um", "dois", "três", "quatro"}));
    EXPECT_EQ(l.Text(), "um\r\ndois\r\ntrês\r\nquatro\r\n");
    l.SetText("a\n\nb");
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"a", "", "b"}));
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, NamesAndValues) {
    TStringList l;
    l.SetText("Host=localhost\nPORT=8080\nsem valor\nVazio=");
    EXPECT_EQ(l.Values("host"), "localhost");
    EXPECT_EQ(l.Values("Port"), "8080");
    EXPECT_EQ(l.Values("x"), "");
    EXPECT_EQ(l.Names(1), "PORT");
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.ValueFromIndex(0), "localhost");
    EXPECT_EQ(l.IndexOfName("vazio"), 3);
    l.SetValues("port", "9090");
    EXPECT_EQ(l[1], "port=9090");
    l.SetValues("novo", "1");
    EXPECT_EQ(l[l.Count() - 1], "novo=1");
    l.SetValues("host", "");  // an empty value removes the item
    EXPECT_EQ(l.IndexOfName("host"), -1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.Values("PORT"), "");
}

TEST(StringList, DelimitedTextReaderAndWriter) {
    struct Case {
        const char* text;
        bool strict;
        std::vector<std::string> items;
    } cases[] = {
        {"a,b,c", false, {"a", "b", "c"}},
        {"a b,c", false, {"a", "b", "c"}},      // blanks separate when not strict
        {"a b,c", true, {"a b", "c"}},
        {"\"a b\",\"x\"\"y\"", false, {"a b", "x\"y"}},
        {"a,,b", false, {"a", "", "b"}},
        {"a,", false, {"a", ""}},
        {"  a  ,  b  ", false, {"a", "b"}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.StrictDelimiter = c.strict;
        l.SetDelimitedText(c.text);
        EXPECT_EQ(l.ToVector(), c.items) << c.text;
    }
    TStringList l({"a b", "", "x\"y", "plain"});
    EXPECT_EQ(l.CommaText(), "\"a b\",\"\",\"x\"\"y\",plain");
    l.Delimiter = ';';
    l.QuoteChar = '\'';
    l.StrictDelimiter = true;
    EXPECT_EQ(l.DelimitedText(), "a b;'';x\"y;plain");
    TStringList r;
    r.Delimiter = ';';
    r.StrictDelimiter = true;
    r.SetDelimitedText("1;dois itens;3");
    EXPECT_EQ(r.ToVector(), (std::vector<std::string>{"1", "dois itens", "3"}));
    r.SetCommaText("x y,z");  // comma text ignores the list's own delimiter
    EXPECT_EQ(r.ToVector(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(r.Delimiter, ';');
}

TEST(StringList, IndexOfSortedAndDuplicates) {
    TStringList l({"Banana", "maçã", "abacaxi"});
    EXPECT_EQ(l.IndexOf("BANANA"), 0);
    EXPECT_EQ(l.IndexOf("MAÇÃ"), 1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("BANANA"), -1);
    l.SetCaseSensitive(false);
    l.SetSorted(true);
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"abacaxi", "Banana", "maçã"}));
    EXPECT_EQ(l.Add("banana"), 1);  // dupIgnore: the one already there
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Add("caju"), 2);
    EXPECT_EQ(l.IndexOf("CAJU"), 2);
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
    l.Duplicates = dupError;
    EXPECT_THROW(l.Add("Caju"), EStringListError);
    l.Duplicates = dupAccept;
    l.Add("Caju");
    EXPECT_EQ(l.Count(), 5);
    int index;
    EXPECT_FALSE(l.Find("damasco", index));
    EXPECT_EQ(index, 4);
    TStringList n({"10", "9", "100"});
    n.CustomSort([](const TStringList& s, int a, int b) { return std::stoi(s[a]) - std::stoi(s[b]); });
    EXPECT_EQ(n.ToVector(), (std::vector<std::string>{"9", "10", "100"}));
}

TEST(StringList, FilesInUtf8AndWindows1252) {
    char dir[] = "/tmp/rtl-sl-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/lista.txt";
    TStringList l({"ação", "preço"});
    l.SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path), "ação\r\npreço\r\n");
    l.SaveToFile(path, TextEncoding::CP1252);
    EXPECT_EQ(ReadFileBytes(path), "a\xE7\xE3o\r\npre\xE7o\r\n");
    TStringList back;
    back.LoadFromFile(path);  // detected as Windows-1252
    EXPECT_EQ(back.ToVector(), l.ToVector());
    back.LoadFromFile(path, TextEncoding::Latin1);
    EXPECT_EQ(back.ToVector(), l.ToVector());
    EXPECT_THROW(back.LoadFromFile(std::string(dir) + "/missing.txt"), EInOutError);
    std::remove(path.c_str());
    rmdir(dir);
}

}  // namespace
