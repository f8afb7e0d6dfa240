// Script runtimes and their registry: set-up, lookups, the per-frame update, releases across threads, other
// threads running scripts, evaluation and teardown.
#include "host/runtime/ScriptRuntime.h"

#include <gtest/gtest.h>

#include <thread>

#include "HostFixture.h"
#include "marshal/Marshal.h"
#include "host/runtime/JsEngine.h"
#include "host/handles/JsObject.h"
#include "host/util/StringUtils.h"

namespace {

using HostTest::Body;
using HostTest::Events;
using HostTest::Owned;
using Quick::JsEngine;
using Quick::JSTag;
using Quick::JSValue;
using Quick::QuickJs;
using Quick::ScriptRuntime;
using System::Ref;

// Drives script runtimes through the registry that creates, finds, updates and destroys them, and
// checks the order in which releases, jobs and log lines come. Probe objects and test jobs write
// to one shared event list, so a test sees just when an engine value is freed. The thread that
// created a runtime frees values at once; another thread only queues them, and the next update
// releases the queue before it runs pending jobs. After a runtime is destroyed its queue waits for
// the full teardown. The fixture's own runtime is the default one, with id 0, and takes part in
// each registry-wide update.
class ScriptRuntimeTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    // The list is shared by all tests; clearing it after the base set-up also drops anything
    // recorded there.
    Events().clear();
  }
  // Drops a handle on another thread.
  template <class H>
  static void DropOnWorker(Ref<H>& handle) {
    // The handle is moved, not copied: with a copy the caller would still hold a reference and
    // nothing would be released on the worker. The join makes sure the drop is over before the
    // test looks at its effects.
    std::thread([h = std::move(handle)]() mutable { h = nullptr; }).join();
  }
};

TEST_F(ScriptRuntimeTest, ANewRuntimeAliasesTheGlobalObjectAndHasAConsole) {
  EXPECT_EQ(EvalText("window === global && global === globalThis && window === this"), "true");
  EXPECT_EQ(EvalText("typeof console.log + typeof console.error"), "functionfunction");
  EXPECT_EQ(rt->id(), JsEngine::DEFAULT_RUNTIME_ID);
  EXPECT_EQ(rt->mainThreadId(), std::this_thread::get_id());
}

TEST_F(ScriptRuntimeTest, LookupsByContextIdAndNativeRuntime) {
  EXPECT_EQ(JsEngine::GetRuntime(ctx), rt);
  EXPECT_EQ(JsEngine::GetRuntime(0), rt);
  EXPECT_EQ(JsEngine::GetRuntimeByNativeRuntime(rt->nativeRuntime()), rt);
  EXPECT_EQ(JsEngine::defaultNativeContext(), ctx);
  EXPECT_EQ(JsEngine::defaultNativeRuntime(), rt->nativeRuntime());
  EXPECT_EQ(JsEngine::defaultJsContext(), rt->ctx());
  EXPECT_EQ(JsEngine::defaultJsRuntime(), rt->runtime());
  EXPECT_EQ(JsEngine::GetRuntime(99), nullptr);
  // A null context is treated like an unknown one: no match and no error.
  EXPECT_EQ(JsEngine::GetRuntime(static_cast<JSContext*>(nullptr)), nullptr);

  // An engine made directly, not through JsEngine, never enters the registry, so neither lookup
  // finds it.
  auto standalone = System::MakeRef<Quick::JsRuntime>();
  auto other = standalone->CreateContext();
  EXPECT_EQ(JsEngine::GetRuntime(other->NativeInstance()), nullptr);
  EXPECT_EQ(JsEngine::GetRuntimeByNativeRuntime(standalone->NativeInstance()), nullptr);
  // The context goes before the engine runtime it lives in.
  other->Dispose();
  standalone->Dispose();
}

TEST_F(ScriptRuntimeTest, RuntimesWithOneIdAreFoundInCreationOrder) {
  Ref<ScriptRuntime> first = JsEngine::CreateRuntime(5, nullptr, nullptr);
  Ref<ScriptRuntime> second = JsEngine::CreateRuntime(5, nullptr, nullptr);
  // With a shared id the first one created wins; the second can be reached only by its context.
  EXPECT_EQ(JsEngine::GetRuntime(5), first);
  EXPECT_EQ(JsEngine::GetRuntime(second->nativeContext()), second);
  EXPECT_EQ(JsEngine::GetAllRuntime(), (std::vector<Ref<ScriptRuntime>>{rt, first, second}));
  JsEngine::DestroyRuntime(5);
  // One call removes one runtime, the first with that id, so the same id now leads to the second.
  EXPECT_EQ(JsEngine::GetRuntime(5), second);
  EXPECT_EQ(first->nativeContext(), nullptr);
  EXPECT_EQ(first->ctx(), nullptr);
  JsEngine::DestroyRuntime(42);  // nothing registered under it
  EXPECT_EQ(JsEngine::GetAllRuntime().size(), 2u);
}

