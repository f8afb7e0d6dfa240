// Quick.ScriptRuntime through scripts: one background runtime, refused ids, results and errors arriving in a later
// frame, paths without a function, shared memory, deep values, and Destroy with calls still queued.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "bindings/manual/JsBindingManualScriptRuntime.h"
#include "host/runtime/JsEngine.h"
#include "host/services/Loom.h"
#include "platform/engine/PlayerLoop.h"
#include "tests/host/DeepValues.h"
#include "tests/host/HostFixture.h"

namespace {

using HalvaneEngine::PlayerLoop;
using Quick::JsBindingManualScriptRuntime;
using Quick::JsEngine;

class ScriptRuntimeBindingTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    PlayerLoop::Reset();
    Quick::Loom::Reset();
    HostFixture::SetUp();
    JsBindingManualScriptRuntime::Export(ctx);
    Run("var got = []; function keep(ok, v) { got.push([ok, v]); }");
  }
  void TearDown() override {
    HostFixture::TearDown();
    Quick::Loom::Reset();
    PlayerLoop::Reset();
  }

  // Polls until done() holds, for at most half a minute: the threads here finish in moments on any machine, so a
  // longer wait is a failure rather than a hang.
  static bool WaitUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Frames until the script condition holds: the runtimes' update, then the engine frame (the dispatcher's run).
  bool PumpUntil(const std::string& condition) {
    for (int i = 0; i < 20000; ++i) {
      JsEngine::OnScriptRuntimeUpdate();
      PlayerLoop::Tick();
      if (EvalText(condition) == "true") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // The message of what the script throws, or "no error".
  std::string ErrorOf(const std::string& source) {
    return EvalText("(function () { try { " + source + "; return 'no error'; } catch (e) { return e.message; } })()")
        .value_or("?");
  }
  // Runtime 5 with a small library of functions under a.b.
  void CreateWithLibrary() {
    Run("Quick.ScriptRuntime.CreateRuntime(5)");
    Run(R"(Quick.ScriptRuntime.Eval(5, `
      var a = { b: {
        sum(x, y) { return this === a.b ? x + y : -1; },
        typeError() { throw new TypeError('bad thing'); },
        text() { throw 'oops'; },
        fn() { return function () {}; },
        cyclic() { var o = { n: 1 }; o.self = o; return o; },
        poke(sab) { new Int32Array(sab)[0] = 42; return new Int32Array(sab); },
      } };
      a.b;`, keep))");
    ASSERT_TRUE(PumpUntil("got.length === 1"));
    Run("got = []");
  }
};

TEST_F(ScriptRuntimeBindingTest, OneBackgroundRuntimeAtATime) {
  Run("Quick.ScriptRuntime.CreateRuntime(0)");
  EXPECT_EQ(LinesWith("The runtime id is existed => 0").size(), 1u);
  EXPECT_FALSE(JsBindingManualScriptRuntime::HasWorker());

  Run("Quick.ScriptRuntime.CreateRuntime(5)");
  EXPECT_TRUE(JsBindingManualScriptRuntime::HasWorker());
  ASSERT_TRUE(JsEngine::GetRuntime(5));
  // The background runtime has the host's services but none of the binding classes.
  EXPECT_EQ(EvalText("Quick.ScriptRuntime.Eval(5, 'typeof window + typeof require + typeof Quick', keep)"),
            "undefined");
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  EXPECT_EQ(EvalText("got[0].join()"), "true,objectfunctionundefined");

  EXPECT_NE(ErrorOf("Quick.ScriptRuntime.CreateRuntime(6)").find("TODO: Not implemented multiple background runtime."),
            std::string::npos);
  EXPECT_NE(ErrorOf("Quick.ScriptRuntime.CreateRuntime(5)").find("TODO: Not implemented multiple background runtime."),
            std::string::npos);
  EXPECT_FALSE(JsEngine::GetRuntime(6));
}

TEST_F(ScriptRuntimeBindingTest, OnlyTheCreatedRuntimeIsAccepted) {
  Run("Quick.ScriptRuntime.CreateRuntime(5)");
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"Quick.ScriptRuntime.Eval(7, '1', keep)", "runtime not found by id: 7"},
      {"Quick.ScriptRuntime.Eval(0, '1', keep)", "runtime not found by id: 0"},
      {"Quick.ScriptRuntime.Call(7, 'a', 'f', [], keep)", "runtime not found by id: 7"},
      {"Quick.ScriptRuntime.Call(0, 'Math', 'max', [1], keep)", "runtime not found by id: 0"},
      {"Quick.ScriptRuntime.Destroy(0)", "runtime not found by id: 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.source), c.message) << c.source;
  // An id under which nothing is registered has nothing to destroy.
  EXPECT_EQ(ErrorOf("Quick.ScriptRuntime.Destroy(9)"), "no error");
  EXPECT_TRUE(JsBindingManualScriptRuntime::HasWorker());
  EXPECT_TRUE(JsEngine::GetRuntime(0));
}

TEST_F(ScriptRuntimeBindingTest, EvalResultArrivesInALaterFrame) {
  Run("Quick.ScriptRuntime.CreateRuntime(5)");
  EXPECT_EQ(EvalText("String(Quick.ScriptRuntime.Eval(5, '1+1', keep))"), "undefined");
  EXPECT_EQ(EvalText("got.length"), "0");
  // A text without a callback runs and posts nothing; a later evaluation sees what it did. (Evaluations run on
  // the dispatcher's pool, so only their lock orders them: the second starts once the first has ended.)
  Run("Quick.ScriptRuntime.Eval(5, 'globalThis.seven = 7')");
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  ASSERT_TRUE(WaitUntil([] { return Quick::Loom::NumThreads() == 0; }));
  Run("Quick.ScriptRuntime.Eval(5, 'seven', keep)");
  ASSERT_TRUE(PumpUntil("got.length === 2"));
  EXPECT_EQ(EvalText("JSON.stringify(got)"), "[[true,2],[true,7]]");
}

TEST_F(ScriptRuntimeBindingTest, EvalSyntaxErrorGivesFalseAndNull) {
  Run("Quick.ScriptRuntime.CreateRuntime(5)");
  Run("Quick.ScriptRuntime.Eval(5, '1 +* 2', keep)");
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  EXPECT_EQ(EvalText("JSON.stringify(got)"), "[[false,null]]");
  EXPECT_EQ(LinesWith("[<eval_string>] JsException:").size(), 1u);
  EXPECT_EQ(LinesWith("[background call - Custom] JsException:").size(), 1u);
}

TEST_F(ScriptRuntimeBindingTest, CallResultsAndErrors) {
  CreateWithLibrary();
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'sum', [1, 2], keep)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'typeError', [], keep)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'text', [], keep)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'fn', [], keep)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'cyclic', [], keep)");
  EXPECT_EQ(EvalText("got.length"), "0");
  ASSERT_TRUE(PumpUntil("got.length === 5"));
  EXPECT_EQ(EvalText("got[0].join()"), "true,3");
  // A thrown error comes back as a plain Error with its message and stack.
  EXPECT_EQ(EvalText("got[1][0] === false && got[1][1] instanceof Error && !(got[1][1] instanceof TypeError)"),
            "true");
  EXPECT_EQ(EvalText("got[1][1].message"), "bad thing");
  EXPECT_EQ(EvalText("got[1][1].stack.indexOf('typeError') >= 0"), "true");
  EXPECT_EQ(EvalText("JSON.stringify(got[2])"), "[false,\"oops\"]");
  EXPECT_EQ(EvalText("got[3][0] === true && got[3][1] === undefined"), "true");
  EXPECT_EQ(EvalText("got[4][0] === true && got[4][1].self === got[4][1] && got[4][1].n === 1"), "true");
  EXPECT_EQ(LinesWith("[background call - Generic] JsException:").size(), 1u);
  EXPECT_EQ(LinesWith("[background call - Custom] JsException:").size(), 1u);
}

TEST_F(ScriptRuntimeBindingTest, PathsWithoutAFunctionAreLoggedAndNeverCallBack) {
  CreateWithLibrary();
  Run("Quick.ScriptRuntime.Call(5, 'nothing.here', 'f', [], keep)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b.sum.x', 'f', [], keep)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'missing', [], keep)");
  // The worker takes calls in order: once this one is back, the three before it are done.
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'sum', [2, 3], keep)");
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  EXPECT_EQ(EvalText("JSON.stringify(got)"), "[[true,5]]");
  auto notObject = LinesWith("JsScriptRuntimeCall exception: The value is not an object.");
  ASSERT_EQ(notObject.size(), 2u);
  EXPECT_NE(notObject[0].text.find("    nothing.here"), std::string::npos);
  EXPECT_NE(notObject[1].text.find("    a.b.sum.x"), std::string::npos);
  auto notFound = LinesWith("The function not found of object (a.b):");
  ASSERT_EQ(notFound.size(), 1u);
  EXPECT_NE(notFound[0].text.find("):    missing"), std::string::npos);
}

// Values already read when a later argument or path part fails to convert are released: the full teardown after
// each test finds nothing left (the engine aborts there on a leak in builds without NDEBUG).
TEST_F(ScriptRuntimeBindingTest, AFailedConversionLeavesNoValueBehind) {
  CreateWithLibrary();
  Run(R"(Quick.ScriptRuntime.Eval(5, `Object.defineProperty(globalThis, 'bad', { get() { throw new Error('no'); } });
      1`, keep))");
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  Run("got = []");
  const char* const failing[] = {
      // The arguments are read before the callback fails to convert.
      "Quick.ScriptRuntime.Call(5, 'a.b', 'sum', [{ big: [1, 2, 3] }, 'text'], 42)",
      "Quick.ScriptRuntime.Call(5, 'a.b', 'sum', [{}], {})",
      // A callback that is not a function, after the source text was read.
      "Quick.ScriptRuntime.Eval(5, '({ kept: [1] })', 7)",
  };
  for (const char* source : failing) EXPECT_NE(ErrorOf(source), "no error") << source;
  // A path through a throwing getter leads to no object and never calls back; the worker takes calls in order,
  // so once the call after it is back, it is done.
  Run("Quick.ScriptRuntime.Call(5, 'bad.x', 'f', [{ o: {} }], keep)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'sum', [{ n: 1 }, [2]], keep)");
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  EXPECT_EQ(LinesWith("JsScriptRuntimeCall exception: The value is not an object.").size(), 1u);
  // An evaluation's error is logged where it is raised and comes back as false and null.
  Run("Quick.ScriptRuntime.Eval(5, 'throw new RangeError(\"far\")', keep)");
  ASSERT_TRUE(PumpUntil("got.length === 2"));
  EXPECT_EQ(EvalText("got.map(function (g) { return g[0] + ':' + (g[1] instanceof Error ? g[1].message : g[1]); })"
                     ".join()"),
            "true:[object Object]2,false:null");
}

TEST_F(ScriptRuntimeBindingTest, SharedArrayBufferMemoryIsShared) {
  CreateWithLibrary();
  Run("var sab = new SharedArrayBuffer(8)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'poke', [sab], keep)");
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  EXPECT_EQ(EvalText("new Int32Array(sab)[0]"), "42");
  // The view that came back maps the same memory.
  Run("got[0][1][1] = 9");
  EXPECT_EQ(EvalText("new Int32Array(sab)[1]"), "9");
}

TEST_F(ScriptRuntimeBindingTest, DestroyLeavesQueuedCallsForTheNextWorker) {
  CreateWithLibrary();
  System::Ref<Quick::ScriptRuntime> background = JsEngine::GetRuntime(5);
  ASSERT_TRUE(background);
  // Another thread runs the background runtime's scripts, so the worker waits for its lock with a call in hand.
  std::mutex m;
  std::condition_variable cv;
  bool held = false;
  std::thread holder([&] {
    std::lock_guard<std::recursive_mutex> lock(background->runtimeLockObject());
    {
      std::lock_guard<std::mutex> l(m);
      held = true;
    }
    cv.notify_all();
    EXPECT_TRUE(WaitUntil([] { return JsBindingManualScriptRuntime::StopRequested(); }));
  });
  {
    std::unique_lock<std::mutex> l(m);
    ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(30), [&] { return held; }));
  }
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'sum', [1, 1], keep)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'sum', [2, 2], keep)");
  Run("Quick.ScriptRuntime.Call(5, 'a.b', 'sum', [3, 3], keep)");
  EXPECT_TRUE(WaitUntil([] { return JsBindingManualScriptRuntime::PendingCallCount() == 2; }));
  // The frame does not wait for the lock the other thread holds.
  JsEngine::OnScriptRuntimeUpdate();

  Run("Quick.ScriptRuntime.Destroy(5)");
  holder.join();
  EXPECT_FALSE(JsBindingManualScriptRuntime::HasWorker());
  EXPECT_FALSE(JsEngine::GetRuntime(5));
  EXPECT_EQ(JsBindingManualScriptRuntime::PendingCallCount(), 2u);
  // The call the worker had taken finished before it stopped.
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  EXPECT_EQ(EvalText("JSON.stringify(got)"), "[[true,2]]");
  EXPECT_EQ(ErrorOf("Quick.ScriptRuntime.Eval(5, '1', keep)"), "runtime not found by id: 5");

  // A new worker takes them; the new runtime 5 has no a.b.
  Run("Quick.ScriptRuntime.CreateRuntime(5)");
  Run("Quick.ScriptRuntime.Eval(5, '1', keep)");
  ASSERT_TRUE(PumpUntil("got.length === 2"));
  ASSERT_TRUE(WaitUntil([] { return JsBindingManualScriptRuntime::PendingCallCount() == 0; }));
  Run("Quick.ScriptRuntime.Call(5, 'Math', 'max', [4, 8], keep)");
  ASSERT_TRUE(PumpUntil("got.length === 3"));
  EXPECT_EQ(EvalText("JSON.stringify(got)"), "[[true,2],[true,1],[true,8]]");
  EXPECT_EQ(LinesWith("JsScriptRuntimeCall exception: The value is not an object.").size(), 2u);
  // Destroy with no worker: the second one finds nothing and fails not.
  Run("Quick.ScriptRuntime.Destroy(5)");
  EXPECT_EQ(ErrorOf("Quick.ScriptRuntime.Destroy(5)"), "no error");
}

// The deep-value walks of the default runtime's test, run by the background runtime on the dispatcher's thread;
// a deep value handed between the runtimes is not written (as a function is not) and arrives as undefined.
TEST_F(ScriptRuntimeBindingTest, DeepValuesEndInScriptErrorsInTheBackgroundRuntime) {
  Run("Quick.ScriptRuntime.CreateRuntime(5)");
  Quick::QuickJs::quick_set_global_prop_str(ctx, "deepWalks",
                                            Quick::QuickJs::NewText(ctx, HostTest::DeepWalksScript()));
  Run("Quick.ScriptRuntime.Eval(5, deepWalks, keep)");
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  EXPECT_EQ(EvalText("String(got[0][0])"), "true");
  EXPECT_EQ(EvalText("got[0][1]"), HostTest::DeepWalksExpected());
  Run("var deep = []; for (var i = 0; i < 70000; i++) deep = [deep];");
  // One at a time: the dispatcher's threads may run queued work in any order.
  Run("Quick.ScriptRuntime.Call(5, 'Array', 'isArray', [deep], keep)");
  ASSERT_TRUE(PumpUntil("got.length === 2"));
  Run("Quick.ScriptRuntime.Eval(5, 'arrays', keep)");
  ASSERT_TRUE(PumpUntil("got.length === 3"));
  Run("Quick.ScriptRuntime.Eval(5, 'arrays[0][0].length', keep)");
  ASSERT_TRUE(PumpUntil("got.length === 4"));
  EXPECT_EQ(EvalText("JSON.stringify(got.slice(1))"), "[[true,false],[true,null],[true,1]]");
}

TEST_F(ScriptRuntimeBindingTest, DestroyStopsAnEvaluationThatNeverEnds) {
  Run("Quick.ScriptRuntime.CreateRuntime(5)");
  System::Ref<Quick::ScriptRuntime> background = JsEngine::GetRuntime(5);
  ASSERT_TRUE(background);
  Run("Quick.ScriptRuntime.Eval(5, 'try { for (;;) {} } catch (e) { \\'caught\\' }', keep)");
  // The dispatcher's worker holds the runtime's lock while the loop runs.
  bool running = false;
  for (int i = 0; i < 10000 && !running; ++i) {
    PlayerLoop::Tick();
    if (background->runtimeLockObject().try_lock()) {
      background->runtimeLockObject().unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      running = true;
    }
  }
  ASSERT_TRUE(running);
  // Destroy on this (the main) thread must come back; a hang ends the test process with a failure.
  std::mutex m;
  std::condition_variable cv;
  bool returned = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> l(m);
    if (!cv.wait_for(l, std::chrono::seconds(30), [&] { return returned; })) {
      std::fprintf(stderr, "Destroy did not return while the background script looped\n");
      std::_Exit(1);
    }
  });
  Run("Quick.ScriptRuntime.Destroy(5)");
  {
    std::lock_guard<std::mutex> l(m);
    returned = true;
  }
  cv.notify_all();
  watchdog.join();
  EXPECT_FALSE(JsEngine::GetRuntime(5));
  // The loop was stopped by an error its own catch could not take.
  ASSERT_TRUE(PumpUntil("got.length === 1"));
  EXPECT_EQ(EvalText("String(got[0][0])"), "false");
  EXPECT_FALSE(background->nativeContext());
}

}  // namespace
