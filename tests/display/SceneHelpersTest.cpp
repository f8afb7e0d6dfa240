// Followers along a recorded path (exact points, short paths, recycling) and the swipe detector's 80- and
// 81-pixel swipes, its shared switch and its fresh start after the holder is gone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "display/scene/CameraControl.h"
#include "display/scene/CameraHelpers.h"
#include "display/scene/Follow2D.h"
#include "display/scene/Registration.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/system/Exception.h"
#include "display/scene/ScreenSlider.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "resources/SuperFunction.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;

class Follow2DTest : public ::testing::Test {
protected:
  void SetUp() override {
    f.Init(Vector2(0, 0), 2, 1.0f, [this](int32_t i, Vector2 p, int32_t dir) {
      std::ostringstream s;
      s << i << "@" << p.x << "," << p.y << "d" << dir << ";";
      log += s.str();
    });
  }
  // Moves the head to (x, 0) and records the point there.
  void Record(float x, int32_t dir) {
    f.SetPos(Vector2(x, 0));
    f.AddPathPoint(dir);
  }
  // Record also goes through SetPos and can leave reports behind, so the log is cleared first and
  // the result holds this one move's reports.
  std::string Move(float x) {
    log.clear();
    f.SetPos(Vector2(x, 0));
    return log;
  }
  Follow2D f;
  std::string log;
};

TEST_F(Follow2DTest, FollowersStandAlongThePathBehindTheHead) {
  Record(0, 1);
  Record(1, 2);
  Record(2, 3);
  // Follower 0 stands at 2.5 - 1 = 1.5, between the points at 1 and 2, and takes the older one's
  // direction, 2. Follower 1 at 0.5 takes direction 1 from the point at 0 in the same way.
  EXPECT_EQ(Move(2.5f), "0@1.5,0d2;1@0.5,0d1;");
  // Exactly on a recorded point: that point, with the next older point's direction.
  EXPECT_EQ(Move(3), "0@2,0d2;1@1,0d1;");
  // Follower 1 stands on the point at 1 but reads its direction from the point at 0, so neither
  // may go to the pool.
  EXPECT_TRUE(f.pool.empty()) << "the oldest point is still needed";
  f.SetNum(1);
  // The remaining follower stands at 2.5, past the newest point at 2, and takes that point's
  // direction. The points at 1 and 0 now lie behind it and become the two spare nodes.
  EXPECT_EQ(Move(3.5f), "0@2.5,0d3;");
  EXPECT_EQ(f.path.size(), 1u) << "points behind the last follower are recycled";
  EXPECT_EQ(f.pool.size(), 2u);
  Record(3.5f, 4);
  EXPECT_EQ(f.pool.size(), 1u) << "a new point takes a spare node";
  EXPECT_EQ(f.path.back().dir, 4);
  EXPECT_EQ(f.path.back().pos, Vector2(3.5f, 0));
}

TEST_F(Follow2DTest, ShortPathsReportOnlyTheFollowersThatFit) {
  f.SetNum(3);
  Record(0, 1);
  // At 1 the follower would stand on the only point, with no older one to give a direction. At 1.5
  // it lies between that point and the head; followers 1 and 2 would still need path from before
  // the start.
  EXPECT_EQ(Move(1), "") << "a follower on the oldest point is not reported";
  EXPECT_EQ(Move(1.5f), "0@0.5,0d1;");
  EXPECT_EQ(f.path.size(), 1u);
  EXPECT_TRUE(f.pool.empty()) << "nothing is recycled while followers are missing";
  f.SetNum(0);
  EXPECT_TRUE(f.path.empty());
  EXPECT_EQ(f.pool.size(), 1u);
  f.AddPathPoint(9);
  EXPECT_TRUE(f.path.empty()) << "no followers, no recording";
}

