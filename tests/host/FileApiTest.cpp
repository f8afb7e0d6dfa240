// The scripts' CS file API run from scripts: text and byte round trips, folders, paths, FileUtils and the error
// texts scripts see.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/util/FileUtils.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/host/ModuleFixture.h"

namespace {

using namespace HostTest;

// Gives each test a fresh temporary folder, known to the host as `dir` and to the scripts as the
// global `D`. A test can thus prepare a file on one side and check it on the other. The host's
// persistent data path points to the same folder, which the free space test relies on.
class FileApiTest : public HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    HalvaneEngine::Application::SetPersistentDataPath(dir.path());
    // The path is pasted unescaped between single quotes, so it must hold no quote or backslash.
    // `D` is a global and stays visible to every later script of the test.
    Run("var D = '" + dir.path() + "';");
  }
  void TearDown() override {
    HostFixture::TearDown();
    // The data path was set through a static function and not on the fixture, so it needs this
    // step of its own, after the base class has torn down.
    HalvaneEngine::Application::Reset();
  }
  // The error thrown, as "name: message" (the message's first line).
  std::string ErrorOf(const std::string& source) {
    // The source runs as a statement inside a function, so its value is dropped and a call that
    // succeeds gives 'no error'. A missing exception thus shows up as a text mismatch. Cutting at
    // the first line drops the parameter line and the host stack that follow it.
    return EvalText("(function () { try { " + source +
                    "; return 'no error'; } catch (e) { "
                    "return e.name + ': ' + String(e.message).split('\\n')[0]; } })()")
        .value_or("<no text>");
  }

  // As a member it is built before SetUp asks for its path and destroyed only after TearDown has
  // run.
  TempDir dir;
};

TEST_F(FileApiTest, TheObjectsAndTheirFunctions) {
  // Own property names come in creation order, so this pins the order in which the functions are
  // added as well as their names. The number after each slash is the function's `length`, its
  // declared parameter count.
  EXPECT_EQ(EvalText("Object.getOwnPropertyNames(CS.File).map(k => k + '/' + CS.File[k].length).join(' ')"),
            "readAllText/1 writeAllText/2 readAllBytes/1 writeAllBytes/2 exists/1 delete/1");
  EXPECT_EQ(EvalText("Object.getOwnPropertyNames(CS.Directory).map(k => k + '/' + CS.Directory[k].length).join(' ')"),
            "delete/2 exists/1 createDirectory/1 move/2");
  EXPECT_EQ(EvalText("Object.getOwnPropertyNames(CS.Path).map(k => k + '/' + CS.Path[k].length).join(' ')"),
            "ChangeExtension/2 Combine/2 GetDirectoryName/1 GetExtension/1 GetFileName/1 "
            "GetFileNameWithoutExtension/1 GetFullPath/1 GetPathRoot/1 GetTempFileName/0 GetTempPath/0 "
            "HasExtension/1 IsPathRooted/1");
  // FreeSpace is left out because it is a number and has no `length`; its own test covers it.
  EXPECT_EQ(EvalText("Object.getOwnPropertyNames(CS.FileUtils).filter(k => k != 'FreeSpace')"
                     ".map(k => k + '/' + CS.FileUtils[k].length).join(' ')"),
            "FileList/3 DeleteDirectoryIfExists/1 CopyAndReplaceDirectory/2 CopyFiles/2 DeleteFileIfExists/1");
}

