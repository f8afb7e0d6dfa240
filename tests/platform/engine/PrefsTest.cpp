// The stored settings: types, persistence across a restart, atomic saves and unreadable files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PreferenceStore.h"
#include "tests/support/FileSizeLimit.h"

namespace HalvaneEngine {
namespace {

namespace fs = std::filesystem;

// Exercises the settings store against real files in a temporary folder named after the process
// and the test, so that parallel runs do not meet. Setters change the store in memory, Save writes
// the JSON file, and Reload drops what is in memory so that the next access reads the file again.
// Reload therefore stands for a restart, or for a crash when nothing was saved before it. Other
// tests write the file by hand first and check how the store treats contents it cannot accept. The
// store and the application paths are process-wide, so both are put back around each test.
class PrefsTest : public ::testing::Test {
protected:
  // The folder must exist and be set as the persistent path before the store is used. Capacity 0
  // does not stand in the way of large values: later tests store strings of 4096 and 8192 bytes
  // under it.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("drune-prefs-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    Application::SetPersistentDataPath(dir.string());
    PreferenceStore::Reload();
    PreferenceStore::SetCapacity(0);
  }
  // Reload comes first, so changes a test left unsaved are dropped while its own folder is still
  // set. The capacity would otherwise carry over into the next test.
  void TearDown() override {
    PreferenceStore::Reload();
    PreferenceStore::SetCapacity(0);
    Application::Reset();
    fs::remove_all(dir);
  }

