// Asset packs: loading from files and memory, both ways; names, types, checksums, keys, unloading, recompression.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using Files = std::vector<AssetPackArchive::File>;
using System::Ref;
namespace fs = std::filesystem;

// Builds small packs in memory with AssetPackArchive, loads them through AssetPack from bytes or
// from files in a per-test folder, and checks the assets, log lines and results that come back.
// Loaded packs and the decrypt key are reached through static calls, so they are shared by all the
// tests and the fixture must clear them after each one. Asynchronous operations advance only as
// the tests tick frames. Damaged packs are made by wrapping wrong contents or by patching the
// bytes of a good pack. Most tests use these three files, two of which share the stem "logo", so
// their order matters.
const Files kUiFiles = {{"Assets/UI/Logo.txt", "logo"}, {"Assets/UI/menu.json", "{\"items\":3}"},
                        {"Assets/Data/logo.csv", "a,b"}};

// Gives each test an empty folder and an engine with no packs loaded. Tests write packs with
// Write, compute a checksum with CrcOf and wait for operations with TickUntilDone; the captured
// log comes from the base fixture.
class AssetPackTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The process id and the test name keep test binaries running at the same time out of each
    // other's folders. A folder left by an earlier process with the same id is removed before use.
    dir = fs::temp_directory_path() / ("drune-assetpack-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Packs go first, while the engine is still up, and their assets go with them. A pack left
    // loaded would make the next test's "ui" pack fail as a duplicate name, and a key left set
    // would carry over to later loads.
    AssetPack::UnloadAllAssetPacks(true);
    AssetPack::SetAssetPackDecryptKey("");
    fs::remove_all(dir);
    EngineFixture::TearDown();
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& prefix = {}) {
    fs::path p = dir / name;
    std::ofstream out(p, std::ios::binary);
    // The prefix goes in front of the pack and moves its header, which is how a test gets a pack
    // at a nonzero file offset. The stream closes on return, so the bytes are flushed before the
    // caller opens the path.
    out << prefix;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  static std::vector<uint8_t> UiPack(const std::string& name = "ui") { return AssetPackArchive::BuildPack(name, kUiFiles); }
  // The checksum covers the archive only, not the header in front of it. The pack must be at least
  // kHeaderSize bytes long, or the unsigned subtraction wraps to a huge length.
  static uint32_t CrcOf(const std::vector<uint8_t>& pack) {
    return AssetPackArchive::Crc32(pack.data() + AssetPack::kHeaderSize, pack.size() - AssetPack::kHeaderSize);
  }
  // Background work finishes within a frame on an idle machine; a busy one may need a few.
  void TickUntilDone(const AsyncOperation& op) {
    // Stops after 1000 frames without reporting a failure, so the caller's own checks must catch
    // an operation that never finished.
    for (int i = 0; i < 1000 && !op.isDone(); ++i) Ticks(1);
  }
  fs::path dir;
};

