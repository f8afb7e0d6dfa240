// URL sprites through the frame loop's HTTP manager on the loopback peer: file names, no second fetch, PNG and
// pack files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture2D.h"
#include "resources/AssetManager.h"
#include "resources/OnlineFileUtils.h"
#include "app/Game.h"
#include "app/HttpManager.h"
#include "app/ResponseResult.h"
#include "tests/app/GameFixture.h"
#include "tests/peers/HttpPeer.h"

namespace AppTest {
namespace {

using HalvaneEngine::Sprite;
using Quick::OnlineFileUtils;
using System::Ref;

std::string Png(int w, int h) {
  auto texture = System::MakeRef<HalvaneEngine::Texture2D>(w, h);
  std::vector<uint8_t> bytes = texture->EncodeToPNG();
  return std::string(bytes.begin(), bytes.end());
}

class UrlSprites : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    MakeGame();
    folder = (root / "data" / "icons").string();
  }
  void TearDown() override {
    HalvaneEngine::AssetPack::UnloadAllAssetPacks(true);
    OnlineFileUtils::_loadedABDict().clear();
    AppFixture::TearDown();
  }
  // The sprite the loader gives, waited for; `done` false when it never answered.
  Ref<Sprite> Load(const std::string& url, bool& done) {
    Ref<Sprite> got;
    done = false;
    OnlineFileUtils::LoadSprite(url, folder, [&](const Ref<Sprite>& s) {
      got = s;
      done = true;
    });
    for (int i = 0; i < 600 && !done; ++i) Ticks(1);
    return got;
  }
  std::string Hits(const std::string& name) {
    bool finished = false;
    std::string text;
    Quick::Game::Instance()->httpManager()->GET(peer->Url("/hits/" + name), [&](const Ref<Quick::ResponseResult>& r) {
      text = r->dataAsText();
      finished = true;
    }, 0);
    for (int i = 0; i < 600 && !finished; ++i) Ticks(1);
    return text;
  }
  std::unique_ptr<DruneTest::HttpPeer> peer = DruneTest::StartPeer<DruneTest::HttpPeer>();
  std::string folder;
};

TEST_F(UrlSprites, FilesAreNamedByDigestAndFetchedOnce) {
  // Two URLs with one file name give two files.
  std::string a = OnlineFileUtils::FilePathOf("http://h/x/Icon.PNG", folder);
  std::string b = OnlineFileUtils::FilePathOf("http://h/y/Icon.PNG", folder);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(a.size() - 9), "_icon.png");
  EXPECT_EQ(a.size() - folder.size(), 1u + 32 + 9);
  // The peer's body is no image: null, but the file stays and is not fetched again.
  bool done = false;
  std::string url = peer->Url("/sprite/face.png");
  EXPECT_FALSE(Load(url, done));
  EXPECT_TRUE(done);
  EXPECT_FALSE(Load(url, done));
  EXPECT_TRUE(done);
  EXPECT_EQ(Hits("face.png"), "1");
  EXPECT_TRUE(fs::exists(OnlineFileUtils::FilePathOf(url, folder)));
}

TEST_F(UrlSprites, SavedPngAndPackFilesGiveSpritesWithoutADownload) {
  std::string pngUrl = peer->Url("/sprite/photo.png");
  Write(OnlineFileUtils::FilePathOf(pngUrl, folder), Png(3, 2));
  bool done = false;
  Ref<Sprite> sprite = Load(pngUrl, done);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect(), HalvaneEngine::Rect(0, 0, 3, 2));
  EXPECT_EQ(sprite->pivot(), HalvaneEngine::Vector2(0, 0));
  // A pack file: the asset named by the URL's last segment, as it stands.
  std::string packUrl = peer->Url("/sprite/Badge");
  std::vector<uint8_t> pack = HalvaneEngine::AssetPackArchive::BuildPack("badges", {{"art/Badge.png", Png(5, 5)}});
  Write(OnlineFileUtils::FilePathOf(packUrl, folder), std::string(pack.begin(), pack.end()));
  Ref<Sprite> badge = Load(packUrl, done);
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->texture()->width(), 5);
  // The pack is kept by its file; the next load uses it.
  EXPECT_EQ(OnlineFileUtils::_loadedABDict().size(), 1u);
  EXPECT_TRUE(Load(packUrl, done));
  EXPECT_EQ(Hits("photo.png"), "0");
  EXPECT_EQ(Hits("Badge"), "0");
}

}  // namespace
}  // namespace AppTest
