// The event bus: ids, dispatch by callback shape, once-listeners, changes during a dispatch, removals, destruction.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Exception.h"
#include "resources/SuperFunction.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using HalvaneEngine::SceneObject;
using HalvaneEngine::Vector2;
using superFunction::SuperFunction;
using superFunction::SuperFunctionControl;
using Bus = SuperFunction;

// Checks the event bus by registering callbacks on scene objects, dispatching events to them and
// comparing a journal of calls with the expected order. A listener is reached only when object,
// event name and argument types all match, and it is called with its own id first. The bus is a
// static instance, so it is reset around each test, which also makes the ids start at 1 again. Its
// listeners are tied to a control component on the scene object, so the tests on object lifetime
// must tick a frame before a destruction shows.
class SuperFunctionTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SuperFunction::ResetStatics();
  }
  void TearDown() override {
    SuperFunction::ResetStatics();
    EngineFixture::TearDown();
  }
  SuperFunction& bus() { return *SuperFunction::Instance(); }
  // Includes controls that are marked for destruction but not yet gone, so the count can be 2 for
  // the rest of a frame.
  static size_t Controls(const SceneObject& o) { return o.GetComponents<SuperFunctionControl>().size(); }

  // Journal of calls: "<listener>:<id>".
  std::vector<std::string> calls;
  // The name is copied into the callback, while the journal is reached through the fixture.
  Bus::SuperFunctionCallBack0 Note(const std::string& name) {
    return Bus::SuperFunctionCallBack0([this, name](int32_t id) { calls.push_back(name + ":" + std::to_string(id)); });
  }
};

// A listener whose callbacks compare by object and method.
struct Listener {
  // The two methods add 1 and 100, so the total alone tells how often each one ran.
  int hits = 0;
  void OnEvent(int32_t) { ++hits; }
  void OnOther(int32_t) { hits += 100; }
};

TEST_F(SuperFunctionTest, IdsCountFromOneAndAreNeverReused) {
  auto a = System::MakeRef<SceneObject>("a");
  EXPECT_EQ(bus().AddEventListener(a.get(), "e", Note("x")), 1);
  EXPECT_EQ(bus().AddEventListener(a.get(), "e", Note("y")), 2);
  bus().RemoveEventListener(2);
  // Drops whatever the object still has, here id 1. GetNum then falls to 0, but the id counter
  // does not go back, so the next listener gets 3.
  bus().RemoveEventListener(a.get());
  EXPECT_EQ(bus().GetNum(), 0);
  EXPECT_EQ(bus().AddOnceEventListener(a.get(), "e", Note("z")), 3);
  EXPECT_EQ(bus().GetNum(), 1);
}

TEST_F(SuperFunctionTest, DispatchReachesOnlyListenersOfItsExactShape) {
  auto a = System::MakeRef<SceneObject>("a");
  auto b = System::MakeRef<SceneObject>("b");
  std::vector<std::string> got;
  // The result tells whether a listener was called; an object without listeners is no error.
  EXPECT_FALSE(bus().DispatchEvent(a.get(), "e"));

  bus().AddEventListener(a.get(), "e",
                         Bus::SuperFunctionCallBack1<bool>([&](int32_t id, bool v) {
                           got.push_back("bool " + std::to_string(id) + " " + std::to_string(v));
                         }));
  bus().AddEventListener(a.get(), "e",
                         Bus::SuperFunctionCallBack2<float, Vector2>([&](int32_t id, float s, Vector2 p) {
                           got.push_back("scale " + std::to_string(id) + " " + std::to_string(s) + " " +
                                         std::to_string(p.x));
                         }));
  // Another shape, other argument types, another name, another object: nothing is called.
  EXPECT_FALSE(bus().DispatchEvent(a.get(), "e"));
  // Argument types are not converted: the int 1 does not reach the bool listener, nor does the
  // double 1.5 reach the float one below.
  EXPECT_FALSE(bus().DispatchEvent(a.get(), "e", 1));
  EXPECT_FALSE(bus().DispatchEvent(a.get(), "e", 1.5, Vector2(2, 3)));
  EXPECT_FALSE(bus().DispatchEvent(a.get(), "other", true));
  EXPECT_FALSE(bus().DispatchEvent(b.get(), "e", true));
  EXPECT_TRUE(got.empty());

  EXPECT_TRUE(bus().DispatchEvent(a.get(), "e", true));
  EXPECT_TRUE(bus().DispatchEvent(a.get(), "e", 1.5f, Vector2(2, 3)));
  // Each dispatch reached one listener although both share the object and the name. The id comes
  // first, and std::to_string prints true as 1 and floats with six decimals.
  EXPECT_EQ(got, (std::vector<std::string>{"bool 1 1", "scale 2 1.500000 2.000000"}));

  EXPECT_THROW(bus().DispatchEvent(nullptr, "e"), System::ArgumentNullException);
  EXPECT_THROW(bus().AddEventListener(nullptr, "e", Note("x")), System::ArgumentNullException);
}

