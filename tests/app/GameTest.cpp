// Game: creation, the order of one frame, scheduled updates and next-frame calls changed while they run, the
// main-thread queue, fixed steps, pause and focus, and the Android host's messages over the Java bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <functional>
#include <chrono>
#include <future>
#include <thread>

#include "app/CrelwinService.h"
#include "app/Game.h"
#include "app/HttpManager.h"
#include "display/text/IconText.h"
#include "resources/SoundManager.h"
#include "resources/TextureFactory.h"
#include "app/TimerManager.h"
#include "marshal/Marshal.h"
#include "host/handles/JsObject.h"
#include "platform/engine/Application.h"
#include "platform/engine/JniRegistry.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/Time.h"
#include "tests/app/GameFixture.h"
#include "tests/host/HostFixture.h"

namespace AppTest {
namespace {

using Quick::Game;

// The global host(what) of the tests: scripts reach the component through it, as they would through its binding.
std::function<void(const std::string&)> g_host;

Quick::JSValue HostCall(JSContext* ctx, Quick::JSValue, int32_t argc, Quick::JSValue* argv) {
  if (argc > 0 && g_host) g_host(Quick::JsEngine::GetRuntime(ctx)->GetValue<std::string>(argv[0]));
  return Quick::JSValue::Undefined;
}

class GameLoop : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    StartRuntime();
    Quick::JSValue global = Quick::QuickJs::JS_GetGlobalObject(ctx);
    Quick::QuickJs::quick_set_prop_function(ctx, global, "host", &HostCall, 1);
    Quick::QuickJs::JS_FreeValue(ctx, global);
  }
  void TearDown() override {
    g_host = nullptr;
    AppFixture::TearDown();
  }
  void OnHost(std::function<void(const std::string&)> handler) { g_host = std::move(handler); }
  // A script function that appends the word to the script log.
  System::Ref<Quick::JsFunction> Push(const std::string& word) {
    return Function("function() { log.push('" + word + "'); }");
  }
};

TEST_F(GameLoop, CreationBuildsTheServicesAndTellsTheHostWhereToSend) {
  EXPECT_EQ(Game::Instance(), nullptr);
  Game& game = MakeGame();
  EXPECT_EQ(Game::Instance(), &game);
  ASSERT_TRUE(game.timerManager());
  ASSERT_TRUE(game.httpManager());
  ASSERT_TRUE(game.soundManager());
  EXPECT_FLOAT_EQ(game.soundManager()->musicVolume(), 0.35f);
  EXPECT_FLOAT_EQ(game.soundManager()->soundVolume(), 0.8f);
  EXPECT_EQ(game.advertisingId(), "");
  EXPECT_TRUE(Quick::CrelwinService::IsStarted());
  EXPECT_TRUE(Quick::CrelwinService::IsReportingUnhandledExceptions());
  EXPECT_FALSE(Quick::CrelwinService::AttachmentsCallbackEnabled());
  ASSERT_TRUE(Game::AndroidActivity());
  auto calls = HalvaneEngine::JniRegistry::CallsOf("setHalvaneGameObject");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, HalvaneEngine::JniCallKind::CallStatic);
  ASSERT_EQ(calls[0].args.size(), 1u);
  EXPECT_EQ(calls[0].args[0].ToString(), "APIGame");
  // The icon loader asks the texture cache.
  ASSERT_TRUE(::IconText::loadCallBack);
  Quick::TextureFactory::Instance().Dispose();
  bool delivered = false;
  ::IconText::loadCallBack("coin", [&](const System::Ref<HalvaneEngine::EngineObject>&) { delivered = true; });
  EXPECT_TRUE(delivered);
  // No catalogue lists it: the entry is cached with no sprite.
  EXPECT_TRUE(Quick::TextureFactory::Instance().Contains("coin"));
  EXPECT_FALSE(Quick::TextureFactory::Instance().GetLoadedTexture("coin"));
  // A second Init keeps the one component.
  Game::Init(HalvaneEngine::SceneObject::Find("APIGame").get());
  EXPECT_EQ(HalvaneEngine::SceneObject::Find("APIGame")->GetComponents<Game>().size(), 1u);
}