  // Reads in binary so that the bytes arrive unchanged. A file that cannot be opened gives an
  // empty string, not an error.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
  const std::string oddKey("k\xff\x01", 3);
  // The explicit length keeps the bytes after the NUL; building the string from the bare literal
  // would stop there.
  const std::string oddValue("v\xc3\x28\x00z", 5);  // invalid UTF-8 and a NUL
  PreferenceStore::SetInt("prefs_key_audio", -7);
  PreferenceStore::SetFloat("prefs_key_audio_volume", 0.35f);
  PreferenceStore::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PreferenceStore::SetFloat("inf", -std::numeric_limits<float>::infinity());
  PreferenceStore::SetString("PF_VAZIZUDI_DEVICE_ID", "设备-1");
  PreferenceStore::SetString(oddKey, oddValue);
  PreferenceStore::Save();

  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("prefs_key_audio"), -7);
  EXPECT_EQ(PreferenceStore::GetFloat("prefs_key_audio_volume"), 0.35f);
  // NaN is unequal to itself, so EXPECT_EQ could not check it. JSON has no number for NaN or
  // infinity either, yet the file must still parse as JSON below.
  EXPECT_TRUE(std::isnan(PreferenceStore::GetFloat("nan")));
  EXPECT_EQ(PreferenceStore::GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(PreferenceStore::GetString("PF_VAZIZUDI_DEVICE_ID"), "设备-1");
  EXPECT_EQ(PreferenceStore::GetString(oddKey), oddValue);
  // The file stays plain JSON, and no temporary file is left beside it.
  auto file = nlohmann::json::parse(Read(PreferenceStore::FilePath()));
  EXPECT_EQ(file["entries"].size(), 6u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(PrefsTest, GetsOfAnotherTypeGiveTheDefault) {
  PreferenceStore::SetInt("n", 5);
  PreferenceStore::SetString("s", "text");
  // Types are not converted: the integer 5 asked for as a float gives the caller's default, not
  // 5.0.
  EXPECT_EQ(PreferenceStore::GetFloat("n", 1.5f), 1.5f);
  EXPECT_EQ(PreferenceStore::GetString("n", "d"), "d");
  EXPECT_EQ(PreferenceStore::GetInt("s", 3), 3);
  EXPECT_EQ(PreferenceStore::GetInt("missing"), 0);
  EXPECT_EQ(PreferenceStore::GetFloat("missing"), 0.0f);
  EXPECT_EQ(PreferenceStore::GetString("missing"), "");
  PreferenceStore::SetString("n", "now text");  // a key changes type when set again
  EXPECT_EQ(PreferenceStore::GetString("n"), "now text");
  EXPECT_TRUE(PreferenceStore::HasKey("s"));
  PreferenceStore::DeleteKey("s");
  EXPECT_FALSE(PreferenceStore::HasKey("s"));
  PreferenceStore::DeleteAll();
  EXPECT_FALSE(PreferenceStore::HasKey("n"));
}

TEST_F(PrefsTest, UnsavedChangesAreLostByACrashButSavedAtQuit) {
  PreferenceStore::SetInt("a", 1);
  PreferenceStore::Save();
  PreferenceStore::SetInt("a", 2);
  PreferenceStore::Reload();  // a crash: nothing written since Save
  EXPECT_EQ(PreferenceStore::GetInt("a"), 1);

  PreferenceStore::SetInt("a", 3);
  // Raising the quitting event is enough to save, with no call to Save here.
  Application::quitting().Invoke();
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("a"), 3);
}

TEST_F(PrefsTest, UnreadableFileIsSetAsideNotOverwritten) {
  { std::ofstream(dir / "PreferenceStore.json") << "{ not json"; }
  // The file is read at the first access after SetUp's Reload, so the capture must be in place
  // before the get below.
  LogCapture log;
  EXPECT_EQ(PreferenceStore::GetInt("a", 9), 9);
  EXPECT_TRUE(log.Contains("cannot read"));
  EXPECT_EQ(Read(dir / "PreferenceStore.json.corrupt"), "{ not json");
  // Saving afterwards writes a new settings file and must leave the copy set aside as it was.
  PreferenceStore::SetInt("a", 1);
  PreferenceStore::Save();
  EXPECT_EQ(Read(dir / "PreferenceStore.json.corrupt"), "{ not json");
}

// When the unreadable file cannot be set aside, the log says so instead of claiming it was moved.
TEST_F(PrefsTest, AFailedSetAsideIsLoggedAsSuch) {
  { std::ofstream(dir / "PreferenceStore.json") << "{ not json"; }
  // A folder with something in it occupies the target name, so the unreadable file cannot be
  // renamed onto it.
  fs::create_directories(dir / "PreferenceStore.json.corrupt" / "taken");
  LogCapture log;
  EXPECT_EQ(PreferenceStore::GetInt("a", 9), 9);
  EXPECT_TRUE(log.Contains("could not move it to " + (dir / "PreferenceStore.json.corrupt").string() + " ("));
  // The failure text says "move it to", which does not contain "moved it to", so this check can
  // hold together with the one above.
  EXPECT_FALSE(log.Contains("moved it to"));
  EXPECT_EQ(Read(dir / "PreferenceStore.json"), "{ not json");
}

TEST_F(PrefsTest, FailedSaveKeepsThePreviousFile) {
  PreferenceStore::SetInt("a", 1);
  PreferenceStore::Save();
  std::string before = Read(PreferenceStore::FilePath());
  // At 4096 bytes the new value cannot fit under the 1024-byte limit set below, so the write must
  // fail.
  PreferenceStore::SetString("a", std::string(4096, 'x'));
  {
    TestSupport::FileSizeLimit full(1024);  // the disk fills up during the write
    ASSERT_TRUE(full.active());
    EXPECT_THROW(PreferenceStore::Save(), System::IOException);
    EXPECT_EQ(Read(PreferenceStore::FilePath()), before);
    LogCapture log;
    // The failed Save must leave the change marked as unsaved; otherwise this call would have
    // nothing to write and nothing to log.
    PreferenceStore::SaveIfChanged();  // the quit path logs instead of raising
    EXPECT_TRUE(log.Contains("Cannot save settings"));
  }
  EXPECT_EQ(Read(PreferenceStore::FilePath()), before);
  size_t leftovers = 0;
  for (const auto& entry : fs::directory_iterator(dir)) leftovers += entry.path().filename() != "PreferenceStore.json";
  EXPECT_EQ(leftovers, 0u) << "a failed save removes its temporary file";
}

TEST_F(PrefsTest, TwoProcessesSavingAtOnceNeverLeaveAReaderAnEmptyStore) {
  PreferenceStore::SetString("kept", "yes");
  PreferenceStore::Save();
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      int failures = 0;
      // The child inherited a copy of the parent's store. Reloading makes it start from the file,
      // which already holds "kept".
      PreferenceStore::Reload();
      for (int i = 0; i < 300; ++i) {
        PreferenceStore::SetInt("writer" + std::to_string(w), i);
        // Each writer fills the shared key with its own letter; 8192 bytes give a write cut short
        // more room to be noticed.
        PreferenceStore::SetString("pad", std::string(8192, static_cast<char>('a' + w)));
        try {
          PreferenceStore::Save();
        } catch (...) {
          failures = failures + 1;
        }
      }
      // Ending the child here keeps it from going on to TearDown, which would delete the folder
      // the other processes still use.
      _exit(failures == 0 ? 0 : 3);
    }
  }
  // Read as another process would, while both write.
  size_t bad = 0, reads = 0;
  for (bool running = true; running;) {
    running = false;
    for (pid_t writer : writers) running = running || waitpid(writer, nullptr, WNOHANG) == 0;
    std::string text = Read(PreferenceStore::FilePath());
    ++reads;
    // "kept" was saved before the fork, so every complete file contains it. An empty or cut-off
    // file is not valid JSON, and a store that had started from nothing would lack the key.
    bool whole = nlohmann::json::accept(text) && text.find("\"kept\"") != std::string::npos;
    bad += !whole;
  }
  for (pid_t writer : writers) {
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every save of both writers succeeded";
  }
  EXPECT_EQ(bad, 0u) << "of " << reads << " reads";
  // The parent's store in memory still dates from before the fork, so it is reloaded to see what
  // the writers left.
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetString("kept"), "yes");
}

