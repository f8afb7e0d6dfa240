// Zip extraction (with hostile entry names), archive writing and their failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/Exception.h"
#include "platform/system/Interrupt.h"
#include "platform/system/TemporaryFiles.h"
#include "resources/ZipHelper.h"

namespace fs = std::filesystem;

namespace {

// Builds archives in a temporary folder of the test, unpacks them with ZipHelper and then reads
// the out folder back, both for the expected files and for leftovers. MakeZip writes archives
// through libzip, and two tests go on to patch the finished bytes to get damaged or misdeclared
// entries. FilesBelow and the directory loops count regular files, so a temporary file left behind
// shows as a wrong count. The size cap, the entry cap, the stop request and the journal folder are
// set through static calls and outlast a test, so the tests that change them also reset them.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

struct ZipEntry {
  std::string name;
  std::string content;
  // For a directory the content is ignored; for a symlink it is the path the link points to.
  bool directory = false;
  bool symlink = false;
};

// Writes an archive with entries named exactly as given.
void MakeZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  // Truncating lets a test write a second archive to a path already in use. The ASSERT checks here
  // leave only MakeZip, so a test goes on after a failure, though marked as failed.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const ZipEntry& e : entries) {
    zip_int64_t index;
    if (e.directory) {
      index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // The 0 leaves the buffer with the caller, and libzip reads it only when zip_close writes
      // the archive, so entries must stay alive and unchanged until then.
      zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
      index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(archive);
    if (e.symlink) {
      // A Unix entry keeps its file type and mode in the upper 16 bits of the external attributes;
      // S_IFLNK there is what makes the entry a link rather than a plain file.
      ASSERT_EQ(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16),
                0);
    }
  }
  ASSERT_EQ(zip_close(archive), 0);
}

class ZipHelperTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Test name and process id keep parallel runs apart, and the folder is cleared first in case
    // an earlier run with the same id was cut short.
    root = fs::temp_directory_path() /
           ("drune-zip-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "out");
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
};

TEST_F(ZipHelperTest, UnpacksFoldersAndFiles) {
  MakeZip(root / "a.zip", {{"a/", "", true}, {"a/b.txt", "bee"}, {"top.txt", "top"}, {"deep/er/c.txt", "see"}});
  ZipHelper::UnZip((root / "a.zip").string(), (root / "out").string(), std::nullopt, true);
  EXPECT_TRUE(fs::is_directory(root / "out/a"));
  EXPECT_EQ(ReadFile(root / "out/a/b.txt"), "bee");
  EXPECT_EQ(ReadFile(root / "out/top.txt"), "top");
  EXPECT_EQ(ReadFile(root / "out/deep/er/c.txt"), "see");
  // Nothing of the sibling files used while writing is left behind.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "out")) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 3u);
}

TEST_F(ZipHelperTest, HostileEntriesAreSkipped) {
  // data has to exist, or data/../../x could fail to open for want of the folder instead of being
  // skipped for its name.
  fs::create_directories(root / "out/data");
  MakeZip(root / "evil.zip", {{"../evil.txt", "x"},
                              {"/abs.txt", "x"},
                              {"data/../../x", "x"},
                              {"..", "x"},
                              {"win\\..\\..\\w.txt", "x"},
                              {"C:/drive.txt", "x"},
                              {"link", "/etc/passwd", false, true},
                              {"ok.txt", "fine"}});
  ZipHelper::UnZip((root / "evil.zip").string(), (root / "out").string(), std::nullopt, true);
  EXPECT_FALSE(fs::exists(root / "evil.txt"));
  EXPECT_FALSE(fs::exists("/abs.txt"));
  EXPECT_FALSE(fs::exists(root / "x"));
  // symlink_status looks at the link itself; a plain exists would follow it and judge the target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "out/link")));
  EXPECT_FALSE(fs::exists(root / "out/C:/drive.txt"));
  EXPECT_FALSE(fs::exists(root / "out/win\\..\\..\\w.txt"));
  EXPECT_EQ(ReadFile(root / "out/ok.txt"), "fine");
}

TEST(ZipHelper, EntryNameRule) {
  // Dots count only as a whole part of the path: a..b and c.. pass, while a/.. is refused although
  // it would not leave the folder. The last case passes its length because a plain literal would
  // end at the zero byte.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a.txt", true},      {"a/b/c.txt", true},  {"a/", true},         {"./a.txt", true},
      {"a..b/c..", true},   {"", false},          {"/abs.txt", false},  {"../evil.txt", false},
      {"data/../../x", false}, {"a/..", false},   {"..", false},        {"a\\b", false},
      {"\\abs", false},     {"C:x", false},       {"z:/x", false},      {std::string("a\0b", 3), false},
  };
  for (const auto& [name, safe] : cases) {
    EXPECT_EQ(ZipHelper::IsSafeEntryName(name), safe) << name;
  }
}