TEST_F(GameLoop, OneFrameRunsQueueThenJobsThenUpdatesThenNextFrameCalls) {
  Game& game = MakeGame();
  game.NextFrameCall(Push("next"));
  game.ScheduleUpdate(Push("update"), Quick::JSValue::Undefined);
  game.RunOnMainThread([this] { Run("log.push('queue'); Promise.resolve().then(() => log.push('job'));"); });
  Ticks(1);
  EXPECT_EQ(Log(), "queue,job,update,next");
  Ticks(1);
  EXPECT_EQ(Log(), "queue,job,update,next,update");
}

TEST_F(GameLoop, ScheduledUpdatesAddedDuringThePassRunInIt) {
  Game& game = MakeGame();
  auto added = Push("added");
  int adds = 0;
  OnHost([&](const std::string& what) {
    if (what == "add" && adds++ == 0) game.ScheduleUpdate(added, Quick::JSValue::Undefined);
  });
  game.ScheduleUpdate(Push("a"), Quick::JSValue::Undefined);
  game.ScheduleUpdate(Function("function() { log.push('adder'); host('add'); }"), Quick::JSValue::Undefined);
  game.ScheduleUpdate(Push("c"), Quick::JSValue::Undefined);
  Ticks(1);
  EXPECT_EQ(Log(), "a,adder,c,added");
  Ticks(1);
  EXPECT_EQ(Log(), "a,adder,c,added,a,adder,c,added");
}

TEST_F(GameLoop, AnUpdateThatUnschedulesItselfSkipsTheNextOneForThatPass) {
  Game& game = MakeGame();
  auto quitter = Function("function() { log.push('quitter'); host('remove'); }");
  OnHost([&](const std::string& what) {
    if (what == "remove") game.UnScheduleUpdate(quitter);
  });
  game.ScheduleUpdate(Push("first"), Quick::JSValue::Undefined);
  game.ScheduleUpdate(quitter, Quick::JSValue::Undefined);
  game.ScheduleUpdate(Push("skipped"), Quick::JSValue::Undefined);
  game.ScheduleUpdate(Push("last"), Quick::JSValue::Undefined);
  Ticks(1);
  EXPECT_EQ(Log(), "first,quitter,last");
  Ticks(1);
  EXPECT_EQ(Log(), "first,quitter,last,first,skipped,last");
}

TEST_F(GameLoop, DuplicatesRunTwiceAndOneUnscheduleRemovesTheFirst) {
  Game& game = MakeGame();
  auto twice = Push("twice");
  game.UnScheduleUpdate(twice);  // nothing scheduled yet: nothing happens
  game.ScheduleUpdate(twice, Quick::JSValue::Undefined);
  game.ScheduleUpdate(Push("other"), Quick::JSValue::Undefined);
  game.ScheduleUpdate(twice, Quick::JSValue::Undefined);
  Ticks(1);
  EXPECT_EQ(Log(), "twice,other,twice");
  Run("log.length = 0;");
  // Another handle on the same script function is the same function.
  game.UnScheduleUpdate(System::MakeRef<Quick::JsFunction>(ctx, twice->funcVal()));
  Ticks(1);
  EXPECT_EQ(Log(), "other,twice");
}

// The entry is the only holder of the function's handle and of `this`: an update that unschedules itself and
// then collects garbage still runs with both, and the entry goes once the pass is over.
TEST_F(GameLoop, AnUpdateThatUnschedulesItselfKeepsItsThisUntilItReturns) {
  Game& game = MakeGame();
  Quick::JSValue target = rt->EvalString("({ name: 'target' })");
  Quick::JSValue fn = rt->EvalString("(function() { host('remove'); log.push(this.name); })");
  auto self = System::MakeRef<Quick::JsFunction>(ctx, fn);
  Quick::QuickJs::JS_FreeValue(ctx, fn);
  OnHost([&](const std::string& what) {
    if (what != "remove") return;
    game.UnScheduleUpdate(self);
    self = nullptr;
    Quick::QuickJs::JS_RunGC(rt->nativeRuntime());
    Run("({}); log.push('gc');");
  });
  game.ScheduleUpdate(self, target);
  Quick::QuickJs::JS_FreeValue(ctx, target);
  game.ScheduleUpdate(Push("next"), Quick::JSValue::Undefined);
  Ticks(2);
  // The removal shifted "next" into the slot the pass had done with: it runs from the next frame.
  EXPECT_EQ(Log(), "gc,target,next");
  EXPECT_EQ(game.ScheduledUpdateCount(), 1u);
}

