// The Java bridge stand-in: fake classes, handles, conversions, errors and the call record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/JniClass.h"
#include "platform/engine/JniObject.h"
#include "platform/engine/JniRegistry.h"

namespace HalvaneEngine {
namespace {

using System::Any;
using System::AnyKind;
using System::Ref;

// Defines a fake Java class in the registry and reaches it through JniObject and JniClass handles.
// A handle looks the member up by name, the registry runs the lambda behind it, and the result is
// converted to the C++ type the caller asked for. Constructor calls, method calls and field reads
// are also written to a record, failed calls included, which the tests read back by position or by
// member name. The registry is shared by the whole process, so it is reset around each test and
// the fake class is defined anew.
class JniTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The player and activity classes are available after a reset, as the first test uses them
    // without defining them.
    JniRegistry::Reset();
    // A small counter class: constructor (start), add(n) -> int, name() -> String, twin() -> a new Counter,
    // static version() -> String, static field LIMIT, instance field count.
    JniRegistry::DefineClass("com.example.Counter")
        .Field("count", Any(int32_t{0}))
        .StaticField("LIMIT", Any(int32_t{10}))
        .Constructor([](const JniInvocation& call) {
          // Many tests construct the counter without arguments; count then keeps the 0 given in
          // its field definition.
          if (!call.args.empty()) call.self->SetField("count", call.args[0]);
          return Any();
        })
        .Method("add",
                [](const JniInvocation& call) {
                  int32_t next = call.self->Field("count").As<int32_t>() + call.Arg(0).As<int32_t>();
                  call.self->SetField("count", next);
                  return Any(next);
                })
        .Method("name", [](const JniInvocation&) { return Any("counter"); })
        .Method("twin",
                [](const JniInvocation& call) {
                  // The current count goes in as the constructor argument, so the twin starts
                  // equal but is a separate object.
                  return Any(JniRegistry::NewInstance("com.example.Counter", std::vector<Any>{call.self->Field("count")}));
                })
        .Method("nothing", [](const JniInvocation&) { return Any(); })
        .Method("countOf",
                [](const JniInvocation& call) {
                  // Handles arrive as the Java objects they stand for.
                  return call.Arg(0).As<Ref<JniInstance>>()->Field("count");
                })
        .StaticMethod("version", [](const JniInvocation&) { return Any("1.2"); });
  }
  void TearDown() override { JniRegistry::Reset(); }
};

TEST_F(JniTest, PlayerClassHandsOutTheActivity) {
  JniClass player(JniRegistry::kPlayerClass);
  auto activity = player.GetStatic<Ref<JniObject>>(JniRegistry::kActivityField);
  ASSERT_TRUE(activity);
  EXPECT_EQ(activity->ClassName(), JniRegistry::kActivityClass);
  activity->CallStatic("setHalvaneGameObject", {"APIGame"});
  activity->Call("Restart", {200});

  auto calls = JniRegistry::Calls();
  // Fatal, because the entries are indexed below. The three are the field read, the static call
  // and the instance call; asking for the class name adds none.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, JniCallKind::GetStatic);
  EXPECT_EQ(calls[0].className, JniRegistry::kPlayerClass);
  EXPECT_EQ(calls[0].member, "currentActivity");
  EXPECT_EQ(calls[1].kind, JniCallKind::CallStatic);
  EXPECT_EQ(calls[1].className, JniRegistry::kActivityClass);
  EXPECT_EQ(calls[1].args, std::vector<Any>{Any("APIGame")});
  EXPECT_EQ(calls[2].kind, JniCallKind::Call);
  EXPECT_EQ(calls[2].member, "Restart");
  EXPECT_EQ(calls[2].target, activity->GetRawObject());
  EXPECT_EQ(calls[2].args, std::vector<Any>{Any(int32_t{200})});

  // Every read of the field is a handle on the same Java object.
  auto again = player.GetStatic<Ref<JniObject>>("currentActivity");
  EXPECT_NE(again.get(), activity.get());
  EXPECT_EQ(again->GetRawObject(), activity->GetRawObject());
}

TEST_F(JniTest, CallsRunTheFakesAndConvertResults) {
  JniObject counter("com.example.Counter", {Any(int32_t{5})});
  EXPECT_EQ(counter.Call<int32_t>("add", {int32_t{2}}), 7);
  EXPECT_EQ(counter.Get<int32_t>("count"), 7);
  // Overwrites the 7 left by the first add, so the next add gives 2. That 2 is what the twin
  // copies and countOf reports further down.
  counter.Set("count", int32_t{1});
  EXPECT_EQ(counter.Call<int32_t>("add", {int32_t{1}}), 2);
  EXPECT_EQ(counter.Call<std::string>("name"), "counter");
  EXPECT_EQ(counter.CallStatic<std::string>("version"), "1.2");
  EXPECT_EQ(counter.GetStatic<int32_t>("LIMIT"), 10);
  counter.SetStatic("LIMIT", int32_t{20});
  // Static fields belong to the class, so a value set through an instance handle is seen through a
  // separate class handle.
  EXPECT_EQ(JniClass("com.example.Counter").GetStatic<int32_t>("LIMIT"), 20);
  // A null result becomes an empty reference, not a handle that wraps nothing.
  EXPECT_FALSE(counter.Call<Ref<JniObject>>("nothing"));

  auto twin = counter.Call<Ref<JniObject>>("twin");
  ASSERT_TRUE(twin);
  EXPECT_NE(twin->GetRawObject(), counter.GetRawObject());
  EXPECT_EQ(twin->GetRawClass(), counter.GetRawClass());
  EXPECT_EQ(twin->Get<int32_t>("count"), 2);
  EXPECT_EQ(counter.Call<int32_t>("countOf", {Any(twin)}), 2);
}

