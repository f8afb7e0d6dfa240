// Loading through the catalogue and the pack cache: dependency packs, shared units, case, misses, the
// synchronous load, bad catalogues, use counts and unloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture2D.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

using HalvaneEngine::AssetPack;
using HalvaneEngine::EngineObject;
using HalvaneEngine::Sprite;
using HalvaneEngine::Texture2D;
using Quick::AssetBundleManager;
using Quick::AssetManager;
using System::Ref;

// Gives every test the same small world. Pack "lost" is in the catalogue but has no file, and
// "fonts" has a file but no catalogue entry, so the tests can reach a failing download and a pack
// known merely as a dependency.
class AssetLoading : public ResourceTest::ResourceFixture {
protected:
  void SetUp() override {
    // Comes first, because the writers below put their files in the place the base fixture
    // prepares.
    ResourceFixture::SetUp();
    WriteCatalogue({{"ui", {{"assets/ui/coin.png", "Sprite"}, {"assets/ui/readme.txt", "TextAsset"}}, {"shared", "fonts"}},
                    {"shared", {{"assets/shared/bg.png", "Sprite"}}, {}},
                    {"lost", {{"assets/lost/gone.png", "Sprite"}}, {}}});
    WritePack("ui", {{"assets/ui/coin.png", ResourceTest::Png()}, {"assets/ui/readme.txt", "hello"}});
    WritePack("shared", {{"assets/shared/bg.png", ResourceTest::Png()}});
    WritePack("fonts", {{"fonts/readme.txt", "fonts"}});
  }
  // Gives 0 for a pack that is not in the cache, so a missing unit and an unused one look alike
  // here.
  static int Uses(const std::string& pack) {
    auto unit = AssetBundleManager::Instance().Find(pack);
    return unit ? unit->useTimes : 0;
  }
};

TEST_F(AssetLoading, LoadsWithDependencyPacksAndSharesOneUnitInRequestOrder) {
  InitCatalogue();
  std::vector<std::string> order;
  Ref<EngineObject> first, second;
  // False means that the asset was not ready and the callback will come on a later tick. "Coin"
  // and "coin" lead to the same path, which is why the two requests share one unit.
  EXPECT_FALSE(AssetManager::Instance().GetAsset("Coin", System::TypeOf<Sprite>(), [&](const Ref<EngineObject>& a) {
    order.push_back("a");
    first = a;
  }));
  EXPECT_FALSE(AssetManager::Instance().GetAsset("coin", System::TypeOf<Sprite>(), [&](const Ref<EngineObject>& a) {
    order.push_back("b");
    second = a;
  }));
  EXPECT_EQ(AssetManager::Instance().unitCount(), 1u);
  ASSERT_TRUE(TickUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetType(), System::TypeOf<Sprite>());
  EXPECT_EQ(first.get(), second.get());
  // The unit is dropped once it has delivered, so a later request cannot join it.
  EXPECT_EQ(AssetManager::Instance().unitCount(), 0u);
  // One use per started unit, on the asset's pack and each dependency; a later request starts a new unit.
  EXPECT_EQ(Uses("ui"), 1);
  EXPECT_EQ(Uses("shared"), 1);
  EXPECT_EQ(Uses("fonts"), 1);
  bool third = false;
  AssetManager::Instance().GetAsset("coin", System::TypeOf<Sprite>(), [&](const Ref<EngineObject>& a) {
    third = a.get() == first.get();
  });
  ASSERT_TRUE(TickUntil([&] { return third; }));
  // The third request started a unit of its own and so added a use, although it was handed the
  // same sprite object.
  EXPECT_EQ(Uses("ui"), 2);
}