TEST_F(AssetPackTest, FindsAssetsByPathStemAndFileNameIgnoringCase) {
  Ref<AssetPack> pack = AssetPack::LoadFromFile(Write("ui.pack", UiPack()));
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->name(), "ui");
  EXPECT_FALSE(pack->isStreamedSceneAssetPack());
  // The names come back in lower case and in archive order, not sorted: assets/data/logo.csv stays
  // last.
  EXPECT_EQ(pack->GetAllAssetNames(),
            (std::vector<std::string>{"assets/ui/logo.txt", "assets/ui/menu.json", "assets/data/logo.csv"}));

  struct Case {
    const char* name;
    const char* text;  // nullptr: not found
  } cases[] = {
      {"Assets/UI/Logo.txt", "logo"}, {"assets/ui/logo", "logo"}, {"LOGO.TXT", "logo"},
      {"logo", "logo"},  // the first entry in archive order of that stem
      {"menu", "{\"items\":3}"},      {"assets/data/logo.csv", "a,b"}, {"logo.csv", "a,b"},
      {"missing", nullptr},           {"", nullptr},                  {"Assets/UI", nullptr},
  };
  // Contains and LoadAsset must agree on each name. A folder such as "Assets/UI" is not an asset,
  // and "logo.csv" reaches the third entry although the bare stem "logo" stops at the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pack->Contains(c.name), c.text != nullptr);
    Ref<EngineObject> asset = pack->LoadAsset(c.name);
    if (c.text == nullptr) {
      EXPECT_FALSE(asset);
      continue;
    }
    ASSERT_TRUE(asset);
    auto* text = dynamic_cast<TextAsset*>(asset.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), c.text);
  }
  // One asset per entry while the pack is loaded; named after its file.
  Ref<EngineObject> logo = pack->LoadAsset("logo");
  // A stem and a full path that lead to the same entry must give the same object, not two equal
  // ones. The asset's name keeps the capital letter that GetAllAssetNames drops.
  EXPECT_EQ(logo.get(), pack->LoadAsset("Assets/UI/Logo.txt").get());
  EXPECT_EQ(logo->name(), "Logo");
}

TEST_F(AssetPackTest, TypeFiltersLoads) {
  Ref<AssetPack> pack = AssetPack::LoadFromMemory(UiPack());
  ASSERT_TRUE(pack);
  EXPECT_TRUE(pack->LoadAsset("menu", System::TypeOf<TextAsset>()));
  // A filter accepts a type derived from the one asked for, so EngineObject matches a TextAsset;
  // an unrelated type gives null, or an empty list from LoadAllAssets.
  EXPECT_TRUE(pack->LoadAsset("menu", System::TypeOf<EngineObject>()));
  EXPECT_FALSE(pack->LoadAsset("menu", System::TypeOf<SceneObject>()));
  EXPECT_EQ(pack->LoadAllAssets().size(), 3u);
  EXPECT_EQ(pack->LoadAllAssets(System::TypeOf<TextAsset>()).size(), 3u);
  EXPECT_TRUE(pack->LoadAllAssets(System::TypeOf<SceneObject>()).empty());
  // A text asset has no sub-assets, so the list holds just the asset itself. An unknown name gives
  // an empty list.
  EXPECT_EQ(pack->LoadAssetWithSubAssets("menu").size(), 1u);
  EXPECT_TRUE(pack->LoadAssetWithSubAssets("nothing").empty());
}

TEST_F(AssetPackTest, AsyncLoadsCompleteInALaterFrame) {
  std::vector<uint8_t> bytes = UiPack("a");
  Ref<AssetPackCreateRequest> fromFile = AssetPack::LoadFromFileAsync(Write("a.pack", bytes));
  std::vector<uint8_t> memory = UiPack("b");
  Ref<AssetPackCreateRequest> fromMemory = AssetPack::LoadFromMemoryAsync(memory);
  // The request keeps its own copy of the bytes.
  std::fill(memory.begin(), memory.end(), 0);
  // No frame has run yet, so neither request may be done, however quickly the background work
  // went. This also leaves time to add the completion handler before it can be due.
  EXPECT_FALSE(fromFile->isDone());
  EXPECT_FALSE(fromMemory->isDone());
  int completions = 0;
  fromFile->AddCompleted([&](AsyncOperation*) { ++completions; });
  TickUntilDone(*fromFile);
  TickUntilDone(*fromMemory);
  ASSERT_TRUE(fromFile->isDone());
  ASSERT_TRUE(fromMemory->isDone());
  // The handler runs once, although further frames may pass while the second request is awaited.
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(fromFile->progress(), 1.0f);
  ASSERT_TRUE(fromFile->assetPack());
  ASSERT_TRUE(fromMemory->assetPack());
  EXPECT_EQ(fromFile->assetPack()->name(), "a");
  EXPECT_EQ(fromMemory->assetPack()->name(), "b");
  EXPECT_EQ(AssetPack::GetAllLoadedAssetPacks().size(), 2u);

  Ref<AssetPackRequest> one = fromFile->assetPack()->LoadAssetAsync("menu");
  Ref<AssetPackRequest> all = fromFile->assetPack()->LoadAllAssetsAsync();
  Ref<AssetPackRequest> none = fromFile->assetPack()->LoadAssetAsync("nothing");
  // Loads from a pack that is already in memory are due after exactly one frame, hence Ticks(1)
  // here instead of TickUntilDone. A name that is not found also completes, with a null asset.
  EXPECT_FALSE(one->isDone());
  Ticks(1);
  EXPECT_TRUE(one->isDone());
  ASSERT_TRUE(one->asset());
  EXPECT_EQ(one->asset().get(), fromFile->assetPack()->LoadAsset("menu").get());
  EXPECT_EQ(all->allAssets().size(), 3u);
  EXPECT_TRUE(none->isDone());
  EXPECT_FALSE(none->asset());
}

