// INI files: reading a file made on the original platform, writing back.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "platform/rtl/encoding.h"
#include "platform/rtl/ini.h"

using namespace rtl;

namespace {

// Every test gets its own copy of terminal.ini in a fresh folder, so writes never reach the shared
// test data and no test sees what another one wrote.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's of dir_ in place, so dir_ has to be a writable array and path_
        // can only be built after this call.
        ASSERT_NE(mkdtemp(dir_), nullptr);
        path_ = std::string(dir_) + "/terminal.ini";
        WriteFileBytes(path_, ReadFileBytes(std::string(KORVA_TEST_DATA) + "/rtl/terminal.ini"));
    }
    void TearDown() override {
        std::remove(path_.c_str());
        rmdir(dir_);
    }
    char dir_[32] = "/tmp/rtl-ini-XXXXXX";
    std::string path_;
};

TEST_F(IniTest, ReadsWithTheOriginalRules) {
    TIniFile ini(path_);
    EXPECT_EQ(ini.Encoding, TextEncoding::CP1252);
    EXPECT_EQ(ini.ReadString("geral", "EMPRESA", ""), "Comércio Ltda");
    EXPECT_EQ(ini.ReadString("Banco", "alias", ""), "Data_Base");  // blanks around trimmed
    EXPECT_EQ(ini.ReadString("Banco", "Usuario", ""), "korva");      // quotes stripped, first key wins
    EXPECT_EQ(ini.ReadString("Banco", "Senha", "def"), "def");
    EXPECT_TRUE(ini.ReadBool("Geral", "Ativo", false));
    EXPECT_TRUE(ini.ReadBool("Geral", "Empresa", true));  // not a number: the default
    // Taxa is stored as "1,5": ReadFloat takes the decimal comma, while ReadInteger finds no whole
    // number and gives back its default, -1.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Geral", "Taxa", 0), 1.5);
    EXPECT_EQ(ini.ReadInteger("Geral", "Taxa", -1), -1);
    EXPECT_TRUE(ini.SectionExists("BANCO"));
    EXPECT_FALSE(ini.SectionExists("Outro"));
    EXPECT_TRUE(ini.ValueExists("banco", "ALIAS"));
    TStringList keys, sections, values;
    ini.ReadSection("Banco", keys);
    // A repeated key is listed once per line it occurs on, in the file's spelling, although a
    // lookup by name reaches just the first.
    EXPECT_EQ(keys.ToVector(), (std::vector<std::string>{"Alias", "Usuario", "usuario"}));
    ini.ReadSections(sections);
    EXPECT_EQ(sections.ToVector(), (std::vector<std::string>{"Geral", "BANCO"}));
    ini.ReadSectionValues("Geral", values);
    EXPECT_EQ(values.Values("Taxa"), "1,5");
    TMemIniFile mem(path_);
    EXPECT_EQ(mem.ReadString("Banco", "Usuario", ""), "\"korva\"");  // the in-memory file keeps quotes
}

TEST_F(IniTest, TIniFileWritesThroughKeepingCommentsAndEncoding) {
    {
        TIniFile ini(path_);
        ini.WriteString("GERAL", "empresa", "Indústria SA");  // the key keeps its spelling
        ini.WriteInteger("Geral", "Terminal", 7);
        ini.WriteBool("Novo", "Ligado", false);
        ini.WriteFloat("Novo", "Valor", 2.25);
        ini.DeleteKey("Banco", "Alias");
    }
    const std::string bytes = ReadFileBytes(path_);
    // Bytes are compared so that the encoding is checked too: \xE7, \xE3 and \xFA are single
    // CP1252 bytes. Terminal lands after the last key of its section, before the blank line, and
    // the new section follows the closing comment.
    EXPECT_EQ(bytes,
              "; Configura\xE7\xE3o do terminal\r\n[Geral]\r\nEmpresa=Ind\xFAstria SA\r\nAtivo=1\r\nTaxa=1,5\r\n"
              "Terminal=7\r\n\r\n[BANCO]\r\nUsuario=\"korva\"\r\nusuario=ignorada\r\n; fim\r\n"
              "[Novo]\r\nLigado=0\r\nValor=2,25\r\n");
    TIniFile again(path_);
    EXPECT_EQ(again.ReadInteger("geral", "terminal", 0), 7);
    again.EraseSection("novo");
    // The object that erased the section is still alive here, so the change must already be on
    // disk.
    EXPECT_FALSE(TIniFile(path_).SectionExists("Novo"));
}

TEST_F(IniTest, TMemIniFileWritesOnlyOnUpdate) {
    TMemIniFile mem(path_);
    mem.WriteString("Geral", "Ativo", "0");
    // A separate TIniFile shows what is on disk. The default is the opposite of the expected
    // value, so a missing key would fail the test.
    EXPECT_TRUE(TIniFile(path_).ReadBool("Geral", "Ativo", false));
    mem.UpdateFile();
    EXPECT_FALSE(TIniFile(path_).ReadBool("Geral", "Ativo", true));
    mem.WriteString("Geral", "Ativo", "1");
    // Reload drops the pending "1" and brings back the "0" saved by UpdateFile.
    mem.Reload();
    EXPECT_FALSE(mem.ReadBool("Geral", "Ativo", true));
}

TEST_F(IniTest, TIniFileSeesAnotherWritersChanges) {
    TIniFile reader(path_);
    EXPECT_EQ(reader.ReadInteger("Geral", "Terminal", 0), 0);
    TIniFile writer(path_);
    writer.WriteInteger("Geral", "Terminal", 12);
    // The reader was opened, and had already answered 0, before the write, so the 12 has to come
    // from looking at the file again.
    EXPECT_EQ(reader.ReadInteger("Geral", "Terminal", 0), 12);
    TMemIniFile mem(path_);
    writer.WriteInteger("Geral", "Terminal", 13);
    EXPECT_EQ(mem.ReadInteger("Geral", "Terminal", 0), 12);  // a snapshot until Reload
}

TEST_F(IniTest, NewFileIsCreatedInUtf8) {
    const std::string fresh = std::string(dir_) + "/novo.ini";
    {
        TIniFile ini(fresh);
        // Opening a path with no file is no error: it reads as having no sections.
        EXPECT_FALSE(ini.SectionExists("A"));
        ini.WriteString("A", "Nome", "ação");
    }
    EXPECT_EQ(ReadFileBytes(fresh), "[A]\r\nNome=ação\r\n");
    // TearDown removes just terminal.ini, and rmdir fails on a folder that still holds a file.
    std::remove(fresh.c_str());
}

}  // namespace
