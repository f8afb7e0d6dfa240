// The scene-object tools: tree walks over inactive descendants, children by name and the missing-child error,
// renderer visibility, the pure byte, text, share and line-and-plane helpers, particles and mirroring, mesh and
// sprite combining, and render textures copied to textures, PNG files and from cameras.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "platform/engine/anim/particles/ParticleSystem.h"
#include "platform/engine/anim/particles/ParticleSystemRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Exception.h"
#include "resources/SuperTween.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using HalvaneEngine::SceneObject;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector3;
using publicTools::PublicTools;

// The shared fixture for the tests that need live scene objects. It builds a six-object tree with
// a switched-off branch and a repeated name, so a walk that skips inactive objects or goes breadth
// first gives a different answer. The other fixtures below derive from it and call its SetUp first
// and its TearDown last, since their own objects need the engine fixture to be up.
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
    // Only a1 itself is switched off. deep keeps its own active flag but counts as inactive
    // through its parent, which is the case the visibility test relies on.
    a1->SetActive(false);
  }
  void TearDown() override {
    // The random source is static and may be a lambda holding a reference to a test's local
    // variable. Clearing it here covers a test that returns early on a failed ASSERT, which would
    // otherwise leave the next test calling into a dead stack frame.
    PublicTools::SetRandomSource(nullptr);
    EngineFixture::TearDown();
  }
  // Creates an object, hangs it under parent if there is one, and keeps a reference in objects so
  // it lives until the fixture goes. Passing false to SetParent keeps the local values, so a new
  // object sits at its parent's origin. A null parent leaves it at the top level, outside the tree
  // under root.
  System::Ref<SceneObject> Make(const std::string& name, SceneObject* parent) {
    auto o = System::MakeRef<SceneObject>(name);
    if (parent != nullptr) o->transform()->SetParent(parent->transform(), false);
    objects.push_back(o);
    return o;
  }
  std::vector<System::Ref<SceneObject>> objects;
  System::Ref<SceneObject> root, a, a1, deep, b, b_a;
};

// objects holds exactly the six tree members here, so the loop checks the root, both branches and
// the inactive part in one go. A test that makes further objects can't use the list this way,
// because Make adds those as well.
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
  // The call passes through a1 and deep, so this checks the state it leaves behind: a1 must still
  // be off and a still on, whatever happened to them on the way.
  PublicTools::UnloadAllSceneGameObjects(root.get());
  EXPECT_FALSE(a1->activeSelf()) << "an inactive object is switched back off";
  EXPECT_TRUE(a->activeSelf());
}

TEST_F(PublicToolsTest, FindChildSearchesItselfFirstThenDepthFirst) {
  // The depth-first order from root is root, a, a1, deep, b, b_a. Starting at a, the object itself
  // matches before its children are looked at; starting at root, the a under root is met four
  // steps before the one under b.
  EXPECT_EQ(PublicTools::FindChild(a.get(), "a"), a.get());
  EXPECT_EQ(PublicTools::FindChild(root.get(), "a"), a.get()) << "the first met depth first wins";
  EXPECT_EQ(PublicTools::FindChild(root.get(), "deep"), deep.get()) << "inactive subtrees are searched";
  EXPECT_EQ(PublicTools::FindChildForce(root.get(), "none"), nullptr);
  // A try block is used instead of EXPECT_THROW because the message is part of what is checked: it
  // has to carry the name that was searched for. FindChildForce is the variant that answers null
  // for the same miss.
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
  // Moving root away from the origin makes the two kinds of attachment differ. If the world
  // position were kept, the child's local position under b would turn into (-9, 2, 3); keeping
  // local values leaves (1, 2, 3).
  root->transform()->set_localPosition(Vector3(10, 0, 0));
  PublicTools::AddChild(root.get(), child.get(), "b");
  EXPECT_EQ(child->transform()->parent(), b->transform());
  EXPECT_EQ(child->transform()->localPosition(), Vector3(1, 2, 3));
  // An empty joint name means the parent object itself, with no search by name. This also moves a
  // child that already has another parent.
  PublicTools::AddChild(root.get(), child.get(), "");
  EXPECT_EQ(child->transform()->parent(), root->transform());
  EXPECT_THROW(PublicTools::AddChild(root.get(), child.get(), "nowhere"), System::ArgumentOutOfRangeException);
  EXPECT_EQ(child->transform()->parent(), root->transform()) << "a failed attach moves nothing";
}

// deep's own flag is on, yet a1 above it is off, so its renderer is passed over and stays enabled.
// A caller that hides a tree and later activates a hidden branch will therefore see that branch
// drawn.
TEST_F(PublicToolsTest, VisibilitySkipsRenderersOnInactiveObjects) {
  auto onActive = a->AddComponent<HalvaneEngine::MeshRenderer>();
  auto onInactive = deep->AddComponent<HalvaneEngine::MeshRenderer>();
  PublicTools::SetGameObjectVisible(root.get(), false);
  EXPECT_FALSE(onActive->enabled());
  EXPECT_TRUE(onInactive->enabled());
}