TEST_F(FileApiTest, TextRoundTripIsUtf8WithoutAMark) {
  Run("CS.File.writeAllText(D + '/t.txt', 'h\\u00e9llo \\u4e16\\u754c \\ud83d\\ude00');");
  EXPECT_EQ(dir.Read("t.txt"), "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80");
  // Compared inside the script, so the check does not depend on turning the text back into a host
  // string.
  EXPECT_EQ(EvalText("CS.File.readAllText(D + '/t.txt') === 'h\\u00e9llo \\u4e16\\u754c \\ud83d\\ude00'"), "true");
  // A file with a mark reads without it; no text writes an empty file.
  dir.Write("m.txt",
            "\xEF\xBB\xBF"
            "marked");
  EXPECT_EQ(EvalText("CS.File.readAllText(D + '/m.txt')"), "marked");
  Run("CS.File.writeAllText(D + '/e.txt', null);");
  EXPECT_EQ(EvalText("CS.File.exists(D + '/e.txt') + ' [' + CS.File.readAllText(D + '/e.txt') + ']'"), "true []");
}

TEST_F(FileApiTest, ByteRoundTripGivesTheSameFileBack) {
  // The literal is split because a hex escape takes every hex digit after it: c, a and f would
  // otherwise be read as part of \xBF.
  std::string bytes =
      "\xEF\xBB\xBF"
      "caf\xC3\xA9 \xF0\x9F\x98\x80\n";
  dir.Write("in.txt", bytes);
  Run("var b = CS.File.readAllBytes(D + '/in.txt'); CS.File.writeAllBytes(D + '/out.txt', b);");
  // The "bytes" are a string of decoded text, not one character per byte. The file's 14 bytes give
  // 9 characters: the mark 1, "caf" 3, the accented letter 1, the space 1, the surrogate pair 2,
  // the newline 1. Unlike readAllText, this read keeps the mark, which is why the copy is
  // identical.
  EXPECT_EQ(EvalText("typeof b + ' ' + b.length"), "string 9");
  EXPECT_EQ(dir.Read("out.txt"), bytes);
  // The character is written as its two UTF-8 bytes, not as the single byte E9.
  Run("CS.File.writeAllBytes(D + '/s.txt', '\\u00e9');");
  EXPECT_EQ(dir.Read("s.txt"), "\xC3\xA9");
  // `rfind(text, 0)` can match only at index 0, so a result of 0 means "starts with". A symbol has
  // no string form, and the error is a script TypeError instead of an InternalError carrying a
  // host exception.
  EXPECT_EQ(ErrorOf("CS.File.writeAllBytes(D + '/y.txt', Symbol('s'))").rfind("TypeError", 0), 0u);
}

TEST_F(FileApiTest, ExistsDeleteAndTheirErrors) {
  dir.Write("a.txt", "a");
  // `exists` answers false for a missing or null path, where readAllText throws, and also for a
  // folder, since it asks about files only.
  EXPECT_EQ(
      EvalText("[CS.File.exists(), CS.File.exists(null), CS.File.exists(D + '/a.txt'), CS.File.exists(D)].join(' ')"),
      "false false true false");
  EXPECT_EQ(ErrorOf("CS.File.readAllText()"), "InternalError: ArgumentNullException: Value cannot be null.");
  EXPECT_EQ(ErrorOf("CS.File.readAllText(D + '/none.txt')"),
            "InternalError: FileNotFoundException: Could not find file '" + dir.path() + "/none.txt'.");
  EXPECT_EQ(
      ErrorOf("CS.File.readAllText(D + '/no/none.txt')"),
      "InternalError: DirectoryNotFoundException: Could not find a part of the path '" + dir.path() + "/no/none.txt'.");
  // The whole text: type, message, parameter line, then the host stack.
  EXPECT_EQ(EvalText("try { CS.File.readAllText(); } catch (e) { e.message.split('\\n').slice(0, 2).join('|') }"),
            "ArgumentNullException: Value cannot be null.|Parameter name: path");

  EXPECT_EQ(EvalText("String(CS.File.delete(D + '/a.txt'))"), "undefined");
  EXPECT_FALSE(Quick::FileUtils::FileExists(dir / "a.txt"));
  // Deleting a file that is already gone is silent, but a missing parent folder or a path that
  // names a folder throws.
  EXPECT_EQ(EvalText("String(CS.File.delete(D + '/a.txt'))"), "undefined");
  EXPECT_EQ(ErrorOf("CS.File.delete(D + '/no/a.txt')").rfind("InternalError: DirectoryNotFoundException: ", 0), 0u);
  EXPECT_EQ(ErrorOf("CS.File.delete(D)").rfind("InternalError: UnauthorizedAccessException: ", 0), 0u);
}

