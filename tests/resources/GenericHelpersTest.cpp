// Tuples, the object pool, range operations, bound callbacks, the action queue and the reflection factory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "platform/engine/Debug.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "resources/ObjectPool.h"
#include "resources/QueueAction.h"
#include "resources/RangeExtensions.h"
#include "resources/ReflectionHelper.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneManager.h"
#include "resources/Singleton.h"
#include "resources/SuperCallBack.h"
#include "resources/Tuple.h"

namespace {

// Checks small generic helpers, mostly one at a time and without a running scene: tuples, pool,
// ranges, stored-argument callbacks, the action queue and creation by type name. Callbacks write
// into local strings, lists or counters, so the expected value shows both how often and in which
// order they ran. The singleton tests at the end do use the engine's scene and frame loop. They
// reset that loop around each test and give each test its own singleton type, because a reset does
// not cover state kept per type.
TEST(Tuple, HoldsItemsByValue) {
  const Quick::JSValue value{0x0123456789abcdefULL, -1, 0x5a5a5a5a};
  auto pair = Tuple<>::Create(std::string("fn"), value);
  EXPECT_EQ(pair->First(), "fn");
  // Compared byte by byte, so the tuple has to hold an exact copy of the struct; the different bit
  // patterns would reveal a lost or swapped field.
  EXPECT_EQ(std::memcmp(&pair->Second(), &value, sizeof value), 0);
  static_assert(sizeof(Quick::JSValue) == 16);

  auto five = Tuple<>::Create(1, 2.5, std::string("three"), 'x', false);
  EXPECT_EQ(five->First(), 1);
  EXPECT_EQ(five->Second(), 2.5);
  EXPECT_EQ(five->Third(), "three");
  EXPECT_EQ(five->Fourth(), 'x');
  EXPECT_EQ(five->Fifth(), false);
  // Each arity is the one before with one more item; equality is identity.
  System::Ref<Tuple<int, double>> prefix = five;
  EXPECT_EQ(prefix->Second(), 2.5);
  EXPECT_EQ(five->GetType()->Name(), "Tuple`5");
  EXPECT_EQ(five->GetType()->BaseType()->Name(), "Tuple`4");
  // Both tuples hold 1, yet they are two objects and so not equal.
  EXPECT_FALSE(Tuple<>::Create(1)->Equals(Tuple<>::Create(1).get()));
}

// Counts how often each pool hook ran on this one element.
class Pooled : public System::Object {
  DRUNE_CLASS("Tests", Pooled, System::Object);

public:
  Pooled() = default;
  int gets = 0;
  int releases = 0;
};

TEST(ObjectPool, ReusesReleasedElements) {
  // The get hook also runs for a newly made element, not just for a reused one: two Get calls and
  // one Release leave gets at 2 and releases at 1.
  ObjectPool<Pooled> pool([](const System::Ref<Pooled>& p) { ++p->gets; },
                          [](const System::Ref<Pooled>& p) { ++p->releases; });
  System::Ref<Pooled> first = pool.Get();
  EXPECT_EQ(pool.countAll(), 1);
  EXPECT_EQ(pool.countActive(), 1);
  EXPECT_EQ(pool.countInactive(), 0);
  pool.Release(first);
  EXPECT_EQ(pool.countInactive(), 1);
  EXPECT_EQ(pool.countActive(), 0);
  System::Ref<Pooled> again = pool.Get();
  EXPECT_EQ(again, first);
  // Still one element in total, since the second Get took the released one instead of making
  // another.
  EXPECT_EQ(pool.countAll(), 1);
  EXPECT_EQ(again->gets, 2);
  EXPECT_EQ(again->releases, 1);
}

TEST(ObjectPool, DoubleReleaseIsLoggedOnceAndPooledTwice) {
  // Both hooks may be null, and the pooled type need not be a System::Object.
  ObjectPool<std::vector<int>> pool(nullptr, nullptr);
  auto list = pool.Get();
  HalvaneEngine::LogCapture log;
  pool.Release(list);
  pool.Release(list);
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Lines()[0].type, HalvaneEngine::LogType::Error);
  EXPECT_EQ(log.Texts()[0], "Internal error. Trying to destroy object that is already released to pool.");
  EXPECT_EQ(pool.countInactive(), 2);
}