TEST_F(Follow2DTest, WithoutACallbackNothingIsReportedAndThePathIsStillKept) {
  // A second Init replaces the logging callback of SetUp. Trimming must work without it: the one
  // follower stands at 2.5, so only the point at 2 stays.
  f.Init(Vector2(0, 0), 1, 1.0f, nullptr);
  Record(0, 1);
  Record(1, 2);
  Record(2, 3);
  f.SetPos(Vector2(3.5f, 0));
  EXPECT_EQ(log, "");
  EXPECT_EQ(f.path.size(), 1u);
}

class ScreenSliderTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    superFunction::SuperFunction::ResetStatics();
    screenSlider::ScreenSlider::ResetStatics();
    HalvaneEngine::Input::InjectMousePosition(Vector3(100, 100, 0));
    slider = screenSlider::ScreenSlider::Instance();
    Listen();
    Ticks(1);
  }
  void TearDown() override {
    screenSlider::ScreenSlider::ResetStatics();
    superFunction::SuperFunction::ResetStatics();
    EngineFixture::TearDown();
  }
  // Events are bound to the slider's scene object, so a slider made later on another object would
  // need its own listener.
  void Listen() {
    superFunction::SuperFunction::SuperFunctionCallBack1<screenSlider::SliderDirection> callBack(
        [this](int32_t, screenSlider::SliderDirection d) { log += std::to_string(static_cast<int>(d)) + ";"; });
    superFunction::SuperFunction::Instance()->AddEventListener(
        slider->sceneObject(), screenSlider::ScreenSlider::SCREEN_SLIDER_EVENT, std::move(callBack));
  }
  // Press and release get a tick each, so the slider sees them in separate frames. The pointer
  // also drops from y 300 to 10, which must not affect the result because only x counts.
  void Swipe(float from, float to) {
    HalvaneEngine::Input::InjectMousePosition(Vector3(from, 300, 0));
    HalvaneEngine::Input::InjectMouseButtonDown(0);
    Ticks(1);
    HalvaneEngine::Input::InjectMousePosition(Vector3(to, 10, 0));
    HalvaneEngine::Input::InjectMouseButtonUp(0);
    Ticks(1);
  }
  screenSlider::ScreenSlider* slider = nullptr;
  std::string log;
};

TEST_F(ScreenSliderTest, SwipesBeyondEightyPixelsAreAnnounced) {
  struct Case {
    float from, to;
    const char* expected;
  };
  // A distance of exactly 80 is still no swipe in either direction. 100 to 181 is +81 and gives
  // direction 0; 300 to 219 is -81 and gives direction 1.
  const Case cases[] = {
      {100, 180, ""}, {100, 181, "0;"}, {300, 220, ""}, {300, 219, "1;"}, {0, 500, "0;"},
  };
  for (const Case& c : cases) {
    log.clear();
    Swipe(c.from, c.to);
    EXPECT_EQ(log, c.expected) << c.from << " -> " << c.to;
  }
}

TEST_F(ScreenSliderTest, TheSwitchCountsAndAFreshSliderStartsOn) {
  EXPECT_TRUE(slider->isOpen());
  slider->set_isOpen(false);
  slider->set_isOpen(false);
  slider->set_isOpen(true);
  EXPECT_FALSE(slider->isOpen()) << "two offs need two ons";
  slider->set_isOpen(true);
  // Leaves 100 as the remembered press without announcing anything. The later release at 181 is
  // then +81 and logs "0;"; measured from the ignored press at 400 it would be -219 and log "1;".
  Swipe(100, 100);
  // A press while off leaves the earlier press's x: the release after switching on is measured from 100.
  slider->set_isOpen(false);
  HalvaneEngine::Input::InjectMousePosition(Vector3(400, 0, 0));
  HalvaneEngine::Input::InjectMouseButtonDown(0);
  Ticks(1);
  slider->set_isOpen(true);
  log.clear();
  HalvaneEngine::Input::InjectMousePosition(Vector3(181, 0, 0));
  HalvaneEngine::Input::InjectMouseButtonUp(0);
  Ticks(1);
  EXPECT_EQ(log, "0;");

  // The old pointer must not be used after this, so the fixture's slider is fetched again at once.
  HalvaneEngine::EngineObject::DestroyImmediate(slider->sceneObject());
  slider = screenSlider::ScreenSlider::Instance();
  ASSERT_TRUE(HalvaneEngine::IsAlive(slider));
  EXPECT_TRUE(slider->isOpen());
  EXPECT_EQ(slider->sceneObject()->name(), "ScreenSliderGameObject");
}

