// The scene raycast over frames: press on one object, drag to another, release, with the ordinals, the tag filter,
// the counted switch and its log, a switch-off from a listener, over-UI with and without an event system, layers,
// the fresh instance after a scene load, the paired switch of the control component, and scene-file
// settings of the colliders.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "display/scene/Registration.h"
#include "display/scene/SuperRaycast.h"
#include "display/ui/SuperGraphicRaycast.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/system/Exception.h"
#include "resources/SuperFunction.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using superFunction::SuperFunction;
using superRaycast::SuperRaycast;

// Events are compared as text. Each listener appends a token such as "A:ButtonDown0 " (object,
// event, ordinal), with "^" when the pointer is over UI, so one string comparison checks which
// events came, for whom and in what order. Tests inject the input first and then call Frame,
// because the raycast acts on it during the tick.
class SuperRaycastTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Both resets come before the targets are made, because Target registers listeners and these
    // must land on the bus the test goes on to use.
    SuperFunction::ResetStatics();
    SuperRaycast::ResetStatics();
    auto camObject = System::MakeRef<SceneObject>("Camera");
    camera = camObject->AddComponent<Camera>();
    // The unit boxes span x -0.5 to 0.5 and 2.5 to 3.5, so a ray through the centre of one misses
    // the other.
    a = Target("A", Vector3(0, 0, 10));
    b = Target("B", Vector3(3, 0, 10));
    Input::InjectMousePosition(Vector3(0, 0, 0));
    Ticks(1);
  }
  // The listeners capture this fixture, so none may be called once it is gone; both statics are
  // reset before the base class tears the engine down.
  void TearDown() override {
    SuperRaycast::ResetStatics();
    SuperFunction::ResetStatics();
    EngineFixture::TearDown();
  }

  // An object with a unit box that writes every raycast event it hears into the log.
  System::Ref<SceneObject> Target(const std::string& name, const Vector3& at) {
    auto go = System::MakeRef<SceneObject>(name);
    go->transform()->set_position(at);
    go->AddComponent<BoxCollider>();
    Listen(go.get());
    return go;
  }
  void Listen(SceneObject* go) {
    // The name is copied into the callbacks, so they do not depend on the object pointer later.
    const std::string name = go->name();
    SuperFunction* bus = SuperFunction::Instance();
    for (const char* event : {SuperRaycast::GetMouseButtonDown, SuperRaycast::GetMouseButton,
                              SuperRaycast::GetMouseButtonUp, SuperRaycast::GetMouseEnter,
                              SuperRaycast::GetMouseClick}) {
      const std::string e = std::string(event).substr(8);  // after "GetMouse"
      bus->AddEventListener(go, event,
                            SuperFunction::SuperFunctionCallBack3<bool, RaycastHit, int32_t>(
                                [this, name, e](int32_t, bool overUI, RaycastHit hit, int32_t ordinal) {
                                  events += name + ":" + e + std::to_string(ordinal) + (overUI ? "^" : "") + " ";
                                  lastHit = hit;
                                  // The hook runs after the token is logged, so a hook that
                                  // switches the raycast off does not lose the event that called
                                  // it.
                                  if (onEvent) onEvent(name, e);
                                }));
    }
    // An exit carries only the over-UI flag, with no hit and no ordinal, hence its own callback
    // type and a token without a number.
    bus->AddEventListener(go, SuperRaycast::GetMouseExit,
                          SuperFunction::SuperFunctionCallBack1<bool>([this, name](int32_t, bool overUI) {
                            events += name + ":Exit" + (overUI ? "^" : "") + " ";
                          }));
  }
  // Projects the object's centre through the fixture's camera, which must therefore be alive, even
  // where the raycast itself has been given no camera.
  void PointAt(SceneObject* go) { Input::InjectMousePosition(camera->WorldToScreenPoint(go->transform()->position())); }
  void PointAtNothing() { Input::InjectMousePosition(camera->WorldToScreenPoint(Vector3(-5, 5, 10))); }
  // One frame: what was logged in it.
  std::string Frame() {
    // Cleared before the tick, so the result holds the tokens of this frame only, and an empty
    // string proves that the frame was silent.
    events.clear();
    Ticks(1);
    return events;
  }
  void Open() {
    SuperRaycast::SetIsOpen(true, "test");
    SuperRaycast::SetCamera(camera.get());
  }

  System::Ref<Camera> camera;
  System::Ref<SceneObject> a, b;
  std::string events;
  RaycastHit lastHit;
  std::function<void(const std::string&, const std::string&)> onEvent;
};

