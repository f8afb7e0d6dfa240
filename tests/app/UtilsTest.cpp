// Utils: digests, base64, files and archives, the tolerant integer conversion, safe calls and collections.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Utils.h"
#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"

namespace fs = std::filesystem;

namespace {

using Quick::Utils;
using System::Any;

// Each text is hashed as its UTF-8 bytes, so the digest of the Chinese case also pins down the
// encoding. The second argument only picks the letter case of the hex digits.
TEST(Utils, MD5KnownVectors) {
  struct Case {
    std::string text;
    std::string digest;
  };
  const std::vector<Case> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utils::MD5(c.text, false), c.digest) << c.text;
    std::string upper = c.digest;
    // The cast to unsigned char matters because toupper is undefined for negative char values.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Utils::MD5(c.text, true), upper) << c.text;
  }
  const std::vector<uint8_t> bytes = {0, 1, 2, 255};
  EXPECT_EQ(Utils::MD5(bytes, false), "0416dab819887333af831f8c765ac2ae");
  // Each byte gives exactly two digits with its leading zero kept, so 1 becomes "01" and four
  // bytes give eight characters. No bytes give an empty string.
  EXPECT_EQ(Utils::BytesToHex(bytes, false), "000102ff");
  EXPECT_EQ(Utils::BytesToHex(bytes, true), "000102FF");
  EXPECT_EQ(Utils::BytesToHex({}, true), "");
}

TEST(Utils, Base64KnownVectors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"中文", "5Lit5paH"},
  };
  // Every pair is checked in both directions. The lengths cover all three padding cases: "f" needs
  // two signs, "fo" one and "foo" none.
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(Utils::Base64Encode(text), encoded) << text;
    EXPECT_EQ(Utils::Base64Decode(encoded), text) << encoded;
  }
  // Spaces, tabs and line breaks are skipped before decoding, so wrapped input such as
  // "Zm9v\r\nYmFy" still reads as two groups of four.
  EXPECT_EQ(Utils::Base64Decode(" Zm9v\r\nYmFy\t"), "foobar");
  // A byte that is no UTF-8 reads as the replacement character.
  EXPECT_EQ(Utils::Base64Decode("/w=="), "\xEF\xBF\xBD");
  // The rejected forms are lengths that are no multiple of four, padding followed by data, too
  // much padding, and a character outside the alphabet.
  for (const char* bad : {"Zm9", "Zm9v=", "Zg=a", "Z===", "Zm9v!A==", "====", "Zm=9"}) {
    EXPECT_THROW(Utils::Base64Decode(bad), System::FormatException) << bad;
  }
}

TEST(Utils, CheckIntConvertsAsTheBaseLibrary) {
  struct Case {
    Any value;
    int32_t result;
    bool warns;
  };
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The range is
  // judged on the rounded value, so 2147483647.4 still fits while 2147483647.5 rounds up past
  // INT32_MAX and fails. Strings may have spaces around them but must hold a whole number. An
  // empty value is a silent zero, whereas an empty string is a zero with a warning.
  const std::vector<Case> cases = {
      {Any(), 0, false},
      {Any(true), 1, false},
      {Any(false), 0, false},
      {Any(int8_t{-5}), -5, false},
      {Any(uint32_t{4000000000u}), 0, true},
      {Any(int64_t{-2147483648LL}), INT32_MIN, false},
      {Any(int64_t{2147483648LL}), 0, true},
      {Any(2.5), 2, false},
      {Any(3.5), 4, false},
      {Any(-2.5), -2, false},
      {Any(-2.6f), -3, false},
      {Any(2147483647.4), INT32_MAX, false},
      {Any(2147483647.5), 0, true},
      {Any(std::numeric_limits<double>::quiet_NaN()), 0, true},
      {Any(" 42 "), 42, false},
      {Any("-7"), -7, false},
      {Any("4.2"), 0, true},
      {Any("abc"), 0, true},
      {Any(""), 0, true},
      {Any(u'A'), 65, false},
      {Any(System::MakeRef<System::Object>()), 0, true},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the count to the messages of that one conversion.
    HalvaneEngine::LogCapture log;
    EXPECT_EQ(Utils::CheckInt(c.value), c.result) << c.value.ToString();
    // This has to be an ASSERT, since the first line is read below and would not exist if nothing
    // had been logged.
    ASSERT_EQ(log.Count(), c.warns ? 1u : 0u) << c.value.ToString();
    if (c.warns) {
      EXPECT_EQ(log.Lines()[0].type, HalvaneEngine::LogType::Warning);
      EXPECT_TRUE(log.Contains("Convert to int32 failed! Return zero."));
    }
  }
}