TEST_F(ScriptRuntimeTest, DestroyingTheDefaultRuntimeByIdKeepsTheReference) {
  JsEngine::DestroyRuntime(0);
  // The registry entry and the default reference are separate. The runtime can no longer be looked
  // up, yet the default still points at it, with its contexts gone.
  EXPECT_EQ(JsEngine::defaultRuntime(), rt);
  EXPECT_EQ(JsEngine::GetRuntime(ctx), nullptr);
  EXPECT_EQ(JsEngine::defaultNativeContext(), nullptr);
  EXPECT_EQ(JsEngine::defaultJsContext(), nullptr);
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(Body(log.Lines()[0].text), "destroy ScriptRuntime.");
  JsEngine::OnScriptRuntimeUpdate();  // nothing left to update
  // A destroyed runtime may still be updated by whoever holds a reference.
  rt->OnUpdate();

  JsEngine::Destroy();
  JsEngine::Destroy();  // an empty registry: only the default reference goes
  EXPECT_EQ(JsEngine::defaultRuntime(), nullptr);
  EXPECT_TRUE(JsEngine::GetAllRuntime().empty());
}

TEST_F(ScriptRuntimeTest, EachUpdateRunsEveryPendingJobAndSurvivesAThrowingOne) {
  // Integers are not reference-counted, so these values need no freeing.
  JSValue one = JSValue::JS_MKVAL(JSTag::Int, 1), three = JSValue::JS_MKVAL(JSTag::Int, 3);
  QuickJs::JS_EnqueueJob(ctx, &HostTest::RecordJob, 1, &one);
  QuickJs::JS_EnqueueJob(ctx, &HostTest::FailingJob, 0, nullptr);
  QuickJs::JS_EnqueueJob(ctx, &HostTest::RecordJob, 1, &three);
  // Each step of this chain queues the next only when it runs, so an update that took just the
  // jobs waiting at its start would leave r empty.
  Run("var r = []; Promise.resolve(1).then(v => Promise.resolve(v + 1)).then(v => r.push(v));");
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(EvalText("r.length"), "0");

  JsEngine::OnScriptRuntimeUpdate();
  // The failing job is logged and does not keep job 3 from running.
  EXPECT_EQ(Events(), (std::vector<std::string>{"job 1", "failing job", "job 3"}));
  EXPECT_EQ(EvalText("r.join()"), "2");  // the chain settled within the one update
  auto errors = LinesWith("[ExecuteJsPendingJob] JsException: ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(Body(errors[0].text).rfind("[ExecuteJsPendingJob] JsException: InternalError: job failed\n", 0), 0u);
  EXPECT_EQ(QuickJs::JS_IsJobPending(rt->nativeRuntime()), 0);

  JsEngine::OnScriptRuntimeUpdate();
  // The second update finds nothing to do: a job runs once, the failed one included.
  EXPECT_EQ(Events().size(), 3u);
}

TEST_F(ScriptRuntimeTest, UnhandledRejectionsAreLogged) {
  Run("var p = Promise.reject(new Error('nope'));");
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // The engine reports a rejection the moment it happens without a handler, so both lines are
  // there before any update.
  EXPECT_EQ(Body(lines[0].text), "PromiseRejectionHandler skip...    False");
  EXPECT_EQ(lines[0].type, HalvaneEngine::LogType::Log);
  EXPECT_EQ(Body(lines[1].text).rfind("[Promise unhandled] JsException: Error: nope\n", 0), 0u) << lines[1].text;
  EXPECT_EQ(lines[1].type, HalvaneEngine::LogType::Error);

  log.Clear();
  // Adding a handler later makes the engine report the promise again, now as handled: one plain
  // line and no error.
  Run("p.catch(() => {});");
  JsEngine::OnScriptRuntimeUpdate();
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(Body(log.Lines()[0].text), "PromiseRejectionHandler skip...    True");

  log.Clear();
  Run("Promise.resolve().then(() => { throw new TypeError('in then'); });");
  // The throw happens inside a job, so this rejection exists only once the update has run it.
  JsEngine::OnScriptRuntimeUpdate();
  EXPECT_EQ(LinesWith("[Promise unhandled] JsException: TypeError: in then").size(), 1u);
}

TEST_F(ScriptRuntimeTest, ReleasesFromOtherThreadsWaitForTheNextUpdateAndComeBeforeItsJobs) {
  Ref<Quick::JsObject> a, b;
  {
    // Each Owned gives up its reference at the end of the block, which leaves the handles as the
    // only holders.
    Owned pa(ctx, HostTest::NewProbe(ctx, "a"));
    Owned pb(ctx, HostTest::NewProbe(ctx, "b"));
    a = System::MakeRef<Quick::JsObject>(ctx, pa);
    b = System::MakeRef<Quick::JsObject>(ctx, pb);
  }
  EXPECT_TRUE(Events().empty());  // the handles keep both alive
  DropOnWorker(a);
  DropOnWorker(b);
  EXPECT_EQ(rt->PendingReleaseCount(), 2u);
  EXPECT_TRUE(Events().empty());
  // Queued after both drops and still expected last, along with the releases' own order. It has no
  // argument, so it is recorded as plain "job".
  QuickJs::JS_EnqueueJob(ctx, &HostTest::RecordJob, 0, nullptr);

  JsEngine::OnScriptRuntimeUpdate();
  EXPECT_EQ(Events(), (std::vector<std::string>{"released a", "released b", "job"}));
  EXPECT_EQ(rt->PendingReleaseCount(), 0u);

  // Raw values queue the same way.
  JSValue c = HostTest::NewProbe(ctx, "c");
  // Hands over the probe's only reference; the event comes with the update, not here.
  std::thread([&] { rt->FreeScriptValue(c); }).join();
  EXPECT_EQ(Events().size(), 3u);
  rt->OnUpdate();
  EXPECT_EQ(Events().back(), "released c");
}

TEST_F(ScriptRuntimeTest, ReleasesOnTheCreatingThreadHappenAtOnce) {
  Owned p(ctx, HostTest::NewProbe(ctx, "p"));
  auto handle = System::MakeRef<Quick::JsObject>(ctx, p);
  handle->Dispose();
  // A second release would take the reference the test holds, and the probe would be recorded as
  // released too early.
  handle->Dispose();  // once only
  EXPECT_TRUE(Events().empty());  // the test still holds its own reference
  handle = nullptr;
  JSValue q = HostTest::NewProbe(ctx, "q");
  JSValue r = HostTest::NewProbe(ctx, "r");
  JSValue both[] = {q, r};
  // Gives up the single reference of each value, in array order.
  rt->FreeValues(both);
  EXPECT_EQ(Events(), (std::vector<std::string>{"released q", "released r"}));
}

TEST_F(ScriptRuntimeTest, AfterDestroyNothingIsReleasedUntilAFullTeardown) {
  Ref<ScriptRuntime> other = JsEngine::CreateRuntime(7, nullptr, nullptr);
  JSContext* otherCtx = other->nativeContext();
  Ref<Quick::JsObject> onMain, onWorker;
  {
    Owned p1(otherCtx, HostTest::NewProbe(otherCtx, "main"));
    Owned p2(otherCtx, HostTest::NewProbe(otherCtx, "worker"));
    onMain = System::MakeRef<Quick::JsObject>(otherCtx, p1);
    onWorker = System::MakeRef<Quick::JsObject>(otherCtx, p2);
  }
  JsEngine::DestroyRuntime(7);
  // Even the creating thread only queues now, because the runtime is already destroyed.
  onMain = nullptr;
  DropOnWorker(onWorker);
  JsEngine::OnScriptRuntimeUpdate();
  other->OnUpdate();
  EXPECT_TRUE(Events().empty());  // the engine was never touched
  // Neither update has emptied the queue: both values wait, the main thread's first.
  EXPECT_EQ(other->PendingReleaseCount(), 2u);

  rt = nullptr;
  JsEngine::Shutdown(JsEngine::Teardown::Full);
  // The full teardown frees what was waiting, in the order it was queued.
  EXPECT_EQ(Events(), (std::vector<std::string>{"released main", "released worker"}));
  EXPECT_EQ(other->PendingReleaseCount(), 0u);
  // Nothing arrives any more: the engine is gone.
  other->FreeScriptValue(JSValue::Null);
  EXPECT_EQ(other->PendingReleaseCount(), 0u);
}

TEST_F(ScriptRuntimeTest, AnotherThreadRunsScriptsInsideAScope) {
  Ref<ScriptRuntime> background = JsEngine::CreateRuntime(3, nullptr, nullptr);
  std::optional<std::string> result;
  std::thread([&] {
    // The scope must span everything this thread does with the engine: the evaluation, the
    // conversion and the free.
    ScriptRuntime::ScriptScope scope(*background);
    // 300 nested calls, each adding 1, give 300. The depth matters because the engine limits
    // recursion by measuring from a known stack position; measured from another thread's stack the
    // calls could be reported as an overflow.
    JSValue v = background->EvalString(
        "var done = 0; Promise.resolve().then(() => { done = 1; });"
        "(function f(n) { return n ? f(n - 1) + 1 : 0; })(300)");
    result = v.ToString(background->nativeContext());
    QuickJs::JS_FreeValue(background->nativeContext(), v);
  }).join();
  EXPECT_EQ(result, "300");
  EXPECT_TRUE(LinesWith("JsException").empty());

  // The update on the main thread takes the engine back to this thread's stack before it runs the job.
  JsEngine::OnScriptRuntimeUpdate();
  JSValue done = background->EvalString("done");
  // The promise job queued on the worker ran in the main thread's update.
  EXPECT_EQ(done.ToInt32(), 1);
  EXPECT_TRUE(LinesWith("JsException").empty());
}

// Builds without NDEBUG stop a thread that runs a runtime's scripts without creating it or holding its lock.
TEST_F(ScriptRuntimeTest, DebugBuildsStopScriptsOnAThreadWithoutTheLock) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is compiled out with NDEBUG";
#else
  // This style starts the test program afresh for the death check instead of only forking it,
  // which matters because the statement starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Ref<ScriptRuntime> background = JsEngine::CreateRuntime(3, nullptr, nullptr);
  EXPECT_DEATH(std::thread([&] { QuickJs::JS_FreeValue(background->nativeContext(), background->EvalString("1")); })
                   .join(),
               "\\[EvalString\\] script runtime 3 runs scripts on a thread that neither created it nor holds its lock");
  // Inside a scope the same evaluation is fine.
  std::thread([&] {
    ScriptRuntime::ScriptScope scope(*background);
    QuickJs::JS_FreeValue(background->nativeContext(), background->EvalString("1"));
  }).join();
#endif
}