class CameraHelpersTest : public EngineTest::EngineFixture {
protected:
  // The callbacks given to Init capture a test's local log by reference, so the statics are reset
  // before another test can bind a camera.
  void TearDown() override {
    AnimationBindCamera::ResetStatics();
    EngineFixture::TearDown();
  }
};

TEST_F(CameraHelpersTest, LookAtFacesItsTargetAfterTheFrame) {
  auto eye = System::MakeRef<HalvaneEngine::SceneObject>("Eye");
  auto look = eye->AddComponent<LookAt>();
  auto target = System::MakeRef<HalvaneEngine::SceneObject>("Target");
  target->transform()->set_position(Vector3(10, 0, 0));
  Ticks(1);
  EXPECT_EQ(eye->transform()->forward(), Vector3(0, 0, 1)) << "without a target nothing turns";
  look->target = System::Ref<HalvaneEngine::Transform>(target->transform());
  Ticks(1);
  EXPECT_TRUE(Vector3::ApproximatelyEquals(eye->transform()->forward(), Vector3(1, 0, 0)));
}

TEST_F(CameraHelpersTest, AnAnimationTakesTheMainCameraAndGivesItBack) {
  auto rig = System::MakeRef<HalvaneEngine::SceneObject>("Rig");
  auto camObject = System::MakeRef<HalvaneEngine::SceneObject>("Cam");
  camObject->set_tag("MainCamera");
  camObject->AddComponent<HalvaneEngine::Camera>();
  camObject->transform()->SetParent(rig->transform(), false);
  camObject->transform()->set_localPosition(Vector3(1, 2, 3));
  auto holder = System::MakeRef<HalvaneEngine::SceneObject>("Holder");
  holder->transform()->set_position(Vector3(50, 0, 0));
  auto bind = holder->AddComponent<AnimationBindCamera>();
  std::string log;
  bind->BindCamera();  // no callbacks yet
  bind->UnbindCamera();
  AnimationBindCamera::Init([&] { log += "bind;"; }, [&] { log += "unbind;"; });
  bind->BindCamera();
  EXPECT_EQ(camObject->transform()->parent(), holder->transform());
  // Binding also clears the local offset (1, 2, 3), which puts the camera exactly on the holder.
  // Unbinding has to bring back both the old parent and that offset.
  EXPECT_EQ(camObject->transform()->position(), Vector3(50, 0, 0));
  bind->UnbindCamera();
  EXPECT_EQ(camObject->transform()->parent(), rig->transform());
  EXPECT_EQ(camObject->transform()->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(log, "bind;unbind;");
}

TEST_F(CameraHelpersTest, OrbitDragStopsAtItsLimitAndTheWheelZoomsEvenWithAlt) {
  using HalvaneEngine::Input;
  Input::Reset();
  auto pivot = System::MakeRef<HalvaneEngine::SceneObject>("Pivot");
  auto cam = System::MakeRef<HalvaneEngine::SceneObject>("Cam");
  cam->transform()->set_position(Vector3(0, 0, -10));
  auto orbit = pivot->AddComponent<CameraControl>();
  // The control is switched off while its fields are filled, because switching it on is what
  // measures the distance: from z -10 to the pivot at 0 gives 10.
  orbit->set_enabled(false);
  orbit->renderCamera = System::Ref<HalvaneEngine::Transform>(cam->transform());
  orbit->target = System::Ref<HalvaneEngine::Transform>(pivot->transform());
  orbit->xAngle = 30;
  orbit->set_enabled(true);
  EXPECT_FLOAT_EQ(orbit->distance, 10);
  // Euler angles can come back as 0 to 360, so a tilt of -10 would read 350; this maps it back to
  // a signed angle.
  auto xAngle = [&] {
    float x = pivot->transform()->localEulerAngles().x;
    return x > 180 ? x - 360 : x;
  };
  // A held button without a touch turns nothing.
  Input::InjectMouseButtonDown(0);
  Ticks(1);
  EXPECT_NEAR(xAngle(), 0, 1e-3f);
  Input::InjectTouchBegan(0, Vector2(100, 100));
  Ticks(1);
  Input::InjectTouchMoved(0, Vector2(100, 200));
  Ticks(1);
  EXPECT_NEAR(xAngle(), 30, 1e-3f) << "a long drag stops at the limit";
  // Ten pixels back take the angle from 30 to 10. If the overshoot of the long drag had been kept,
  // the angle would still sit at the limit here.
  Input::InjectTouchMoved(0, Vector2(100, 190));
  Ticks(1);
  EXPECT_NEAR(xAngle(), 10, 1e-3f) << "dragging back moves at once";
  EXPECT_NEAR(Vector3::Distance(cam->transform()->position(), Vector3(0, 0, 0)), 10, 1e-3f);

  Input::InjectKeyDown(HalvaneEngine::KeyCode::LeftAlt);
  // The touch moves another 40 pixels in the same frame as the scroll, so one tick shows that Alt
  // blocks the turn but not the zoom from 10 to 9.9.
  Input::InjectTouchMoved(0, Vector2(100, 150));
  Input::InjectScroll(Vector2(0, 1));
  Ticks(1);
  EXPECT_NEAR(xAngle(), 10, 1e-3f) << "Alt holds the angle";
  EXPECT_FLOAT_EQ(orbit->distance, 9.9f);
  EXPECT_NEAR(Vector3::Distance(cam->transform()->position(), Vector3(0, 0, 0)), 9.9f, 1e-3f);
}

// Resolves object paths among the roots by name.
class RootsContext : public HalvaneEngine::SceneReadContext {
public:
  // Throws instead of returning null, which the "Nowhere" case relies on. The pointer does not own
  // the object; the test's own reference keeps it alive.
  HalvaneEngine::SceneObject* FindObject(std::string_view path) const override {
    auto o = HalvaneEngine::SceneObject::Find(path);
    if (!o) throw System::FormatException("no object " + std::string(path));
    return o.get();
  }
};

TEST_F(CameraHelpersTest, SceneFilesSetTheOrbitCamerasSettings) {
  // Registration has to come first, since the lookup below finds only registered component types.
  DisplayScene::RegisterComponents();
  auto pivot = System::MakeRef<HalvaneEngine::SceneObject>("Pivot");
  auto orbit = pivot->AddComponent<CameraControl>();
  const auto* entry = HalvaneEngine::ComponentRegistry::Find(System::TypeOf<CameraControl>());
  ASSERT_NE(entry, nullptr);
  RootsContext scene;
  // A failed ASSERT inside the lambda leaves just the lambda, which is enough to keep a null
  // setter from being called; the test itself goes on.
  auto set = [&](const char* name, const nlohmann::ordered_json& v) {
    const auto* setter = entry->FindProperty(name);
    ASSERT_NE(setter, nullptr) << name;
    (*setter)(*orbit, v, scene);
  };
  set("target", "Pivot");
  set("xAngle", 30);
  set("scrollSpeed", 0.5);
  EXPECT_EQ(orbit->target.get(), pivot->transform());
  EXPECT_FLOAT_EQ(orbit->xAngle, 30);
  EXPECT_FLOAT_EQ(orbit->scrollSpeed, 0.5f);
  EXPECT_THROW(set("xAngle", "wide"), System::FormatException);
  EXPECT_THROW(set("renderCamera", "Nowhere"), System::FormatException);
  EXPECT_NE(HalvaneEngine::ComponentRegistry::Find(System::TypeOf<LookAt>())->FindProperty("target"), nullptr);
}

}  // namespace
