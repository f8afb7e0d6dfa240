// Sprites put on images by name and by URL through the resource facade.
#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "resources/GameResource.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

using HalvaneEngine::UI::Image;
using System::Ref;

class FacadeSprites : public ResourceTest::ResourceFixture {
protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    WriteCatalogue({{"ui", {{"assets/ui/coin.png", "Sprite"}}, {}}});
    WritePack("ui", {{"assets/ui/coin.png", ResourceTest::Png()}});
    auto go = System::MakeRef<HalvaneEngine::SceneObject>("icon");
    image = go->AddComponent<Image>();
  }
  Ref<Image> image;
};

TEST_F(FacadeSprites, NamesAndUrlsPutSpritesOnImages) {
  InitCatalogue();
  // An empty or absent name, or no image: nothing at all.
  Quick::GameResource::SetSprite(image.get(), std::string(), nullptr);
  Quick::GameResource::SetSprite(image.get(), std::nullopt, nullptr);
  Quick::GameResource::SetSprite(nullptr, std::string("coin"), nullptr);
  EXPECT_FALSE(Quick::TextureFactory::Instance().Contains(""));
  EXPECT_FALSE(Quick::TextureFactory::Instance().Contains("coin"));
  Quick::GameResource::SetSprite(image.get(), std::string("coin"), nullptr);
  ASSERT_TRUE(TickUntil([&] { return bool(image->sprite()); }));
  // A name that cannot be loaded clears the image.
  Quick::GameResource::SetSprite(image.get(), std::string("nothing"), nullptr);
  EXPECT_FALSE(image->sprite());
  Quick::GameResource::SetSpriteByUrl(image.get(), std::string("ftp://host/a.png"), std::string("/tmp"), nullptr);
  EXPECT_TRUE(log.Contains("Invalid url:    ftp://host/a.png"));
}

}  // namespace
