// The scene-object tools: tree walks over inactive descendants, children by name and the missing-child error,
// renderer visibility, and the pure byte, text, share and line-and-plane helpers.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "display/scene/PublicTools.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Renderer.h"
#include "platform/system/Exception.h"
#include "resources/SuperTween.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using HalvaneEngine::SceneObject;
using HalvaneEngine::Vector3;
using publicTools::PublicTools;

class PublicToolsTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // root ─ a ─ a1 (inactive) ─ deep
    //      └ b ─ a (a second "a", met later depth first)
    root = Make("root", nullptr);
    a = Make("a", root.get());
    a1 = Make("a1", a.get());
    deep = Make("deep", a1.get());
    b = Make("b", root.get());
    b_a = Make("a", b.get());
    a1->SetActive(false);
  }
  void TearDown() override {
    PublicTools::SetRandomSource(nullptr);
    EngineFixture::TearDown();
  }
  System::Ref<SceneObject> Make(const std::string& name, SceneObject* parent) {
    auto o = System::MakeRef<SceneObject>(name);
    if (parent != nullptr) o->transform()->SetParent(parent->transform(), false);
    objects.push_back(o);
    return o;
  }
  std::vector<System::Ref<SceneObject>> objects;
  System::Ref<SceneObject> root, a, a1, deep, b, b_a;
};

TEST_F(PublicToolsTest, TreeWalksReachInactiveDescendants) {
  PublicTools::SetTag(root.get(), "Player");
  PublicTools::SetLayer(root.get(), 5);
  for (const auto& o : objects) {
    EXPECT_EQ(o->tag(), "Player") << o->name();
    EXPECT_EQ(o->layer(), 5) << o->name();
  }
  PublicTools::ClearTag(a.get());
  EXPECT_EQ(deep->tag(), "Untagged");
  EXPECT_EQ(b->tag(), "Player") << "a sibling's tree is left alone";
  PublicTools::UnloadAllSceneGameObjects(root.get());
  EXPECT_FALSE(a1->activeSelf()) << "an inactive object is switched back off";
  EXPECT_TRUE(a->activeSelf());
}

TEST_F(PublicToolsTest, FindChildSearchesItselfFirstThenDepthFirst) {
  EXPECT_EQ(PublicTools::FindChild(a.get(), "a"), a.get());
  EXPECT_EQ(PublicTools::FindChild(root.get(), "a"), a.get()) << "the first met depth first wins";
  EXPECT_EQ(PublicTools::FindChild(root.get(), "deep"), deep.get()) << "inactive subtrees are searched";
  EXPECT_EQ(PublicTools::FindChildForce(root.get(), "none"), nullptr);
  try {
    PublicTools::FindChild(root.get(), "none");
    FAIL() << "a missing child must fail";
  } catch (const System::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(std::string(e.Message()), "【PublicTools】----找不到名字为none的GameObject");
  }
  EXPECT_THROW(PublicTools::FindChild(nullptr, "a"), System::ArgumentNullException);
}

TEST_F(PublicToolsTest, AddChildKeepsLocalValuesAndPassesOnAMissingJoint) {
  auto child = Make("child", nullptr);
  child->transform()->set_localPosition(Vector3(1, 2, 3));
  root->transform()->set_localPosition(Vector3(10, 0, 0));
  PublicTools::AddChild(root.get(), child.get(), "b");
  EXPECT_EQ(child->transform()->parent(), b->transform());
  EXPECT_EQ(child->transform()->localPosition(), Vector3(1, 2, 3));
  PublicTools::AddChild(root.get(), child.get(), "");
  EXPECT_EQ(child->transform()->parent(), root->transform());
  EXPECT_THROW(PublicTools::AddChild(root.get(), child.get(), "nowhere"), System::ArgumentOutOfRangeException);
  EXPECT_EQ(child->transform()->parent(), root->transform()) << "a failed attach moves nothing";
}

TEST_F(PublicToolsTest, VisibilitySkipsRenderersOnInactiveObjects) {
  auto onActive = a->AddComponent<HalvaneEngine::MeshRenderer>();
  auto onInactive = deep->AddComponent<HalvaneEngine::MeshRenderer>();
  PublicTools::SetGameObjectVisible(root.get(), false);
  EXPECT_FALSE(onActive->enabled());
  EXPECT_TRUE(onInactive->enabled());
}

