// Packaged resources by name: texts, the name rule and the duplicate-name error; typed files whose descriptions
// name other resources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextAsset.h"

namespace HalvaneEngine {
namespace {

namespace fs = std::filesystem;
using System::Ref;

// Builds a small package on disk for each test and loads resources from it by name. Files go under
// the package's Resources folder, Refresh builds the index of names again, and a load looks the
// name up, reads the file and keeps the asset for later loads. Tests that add files after SetUp
// must therefore call Refresh before asking for them. Many checks compare pointers, to tell an
// asset handed out again from one read anew. The data path and the index are process-wide, so
// TearDown resets both before the folder is deleted.
class ResourcesTest : public ::testing::Test {
protected:
  void SetUp() override {
    package = fs::temp_directory_path() / ("drune-res-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(package);
    Write("ch.txt", " store\n");
    // The literal is split because a hex escape takes in every hex digit that follows, and the "1"
    // would become part of it. The file has 3 + 5 = 8 bytes.
    Write("v.txt", "\xEF\xBB\xBF" "1.0.1");
    Write("data/channel.csv", "name,mode\nstore,DEV\n");
    Write("js/init.js.bytes", "require('x');");
    Write("LICENSE", "plain");
    // Neither a file with a leading dot nor a file in such a folder may appear among the names.
    Write(".hidden.txt", "no");
    Write(".git/config.txt", "no");
    Application::SetDataPath(package.string());
    Resources::Refresh();
  }
  void TearDown() override {
    Application::Reset();
    Resources::Refresh();
    fs::remove_all(package);
  }

  // The path is relative to the Resources folder, and missing folders are made. The temporary
  // stream closes at the end of its statement, so the content is written before this returns.
  void Write(const std::string& relative, const std::string& text) {
    fs::path path = package / "Resources" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path package;
};

TEST_F(ResourcesTest, NamesArePathsWithoutTheLastExtension) {
  struct Case {
    const char* file;
    const char* name;
  };
  // Just the last extension of the last path part is dropped. A dot in a folder name does not
  // count, and neither does one that begins the file name.
  for (const Case& c : {Case{"ch.txt", "ch"}, Case{"data/channel.csv", "data/channel"},
                        Case{"js/init.js.bytes", "js/init.js"}, Case{"LICENSE", "LICENSE"},
                        Case{"a.b/c", "a.b/c"}, Case{"a.b/.c", "a.b/.c"}}) {
    EXPECT_EQ(Resources::NameOf(c.file), c.name) << c.file;
  }
  // The names come in byte order, which puts capitals before small letters.
  EXPECT_EQ(Resources::Names(), (std::vector<std::string>{"LICENSE", "ch", "data/channel", "js/init.js", "v"}));
}

TEST_F(ResourcesTest, TextAssetsLoadByNameAndAreKept) {
  Ref<TextAsset> ch = Resources::LoadTextAsset("ch");
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->text(), " store\n");
  EXPECT_EQ(ch->name(), "ch");
  EXPECT_EQ(ch->ToString(), " store\n");
  EXPECT_EQ(Resources::LoadTextAsset("ch").get(), ch.get()) << "a loaded asset is handed out again";

  Ref<TextAsset> v = Resources::Load<TextAsset>("v");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->text(), "1.0.1") << "the byte-order mark is not text";
  EXPECT_EQ(v->bytes().size(), 8u) << "but it is part of the bytes";

