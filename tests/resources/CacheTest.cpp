// The use-counted caches: shared requests, counts and disposal, the texture cache's release while loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"
#include "resources/AnimatorFactory.h"
#include "resources/AudioFactory.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

using gameObjectFactory::GameObjectFactory;
using gameObjectFactory::MaterialFactory;
using HalvaneEngine::SceneObject;
using HalvaneEngine::Sprite;
using Quick::TextureFactory;
using System::Ref;

// Runs the sprite, template, material and audio caches against small catalogues and packs written
// by the fixtures. SetUp only writes the data; a test calls InitCatalogue itself before its first
// request, and the template test leaves it out so that loads answer null at once. A request that
// has to load returns null and calls back some frames later, so tests run frames with TickUntil
// before they check. The caches are reached through Instance, and Dispose(false) spares entries
// that are still in use or marked to be kept, while Dispose(true) empties the table.
class Caches : public ResourceTest::ResourceFixture {
protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    WriteCatalogue({{"ui", {{"assets/ui/coin.png", "Sprite"}, {"assets/ui/star.png", "Sprite"}}, {}}});
    WritePack("ui", {{"assets/ui/coin.png", ResourceTest::Png()}, {"assets/ui/star.png", ResourceTest::Png()}});
  }
};

TEST_F(Caches, SpritesAreSharedAndAnsweredAtOnceWhenCached) {
  InitCatalogue();
  auto& cache = TextureFactory::Instance();
  std::vector<Ref<Sprite>> got;
  // Null is returned because the sprite is still loading; the callback is what delivers it. The
  // second request joins the same entry.
  EXPECT_FALSE(cache.LoadTexture<Sprite>("coin", [&](const Ref<Sprite>& s) { got.push_back(s); }));
  EXPECT_FALSE(cache.LoadTexture<Sprite>("coin", [&](const Ref<Sprite>& s) { got.push_back(s); }));
  EXPECT_FALSE(cache.GetLoadedTexture("coin"));
  ASSERT_TRUE(TickUntil([&] { return got.size() == 2; }));
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0].get(), got[1].get());
  // Cached: the callback runs before the request returns, with the same sprite.
  Ref<Sprite> at;
  EXPECT_EQ(cache.LoadTexture<Sprite>("coin", [&](const Ref<Sprite>& s) { at = s; }).get(), got[0].get());
  EXPECT_EQ(at.get(), got[0].get());
  // Three requests leave the bundle's use count at 1, because the shared sprite counts once,
  // however many callers ask for it.
  EXPECT_EQ(Quick::AssetBundleManager::Instance().Find("ui")->useTimes, 1);
  // Disposal destroys the sprite although the test still holds references to it. Those references
  // keep the object itself alive, so IsDestroyed can still be asked.
  cache.DisposeUnit("coin");
  EXPECT_TRUE(got[0]->IsDestroyed());
  EXPECT_FALSE(cache.Contains("coin"));
  cache.DisposeUnit("coin");  // not cached: nothing
}

TEST_F(Caches, ASpriteReleasedWhileLoadingIsUnloadedOnArrivalAndItsCallbacksDropped) {
  InitCatalogue();
  auto& cache = TextureFactory::Instance();
  bool called = false;
  cache.LoadTexture<Sprite>("star", [&](const Ref<Sprite>&) { called = true; });
  // No frame has run since the request, so the load is still under way when the entry is removed.
  cache.DisposeUnit("star");
  EXPECT_FALSE(cache.Contains("star"));
  // The next request makes a new entry and loads again; the released one delivers to nobody and leaves the
  // shared sprite to the new entry.
  Ref<Sprite> fresh;
  cache.LoadTexture<Sprite>("star", [&](const Ref<Sprite>& s) { fresh = s; });
  ASSERT_TRUE(TickUntil([&] { return bool(fresh); }));
  // Two more frames give a late delivery for the released entry time to show; without them the
  // checks below could pass too early.
  Ticks(2);
  EXPECT_FALSE(called);
  EXPECT_FALSE(fresh->IsDestroyed());
  // A missing sprite is cached as null; disposing everything empties the table.
  bool none = false;
  // A name the catalogue does not know is answered within the call, so no frames are needed before
  // the check.
  cache.LoadTexture<Sprite>("nothing", [&](const Ref<Sprite>& s) { none = !s; });
  EXPECT_TRUE(none);
  EXPECT_TRUE(cache.Contains("nothing"));
  cache.Dispose();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_TRUE(fresh->IsDestroyed());
}