TEST_F(PrefsTest, IntegerEntriesOutsideThe32BitRangeMakeTheFileCorrupt) {
  // The second and third values lie just one beyond the largest and smallest 32-bit integers. The
  // last two are a fraction and a text.
  const char* cases[] = {"1e10", "2147483648", "-2147483649", "2.5", "\"7\""};
  for (const char* v : cases) {
    std::ofstream(PreferenceStore::FilePath(), std::ios::binary)
        << R"({"version":1,"entries":[{"k":"a","t":"int","v":)" << v << "}]}";
    // The copy set aside for the previous case has to go, or the existence check below would pass
    // without this case doing anything.
    fs::remove(dir / "PreferenceStore.json.corrupt");
    PreferenceStore::Reload();
    LogCapture log;
    EXPECT_EQ(PreferenceStore::GetInt("a", 9), 9) << v;
    EXPECT_TRUE(log.Contains("cannot read")) << v;
    EXPECT_TRUE(fs::exists(dir / "PreferenceStore.json.corrupt")) << v;
  }
  std::ofstream(PreferenceStore::FilePath(), std::ios::binary)
      << R"({"version":1,"entries":[{"k":"a","t":"int","v":-2147483648},{"k":"f","t":"float","v":1e300}]})";
  // The integer here is in range, but 1e300 is too large for a float. One bad entry rejects the
  // whole file, so "a" gives the default too.
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("a", 9), 9) << "a float out of range spoils the file as well";
  std::ofstream(PreferenceStore::FilePath(), std::ios::binary)
      << R"({"version":1,"entries":[{"k":"a","t":"int","v":-2147483648}]})";
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("a", 9), -2147483648);
}

// The version is compared as stored: a number far beyond the integer range is no version 1 (its conversion to an
// integer would be undefined), and neither is a text.
TEST_F(PrefsTest, AVersionOtherThanOneMakesTheFileCorrupt) {
  const char* cases[] = {"1e300", "-1e300", "13333333333333333333333333333333333333333333", "2", "\"1\"", "null"};
  for (const char* v : cases) {
    std::ofstream(PreferenceStore::FilePath(), std::ios::binary)
        << R"({"version":)" << v << R"(,"entries":[{"k":"a","t":"int","v":3}]})";
    fs::remove(dir / "PreferenceStore.json.corrupt");
    PreferenceStore::Reload();
    LogCapture log;
    EXPECT_EQ(PreferenceStore::GetInt("a", 9), 9) << v;
    EXPECT_TRUE(fs::exists(dir / "PreferenceStore.json.corrupt")) << v;
  }
  // 1.0 is written as a floating-point number but equals 1, so this file is accepted.
  std::ofstream(PreferenceStore::FilePath(), std::ios::binary)
      << R"({"version":1.0,"entries":[{"k":"a","t":"int","v":3}]})";
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("a", 9), 3);
}

TEST_F(PrefsTest, ValueBeyondTheCapacityIsRefusedAndChangesNothing) {
  PreferenceStore::SetCapacity(16);
  PreferenceStore::SetString("key", "value");  // 8 bytes
  try {
    // Key and value together count: "other" and its text take 5 + 12 = 17 bytes, more than the
    // whole capacity of 16.
    PreferenceStore::SetString("other", "a long value");
    FAIL();
  } catch (const PreferenceStoreException& e) {
    EXPECT_STREQ(e.TypeName(), "PreferenceStoreException");
    EXPECT_EQ(e.Message(), "Could not store preference value");
  }
  EXPECT_FALSE(PreferenceStore::HasKey("other"));
  // The new entry takes 3 + 9 = 12 bytes and fits in 16. Were the old 8 bytes still counted, the
  // total would be 20 and the value refused.
  PreferenceStore::SetString("key", "replaced!");  // replacing counts the new size only
  EXPECT_EQ(PreferenceStore::GetString("key"), "replaced!");
}

TEST_F(PrefsTest, AnotherPersistentFolderHasItsOwnStore) {
  PreferenceStore::SetInt("a", 1);  // not saved yet
  // The second folder lies inside the first, so TearDown removes it as well.
  fs::path other = dir / "other";
  fs::create_directories(other);
  Application::SetPersistentDataPath(other.string());
  EXPECT_FALSE(PreferenceStore::HasKey("a"));
  Application::SetPersistentDataPath(dir.string());
  EXPECT_EQ(PreferenceStore::GetInt("a"), 1) << "the first folder's change was saved when the folder changed";
}

}  // namespace
}  // namespace HalvaneEngine