TEST_F(ScriptRuntimeTest, Evaluations) {
  EXPECT_EQ(Eval(""), JSValue::Undefined);
  // A span with no bytes throws, whereas a lone zero byte below is an empty script and gives
  // undefined.
  EXPECT_THROW(rt->EvalBuff(std::span<const uint8_t>()), System::OverflowException);
  const uint8_t unterminated[] = {'1', '+', '1'};
  // Bytes without a closing zero are accepted, and the last digit is not lost.
  EXPECT_EQ(rt->EvalBuff(unterminated).ToInt32(), 2);
  const uint8_t terminated[] = {'1', '+', '2', 0};
  EXPECT_EQ(rt->EvalBuff(terminated).ToInt32(), 3);
  const uint8_t zero[] = {0};
  EXPECT_EQ(rt->EvalBuff(zero), JSValue::Undefined);
  EXPECT_TRUE(log.Lines().empty());

  EXPECT_TRUE(Eval("throw new Error('s')").IsException());
  // An array made from a literal includes the closing zero, so this is the terminated form.
  const uint8_t throwing[] = "throw new Error('b')";
  EXPECT_TRUE(rt->EvalBuff(throwing).IsException());
  rt->EvalStringNoResult("throw new Error('n')");
  rt->EvalStringNoResult("var kept = 4");
  auto lines = log.Lines();
  // One line for each of the three throws; the successful evaluation of "kept" adds none.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Body(lines[0].text).rfind("[<eval_string>] JsException: Error: s\n    at <eval> (<eval_string>", 0), 0u)
      << lines[0].text;
  EXPECT_EQ(Body(lines[1].text).rfind("[<eval_buff>] JsException: Error: b\n", 0), 0u);
  EXPECT_EQ(Body(lines[2].text).rfind("[<eval_string>] JsException: Error: n\n", 0), 0u);
  EXPECT_EQ(EvalText("kept"), "4");
  // A text that ends in its own zero character is not terminated twice.
  EXPECT_EQ(EvalText(std::string("5 + 1\0", 6)), "6");
}