TEST_F(Caches, ASpriteReleasedWhileLoadingWithNoNewerEntryIsUnloadedOnArrival) {
  InitCatalogue();
  auto& cache = TextureFactory::Instance();
  bool called = false;
  cache.LoadTexture<Sprite>("star", [&](const Ref<Sprite>&) { called = true; });
  cache.DisposeUnit("star");
  Ref<HalvaneEngine::EngineObject> sprite;
  // Watch the delivery through the asset manager, after the cache's own callback.
  Quick::AssetManager::Instance().GetAsset("star", System::TypeOf<Sprite>(),
                                           [&](const Ref<HalvaneEngine::EngineObject>& s) { sprite = s; });
  ASSERT_TRUE(TickUntil([&] { return bool(sprite); }));
  EXPECT_FALSE(called);
  // With no newer entry to take the sprite over, it is destroyed on arrival. The watcher still
  // receives a non-null reference to the destroyed object, which is what ends the wait above.
  EXPECT_TRUE(sprite->IsDestroyed());
}

TEST_F(Caches, TemplateCountsDecideWhatDisposeDrops) {
  // Without a catalogue every template arrives as null at once; the entries and their counts still work.
  auto& templates = GameObjectFactory::Instance();
  std::vector<std::string> requested;
  std::map<std::string, Ref<SceneObject>> result;
  bool done = false;
  templates.GetGameObjects({"a", "b", "c"}, [&](const std::map<std::string, Ref<SceneObject>>& r) {
    result = r;
    done = true;
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(result.size(), 3u);
  // Requested last to first.
  std::vector<std::string> lines;
  // Picks the log lines that carry the marker and keeps the text after the last blank, which is
  // the template's name, in the order of the requests.
  for (const std::string& text : log.Texts())
    if (text.find("[ab.dat]") != std::string::npos) lines.push_back(text.substr(text.rfind(' ') + 1));
  EXPECT_EQ(lines, (std::vector<std::string>{"c", "b", "a"}));
  // "a" ends with a count of 2. "b" is held once and released twice, and the surplus release still
  // returns true because the entry exists. "c" is never held, so the plain Dispose drops "b" and
  // "c".
  EXPECT_TRUE(templates.Hold("a"));
  EXPECT_TRUE(templates.Hold("a"));
  EXPECT_TRUE(templates.Hold("b"));
  EXPECT_TRUE(templates.Release("b"));
  EXPECT_TRUE(templates.Release("b"));
  // Holding an unknown name fails and makes no entry, as the count of 3 in the Dispose-A line
  // confirms.
  EXPECT_FALSE(templates.Hold("zzz"));
  templates.Dispose(false);
  EXPECT_TRUE(templates.Find("a"));
  EXPECT_FALSE(templates.Find("b"));
  EXPECT_FALSE(templates.Find("c"));
  // The first line gives the number of entries before the clearing, the second the number left
  // after it.
  EXPECT_TRUE(log.Contains("GameObject cache: Dispose-A (3)\n"));
  EXPECT_TRUE(log.Contains("GameObject cache: Dispose-B (1)\n"));
  // True drops "a" as well, in spite of its count.
  templates.Dispose(true);
  EXPECT_EQ(templates.size(), 0u);

  auto& materials = MaterialFactory::Instance();
  // The material arrives as null, yet its entry can be held and is listed with its count.
  // GetLoadedMaterial therefore returns null for a name that is in the table.
  materials.LoadMaterial("glow", nullptr);
  EXPECT_TRUE(materials.Hold("glow"));
  materials.DumpCache("now");
  EXPECT_TRUE(log.Contains("Material cache: now (1)\n\t=> glow 1\n"));
  EXPECT_FALSE(materials.GetLoadedMaterial("glow"));
}

// Packs for the tests that need real content: two sound files, and a material whose description
// refers to a texture in the same pack.
class PackedCaches : public ResourceTest::ResourceFixture {
protected:
  // A PCM WAV file of 4800 silent 16-bit mono frames at 48000 Hz: a tenth of a second.
  static std::string Wav() {
    std::string w = "RIFF";
    // Both helpers write the lowest byte first, as the WAV format requires: 48000 is 0xBB80 and
    // goes out as 80 BB 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
    // The size leaves out the first eight bytes, so a 44-byte header counts as 36. The data is
    // 4800 frames of 2 bytes, 9600 in all.
    u32(36 + 9600);
    w += "WAVEfmt ";
    // In order: length of this chunk, 1 for PCM, one channel, frames per second, bytes per second
    // (48000 × 2), bytes per frame and bits per sample. These must agree with each other and with
    // the data size if the sample format is changed.
    u32(16), u16(1), u16(1), u32(48000), u32(96000), u16(2), u16(16);
    w += "data";
    u32(9600);
    w.append(9600, '\0');
    return w;
  }
  void SetUp() override {
    ResourceFixture::SetUp();
    WriteCatalogue({{"sounds", {{"audio/click.wav", "AudioClip"}, {"audio/boom.ogg", "AudioClip"}}, {}},
                    {"mats", {{"mats/glow.mat", "Material"}, {"mats/coin.png", "Sprite"}}, {}}});
    // boom.ogg holds just the four-byte marker that opens an Ogg stream, and the clip test still
    // expects a clip from it.
    WritePack("sounds", {{"audio/click.wav", Wav()}, {"audio/boom.ogg", "OggS"}});
    // The description names the texture by file name alone, while the catalogue lists it under
    // mats/.
    WritePack("mats", {{"mats/glow.mat", R"({"shader": "Unlit/Color", "color": [1, 0, 0, 1], "texture": "coin.png"})"},
                       {"mats/coin.png", ResourceTest::Png()}});
  }
};

TEST_F(PackedCaches, AClipAnyRequestAskedToKeepSurvivesDispose) {
  InitCatalogue();
  AudioFactory& audio = *AudioFactory::Instance();
  int arrived = 0;
  Ref<HalvaneEngine::AudioClip> click, boom;
  audio.GetClip("click", [&](Ref<HalvaneEngine::AudioClip> c) { click = c, ++arrived; });
  // False asks for the clip to be kept and wins over the first request, which did not ask. "boom"
  // gets no such request and goes at Dispose(false).
  audio.GetClip("click", [&](Ref<HalvaneEngine::AudioClip>) { ++arrived; }, false);
  audio.GetClip("boom", [&](Ref<HalvaneEngine::AudioClip> c) { boom = c, ++arrived; });
  // Null adds 1 and a clip adds 100, so an unexpected clip would push the sum past 4 and the wait
  // below would fail.
  audio.GetClip("none", [&](Ref<HalvaneEngine::AudioClip> c) { arrived += c ? 100 : 1; });
  ASSERT_TRUE(TickUntil([&] { return arrived == 4; }));
  ASSERT_TRUE(click && boom);
  EXPECT_EQ(click->name(), "click");
  EXPECT_TRUE(log.Contains("[AudioFactoryUnit] Get asset failed:    none"));
  audio.Dispose(false);
  EXPECT_TRUE(audio.Has("click"));
  EXPECT_FALSE(audio.Has("boom"));
  EXPECT_FALSE(audio.Has("none"));
  audio.RemoveClip(click.get());
  EXPECT_FALSE(audio.Has("click"));
  audio.RemoveClip(nullptr);
}

TEST_F(PackedCaches, MaterialsLoadFromTheirDescriptions) {
  InitCatalogue();
  auto& materials = MaterialFactory::Instance();
  Ref<HalvaneEngine::Material> glow;
  EXPECT_FALSE(materials.LoadMaterial("glow", [&](const Ref<HalvaneEngine::Material>& m) { glow = m; }));
  ASSERT_TRUE(TickUntil([&] { return bool(glow); }));
  EXPECT_EQ(glow->shader()->name(), "Unlit/Color");
  EXPECT_EQ(glow->color(), HalvaneEngine::Color(1, 0, 0, 1));
  ASSERT_TRUE(glow->mainTexture());
  EXPECT_EQ(materials.GetLoadedMaterial("glow").get(), glow.get());
  EXPECT_EQ(materials.LoadMaterial("glow", nullptr).get(), glow.get());
  // Nothing holds "glow", so the plain Dispose drops its entry. Unlike a disposed sprite, the
  // material is not destroyed, and a caller that still has it can go on using it.
  materials.Dispose(false);
  EXPECT_FALSE(materials.GetLoadedMaterial("glow"));
  EXPECT_FALSE(glow->IsDestroyed());
}

TEST_F(PackedCaches, PathCachesAnswerInListOrderAndDropOnlyUnusedEntries) {
  InitCatalogue();
  // A different class from the MaterialFactory named in the using line above: this one is keyed by
  // full path and counts uses through AddUseNum and DelUseNum.
  auto& materials = materialFactory::MaterialFactory::Instance();
  std::vector<Ref<HalvaneEngine::Material>> got;
  bool done = false;
  materials.GetMaterials({"mats/glow.mat", "nothing"}, [&](const std::vector<Ref<HalvaneEngine::Material>>& m) {
    got = m;
    done = true;
  });
  ASSERT_TRUE(TickUntil([&] { return done; }));
  // Results stand at the position of their path in the request, and a path that cannot be loaded
  // keeps its place as null.
  ASSERT_EQ(got.size(), 2u);
  ASSERT_TRUE(got[0]);
  EXPECT_FALSE(got[1]);
  // A negative count is kept as well as a positive one; only exactly 0 goes.
  materials.AddUseNum("mats/glow.mat");
  materials.DelUseNum("nothing");
  materials.Dispose(false);
  EXPECT_EQ(materials.size(), 2u);
  // Brings the material back to exactly 0. The next Dispose drops and destroys it, while "nothing"
  // stays at -1 until Dispose(true).
  materials.DelUseNum("mats/glow.mat");
  materials.Dispose(false);
  EXPECT_EQ(materials.size(), 1u);
  EXPECT_TRUE(got[0]->IsDestroyed());
  materials.Dispose(true);
  EXPECT_EQ(materials.size(), 0u);
}

}  // namespace