// A start and a length: {5, 3} covers 5, 6 and 7, so the last value is from + count - 1.
struct Range {
  int32_t from;
  int32_t count;
};

TEST(RangeExtensions, LastAndContains) {
  EXPECT_EQ(RangeExtensions::Last(Range{5, 3}), 7);
  EXPECT_TRUE(RangeExtensions::Contains(Range{5, 3}, 7));
  EXPECT_TRUE(RangeExtensions::Contains(Range{5, 3}, 5));
  EXPECT_FALSE(RangeExtensions::Contains(Range{5, 3}, 8));
  EXPECT_FALSE(RangeExtensions::Contains(Range{5, 3}, 4));
  // An empty range contains nothing, not even its own start.
  EXPECT_FALSE(RangeExtensions::Contains(Range{5, 0}, 5));
  // Here from + count does not fit in 32 bits, so an end computed as a plain int32_t sum would
  // give the wrong answer.
  EXPECT_TRUE(RangeExtensions::Contains(Range{INT32_MAX - 1, 10}, INT32_MAX));
  try {
    // An empty range has no last value, so the call must throw. FAIL is reached only if it
    // returns.
    RangeExtensions::Last(Range{5, 0});
    FAIL() << "no error";
  } catch (const System::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "Empty range has no to()");
  }
}

TEST(SuperCallBack, CallsWithStoredArguments) {
  std::string seen;
  SuperCallBack0<> none([&] { seen += "0;"; });
  SuperCallBack0<int, std::string> two([&](int a, std::string b) { seen += std::to_string(a) + b + ";"; }, 4,
                                       "x");
  // The first argument comes with the call and the second is stored: Call("now") with the stored 9
  // gives "now9".
  SuperCallBack1<std::string, int> one([&](std::string t, int a) { seen += t + std::to_string(a) + ";"; }, 9);
  // The caller sees just the interface, so callbacks with different stored argument types can sit
  // in one array.
  ISuperCallBack0* calls[] = {&none, &two};
  for (ISuperCallBack0* c : calls) c->Call();
  static_cast<ISuperCallBack1<std::string>&>(one).Call("now");
  EXPECT_EQ(seen, "0;4x;now9;");
}

TEST(QueueAction, RunsOneAtATime) {
  QueueAction queue;
  std::vector<std::string> ran;
  // On an idle queue the action runs inside Add itself.
  queue.Add([&] { ran.push_back("A"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"A"}));
  // A has returned but counts as current until Over is called, so B has to wait.
  queue.Add([&] { ran.push_back("B"); });
  EXPECT_EQ(ran.size(), 1u);
  queue.Over();
  EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
  // With nothing waiting, Over makes the queue idle, which is why C below starts at once.
  queue.Over();
  EXPECT_FALSE(queue.isAction());
  queue.Add([&] { ran.push_back("C"); });
  EXPECT_EQ(ran.back(), "C");
  queue.Add([&] { ran.push_back("D"); });
  // Drops the waiting D and ends the current C without a call to Over, leaving the queue idle and
  // empty.
  queue.CleanOrNext(true);
  EXPECT_FALSE(queue.isAction());
  EXPECT_EQ(queue.Count(), 0u);
  // Over on an idle queue does nothing; the count stays at A, B and C.
  queue.Over();
  EXPECT_EQ(ran.size(), 3u);
  EXPECT_THROW(queue.Add(nullptr), System::ArgumentNullException);
  // The rejected null must not mark the queue as busy, or later actions would wait for an Over
  // that nobody calls.
  EXPECT_FALSE(queue.isAction());
}

class Made : public System::Object {
  DRUNE_CLASS("Tests", Made, System::Object);

public:
  Made() = default;
};

class NotMade : public System::Object {
  DRUNE_CLASS("Tests", NotMade, System::Object);

public:
  NotMade() = default;
};