TEST_F(FileApiTest, APathWithAZeroCharacterIsRefusedNotCutShort) {
  // Cut at the zero, each of these would reach D + '/a'.
  dir.Write("a", "old");
  // Gives the folder calls something to lose: cut at the zero, the delete of '/src\0' would remove
  // this tree.
  dir.Write("src/f", "x");
  const char* calls[] = {
      "CS.File.writeAllText(D + '/a\\0b', 'new')",
      "CS.File.writeAllBytes(D + '/a\\0b', 'new')",
      "CS.File.readAllText(D + '/a\\0b')",
      "CS.File.readAllBytes(D + '/a\\0b')",
      "CS.File.exists(D + '/a\\0b')",
      "CS.File.delete(D + '/a\\0b')",
      "CS.Directory.createDirectory(D + '/d\\0e')",
      "CS.Directory.delete(D + '/src\\0', true)",
      "CS.Directory.move(D + '/src', D + '/a\\0b')",
      "CS.FileUtils.DeleteDirectoryIfExists(D + '/src\\0x')",
      "CS.FileUtils.CopyFiles(D + '/src', D + '/a\\0b')",
      "CS.FileUtils.DeleteFileIfExists(D + '/a\\0b')",
      "CS.Path.Combine(D, 'a\\0b')",
  };
  for (const char* call : calls) {
    EXPECT_EQ(ErrorOf(call), "InternalError: ArgumentException: Null character in path.") << call;
  }
  EXPECT_EQ(dir.Read("a"), "old");
  EXPECT_EQ(dir.Read("src/f"), "x");
  // Would exist if createDirectory had cut its path at the zero.
  EXPECT_FALSE(std::filesystem::exists(dir / "d"));
}

// A lone surrogate has no UTF-8 form: written, the name would not be UTF-8 and a listing would give back a
// different text that names no file. Every call that takes a path refuses it; a pair is an ordinary character.
TEST_F(FileApiTest, APathWithAnUnpairedSurrogateIsRefused) {
  dir.Write("a", "old");
  dir.Write("src/f", "x");
  // Covers a lone high half, a lone low half and the two halves in the wrong order, which do not
  // form a pair.
  const char* calls[] = {
      "CS.File.writeAllText(D + '/s\\uD800.txt', 'new')",
      "CS.File.writeAllBytes(D + '/s\\uDC00.txt', 'new')",
      "CS.File.readAllText(D + '/s\\uD800.txt')",
      "CS.File.readAllBytes(D + '/s\\uD800.txt')",
      "CS.File.exists(D + '/s\\uD800.txt')",
      "CS.File.delete(D + '/s\\uD800.txt')",
      "CS.Directory.createDirectory(D + '/d\\uDBFF')",
      "CS.Directory.delete(D + '/src\\uD800', true)",
      "CS.Directory.exists(D + '/src\\uD800')",
      "CS.Directory.move(D + '/src', D + '/s\\uDC00\\uD800')",
      "CS.FileUtils.FileList(D + '/src\\uD800', true, '*')",
      "CS.FileUtils.DeleteDirectoryIfExists(D + '/src\\uD800')",
      "CS.FileUtils.CopyAndReplaceDirectory(D + '/src', D + '/c\\uD800')",
      "CS.FileUtils.CopyFiles(D + '/src', D + '/c\\uD800')",
      "CS.FileUtils.DeleteFileIfExists(D + '/a\\uD800')",
      "CS.Path.Combine(D, 's\\uD800.txt')",
      "CS.Path.ChangeExtension(D + '/a', 't\\uD800')",
      "CS.Path.GetFullPath('s\\uD800.txt')",
      "CS.Path.GetFileName(D + '/s\\uD800.txt')",
  };
  for (const char* call : calls) {
    EXPECT_EQ(ErrorOf(call), "InternalError: ArgumentException: Unpaired surrogate in path.") << call;
  }
  EXPECT_EQ(dir.Read("a"), "old");
  EXPECT_EQ(dir.Read("src/f"), "x");
  // Only "a" and "src" are there, so no refused call left anything in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
  // A surrogate pair is one character, written as UTF-8 and listed back as the same text.
  Run("CS.File.writeAllText(D + '/src/s\\uD83D\\uDE00.txt', 'pair')");
  EXPECT_EQ(dir.Read("src/s\xF0\x9F\x98\x80.txt"), "pair");
  EXPECT_EQ(EvalText("CS.FileUtils.FileList(D + '/src', false, '.txt')[0] === D + '/src/s\\uD83D\\uDE00.txt'"),
            "true");
}