TEST(Utils, ToSafeStringAndSafeInvoke) {
  EXPECT_EQ(Utils::ToSafeString(Any()), "<NULL>");
  EXPECT_EQ(Utils::ToSafeString(Any(12)), "12");
  EXPECT_EQ(Utils::ToSafeString(System::Ref<System::Object>()), "<NULL>");
  EXPECT_EQ(Utils::ToSafeString(System::MakeRef<System::Object>()), "System.Object");
  EXPECT_EQ(Utils::ToSafeString(std::optional<std::string>()), "<NULL>");

  int calls = 0;
  // An empty std::function is skipped; calling it directly would throw std::bad_function_call.
  // Only the two real callbacks count, giving 1 + 10 = 11.
  Utils::SafeInvoke(std::function<void()>());
  Utils::SafeInvoke([&] { ++calls; });
  Utils::SafeInvoke<int>(std::function<void(int)>(), 1);
  Utils::SafeInvoke<int>([&](int v) { calls += v; }, 10);
  EXPECT_EQ(calls, 11);
}

// One instance field and one static field let the macro be tried with the ".", "->" and "::"
// forms.
struct Player {
  int level = 0;
  static inline int count = 0;
};

TEST(Utils, PropertyNames) {
  Player player;
  Player* pointer = &player;
  EXPECT_EQ(DRUNE_PROPERTY_NAME(player.level), "level");
  EXPECT_EQ(DRUNE_PROPERTY_NAME(pointer->level), "level");
  EXPECT_EQ(DRUNE_PROPERTY_NAME(Player::count), "count");
  EXPECT_EQ(Player::count, 0);
  EXPECT_EQ(Utils::GetPropertyName("() => Class.Property"), "Property");
  for (const char* bad : {"() => x", "level", "obj.Method()", "", "a."}) {
    try {
      Utils::GetPropertyName(bad);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << bad;
    } catch (const System::ArgumentException& e) {
      EXPECT_EQ(e.Message(), "You must pass a lambda of the form: '() => Class.Property' or '() => object.Property'");
    }
  }
}

TEST(Utils, ListHelpers) {
  const std::vector<int> list = {4, 7, 9};
  const std::vector<int> empty;
  // A null pointer stands for a missing list; the helpers below treat it like an empty one instead
  // of dereferencing it.
  const std::vector<int>* missing = nullptr;
  EXPECT_TRUE(Utils::IsAny(list));
  EXPECT_FALSE(Utils::IsAny(empty));
  EXPECT_FALSE(Utils::IsAny(missing));
  EXPECT_TRUE(Utils::IsEmpty(missing));
  EXPECT_TRUE(Utils::IsAny(std::make_shared<std::vector<int>>(list)));
  EXPECT_FALSE(Utils::IsAny(std::optional<std::vector<int>>()));

  EXPECT_EQ(Utils::First(list), 4);
  EXPECT_EQ(Utils::First(list, [](int v) { return v > 5; }), 7);
  EXPECT_EQ(Utils::First(list, [](int v) { return v > 50; }), std::nullopt);
  // An empty predicate counts as no predicate, so the first element is returned.
  EXPECT_EQ(Utils::First(list, std::function<bool(int)>()), 4);
  EXPECT_EQ(Utils::First(empty), std::nullopt);
  EXPECT_EQ(Utils::First(missing, [](int) { return true; }), std::nullopt);
  EXPECT_EQ(Utils::Last(list), 9);
  EXPECT_EQ(Utils::Last(missing), std::nullopt);

  EXPECT_EQ(Utils::SafeGet(list, 1), 7);
  // The index is signed, and both ends are checked: only 0 to 2 are valid for this list.
  EXPECT_EQ(Utils::SafeGet(list, -1), std::nullopt);
  EXPECT_EQ(Utils::SafeGet(list, 3), std::nullopt);
  EXPECT_EQ(Utils::SafeGet(missing, 0), std::nullopt);

  std::string seen;
  Utils::Each(list, [&](int v) { seen += std::to_string(v) + ";"; });
  // The number of callback parameters selects the form; the value comes first and the zero-based
  // index second.
  Utils::Each(list, [&](int v, int32_t i) { seen += std::to_string(i) + "=" + std::to_string(v) + ";"; });
  Utils::Each(missing, [&](int) { seen += "never"; });
  EXPECT_EQ(seen, "4;7;9;0=4;1=7;2=9;");

  EXPECT_EQ(Utils::Map(list, [](int v) { return v * 2; }), (std::vector<int>{8, 14, 18}));
  EXPECT_EQ(Utils::Map(list, [](int v, int32_t i) { return std::to_string(i) + ":" + std::to_string(v); }),
            (std::vector<std::string>{"0:4", "1:7", "2:9"}));
  EXPECT_TRUE(Utils::Map(missing, [](int v) { return v; }).empty());
}

