// The effect components over frames: the arced flight, the direction pad, the light band, the delayed show, the
// water offsets, the mesh tint, the camera passes, and animation events on the bus (the receiver's registrations
// end with it).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/scene/AnimationEvents.h"
#include "display/scene/CameraEffect.h"
#include "display/scene/CameraHelpers.h"
#include "display/scene/EffectComponents.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "resources/SuperFunction.h"
#include "resources/SuperTween.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using System::MakeRef;
using System::Ref;

// Materials keep their values under integer ids, so the tests turn each property name into its id
// before reading or writing.
int32_t Id(const char* name) { return Shader::PropertyToID(std::string(name)); }

// Four frames a second, so frame times are exact in binary.
class EffectTest : public EngineTest::EngineFixture {
protected:
  // The frame rate, input, screen size, event bus and tween runner are shared by the whole
  // process. They are put into a known state here, after the base fixture is up, so one test's
  // listeners or pending calls do not reach the next.
  void SetUp() override {
    EngineFixture::SetUp();
    PlayerLoop::SetFrameRate(4);
    Input::Reset();
    Screen::SetSize(800, 600);
    superFunction::SuperFunction::ResetStatics();
    superTween::SuperTween::ResetStatics();
  }
  // Undone before the base fixture goes down. Listeners made by these tests capture the fixture or
  // its locals, so the bus must not keep them past this point.
  void TearDown() override {
    superTween::SuperTween::ResetStatics();
    superFunction::SuperFunction::ResetStatics();
    Input::Reset();
    PlayerLoop::SetFrameRate(30);
    EngineFixture::TearDown();
  }
  // Each call makes a separate material, so values set by one test object do not show up on
  // another.
  static Ref<Material> NewMaterial() { return MakeRef<Material>(Shader::Find("Unlit/Texture").get()); }
};