TEST_F(SuperRaycastTest, PressDragAndReleaseOverFrames) {
  Open();
  PointAt(a.get());
  Input::InjectMouseButtonDown(0);
  EXPECT_EQ(Frame(), "A:ButtonDown0 A:Button0 ") << "no enter for what was pressed on";
  EXPECT_EQ(lastHit.collider->sceneObject(), a.get());
  // The box is centred at z 10 with half a unit of depth on each side, so its front face is at
  // 9.5. The distance below is 0.3 shorter because it is not measured from the camera's own
  // position.
  EXPECT_FLOAT_EQ(lastHit.point.z, 9.5f);
  EXPECT_FLOAT_EQ(lastHit.distance, 9.2f) << "the ray starts on the near plane";
  EXPECT_EQ(lastHit.normal, Vector3(0, 0, -1));
  // The press event lasts one frame; a button that stays down gives only the held event.
  EXPECT_EQ(Frame(), "A:Button0 ");
  PointAt(b.get());
  // The order matters here: the new object is entered and gets its held event before the old one
  // hears its exit.
  EXPECT_EQ(Frame(), "B:Enter0 B:Button0 A:Exit ");
  EXPECT_EQ(Frame(), "B:Button0 ");
  Input::InjectMouseButtonUp(0);
  EXPECT_EQ(Frame(), "B:ButtonUp0 ") << "released off the pressed object: no click";
  // The pointer still rests on B, but with no button down there is neither an enter nor a held
  // event.
  EXPECT_EQ(Frame(), "");

  // Away and back: one exit, one enter, and the release on the pressed object clicks.
  PointAt(a.get());
  Input::InjectMouseButtonDown(0);
  EXPECT_EQ(Frame(), "A:ButtonDown0 A:Button0 ");
  PointAtNothing();
  EXPECT_EQ(Frame(), "A:Exit ");
  // The button is still down over empty space, yet the exit is not repeated.
  EXPECT_EQ(Frame(), "");
  PointAt(a.get());
  // A was left in between, so coming back is an enter and not a second press, although it is the
  // object the press began on.
  EXPECT_EQ(Frame(), "A:Enter0 A:Button0 ");
  Input::InjectMouseButtonUp(0);
  EXPECT_EQ(Frame(), "A:ButtonUp0 A:Click0 ") << "no exit at the release";
  EXPECT_TRUE(SuperRaycast::Instance()->objs.empty());
  EXPECT_TRUE(SuperRaycast::Instance()->downObjs.empty());
}

TEST_F(SuperRaycastTest, OrdinalsCountOnlyTheHitsTheTagFilterKeeps) {
  // C stands on the same ray behind A, so one press hits both. The events are grouped by kind:
  // every hit object gets the press before the first one gets the held event.
  auto behind = Target("C", Vector3(0, 0, 20));
  behind->set_tag("Enemy");
  Open();
  PointAt(a.get());
  Input::InjectMouseButtonDown(0);
  EXPECT_EQ(Frame(), "A:ButtonDown0 C:ButtonDown1 A:Button0 C:Button1 ") << "collider order, not distance";
  Input::InjectMouseButtonUp(0);
  // Uses up the release, so that the next press starts from a raised button.
  Frame();

  SuperRaycast::SetFilter(true);
  Input::InjectMouseButtonDown(0);
  EXPECT_EQ(Frame(), "") << "a filter without tags lets nothing through";
  Input::InjectMouseButtonUp(0);
  EXPECT_EQ(Frame(), "");

  SuperRaycast::AddTag("Enemy");
  // The second add must not make a second entry; otherwise the single RemoveTag further down would
  // not empty the filter.
  SuperRaycast::AddTag("Enemy");
  EXPECT_EQ(SuperRaycast::Instance()->filterTagDic.size(), 1u);
  Input::InjectMouseButtonDown(0);
  // A is dropped before the counting, so C moves from ordinal 1 to 0.
  EXPECT_EQ(Frame(), "C:ButtonDown0 C:Button0 ");
  Input::InjectMouseButtonUp(0);
  EXPECT_EQ(Frame(), "C:ButtonUp0 C:Click0 ");
  SuperRaycast::RemoveTag("Enemy");
  SuperRaycast::RemoveTag("Absent");
  EXPECT_TRUE(SuperRaycast::Instance()->filterTagDic.empty());
}