TEST_F(JniTest, RecordKeepsTheExactArgumentKinds) {
  JniObject counter("com.example.Counter", {});
  JniRegistry::ClearCalls();
  // Each value takes its kind from its own C++ type: 2.5 stays a double and is not narrowed to
  // float. The fake ignores its arguments, so only the record is under test.
  counter.Call("nothing", {int32_t{1}, 2.5, true, "text", nullptr});
  auto calls = JniRegistry::CallsOf("nothing");
  ASSERT_EQ(calls.size(), 1u);
  const auto& args = calls[0].args;
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0].Kind(), AnyKind::Int32);
  EXPECT_EQ(args[1].Kind(), AnyKind::Double);
  EXPECT_EQ(args[2].Kind(), AnyKind::Bool);
  EXPECT_EQ(args[3].Kind(), AnyKind::String);
  EXPECT_EQ(args[4].Kind(), AnyKind::Null);
  EXPECT_EQ(JniRegistry::Calls().size(), 1u) << "ClearCalls forgets the constructor call";
}

TEST_F(JniTest, UnknownNamesRaiseTheJavaErrors) {
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  JniObject counter("com.example.Counter", {});
  JniClass type("com.example.Counter");
  // Lookup goes by name and by whether the member is static, so add, LIMIT and count exist and
  // still fail when reached the other way. An instance call on a class handle is looked up in
  // java.lang.Class, not in the class it stands for.
  std::vector<Case> cases = {
      {[] { JniObject("com.example.Missing", {}); }, "java.lang.ClassNotFoundException: com.example.Missing"},
      {[] { JniClass("com.example.Missing"); }, "java.lang.ClassNotFoundException: com.example.Missing"},
      {[&] { counter.Call("fly"); },
       "java.lang.NoSuchMethodError: no non-static method with name='fly' in class com.example.Counter"},
      {[&] { counter.CallStatic("add"); },
       "java.lang.NoSuchMethodError: no static method with name='add' in class com.example.Counter"},
      {[&] { counter.Get<int32_t>("LIMIT"); },
       "java.lang.NoSuchFieldError: no non-static field with name='LIMIT' in class com.example.Counter"},
      {[&] { counter.SetStatic("count", 1); },
       "java.lang.NoSuchFieldError: no static field with name='count' in class com.example.Counter"},
      {[&] { type.Call("add", {1}); },
       "java.lang.NoSuchMethodError: no non-static method with name='add' in class java.lang.Class"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached only when the call returned normally. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const JniException& e) {
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_STREQ(e.TypeName(), "JniException");
    }
  }
  // The failed calls are in the record too.
  EXPECT_EQ(JniRegistry::CallsOf("fly").size(), 1u);
}

TEST_F(JniTest, ResultOfTheWrongKindIsACastError) {
  JniObject counter("com.example.Counter", {});
  // The method is found and runs; what fails is turning its string into the requested type. That
  // is why the error is a cast error and not a JniException, and no parsing of text into numbers
  // is attempted.
  EXPECT_THROW(counter.Call<int32_t>("name"), System::InvalidCastException);
  EXPECT_THROW(counter.Call<Ref<JniObject>>("name"), System::InvalidCastException);
}

TEST_F(JniTest, DisposedHandlesRefuseUse) {
  JniObject counter("com.example.Counter", {});
  counter.Dispose();
  // Disposing twice is allowed and has no further effect.
  counter.Dispose();
  EXPECT_THROW(counter.Call("nothing"), System::ObjectDisposedException);
  EXPECT_THROW(counter.GetRawObject(), System::ObjectDisposedException);
  // Held by a reference so that it can travel as an argument inside an Any.
  auto other = System::MakeRef<JniObject>("com.example.Counter", std::vector<Any>{});
  other->Dispose();
  JniObject live("com.example.Counter", {});
  // The receiver is usable here; the disposed argument alone makes the call fail.
  EXPECT_THROW(live.Call("countOf", {Any(other)}), System::ObjectDisposedException);
}

TEST_F(JniTest, FakesMayCallBackIntoTheBridge) {
  JniRegistry::DefineClass("com.example.Outer").StaticMethod("viaCounter", [](const JniInvocation&) {
    // Runs while the outer call is still in progress, so the bridge has to allow re-entry: a
    // non-recursive lock held around the fake would block here. The inner counter starts at 40,
    // and adding 2 gives the 42 that travels out through both calls.
    JniObject inner("com.example.Counter", {Any(int32_t{40})});
    return Any(inner.Call<int32_t>("add", {int32_t{2}}));
  });
  EXPECT_EQ(JniClass("com.example.Outer").CallStatic<int32_t>("viaCounter"), 42);
}

}  // namespace
}  // namespace HalvaneEngine