TEST_F(ZipHelperTest, OverwriteFalseKeepsFilesTrueRewritesThem) {
  const std::string zip = (root / "v.zip").string();
  const std::string out = (root / "out").string();
  MakeZip(root / "v.zip", {{"f.txt", "first"}});
  ZipHelper::UnZip(zip, out, std::nullopt, false);
  MakeZip(root / "v.zip", {{"f.txt", "second"}});
  ZipHelper::UnZip(zip, out, std::nullopt, false);
  EXPECT_EQ(ReadFile(root / "out/f.txt"), "first");
  ZipHelper::UnZip(zip, out, std::nullopt, true);
  EXPECT_EQ(ReadFile(root / "out/f.txt"), "second");
}

TEST_F(ZipHelperTest, FolderGetsItsSeparator) {
  MakeZip(root / "s.zip", {{"f.txt", "x"}});
  ZipHelper::UnZip((root / "s.zip").string(), (root / "out/").string(), std::nullopt, true);
  // out2 does not exist yet and is given without a slash; joined without a separator, the entry
  // would land beside it as out2f.txt.
  ZipHelper::UnZip((root / "s.zip").string(), (root / "out2").string(), std::nullopt, true);
  EXPECT_TRUE(fs::exists(root / "out/f.txt"));
  EXPECT_TRUE(fs::exists(root / "out2/f.txt"));
}

TEST_F(ZipHelperTest, MissingAndDamagedArchives) {
  EXPECT_THROW(ZipHelper::UnZip((root / "none.zip").string(), (root / "out").string(), std::nullopt, true),
               System::FileNotFoundException);
  WriteFile(root / "junk.zip", "this is not an archive at all, just some text that is long enough");
  EXPECT_THROW(ZipHelper::UnZip((root / "junk.zip").string(), (root / "out").string(), std::nullopt, true),
               ZipException);
}

TEST_F(ZipHelperTest, CorruptEntryNeitherHalfWritesNorClobbers) {
  const std::string payload(5000, 'p');
  MakeZip(root / "c.zip", {{"good.txt", "good"}, {"bad.txt", payload}});
  // Flip a byte in the middle of bad.txt's compressed bytes so its check fails while the directory still reads.
  std::string bytes = ReadFile(root / "c.zip");
  // The first match is in the local header, which stands before the entry's data; the central
  // directory with the second copy of the name is at the end of the archive.
  const size_t name = bytes.find("bad.txt");
  ASSERT_NE(name, std::string::npos);
  auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
  // The local header is 30 bytes long before the name, with the compressed size at offset 18 and
  // the extra field's length at 28, both little-endian. The data starts after the 7 bytes of the
  // name and the extra field. Only the low 16 bits of the size are read, enough for 5000 equal
  // bytes deflated.
  const size_t header = name - 30;
  const size_t compressed = u16(header + 18);
  const size_t data = name + 7 + u16(header + 28);
  ASSERT_GT(compressed, 2u);
  bytes[data + compressed / 2] = static_cast<char>(bytes[data + compressed / 2] ^ 0x55);
  WriteFile(root / "c.zip", bytes);
  WriteFile(root / "out/bad.txt", "keep me");
  EXPECT_THROW(ZipHelper::UnZip((root / "c.zip").string(), (root / "out").string(), std::nullopt, true),
               ZipException);
  // Entries finished before the damaged one stay, unlike in BombsAreRefusedAndLeaveNothing, where
  // the whole archive is undone. The old bad.txt must survive as well, so its replacement may not
  // be written in place.
  EXPECT_EQ(ReadFile(root / "out/good.txt"), "good");
  EXPECT_EQ(ReadFile(root / "out/bad.txt"), "keep me");
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(root / "out")) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 2u);
}

TEST_F(ZipHelperTest, ZipFileWritesOneEntryNamedAfterTheFile) {
  const std::string content(10000, 'z');
  WriteFile(root / "data.bin", content);
  ZipHelper::ZipFile((root / "data.bin").string(), (root / "one.zip").string());
  // Level 0 stores without compressing. Blocks of 7 leave a last block of 4 bytes, since 10000 =
  // 1428 x 7 + 4, so a short final read has to be written at its true length.
  ZipHelper::ZipFile((root / "data.bin").string(), (root / "stored.zip").string(), 0, 7);
  for (const char* zip : {"one.zip", "stored.zip"}) {
    fs::remove_all(root / "out");
    ZipHelper::UnZip((root / zip).string(), (root / "out").string(), std::nullopt, true);
    EXPECT_EQ(ReadFile(root / "out/data.bin"), content) << zip;
  }
  EXPECT_LT(fs::file_size(root / "one.zip"), fs::file_size(root / "stored.zip"));
}

