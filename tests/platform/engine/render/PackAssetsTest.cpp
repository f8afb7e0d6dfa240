// Asset packs with typed entries: PNG textures and their sprites, sprite atlases, shader descriptions, and
// entries that cannot be read.
#include <gtest/gtest.h>

#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"

namespace {

using namespace HalvaneEngine;

// Builds asset packs in memory, loads them and asks for their entries by name and type. The first
// test follows good entries from raw bytes to textures, sprites, atlases and a registered shader,
// and checks that sprites share one texture object. The second mixes broken entries with a good
// one and reads the captured log for the reasons. Loaded packs and the player loop are shared
// between tests, so the fixture unloads the packs and then resets the loop.
class PackAssetsTest : public ::testing::Test {
protected:
  void SetUp() override { PlayerLoop::Reset(); }
  void TearDown() override {
    AssetPack::UnloadAllAssetPacks(true);
    PlayerLoop::Reset();
  }
  LogCapture log;
};

// Encodes an image of one colour and returns its bytes as a string, the form in which pack files
// are given. Building the string from iterators keeps the zero bytes that a PNG contains.
std::string Png(int w, int h, const Color& c) {
  Texture2D t(w, h, TextureFormat::RGBA32, false);
  t.SetPixels(std::vector<Color>(static_cast<size_t>(w * h), c));
  std::vector<uint8_t> bytes = t.EncodeToPNG();
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(PackAssetsTest, TypedEntriesLoadAsTexturesSpritesAtlasesAndShaders) {
  // The atlas names its texture "icons.png" without the folder "ui", and the lookup still has to
  // reach "ui/icons.png".
  std::vector<AssetPackArchive::File> files = {
      {"ui/icons.png", Png(8, 4, Color(1, 0, 0, 1))},
      {"ui/icons.spriteatlas", R"({"texture": "icons.png", "tag": "hud", "pixelsPerUnit": 4,
          "sprites": [{"name": "left", "rect": [0, 0, 4, 4], "pivot": [0, 0]}, {"name": "right", "rect": [4, 0, 4, 4]}]})"},
      {"fx/glow.shader", R"({"name": "Pack/Glow", "properties": [{"name": "_Glow", "type": "Float", "default": 2}]})"},
      {"notes.txt", "hello"},
  };
  std::vector<uint8_t> bytes = AssetPackArchive::BuildPack("typed", files);
  System::Ref<AssetPack> pack = AssetPack::LoadFromMemory(bytes);
  ASSERT_TRUE(pack);
  // The shader took effect as the pack loaded.
  ASSERT_TRUE(Shader::Find("Pack/Glow"));
  // Without an extension "icons" fits both the PNG and the atlas; the requested type picks the
  // PNG.
  auto texture = System::RefCast<Texture2D>(pack->LoadAsset("icons", System::TypeOf<Texture2D>()));
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 8);
  EXPECT_EQ(texture->GetPixel(5, 2), Color(1, 0, 0, 1));
  // The same PNG entry asked for as a sprite yields one that covers the whole 8 x 4 image, on the
  // texture object already loaded.
  auto whole = System::RefCast<Sprite>(pack->LoadAsset("ui/icons.png", System::TypeOf<Sprite>()));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->rect(), Rect(0, 0, 8, 4));
  EXPECT_EQ(whole->texture(), texture.get());
  auto atlas = System::RefCast<Sprakel::SpriteAtlas>(pack->LoadAsset("icons.spriteatlas"));
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->tag(), "hud");
  EXPECT_EQ(atlas->spriteCount(), 2);
  EXPECT_EQ(atlas->GetSprite("right")->rect(), Rect(4, 0, 4, 4));
  // Four pixels at 4 pixels per unit make one unit, so the half size is 0.5.
  EXPECT_EQ(atlas->GetSprite("left")->bounds().extents, Vector3(0.5f, 0.5f, 0));
  EXPECT_EQ(atlas->GetSprite("left")->texture(), texture.get());
  EXPECT_EQ(pack->LoadAssetWithSubAssets("icons.spriteatlas", System::TypeOf<Sprite>()).size(), 2u);
  EXPECT_TRUE(System::RefCast<TextAsset>(pack->LoadAsset("notes")));
  // Three are the two atlas sprites plus the one that the PNG itself gives.
  EXPECT_EQ(pack->LoadAllAssets(System::TypeOf<Sprite>()).size(), 3u);
}

TEST_F(PackAssetsTest, EntriesThatCannotBeReadLogAnErrorAndLoadAsNothing) {
  // Each bad entry fails for its own reason: bytes that do not decode, a texture that is not in
  // the pack, a 9 x 9 rectangle on a 2 x 2 image, and unfinished JSON. "small.png" is good and
  // also serves as the texture of the third.
  std::vector<AssetPackArchive::File> files = {
      {"broken.png", "\x89PNG not really"},
      {"orphan.spriteatlas", R"({"texture": "missing.png", "sprites": []})"},
      {"outside.spriteatlas", R"({"texture": "small.png", "sprites": [{"name": "x", "rect": [0, 0, 9, 9]}]})"},
      {"small.png", Png(2, 2, Color(0, 0, 1, 1))},
      {"bad.shader", "{"},
  };
  System::Ref<AssetPack> pack = AssetPack::LoadFromMemory(AssetPackArchive::BuildPack("broken", files));
  // Bad entries do not stop the pack from loading; they come back empty one by one.
  ASSERT_TRUE(pack);
  EXPECT_FALSE(pack->LoadAsset("broken"));
  EXPECT_FALSE(pack->LoadAsset("orphan"));
  EXPECT_FALSE(pack->LoadAsset("outside"));
  EXPECT_TRUE(pack->LoadAsset("small"));
  EXPECT_FALSE(pack->LoadAsset("bad"));
  // The message names both the entry and the pack, which tells a reader of the log where to look.
  EXPECT_TRUE(log.Contains("The asset 'broken.png' of the asset pack 'broken' cannot be read: "));
  EXPECT_TRUE(log.Contains("there is no PNG texture 'missing.png'"));
  EXPECT_TRUE(log.Contains("lies outside the texture"));
}

}  // namespace