TEST(Utils, DictionaryHelpers) {
  nlohmann::ordered_map<std::string, int> ordered = {{"z", 1}, {"a", 2}};
  const std::map<std::string, int> source = {{"a", 20}, {"m", 30}};
  EXPECT_EQ(Utils::SafeGet(ordered, "a"), 2);
  EXPECT_EQ(Utils::SafeGet(ordered, "q"), std::nullopt);
  // Mapping a dictionary hands the callback the values alone, in the container's own order: z's 1,
  // then a's 2.
  EXPECT_EQ(Utils::Map(ordered, [](int v) { return v * 10; }), (std::vector<int>{10, 20}));
  EXPECT_TRUE(Utils::IsAny(ordered));

  // A key already present takes the source's value and keeps its place, while a new key goes to
  // the end: a changes from 2 to 20, m is appended and z stays first.
  Utils::ConcatDictionary(ordered, source);
  EXPECT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered.begin()->first, "z");
  // The size is checked before these lookups because operator[] would insert an absent key.
  EXPECT_EQ(ordered["a"], 20);
  EXPECT_EQ(ordered["m"], 30);

  std::map<std::string, int> first = {{"k", 1}};
  const std::map<std::string, int> emptyMap;
  const std::map<std::string, int>* missing = nullptr;
  EXPECT_EQ(&Utils::Merge(first, emptyMap), &first);
  Utils::Merge(first, missing);
  EXPECT_EQ(first, (std::map<std::string, int>{{"k", 1}}));
  // Merge leaves an empty target empty even when the source has entries, so it cannot be used to
  // fill a fresh map.
  std::map<std::string, int> emptyFirst;
  Utils::Merge(emptyFirst, source);
  EXPECT_TRUE(emptyFirst.empty());
  Utils::Merge(first, source);
  EXPECT_EQ(first, (std::map<std::string, int>{{"k", 1}, {"a", 20}, {"m", 30}}));
  // A null source is ignored by Merge above, but a null target for ConcatDictionary is an error.
  std::map<std::string, int>* noTarget = nullptr;
  EXPECT_THROW(Utils::ConcatDictionary(noTarget, source), System::NullReferenceException);
}

class UtilsFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // The test name and process id keep tests that run in parallel out of each other's
    // directories.
    root = fs::temp_directory_path() /
           ("drune-utils-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& name, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the content is on disk when
    // Write returns. Parent directories must already exist.
    std::ofstream(root / name, std::ios::binary) << content;
  }
  fs::path root;
};

TEST_F(UtilsFiles, CheckFileIsAssetbundle) {
  // The explicit length carries the content past the embedded zero bytes, where a plain C string
  // would end.
  Write("pack", std::string("HalvaneFS\0\0\x07binary", 16));
  Write("bom", "\xEF\xBB\xBFHalvaneFS");
  Write("short", "Halvane");
  Write("other", "ZQPACK01....");
  EXPECT_TRUE(Utils::CheckFileIsAssetbundle((root / "pack").string()));
  EXPECT_TRUE(Utils::CheckFileIsAssetbundle((root / "bom").string()));
  EXPECT_FALSE(Utils::CheckFileIsAssetbundle((root / "short").string()));
  EXPECT_FALSE(Utils::CheckFileIsAssetbundle((root / "other").string()));
  // A missing path and a directory both answer false instead of throwing.
  EXPECT_FALSE(Utils::CheckFileIsAssetbundle((root / "missing").string()));
  EXPECT_FALSE(Utils::CheckFileIsAssetbundle(root.string()));
}

TEST_F(UtilsFiles, DeleteFileIfExist) {
  Write("f", "x");
  Utils::DeleteFileIfExist((root / "f").string());
  EXPECT_FALSE(fs::exists(root / "f"));
  // Deleting a file that is already gone must pass quietly, and a directory of the given name must
  // be left in place.
  Utils::DeleteFileIfExist((root / "f").string());
  fs::create_directories(root / "dir");
  Utils::DeleteFileIfExist((root / "dir").string());
  EXPECT_TRUE(fs::exists(root / "dir"));
}

TEST_F(UtilsFiles, UnZip) {
  int error = 0;
  zip_t* archive = zip_open((root / "a.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  // libzip does not copy this buffer and reads it only in zip_close, so it must live until then.
  // The length 5 leaves out the terminating zero.
  static const char content[] = "hello";
  ASSERT_GE(zip_file_add(archive, "d/f.txt", zip_source_buffer(archive, content, 5, 0), 0), 0);
  ASSERT_EQ(zip_close(archive), 0);
  fs::create_directories(root / "out/d");
  // An older file at the same path shows that extraction overwrites what is there.
  Write("out/d/f.txt", "old");

  EXPECT_TRUE(Utils::UnZip((root / "a.zip").string(), (root / "out").string()));
  std::ifstream in(root / "out/d/f.txt");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "hello");

  Write("junk.zip", "definitely not a zip archive, long enough to look for a directory");
  // The capture starts after the successful extraction, so the two expected messages come from the
  // failing call alone.
  HalvaneEngine::LogCapture log;
  EXPECT_FALSE(Utils::UnZip((root / "junk.zip").string(), (root / "out").string()));
  ASSERT_EQ(log.Count(), 2u);
  EXPECT_EQ(log.Lines()[0].type, HalvaneEngine::LogType::Error);
  EXPECT_TRUE(log.Contains("UnZip file failed:    " + (root / "junk.zip").string() + "    " +
                           (root / "out").string()));
  EXPECT_TRUE(log.Contains("UnZip exception:    ZipException: "));
  // An archive that does not exist throws, unlike an unreadable one, which is logged and answered
  // with false.
  EXPECT_THROW(Utils::UnZip((root / "none.zip").string(), (root / "out").string()), System::FileNotFoundException);
}

}  // namespace