TEST_F(ZipHelperTest, ZipFileOfAMissingFile) {
  const std::string missing = (root / "nope.txt").string();
  try {
    ZipHelper::ZipFile(missing, (root / "n.zip").string());
    FAIL() << "no error";
  } catch (const System::FileNotFoundException& e) {
    EXPECT_EQ(e.Message(), "指定要压缩的文件: " + missing + " 不存在!");
  }
  EXPECT_FALSE(fs::exists(root / "n.zip"));
}

TEST_F(ZipHelperTest, ZipFileRefusesAnEmptyBlock) {
  WriteFile(root / "data.bin", "abc");
  EXPECT_THROW(ZipHelper::ZipFile((root / "data.bin").string(), (root / "b.zip").string(), 5, 0),
               System::ArgumentOutOfRangeException);
  EXPECT_THROW(ZipHelper::ZipFile((root / "data.bin").string(), (root / "b.zip").string(), 10, 2048),
               System::ArgumentOutOfRangeException);
}

TEST_F(ZipHelperTest, ZipFileDirectoryWritesAnEmptyArchive) {
  ZipHelper::ZipFileDirectory(root.string(), (root / "empty.zip").string());
  int error = 0;
  zip_t* archive = zip_open((root / "empty.zip").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(archive, nullptr) << error;
  EXPECT_EQ(zip_get_num_entries(archive, 0), 0);
  zip_discard(archive);
  ZipHelper::UnZip((root / "empty.zip").string(), (root / "out").string(), std::nullopt, true);
  EXPECT_TRUE(fs::is_empty(root / "out"));
}

// Sets the size entry `name` declares once inflated, in its local and its central header.
std::string Understate(std::string bytes, const std::string& name, uint32_t size) {
  int patched = 0;
  for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    for (const bool local : {true, false}) {
      const size_t offset = local ? 30 : 46;
      // A match counts only if the header signature stands where the header would begin, 30 bytes
      // before the name in a local header and 46 in a central one; this skips the name inside file
      // data. The first test keeps the unsigned subtraction from wrapping.
      if (at < offset || bytes.compare(at - offset, 4, local ? "PK\x03\x04" : "PK\x01\x02") != 0) continue;
      const size_t field = at - offset + (local ? 22 : 24);
      for (int i = 0; i < 4; ++i) bytes[field + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
      ++patched;
    }
  }
  EXPECT_EQ(patched, 2) << name;
  return bytes;
}

size_t FilesBelow(const fs::path& folder) {
  size_t files = 0;
  // The recursive iterator throws on a folder that does not exist, and a refused archive may leave
  // none.
  if (!fs::exists(folder)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  return files;
}

// Bombs: an archive declaring more than the cap, and an entry inflating past the size it declares. Either is
// refused with nothing of the archive left behind, not even the good entry before it, and no temporaries.
TEST_F(ZipHelperTest, BombsAreRefusedAndLeaveNothing) {
  const std::string zeros(1 << 20, '\0');
  MakeZip(root / "big.zip", {{"first.txt", "first"}, {"zeros.bin", zeros}});
  MakeZip(root / "liar.zip", {{"first.txt", "first"}, {"zeros.bin", zeros}});
  WriteFile(root / "liar.zip", Understate(ReadFile(root / "liar.zip"), "zeros.bin", 10));
  ASSERT_LT(fs::file_size(root / "liar.zip"), 16u * 1024);

  struct Case {
    const char* archive;
    uint64_t cap;
    const char* error;
  } cases[] = {
      {"big.zip", 512 * 1024, "unpacks to more than 524288 bytes."},
      {"liar.zip", 0, "The entry 'zeros.bin' inflates to more than its declared size of 10 bytes."},
  };
  // The first archive is refused by its declared sizes, 5 + 1048576 bytes against a cap of 524288.
  // The second declares only 5 + 10 and passes that sum, so its excess shows only while inflating.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    ZipHelper::SetMaxUnpackedBytes(c.cap);
    try {
      ZipHelper::UnZip((root / c.archive).string(), (root / "out").string(), std::nullopt, true);
      ADD_FAILURE() << "no error";
    } catch (const ZipException& e) {
      EXPECT_NE(e.Message().find(c.error), std::string::npos) << e.Message();
    }
    EXPECT_EQ(FilesBelow(root / "out"), 0u);
  }
  ZipHelper::SetMaxUnpackedBytes(0);
  EXPECT_EQ(ZipHelper::MaxUnpackedBytes(), ZipHelper::kDefaultMaxUnpackedBytes);
  // Within the cap the same archive unpacks whole.
  ZipHelper::UnZip((root / "big.zip").string(), (root / "out").string(), std::nullopt, true);
  EXPECT_EQ(fs::file_size(root / "out/zeros.bin"), zeros.size());
  EXPECT_EQ(ReadFile(root / "out/first.txt"), "first");
}

}  // namespace

