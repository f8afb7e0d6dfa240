// Module resolution: candidate order across search paths, name forms, package entry files, and the file systems
// under it (packaged resources, plain folders, read failures).
#include <gtest/gtest.h>

#include <set>

#include "host/modules/DefaultFileSystem.h"
#include "host/modules/FileResolver.h"
#include "host/util/FileUtils.h"
#include "host/modules/HalvaneFileSystem.h"
#include "host/modules/SubFileResolver.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/system/Exception.h"
#include "tests/host/ModuleFixture.h"

namespace {

using namespace HostTest;
using Quick::FileResolver;
using System::MakeRef;
using System::Ref;

// Answers Exists from a set of paths and records every question, in order.
class RecordingFileSystem : public Quick::IFileSystem {
  DRUNE_CLASS("HostTest", RecordingFileSystem, Quick::IFileSystem);

public:
  std::set<std::string> files;
  std::map<std::string, std::string> texts;
  std::vector<std::string> asked;

  bool Exists(const std::string& path) override {
    asked.push_back(path);
    return files.count(path) > 0 || texts.count(path) > 0;
  }
  std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string&) override { return std::nullopt; }
  std::optional<std::string> ReadAllText(const std::string& path) override {
    auto it = texts.find(path);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }
};

std::optional<std::string> Resolve(Quick::IFileResolver& resolver, Quick::IFileSystem& fs, const std::string& name) {
  std::optional<std::string> resolved = "stale";
  bool found = resolver.ResolvePath(fs, name, resolved);
  EXPECT_EQ(found, resolved.has_value()) << name;
  return resolved;
}

TEST(FileResolverTest, EachCandidateGoesThroughEverySearchPathBeforeTheNext) {
  RecordingFileSystem fs;
  FileResolver resolver;
  resolver.AddSearchPath("A");
  resolver.AddSearchPath("B/");
  EXPECT_EQ(Resolve(resolver, fs, "m"), std::nullopt);
  EXPECT_EQ(fs.asked, (std::vector<std::string>{"m.js.bytes", "A/m.js.bytes", "B/m.js.bytes", "m.js", "A/m.js",
                                                "B/m.js", "m/index.js", "A/m/index.js", "B/m/index.js",
                                                "m/package.json", "A/m/package.json", "B/m/package.json"}));

  // A ".js.bytes" file in the last search path wins over a ".js" file in the first.
  fs.asked.clear();
  fs.files = {"A/m.js", "B/m.js.bytes"};
  EXPECT_EQ(Resolve(resolver, fs, "m"), "B/m.js.bytes");
  // Found as it stands (relative to the working directory) before any search path.
  fs.files.insert("m.js.bytes");
  EXPECT_EQ(Resolve(resolver, fs, "m"), "m.js.bytes");
}

TEST(FileResolverTest, NameForms) {
  RecordingFileSystem fs;
  FileResolver resolver;
  resolver.AddSearchPath("A");
  // Names are given without an extension; with one nothing is even looked at.
  for (const char* name : {"init.js", "jquery.min", "lib/x.y"}) {
    EXPECT_EQ(Resolve(resolver, fs, name), std::nullopt) << name;
  }
  EXPECT_TRUE(fs.asked.empty());

  // "./x" and "../x" are names like any other: their "." stands before the last "/".
  fs.files = {"A/./x.js", "A/../x.js"};
  EXPECT_EQ(Resolve(resolver, fs, "./x"), "A/./x.js");
  EXPECT_EQ(Resolve(resolver, fs, "../x"), "A/../x.js");

  // A rooted name is only tried as it stands.
  fs.asked.clear();
  fs.files = {"A//abs/m.js"};
  EXPECT_EQ(Resolve(resolver, fs, "/abs/m"), std::nullopt);
  EXPECT_EQ(fs.asked,
            (std::vector<std::string>{"/abs/m.js.bytes", "/abs/m.js", "/abs/m/index.js", "/abs/m/package.json"}));
}