TEST_F(EffectTest, AFlightArcsAlongItsCurveAndEndsPastItsTime) {
  Ticks(1);
  auto shell = MakeRef<SceneObject>("Shell");
  auto renderer = shell->AddComponent<MeshRenderer>();
  auto flight = shell->AddComponent<BallisticControl>();
  flight->flyTime = 1;
  // The curve gives the height added to the straight line at each share of the flight: it climbs
  // to 2 halfway and ends at 1, not at 0.
  flight->curve = MakeRef<AnimationCurve>(std::vector<Keyframe>{{0, 0}, {0.5f, 2}, {1, 1}});
  int calls = 0;
  // Fly takes the start, the end and a callback. The renderer is hidden at once, so the shell is
  // not drawn at its old place before the first step.
  flight->Fly(Vector3(0, 0, 0), Vector3(8, 0, 0), [&] { ++calls; });
  EXPECT_FALSE(renderer->enabled()) << "hidden until its first moved frame";
  // Frames come every 0.25 s: t = 0.25, 0.5, 0.75, then exactly 1.
  const Vector3 expected[] = {{2, 1, 0}, {4, 2, 0}, {6, 1.5f, 0}, {8, 1, 0}};
  // x is 8 times t and y is the curve at t. At t = 0.25 that gives (2, 1), and at t = 0.75 it
  // gives (6, 1.5), halfway between the keys 2 and 1.
  for (const Vector3& at : expected) {
    Ticks(1);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(shell->transform()->position(), at);
    EXPECT_TRUE(IsAlive(shell)) << "t = 1 still moves";
  }
  // The last step went from (6, 1.5) to (8, 1), a difference of (2, -0.5), and the direction is
  // that difference normalised.
  EXPECT_TRUE(Vector3::ApproximatelyEquals(shell->transform()->forward(), Vector3(2, -0.5f, 0).normalized()))
      << "it points along its last step";
  EXPECT_EQ(calls, 0);
  // At t = 1.25 the flight time is exceeded: this frame calls back once and destroys the shell.
  // Ending at t = 1 instead would skip the frame that shows the end point.
  Ticks(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(IsAlive(shell));
}

TEST_F(EffectTest, AFlightOfNoTimeEndsAtOnceWithoutLosingItsPlace) {
  Ticks(1);
  auto shell = MakeRef<SceneObject>("Shell");
  auto flight = shell->AddComponent<BallisticControl>();
  // The flight time is left unset and no callback is given. Dividing elapsed time by a zero
  // duration would put a NaN into the position, and calling the empty callback would fail.
  flight->Fly(Vector3(0, 0, 0), Vector3(3, 0, 0), nullptr);
  Ticks(1);
  EXPECT_FALSE(IsAlive(shell));
  // The local Ref still holds the destroyed object, so its last position can be read.
  EXPECT_FALSE(std::isnan(shell->transform()->position().x));
}

// Builds a canvas with a square area and a pad whose announcements are collected as text. The pad
// stays inactive until the test activates it.
class ClickMoveTest : public EffectTest {
protected:
  void SetUp() override {
    EffectTest::SetUp();
    auto camObject = MakeRef<SceneObject>("Cam");
    camera = camObject->AddComponent<Camera>();
    canvasObject = MakeRef<SceneObject>("Canvas");
    // The canvas has the same size as the 800 x 600 screen, so one canvas unit is one pixel and
    // the two differ by an offset of (400, 300).
    canvasObject->AddComponent<RectTransform>()->set_sizeDelta(Vector2(800, 600));
    auto canvas = canvasObject->AddComponent<Canvas>();
    canvas->set_worldCamera(camera.get());
    // A 100 x 100 square centred on the canvas origin.
    auto area = MakeRef<SceneObject>("Area");
    auto areaRect = area->AddComponent<RectTransform>();
    // With false the area keeps its local values instead of its world place, which leaves it
    // centred on the canvas origin.
    areaRect->SetParent(canvasObject->transform(), false);
    areaRect->set_sizeDelta(Vector2(100, 100));
    pad = MakeRef<SceneObject>("Pad");
    // The pad must not wake before its canvas and rectangle are set below, because it works out
    // its click area from them.
    pad->SetActive(false);
    move = pad->AddComponent<ClickMove>();
    move->canvas = canvas;
    move->rect = Ref<RectTransform>(static_cast<RectTransform*>(areaRect.get()));
    // Each move is logged as the number of its direction and a semicolon, so a repeated or
    // unwanted message shows up in the string comparison.
    superFunction::SuperFunction::SuperFunctionCallBack1<ClickMove::Direction> onMove(
        [this](int32_t, ClickMove::Direction d) { log += std::to_string(static_cast<int>(d)) + ";"; });
    superFunction::SuperFunction::SuperFunctionCallBack0 onUp([this](int32_t) { log += "up;"; });
    // The listeners are tied to the pad's object, which is the object ClickMove announces on. The
    // fixture's TearDown resets the bus and so drops these callbacks, which hold this.
    superFunction::SuperFunction::Instance()->AddEventListener(pad.get(), ClickMove::MOVE, std::move(onMove));
    superFunction::SuperFunction::Instance()->AddEventListener(pad.get(), ClickMove::UP, std::move(onUp));
  }
  // A canvas point as a pointer position: the canvas spans the screen, centred.
  static Vector3 Screen(float x, float y) { return Vector3(x + 400, y + 300, 0); }
  Ref<Camera> camera;
  Ref<SceneObject> canvasObject, pad;
  Ref<ClickMove> move;
  std::string log;
};

TEST_F(ClickMoveTest, APressInsideTheAreaAnnouncesTheSideThePointerIsOn) {
  pad->SetActive(true);
  Ticks(1);
  // The area is expressed in canvas units around the origin: a size of 100 centred on 0 runs from
  // -50 to 50 on both axes.
  EXPECT_EQ(move->clickArea, Rect(-50, -50, 100, 100));
  // The canvas origin is the pixel (400, 300), inside the area, so the press that follows counts.
  Input::InjectMousePosition(Screen(0, 0));
  Input::InjectMouseButtonDown(0);
  Ticks(1);
  EXPECT_EQ(log, "") << "the press frame sends nothing";
  struct Case {
    float x, y;
    const char* expected;
  };
  // Once pressed, the pointer may leave the area. The side depends on the diagonals through the
  // centre: (10, 60) lies further up than sideways, so it counts as up, number 0.
  const Case cases[] = {{0, 200, "0;"}, {0, -200, "1;"}, {200, 0, "2;"}, {-200, 0, "3;"}, {10, 60, "0;"}};
  for (const Case& c : cases) {
    // A held press sends its direction every frame, so the log is emptied before each case to
    // leave one message per tick.
    log.clear();
    Input::InjectMousePosition(Screen(c.x, c.y));
    Ticks(1);
    EXPECT_EQ(log, c.expected) << c.x << "," << c.y;
  }
  log.clear();
  Input::InjectMouseButtonUp(0);
  // The first frame sends the release and the second shows that it is not sent again.
  Ticks(1);
  Ticks(1);
  EXPECT_EQ(log, "up;") << "one release, then quiet";
  EXPECT_FALSE(move->isDown);
}

TEST_F(ClickMoveTest, APressOutsideTheAreaIsIgnoredAndWithoutAnAreaAnyPressCounts) {
  pad->SetActive(true);
  Ticks(1);
  // x = 300 is far beyond the area's edge at 50. Nothing may be sent while the button is held, nor
  // when it is released.
  Input::InjectMousePosition(Screen(300, 0));
  Input::InjectMouseButtonDown(0);
  Ticks(2);
  EXPECT_EQ(log, "");
  Input::InjectMouseButtonUp(0);
  Ticks(1);
  EXPECT_EQ(log, "") << "no press, no release";

  // The click area was already worked out when the pad woke, so clearing the rectangle alone would
  // leave the old bounds in force.
  move->rect = nullptr;
  move->clickArea = Rect();
  Input::InjectMouseButtonDown(0);
  // The first frame takes the press and sends nothing, the second sends one direction. The pointer
  // is still at x = 300, but the side no longer depends on it.
  Ticks(2);
  EXPECT_EQ(log, "2;") << "an empty area leaves every product 0: RIGHT";
  move->set_enabled(false);
  EXPECT_FALSE(move->isDown) << "disabling ends the press";
}

TEST_F(EffectTest, TheLightBandRestartsForANewSpriteAndSweepsAfterItsDelay) {
  // The sprites are parts of one 256 x 128 texture, so offset and scale follow from each sprite's
  // rectangle. The numbers are powers of two, which lets the checks compare floats exactly.
  auto texture = MakeRef<Texture2D>(256, 128);
  auto first = Sprite::Create(texture.get(), Rect(64, 32, 64, 32), Vector2(0.5f, 0.5f));
  auto second = Sprite::Create(texture.get(), Rect(0, 0, 128, 64), Vector2(0.5f, 0.5f));
  auto shared = NewMaterial();
  auto holder = MakeRef<SceneObject>("Light");
  auto child = MakeRef<SceneObject>("Image");
  // The image sits on a child while the light band is added to the parent, so the component has to
  // find the image below itself.
  child->transform()->SetParent(holder->transform());
  auto image = child->AddComponent<UI::Image>();
  image->set_sprite(first);
  image->set_material(shared);
  auto light = holder->AddComponent<effect::LightningMove>();
  light->uMove = true;
  light->strongFix = 3;
  light->delay = 0.5f;
  Ticks(1);
  ASSERT_EQ(light->image.get(), image.get());
  // Held for the rest of the test, so that the checks after the sprite change also show that the
  // same copy is still in use.
  Ref<Material> own = image->material();
  EXPECT_NE(own.get(), shared.get()) << "the image works on its own copy";
  EXPECT_FALSE(shared->values().floats.count(Id("_UOffset")));
  EXPECT_EQ(own->GetFloat(Id("_StrongFix")), 3);
  EXPECT_EQ(own->GetFloat(Id("_UFix")), 0.5f);
  // The sprite starts at (64, 32), and 64 / 256 and 32 / 128 both give 0.25. The V scale is 128 /
  // 32 = 4 and is not halved, because the band moves along U.
  EXPECT_EQ(own->GetFloat(Id("_UOffset")), 0.25f);
  EXPECT_EQ(own->GetFloat(Id("_VOffset")), 0.25f);
  EXPECT_EQ(own->GetFloat(Id("_UScale")), 2.0f) << "256 / 64, halved along U";
  EXPECT_EQ(own->GetFloat(Id("_VScale")), 4.0f);

  // The same sprite again computes nothing.
  own->SetFloat(Id("_UOffset"), 9);
  Ticks(1);
  // 9 is a marker that no sprite here would produce. Had the values been worked out again, 0.25
  // would be back in its place.
  EXPECT_EQ(own->GetFloat(Id("_UOffset")), 9);

  // The first sweep once the time passes the delay (0.5 s): the band then falls by 0.25 a frame.
  while (!light->isMoving) Ticks(1);
  EXPECT_GT(Time::time(), 0.5f);
  // One frame of 0.25 s moves the band from 0.5 to 0.25.
  Ticks(1);
  EXPECT_EQ(own->GetFloat(Id("_UFix")), 0.25f);
  // The band passes 0, -0.25 and -0.5 and reaches -0.75. Exactly -0.5 does not end the sweep, as
  // the value has to fall below it, so the fourth frame is needed.
  Ticks(4);
  EXPECT_EQ(light->fix, -0.75f);
  EXPECT_FALSE(light->isMoving) << "below -0.5 it waits again";
  // The next delay counts from the end of this sweep, not from the start of it.
  EXPECT_EQ(light->waitStartTime, Time::time());

  // A different sprite puts the band back from -0.75 to its start at 0.5 and works out new values:
  // this one begins at 0, and 256 / 128 = 2 is halved to 1 along U while 128 / 64 = 2 stays along
  // V.
  image->set_sprite(second);
  Ticks(1);
  EXPECT_EQ(light->fix, 0.5f);
  EXPECT_EQ(own->GetFloat(Id("_UOffset")), 0);
  EXPECT_EQ(own->GetFloat(Id("_UScale")), 1.0f);
  EXPECT_EQ(own->GetFloat(Id("_VScale")), 2.0f);
}

TEST_F(EffectTest, ADelayedShowShowsOnceAndADestroyedOneNeverDoes) {
  auto shown = MakeRef<SceneObject>("Shown");
  auto show = shown->AddComponent<effect::DelayShow>();
  show->delayTime = 0.5f;
  auto gone = MakeRef<SceneObject>("Gone");
  gone->AddComponent<effect::DelayShow>()->delayTime = 0.5f;
  Ticks(1);
  // The component hides its own object in the first frame, so the later showing has to come from
  // the tween runner and not from the object's own updates.
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_FALSE(gone->activeSelf());
  // The index identifies the pending delayed call. -1 means that none is pending, and it has to
  // return to that once the call has run, or destruction would try to cancel a finished call.
  EXPECT_NE(show->index, -1);
  auto runner = superTween::SuperTween::Instance()->script;
  EXPECT_EQ(runner->Count(), 2u);
  // Destroying the object while its call is pending must cancel that call, otherwise the runner
  // would later try to show an object that is gone.
  EngineObject::DestroyImmediate(gone.get());
  EXPECT_EQ(runner->Count(), 1u) << "the destroyed one's call is cancelled";
  // Two frames bring the elapsed time to exactly 0.5 s, which is not yet past the delay. The third
  // brings it to 0.75 s and the object appears.
  Ticks(2);
  EXPECT_FALSE(shown->activeSelf()) << "0.5 s have not been exceeded yet";
  Ticks(1);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_EQ(show->index, -1);
  EXPECT_EQ(runner->Count(), 0u);
  EngineObject::DestroyImmediate(shown.get());  // nothing pending: nothing to cancel
}

TEST_F(EffectTest, WaterOffsetsStayWithinHalfAUnit) {
  // Long frames let 400 ticks cover about 800 seconds, enough for the unwrapped offsets to grow
  // far past one unit.
  PlayerLoop::SetFrameRate(0.5);  // two seconds a frame
  auto material = NewMaterial();
  // WaveSpeed is written without the leading underscore the other names have. The id comes from
  // the exact text, so adding one would set a different property. Speeds of both signs test both
  // ends of the range.
  material->SetVector(Id("WaveSpeed"), Vector4(19, 9, -16, -7));
  material->SetFloat(Id("_WaveScale"), 0.118f);
  auto pond = MakeRef<SceneObject>("Pond");
  auto water = pond->AddComponent<effect::Water>();
  // Water writes its results into this very material, without a copy, so the test can read them
  // from it directly.
  water->material = material;
  for (int frame = 0; frame < 400; ++frame) {
    Ticks(1);
    const Vector4 offset = material->GetVector(Id("_WaveOffset"));
    for (int i = 0; i < 4; ++i) {
      ASSERT_GE(offset[i], -0.5f) << frame;
      ASSERT_LE(offset[i], 0.5f) << frame;
    }
  }
  const float s = 0.118f;
  // The single scale is spread over four components, with factors 1, 1, 0.4 and 0.45.
  EXPECT_EQ(material->GetVector(Id("_WaveScale4")), Vector4(s, s, s * 0.4f, s * 0.45f));
  const double t = static_cast<double>(Time::timeSinceLevelLoad()) / 20.0;
  // The remainder is taken to the nearest whole number, which is why it can be negative and stays
  // within half a unit. At 800 s, t is 40 and 2.242 * 40 = 89.68; less 90 that gives -0.32.
  EXPECT_FLOAT_EQ(material->GetVector(Id("_WaveOffset")).x,
                  static_cast<float>(std::remainder(static_cast<double>(19 * s) * t, 1.0)));
}

TEST_F(EffectTest, AMeshTintColoursEveryVertexOfItsOwnMesh) {
  auto cube = Mesh::Primitive(3);
  auto box = MakeRef<SceneObject>("Box");
  // The filter has its mesh before the tint is added, as the tint makes its own copy from it and
  // that copy is checked straight away.
  box->AddComponent<MeshFilter>()->set_sharedMesh(cube);
  auto tint = box->AddComponent<MeshColorControl>();
  ASSERT_TRUE(tint->mesh);
  EXPECT_NE(tint->mesh.get(), cube.get());
  // The list starts white, with one entry per vertex, while GetColor still reports transparent
  // black. The two agree once SetColor has been called.
  EXPECT_EQ(tint->colorList, std::vector<Color>(static_cast<size_t>(cube->vertexCount()), Color(1, 1, 1, 1)));
  EXPECT_EQ(tint->GetColor(), Color(0, 0, 0, 0));
  tint->SetColor(Color(1, 0, 0, 0.5f));
  EXPECT_EQ(tint->GetColor(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(tint->mesh->colors(), std::vector<Color>(static_cast<size_t>(cube->vertexCount()), Color(1, 0, 0, 0.5f)));
  EXPECT_TRUE(cube->colors().empty()) << "the shared mesh keeps its colours";

  // Without a mesh filter there is nothing to tint, yet the colour is still accepted and
  // remembered.
  auto bare = MakeRef<SceneObject>("Bare")->AddComponent<MeshColorControl>();
  bare->SetColor(Color(0, 1, 0, 1));
  EXPECT_EQ(bare->GetColor(), Color(0, 1, 0, 1));
  // A mesh takes one colour per vertex, so a list of a single colour is refused. The tint
  // therefore has to size its list by the vertex count.
  EXPECT_THROW(cube->set_colors({Color(1, 1, 1, 1)}), System::ArgumentException);
}

TEST_F(EffectTest, CameraPassesDrawToTheScreenThroughTheirMaterials) {
  auto camObject = MakeRef<SceneObject>("Cam");
  auto camera = camObject->AddComponent<Camera>();
  auto shared = NewMaterial();
  // The pass copies its material when it wakes. Adding it to an inactive object leaves time to set
  // the material first.
  camObject->SetActive(false);
  auto pass = camObject->AddComponent<cameraEffect::CameraEffect>();
  pass->material = shared;
  camObject->SetActive(true);
  ASSERT_TRUE(pass->material);
  EXPECT_NE(pass->material.get(), shared.get()) << "a copy made when it wakes";

  // On the 800 x 600 screen this is 200 / 800 and 150 / 600, so the centre becomes (0.25, 0.25)
  // once the button is held.
  Input::InjectMousePosition(Vector3(200, 150, 0));
  Ticks(1);
  EXPECT_FALSE(pass->material->values().vectors.count(Id("_Center"))) << "only while the button is held";
  Input::InjectMouseButtonDown(0);
  Ticks(1);
  EXPECT_EQ(pass->material->GetVector(Id("_Center")), Vector4(0.25f, 0.25f, 0, 0));
  // The centre goes to the pass's own copy, so other users of the shared material do not see it.
  EXPECT_FALSE(shared->values().vectors.count(Id("_Center")));

  RenderLog::Clear();
  auto target = MakeRef<RenderTexture>(8, 8, 0);
  // With a target set, the camera's picture is in that texture, and the pass has to use it as the
  // source of its single copy.
  camera->set_targetTexture(target.get());
  camera->Render();
  ASSERT_EQ(RenderLog::Blits().size(), 1u);
  EXPECT_EQ(RenderLog::Blits()[0].source, target.get());
  EXPECT_EQ(RenderLog::Blits()[0].destination, nullptr) << "straight to the screen";
  EXPECT_EQ(RenderLog::Blits()[0].material, pass->material.get());

  // The outline pass: its own material of the outline shader, a transparent clear and a depth texture.
  ShaderDescription outline;
  outline.name = MeshOutlineCameraScript::kShaderName;
  // The outline pass builds its material from a shader looked up by this name, so the shader has
  // to be registered before the pass wakes.
  Shader::Register(outline);
  camObject->SetActive(false);
  auto outlinePass = camObject->AddComponent<MeshOutlineCameraScript>();
  // The first pass is switched off so that the one copy recorded below can come from the outline
  // pass alone.
  pass->set_enabled(false);
  camObject->SetActive(true);
  Ticks(1);
  ASSERT_TRUE(outlinePass->mat);
  EXPECT_EQ(outlinePass->mat->shader()->name(), MeshOutlineCameraScript::kShaderName);
  EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
  EXPECT_EQ(camera->backgroundColor(), Color(0, 0, 0, 0));
  // The outline pass changes the camera itself: it clears to a fully transparent colour and asks
  // for depth.
  EXPECT_EQ(camera->depthTextureMode(), DepthTextureMode::Depth);
  RenderLog::Clear();
  camera->Render();
  ASSERT_EQ(RenderLog::Blits().size(), 1u);
  EXPECT_EQ(RenderLog::Blits()[0].material, outlinePass->mat.get());
  EXPECT_EQ(RenderLog::Blits()[0].destination, nullptr);
}

TEST_F(EffectTest, ACameraPassWithoutAMaterialCopiesPlainly) {
  auto camObject = MakeRef<SceneObject>("Cam");
  auto camera = camObject->AddComponent<Camera>();
  auto pass = camObject->AddComponent<cameraEffect::CameraEffect>();
  // Holding the button takes the path that would write the pointer's place into the material,
  // which has to cope with there being none.
  Input::InjectMouseButtonDown(0);
  Ticks(1);
  RenderLog::Clear();
  camera->Render();
  ASSERT_EQ(RenderLog::Blits().size(), 1u);
  // The copy still takes place, with no material, so a pass that lacks one does not leave the
  // screen without the camera's picture.
  EXPECT_EQ(RenderLog::Blits()[0].material, nullptr);
}

// Events are sent on the source object, a receiver listens there, and the triggers it sets are
// read back from the animator on the model.
class AnimationEventsTest : public EffectTest {
protected:
  void SetUp() override {
    EffectTest::SetUp();
    model = MakeRef<SceneObject>("Model");
    animator = model->AddComponent<Animator>();
    // The controller has three triggers but no transition that uses them, so a trigger that was
    // set stays set until something resets it and GetBool can read it.
    animator->set_runtimeAnimatorController(RuntimeAnimatorController::FromJson("c", R"({
      "clips": ["idle"],
      "parameters": [{"name": "attack", "type": "trigger"}, {"name": "hurt", "type": "trigger"},
                     {"name": "other", "type": "trigger"}],
      "layers": [{"states": [{"name": "Idle", "clip": "idle"}]}]})"));
    source = MakeRef<SceneObject>("Source");
  }
  // A receiver on its own object, woken once its settings are in.
  Ref<AnimationEventReceiver> Receiver(std::vector<EventToTrigger> binders) {
    auto holder = MakeRef<SceneObject>("Receiver");
    // The receiver registers its listeners when it wakes, so the holder stays inactive until the
    // animator, target and binders are set.
    holder->SetActive(false);
    auto receiver = holder->AddComponent<AnimationEventReceiver>();
    receiver->animator = animator;
    receiver->target = source;
    receiver->binders = std::move(binders);
    holder->SetActive(true);
    return receiver;
  }
  // The result tells whether a listener heard the event, which lets the tests show that a
  // registration has ended.
  bool Dispatch(const char* name) { return superFunction::SuperFunction::Instance()->DispatchEvent(source.get(), name); }
  Ref<SceneObject> model, source;
  Ref<Animator> animator;
};

TEST_F(AnimationEventsTest, BusEventsSetTriggersAndOnlyTheLaterBinderOfAnEventStays) {
  auto receiver = Receiver({{"hit", "attack"}, {"hit", "hurt"}, {"rest", "other"}});
  // Set beforehand to show that handling an event clears the triggers of all the receiver's
  // binders, not just those bound to that event.
  animator->SetTrigger(std::string("other"));
  // Both binders of hit run in order, and each resets the triggers before it sets its own. The
  // first sets attack, then the second clears it and sets hurt.
  EXPECT_TRUE(Dispatch("hit"));
  EXPECT_FALSE(animator->GetBool(std::string("attack"))) << "reset by the later binder";
  EXPECT_TRUE(animator->GetBool(std::string("hurt")));
  EXPECT_FALSE(animator->GetBool(std::string("other"))) << "every binder's trigger is reset first";
  EXPECT_TRUE(Dispatch("rest"));
  EXPECT_TRUE(animator->GetBool(std::string("other")));
  EXPECT_FALSE(animator->GetBool(std::string("hurt")));
  EXPECT_FALSE(Dispatch("unbound"));
}

TEST_F(AnimationEventsTest, ADestroyedReceiverLeavesNoListenerBehind) {
  auto receiver = Receiver({{"hit", "attack"}});
  // Both receivers listen for the same event on the same target, so ending the first must remove
  // its own listener and leave the other's in place.
  auto kept = Receiver({{"hit", "hurt"}});
  EngineObject::DestroyImmediate(receiver->sceneObject());
  EXPECT_TRUE(Dispatch("hit"));
  EXPECT_FALSE(animator->GetBool(std::string("attack")));
  EXPECT_TRUE(animator->GetBool(std::string("hurt")));
  // This destroys the component alone and leaves its object alive, unlike the first receiver,
  // which went with its object. Both ways have to end the registration.
  EngineObject::DestroyImmediate(kept.get());
  EXPECT_FALSE(Dispatch("hit")) << "no listener is left on the target";
  // The target going first drops the listeners itself; the receiver's end then finds nothing to remove.
  auto late = Receiver({{"hit", "attack"}});
  EngineObject::DestroyImmediate(source.get());
  EngineObject::DestroyImmediate(late->sceneObject());
}

TEST_F(AnimationEventsTest, AnimationEventTargetsAreFoundByName) {
  auto dispatcher = model->AddComponent<AnimationEventDispatcher>();
  int heard = 0;
  superFunction::SuperFunction::Instance()->AddEventListener(
      model.get(), "shake", superFunction::SuperFunction::SuperFunctionCallBack0([&](int32_t) { ++heard; }));
  // Called directly first, to show that the method passes its text on as the event name, sent on
  // the object that carries the dispatcher.
  dispatcher->Dispatcher("shake");
  EXPECT_EQ(heard, 1);

  // A clip's event with a string reaches the bus as that event on the animated object.
  auto clip = AnimationClip::FromJson("shakeClip", R"({"length": 1,
      "events": [{"time": 0.5, "function": "Dispatcher", "string": "shake"}]})");
  auto anim = model->AddComponent<Animation>();
  anim->AddClip(clip.get(), "shakeClip");
  anim->Play("shakeClip");
  // Eight frames are two seconds, twice the clip's length, yet the count rises by just one: the
  // clip plays through once and its event at 0.5 s fires once.
  Ticks(8);
  EXPECT_EQ(heard, 2);

  auto bind = model->AddComponent<AnimationBindCamera>();
  // Animation clips refer to these methods by text, so renaming one breaks the clips without a
  // compile error. The result tells whether the name was found.
  EXPECT_TRUE(bind->CallMethodByName("BindCamera"));
  EXPECT_TRUE(bind->CallMethodByName("UnbindCamera"));
  auto self = model->AddComponent<AnimatorDisableSelf>();
  EXPECT_TRUE(self->CallMethodByName("DisableSelf"));
  // The call switches off the whole object that carries the component, not just the animator, so
  // this check comes last.
  EXPECT_FALSE(model->activeSelf());
}

}  // namespace
