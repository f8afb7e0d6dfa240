// The "/"-path helpers shared by the resolver and require, and the platform path operations behind CS.Path.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/util/PathUtils.h"
#include "host/services/QuickJsFile.h"
#include "platform/system/Exception.h"

namespace {

using Quick::FilePath;
using Quick::PathUtils;

// Only a forward slash ends the folder part: "a\\b" holds none and gives "", while "a\\b/c.js" is
// cut before c.js and the backslash left in the folder comes back as "/".
TEST(PathUtilsTest, DirectoryName) {
  struct Case {
    const char* path;
    const char* dir;
  } cases[] = {
      {"", ""},     {"init", ""}, {"/init.js", "/"}, {"a/b/c.js", "a/b"}, {"/m/js/x.js", "/m/js"}, {"a\\b/c.js", "a/b"},
      {"a\\b", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PathUtils::GetDirectoryName(c.path), c.dir) << c.path;
}

// A rooted part throws away everything before it, so "a", "/b", "c" gives "/b/c". Backslashes
// inside the parts come out as "/".
TEST(PathUtilsTest, CombineSkipsEmptyPartsAndStartsOverAtARootedOne) {
  EXPECT_EQ(PathUtils::Combine("a", "b"), "a/b");
  EXPECT_EQ(PathUtils::Combine("a/", "b"), "a/b");
  EXPECT_EQ(PathUtils::Combine("", "b"), "b");
  EXPECT_EQ(PathUtils::Combine("a", ""), "a");
  EXPECT_EQ(PathUtils::Combine("a", "/b", "c"), "/b/c");
  EXPECT_EQ(PathUtils::Combine("a", "", "b", "c"), "a/b/c");
  EXPECT_EQ(PathUtils::Combine("a\\x", "b\\y"), "a/x/b/y");
  EXPECT_EQ(PathUtils::Combine({"p", "q", "r", "s", "t"}), "p/q/r/s/t");
}

// Each ".." takes back the last kept folder: "a/./b/../c" keeps a and b, drops b and adds c. A
// lone "." stays "." instead of becoming empty.
TEST(PathUtilsTest, ExtractPathFoldsDotsAndSeparators) {
  struct Case {
    const char* path;
    const char* folded;
  } cases[] = {
      {"a/./b/../c", "a/c"},
      {"./x", "x"},
      {"/m/js/./util", "/m/js/util"},
      {"a", "a"},
      {"a//b/", "a/b"},
      {"/a/../b", "/b"},
      {"a/b/../../c", "c"},
      {".", "."},
      {"/", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathUtils::ExtractPath(c.path, "/"), c.folded) << c.path;
}

// A rooted path is refused as well: "/a/../.." throws, whereas FilePath::GetFullPath stops at the
// root for "/..".
TEST(PathUtilsTest, ExtractPathRefusesToClimbAboveItsStart) {
  // Empty pieces are no folder levels, so they never let a path climb further.
  for (const char* path : {"../x", "a/../../x", "./../x", "a//../..", "a//..//../x", "/a/../.."}) {
    EXPECT_THROW(PathUtils::ExtractPath(path, "/"), System::ArgumentException) << path;
  }
}

// Here nullopt plays the part of null. The root and the empty text have no folder and give
// nullopt, but a bare name gives "", so callers must tell the two apart.
TEST(FilePathTest, PlatformPathOperations) {
  using T = std::optional<std::string>;
  EXPECT_EQ(FilePath::GetDirectoryName(T("/")), std::nullopt);
  EXPECT_EQ(FilePath::GetDirectoryName(std::nullopt), std::nullopt);
  EXPECT_EQ(FilePath::GetDirectoryName(T("")), std::nullopt);
  EXPECT_EQ(FilePath::GetDirectoryName(T("/a")), T("/"));
  EXPECT_EQ(FilePath::GetDirectoryName(T("a//b///c")), T("a/b"));
  EXPECT_EQ(FilePath::GetDirectoryName(T("name")), T(""));

  EXPECT_EQ(FilePath::ChangeExtension(T("a/b.txt"), T(".js")), T("a/b.js"));
  EXPECT_EQ(FilePath::ChangeExtension(T("a/b.txt"), T("js")), T("a/b.js"));
  // The dot belongs to the folder a.d, so b counts as having no extension and gets one appended.
  EXPECT_EQ(FilePath::ChangeExtension(T("a.d/b"), T(".js")), T("a.d/b.js"));
  // A null extension removes the dot too; an empty one keeps it.
  EXPECT_EQ(FilePath::ChangeExtension(T("a/b.txt"), std::nullopt), T("a/b"));
  EXPECT_EQ(FilePath::ChangeExtension(T("a/b.txt"), T("")), T("a/b."));

  EXPECT_EQ(FilePath::Combine(T("a"), T("b")), "a/b");
  EXPECT_EQ(FilePath::Combine(T("a"), T("/b")), "/b");
  // A backslash is an ordinary character to these operations, so a separator is still added;
  // PathUtils::Combine would turn it into "/".
  EXPECT_EQ(FilePath::Combine(T("a\\"), T("b")), "a\\/b");
  EXPECT_THROW(FilePath::Combine(std::nullopt, T("b")), System::ArgumentNullException);

  EXPECT_EQ(FilePath::GetExtension(T("a/b.tar.gz")), T(".gz"));
  EXPECT_EQ(FilePath::GetExtension(T("a.d/b")), T(""));
  // A closing dot with nothing after it is no extension.
  EXPECT_EQ(FilePath::GetExtension(T("b.")), T(""));
  EXPECT_EQ(FilePath::GetFileName(T("a/b.txt")), T("b.txt"));
  EXPECT_EQ(FilePath::GetFileNameWithoutExtension(T("a/b.tar.gz")), T("b.tar"));
  EXPECT_EQ(FilePath::GetPathRoot(T("/x/y")), T("/"));
  EXPECT_EQ(FilePath::GetPathRoot(T("x/y")), T(""));
  EXPECT_TRUE(FilePath::HasExtension(T("a.b")));
  EXPECT_FALSE(FilePath::HasExtension(T("a.d/b")));
  EXPECT_TRUE(FilePath::IsPathRooted(T("/a")));
  EXPECT_FALSE(FilePath::IsPathRooted(T("a")));
  EXPECT_FALSE(FilePath::IsPathRooted(std::nullopt));

  EXPECT_EQ(FilePath::GetFullPath(T("/a/./b/../c")), "/a/c");
  // Doubled separators are folded, but a closing one is kept.
  EXPECT_EQ(FilePath::GetFullPath(T("/a//b/")), "/a/b/");
  EXPECT_EQ(FilePath::GetFullPath(T("/..")), "/");
  // A relative path is completed with the working directory, so the expected text is built at run
  // time.
  EXPECT_EQ(FilePath::GetFullPath(T("x")), std::filesystem::current_path().string() + "/x");
  EXPECT_THROW(FilePath::GetFullPath(T("")), System::ArgumentException);
  EXPECT_EQ(FilePath::GetTempPath().back(), '/');
}

}  // namespace