TEST_F(AssetPackTest, FailedAsyncLoadCompletesWithNullAndLogs) {
  Ref<AssetPackCreateRequest> request = AssetPack::LoadFromFileAsync((dir / "absent.pack").string());
  TickUntilDone(*request);
  EXPECT_TRUE(request->isDone());
  EXPECT_FALSE(request->assetPack());
  EXPECT_TRUE(log.Contains("Unable to open archive file: "));
}

// Rewrites the local and central headers of the archive entry `name` inside a pack: its flags and the size it
// declares once inflated.
std::vector<uint8_t> PatchEntry(std::vector<uint8_t> pack, const std::string& name, uint16_t addFlags,
                                std::optional<uint32_t> inflatedSize) {
  // Zip fields are little-endian, so the low byte goes first: 0x0041 is stored as 41 00. put32
  // writes its low half first for the same reason.
  auto put16 = [&](size_t at, uint16_t v) {
    pack[at] = static_cast<uint8_t>(v);
    pack[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto get16 = [&](size_t at) { return static_cast<uint16_t>(pack[at] | (pack[at + 1] << 8)); };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, static_cast<uint16_t>(v));
    put16(at + 2, static_cast<uint16_t>(v >> 16));
  };
  int patched = 0;
  // The scan tries every byte after the pack header, as entries have no fixed positions. The bound
  // keeps the 46 fixed bytes of a central header, the longer of the two kinds, inside the pack.
  for (size_t i = AssetPack::kHeaderSize; i + 46 < pack.size(); ++i) {
    if (pack[i] != 'P' || pack[i + 1] != 'K') continue;
    bool local = pack[i + 2] == 3 && pack[i + 3] == 4;
    bool central = pack[i + 2] == 1 && pack[i + 3] == 2;
    if (!local && !central) continue;
    // The central header has one more two-byte field before the flags, so its flags, inflated size
    // and name length sit two bytes later than in a local header. Its name starts at 46 instead of
    // 30 because further fields follow the lengths.
    size_t flags = i + (local ? 6 : 8), size = i + (local ? 22 : 24), nameAt = i + (local ? 30 : 46);
    uint16_t nameLength = get16(i + (local ? 26 : 28));
    if (std::string(pack.begin() + nameAt, pack.begin() + nameAt + nameLength) != name) continue;
    // New flags are added to those already set, so passing 0 changes none. The size is overwritten
    // only when one is given.
    put16(flags, get16(flags) | addFlags);
    if (inflatedSize) put32(size, *inflatedSize);
    ++patched;
  }
  // An entry has one local and one central header. Any other count means that the patch missed one
  // or hit something else, and the pack would not test what its caller intends.
  EXPECT_EQ(patched, 2) << name;
  return pack;
}