// A whole read stops at its limit, whatever the file claims: a device without end, a pipe that keeps being
// written, a file one byte too long. A file of exactly the limit reads as ever.
TEST_F(FileApiTest, AWholeReadStopsAtItsLimit) {
  EXPECT_EQ(Quick::FileUtils::MaxReadBytes(), uint64_t{256} << 20);
  // The destructor also runs when an ASSERT returns early, so the small limit does not reach later
  // tests.
  struct Restore {
    ~Restore() { Quick::FileUtils::SetMaxReadBytes(0); }
  } restore;
  // 1 << 20 is 1048576, the number in the expected messages. The files below sit exactly on the
  // limit and one byte over it.
  Quick::FileUtils::SetMaxReadBytes(1 << 20);
  dir.Write("limit", std::string(1 << 20, 'x'));
  dir.Write("over", std::string((1 << 20) + 1, 'x'));

  // A pipe whose writer never stops until nobody reads it: opened again by name, as a script would.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Between here and the join no ASSERT may be used: its early return would destroy a joinable
  // thread, which terminates the program.
  std::thread writer([w = fds[1]] {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // With SIGPIPE blocked in this thread, a write to a pipe without readers returns -1 and ends
    // the loop instead of killing the process.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::vector<char> chunk(65536, 'p');
    while (::write(w, chunk.data(), chunk.size()) > 0) {
    }
    ::close(w);
  });
  // Opening this name gives the script a descriptor of its own, so `fds[0]` stays open after the
  // script's read and keeps the writer going.
  const std::string pipe = "/proc/self/fd/" + std::to_string(fds[0]);

  const std::string tooLong = " bytes a whole read may take into memory.";
  struct Case {
    std::string call;
    std::string expected;
  };
  const Case cases[] = {
      {"CS.File.readAllText('/dev/zero')",
       "InternalError: IOException: The file '/dev/zero' is longer than the 1048576" + tooLong},
      {"CS.File.readAllBytes('/dev/zero')",
       "InternalError: IOException: The file '/dev/zero' is longer than the 1048576" + tooLong},
      {"CS.File.readAllBytes('" + pipe + "')",
       "InternalError: IOException: The file '" + pipe + "' is longer than the 1048576" + tooLong},
      {"CS.File.readAllText(D + '/over')",
       "InternalError: IOException: The file '" + dir.path() + "/over' is longer than the 1048576" + tooLong},
      {"CS.File.readAllBytes(D + '/over')",
       "InternalError: IOException: The file '" + dir.path() + "/over' is longer than the 1048576" + tooLong},
      {"CS.File.readAllText(D + '/limit').length", "1048576"},
      {"CS.File.readAllBytes(D + '/limit').length", "1048576"},
  };
  for (const Case& c : cases) {
    // ErrorOf would drop the result, and the two cases at the limit need the length that the call
    // returns.
    EXPECT_EQ(EvalText("(function () { try { return String(" + c.call + "); } catch (e) { "
                       "return e.name + ': ' + String(e.message).split('\\n')[0]; } })()"),
              c.expected)
        << c.call;
  }
  // The writer stops once the last reader is gone.
  ::close(fds[0]);
  // Joining before the read end is closed would hang, as the writer would stay blocked on a full
  // pipe.
  writer.join();
}

