// The skeletal runtime's engine assets: atlas images from the package, skeleton assets as pack entries and
// packaged resources, and armatures drawn through the engine UI layer's canvas.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/Debug.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/render/Renderer.h"
#include "tests/platform/skeleton/SkeletonFixture.h"

namespace {

using HalvaneEngine::Color;
using HalvaneEngine::Rect;
using HalvaneEngine::SceneObject;
using HalvaneEngine::Texture2D;
using Ossivars::CanvasSlotDisplay;
using Ossivars::RenderSlot;
using Ossivars::SkeletonAsset;
using Ossivars::SkeletonAtlasData;
using System::MakeRef;
using System::Ref;

// The tests use the fixture's factory but choose how data gets into it: Load for the plain files,
// or a skeleton asset from the packaged resources or a pack. Textures and materials are mostly
// compared by pointer, which proves that they are shared and not just equal in content.
class EngineAssets : public SkeletonTest::SkeletonFixture {
protected:
  // Gives null when no atlas is registered under the name or its list is empty, so the tests call
  // Load first. The pointer is borrowed from the list and is not kept alive by the caller.
  SkeletonAtlasData* HeroAtlas() {
    auto list = Factory().GetTextureAtlasData(std::string("hero"));
    if (!list || list->empty()) return nullptr;
    return dynamic_cast<SkeletonAtlasData*>(list->front().get());
  }
  // Narrows the slot to the engine's own slot type, which gives access to materials and the canvas
  // display. The result is null for a slot of another kind.
  RenderSlot* SlotOf(Ossivars::ArmatureComponent& c, const std::string& name) {
    return dynamic_cast<RenderSlot*>(c.armature()->GetSlot(name));
  }
  std::string Read(const std::string& relative) {
    // Opened as binary because the PNG passes through here as well, and a text-mode read can alter
    // bytes on some platforms. A file that cannot be opened gives an empty string and no error.
    std::ifstream in(std::string(DRUNE_SKELETON_PACKAGE) + "/Resources/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Collects log messages, so a test can show the last one when a load fails or look for one it
  // expects.
  HalvaneEngine::LogCapture log;
};

TEST_F(EngineAssets, TheAtlasImageIsThePackagedPngBesideTheAtlasFile) {
  Load();
  SkeletonAtlasData* atlas = HeroAtlas();
  ASSERT_NE(atlas, nullptr);
  ASSERT_TRUE(atlas->texture);
  EXPECT_EQ(atlas->texture->width(), 128);
  EXPECT_EQ(atlas->texture->height(), 128);
  // Rows are kept bottom-up: the body's region (top left, 32 x 64) is red, the arm's (right of it) green.
  EXPECT_EQ(atlas->texture->GetPixel(5, 127 - 10), Color(220 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1));
  // With rows counted from the bottom of a 128 high image, row 5 from the top is row 127 - 5 =
  // 122. Column 40 falls in the arm's region, which begins at 32, right of the body's.
  EXPECT_EQ(atlas->texture->GetPixel(40, 127 - 5), Color(60 / 255.0f, 200 / 255.0f, 60 / 255.0f, 1));
  // An atlas carries two materials, one for meshes and one for the canvas, and both have to point
  // at the same texture.
  EXPECT_EQ(atlas->material->mainTexture().get(), atlas->texture.get());
  EXPECT_EQ(atlas->uiMaterial->mainTexture().get(), atlas->texture.get());
  EXPECT_EQ(Factory()
                .LoadTextureAtlasData(std::optional<std::string>("skeleton/hero_atlas"), std::optional<std::string>("hero"),
                                      1.0f, false)
                .get(),
            atlas)
      << "the same atlas file under the same name is loaded once";
  EXPECT_EQ(Factory().GetTextureAtlasData(std::string("hero"))->size(), 1u);

  // An atlas whose image the package lacks gets a blank texture of its size.
  auto entry = MakeRef<SkeletonAsset::TextureAtlas>();
  entry->textureAtlasJSON = MakeRef<HalvaneEngine::TextAsset>(
      R"({"format": "ossivars-atlas", "name": "ghost", "imagePath": "../../ghost.png", "width": 16, "height": 8})");
  // The load succeeds although the image cannot be found, so the texture's size has to come from
  // the width and height in the atlas file, 16 by 8.
  Ref<SkeletonAtlasData> ghost = Factory().LoadTextureAtlasData(entry.get(), std::string("ghost"), 1.0f, false);
  ASSERT_TRUE(ghost->texture);
  EXPECT_EQ(ghost->texture->width(), 16);
  EXPECT_EQ(ghost->texture->height(), 8);
}

// One description is read from two places. In the resources it is found by its path without the
// extension; in a pack the names it holds resolve to the pack's own entries, which the pointer
// comparisons below prove.
TEST_F(EngineAssets, SkeletonAssetsLoadFromPackagedResourcesAndPacks) {
  Ref<SkeletonAsset> packaged = HalvaneEngine::Resources::Load<SkeletonAsset>("skeleton/hero_asset");
  ASSERT_TRUE(packaged) << (log.Texts().empty() ? "" : log.Texts().back());
  EXPECT_EQ(packaged->name(), "hero_asset");
  EXPECT_EQ(packaged->dataName, "hero");
  ASSERT_TRUE(packaged->ossivarsJSON);
  EXPECT_NE(packaged->ossivarsJSON->text().find("\"ossivars-skeleton\""), std::string::npos);
  ASSERT_TRUE(packaged->textureAtlas);
  ASSERT_EQ(packaged->textureAtlas->size(), 1u);
  ASSERT_TRUE((*packaged->textureAtlas)[0]->texture);
  EXPECT_EQ((*packaged->textureAtlas)[0]->texture->width(), 128);
  EXPECT_FALSE(HalvaneEngine::Resources::Load<Texture2D>("skeleton/hero_asset")) << "typed: a skeleton asset only";

  // In a pack the names are the pack's entries, beside the description first.
  std::vector<uint8_t> bytes = HalvaneEngine::AssetPackArchive::BuildPack(
      "heroes", {{"Assets/Hero/hero_asset.skeletonasset", Read("skeleton/hero_asset.skeletonasset")},
                 {"Assets/Hero/hero_ske.json", Read("skeleton/hero_ske.json")},
                 {"Assets/Hero/hero_atlas.json", Read("skeleton/hero_atlas.json")},
                 {"Assets/Hero/hero.png", Read("skeleton/hero.png")},
                 {"Assets/broken.skeletonasset", R"({"format": "ossivars-asset", "dataName": "x", "ossivarsJSON": "nothing"})"}});
  // The description was listed ahead of the text and image entries it names, so resolving them
  // must not depend on their standing earlier in the pack.
  Ref<HalvaneEngine::AssetPack> pack = HalvaneEngine::AssetPack::LoadFromMemory(bytes);
  ASSERT_TRUE(pack);
  auto asset = System::StaticRefCast<SkeletonAsset>(pack->LoadAsset("hero_asset", System::TypeOf<SkeletonAsset>()));
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->ossivarsJSON.get(), pack->LoadAsset("hero_ske").get()) << "the pack's own text asset";
  EXPECT_EQ((*asset->textureAtlas)[0]->texture.get(), pack->LoadAsset("hero", System::TypeOf<Texture2D>()).get());
  // The data has to be loaded into the factory before an armature can be built from it by name.
  // The component then refers back to the asset in halvaneData, and its slots draw with the pack's
  // texture.
  Factory().LoadData(asset.get(), false, 1.0f, 1.0f);
  auto component = Factory().BuildArmatureComponent("hero", "hero", std::nullopt, std::nullopt,
                                                    MakeRef<SceneObject>("Hero").get(), false);
  ASSERT_TRUE(component);
  EXPECT_EQ(component->halvaneData.get(), asset.get());
  EXPECT_EQ(SlotOf(*component, "body")->sharedMaterial()->mainTexture().get(), (*asset->textureAtlas)[0]->texture.get());

  // Earlier messages are dropped, so the text looked for below can only come from the broken
  // entry. That entry is valid JSON but names a text that does not exist: loading it gives null
  // and a log message, not an exception.
  log.Clear();
  EXPECT_FALSE(pack->LoadAsset("broken"));
  EXPECT_TRUE(log.Contains("The asset 'Assets/broken.skeletonasset' of the asset pack 'heroes' cannot be read: "
                           "Skeleton asset: no text resource \"nothing\""));
}

// The last argument of the build call selects the canvas. The slots checked here then get a
// RectTransform and a canvas display with the atlas's UI material in place of a MeshRenderer.
TEST_F(EngineAssets, CanvasDrawnArmaturesShowRegionsThroughUiGraphics) {
  Load();
  auto object = MakeRef<SceneObject>("Hero");
  auto component = Factory().BuildArmatureComponent("hero", "hero", std::nullopt, std::nullopt, object.get(), true);
  ASSERT_TRUE(component);
  EXPECT_TRUE(component->isKanvo);
  SkeletonAtlasData* atlas = HeroAtlas();
  ASSERT_NE(atlas, nullptr);

  RenderSlot* body = SlotOf(*component, "body");
  RenderSlot* arm = SlotOf(*component, "arm");
  ASSERT_TRUE(body && arm);
  for (RenderSlot* slot : {body, arm}) {
    SceneObject* display = slot->displayObject();
    EXPECT_NE(dynamic_cast<HalvaneEngine::RectTransform*>(display->transform()), nullptr);
    EXPECT_FALSE(display->GetComponent<HalvaneEngine::MeshRenderer>()) << "no mesh: the canvas draws it";
    ASSERT_NE(slot->canvasDisplay(), nullptr);
    EXPECT_EQ(slot->canvasDisplay()->texture(), atlas->texture.get());
    EXPECT_EQ(slot->canvasDisplay()->material().get(), atlas->uiMaterial.get());
    EXPECT_EQ(slot->sharedMaterial(), atlas->uiMaterial.get());
  }
  // The body's region: 32 x 64 from the top left of the 128 x 128 image, the image kept bottom-up.
  EXPECT_EQ(body->canvasDisplay()->uvRect(), Rect(0, 0.5f, 0.25f, 0.5f));
  // Texture coordinates run from 0 to 1 and start at the bottom, so a region 64 high at the top of
  // 128 begins at 1 - 64 / 128 = 0.5. The size on the canvas stays in pixels, 32 by 64.
  EXPECT_EQ(body->canvasDisplay()->rectTransform()->sizeDelta(), HalvaneEngine::Vector2(32, 64));
  // The display's vertices are made in the PreRender step of a canvas update, so the test runs
  // that step itself before it reads the mesh. Vertex 0 is the lower left corner and vertex 2 the
  // upper right.
  body->canvasDisplay()->Rebuild(HalvaneEngine::UI::CanvasUpdate::PreRender);
  const auto& verts = body->canvasDisplay()->mesh().vertices();
  ASSERT_EQ(verts.size(), 4u);
  EXPECT_EQ(verts[0].uv0, HalvaneEngine::Vector2(0, 0.5f));
  EXPECT_EQ(verts[2].uv0, HalvaneEngine::Vector2(0.25f, 1));
  EXPECT_EQ(verts[2].position.x - verts[0].position.x, 32);

  // A canvas draws in hierarchy order: the slots' draw order is their sibling order.
  EXPECT_LT(body->displayObject()->transform()->GetSiblingIndex(), arm->displayObject()->transform()->GetSiblingIndex());

  // "jump" turns the arm to its second display (a region stored turned) at half alpha.
  component->animation()->Play(std::string("jump"), -1);
  Advance(0.1f);
  ASSERT_EQ(arm->displayIndex(), 1);
  EXPECT_TRUE(arm->canvasDisplay()->rotated());
  // The region is stored 16 wide and 32 high but shown as 32 by 16, so this rectangle and the size
  // below have their sides swapped. It starts 16 below the top of the image, which puts its lower
  // edge at 1 - (16 + 32) / 128 = 0.625.
  EXPECT_EQ(arm->canvasDisplay()->uvRect(), Rect(0.25f, 1 - 48 / 128.0f, 16 / 128.0f, 32 / 128.0f));
  EXPECT_EQ(arm->canvasDisplay()->rectTransform()->sizeDelta(), HalvaneEngine::Vector2(32, 16));
  EXPECT_FLOAT_EQ(arm->canvasDisplay()->color().a, 0.5f);
  arm->canvasDisplay()->Rebuild(HalvaneEngine::UI::CanvasUpdate::PreRender);
  const auto& turned = arm->canvasDisplay()->mesh().vertices();
  ASSERT_EQ(turned.size(), 4u);
  EXPECT_EQ(turned[0].uv0, HalvaneEngine::Vector2(0.25f + 16 / 128.0f, 1 - 48 / 128.0f))
      << "the lower left corner shows the stored region's lower right";

  // The component's colour tints every display on top of the slot's; a custom material shows on the canvas.
  auto tint = MakeRef<Ossivars::ColorTransform>();
  tint->alphaMultiplier = 0.5f;
  tint->redMultiplier = 0.0f;
  component->set_color(tint.get());
  // The displays are read after this update has applied the tint. Alphas multiply: the body gets 1
  // * 0.5 = 0.5 and the arm, already at half from the jump, 0.5 * 0.5 = 0.25.
  component->armature()->Update();
  EXPECT_FLOAT_EQ(body->canvasDisplay()->color().a, 0.5f);
  EXPECT_FLOAT_EQ(body->canvasDisplay()->color().r, 0.0f);
  EXPECT_FLOAT_EQ(arm->canvasDisplay()->color().a, 0.25f);
  auto custom = Ossivars::ArmatureFactoryHelper::GenerateMaterial(std::string("UI/Default"), std::string("glow"),
                                                                   atlas->texture.get());
  body->SetCustomMaterial(custom.get());
  EXPECT_EQ(body->canvasDisplay()->material().get(), custom.get());
  // Null does not leave the display without a material: the atlas's UI material comes back, not
  // the one for meshes.
  body->SetCustomMaterial(nullptr);
  EXPECT_EQ(body->canvasDisplay()->material().get(), atlas->uiMaterial.get());

  // A replaced display brings its region, and a texture given with it a material of the UI shader.
  Factory().ReplaceSlotDisplay(std::string("hero"), std::string("hero"), std::string("arm"), std::string("arm"), body,
                               atlas->texture.get(), nullptr, true, 0);
  // The body slot now shows the arm's region, 32 by 16 at the top edge of the image: x is 32 / 128
  // = 0.25 and y is 1 - 16 / 128 = 0.875.
  EXPECT_EQ(body->canvasDisplay()->uvRect(), Rect(0.25f, 1 - 16 / 128.0f, 0.25f, 16 / 128.0f));
  ASSERT_TRUE(body->canvasDisplay()->material()->shader());
  EXPECT_EQ(body->canvasDisplay()->material()->shader()->name(), "UI/Default");
}

}  // namespace