TEST_F(ScriptRuntimeTest, MemoryUsageAndEngineSettings) {
  rt->DumpMemoryUsage();
  ASSERT_EQ(log.Count(), 1u);
  std::string body = Body(log.Lines()[0].text);
  // A limit of -1 means there is none.
  EXPECT_EQ(body.rfind("[quickjs] MemoryUsage:    \nmalloc_limit:        -1\nmalloc_size:         ", 0), 0u) << body;

  struct Row {
    int32_t memoryLimit;
    int64_t reported;
  } rows[] = {{0, -1}, {-1, -1}, {1, 1}, {1 << 20, 1 << 20}};
  for (const Row& row : rows) {
    auto runtime = System::MakeRef<Quick::JsRuntime>(row.memoryLimit, Quick::JsRuntime::DefaultGCThreshold,
                                                     Quick::JsRuntime::DefaultStackSize);
    Quick::JSMemoryUsage usage{};
    QuickJs::JS_ComputeMemoryUsage(runtime->NativeInstance(), &usage);
    EXPECT_EQ(usage.malloc_limit, row.reported) << row.memoryLimit;
    runtime->Dispose();
    // Disposing a second time must do no harm.
    runtime->Dispose();
  }
  // A context cannot be made within one byte.
  auto tiny = System::MakeRef<Quick::JsRuntime>(1, 0x40000, 0x40000);
  // The engine runtime itself is made; the limit shows when the context asks for memory.
  EXPECT_THROW(tiny->CreateContext(), System::OutOfMemoryException);
  tiny->Dispose();
}