// The pass calls what its entries read from their handles: a handle released, or a runtime destroyed, between
// frames or by an earlier update of the same pass, is still found out before its call, which only logs.
TEST_F(GameLoop, ReleasedHandlesAndDestroyedRuntimesAreFoundOutBeforeTheirCall) {
  struct Case {
    const char* name;
    // Schedules, given the handle a step releases; returns that step.
    std::function<std::function<void()>(Game&)> setUp;
    const char* firstFrame;
    const char* secondFrame;
    size_t errors;
  };
  System::Ref<Quick::ScriptRuntime> other;
  const Case cases[] = {
      {"disposed between frames",
       [&](Game& game) {
         auto b = Push("b");
         game.ScheduleUpdate(Push("a"), Quick::JSValue::Undefined);
         game.ScheduleUpdate(b, Quick::JSValue::Undefined);
         game.ScheduleUpdate(Push("c"), Quick::JSValue::Undefined);
         return std::function<void()>([b] { b->Dispose(); });
       },
       "a,b,c", "a,b,c,a,c", 1},
      {"disposed by an earlier update of the pass",
       [&](Game& game) {
         auto c = Push("c");
         OnHost([c](const std::string&) { c->Dispose(); });
         game.ScheduleUpdate(Push("a"), Quick::JSValue::Undefined);
         game.ScheduleUpdate(Function("function() { log.push('b'); host('dispose'); }"), Quick::JSValue::Undefined);
         game.ScheduleUpdate(c, Quick::JSValue::Undefined);
         game.ScheduleUpdate(Push("d"), Quick::JSValue::Undefined);
         return std::function<void()>([] {});
       },
       "a,b,d", "a,b,d,a,b,d", 2},
      {"runtime destroyed between frames",
       [&](Game& game) {
         other = Quick::JsEngine::CreateRuntime(3, nullptr, nullptr);
         Quick::JSValue v = other->EvalString("(function () {})");
         game.ScheduleUpdate(Push("a"), Quick::JSValue::Undefined);
         game.ScheduleUpdate(System::MakeRef<Quick::JsFunction>(other->nativeContext(), v), Quick::JSValue::Undefined);
         Quick::QuickJs::JS_FreeValue(other->nativeContext(), v);
         game.ScheduleUpdate(Push("c"), Quick::JSValue::Undefined);
         return std::function<void()>([] { Quick::JsEngine::DestroyRuntime(3); });
       },
       "a,c", "a,c,a,c", 1},
  };
  for (const Case& c : cases) {
    auto object = System::MakeRef<HalvaneEngine::SceneObject>(std::string("Game ") + c.name);
    Game::Init(object.get());
    Game& game = *object->GetComponent<Game>();
    Run("log = [];");
    log.Clear();
    std::function<void()> release = c.setUp(game);
    Ticks(1);
    EXPECT_EQ(Log(), c.firstFrame) << c.name;
    release();
    Ticks(1);
    EXPECT_EQ(Log(), c.secondFrame) << c.name;
    size_t errors = 0;
    for (const auto& line : log.Lines()) {
      if (line.text.find("[Call] The script value's handle is released or its runtime is destroyed") !=
          std::string::npos)
        ++errors;
    }
    EXPECT_EQ(errors, c.errors) << c.name;
    HalvaneEngine::SceneObject::DestroyImmediate(object.get());
    OnHost(nullptr);
  }
}