TEST_F(AssetLoading, CaseTypeAndMissingPathsGetUnitsOfTheirOwn) {
  InitCatalogue();
  int delivered = 0;
  Ref<EngineObject> upper, lower, texture;
  auto& manager = AssetManager::Instance();
  // The record lookup lower-cases; units are keyed by the path as passed.
  manager.GetAsset("assets/UI/coin.png", System::TypeOf<Sprite>(), [&](const Ref<EngineObject>& a) { upper = a, ++delivered; });
  manager.GetAsset("assets/ui/coin.png", System::TypeOf<Sprite>(), [&](const Ref<EngineObject>& a) { lower = a, ++delivered; });
  // Another type on one path is answered too.
  manager.GetAsset("assets/ui/coin.png", System::TypeOf<Texture2D>(), [&](const Ref<EngineObject>& a) { texture = a, ++delivered; });
  // Two spellings of the path as sprites, plus the lower-cased one as a texture.
  EXPECT_EQ(manager.unitCount(), 3u);
  ASSERT_TRUE(TickUntil([&] { return delivered == 3; }));
  ASSERT_TRUE(upper);
  // Separate units still end in one shared object, because both spellings lead to the same asset
  // in the pack.
  EXPECT_EQ(upper.get(), lower.get());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetType(), System::TypeOf<Texture2D>());
  // A path the catalogue lacks: null at once, the unit stays and the next request looks again.
  for (int i = 0; i < 2; ++i) {
    bool called = false;
    // Cleared on each round, so the lines found in the second round prove that the lookup was made
    // again and not answered from memory.
    log.Clear();
    manager.GetAsset("nothing", System::TypeOf<Sprite>(), [&](const Ref<EngineObject>& a) { called = !a; });
    // Checked without a tick: for an unknown path the callback runs inside GetAsset.
    EXPECT_TRUE(called);
    EXPECT_TRUE(log.Contains("[ab.dat] AssetBundle中没有找到Asset:    nothing"));
    EXPECT_TRUE(log.Contains("Asset not found by name:    nothing"));
  }
  // A pack that never comes finishes its unit with null.
  bool lost = false;
  // This path is in the catalogue, so the request gets as far as the download. The null arrives
  // after some ticks and not at once.
  manager.GetAsset("gone", System::TypeOf<Sprite>(), [&](const Ref<EngineObject>& a) { lost = !a; });
  ASSERT_TRUE(TickUntil([&] { return lost; }));
}

TEST_F(AssetLoading, SynchronousLoadNeedsTheLoadedPack) {
  InitCatalogue();
  // The synchronous call does not fetch the pack; it fails and logs both the asset and the pack
  // that was not loaded.
  EXPECT_FALSE(AssetManager::Instance().GetAssetSync("coin", System::TypeOf<Sprite>()));
  EXPECT_TRUE(log.Contains("load asset failed.    coin    HalvaneEngine.Sprite"));
  EXPECT_TRUE(log.Contains("The AssetBundle not found or not loaded! (ui)"));
  bool loaded = false;
  AssetBundleManager::Instance().Load("ui", [&](const Ref<AssetPack>& p) { loaded = bool(p); });
  ASSERT_TRUE(TickUntil([&] { return loaded; }));
  Ref<EngineObject> sprite = AssetManager::Instance().GetAssetSync("coin", System::TypeOf<Sprite>());
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->GetType(), System::TypeOf<Sprite>());
}

TEST_F(AssetLoading, BadOrMissingCatalogueStillCallsBackAfterOneErrorLine) {
  struct Case {
    const char* what;
    std::optional<std::string> contents;
  };
  // `nullopt` leaves the file out, while an empty string writes a file of no bytes. The cut file
  // announces two packs and ends after the first one's name. Its length of 7 is spelled out
  // because the text contains zero bytes, at which a plain C string would end.
  for (const Case& c : {Case{"missing", std::nullopt}, Case{"empty", std::string()},
                        Case{"cut", std::string("\x02\x00\x00\x00\x02ui", 7)}}) {
    // Services keep what they loaded, so without a reset the later rounds would not read the new
    // file.
    ResourceTest::ResetServices();
    // SetUp has written a good catalogue, which would otherwise serve the "missing" case.
    std::filesystem::remove(dir / "StreamingAssets" / "ab.dat");
    if (c.contents) WriteFile(dir / "StreamingAssets" / "ab.dat", *c.contents);
    log.Clear();
    InitCatalogue();
    EXPECT_TRUE(log.Contains("The asset catalogue cannot be read: at byte")) << c.what;
    EXPECT_FALSE(AssetManager::Instance().dataDic()) << c.what;
    // Lookups behave as over an empty catalogue.
    EXPECT_EQ(Quick::AssetManagerDataFactory::GetAssetPath("coin", "Sprite"), "") << c.what;
  }
}