TEST(PublicToolsPure, BytesAndText) {
  EXPECT_EQ(PublicTools::StringToBytes("Aé"), (std::vector<uint8_t>{0x41, 0x00, 0xE9, 0x00}));
  EXPECT_EQ(PublicTools::StringToBytes("😀"), (std::vector<uint8_t>{0x3D, 0xD8, 0x00, 0xDE}));
  for (const char* s : {"", "plain", "Aé", "😀 mixed 文字"})
    EXPECT_EQ(PublicTools::BytesToString(PublicTools::StringToBytes(s)), s);
  EXPECT_THROW(PublicTools::BytesToString({0x41, 0x00, 0x42}), System::ArgumentException);

  struct Case {
    const char* in;
    const char* xml;
    const char* lines;
  };
  const Case cases[] = {
      {"no tag", "", "no tag"},
      {"junk<root/>", "<root/>", "junk<root/>"},
      {"<a><b>", "<a><b>", "<a><b>"},
      {"a\\nb", "", "a\nb"},
      {"\\\\n", "", "\\\n"},
      {"end\\", "", "end\\"},
      {"\\n\\n", "", "\n\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PublicTools::XmlFix(c.in), c.xml) << c.in;
    EXPECT_EQ(PublicTools::FixStringChangeLine(c.in), c.lines) << c.in;
  }
}

TEST(PublicToolsPure, ReverseBytes) {
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<int16_t>(128)), static_cast<int16_t>(-32768));
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<uint16_t>(0x1234)), 0x3412);
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<uint32_t>(0x01020304u)), 0x04030201u);
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<int32_t>(0x000000FF)), static_cast<int32_t>(0xFF000000u));
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<uint64_t>(0x0102030405060708ull)), 0x0807060504030201ull);
}

TEST_F(PublicToolsTest, SharesAlwaysAddUpToTheTotal) {
  float next = 0;
  PublicTools::SetRandomSource([&] { return next; });
  EXPECT_EQ(PublicTools::SplitInt(17, 1, 0.5f), std::vector<int32_t>{17});
  next = 0.5f;  // factor 1: even shares of the remainder
  EXPECT_EQ(PublicTools::SplitInt(10, 4, 0.5f), (std::vector<int32_t>{2, 2, 3, 3}));
  next = 1.0f;  // factor 1 + range
  EXPECT_EQ(PublicTools::SplitInt(100, 2, 0.5f), (std::vector<int32_t>{75, 25}));
  PublicTools::SetRandomSource(nullptr);
  for (int32_t total : {0, 1, 7, 1000, -50}) {
    for (int32_t n : {1, 2, 3, 9}) {
      const auto shares = PublicTools::SplitInt(total, n, 0.9f);
      ASSERT_EQ(shares.size(), static_cast<std::size_t>(n));
      EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), total) << total << "/" << n;
    }
  }
  const auto f = PublicTools::SplitFloat(1.0f, 3, 0.2f);
  EXPECT_NEAR(f[0] + f[1] + f[2], 1.0f, 1e-6f);
  EXPECT_THROW(PublicTools::SplitInt(5, 0, 0.1f), System::ArgumentOutOfRangeException);
  EXPECT_THROW(PublicTools::SplitFloat(5, -1, 0.1f), System::ArgumentOutOfRangeException);
}

TEST(PublicToolsPure, LineMeetsPlane) {
  // The plane z = 2, a line down the z axis from (1, 1, 0).
  EXPECT_EQ(PublicTools::GetLineHitPlanePoint(Vector3(0, 0, 1), Vector3(0, 0, 2), Vector3(0, 0, 1), Vector3(1, 1, 0)),
            Vector3(1, 1, 2));
  EXPECT_EQ(PublicTools::GetLineHitPlanePoint(Vector3(0, 0, 1), Vector3(0, 0, 2), Vector3(1, 0, 0), Vector3(1, 1, 0)),
            Vector3(0, 0, 0))
      << "a parallel line meets nothing";
}

