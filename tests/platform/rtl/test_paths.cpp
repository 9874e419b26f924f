// Path routines and the checks of SafeJoin and the private temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"

using namespace rtl;

namespace {

// ExtractFilePath keeps the closing slash and ExtractFileDir drops it, except for the root, which
// would otherwise become an empty name.
TEST(Paths, NameRoutines) {
    EXPECT_EQ(ExtractFilePath("/a/b/c.xml"), "/a/b/");
    EXPECT_EQ(ExtractFileDir("/a/b/c.xml"), "/a/b");
    EXPECT_EQ(ExtractFileDir("/c.xml"), "/");
    EXPECT_EQ(ExtractFileName("/a/b/c.xml"), "c.xml");
    EXPECT_EQ(ExtractFileName("c.xml"), "c.xml");
    EXPECT_EQ(ExtractFileExt("/a/b.d/c.tar.gz"), ".gz");
    // The dot in "b.d" belongs to a folder, so the search for an extension has to stop at the last
    // slash. ChangeFileExt keeps the same rule and appends ".pdf" instead of cutting the path at
    // "b".
    EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
    EXPECT_EQ(ChangeFileExt("/a/b.d/c", ".pdf"), "/a/b.d/c.pdf");
    EXPECT_EQ(ChangeFileExt("/a/nota.xml", ".pdf"), "/a/nota.pdf");
    EXPECT_EQ(ChangeFileExt("nota.xml", ""), "nota");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
}

TEST(Paths, ExecutableAndTemporaryFolders) {
    const std::string exe = ExeFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    EXPECT_TRUE(FileExists(exe + ExtractFileName(ParamStr(0))));
    const std::string tmp = TempFolder();
    EXPECT_EQ(tmp.back(), '/');
    struct stat st {};
    // lstat reports a link itself rather than its target, but a closing slash would make the
    // system follow the link, so it is taken off first.
    ASSERT_EQ(lstat(ExcludeTrailingPathDelimiter(tmp).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask leaves the permission bits alone: 0700 gives access to the owner and to nobody
    // else.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
    // A second call returns the same folder instead of making another.
    EXPECT_EQ(TempFolder(), tmp);
}

// Builds a base folder with a sibling "outside" and three links: "out" leaves the base, "inside"
// stays in it and "dangling" points to nothing. Relative link targets are resolved from the folder
// holding the link, so "../outside" is the sibling of base_.
class SafeJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mkdtemp(root_), nullptr);
        base_ = std::string(root_) + "/base";
        ASSERT_TRUE(ForceDirectories(base_ + "/sub/deeper"));
        ASSERT_TRUE(ForceDirectories(std::string(root_) + "/outside"));
        ASSERT_EQ(symlink("../outside", (base_ + "/out").c_str()), 0);
        ASSERT_EQ(symlink("sub", (base_ + "/inside").c_str()), 0);
        ASSERT_EQ(symlink("/nonexistent/x", (base_ + "/dangling").c_str()), 0);
    }
    // The negation counts as using the result of system, which a plain cast to void does not do
    // for GCC's unused-result warning.
    void TearDown() override { (void)!system(("rm -rf " + std::string(root_)).c_str()); }
    char root_[32] = "/tmp/rtl-path-XXXXXX";
    std::string base_;
};

TEST_F(SafeJoinTest, AcceptsNamesBelowTheBase) {
    EXPECT_EQ(SafeJoin(base_, "nota.xml"), base_ + "/nota.xml");
    EXPECT_EQ(SafeJoin(base_ + "/", "sub/./nota.xml"), base_ + "/sub/nota.xml");
    EXPECT_EQ(SafeJoin(base_, "inside/nota.xml"), base_ + "/inside/nota.xml");  // a link that stays inside
    // Folders on the way need not exist yet.
    EXPECT_EQ(SafeJoin(base_, "novo/pasta/a.txt"), base_ + "/novo/pasta/a.txt");
    // Only a whole component ".." climbs; a name that merely starts with two dots is ordinary.
    EXPECT_EQ(SafeJoin(base_, "..nota"), base_ + "/..nota");
}

TEST_F(SafeJoinTest, RefusesNamesLeavingTheBase) {
    // "sub/../../x" goes down one level and up two, ending beside the base. The string with a zero
    // byte needs its explicit length, or it would be cut to the acceptable name "a".
    const std::vector<std::string> names = {"", "/etc/passwd", "../x", "sub/../../x", "..", "out/x", "out",
                                  "dangling", std::string("a\0b", 3), "."};
    for (const std::string& bad : names) {
        EXPECT_THROW(SafeJoin(base_, bad), EPathError) << bad;
    }
}

TEST_F(SafeJoinTest, FileAndFolderRoutines) {
    const std::string f = SafeJoin(base_, "sub/a.txt");
    EXPECT_FALSE(FileExists(f));
    WriteFileBytes(f, "x");
    EXPECT_TRUE(FileExists(f));
    EXPECT_FALSE(FileExists(base_ + "/sub"));
    EXPECT_TRUE(DirectoryExists(base_ + "/sub"));
    EXPECT_FALSE(DirectoryExists(f));
    EXPECT_TRUE(RenameFile(f, f + ".bak"));
    EXPECT_TRUE(DeleteFile(f + ".bak"));
    // A file that is already gone gives false, not an exception.
    EXPECT_FALSE(DeleteFile(f + ".bak"));
    EXPECT_FALSE(DeleteFile(base_ + "/sub"));
    // One call creates x, y and z, and the closing slash does no harm.
    EXPECT_TRUE(ForceDirectories(base_ + "/x/y/z/"));
    EXPECT_TRUE(DirectoryExists(base_ + "/x/y/z"));
    EXPECT_TRUE(RemoveDir(base_ + "/x/y/z"));
    EXPECT_FALSE(ForceDirectories(""));
}

}  // namespace