TEST(PublicToolsPure, BytesAndText) {
  // Text goes to UTF-16 with the low byte first. The é is U+00E9 and gives E9 00. The emoji is
  // U+1F600, beyond 16 bits, so it becomes the surrogate pair D83D DE00 and takes four bytes: 3D
  // D8 00 DE.
  EXPECT_EQ(PublicTools::StringToBytes("Aé"), (std::vector<uint8_t>{0x41, 0x00, 0xE9, 0x00}));
  EXPECT_EQ(PublicTools::StringToBytes("😀"), (std::vector<uint8_t>{0x3D, 0xD8, 0x00, 0xDE}));
  for (const char* s : {"", "plain", "Aé", "😀 mixed 文字"})
    EXPECT_EQ(PublicTools::BytesToString(PublicTools::StringToBytes(s)), s);
  // Three bytes are one and a half UTF-16 units. An odd length is refused, not cut down to "A".
  EXPECT_THROW(PublicTools::BytesToString({0x41, 0x00, 0x42}), System::ArgumentException);

  // One input with the expected result of both text helpers. XmlFix drops what stands before the
  // first '<' and gives an empty string when there is none; FixStringChangeLine turns a backslash
  // followed by n into a real line break.
  struct Case {
    const char* in;
    const char* xml;
    const char* lines;
  };
  // The escapes are read twice, once by the compiler. The fifth input is really two backslashes
  // and an n: the first backslash stays and the second pairs with the n. In the sixth the
  // backslash is the last character with nothing to pair with, so it is kept and nothing past the
  // end is read.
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
  // 128 is 0x0080, which swaps to 0x8000, the lowest int16_t. The casts on these inputs choose the
  // overload by width and sign, since a bare literal would be an int and reverse four bytes.
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<int16_t>(128)), static_cast<int16_t>(-32768));
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<uint16_t>(0x1234)), 0x3412);
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<uint32_t>(0x01020304u)), 0x04030201u);
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<int32_t>(0x000000FF)), static_cast<int32_t>(0xFF000000u));
  EXPECT_EQ(PublicTools::ReverseBytes(static_cast<uint64_t>(0x0102030405060708ull)), 0x0807060504030201ull);
}

TEST_F(PublicToolsTest, SharesAlwaysAddUpToTheTotal) {
  // The lambda reads next by reference, so each assignment below changes the following draws
  // without setting a new source.
  float next = 0;
  PublicTools::SetRandomSource([&] { return next; });
  // A single share is the whole total even with a draw of 0, so the last share is what is left
  // over and not a random part. That is what makes the sum exact.
  EXPECT_EQ(PublicTools::SplitInt(17, 1, 0.5f), std::vector<int32_t>{17});
  next = 0.5f;  // factor 1: even shares of the remainder
  // Each share is the remainder divided by the shares still to come, cut to a whole number: 10/4
  // gives 2, 8/3 gives 2, 6/2 gives 3, and the last takes the remaining 3.
  EXPECT_EQ(PublicTools::SplitInt(10, 4, 0.5f), (std::vector<int32_t>{2, 2, 3, 3}));
  next = 1.0f;  // factor 1 + range
  // With a range of 0.5 the factor is 1.5, so the first share is 100/2 * 1.5 = 75 and the last
  // takes the other 25.
  EXPECT_EQ(PublicTools::SplitInt(100, 2, 0.5f), (std::vector<int32_t>{75, 25}));
  // From here the draws are no longer fixed, so only the number of shares and their sum are
  // checked. The totals include zero, a negative one, and cases with more shares than units, such
  // as 1 split in 9.
  PublicTools::SetRandomSource(nullptr);
  for (int32_t total : {0, 1, 7, 1000, -50}) {
    for (int32_t n : {1, 2, 3, 9}) {
      const auto shares = PublicTools::SplitInt(total, n, 0.9f);
      ASSERT_EQ(shares.size(), static_cast<std::size_t>(n));
      EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), total) << total << "/" << n;
    }
  }
  const auto f = PublicTools::SplitFloat(1.0f, 3, 0.2f);
  // Float shares are added with rounding, so the sum is compared with a tolerance where the
  // integer one must be exact.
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
  // The screen and canvas sizes are chosen to differ by a factor of two, so a conversion that
  // leaves out the scale fails. The screen corner is (800 - 400) * 2 = 800 and (600 - 300) * 2 =
  // 600 from the canvas centre.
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
  // The way back halves and then shifts by the screen centre: -400 / 2 + 400 = 200 and 150 / 2 +
  // 300 = 375.
  const Vector3 back = PublicTools::CanvasPostionToMousePosition(canvas.get(), HalvaneEngine::Vector2(-400, 150));
  EXPECT_NEAR(back.x, 200, 1e-2f);
  EXPECT_NEAR(back.y, 375, 1e-2f);
  const HalvaneEngine::Vector2 size(100, 50);
  // The world point itself depends on the camera's setup, so only the round trip is checked: going
  // out and back with the same camera and size must return (20, -10).
  const Vector3 world = PublicTools::CanvasPositionToWorldPosition(camera.get(), size, HalvaneEngine::Vector2(20, -10));
  const Vector3 again = PublicTools::WorldPositionToCanvasPosition(camera.get(), size, world);
  EXPECT_NEAR(again.x, 20, 1e-2f);
  EXPECT_NEAR(again.y, -10, 1e-2f);
  canvas->set_worldCamera(nullptr);
  EXPECT_THROW(PublicTools::MousePositionToCanvasPosition(canvas.get(), Vector3()), System::ArgumentNullException);
  EXPECT_THROW(PublicTools::WorldPositionToCanvasPosition(nullptr, size, Vector3()), System::ArgumentNullException);
}

