// Temporaries: their marked names within the file system's bound, their lock, their journal, and the sweep that
// removes only what no live process holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/Exception.h"
#include "platform/system/TemporaryFiles.h"
#include "platform/system/Utf16.h"

namespace {

namespace fs = std::filesystem;
using System::TemporaryFile;
using System::TemporaryFiles;

class TemporaryFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("drune-temporaries-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_directories(root / "outside");
  }
  void TearDown() override {
    TemporaryFiles::SetJournalFolder("");
    fs::remove_all(root);
  }
  static void Put(const fs::path& path, const std::string& bytes = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The marked files below `folder`.
  static std::vector<fs::path> Marked(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (TemporaryFiles::Kind(entry.path().filename().native())) found.push_back(entry.path());
    }
    return found;
  }
  fs::path root;
};

TEST_F(TemporaryFilesTest, NamesCarryTheMarkAndStayWithinTheBound) {
  const std::string e = "\xC3\xA9";  // two bytes
  std::string odd = "x";
  while (odd.size() + e.size() <= 255) odd += e;  // 255 bytes: cuts fall inside a character half the time
  struct Case {
    std::string target;
    bool shortened;
  };
  const std::vector<Case> cases = {
      {"a.txt", false},
      {".hidden", false},
      {std::string(200, 'n') + ".txt", false},
      {std::string(246, 'n') + ".txt", true},
      {std::string(251, 'n') + ".txt", true},
      {odd, true},
  };
  for (std::string_view kind : {TemporaryFiles::kAtomicWrite, TemporaryFiles::kDownload, TemporaryFiles::kUnzip}) {
    for (const Case& c : cases) {
      const std::string name = TemporaryFiles::NameFor(c.target, kind);
      EXPECT_LE(name.size(), TemporaryFiles::kMaxNameBytes) << c.target.size();
      EXPECT_EQ(TemporaryFiles::Kind(name), kind) << name;
      EXPECT_EQ(name.front(), '.');
      const std::string stem = name.substr(1, name.rfind(TemporaryFiles::kMark) - 1);
      EXPECT_TRUE(System::IsWellFormedUtf8(stem)) << c.target.size();
      EXPECT_EQ(stem == c.target, !c.shortened) << c.target.size();
    }
  }
  // Two long names alike up to their last bytes stay apart in their stems.
  const std::string a = std::string(250, 'q') + "-a.txt", b = std::string(250, 'q') + "-b.txt";
  const std::string nameA = TemporaryFiles::NameFor(a, "tmp"), nameB = TemporaryFiles::NameFor(b, "tmp");
  EXPECT_NE(nameA.substr(0, nameA.rfind(TemporaryFiles::kMark)), nameB.substr(0, nameB.rfind(TemporaryFiles::kMark)));
}

TEST_F(TemporaryFilesTest, NamesAGameChoosesAreNeverTemporaries) {
  for (const char* name : {"movie.part-2-3", "notes.tmp-20240101-1", "pack.unzip-7-2", ".big.txt.tmp-12-0",
                           ".save.json.part-1-1", "a\xFFtmp-1-2", ".a\xFF" "backup-1-2", ".a\xFFtmp-1-",
                           ".a\xFFtmp--2", ".a\xFFtmp-x-2", ".a\xFFtmp-1-2.txt", ".\xFF", "plain.txt"}) {
    EXPECT_FALSE(TemporaryFiles::Kind(name).has_value()) << name;
  }
}