// The switch is a count and is on while it is above zero. The steps here are 1, 2 (logged), 1
// (still on), 0 (off), -1, 0 (still off).
TEST_F(SuperRaycastTest, TheSwitchCountsRequestsAndLogsASecondOpen) {
  auto errors = [&] {
    int n = 0;
    for (const auto& line : log.Lines())
      if (line.text.find("SuperRaycast error!!!!!!!!!!!!!") != std::string::npos) ++n;
    return n;
  };
  EXPECT_FALSE(SuperRaycast::GetIsOpen());
  Open();
  EXPECT_EQ(errors(), 0);
  SuperRaycast::SetIsOpen(true, "again");
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(SuperRaycast::Instance()->isOpen, 2) << "the count stays raised";
  SuperRaycast::SetIsOpen(false, "");
  EXPECT_TRUE(SuperRaycast::GetIsOpen());
  PointAt(a.get());
  Input::InjectMouseButtonDown(0);
  EXPECT_EQ(Frame(), "A:ButtonDown0 A:Button0 ");
  SuperRaycast::SetIsOpen(false, "");
  EXPECT_FALSE(SuperRaycast::GetIsOpen());
  EXPECT_TRUE(SuperRaycast::Instance()->objs.empty()) << "cleared at once outside the frame step";
  // The pressed objects outlive a switch-off made between frames, unlike the hovered ones. The
  // next test shows that both lists end empty when a listener does it during the step.
  EXPECT_EQ(SuperRaycast::Instance()->downObjs.size(), 1u) << "kept until the next release";
  EXPECT_EQ(Frame(), "");
  SuperRaycast::SetIsOpen(false, "");
  SuperRaycast::SetIsOpen(true, "");
  EXPECT_FALSE(SuperRaycast::GetIsOpen()) << "a negative count needs as many opens";
  EXPECT_EQ(errors(), 1);
}

TEST_F(SuperRaycastTest, ASwitchOffFromAListenerLetsTheStepFinish) {
  Open();
  onEvent = [](const std::string&, const std::string& e) {
    if (e == "ButtonDown") SuperRaycast::SetIsOpen(false, "listener");
  };
  PointAt(a.get());
  Input::InjectMouseButtonDown(0);
  // The switch is already off when the held event is due, but the running step still delivers it;
  // only the next frame is silent.
  EXPECT_EQ(Frame(), "A:ButtonDown0 A:Button0 ");
  EXPECT_TRUE(SuperRaycast::Instance()->objs.empty());
  EXPECT_TRUE(SuperRaycast::Instance()->downObjs.empty());
  EXPECT_EQ(Frame(), "");
}

TEST_F(SuperRaycastTest, OverUIComesFromTheCurrentEventSystem) {
  Open();
  PointAt(a.get());
  Input::InjectMouseButtonDown(0);
  EXPECT_EQ(Frame(), "A:ButtonDown0 A:Button0 ") << "no event system: not over UI";
  Input::InjectMouseButtonUp(0);
  Frame();

  auto es = System::MakeRef<SceneObject>("EventSystem")->AddComponent<EventSystems::EventSystem>();
  // Replaces the pointer test with a fixed yes for whatever pointer it is asked about.
  es->pointerOverQuery = [](int32_t) { return true; };
  Ticks(1);
  ASSERT_EQ(EventSystems::EventSystem::current(), es.get());
  Input::InjectMouseButtonDown(0);
  // Being over UI does not hold the scene events back; it only sets the flag, and the listener has
  // to decide what to do with it.
  EXPECT_EQ(Frame(), "A:ButtonDown0^ A:Button0^ ");
}

TEST_F(SuperRaycastTest, LayersSelectWhatTheRayMeets) {
  b->set_layer(4);  // "Water"
  a->set_layer(2);  // "Ignore Raycast"
  Open();
  // Returns the tokens of the press frame and then runs a release frame, so each call starts with
  // the button up.
  auto press = [&](SceneObject* go) {
    PointAt(go);
    Input::InjectMouseButtonDown(0);
    std::string got = Frame();
    Input::InjectMouseButtonUp(0);
    Frame();
    return got;
  };
  EXPECT_EQ(press(a.get()), "") << "the default layers leave out Ignore Raycast";
  EXPECT_EQ(press(b.get()), "B:ButtonDown0 B:Button0 ");
  SuperRaycast::AddLayer("Ignore Raycast");
  // The field is a bit mask and not a layer number: layer 2 gives 1 << 2 = 4. B, on layer 4, would
  // need bit 16 and is missed below.
  EXPECT_EQ(SuperRaycast::Instance()->layerIndex, 4);
  EXPECT_EQ(press(a.get()), "A:ButtonDown0 A:Button0 ");
  EXPECT_EQ(press(b.get()), "") << "a mask of its own replaces the default";
  SuperRaycast::RemoveLayer("Ignore Raycast");
  SuperRaycast::AddLayer("No Such Layer");
  // INT_MIN has bit 31 alone set, so the removed layer's bit is gone and the unknown name has left
  // the top bit behind.
  EXPECT_EQ(SuperRaycast::Instance()->layerIndex, INT_MIN);
}