TEST_F(SuperFunctionTest, OnceListenersLeaveJustBeforeTheirCall) {
  auto a = System::MakeRef<SceneObject>("a");
  std::vector<int> numDuringCall;
  bus().AddEventListener(a.get(), "e", Note("keep"));
  bus().AddOnceEventListener(a.get(), "e", Bus::SuperFunctionCallBack0([&](int32_t) {
                               numDuringCall.push_back(bus().GetNum());
                             }));
  EXPECT_TRUE(bus().DispatchEvent(a.get(), "e"));
  EXPECT_TRUE(bus().DispatchEvent(a.get(), "e"));
  // Two listeners were registered, and the count seen inside the call is already 1. The single
  // entry shows that the second dispatch no longer reached it.
  EXPECT_EQ(numDuringCall, std::vector<int>{1});
  EXPECT_EQ(calls, (std::vector<std::string>{"keep:1", "keep:1"}));
}

TEST_F(SuperFunctionTest, ChangesDuringADispatchTakeEffectWithTheNext) {
  auto a = System::MakeRef<SceneObject>("a");
  // The first callback needs the id of a listener added after it, so it captures this variable by
  // reference and reads it only when called.
  int32_t later = 0;
  bool added = false;
  bus().AddEventListener(a.get(), "e", Bus::SuperFunctionCallBack0([&](int32_t) {
                           calls.push_back("first");
                           bus().RemoveEventListener(later);
                           // Without the flag the second dispatch would add another listener.
                           if (!added) bus().AddEventListener(a.get(), "e", Note("new"));
                           added = true;
                         }));
  later = bus().AddEventListener(a.get(), "e", Note("later"));
  bus().DispatchEvent(a.get(), "e");
  // The dispatch works on the listeners present at its start: id 2 is still called although just
  // removed, and the new one has to wait.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "later:2"}));
  calls.clear();
  bus().DispatchEvent(a.get(), "e");
  // Now the removal and the addition both show. Removing id 2 a second time does nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "new:3"}));
}

TEST_F(SuperFunctionTest, ByReferenceValueRunsThroughTheListenersInOrder) {
  auto a = System::MakeRef<SceneObject>("a");
  bus().AddEventListener(a.get(), "calc", Bus::SuperFunctionCallBackV0<int>([](int32_t, int& v) { v += 1; }));
  // Order matters here: 3 becomes (3 + 1) * 2 = 8, while the reverse order would give 7.
  bus().AddEventListener(a.get(), "calc", Bus::SuperFunctionCallBackV0<int>([](int32_t, int& v) { v *= 2; }));
  std::string seen;
  bus().AddEventListener(a.get(), "calc", Bus::SuperFunctionCallBackV1<int, std::string>(
                                              [&](int32_t, int& v, std::string s) { seen = s + std::to_string(v); }));
  int value = 3;
  // std::ref selects the by-reference shape, so the listeners change the caller's variable. The
  // listener that also takes a string has another shape and is not called.
  EXPECT_TRUE(bus().DispatchEvent(a.get(), "calc", std::ref(value)));
  EXPECT_EQ(value, 8);
  // A by-value dispatch of the same type is another shape.
  EXPECT_FALSE(bus().DispatchEvent(a.get(), "calc", 3));
  // With the extra string only the third listener matches, so the value is read but stays 8.
  EXPECT_TRUE(bus().DispatchEvent(a.get(), "calc", std::ref(value), std::string("v=")));
  EXPECT_EQ(seen, "v=8");
  EXPECT_EQ(value, 8);
}