// One folder holding every kind of file the sweep meets. A held file is one a TemporaryFile of this process holds
// (the lock is the open file's, so this process's own sweep sees it held as another process's would); an unheld
// marked file is what a killed process leaves.
TEST_F(TemporaryFilesTest, TheSweepRemovesOnlyMarkedFilesNoOneHolds) {
  const fs::path data = root / "data", outside = root / "outside";
  auto marked = [](const fs::path& target, std::string_view kind) {
    return target.parent_path() / TemporaryFiles::NameFor(target.filename().string(), kind);
  };
  fs::create_directories(data / "sub");
  TemporaryFile heldWrite = TemporaryFile::Create((data / "big.txt").string(), TemporaryFiles::kAtomicWrite);
  TemporaryFile heldDownload = TemporaryFile::Create((data / "sub/pack.zip").string(), TemporaryFiles::kDownload);
  TemporaryFiles::SetJournalFolder(data.string());
  TemporaryFile::Journal liveJournal;
  ASSERT_TRUE(liveJournal.Active());
  TemporaryFile liveStaged = TemporaryFile::Create((outside / "live.bin").string(), TemporaryFiles::kUnzip, &liveJournal);
  ASSERT_EQ(liveStaged.Close(), 0);

  // A dead journal: what a killed unpacking left, naming its staged files wherever they are. It may name files
  // that are not staged files (a damaged journal): those stay.
  const fs::path deadStaged = marked(outside / "deep/a.bin", TemporaryFiles::kUnzip);
  const fs::path deadStagedInData = marked(data / "in/b.bin", TemporaryFiles::kUnzip);
  const fs::path deadJournal = marked(data / "staging", TemporaryFiles::kJournal);
  const fs::path gameFile = outside / "game.txt";
  const fs::path heldElsewhere = marked(outside / "c.bin", TemporaryFiles::kAtomicWrite);
  std::string records = deadStaged.string() + '\0' + deadStagedInData.string() + '\0' + gameFile.string() + '\0' +
                        marked(outside / "never-made.bin", TemporaryFiles::kUnzip).string() + '\0' +
                        heldWrite.Path() + '\0' + heldElsewhere.string() + '\0';
  Put(deadJournal, records);

  struct File {
    fs::path path;
    bool kept;
  };
  const std::vector<File> files = {
      {heldWrite.Path(), true},
      {heldDownload.Path(), true},
      {liveStaged.Path(), true},
      {deadStaged, false},
      {deadStagedInData, false},
      {deadJournal, false},
      {gameFile, true},
      {heldElsewhere, true},  // an ordinary temporary outside the data folder is no journal's to remove
      {marked(data / "prefs.json", TemporaryFiles::kAtomicWrite), false},
      {marked(data / "sub/deeper/save.bin", TemporaryFiles::kAtomicWrite), false},
      {marked(data / "sub/movie.mp4", TemporaryFiles::kDownload), false},
      {marked(data / "lost.bin", TemporaryFiles::kUnzip), true},  // no journal names it: nothing proves it dead
      {data / "movie.part-2-3", true},
      {data / "notes.tmp-20240101-1", true},
      {data / "pack.unzip-7-2", true},
      {data / ".save.json.tmp-1-0", true},
      {data / "plain.txt", true},
  };
  for (const File& f : files) {
    if (!fs::exists(f.path)) Put(f.path);
  }
  // A link with a marked name is never followed, nor removed.
  const fs::path link = marked(data / "link", TemporaryFiles::kAtomicWrite);
  fs::create_symlink(gameFile, link);

  EXPECT_EQ(TemporaryFiles::RemoveStale(data.string()), 6u);
  for (const File& f : files) EXPECT_EQ(fs::exists(f.path), f.kept) << f.path;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(TemporaryFiles::RemoveStale((root / "missing").string()), 0u);

  // Once their owners let go, they go too.
  heldWrite.Close();
  heldDownload.Close();
  const std::string heldWritePath = heldWrite.Path();
  EXPECT_EQ(TemporaryFiles::RemoveStale(data.string()), 2u);
  EXPECT_FALSE(fs::exists(heldWritePath));
  EXPECT_TRUE(fs::exists(liveStaged.Path()));
}

TEST_F(TemporaryFilesTest, ATemporaryTakesItsPlaceOrGoes) {
  const std::string target = (root / "data/save.json").string();
  Put(target, "old");
  {
    TemporaryFile file = TemporaryFile::Create(target, TemporaryFiles::kAtomicWrite);
    ASSERT_EQ(::write(file.Fd(), "new", 3), 3);
    EXPECT_EQ(file.Commit(target), 0);
    EXPECT_FALSE(file);
  }
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "new");
  {
    TemporaryFile dropped = TemporaryFile::Create(target, TemporaryFiles::kAtomicWrite);
    TemporaryFile moved = std::move(dropped);
    EXPECT_EQ(Marked(root / "data").size(), 1u);
  }
  EXPECT_TRUE(Marked(root / "data").empty());
  int error = 0;
  EXPECT_FALSE(TemporaryFile::TryCreate((root / "none/x").string(), TemporaryFiles::kAtomicWrite, error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_THROW(TemporaryFile::Create((root / "none/x").string(), TemporaryFiles::kAtomicWrite), System::IOException);
}

// Whoever removes a temporary under its writer (a careless sweep, a user): the writer says so, naming it, instead
// of reporting its target missing.
TEST_F(TemporaryFilesTest, ATemporaryRemovedBeforeItsMoveIsNamedInTheError) {
  const std::string target = (root / "data/big.txt").string();
  TemporaryFile file = TemporaryFile::Create(target, TemporaryFiles::kAtomicWrite);
  const std::string temporary = file.Path();
  fs::remove(temporary);
  try {
    file.Commit(target);
    FAIL() << "no error";
  } catch (const System::IOException& e) {
    EXPECT_STREQ(e.TypeName(), "IOException");
    EXPECT_EQ(e.Message(), "The temporary file '" + temporary + "' was removed before it could replace '" + target + "'.");
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(file);
}

}  // namespace