TEST_F(SuperRaycastTest, ASceneLoadBringsAFreshInstanceThatIdlesWithoutACamera) {
  Open();
  SuperRaycast::AddTag("Enemy");
  SuperRaycast::AddLayer("Water");
  // Holding a reference keeps the old holder's memory valid, so IsAlive can be asked about it
  // after the load.
  System::Ref<SceneObject> first(SuperRaycast::Go());
  EXPECT_EQ(first->name(), "SuperRaycastGameObject");
  SceneManager::LoadScene("Launch");
  Ticks(2);
  EXPECT_FALSE(IsAlive(first)) << "the holder does not survive the load";
  EXPECT_EQ(SuperRaycast::Go()->name(), "SuperRaycastGameObject");
  EXPECT_FALSE(SuperRaycast::GetIsOpen());
  EXPECT_TRUE(SuperRaycast::Instance()->filterTagDic.empty());
  EXPECT_EQ(SuperRaycast::Instance()->layerIndex, 0);
  EXPECT_EQ(SuperRaycast::Instance()->renderCamera.get(), nullptr);

  // Switched on but without a camera, or with a destroyed one, it stays idle.
  camera = System::MakeRef<SceneObject>("Camera")->AddComponent<Camera>();
  // Target also registers the listeners for the new A; without them the frames below would be
  // silent for the wrong reason.
  a = Target("A", Vector3(0, 0, 10));
  SuperRaycast::SetIsOpen(true, "");
  PointAt(a.get());
  Input::InjectMouseButtonDown(0);
  EXPECT_EQ(Frame(), "");
  SuperRaycast::SetCamera(camera.get());
  EXPECT_EQ(Frame(), "A:Enter0 A:Button0 ") << "the press was not seen, so holding on A enters it";
  // The reference to the camera is still not null after this, so the raycast has to notice that
  // the object behind it is destroyed.
  EngineObject::DestroyImmediate(camera->sceneObject());
  EXPECT_EQ(Frame(), "");
}

TEST_F(SuperRaycastTest, TheControlComponentSwitchesBothRaycasts) {
  auto holder = System::MakeRef<SceneObject>("Buttons");
  auto control = holder->AddComponent<publicTools::RaycastControlScript>();
  // SetUp here resets the scene raycast but not this one, so its count is compared with the value
  // found at the start.
  const int32_t uiBefore = superGraphicRaycast::SuperGraphicRaycastScript::Instance()->isOpen;
  EXPECT_TRUE(control->CallMethodByName("OpenRaycast"));
  EXPECT_TRUE(SuperRaycast::GetIsOpen());
  EXPECT_EQ(superGraphicRaycast::SuperGraphicRaycastScript::Instance()->isOpen, uiBefore + 1);
  control->CloseRaycast();
  EXPECT_TRUE(control->CallMethodByName("CloseRaycast"));
  // One open and two closes give 0 + 1 - 1 - 1 = -1: the count is not held at zero.
  EXPECT_EQ(SuperRaycast::Instance()->isOpen, -1);
  EXPECT_EQ(superGraphicRaycast::SuperGraphicRaycastScript::Instance()->isOpen, uiBefore - 1);
}

// Resolves nothing: collider settings name no other object.
class NoObjects : public SceneReadContext {
public:
  // Throws instead of returning null, so a collider setter that asked for another object would
  // fail the test at once.
  SceneObject* FindObject(std::string_view path) const override {
    throw System::FormatException("no object " + std::string(path));
  }
};

TEST_F(SuperRaycastTest, SceneFilesSetColliderShapes) {
  DisplayScene::RegisterComponents();
  NoObjects scene;
  // An ASSERT inside this lambda leaves only the lambda, not the test. Under EXPECT_THROW a
  // missing setter still fails, since nothing is thrown then.
  auto set = [&](Component& c, const char* name, const nlohmann::ordered_json& v) {
    const auto* entry = ComponentRegistry::Find(c.GetType());
    ASSERT_NE(entry, nullptr);
    const auto* setter = entry->FindProperty(name);
    ASSERT_NE(setter, nullptr) << name;
    (*setter)(c, v, scene);
  };
  auto box = a->GetComponent<BoxCollider>();
  set(*box, "center", nlohmann::ordered_json::array({1, 2, 3}));
  set(*box, "size", nlohmann::ordered_json::array({2, 2, 2}));
  set(*box, "isTrigger", true);
  EXPECT_EQ(box->center(), Vector3(1, 2, 3));
  EXPECT_EQ(box->size(), Vector3(2, 2, 2));
  EXPECT_TRUE(box->isTrigger());
  // A vector needs three numbers; a shorter array is refused, not filled up.
  EXPECT_THROW(set(*box, "size", nlohmann::ordered_json::array({2, 2})), System::FormatException);
  auto ball = b->AddComponent<SphereCollider>();
  set(*ball, "radius", 4);
  set(*ball, "enabled", false);
  EXPECT_FLOAT_EQ(ball->radius(), 4);
  EXPECT_FALSE(ball->enabled());
  EXPECT_THROW(set(*ball, "radius", "big"), System::FormatException);
  EXPECT_NE(ComponentRegistry::Find(System::TypeOf<publicTools::RaycastControlScript>()), nullptr);
}

}  // namespace