TEST(FileResolverTest, SearchPathsKeepTheirFirstOrderWithoutDuplicates) {
  FileResolver resolver;
  for (const char* path : {"P", "R", "P", "S", "R"}) resolver.AddSearchPath(path);
  EXPECT_EQ(resolver.searchPaths(), (std::vector<std::string>{"P", "R", "S"}));
}

TEST(FileResolverTest, PackageEntryIsTriedAtOnePathOnly) {
  RecordingFileSystem fs;
  FileResolver resolver;
  resolver.AddSearchPath("A");
  resolver.AddSearchPath("B");
  fs.texts["A/ui/package.json"] = R"({"main": "./lib/../lib/main"})";
  fs.files = {"A/ui/lib/main.js", "B/ui/lib/main.js.bytes"};
  EXPECT_EQ(Resolve(resolver, fs, "ui"), "A/ui/lib/main.js");

  // Only the search path that held the package file, only with ".js".
  fs.files = {"B/ui/lib/main.js", "A/ui/lib/main.js.bytes"};
  EXPECT_EQ(Resolve(resolver, fs, "ui"), std::nullopt);

  // "main" already ending in ".js" gets nothing appended.
  fs.texts["A/ui/package.json"] = R"({"main": "entry.js"})";
  fs.files = {"A/ui/entry.js"};
  EXPECT_EQ(Resolve(resolver, fs, "ui"), "A/ui/entry.js");

  // A package file found as it stands: the entry path has no search path in front.
  fs.texts = {{"ui/package.json", R"({"main": "m"})"}};
  fs.files = {"ui/m.js"};
  EXPECT_EQ(Resolve(resolver, fs, "ui"), "ui/m.js");
}

TEST(FileResolverTest, BrokenPackageFilesAreErrorsAndUnreadableOnesAreNotFound) {
  RecordingFileSystem fs;
  FileResolver resolver;
  resolver.AddSearchPath("A");
  std::optional<std::string> out;
  fs.texts = {{"A/p/package.json", "{ \"main\": "}};
  EXPECT_THROW(resolver.ResolvePath(fs, "p", out), System::FormatException);
  fs.texts = {{"A/p/package.json", "{\"name\": \"p\"}"}};
  EXPECT_THROW(resolver.ResolvePath(fs, "p", out), System::FormatException);
  fs.texts = {{"A/p/package.json", "[1, 2]"}};
  EXPECT_THROW(resolver.ResolvePath(fs, "p", out), System::FormatException);
  fs.texts = {{"p/package.json", R"({"main": "../../x"})"}};
  EXPECT_THROW(resolver.ResolvePath(fs, "p", out), System::ArgumentException);

  for (const char* nothing : {"", "  \n", "null"}) {
    fs.texts = {{"A/p/package.json", nothing}};
    EXPECT_EQ(Resolve(resolver, fs, "p"), std::nullopt) << '"' << nothing << '"';
  }
  // Exists but reads as none: not found.
  fs.texts.clear();
  fs.files = {"A/p/package.json"};
  EXPECT_EQ(Resolve(resolver, fs, "p"), std::nullopt);
}

TEST(SubFileResolverTest, ForwardsLookupsAndRefusesSearchPaths) {
  auto inner = MakeRef<FileResolver>();
  inner->AddSearchPath("A");
  Quick::SubFileResolver sub(inner);
  RecordingFileSystem fs;
  fs.files = {"A/m.js"};
  EXPECT_EQ(Resolve(sub, fs, "m"), "A/m.js");
  EXPECT_THROW(sub.AddSearchPath("B"), System::NotSupportedException);
  EXPECT_EQ(inner->searchPaths(), std::vector<std::string>{"A"});
}