TEST_F(AssetPackTest, BadPacksGiveNullWithOneErrorLine) {
  std::vector<uint8_t> good = UiPack();
  std::vector<uint8_t> rawZip(good.begin() + AssetPack::kHeaderSize, good.end());
  std::vector<uint8_t> version2 = good;
  // Byte 10 lies behind the nine-byte signature, so the header is still recognised and the load
  // fails on the version instead.
  version2[10] = 2;
  // WrapArchive puts a valid header in front of these bytes, so the failure comes from opening the
  // archive, not from reading the header.
  std::vector<uint8_t> garbage = AssetPack::WrapArchive({'n', 'o', 't', ' ', 'z', 'i', 'p'});
  std::vector<uint8_t> noManifest = AssetPack::WrapArchive(AssetPackArchive::Write(kUiFiles, BuildCompression::LZ4()));
  std::vector<uint8_t> badManifest = AssetPack::WrapArchive(
      AssetPackArchive::Write({{"pack.json", "{\"format\":1,\"name\":\"\"}"}}, BuildCompression::LZ4()));
  // Encrypted by a "strong" method that libzip cannot undo; an entry that inflates beyond what it declares; an
  // entry declaring more than a pack may inflate to.
  std::vector<uint8_t> strong = PatchEntry(good, "Assets/UI/Logo.txt", 0x0041, std::nullopt);
  // A mebibyte of zeros packs into very few bytes. Declaring 1000 for it makes the real 1048576
  // bytes overrun the declared size, while the next pack declares one byte more than the cap, a
  // value that must fit the header's 32-bit field.
  std::vector<uint8_t> zeros = AssetPackArchive::BuildPack(
      "bomb", {{"Assets/zeros.txt", std::string(1 << 20, '\0')}}, {}, BuildCompression::LZMA());
  std::vector<uint8_t> understated = PatchEntry(zeros, "Assets/zeros.txt", 0, 1000);
  std::vector<uint8_t> overCap =
      PatchEntry(zeros, "Assets/zeros.txt", 0, static_cast<uint32_t>(AssetPackArchive::MaxInflatedSize + 1));
  std::vector<uint8_t> bom(good);
  bom.insert(bom.begin(), {0xEF, 0xBB, 0xBF});

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Zero means that no checksum is compared, so those rows get past that check and fail for
    // their own reason.
    uint32_t crc;
    const char* error;
  } cases[] = {
      {"zip without header", rawZip, 0, "Unable to read header from archive file: <memory>"},
      {"byte-order mark first", bom, 0, "Unable to read header from archive file: <memory>"},
      {"empty", {}, 0, "Unable to read header from archive file: <memory>"},
      {"other version", version2, 0, "has format version 2, which this engine cannot read."},
      {"not a zip", garbage, 0, "Failed to read the asset pack '<memory>'"},
      {"wrong checksum", good, CrcOf(good) + 1, "CRC Mismatch. Provided "},
      {"no manifest", noManifest, 0, "has no valid manifest: pack.json is missing"},
      {"empty name", badManifest, 0, "has no valid manifest: \"name\" must be a non-empty string"},
      {"unsupported encryption", strong, 0, "Assets/UI/Logo.txt: Encryption method not supported"},
      {"inflates past its size", understated, 0, "Assets/zeros.txt: the entry inflates to more than its declared size"},
      {"beyond the cap", overCap, 0, "Assets/zeros.txt: the pack inflates to more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the log for each row makes the count below cover this load alone. The count is
    // asserted before the first text is read, so an empty log cannot be indexed.
    log.Clear();
    EXPECT_FALSE(AssetPack::LoadFromMemory(c.bytes, c.crc));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Texts()[0].find(c.error), std::string::npos) << log.Texts()[0];
  }
  EXPECT_TRUE(AssetPack::GetAllLoadedAssetPacks().empty());
  // The right checksum loads.
  EXPECT_TRUE(AssetPack::LoadFromMemory(good, CrcOf(good)));
}