// The pass takes no reference on the functions it calls: an update that unschedules itself and the entry after
// it, whose handles the entries alone held, runs to its end, both functions are freed once the pass is over, and
// the frame's calls are those the list's rules give.
TEST_F(GameLoop, FunctionsUnscheduledDuringThePassAreFreedWhenItIsOver) {
  Game& game = MakeGame();
  HostTest::Events().clear();
  auto carrying = [&](const std::string& name, const std::string& source) {
    Quick::JSValue fn = rt->EvalString("(" + source + ")");
    Quick::QuickJs::JS_SetPropertyStr(ctx, fn, "probe", HostTest::NewProbe(ctx, name));
    auto handle = System::MakeRef<Quick::JsFunction>(ctx, fn);
    Quick::QuickJs::JS_FreeValue(ctx, fn);
    return handle;
  };
  auto released = [](const std::string& name) {
    const auto& events = HostTest::Events();
    return std::find(events.begin(), events.end(), "released " + name) != events.end();
  };
  auto quitter = carrying("quitter", "function() { log.push('quitter'); host('remove'); log.push('after'); }");
  auto victim = carrying("victim", "function() { log.push('victim'); }");
  bool releasedInside = true;
  OnHost([&](const std::string&) {
    game.UnScheduleUpdate(quitter);
    game.UnScheduleUpdate(victim);
    quitter = nullptr;
    victim = nullptr;
    Quick::QuickJs::JS_RunGC(rt->nativeRuntime());
    Run("var junk = []; for (var i = 0; i < 2000; i++) junk.push({ i: i });");
    releasedInside = released("quitter") || released("victim");
  });
  game.ScheduleUpdate(Push("first"), Quick::JSValue::Undefined);
  game.ScheduleUpdate(quitter, Quick::JSValue::Undefined);
  game.ScheduleUpdate(victim, Quick::JSValue::Undefined);
  game.ScheduleUpdate(Push("last"), Quick::JSValue::Undefined);
  Ticks(1);
  // Both removals were at the current index: "last" moved into it and waits for the next frame.
  EXPECT_EQ(Log(), "first,quitter,after");
  EXPECT_FALSE(releasedInside);
  EXPECT_TRUE(released("quitter"));
  EXPECT_TRUE(released("victim"));
  EXPECT_EQ(rt->PendingReleaseCount(), 0u);
  Ticks(1);
  EXPECT_EQ(Log(), "first,quitter,after,first,last");
  EXPECT_EQ(game.ScheduledUpdateCount(), 2u);
}

TEST_F(GameLoop, ThisIsTheScheduledValueHeldByTheEntry) {
  Game& game = MakeGame();
  Quick::JSValue target = rt->EvalString("({ name: 'target' })");
  game.ScheduleUpdate(Function("function() { log.push(this.name); }"), target);
  Quick::QuickJs::JS_FreeValue(ctx, target);
  Ticks(2);
  EXPECT_EQ(Log(), "target,target");
}

TEST_F(GameLoop, NextFrameCallsQueuedDuringNextFrameCallsRunInTheFollowingFrame) {
  Game& game = MakeGame();
  auto again = Push("again");
  OnHost([&](const std::string& what) {
    if (what == "requeue") game.NextFrameCall(again);
  });
  game.NextFrameCall(Function("function() { log.push('queuer'); host('requeue'); }"));
  game.NextFrameCall(Function("function() { log.push('throws'); throw new Error('boom'); }"));
  game.NextFrameCall(Push("after-throw"));
  EXPECT_EQ(game.NextFrameCallCount(), 3u);
  Ticks(1);
  EXPECT_EQ(Log(), "queuer,throws,after-throw");
  EXPECT_TRUE(log.Contains("[Call] JsException: Error: boom"));
  EXPECT_EQ(game.NextFrameCallCount(), 1u);
  Ticks(1);
  EXPECT_EQ(Log(), "queuer,throws,after-throw,again");
  Ticks(1);
  EXPECT_EQ(Log(), "queuer,throws,after-throw,again");
}

TEST_F(GameLoop, NullFunctionsAreNotScheduled) {
  Game& game = MakeGame();
  game.ScheduleUpdate(nullptr, Quick::JSValue::Undefined);
  game.ScheduleFixedUpdate(nullptr, Quick::JSValue::Undefined);
  game.NextFrameCall(nullptr);
  EXPECT_EQ(game.ScheduledUpdateCount(), 0u);
  EXPECT_EQ(game.ScheduledFixedUpdateCount(), 0u);
  EXPECT_EQ(game.NextFrameCallCount(), 0u);
  Ticks(2);
  EXPECT_EQ(log.Count(), 0u) << (log.Count() ? log.Texts()[0] : "");
}

TEST_F(GameLoop, FixedUpdatesRunOnFixedSteps) {
  Game& game = MakeGame();
  HalvaneEngine::Time::set_fixedDeltaTime(1.0f / 30.0f);
  auto fixed = Function("function() { log.push('f'); }");
  game.ScheduleFixedUpdate(fixed, Quick::JSValue::Undefined);
  Ticks(3);
  const std::string afterThree = Log();
  EXPECT_FALSE(afterThree.empty());
  game.UnScheduleFixedUpdate(fixed);
  Ticks(3);
  EXPECT_EQ(Log(), afterThree);
}