TEST_F(FileApiTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  // A full disk: the old 8 KB save must survive a 126 KB save that cannot be written.
  const std::string old(8192, 's');
  dir.Write("save.json", old);
  // Joining n + 1 empty slots puts n separators between them, which gives 129024 characters.
  Run("var big = new Array(126 * 1024 + 1).join('n');");
  {
    // The limit of 65536 bytes lies between the old 8192 and the new 129024, so the write starts
    // and then fails part of the way. It holds only within this block.
    TestSupport::FileSizeLimit full(64 * 1024);
    ASSERT_TRUE(full.active());
    EXPECT_EQ(ErrorOf("CS.File.writeAllText(D + '/save.json', big)").rfind("InternalError: IOException: File too large", 0), 0u)
        << ErrorOf("CS.File.writeAllText(D + '/save.json', big)");
    EXPECT_EQ(ErrorOf("CS.File.writeAllBytes(D + '/save.json', big)").rfind("InternalError: IOException:", 0), 0u);
  }
  EXPECT_EQ(dir.Read("save.json"), old);
  EXPECT_EQ(EvalText("CS.FileUtils.FileList(D, false, '*').join(',')"), dir.path() + "/save.json")
      << "no temporary file is left behind";
  // The same write succeeds once the limit is gone, so the failures above came from the limit
  // alone.
  Run("CS.File.writeAllText(D + '/save.json', big);");
  EXPECT_EQ(dir.Read("save.json").size(), 126u * 1024);
}

TEST_F(FileApiTest, Folders) {
  // Creates the missing parents too, and a second call on an existing folder is no error.
  Run("CS.Directory.createDirectory(D + '/x/y/z'); CS.Directory.createDirectory(D + '/x/y/z');");
  EXPECT_EQ(EvalText("CS.Directory.exists(D + '/x/y/z') + ' ' + CS.Directory.exists(D + '/q')"), "true false");
  dir.Write("x/y/f.txt", "f");
  EXPECT_EQ(ErrorOf("CS.Directory.delete(D + '/x', false)"),
            "InternalError: IOException: Directory not empty : '" + dir.path() + "/x'");
  EXPECT_TRUE(Quick::FileUtils::FileExists(dir / "x/y/f.txt"));
  Run("CS.Directory.move(D + '/x', D + '/moved');");
  EXPECT_EQ(EvalText("CS.File.readAllText(D + '/moved/y/f.txt')"), "f");
  EXPECT_EQ(
      ErrorOf("CS.Directory.move(D + '/x', D + '/other')").rfind("InternalError: DirectoryNotFoundException: ", 0), 0u);
  dir.Write("taken/t", "t");
  EXPECT_EQ(
      ErrorOf("CS.Directory.move(D + '/moved', D + '/taken')").rfind("InternalError: IOException: Cannot create ", 0),
      0u);
  Run("CS.Directory.delete(D + '/moved', true);");
  EXPECT_FALSE(Quick::FileUtils::DirectoryExists(dir / "moved"));
  EXPECT_EQ(ErrorOf("CS.Directory.delete(D + '/moved')").rfind("InternalError: DirectoryNotFoundException: ", 0), 0u);
  // Writing a file makes its folder; deleting the file then leaves an empty one, which the
  // one-argument delete accepts.
  dir.Write("empty/.keep", "");
  Run("CS.File.delete(D + '/empty/.keep'); CS.Directory.delete(D + '/empty');");
  EXPECT_FALSE(Quick::FileUtils::DirectoryExists(dir / "empty"));
}