TEST_F(AssetPackTest, FileOffsetAndMissingFile) {
  std::string path = Write("offset.pack", UiPack(), "1234567");
  EXPECT_FALSE(AssetPack::LoadFromFile(path));
  EXPECT_TRUE(log.Contains("Unable to read header from archive file: " + path));
  // The offset equals the length of the prefix "1234567", so reading starts right at the pack's
  // header. The last load below starts 1048576 bytes in, past the end of this small file, and
  // gives null.
  EXPECT_TRUE(AssetPack::LoadFromFile(path, 0, 7));
  EXPECT_FALSE(AssetPack::LoadFromFile((dir / "absent.pack").string()));
  EXPECT_TRUE(log.Contains("Unable to open archive file: "));
  EXPECT_FALSE(AssetPack::LoadFromFile(path, 0, 1u << 20));
}

TEST_F(AssetPackTest, SecondPackOfTheSameNameIsRefused) {
  Ref<AssetPack> first = AssetPack::LoadFromMemory(UiPack());
  ASSERT_TRUE(first);
  // The clash is on the name stored inside the pack, not on the file: one pack comes from memory
  // and the other from again.pack. Unloading the first frees the name, even when its assets are
  // kept.
  EXPECT_FALSE(AssetPack::LoadFromFile(Write("again.pack", UiPack())));
  EXPECT_TRUE(log.Contains("can't be loaded because another asset pack with the same name 'ui' is already loaded."));
  first->Unload(false);
  EXPECT_TRUE(AssetPack::LoadFromMemory(UiPack()));
}

TEST_F(AssetPackTest, UnloadKeepsOrDestroysLoadedAssets) {
  Ref<AssetPack> pack = AssetPack::LoadFromMemory(UiPack("keep"));
  Ref<EngineObject> kept = pack->LoadAsset("menu");
  pack->Unload(false);
  // The Ref still points at the pack after Unload, but the pack counts as destroyed: loading from
  // it or listing its names throws, and only unloading it again is harmless.
  EXPECT_FALSE(IsAlive(pack));
  EXPECT_TRUE(IsAlive(kept));
  EXPECT_TRUE(AssetPack::GetAllLoadedAssetPacks().empty());
  EXPECT_THROW(pack->LoadAsset("menu"), MissingReferenceException);
  EXPECT_THROW(pack->GetAllAssetNames(), MissingReferenceException);
  pack->Unload(true);  // again: nothing

  Ref<AssetPack> other = AssetPack::LoadFromMemory(UiPack("drop"));
  Ref<EngineObject> dropped = other->LoadAsset("menu");
  AssetPack::UnloadAllAssetPacks(true);
  EXPECT_FALSE(IsAlive(dropped));
  EXPECT_FALSE(IsAlive(other));
}

TEST_F(AssetPackTest, EncryptedPackNeedsTheKey) {
  std::vector<uint8_t> bytes = AssetPackArchive::BuildPack("secret", kUiFiles, {}, BuildCompression::LZ4(), "k3y");
  EXPECT_FALSE(AssetPack::LoadFromMemory(bytes));
  EXPECT_TRUE(log.Contains("Failed to decrypt the asset pack '<memory>'"));
  // The key is looked up when a pack is loaded, so the same bytes fail under one key and load
  // under the next. The failed attempts leave nothing behind that would block the name "secret".
  AssetPack::SetAssetPackDecryptKey("wrong");
  EXPECT_FALSE(AssetPack::LoadFromMemory(bytes));
  AssetPack::SetAssetPackDecryptKey("k3y");
  Ref<AssetPack> pack = AssetPack::LoadFromMemory(bytes);
  ASSERT_TRUE(pack);
  EXPECT_EQ(static_cast<TextAsset*>(pack->LoadAsset("logo").get())->text(), "logo");
}