TEST_F(GameLoop, TheQueueTakesPostsFromOtherThreadsAndItsRoutinesEndAFrameLater) {
  Game& game = MakeGame();
  int ran = 0;
  std::thread poster([&] { game.RunOnMainThread([&] { ++ran; }); });
  poster.join();
  EXPECT_EQ(ran, 0);
  Ticks(1);
  EXPECT_EQ(ran, 1);
  Ticks(2);
  EXPECT_EQ(ran, 1);
  // A plain object is no routine.
  EXPECT_THROW(game.RunOnMainThread(System::Ref<System::Object>(System::MakeRef<System::Object>())), System::ArgumentException);
}

// The queue runs outside its lock: a thread that posts while an action runs is not held up, and what is posted
// during the run (by that thread or by an action) runs in the next frame.
TEST_F(GameLoop, ActionsRunOutsideTheQueueLockAndWhatTheyPostRunsNextFrame) {
  Game& game = MakeGame();
  std::vector<std::string> ran;
  bool posterDone = false;
  std::thread poster;
  game.RunOnMainThread([&] {
    ran.push_back("first");
    game.RunOnMainThread([&] { ran.push_back("posted by an action"); });
    std::promise<void> posted;
    std::future<void> done = posted.get_future();
    poster = std::thread([&game, &ran, posted = std::move(posted)]() mutable {
      game.RunOnMainThread([&ran] { ran.push_back("posted by a thread"); });
      posted.set_value();
    });
    // Bounded: a queue locked for the whole run would keep the poster waiting here for ever.
    posterDone = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  });
  Ticks(1);
  poster.join();
  ASSERT_TRUE(posterDone);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  Ticks(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted by an action", "posted by a thread"}));
}

TEST_F(GameLoop, PauseAndFocusReachTheirHandlers) {
  Game& game = MakeGame();
  Ticks(1);
  game.SetApplicationPauseHandler(Function("function(p) { log.push('pause:' + p); }"));
  game.SetApplicationFocusHandler(Function("function(f) { log.push('focus:' + f); }"));
  HalvaneEngine::PlayerLoop::SetApplicationPaused(true);
  HalvaneEngine::PlayerLoop::SetApplicationFocused(false);
  HalvaneEngine::PlayerLoop::SetApplicationPaused(false);
  EXPECT_EQ(Log(), "pause:true,focus:false,pause:false");
  EXPECT_TRUE(log.Contains("application pause ~~~~~~~"));
  EXPECT_TRUE(log.Contains("application focus ~~~~~~~"));
}

TEST_F(GameLoop, OnlyTheGeneralHostMessageReachesScripts) {
  MakeGame();
  Ticks(1);
  Game::Instance()->SetAndroid2HalvaneMessageHandler(Function("function(m) { log.push('got:' + m); }"));
  // The host sends to the object it was told about.
  const std::string target = HalvaneEngine::JniRegistry::CallsOf("setHalvaneGameObject").at(0).args.at(0).ToString();
  EXPECT_TRUE(Game::SendHostMessage(target, "ReceiveAndroid2HalvaneMessage", "hello"));
  EXPECT_TRUE(Game::SendHostMessage(target, "ReceiveAndroid2HalvanePermissionMessage", "camera"));
  EXPECT_TRUE(Game::SendHostMessage(target, "ReceiveAndroid2HalvaneResumeMessage", "resume"));
  EXPECT_FALSE(Game::SendHostMessage(target, "Unknown", "x"));
  EXPECT_FALSE(Game::SendHostMessage("Nobody", "ReceiveAndroid2HalvaneMessage", "x"));
  EXPECT_EQ(Log(), "got:hello");
  EXPECT_TRUE(log.Contains("Game.ReceiveAndroid2HalvaneMessage:    hello"));
  EXPECT_TRUE(log.Contains("ReceiveAndroid2HalvanePermissionMessage:    camera"));
  EXPECT_TRUE(log.Contains("ReceiveAndroid2HalvaneResumeMessage:    resume"));
}

TEST_F(GameLoop, RestartAndExitGoToTheActivityAndTheApplication) {
  Game& game = MakeGame();
  game.Restart();
  auto restart = HalvaneEngine::JniRegistry::CallsOf("Restart");
  ASSERT_EQ(restart.size(), 1u);
  EXPECT_EQ(restart[0].args.at(0).ToString(), "200");
  EXPECT_TRUE(log.Contains("Restarting..."));
  EXPECT_FALSE(HalvaneEngine::Application::IsQuitRequested());
  game.Exit();
  EXPECT_TRUE(HalvaneEngine::Application::IsQuitRequested());
  EXPECT_EQ(HalvaneEngine::Application::QuitExitCode(), 0);
}

TEST_F(GameLoop, TheSettingsPageReleasesItsIntentWhenTheBridgeFails) {
  Game& game = MakeGame();
  // The stand-in Java side knows no Intent class: the error reaches the caller.
  EXPECT_THROW(game.OpenAndroidApplicationDetailsSetting(), HalvaneEngine::JniException);
  HalvaneEngine::JniRegistry::DefineClass("android.content.Intent")
      .Method("addFlags", [](const HalvaneEngine::JniInvocation&) { return System::Any(); })
      .Method("setData", [](const HalvaneEngine::JniInvocation&) { return System::Any(); });
  HalvaneEngine::JniRegistry::DefineClass("android.net.Uri").StaticMethod("fromParts", [](const HalvaneEngine::JniInvocation&) {
    return System::Any(HalvaneEngine::JniRegistry::NewInstance("android.net.Uri"));
  });
  // The activity has no startActivity: the intent was made and configured, then the failure goes on.
  EXPECT_THROW(game.OpenAndroidApplicationDetailsSetting(), HalvaneEngine::JniException);
  auto flags = HalvaneEngine::JniRegistry::CallsOf("addFlags");
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0].args.at(0).ToString(), std::to_string(0x10000000));
  HalvaneEngine::JniRegistry::DefineClass(HalvaneEngine::JniRegistry::kActivityClass)
      .Method("startActivity", [](const HalvaneEngine::JniInvocation&) { return System::Any(); });
}