TEST_F(PublicToolsTest, CanvasPositionsAreMeasuredFromTheCentre) {
  HalvaneEngine::Screen::SetSize(800, 600);
  auto camObject = Make("Cam", nullptr);
  auto camera = camObject->AddComponent<HalvaneEngine::Camera>();
  camera->set_orthographic(true);
  auto canvasObject = Make("Canvas", nullptr);
  auto rect = canvasObject->AddComponent<HalvaneEngine::RectTransform>();
  rect->set_sizeDelta(HalvaneEngine::Vector2(1600, 1200));
  auto canvas = canvasObject->AddComponent<HalvaneEngine::Canvas>();
  canvas->set_worldCamera(camera.get());
  const Vector3 centre = PublicTools::MousePositionToCanvasPosition(canvas.get(), Vector3(400, 300, 0));
  EXPECT_NEAR(centre.x, 0, 1e-3f);
  EXPECT_NEAR(centre.y, 0, 1e-3f);
  const Vector3 corner = PublicTools::MousePositionToCanvasPosition(canvas.get(), Vector3(800, 600, 0));
  EXPECT_NEAR(corner.x, 800, 1e-2f);
  EXPECT_NEAR(corner.y, 600, 1e-2f);
  const Vector3 back = PublicTools::CanvasPostionToMousePosition(canvas.get(), HalvaneEngine::Vector2(-400, 150));
  EXPECT_NEAR(back.x, 200, 1e-2f);
  EXPECT_NEAR(back.y, 375, 1e-2f);
  const HalvaneEngine::Vector2 size(100, 50);
  const Vector3 world = PublicTools::CanvasPositionToWorldPosition(camera.get(), size, HalvaneEngine::Vector2(20, -10));
  const Vector3 again = PublicTools::WorldPositionToCanvasPosition(camera.get(), size, world);
  EXPECT_NEAR(again.x, 20, 1e-2f);
  EXPECT_NEAR(again.y, -10, 1e-2f);
  canvas->set_worldCamera(nullptr);
  EXPECT_THROW(PublicTools::MousePositionToCanvasPosition(canvas.get(), Vector3()), System::ArgumentNullException);
  EXPECT_THROW(PublicTools::WorldPositionToCanvasPosition(nullptr, size, Vector3()), System::ArgumentNullException);
}

TEST_F(PublicToolsTest, BlinksEndHiddenOrShownAndThenCallBack) {
  superTween::SuperTween::ResetStatics();
  auto outRenderer = a->AddComponent<HalvaneEngine::MeshRenderer>();
  auto inRenderer = b->AddComponent<HalvaneEngine::MeshRenderer>();
  std::string log;
  PublicTools::FlashOut(a.get(), 1.0f, 2, [&] { log += "out;"; });
  PublicTools::FlashIn(b.get(), 1.0f, 2, [&] { log += "in;"; });
  EXPECT_TRUE(outRenderer->enabled()) << "FlashOut waits for the first value";
  EXPECT_FALSE(inRenderer->enabled()) << "FlashIn hides at once";
  bool outBlinked = false;
  for (int i = 0; i < 60 && log.empty(); ++i) {
    Ticks(1);
    outBlinked = outBlinked || !outRenderer->enabled();
  }
  Ticks(2);
  EXPECT_TRUE(outBlinked);
  EXPECT_EQ(log, "out;in;");
  EXPECT_FALSE(outRenderer->enabled());
  EXPECT_TRUE(inRenderer->enabled());
  superTween::SuperTween::ResetStatics();
}

TEST_F(PublicToolsTest, SpriteSheetsAreCutRowByRowFromTheTop) {
  auto texture = System::MakeRef<HalvaneEngine::Texture2D>(400, 200);
  auto sheet = HalvaneEngine::Sprite::Create(texture.get(), HalvaneEngine::Rect(0, 0, 400, 200),
                                             HalvaneEngine::Vector2(0.5f, 0.5f));
  sheet->set_name("hero");
  const auto frames = PublicTools::CreateSpriteFrames(sheet.get(), 4, 7);
  ASSERT_EQ(frames.size(), 7u);
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i]->name(), "hero_" + std::to_string(i));
  EXPECT_EQ(frames[0]->rect(), HalvaneEngine::Rect(0, 100, 100, 100)) << "the top row comes first";
  EXPECT_EQ(frames[3]->rect(), HalvaneEngine::Rect(300, 100, 100, 100));
  EXPECT_EQ(frames[4]->rect(), HalvaneEngine::Rect(0, 0, 100, 100));
  EXPECT_EQ(texture->filterMode(), HalvaneEngine::FilterMode::Bilinear);
  EXPECT_EQ(PublicTools::CreateSpriteFrames(sheet.get(), 2, 10).size(), 10u) << "rows shrink to fit the count";
  EXPECT_TRUE(PublicTools::CreateSpriteFrames(sheet.get(), 800, 1).empty()) << "cells narrower than a pixel";
  EXPECT_THROW(PublicTools::CreateSpriteFrames(sheet.get(), 0, 1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(PublicTools::CreateSpriteFrames(sheet.get(), 1, 0), System::ArgumentOutOfRangeException);
}

}  // namespace