TEST_F(AssetPackTest, StreamedScenePackOffersScenesOnly) {
  // The last argument lists which of the packed files are scenes. Here that is the only file, so
  // the pack lists a scene path and no asset names, and asset lookups by the scene's stem find
  // nothing.
  Ref<AssetPack> pack = AssetPack::LoadFromMemory(
      AssetPackArchive::BuildPack("levels", {{"Scenes/Level1.scene.json", "{}"}}, {"Scenes/Level1.scene.json"}));
  ASSERT_TRUE(pack);
  EXPECT_TRUE(pack->isStreamedSceneAssetPack());
  EXPECT_EQ(pack->GetAllScenePaths(), (std::vector<std::string>{"Scenes/Level1.scene.json"}));
  EXPECT_TRUE(pack->GetAllAssetNames().empty());
  EXPECT_FALSE(pack->Contains("Level1"));
  EXPECT_FALSE(pack->LoadAsset("Level1"));
  EXPECT_TRUE(log.Contains("This method cannot be used on a streamed scene asset pack."));
}

TEST_F(AssetPackTest, RecompressRewritesThePack) {
  std::vector<uint8_t> packed = AssetPackArchive::BuildPack("big", {{"a.txt", std::string(20000, 'x')}});
  std::string input = Write("in.pack", packed);
  std::string output = (dir / "out.pack").string();
  Ref<AssetPackRecompressOperation> op =
      AssetPack::RecompressAssetPackAsync(input, output, BuildCompression::Uncompressed(), CrcOf(packed));
  EXPECT_FALSE(op->isDone());
  TickUntilDone(*op);
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(op->success()) << op->humanReadableResult();
  // Twenty thousand equal bytes compress to a small fraction of their size, so a file that really
  // stores them uncompressed must be over 15000 bytes larger than the input.
  EXPECT_GT(fs::file_size(output), packed.size() + 15000);
  // This pack stays loaded on purpose: the next recompression aims at the same file and has to be
  // refused for that reason.
  Ref<AssetPack> pack = AssetPack::LoadFromFile(output);
  ASSERT_TRUE(pack);
  EXPECT_EQ(static_cast<TextAsset*>(pack->LoadAsset("a").get())->text().size(), 20000u);

  // The loaded pack's file cannot be the target; a wrong checksum leaves the target as it was.
  Ref<AssetPackRecompressOperation> busy =
      AssetPack::RecompressAssetPackAsync(input, output, BuildCompression::LZ4());
  TickUntilDone(*busy);
  EXPECT_EQ(busy->result(), AssetPackLoadResult::RecompressionTargetIsLoaded);
  std::string other = (dir / "other.pack").string();
  Ref<AssetPackRecompressOperation> bad =
      AssetPack::RecompressAssetPackAsync(input, other, BuildCompression::LZ4(), CrcOf(packed) + 1);
  TickUntilDone(*bad);
  EXPECT_EQ(bad->result(), AssetPackLoadResult::NotMatchingCrc);
  EXPECT_FALSE(fs::exists(other));
}

TEST_F(AssetPackTest, EngineResetUnloadsPacks) {
  Ref<AssetPack> pack = AssetPack::LoadFromMemory(UiPack());
  Ref<EngineObject> asset = pack->LoadAsset("logo");
  // A reset destroys the pack's assets too, even one that a Ref still holds, and frees the name
  // "ui" for the load at the end.
  PlayerLoop::Reset();
  EXPECT_TRUE(AssetPack::GetAllLoadedAssetPacks().empty());
  EXPECT_FALSE(IsAlive(asset));
  EXPECT_TRUE(AssetPack::LoadFromMemory(UiPack()));
}

TEST_F(AssetPackTest, PackFilesStartWithTheSignature) {
  std::vector<uint8_t> bytes = UiPack();
  // The signature takes bytes 0 to 8 of the file, so the range ends at 9.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), "HalvaneFS");
}

}  // namespace