TEST_F(GameLoop, AHandlerThatReplacesItselfFinishesItsCall) {
  // The old handler is a closure held by nothing but the component: replacing it mid-call drops the last
  // handle on it while it still reads its own captured state.
  struct Case {
    const char* name;
    std::function<void(Game&, System::Ref<Quick::JsFunction>)> set;
    std::function<void()> fire;
  };
  Game& game = MakeGame();
  Ticks(1);
  const Case cases[] = {
      {"message", [](Game& g, auto f) { g.SetAndroid2HalvaneMessageHandler(f); },
       [] { Game::Instance()->ReceiveAndroid2HalvaneMessage("m"); }},
      {"pause", [](Game& g, auto f) { g.SetApplicationPauseHandler(f); },
       [] { HalvaneEngine::PlayerLoop::SetApplicationPaused(true); HalvaneEngine::PlayerLoop::SetApplicationPaused(false); }},
      {"focus", [](Game& g, auto f) { g.SetApplicationFocusHandler(f); },
       [] { HalvaneEngine::PlayerLoop::SetApplicationFocused(false); HalvaneEngine::PlayerLoop::SetApplicationFocused(true); }},
  };
  for (const Case& c : cases) {
    Run("log = [];");
    const std::string name = c.name;
    OnHost([&](const std::string&) { c.set(game, Function("function() { log.push('new'); }")); });
    c.set(game, Function("(function() { var seen = { name: '" + name +
                         "', calls: [] }; return function() { host('replace'); for (var i = 0; i < 2000; i++) "
                         "seen.calls.push({ i: i }); log.push(seen.name + ':' + seen.calls.length); }; })()"));
    c.fire();
    // The pause and focus cases fire twice: the second call reaches the new handler.
    EXPECT_EQ(Log(), name == "message" ? name + ":2000" : name + ":2000,new") << name;
  }
}

TEST_F(GameLoop, TheAdvertisingIdentifierKeepsEmptyOnError) {
  Game& game = MakeGame();
  game.OnAdvertisingIdentifier("ignored", true, "no service");
  EXPECT_EQ(game.advertisingId(), "");
  EXPECT_TRUE(log.Contains("RequestAdvertisingIdentifier:    no service"));
  game.OnAdvertisingIdentifier("abc-123", true, "");
  EXPECT_EQ(game.advertisingId(), "abc-123");
}

}  // namespace
}  // namespace AppTest