TEST_F(PublicToolsTest, BlinksEndHiddenOrShownAndThenCallBack) {
  // The tweens are kept in static state. It is reset before and after so that leftovers from
  // another test can't run in this one, and these callbacks, which refer to local variables, can't
  // run later.
  superTween::SuperTween::ResetStatics();
  auto outRenderer = a->AddComponent<HalvaneEngine::MeshRenderer>();
  auto inRenderer = b->AddComponent<HalvaneEngine::MeshRenderer>();
  std::string log;
  PublicTools::FlashOut(a.get(), 1.0f, 2, [&] { log += "out;"; });
  PublicTools::FlashIn(b.get(), 1.0f, 2, [&] { log += "in;"; });
  EXPECT_TRUE(outRenderer->enabled()) << "FlashOut waits for the first value";
  EXPECT_FALSE(inRenderer->enabled()) << "FlashIn hides at once";
  bool outBlinked = false;
  // The loop ends at the first callback or after 60 ticks, so a blink that never finishes fails
  // the test and doesn't hang it. The renderer is sampled after each tick because it has to have
  // been off at some point; its final state alone wouldn't show a blink.
  for (int i = 0; i < 60 && log.empty(); ++i) {
    Ticks(1);
    outBlinked = outBlinked || !outRenderer->enabled();
  }
  // The loop stops as soon as one callback has come. Further ticks let the other blink finish too,
  // and show that neither callback comes twice.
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
  // Seven frames in four columns need two rows, so a cell is 400/4 by 200/2, or 100 by 100. Sprite
  // rects count y from the bottom, which is why frame 0 has y = 100 and frame 4, the first of the
  // second row, has y = 0.
  const auto frames = PublicTools::CreateSpriteFrames(sheet.get(), 4, 7);
  ASSERT_EQ(frames.size(), 7u);
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i]->name(), "hero_" + std::to_string(i));
  EXPECT_EQ(frames[0]->rect(), HalvaneEngine::Rect(0, 100, 100, 100)) << "the top row comes first";
  EXPECT_EQ(frames[3]->rect(), HalvaneEngine::Rect(300, 100, 100, 100));
  EXPECT_EQ(frames[4]->rect(), HalvaneEngine::Rect(0, 0, 100, 100));
  EXPECT_EQ(texture->filterMode(), HalvaneEngine::FilterMode::Bilinear);
  // Ten frames in two columns make five rows of 40 pixels. The row count follows from the frame
  // count, so asking for more frames gives lower cells and doesn't run off the sheet.
  EXPECT_EQ(PublicTools::CreateSpriteFrames(sheet.get(), 2, 10).size(), 10u) << "rows shrink to fit the count";
  // 400 pixels over 800 columns is half a pixel each. This gives an empty list, while a column or
  // frame count of zero throws.
  EXPECT_TRUE(PublicTools::CreateSpriteFrames(sheet.get(), 800, 1).empty()) << "cells narrower than a pixel";
  EXPECT_THROW(PublicTools::CreateSpriteFrames(sheet.get(), 0, 1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(PublicTools::CreateSpriteFrames(sheet.get(), 1, 0), System::ArgumentOutOfRangeException);
}

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected) {
  if ((actual - expected).magnitude() < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A right triangle with its corner at the origin. The vertices sit on different axes, so a wrong
// turn, scale or offset shows in their positions. No tangents are set, which lets the combining
// test tell marks added later from data that was there before.
System::Ref<HalvaneEngine::Mesh> Triangle(float size) {
  auto mesh = System::MakeRef<HalvaneEngine::Mesh>();
  mesh->set_vertices({Vector3(0, 0, 0), Vector3(size, 0, 0), Vector3(0, size, 0)});
  mesh->set_triangles({0, 1, 2});
  return mesh;
}

}  // namespace

TEST_F(PublicToolsTest, ParticlesStopAndPlayOnActiveObjectsOnly) {
  auto shown = a->AddComponent<HalvaneEngine::ParticleSystem>();
  // Not under a, whose system plays its children too.
  b_a->SetActive(false);
  auto hidden = b_a->AddComponent<HalvaneEngine::ParticleSystem>();
  PublicTools::PlayParticle(root.get());
  EXPECT_TRUE(shown->isPlaying());
  EXPECT_FALSE(hidden->isPlaying()) << "a system on an inactive object is not found";
  PublicTools::StopParticle(root.get());
  EXPECT_TRUE(shown->isStopped());
  EXPECT_THROW(PublicTools::PlayParticle(nullptr), System::ArgumentNullException);
}

TEST_F(PublicToolsTest, MirroringMovesEachTransformAfterItsParent) {
  using HalvaneEngine::ParticleSystemRenderMode;
  using HalvaneEngine::ParticleSystemRenderer;
  auto shader = HalvaneEngine::Shader::Find("Standard");
  auto meshParticles = a->AddComponent<ParticleSystemRenderer>();
  meshParticles->set_renderMode(ParticleSystemRenderMode::Mesh);
  meshParticles->set_sharedMaterial(System::MakeRef<HalvaneEngine::Material>(shader.get()));
  auto billboards = b->AddComponent<ParticleSystemRenderer>();
  billboards->set_sharedMaterial(System::MakeRef<HalvaneEngine::Material>(shader.get()));
  // A reference to the original material is taken before the flip, since afterwards the renderer
  // hands out its own instance and the original couldn't be reached through it.
  const System::Ref<HalvaneEngine::Material> sharedMesh = meshParticles->sharedMaterial();
  const int32_t flip = HalvaneEngine::Shader::PropertyToID(std::string("_Flip"));

  // root at z = 3 tilted 30 degrees down; a one unit ahead of it along its own z.
  Transform* r = root->transform();
  r->set_position(Vector3(1, 2, 3));
  r->set_rotation(HalvaneEngine::Quaternion::Euler(Vector3(30, 0, 0)));
  a->transform()->set_localPosition(Vector3(0, 0, 1));
  a->transform()->set_localRotation(HalvaneEngine::Quaternion::identity);
  const Vector3 forward = r->forward();
  const Vector3 up = r->up();
  // The mirror plane is z = 1, the second argument. A point's new z is 2 * 1 - z, so root goes
  // from 3 to -1, while directions only change the sign of their z.
  PublicTools::FlipParticleMeshWithAxisX(root.get(), 1.0f);

  EXPECT_TRUE(Near(r->position(), Vector3(1, 2, -1)));
  EXPECT_TRUE(Near(r->forward(), Vector3(forward.x, forward.y, -forward.z)));
  EXPECT_TRUE(Near(r->up(), Vector3(up.x, up.y, -up.z)));
  // a was carried by its parent to the mirror side first, then mirrored from there: back where it was.
  EXPECT_TRUE(Near(a->transform()->position(), Vector3(1, 2 + forward.y, 3 + forward.z)));
  EXPECT_EQ(meshParticles->sharedMaterial()->GetFloat(flip), -1.0f) << "the renderer's own material instance";
  EXPECT_EQ(sharedMesh->GetFloat(flip), 0.0f) << "the shared material is left alone";
  EXPECT_EQ(billboards->sharedMaterial()->GetFloat(flip), 0.0f) << "only mesh particles flip";
}


TEST_F(PublicToolsTest, CombinedMeshesArePlacedMarkedAndHidden) {
  auto triangle = Triangle(1);
  a->AddComponent<HalvaneEngine::MeshFilter>()->set_sharedMesh(triangle);
  auto aRenderer = a->AddComponent<HalvaneEngine::MeshRenderer>();
  b->AddComponent<HalvaneEngine::MeshFilter>()->set_sharedMesh(triangle);
  auto bRenderer = b->AddComponent<HalvaneEngine::MeshRenderer>();
  // a is only moved, b only scaled and turned, so each vertex check points at one part of the
  // placement. Both filters share one mesh, which is what makes the check on separate copies
  // meaningful.
  a->transform()->set_localPosition(Vector3(10, 0, 0));
  b->transform()->set_localScale(Vector3(2, 2, 2));
  b->transform()->set_localRotation(HalvaneEngine::Quaternion::Euler(Vector3(0, 0, 90)));

  const auto mesh = PublicTools::CombineMeshs({a, b});
  ASSERT_EQ(mesh->vertexCount(), 6);
  // The second mesh's indices are raised by the three vertices before it, so 0, 1, 2 becomes 3, 4,
  // 5.
  EXPECT_EQ(mesh->triangles(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(Near(mesh->vertices()[1], Vector3(11, 0, 0))) << "translated by its local position";
  // Scale is applied before rotation: (1, 0, 0) grows to (2, 0, 0) and a quarter turn about z
  // takes it to (0, 2, 0). In the same way (0, 1, 0) ends at (-2, 0, 0).
  EXPECT_TRUE(Near(mesh->vertices()[4], Vector3(0, 2, 0))) << "scaled and turned";
  EXPECT_TRUE(Near(mesh->vertices()[5], Vector3(-2, 0, 0)));
  ASSERT_EQ(mesh->tangents().size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mesh->tangents()[i].w, i < 3 ? 0.0f : 1.0f) << "source index of vertex " << i;
  EXPECT_TRUE(triangle->tangents().empty()) << "the marks go on each filter's own copy";
  EXPECT_FALSE(aRenderer->enabled());
  EXPECT_FALSE(bRenderer->enabled());

  // An object without a mesh is refused before any object is marked or hidden.
  aRenderer->set_enabled(true);
  auto plain = Make("plain", nullptr);
  auto own = a->GetComponent<HalvaneEngine::MeshFilter>()->sharedMesh();
  own->set_tangents({});
  // The bad object stands second, so a version that checked and changed objects one at a time
  // would already have touched a when it reached plain.
  EXPECT_THROW(PublicTools::CombineMeshs({a, plain}), System::ArgumentException);
  EXPECT_TRUE(aRenderer->enabled());
  EXPECT_TRUE(own->tangents().empty());
  EXPECT_EQ(PublicTools::CombineMeshs({})->vertexCount(), 0);
}

// Adds what the sprite combining needs: two sprites of different shape cut from one texture, a
// material that starts without a texture, and an empty container whose child count shows what a
// call left behind.
class CombineImageTest : public PublicToolsTest {
protected:
  void SetUp() override {
    PublicToolsTest::SetUp();
    texture = System::MakeRef<HalvaneEngine::Texture2D>(200, 100);
    wide = HalvaneEngine::Sprite::Create(texture.get(), HalvaneEngine::Rect(0, 0, 100, 50),
                                         HalvaneEngine::Vector2(0.5f, 0.5f));
    square = HalvaneEngine::Sprite::Create(texture.get(), HalvaneEngine::Rect(100, 0, 100, 100),
                                           HalvaneEngine::Vector2(0.5f, 0.5f));
    material = System::MakeRef<HalvaneEngine::Material>(HalvaneEngine::Shader::Find("Standard").get());
    container = Make("container", nullptr);
  }
  // The combined object's mesh, after checking where the object went and what it draws with.
  System::Ref<HalvaneEngine::Mesh> Check(const System::Ref<SceneObject>& go) {
    EXPECT_EQ(go->transform()->parent(), container->transform());
    EXPECT_EQ(go->GetComponent<HalvaneEngine::MeshRenderer>()->sharedMaterial(), material);
    // The material was made without a texture, so this one was set by the combining, taken from
    // the sprites.
    EXPECT_EQ(material->mainTexture().get(), texture.get());
    // The count comes after a tick because an object's removal may only take effect at the end of
    // the frame.
    Ticks(1);
    EXPECT_EQ(container->transform()->childCount(), 1) << "the placing object is gone";
    return go->GetComponent<HalvaneEngine::MeshFilter>()->sharedMesh();
  }
  // Each vertex of a sprite's quad, by corner: x and y of the mesh's bounds of that sprite's four vertices.
  static HalvaneEngine::Rect Extent(const HalvaneEngine::Mesh& mesh, int first) {
    // The bounds start inside out, so the first vertex replaces all four. The caller passes the
    // first vertex of a sprite, 4 * its index, and there must be four vertices from there on.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = first; i < first + 4; ++i) {
      const Vector3& v = mesh.vertices()[static_cast<size_t>(i)];
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    return HalvaneEngine::Rect(x0, y0, x1 - x0, y1 - y0);
  }
  System::Ref<HalvaneEngine::Texture2D> texture;
  System::Ref<HalvaneEngine::Sprite> wide, square;
  System::Ref<HalvaneEngine::Material> material;
  System::Ref<SceneObject> container;
};

TEST_F(CombineImageTest, SpritesStandAtTheirPositionsAndSizes) {
  // The offsets 0 and 4 used below hold only if a sprite is a plain quad, so that is checked
  // before anything is built on it.
  ASSERT_EQ(wide->vertices().size(), 4u);
  using HalvaneEngine::Vector2;
  auto go = PublicTools::CombineImage(container->transform(), material.get(), {wide, square},
                                      {Vector2(10, 20), Vector2(-30, 0)}, {Vector2(40, 10), Vector2(8, 8)});
  auto mesh = Check(go);
  ASSERT_EQ(mesh->vertexCount(), 8);
  // A position is the sprite's centre and the size replaces its pixel size: 10 - 40/2 = -10 and 20
  // - 10/2 = 15. The second is -30 - 8/2 = -34 and 0 - 8/2 = -4.
  EXPECT_EQ(Extent(*mesh, 0), HalvaneEngine::Rect(-10, 15, 40, 10));
  EXPECT_EQ(Extent(*mesh, 4), HalvaneEngine::Rect(-34, -4, 8, 8));
  EXPECT_EQ(mesh->triangles().size(), 12u);
  // Two quads have six indices each, so the second sprite's begin at the sixth. Their lowest value
  // must be 4, its first vertex in the joint mesh.
  EXPECT_EQ(*std::min_element(mesh->triangles().begin() + 6, mesh->triangles().end()), 4) << "re-indexed";
  EXPECT_EQ(mesh->uv().size(), 8u);
  EXPECT_TRUE(mesh->uv2().empty());
}

TEST_F(CombineImageTest, FrameGroupsAreMarkedInUv2) {
  using HalvaneEngine::Vector2;
  // The nested vector type is spelled out to choose the overload for groups. There is one position
  // and size for each group, not for each sprite, so three sprites go with two of each.
  auto go = PublicTools::CombineImage(container->transform(), material.get(),
                                      std::vector<std::vector<System::Ref<HalvaneEngine::Sprite>>>{{wide, square}, {square}},
                                      {Vector2(0, 0), Vector2(100, 0)}, {Vector2(20, 10), Vector2(4, 4)});
  auto mesh = Check(go);
  ASSERT_EQ(mesh->vertexCount(), 12);
  // For a group of several frames the mark is the frame's index and the number of frames, here (0,
  // 2) and (1, 2). A group of one gets (-1, 0), which can't be mistaken for a frame. The four
  // vertices of a quad share their mark, hence v / 4.
  const Vector2 marks[] = {Vector2(0, 2), Vector2(1, 2), Vector2(-1, 0)};
  for (int v = 0; v < 12; ++v) EXPECT_EQ(mesh->uv2()[static_cast<size_t>(v)], marks[v / 4]) << "vertex " << v;
  EXPECT_EQ(Extent(*mesh, 0), HalvaneEngine::Rect(-10, -5, 20, 10));
  EXPECT_EQ(Extent(*mesh, 4), HalvaneEngine::Rect(-10, -5, 20, 10)) << "every frame of a group at its size";
  EXPECT_EQ(Extent(*mesh, 8), HalvaneEngine::Rect(98, -2, 4, 4));
}

TEST_F(CombineImageTest, ImagesStandWhereTheyAreAtTheirSize) {
  // The RectTransform is asked for when the object is made, so that its transform is one from the
  // start and the cast below holds.
  auto holder = System::MakeRef<SceneObject>(
      "img", std::vector<const System::Type*>{System::TypeOf<HalvaneEngine::RectTransform>()});
  objects.push_back(holder);
  auto image = holder->AddComponent<HalvaneEngine::UI::Image>();
  image->set_sprite(wide);
  static_cast<HalvaneEngine::RectTransform*>(holder->transform())->set_sizeDelta(HalvaneEngine::Vector2(60, 40));
  holder->transform()->set_localPosition(Vector3(5, 6, 0));
  auto go = PublicTools::CombineImage(container->transform(), material.get(), {image});
  EXPECT_EQ(go->transform()->parent(), container->transform());
  auto mesh = go->GetComponent<HalvaneEngine::MeshFilter>()->sharedMesh();
  // The centre (5, 6) and the rect's 60 by 40 give a corner at (5 - 30, 6 - 20). The sprite's own
  // 100 by 50 pixels play no part.
  EXPECT_EQ(Extent(*mesh, 0), HalvaneEngine::Rect(-25, -14, 60, 40));
}

// The refused inputs are too few positions, no sprites, a null sprite, no material, an empty
// group, too few sizes and a null image. A null gives ArgumentNullException, a wrong count or an
// empty list ArgumentException.
TEST_F(CombineImageTest, BadListsAreRefusedBeforeAnythingIsMade) {
  using HalvaneEngine::Vector2;
  using Sprites = std::vector<System::Ref<HalvaneEngine::Sprite>>;
  using Groups = std::vector<Sprites>;
  Transform* c = container->transform();
  EXPECT_THROW(PublicTools::CombineImage(c, material.get(), Sprites{wide, square}, {Vector2()}, {Vector2(), Vector2()}),
               System::ArgumentException);
  EXPECT_THROW(PublicTools::CombineImage(c, material.get(), Sprites{}, {}, {}), System::ArgumentException);
  EXPECT_THROW(PublicTools::CombineImage(c, material.get(), Sprites{nullptr}, {Vector2()}, {Vector2()}),
               System::ArgumentNullException);
  EXPECT_THROW(PublicTools::CombineImage(c, nullptr, Sprites{wide}, {Vector2()}, {Vector2()}),
               System::ArgumentNullException);
  EXPECT_THROW(PublicTools::CombineImage(c, material.get(), Groups{{}, {wide}}, {Vector2(), Vector2()},
                                         {Vector2(), Vector2()}),
               System::ArgumentException);
  EXPECT_THROW(PublicTools::CombineImage(c, material.get(), Groups{{wide}, {square}}, {Vector2(), Vector2()},
                                         {Vector2()}),
               System::ArgumentException);
  EXPECT_THROW(PublicTools::CombineImage(c, material.get(), std::vector<System::Ref<HalvaneEngine::UI::Image>>{nullptr}),
               System::ArgumentNullException);
  // Checked once after all the calls: a placing object or a texture assignment left by any of them
  // would show here.
  EXPECT_EQ(c->childCount(), 0);
  EXPECT_FALSE(material->mainTexture());
}

// Adds a render texture with a known picture and a scratch folder. The colours differ from left to
// right and at the top row, so a copy that is shifted or upside down is noticed.
class RenderTextureTest : public PublicToolsTest {
protected:
  void SetUp() override {
    PublicToolsTest::SetUp();
    rt = System::MakeRef<HalvaneEngine::RenderTexture>(8, 8);
    // Left half red, right half blue; the top row green.
    rt->surface().Fill(HalvaneEngine::Rect(0, 0, 4, 8), HalvaneEngine::Color(1, 0, 0, 1));
    rt->surface().Fill(HalvaneEngine::Rect(4, 0, 4, 8), HalvaneEngine::Color(0, 0, 1, 1));
    // The green row is filled last because it overlaps both halves; filled earlier, it would be
    // painted over.
    rt->surface().Fill(HalvaneEngine::Rect(0, 7, 8, 1), HalvaneEngine::Color(0, 1, 0, 1));
    // The folder carries the test's name so that tests don't meet in one folder, and it is removed
    // first in case an earlier run stopped before its TearDown.
    dir = std::filesystem::path(::testing::TempDir()) /
          ("drune_png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // The active render texture is static state. It is cleared before the fixture's textures are
    // released, so it isn't carried into the next test.
    HalvaneEngine::RenderTexture::set_active(nullptr);
    std::filesystem::remove_all(dir);
    PublicToolsTest::TearDown();
  }
  // Reads the raw bytes; binary mode keeps line-end translation from changing them. A file that
  // can't be opened gives an empty vector, which then fails the caller's check.
  static std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  System::Ref<HalvaneEngine::RenderTexture> rt;
  std::filesystem::path dir;
};

TEST_F(RenderTextureTest, ARegionIsCopiedAndTheActiveTextureComesBack) {
  using HalvaneEngine::Color;
  auto other = System::MakeRef<HalvaneEngine::RenderTexture>(2, 2);
  // Runs once with no active texture and once with another one, because the copy has to put back
  // what was there before, not simply clear it.
  for (HalvaneEngine::RenderTexture* before : {static_cast<HalvaneEngine::RenderTexture*>(nullptr), other.get()}) {
    HalvaneEngine::RenderTexture::set_active(before);
    // The region covers x 2 to 5 and y 4 to 7 of the source. Copy pixel (0, 0) is source (2, 4),
    // red; (3, 0) is (5, 4), blue; (1, 3) is (3, 7), in the green row.
    auto copy = PublicTools::RenderTextureToTexture2D(4, 4, rt.get(), HalvaneEngine::Rect(2, 4, 4, 4), 0, 0);
    EXPECT_EQ(HalvaneEngine::RenderTexture::active(), before);
    EXPECT_EQ(copy->width(), 4);
    EXPECT_EQ(copy->format(), HalvaneEngine::TextureFormat::ARGB32);
    EXPECT_EQ(copy->mipmapCount(), 1);
    EXPECT_EQ(copy->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(copy->GetPixel(3, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(copy->GetPixel(1, 3), Color(0, 1, 0, 1)) << "row 3 of the copy is the source's top row";
  }
  auto shifted = PublicTools::RenderTextureToTexture2D(4, 4, rt.get(), HalvaneEngine::Rect(0, 0, 2, 2), 2, 2);
  EXPECT_EQ(shifted->GetPixel(2, 2), Color(1, 0, 0, 1)) << "read to the destination corner";
}

TEST_F(RenderTextureTest, PngFilesRoundTripAndReplaceTheOldFile) {
  // The block closes the stream, so the old content is on disk before the save replaces it.
  const std::filesystem::path target = dir / "shot.png";
  {
    std::ofstream old(target, std::ios::binary);
    old << "old";
  }
  PublicTools::SaveRenderTextureToPNG(8, 8, rt.get(), HalvaneEngine::Rect(0, 0, 8, 8), 0, 0, target.string());
  // LoadImage takes the size from the file, so starting at 1 by 1 shows that the width of 8 was
  // read back.
  auto back = System::MakeRef<HalvaneEngine::Texture2D>(1, 1);
  back->LoadImage(ReadFile(target));
  ASSERT_EQ(back->width(), 8);
  EXPECT_EQ(back->GetPixel(0, 0), HalvaneEngine::Color(1, 0, 0, 1));
  EXPECT_EQ(back->GetPixel(7, 0), HalvaneEngine::Color(0, 0, 1, 1));
  EXPECT_EQ(back->GetPixel(7, 7), HalvaneEngine::Color(0, 1, 0, 1));
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png.tmp"));
  // Exactly one entry remains, which also rules out a leftover under some other temporary name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(RenderTextureTest, AFailedWriteKeepsTheOldFile) {
  const std::filesystem::path target = dir / "keep.png";
  {
    std::ofstream old(target, std::ios::binary);
    old << "old";
  }
  // Where the temporary file would go there is a folder, so it cannot be made.
  std::filesystem::create_directory(dir / "keep.png.tmp");
  EXPECT_THROW(PublicTools::SaveRenderTextureToPNG(8, 8, rt.get(), HalvaneEngine::Rect(0, 0, 8, 8), 0, 0,
                                                   target.string()),
               System::IOException);
  // The old bytes survive because the new picture is written beside the target and only renamed
  // over it once complete.
  EXPECT_EQ(ReadFile(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_THROW(PublicTools::SaveRenderTextureToPNG(8, 8, rt.get(), HalvaneEngine::Rect(0, 0, 8, 8), 0, 0,
                                                   (dir / "missing" / "x.png").string()),
               System::IOException);
  // A folder in the way of the target: the rename fails and the temporary file is cleaned up.
  std::filesystem::create_directories(dir / "taken.png" / "inside");
  EXPECT_THROW(PublicTools::SaveRenderTextureToPNG(8, 8, rt.get(), HalvaneEngine::Rect(0, 0, 8, 8), 0, 0,
                                                   (dir / "taken.png").string()),
               System::IOException);
  EXPECT_FALSE(std::filesystem::exists(dir / "taken.png.tmp"));
  EXPECT_TRUE(std::filesystem::exists(dir / "taken.png" / "inside"));
  EXPECT_THROW(PublicTools::SaveRenderTextureToPNG(8, 8, rt.get(), HalvaneEngine::Rect(0, 0, 8, 8), 0, 0, ""),
               System::ArgumentException);
  // These calls leave by exception, so this shows that the active texture is put back on the
  // failing paths as well.
  EXPECT_EQ(HalvaneEngine::RenderTexture::active(), nullptr);
}

TEST_F(RenderTextureTest, EachCameraRendersOnceWithItsMaskAndGetsItsSettingsBack) {
  auto own = System::MakeRef<HalvaneEngine::RenderTexture>(4, 4);
  std::vector<System::Ref<HalvaneEngine::Camera>> cameras;
  for (const char* name : {"first", "second"}) {
    auto camera = Make(name, nullptr)->AddComponent<HalvaneEngine::Camera>();
    // Each camera clears to its own colour, so the colour left in the texture tells which one
    // rendered last. The mask of -1 has all bits set and differs from both capture masks, which
    // makes a missed restore visible.
    camera->set_clearFlags(HalvaneEngine::CameraClearFlags::SolidColor);
    camera->set_cullingMask(-1);
    cameras.push_back(camera);
  }
  // One camera has a target of its own and the other has none, so putting back a texture and
  // putting back null are both covered.
  cameras[0]->set_targetTexture(own.get());
  cameras[1]->set_backgroundColor(HalvaneEngine::Color(1, 1, 0, 1));
  HalvaneEngine::RenderLog::Clear();
  PublicTools::CaptureScreen(rt.get(), cameras, {1 << 3, 1 << 5});
  const auto& renders = HalvaneEngine::RenderLog::Renders();
  ASSERT_EQ(renders.size(), 2u);
  EXPECT_EQ(renders[0].camera, cameras[0].get());
  EXPECT_EQ(renders[0].target, rt.get());
  // The logged mask and target are those in force during the render, which the cameras no longer
  // show after the call has restored them.
  EXPECT_EQ(renders[0].cullingMask, 1 << 3);
  EXPECT_EQ(renders[1].cullingMask, 1 << 5);
  EXPECT_EQ(rt->surface().At(0, 0), HalvaneEngine::Color(1, 1, 0, 1)) << "the last camera cleared it last";
  EXPECT_EQ(cameras[0]->targetTexture(), own.get());
  EXPECT_EQ(cameras[1]->targetTexture(), nullptr);
  EXPECT_EQ(cameras[0]->cullingMask(), -1);

  HalvaneEngine::RenderLog::Clear();
  EXPECT_THROW(PublicTools::CaptureScreen(rt.get(), cameras, {1}), System::ArgumentException);
  // The null camera stands second, so an empty log proves that the whole list was checked before
  // the first camera rendered.
  EXPECT_THROW(PublicTools::CaptureScreen(rt.get(), {cameras[0], nullptr}, {1, 2}), System::ArgumentNullException);
  EXPECT_TRUE(HalvaneEngine::RenderLog::Renders().empty()) << "nothing renders when a camera or mask is missing";
}

}  // namespace