TEST_F(SuperFunctionTest, RemovalForms) {
  auto a = System::MakeRef<SceneObject>("a");
  Listener l;
  auto add = [&](const char* name, Bus::SuperFunctionCallBack0 cb) { return bus().AddEventListener(a.get(), name, cb); };
  // The same callback may be registered twice; each registration is a listener of its own with its
  // own id.
  add("e", Bus::SuperFunctionCallBack0::Of(&l, &Listener::OnEvent));
  add("e", Bus::SuperFunctionCallBack0::Of(&l, &Listener::OnEvent));
  add("e", Bus::SuperFunctionCallBack0::Of(&l, &Listener::OnOther));
  add("f", Note("f"));

  // Only the first equal listener goes; callbacks of another method, object or shape are not equal.
  Listener other;
  bus().RemoveEventListener(a.get(), "e", Bus::SuperFunctionCallBack0::Of(&other, &Listener::OnEvent));
  bus().RemoveEventListener(a.get(), "e",
                            Bus::SuperFunctionCallBack1<int>([](int32_t, int) {}));
  // Neither removal matched, so all four listeners are still there.
  EXPECT_EQ(bus().GetNum(), 4);
  bus().RemoveEventListener(a.get(), "e", Bus::SuperFunctionCallBack0::Of(&l, &Listener::OnEvent));
  EXPECT_EQ(bus().GetNum(), 3);
  bus().DispatchEvent(a.get(), "e");
  // One OnEvent and one OnOther remain: 1 + 100 = 101. Had both equal listeners gone, the total
  // would be 100.
  EXPECT_EQ(l.hits, 101);

  // Unknown ids, names and objects are ignored.
  auto b = System::MakeRef<SceneObject>("b");
  bus().RemoveEventListener(99);
  bus().RemoveEventListener(a.get(), "nothing");
  bus().RemoveEventListener(b.get());
  EXPECT_EQ(bus().GetNum(), 3);

  // Removal by name takes all listeners of that event on the object, here two, and leaves the one
  // for "f".
  bus().RemoveEventListener(a.get(), "e");
  EXPECT_EQ(bus().GetNum(), 1);
  EXPECT_FALSE(bus().DispatchEvent(a.get(), "e"));
  EXPECT_TRUE(bus().DispatchEvent(a.get(), "f"));
  bus().RemoveEventListener(a.get());
  EXPECT_EQ(bus().GetNum(), 0);
  EXPECT_FALSE(bus().DispatchEvent(a.get(), "f"));
}

TEST_F(SuperFunctionTest, ControlComponentFollowsTheObjectsListeners) {
  auto a = System::MakeRef<SceneObject>("a");
  int32_t first = bus().AddEventListener(a.get(), "e", Note("x"));
  bus().AddEventListener(a.get(), "f", Note("y"));
  EXPECT_EQ(Controls(*a), 1u);
  // The object still has its listener for "f", so the control has to survive the next frame.
  bus().RemoveEventListener(first);
  Ticks(1);
  EXPECT_EQ(Controls(*a), 1u);

  // The last removal destroys the control at the end of the frame; a new listener meanwhile gets its own.
  bus().RemoveEventListener(a.get(), "f");
  bus().AddEventListener(a.get(), "g", Note("z"));
  // The old control is still attached until the frame ends, next to the new one.
  EXPECT_EQ(Controls(*a), 2u);
  Ticks(1);
  ASSERT_EQ(Controls(*a), 1u);
  // The control that is left is the new one. If the old one were reused, the listener for "g"
  // would lose its control with it.
  EXPECT_FALSE(a->GetComponent<SuperFunctionControl>()->isDestroy);

  // Destroying the object drops its listeners; other objects keep theirs.
  auto b = System::MakeRef<SceneObject>("b");
  bus().AddEventListener(b.get(), "e", Note("b"));
  HalvaneEngine::EngineObject::Destroy(a.get());
  // Destruction takes effect with the frame; after it the listener for "g" is gone and only the
  // one on b counts.
  Ticks(1);
  EXPECT_EQ(bus().GetNum(), 1);
  EXPECT_TRUE(bus().DispatchEvent(b.get(), "e"));

  // So does destroying the control alone.
  HalvaneEngine::EngineObject::Destroy(b->GetComponent<SuperFunctionControl>().get());
  // The object b itself lives on, but without the control its listeners are dropped.
  Ticks(1);
  EXPECT_EQ(bus().GetNum(), 0);
}

TEST_F(SuperFunctionTest, ThrowingListenerStopsItsDispatch) {
  auto a = System::MakeRef<SceneObject>("a");
  bus().AddOnceEventListener(a.get(), "e", Note("once"));
  bus().AddEventListener(a.get(), "e", Bus::SuperFunctionCallBack0([](int32_t) { throw std::runtime_error("no"); }));
  bus().AddEventListener(a.get(), "e", Note("after"));
  // The exception passes through DispatchEvent to the caller, and listeners later in the order are
  // not called.
  EXPECT_THROW(bus().DispatchEvent(a.get(), "e"), std::runtime_error);
  EXPECT_EQ(calls, std::vector<std::string>{"once:1"});
  // The once-listener had left before its call, so it stays removed despite the failure. The
  // throwing listener and the one after it remain registered.
  EXPECT_EQ(bus().GetNum(), 2);
}

}  // namespace