TEST_F(AssetLoading, PackUseCountsUnloadsAndRememberedFailures) {
  auto& packs = AssetBundleManager::Instance();
  Ref<AssetPack> a, b;
  EXPECT_FALSE(packs.Load("shared", [&](const Ref<AssetPack>& p) { a = p; }));
  EXPECT_FALSE(packs.Load("shared", [&](const Ref<AssetPack>& p) { b = p; }));
  // The second request joins the running download, yet it counts as a use of its own: one
  // download, two uses.
  EXPECT_EQ(Quick::WWWManager::Instance().loadNum(), 1);
  ASSERT_TRUE(TickUntil([&] { return a && b; }));
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(Uses("shared"), 2);
  EXPECT_EQ(packs.GetLoadedAssetBundle("shared").get(), a.get());
  // The first flag is the force flag. Unforced, each call takes one use away: the pack survives at
  // 1 and is destroyed when the second call reaches 0.
  packs.Unload("shared", false, false);
  EXPECT_TRUE(packs.Find("shared"));
  EXPECT_FALSE(a->IsDestroyed());
  packs.Unload("shared", false, false);
  EXPECT_FALSE(packs.Find("shared"));
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_TRUE(log.Contains("unload asset bundle (shared)    because the use times is zero.."));
  // Unloading a pack that is no longer cached logs a line and does nothing else, so one call too
  // many does not raise.
  packs.Unload("shared", false, false);
  EXPECT_TRUE(log.Contains("check unload asset bundle: not found in cache."));

  // Forced, whatever the count.
  bool ui = false;
  packs.Load("ui", [&](const Ref<AssetPack>&) { ui = true; });
  // Raises the count to 2, so that the forced unload below has uses to override. A load without a
  // callback is allowed.
  packs.Load("ui", nullptr);
  ASSERT_TRUE(TickUntil([&] { return ui; }));
  packs.Unload("ui", true, false);
  EXPECT_FALSE(packs.Find("ui"));
  EXPECT_TRUE(log.Contains("unload asset bundle (ui)    because the force flag is true."));

  // A failed pack stays failed without a new download until it is unloaded.
  bool failed = false;
  packs.Load("nowhere", [&](const Ref<AssetPack>& p) { failed = !p; });
  // Waits for the download count to fall to 0 as well; otherwise the check for no new download
  // further down could still see this one.
  ASSERT_TRUE(TickUntil([&] { return failed && Quick::WWWManager::Instance().loadNum() == 0; }));
  bool again = false;
  // The remembered failure is answered inside the call, hence no tick before `again` is read.
  EXPECT_FALSE(packs.Load("nowhere", [&](const Ref<AssetPack>& p) { again = !p; }));
  EXPECT_TRUE(again);
  EXPECT_EQ(Quick::WWWManager::Instance().loadNum(), 0);
  // Clears the remembered failure along with the unit, so a later request would start afresh.
  packs.Unload("nowhere", true, true);
  EXPECT_FALSE(packs.Find("nowhere"));
}

TEST_F(AssetLoading, SeveralPacksLoadLastToFirstAndAnswerInListOrder) {
  auto& packs = AssetBundleManager::Instance();
  std::vector<Ref<AssetPack>> got;
  bool done = false;
  // The list is worked through from its end, so "nowhere" is started first. Right after the call
  // it is the one pack in the cache; the others follow while the clock ticks.
  packs.Load(std::vector<std::string>{"ui", "shared", "nowhere"}, [&](const std::vector<Ref<AssetPack>>& p) {
    got = p;
    done = true;
  });
  EXPECT_EQ(packs.GetAllLoadedAssetBundle(), std::vector<std::string>{"nowhere"});
  ASSERT_TRUE(TickUntil([&] { return done; }));
  EXPECT_EQ(packs.GetAllLoadedAssetBundle(), (std::vector<std::string>{"nowhere", "shared", "ui"}));
  // The answer has one slot per requested pack, in the order of the request and not of loading. A
  // pack that failed leaves null in its slot, so positions can be relied on.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]->name(), "ui");
  EXPECT_EQ(got[1]->name(), "shared");
  EXPECT_FALSE(got[2]);
  bool empty = false;
  // With nothing to wait for, the callback has to come before Load returns, or the caller would
  // wait forever.
  packs.Load(std::vector<std::string>{}, [&](const std::vector<Ref<AssetPack>>& p) { empty = p.empty(); });
  EXPECT_TRUE(empty);
}

}  // namespace