TEST_F(FileApiTest, Paths) {
  struct Case {
    const char* call;
    const char* result;
  } cases[] = {
      {"CS.Path.GetDirectoryName('/')", "null"},
      {"CS.Path.GetDirectoryName()", "null"},
      {"CS.Path.GetDirectoryName('/a/b.txt')", "/a"},
      {"CS.Path.ChangeExtension('a/b.txt', '.js')", "a/b.js"},
      {"CS.Path.ChangeExtension('a/b.txt')", "a/b"},
      {"CS.Path.Combine('a', 'b')", "a/b"},
      {"CS.Path.Combine('a\\\\', 'b')", "a\\/b"},
      {"CS.Path.GetExtension('a/b.tar.gz')", ".gz"},
      {"CS.Path.GetFileName('a/b.txt')", "b.txt"},
      {"CS.Path.GetFileNameWithoutExtension('a/b.txt')", "b"},
      {"CS.Path.GetFullPath('/a/./b/../c')", "/a/c"},
      {"CS.Path.GetPathRoot('/a')", "/"},
      {"CS.Path.GetPathRoot('a')", ""},
      {"CS.Path.HasExtension('a.b')", "true"},
      {"CS.Path.IsPathRooted('a')", "false"},
  };
  for (const Case& c : cases) EXPECT_EQ(EvalText("String(" + std::string(c.call) + ")"), c.result) << c.call;
  EXPECT_EQ(ErrorOf("CS.Path.Combine(null, 'b')"), "InternalError: ArgumentNullException: Value cannot be null.");
  std::optional<std::string> temp = EvalText("CS.Path.GetTempFileName()");
  ASSERT_TRUE(temp);
  EXPECT_TRUE(temp->ends_with(".tmp")) << *temp;
  EXPECT_TRUE(Quick::FileUtils::FileExists(*temp));
  // GetTempFileName creates the file as well as naming it, so the test has to remove it.
  std::filesystem::remove(*temp);
}

TEST_F(FileApiTest, FreeSpaceIsAGetterReadAnew) {
  EXPECT_EQ(EvalText("var d = Object.getOwnPropertyDescriptor(CS.FileUtils, 'FreeSpace');"
                     "typeof d.get + ' ' + typeof d.set + ' ' + typeof CS.FileUtils.FreeSpace + ' ' + "
                     "(CS.FileUtils.FreeSpace > 0)"),
            "function undefined number true");
  // Read anew: a folder that cannot be examined fails on the next read.
  HalvaneEngine::Application::SetPersistentDataPath(dir / "gone/deeper");
  EXPECT_EQ(ErrorOf("CS.FileUtils.FreeSpace").rfind("InternalError: IOException: Cannot read the free space of '", 0),
            0u);
}

TEST_F(FileApiTest, FileListsInNameOrder) {
  // Written out of name order, so the sorted lists below cannot come from creation order.
  for (const char* f : {"b.js", "a.txt", "sub/c.js", "sub/deep/d.js", "z/e.txt"})
    dir.Write(std::string("tree/") + f, "x");
  std::string tree = dir / "tree";
  EXPECT_EQ(EvalText("CS.FileUtils.FileList(D + '/tree', true, '.js').join(',')"),
            tree + "/b.js," + tree + "/sub/c.js," + tree + "/sub/deep/d.js");
  EXPECT_EQ(EvalText("CS.FileUtils.FileList(D + '/tree', false, '*').join(',')"), tree + "/a.txt," + tree + "/b.js");
  EXPECT_EQ(EvalText("CS.FileUtils.FileList(D + '/tree', true, '*').length"), "5");
  // A missing folder gives an empty list, not an error.
  EXPECT_EQ(EvalText("JSON.stringify(CS.FileUtils.FileList(D + '/nothing', true, '*'))"), "[]");
  EXPECT_EQ(EvalText("Array.isArray(CS.FileUtils.FileList(D + '/tree', false, 'x'))"), "true");
}