TEST_F(ScriptRuntimeTest, ContextGlobalsAndFunctionProperties) {
  Run("var holder = { f: function () { return 1; }, n: 3 };");
  Quick::JsContext& context = *rt->ctx();
  Owned holder(ctx, context.GetGlobal("holder"));
  // An undefined property gives no handle, so callers have to check for null before calling.
  EXPECT_EQ(context.GetFunction(holder, "missing"), nullptr);
  auto f = context.GetFunction(holder, "f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->CallFunc<int32_t>(), 1);
  auto n = context.GetFunction(holder, "n");  // any defined value gives a handle
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->funcVal(), JSValue::JS_MKVAL(JSTag::Int, 3));
  Owned missing(ctx, context.GetGlobal("nothingHere"));
  EXPECT_EQ(missing.get(), JSValue::Undefined);
}

TEST(StringUtilsTest, NullTerminatedBytesEndInExactlyOneZero) {
  using Quick::StringUtils;
  // No text stays none, while an empty text further down becomes a single zero.
  EXPECT_EQ(StringUtils::GetNullTerminatedBytes(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(StringUtils::GetNullTerminatedBytes(std::optional<std::string>("ab")),
            (std::vector<uint8_t>{'a', 'b', 0}));
  // The zero already there serves as the end, so the result is the same three bytes as for "ab".
  EXPECT_EQ(StringUtils::GetNullTerminatedBytes(std::string_view("ab\0", 3)), (std::vector<uint8_t>{'a', 'b', 0}));
  EXPECT_EQ(StringUtils::GetNullTerminatedBytes(std::string_view()), (std::vector<uint8_t>{0}));
  // UTF-8 bytes pass through unchanged, so one character takes two bytes before the zero.
  EXPECT_EQ(StringUtils::GetNullTerminatedBytes(std::string_view("\xC3\xA9")), (std::vector<uint8_t>{0xC3, 0xA9, 0}));
}

TEST_F(ScriptRuntimeTest, InitialisedOnceOnly) {
  // The fixture's runtime was already set up when it was created, so a further call is refused.
  EXPECT_THROW(rt->Initialize(nullptr, nullptr), System::InvalidOperationException);
  Ref<ScriptRuntime> fresh = System::MakeRef<ScriptRuntime>(9);
  EXPECT_EQ(fresh->nativeContext(), nullptr);
  // Construction alone makes no context; until Initialize has run, an evaluation fails with an
  // exception.
  EXPECT_THROW(fresh->EvalString("1"), System::NullReferenceException);
}

}  // namespace