// The start-up's four search paths over the fixture package and persistent folder.
class PackagedTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    HalvaneEngine::Application::SetDataPath(PackageDir());
    HalvaneEngine::Resources::Refresh();
    for (const std::string& path : {DataDir(), ChannelDir(), StreamingDir(), PackagedDir()})
      resolver.AddSearchPath(path);
  }
  void TearDown() override {
    HalvaneEngine::Application::Reset();
    HalvaneEngine::Resources::Refresh();
  }
  HalvaneEngine::LogCapture log;
  Quick::HalvaneFileSystem fs;
  FileResolver resolver;
};

TEST_F(PackagedTreeTest, ResolutionOrderAcrossTheFourSearchPaths) {
  struct Case {
    const char* name;
    std::string resolved;
  } cases[] = {
      // A packaged ".js.bytes" beats a downloaded ".js" ...
      {"both", PackagedDir() + "/both.js.bytes"},
      // ... and a downloaded one overrides only under the ".js.bytes" name.
      {"bytes_p", DataDir() + "/bytes_p.js.bytes"},
      {"only_p", DataDir() + "/only_p.js"},
      {"channel", ChannelDir() + "/channel.js"},
      {"streaming", StreamingDir() + "/streaming.js"},
      {"plain", PackagedDir() + "/plain.js"},
      {"dir", PackagedDir() + "/dir/index.js"},
      {"lib/b", PackagedDir() + "/lib/b.js.bytes"},
      {"ui", DataDir() + "/ui/lib/main.js"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(resolver, fs, c.name), c.resolved) << c.name;
  for (const char* missing : {"missing", "both.js", "empty", "split"}) {
    EXPECT_EQ(Resolve(resolver, fs, missing), std::nullopt) << missing;
  }
  std::optional<std::string> out;
  EXPECT_THROW(resolver.ResolvePath(fs, "broken", out), System::FormatException);
  EXPECT_THROW(resolver.ResolvePath(fs, "nomain", out), System::FormatException);
  EXPECT_THROW(resolver.ResolvePath(fs, "climb", out), System::ArgumentException);
}

TEST_F(PackagedTreeTest, PackagedPathsBecomeResourceNames) {
  using Quick::HalvaneFileSystem;
  std::string data = PackageDir();
  EXPECT_TRUE(HalvaneFileSystem::InResourcesFolder(data + "/Resources/js/init.js.bytes"));
  EXPECT_EQ(HalvaneFileSystem::FixHalvaneResourcesAssetPath(data + "/Resources/js/init.js.bytes"), "js/init.js");
  EXPECT_EQ(HalvaneFileSystem::FixHalvaneResourcesAssetPath(data + "/Resources/js/dir/index.js"), "js/dir/index");
  EXPECT_EQ(HalvaneFileSystem::FixHalvaneResourcesAssetPath(data + "/Resources/js/a.b/c"), "js/a.b/c");
  // No "Resources" apart from the file name: a device file.
  EXPECT_FALSE(HalvaneFileSystem::InResourcesFolder(data + "/StreamingAssets/x.js"));
  EXPECT_FALSE(HalvaneFileSystem::InResourcesFolder(data + "/StreamingAssets/Resources.js"));
  EXPECT_FALSE(HalvaneFileSystem::InResourcesFolder("/elsewhere/Resources/js/x.js"));
  // The data folder counts only as the path's start: the same text further in, or as the start of a longer
  // folder name, is a device path.
  EXPECT_FALSE(HalvaneFileSystem::InResourcesFolder("/elsewhere" + data + "/Resources/js/x.js"));
  EXPECT_FALSE(HalvaneFileSystem::InResourcesFolder(data + "2/Resources/js/x.js"));
  EXPECT_EQ(HalvaneFileSystem::FixHalvaneResourcesAssetPath(data + "/Resources/js" + data + ".js"), "js" + data);

  EXPECT_TRUE(fs.Exists(StreamingDir() + "/streaming.js"));
  EXPECT_FALSE(fs.Exists(StreamingDir()));
  EXPECT_TRUE(fs.Exists(PackagedDir() + "/both.js.bytes"));
  EXPECT_FALSE(fs.Exists(PackagedDir() + "/nothing.js.bytes"));

  // Packaged bytes are the file's bytes, mark included; the text drops the mark.
  std::optional<std::vector<uint8_t>> bytes = fs.ReadAllBytes(PackagedDir() + "/bom.js.bytes");
  ASSERT_TRUE(bytes);
  EXPECT_EQ((std::vector<uint8_t>(bytes->begin(), bytes->begin() + 3)), (std::vector<uint8_t>{0xEF, 0xBB, 0xBF}));
  std::optional<std::string> text = fs.ReadAllText(PackagedDir() + "/bom.js.bytes");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->starts_with("#!")) << *text;
  EXPECT_EQ(fs.ReadAllText(StreamingDir() + "/streaming.js"), "module.exports = 'S streaming.js';\n");
  EXPECT_EQ(fs.ReadAllBytes(PackagedDir() + "/nothing.js.bytes"), std::nullopt);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PackagedTreeTest, ReadFailuresAreLoggedAndGiveNone) {
  EXPECT_EQ(fs.ReadAllBytes(StreamingDir() + "/missing.js"), std::nullopt);
  EXPECT_EQ(fs.ReadAllText(StreamingDir()), std::nullopt);
  std::vector<std::string> texts = log.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Read file bytes failed(" + StreamingDir() + "/missing.js):    FileNotFoundException: "),
            std::string::npos)
      << texts[0];
  EXPECT_NE(texts[1].find("Read file text failed(" + StreamingDir() + "):    UnauthorizedAccessException: "),
            std::string::npos)
      << texts[1];
}