TEST_F(FileApiTest, CopiesAndDeletesOfFolders) {
  // Each file holds its own relative path, so reading a copy shows which source file it came from.
  for (const char* f : {"a.txt", "sub/b.txt"}) dir.Write(std::string("src/") + f, f);
  dir.Write("dst/old.txt", "old");
  Run("CS.FileUtils.CopyAndReplaceDirectory(D + '/src', D + '/dst');");
  EXPECT_EQ(dir.Read("dst/sub/b.txt"), "sub/b.txt");
  EXPECT_FALSE(Quick::FileUtils::FileExists(dir / "dst/old.txt"));

  // A missing source is an error that leaves the target as it was.
  EXPECT_EQ(ErrorOf("CS.FileUtils.CopyAndReplaceDirectory(D + '/none', D + '/dst')")
                .rfind("InternalError: DirectoryNotFoundException: ", 0),
            0u);
  EXPECT_TRUE(Quick::FileUtils::FileExists(dir / "dst/a.txt"));
  // Folders inside each other would delete the source or copy for ever.
  for (const char* target : {"/src", "/src/sub", "/"}) {
    std::string call = "CS.FileUtils.CopyAndReplaceDirectory(D + '/src', D + '" + std::string(target) + "')";
    EXPECT_EQ(ErrorOf(call).rfind("InternalError: ArgumentException: ", 0), 0u) << call;
  }
  EXPECT_EQ(dir.Read("src/sub/b.txt"), "sub/b.txt");

  // Unlike CopyAndReplaceDirectory, CopyFiles merges: it overwrites files of the same name and
  // keeps the others.
  dir.Write("dst/a.txt", "changed");
  dir.Write("dst/keep.txt", "kept");
  Run("CS.FileUtils.CopyFiles(D + '/src', D + '/dst');");
  EXPECT_EQ(dir.Read("dst/a.txt"), "a.txt");
  EXPECT_EQ(dir.Read("dst/keep.txt"), "kept");
  EXPECT_EQ(
      ErrorOf("CS.FileUtils.CopyFiles(D + '/src', D + '/src/sub')").rfind("InternalError: ArgumentException: ", 0), 0u);

  // Emptied so that the count below covers this call alone. With a missing source CopyFiles logs
  // an error and returns, where CopyAndReplaceDirectory throws.
  log.Clear();
  EXPECT_EQ(EvalText("String(CS.FileUtils.CopyFiles(D + '/none', D + '/dst'))"), "undefined");
  std::vector<HalvaneEngine::LogCapture::Line> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, HalvaneEngine::LogType::Error);
  EXPECT_EQ(lines[0].text, "Directory not found: " + dir.path() + "/none");

  // The second call finds no file and the third names a folder; both do nothing, and the folder
  // stays.
  Run("CS.FileUtils.DeleteFileIfExists(D + '/dst/a.txt'); CS.FileUtils.DeleteFileIfExists(D + '/dst/a.txt');"
      "CS.FileUtils.DeleteFileIfExists(D + '/dst');");
  EXPECT_FALSE(Quick::FileUtils::FileExists(dir / "dst/a.txt"));
  EXPECT_TRUE(Quick::FileUtils::DirectoryExists(dir / "dst"));
  Run("CS.FileUtils.DeleteDirectoryIfExists(D + '/dst'); CS.FileUtils.DeleteDirectoryIfExists(D + '/dst');");
  EXPECT_FALSE(Quick::FileUtils::DirectoryExists(dir / "dst"));
}

TEST_F(FileApiTest, CSIsSharedWithOtherNamespaces) {
  // The set-up fills the CS object that is there, or makes it.
  EXPECT_EQ(EvalText("typeof CS + ' ' + Object.keys(CS).join(',')"), "object File,Directory,Path,FileUtils");
}

}  // namespace