  EXPECT_TRUE(Resources::LoadTextAsset("js/init.js"));
  // "init.js.bytes" loses one extension, not two, so the shorter name finds nothing.
  EXPECT_FALSE(Resources::LoadTextAsset("js/init"));
  EXPECT_FALSE(Resources::LoadTextAsset("missing"));
  EXPECT_FALSE(Resources::LoadTextAsset(".hidden"));
  // Taken as a path this would lead to an existing file, but it is not one of the indexed names.
  EXPECT_FALSE(Resources::LoadTextAsset("../Resources/ch"));
  // A text asset satisfies a request for its base type, while an unrelated type gets nothing.
  EXPECT_TRUE(Resources::Load("data/channel", System::TypeOf<EngineObject>()));
  EXPECT_FALSE(Resources::Load("data/channel", System::TypeOf<Screen>())) << "not a text asset type";
}

TEST_F(ResourcesTest, TwoFilesGivingOneNameFailToLoad) {
  Write("ch.json", "{}");
  // Both ch.txt and the new ch.json now give the name "ch". The clash becomes an error when that
  // name is loaded, not while the index is built.
  Resources::Refresh();
  try {
    Resources::LoadTextAsset("ch");
    FAIL() << "no error";
  } catch (const System::IOException& e) {
    EXPECT_NE(e.Message().find("ch.json"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("ch.txt"), std::string::npos) << e.Message();
  }
  // Unlike loading, asking for the path of an ambiguous name gives nothing instead of raising.
  EXPECT_FALSE(Resources::FilePath("ch"));
  EXPECT_TRUE(Resources::LoadTextAsset("v")) << "other names still load";
}

TEST_F(ResourcesTest, UnloadingMakesTheNextLoadReadTheFileAgain) {
  Ref<TextAsset> first = Resources::LoadTextAsset("ch");
  Write("ch.txt", "changed");
  // Unloading the asset is enough for the new text to be read; the names are unchanged, so no
  // Refresh is needed.
  Resources::UnloadAsset(first.get());
  Ref<TextAsset> second = Resources::LoadTextAsset("ch");
  // The first asset is still held here, so its address cannot have been used again and the
  // comparison is meaningful.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(second->text(), "changed");

  TextAsset* held = second.get();
  Resources::LoadTextAsset("v");  // loaded, held by nothing but the cache
  auto operation = Resources::UnloadUnusedAssets();
  EXPECT_TRUE(operation->isDone());
  EXPECT_EQ(Resources::LoadTextAsset("ch").get(), held) << "an asset still held stays loaded";

  // The reference in second outlives the destruction, so the cache has to check that an asset is
  // alive, not merely that it is still there.
  EngineObject::DestroyImmediate(second.get());
  Ref<TextAsset> fresh = Resources::LoadTextAsset("ch");
  EXPECT_NE(fresh.get(), held) << "a destroyed asset is not handed out";
  EXPECT_TRUE(IsAlive(fresh));
}

TEST_F(ResourcesTest, AnotherPackageIsIndexedAfresh) {
  fs::path other = package / "other";
  fs::create_directories(other / "Resources");
  std::ofstream(other / "Resources" / "only.txt") << "x";
  // Changing the data path is enough to have the names indexed again, without a call to Refresh.
  Application::SetDataPath(other.string());
  EXPECT_EQ(Resources::Names(), std::vector<std::string>{"only"});
  EXPECT_FALSE(Resources::LoadTextAsset("ch"));
}

TEST_F(ResourcesTest, MaterialsAndAtlasesFindTheirTexturesAmongTheResources) {
  Texture2D red(4, 2, TextureFormat::RGBA32, false);
  // One colour for each of the 4 x 2 pixels.
  red.SetPixels(std::vector<Color>(8, Color(1, 0, 0, 1)));
  std::vector<uint8_t> png = red.EncodeToPNG();
  Write("ui/coin.png", std::string(png.begin(), png.end()));
  Write("ui/coin_mat.mat", R"({"shader": "Unlit/Texture", "texture": "coin.png"})");
  Write("mats/rooted.mat", R"({"texture": "ui/coin.png"})");
  // The atlas names its texture without the extension while the materials give it; both forms must
  // find the same picture.
  Write("ui/icons.spriteatlas", R"({"texture": "coin", "sprites": [{"name": "left", "rect": [0, 0, 2, 2]}]})");
  // Names that lead to no texture, or back to descriptions: refused, never followed round.
  Write("ui/self.mat", R"({"texture": "self.mat"})");
  // This one names a material that does load, but a material is not a texture.
  Write("ui/other.mat", R"({"texture": "coin_mat.mat"})");
  Resources::Refresh();
  LogCapture log;

  Ref<Texture2D> texture = Resources::Load<Texture2D>("ui/coin");
  ASSERT_TRUE(texture);
  Ref<Material> material = Resources::Load<Material>("ui/coin_mat");
  ASSERT_TRUE(material) << (log.Texts().empty() ? "" : log.Texts().back());
  EXPECT_EQ(material->mainTexture().get(), texture.get()) << "beside the description, as one asset";
  // There is no "ui" folder beside this description in "mats", so the name is tried from the root
  // of the resources.
  Ref<Material> rooted = Resources::Load<Material>("mats/rooted");
  ASSERT_TRUE(rooted);
  EXPECT_EQ(rooted->mainTexture().get(), texture.get()) << "from the root when not beside it";
  auto atlas = Resources::Load<Sprakel::SpriteAtlas>("ui/icons");
  ASSERT_TRUE(atlas);
  ASSERT_TRUE(atlas->GetSprite("left"));
  EXPECT_EQ(atlas->GetSprite("left")->texture(), texture.get());

  for (const char* name : {"ui/self", "ui/other"}) {
    // Cleared so that each name has to produce its own message.
    log.Clear();
    EXPECT_FALSE(Resources::Load<Material>(name)) << name;
    EXPECT_TRUE(log.Contains("cannot be read: there is no PNG texture")) << name;
  }
}

TEST_F(ResourcesTest, TypedFilesAreKeptUntilTheIndexIsBuiltAgain) {
  Texture2D red(2, 2, TextureFormat::RGBA32, false);
  // The pixels do not matter here; the atlas just needs a readable picture of 2 by 2.
  std::vector<uint8_t> png = red.EncodeToPNG();
  Write("ui/coin.png", std::string(png.begin(), png.end()));
  Write("ui/icons.spriteatlas", R"({"texture": "coin", "sprites": [{"name": "left", "rect": [0, 0, 1, 1]}]})");
  Resources::Refresh();
  auto first = Resources::Load<Sprakel::SpriteAtlas>("ui/icons");
  ASSERT_TRUE(first);
  EXPECT_EQ(Resources::Load<Sprakel::SpriteAtlas>("ui/icons").get(), first.get());

  Write("ui/icons.spriteatlas", R"({"texture": "coin", "sprites": [{"name": "right", "rect": [1, 0, 1, 1]}]})");
  Resources::Refresh();
  auto second = Resources::Load<Sprakel::SpriteAtlas>("ui/icons");
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get()) << "the file changed since it was read";
  EXPECT_TRUE(second->GetSprite("right"));
  EXPECT_FALSE(second->GetSprite("left"));

  fs::remove(package / "Resources" / "ui" / "icons.spriteatlas");
  // The atlas read before is still held by second, but that does not keep the name loadable.
  Resources::Refresh();
  EXPECT_FALSE(Resources::Load<Sprakel::SpriteAtlas>("ui/icons")) << "a file gone loads as nothing";
}

TEST(TextAssetTest, MadeFromTextOrNothing) {
  auto empty = System::MakeRef<TextAsset>();
  EXPECT_EQ(empty->text(), "");
  EXPECT_TRUE(empty->bytes().empty());
  auto made = System::MakeRef<TextAsset>("héllo");
  EXPECT_EQ(made->text(), "héllo");
  // The "é" takes two bytes in UTF-8, so five characters make six bytes.
  EXPECT_EQ(made->bytes().size(), 6u);
  EXPECT_EQ(made->ToString(), "héllo");
}

}  // namespace
}  // namespace HalvaneEngine