namespace {

// Empty entries cost nothing to store and a file each to unpack: their number is capped before anything is
// written, and a stop request of the process is seen between entries.
TEST_F(ZipHelperTest, ManyEntriesOrAStopLeaveNothing) {
  auto entries = [](size_t n) {
    std::vector<ZipEntry> list;
    for (size_t i = 0; i < n; ++i) list.push_back({"e/" + std::to_string(i), ""});
    return list;
  };
  // One entry past the default, 10000 + 1, must be refused; 101 and 100 entries against a cap of
  // 100 show that the cap itself is still allowed.
  MakeZip(root / "over-default.zip", entries(ZipHelper::kDefaultMaxEntries + 1));
  MakeZip(root / "over.zip", entries(101));
  MakeZip(root / "within.zip", entries(100));
  struct Case {
    const char* archive;
    uint64_t maxEntries;
    bool stop;
    const char* error;  // nullptr: unpacks whole
  } cases[] = {
      {"over-default.zip", 0, false, "holds 10001 entries, more than 10000."},
      {"over.zip", 100, false, "holds 101 entries, more than 100."},
      {"within.zip", 100, true, "was stopped."},
      {"within.zip", 100, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    fs::remove_all(root / "out");
    ZipHelper::SetMaxEntries(c.maxEntries);
    // The request is raised before UnZip starts, and within.zip is not over the cap, so only the
    // stop can end this run.
    if (c.stop) System::Interrupt::Request(SIGTERM);
    try {
      ZipHelper::UnZip((root / c.archive).string(), (root / "out").string(), std::nullopt, true);
      EXPECT_EQ(c.error, nullptr) << "no error";
    } catch (const System::Exception& e) {
      ASSERT_NE(c.error, nullptr) << e.Message();
      EXPECT_NE(e.Message().find(c.error), std::string::npos) << e.Message();
      EXPECT_STREQ(e.TypeName(), c.stop ? "IOException" : "ZipException");
    }
    // The next case unpacks the same archive, so a request left standing would stop it too.
    System::Interrupt::Clear();
    EXPECT_EQ(FilesBelow(root / "out"), c.error ? 0u : 100u);
  }
  ZipHelper::SetMaxEntries(0);
  EXPECT_EQ(ZipHelper::MaxEntries(), ZipHelper::kDefaultMaxEntries);
}

// Names up to the file system's 255 bytes unpack, though each is staged under a longer temporary name first; the
// staging is recorded in a journal of the data folder while it runs and leaves neither journal nor temporary.
TEST_F(ZipHelperTest, NamesUpToTheBoundUnpackThroughTheirJournal) {
  std::string wide;
  while (wide.size() + 3 <= 250) wide += "\xE4\xB8\xAD";  // 249 bytes of three-byte characters
  // The file system's limit applies to one part of a path: d/ is a folder, and the name after it
  // has 250 + 4 = 254 bytes.
  const std::vector<std::string> names = {std::string(250, 'a'), std::string(255, 'b'), wide,
                                          "d/" + std::string(250, 'c') + ".txt"};
  std::vector<ZipEntry> entries;
  for (const std::string& name : names) entries.push_back({name, "content of " + name.substr(0, 3)});
  MakeZip(root / "long.zip", entries);
  fs::create_directories(root / "data");
  System::TemporaryFiles::SetJournalFolder((root / "data").string());
  ZipHelper::UnZip((root / "long.zip").string(), (root / "out").string(), std::nullopt, true);
  // TearDown deletes the data folder, so the setting must not outlive this test.
  System::TemporaryFiles::SetJournalFolder("");
  for (const std::string& name : names) EXPECT_EQ(ReadFile(root / "out" / name), "content of " + name.substr(0, 3));
  EXPECT_EQ(FilesBelow(root / "out"), names.size());
  EXPECT_EQ(FilesBelow(root / "data"), 0u);
}

}  // namespace