TEST(ReflectionHelper, CreatesThroughTheMemberTable) {
  // Made gets its constructor entry by hand and NotMade gets none, so the two types differ in what
  // can be created by name.
  System::MemberEntry constructor;
  constructor.name = ".ctor";
  constructor.kind = System::MemberKind::Constructor;
  constructor.invoke = [](const System::Any&, std::span<const System::Any>) {
    return System::Any(System::MakeRef<Made>());
  };
  System::TypeOf<Made>()->AddMember(constructor);
  (void)System::TypeOf<NotMade>();

  EXPECT_TRUE(ReflectionHelper::CreateInstance<Made>("Tests.Made"));
  HalvaneEngine::LogCapture log;
  // An unknown type name gives null without a log line, unlike the two mismatches below.
  EXPECT_FALSE(ReflectionHelper::CreateInstance<Made>("Tests.NoSuchType"));
  EXPECT_EQ(log.Count(), 0u);
  // Made can be created but is not the requested type, so the result is null and an error is
  // logged.
  EXPECT_FALSE(ReflectionHelper::CreateInstance<NotMade>("Tests.Made"));
  // The type is known but has no constructor entry, which ends in the same message.
  EXPECT_FALSE(ReflectionHelper::CreateInstance<Made>("Tests.NotMade"));
  ASSERT_EQ(log.Count(), 2u);
  EXPECT_EQ(log.Texts()[0], "类型转换错误: Tests.Made");
  EXPECT_EQ(log.Texts()[1], "类型转换错误: Tests.NotMade");
}

// Each test has a singleton type of its own: the instance and the quit mark are per type.
class MadeOne : public Singleton<MadeOne> {
  DRUNE_CLASS("SingletonTest", MadeOne, Singleton<MadeOne>);

public:
  void Awake() override { awoke = true; }
  bool awoke = false;
};
// Placed in the scene by its test, so that Instance has something to find.
class FoundOne : public Singleton<FoundOne> {
  DRUNE_CLASS("SingletonTest", FoundOne, Singleton<FoundOne>);
};
class QuitOne : public Singleton<QuitOne> {
  DRUNE_CLASS("SingletonTest", QuitOne, Singleton<QuitOne>);
};

// The reset on both sides keeps scene objects of one test from being found by the next. The log is
// a member, so it is already capturing when SetUp runs.
class SingletonTest : public ::testing::Test {
protected:
  void SetUp() override { HalvaneEngine::PlayerLoop::Reset(); }
  void TearDown() override { HalvaneEngine::PlayerLoop::Reset(); }
  HalvaneEngine::LogCapture log;
};

TEST_F(SingletonTest, MadeOnAPersistentObjectNamedAfterTheTypeWhenNoneIsLoaded) {
  System::Ref<MadeOne> one = MadeOne::Instance();
  ASSERT_TRUE(one);
  // Awake has run by the time Instance returns; no frame is needed.
  EXPECT_TRUE(one->awoke);
  EXPECT_EQ(one->sceneObject()->name(), "SingletonTest.MadeOne");
  EXPECT_EQ(MadeOne::Instance(), one);
  // It survives a scene load.
  HalvaneEngine::SceneManager::LoadScene("Main");
  HalvaneEngine::PlayerLoop::Tick();
  EXPECT_EQ(MadeOne::Instance(), one);
  EXPECT_TRUE(HalvaneEngine::IsAlive(one));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, FoundInTheLoadedScenesAndMoreThanOneIsAnError) {
  auto first = System::MakeRef<HalvaneEngine::SceneObject>("first");
  System::Ref<FoundOne> placed = first->AddComponent<FoundOne>();
  auto second = System::MakeRef<HalvaneEngine::SceneObject>("second");
  second->AddComponent<FoundOne>();
  // The component placed first is the one returned; the second leads to a logged error, not to a
  // failure.
  EXPECT_EQ(FoundOne::Instance(), placed);
  EXPECT_TRUE(log.Contains("the Sigleton [SingletonTest.FoundOne] numbers is more than one"));
  // No object carries the type's name, so Instance found a component and made none.
  EXPECT_FALSE(HalvaneEngine::SceneObject::Find("SingletonTest.FoundOne"));
}

TEST_F(SingletonTest, OnceDestroyedNothingIsMadeAgain) {
  System::Ref<QuitOne> one = QuitOne::Instance();
  ASSERT_TRUE(one);
  // Destroying the scene object takes the singleton component with it and sets the type's quit
  // mark.
  HalvaneEngine::EngineObject::DestroyImmediate(one->sceneObject());
  // Cleared so that the message checked below can come only from the next Instance call.
  log.Clear();
  EXPECT_EQ(QuitOne::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(
      "Singleton instance[SingletonTest.QuitOne] is destoryed on application quit,won't create again,return null"));
  EXPECT_FALSE(HalvaneEngine::SceneObject::Find("SingletonTest.QuitOne"));
}

}  // namespace