TEST(DefaultFileSystemTest, RegularFilesOnlyAndLoggedFailures) {
  HalvaneEngine::LogCapture log;
  TempDir dir;
  dir.Write("a.txt", std::string("\xFF\xFE"
                                 "h\0i\0",
                                 6));
  Quick::DefaultFileSystem fs;
  EXPECT_TRUE(fs.Exists(dir / "a.txt"));
  EXPECT_FALSE(fs.Exists(dir.path()));
  EXPECT_FALSE(fs.Exists(dir / "b.txt"));
  EXPECT_EQ(fs.ReadAllText(dir / "a.txt"), "hi");
  EXPECT_EQ(fs.ReadAllBytes(dir / "a.txt")->size(), 6u);

  EXPECT_EQ(fs.ReadAllBytes(dir / "b.txt"), std::nullopt);
  std::vector<HalvaneEngine::LogCapture::Line> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, HalvaneEngine::LogType::Error);
  // "<path>: <message>\n<stack>"
  std::string expected = dir / "b.txt" + ": Could not find file '" + dir / "b.txt" + "'.\n";
  EXPECT_NE(lines[0].text.find(expected), std::string::npos) << lines[0].text;
}

TEST(FileTextTest, ByteOrderMarksNameTheEncoding) {
  auto decode = [](std::string bytes) {
    return Quick::FileUtils::DecodeText(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  };
  EXPECT_EQ(decode("plain \xC3\xA9"), "plain \xC3\xA9");
  EXPECT_EQ(decode("\xEF\xBB\xBF"
                   "marked"),
            "marked");
  EXPECT_EQ(decode(std::string("\xFF\xFE"
                               "a\0\xE9\0",
                               6)),
            "a\xC3\xA9");
  EXPECT_EQ(decode(std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8)), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(decode(std::string("\xFF\xFE\0\0"
                               "a\0\0\0\x00\xF6\x01\0",
                               12)),
            "a\xF0\x9F\x98\x80");
  EXPECT_EQ(decode(std::string("\0\0\xFE\xFF\0\0\0a", 8)), "a");
  // Not UTF-8: each bad byte reads as U+FFFD.
  EXPECT_EQ(decode("a\xFF"
                   "b"),
            "a\xEF\xBF\xBD"
            "b");
}

}  // namespace
