// Routines resumed on later frames and invokes by name, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Time.h"
#include "platform/engine/YieldInstruction.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using EngineTest::AddRecorder;
using EngineTest::EngineFixture;
using EngineTest::Recorder;
using Journal = std::vector<std::string>;
using System::Any;
using System::MakeRef;
using System::Ref;

// Drives routines and invokes on one recorder attached to one scene object, advancing frames with
// Ticks. The routines append to the same journal as the recorder's callbacks, so a single vector
// comparison shows at which point of a frame each step ran. A step function continues on the next
// frame when it returns an empty Any, waits on a returned wait object, coroutine or operation, and
// ends with nullopt. The first step runs inside StartCoroutine, before any tick, so step counts
// are one ahead of the frames ticked.
class Routines : public EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    object = MakeRef<SceneObject>("O");
    recorder = AddRecorder(*object, journal);
    // Drops anything recorded while the component was being attached, so that exact comparisons
    // begin with the test's own first step.
    journal->clear();
  }
  // The journal with the frame callbacks other than Update and LateUpdate left out, to keep sequences short.
  Journal Take() {
    Journal out;
    for (auto& line : *journal) {
      if (line == "O:Start" || line == "O:FixedUpdate") continue;
      out.push_back(line);
    }
    // Emptying the journal makes each Take return only what happened since the one before.
    journal->clear();
    return out;
  }
  void Note(const std::string& text) { journal->push_back(text); }
  // The first tick after the engine reset is frame 1, so a step run during the third tick is
  // tagged "@3".
  std::string At() { return "@" + std::to_string(Time::frameCount()); }

  // Ownership is shared with the recorder, so callbacks that arrive during teardown still have a
  // vector to write to.
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  Ref<SceneObject> object;
  Ref<Recorder> recorder;
};

// The function is taken by value so that the coroutine frame owns a copy. A reference would point
// at the caller's temporary, which is gone by the time a later tick resumes the routine.
Routine Steps(std::function<void(const std::string&)> note) {
  note("a");
  co_yield nullptr;
  note("b");
  co_yield nullptr;
  note("c");
}

TEST_F(Routines, FirstStepAtOnceThenOneStepAFrameBetweenUpdateAndLateUpdate) {
  Ref<Coroutine> handle = recorder->StartCoroutine(Steps([this](const std::string& s) { Note(s); }));
  EXPECT_EQ(Take(), (Journal{"a"}));
  Ticks(1);
  EXPECT_EQ(Take(), (Journal{"O:Update", "b", "O:LateUpdate"}));
  EXPECT_FALSE(handle->isDone());
  Ticks(1);
  EXPECT_EQ(Take(), (Journal{"O:Update", "c", "O:LateUpdate"}));
  // The resume that notes "c" also runs off the end of the coroutine, so the handle is done
  // without needing a third frame.
  EXPECT_TRUE(handle->isDone());
}

TEST_F(Routines, StepFunctionRoutines) {
  int n = 0;
  Ref<Coroutine> handle = recorder->StartCoroutine([&]() -> std::optional<Any> {
    // n is 1 after the start and 2 after the first tick; the second tick makes it 3, which ends
    // the routine.
    if (++n > 2) return std::nullopt;
    return Any();
  });
  Ticks(1);
  EXPECT_FALSE(handle->isDone());
  Ticks(1);
  EXPECT_TRUE(handle->isDone());
  EXPECT_EQ(n, 3);
}

TEST_F(Routines, WaitForSecondsCountsScaledTimeAndRealtimeDoesNot) {
  Time::set_timeScale(0.5f);
  // The step count lives in the lambda's own capture, hence mutable. The first call returns the
  // wait; the second comes only when the wait is over, records the frame and ends the routine.
  recorder->StartCoroutine([this, step = 0]() mutable -> std::optional<Any> {
    if (step++ == 0) return Any(MakeRef<WaitForSeconds>(1.0f));
    Note("scaled" + At());
    return std::nullopt;
  });
  recorder->StartCoroutine([this, step = 0]() mutable -> std::optional<Any> {
    if (step++ == 0) return Any(MakeRef<WaitForSecondsRealtime>(1.0f));
    Note("real" + At());
    return std::nullopt;
  });
  Ticks(61);
  Journal seen;
  for (auto& line : *journal)
    if (line != "O:Update" && line != "O:LateUpdate" && line != "O:Start" && line != "O:FixedUpdate") seen.push_back(line);
  // At 30 frames a second with half speed, one scaled second is frame 60; one unscaled second is frame 30.
  EXPECT_EQ(seen, (Journal{"real@30", "scaled@60"}));
}

TEST_F(Routines, WaitForSecondsStartedMidRunWaitsFromTheYield) {
  Ticks(1);
  recorder->StartCoroutine([this, step = 0]() mutable -> std::optional<Any> {
    if (step++ == 0) return Any(MakeRef<WaitForSeconds>(1.0f));
    Note("done" + At());
    return std::nullopt;
  });
  // The yield happens after frame 1 and one second is 30 frames, so the resume falls in frame 31;
  // counting from the engine's start would give frame 30. The run goes on to frame 32.
  Ticks(31);
  EXPECT_NE(std::find(journal->begin(), journal->end(), "done@31"), journal->end());
}

TEST_F(Routines, EndOfFrameAndFixedStepWaits) {
  recorder->StartCoroutine([this, step = 0]() mutable -> std::optional<Any> {
    if (step++ == 0) return Any(MakeRef<WaitForEndOfFrame>());
    Note("end of frame");
    return std::nullopt;
  });
  recorder->StartCoroutine([this, step = 0]() mutable -> std::optional<Any> {
    if (step++ == 0) return Any(MakeRef<WaitForFixedUpdate>());
    Note("after fixed step");
    return std::nullopt;
  });
  Ticks(1);
  // The journal is read without Take because Start and FixedUpdate belong to the order under test.
  // The first tick already contains a fixed step, so both waits end within it.
  EXPECT_EQ(*journal, (Journal{"O:Start", "O:FixedUpdate", "after fixed step", "O:Update", "O:LateUpdate",
                               "end of frame"}));
}

Routine Child(std::function<void(const std::string&)> note) {
  note("child 1");
  co_yield nullptr;
  note("child 2");
}

Routine Parent(std::function<void(const std::string&)> note) {
  note("parent 1");
  // The child is yielded directly, not started on its own. Its first part runs within the parent's
  // step, and when it ends the parent goes on in the same frame, so the pair needs one tick in
  // all.
  co_yield Child(note);
  note("parent 2");
}

TEST_F(Routines, NestedRoutinesRunInsideTheirParent) {
  auto note = [this](const std::string& s) { Note(s); };
  recorder->StartCoroutine(Parent(note));
  EXPECT_EQ(Take(), (Journal{"parent 1", "child 1"}));
  Ticks(1);
  EXPECT_EQ(Take(), (Journal{"O:Update", "child 2", "parent 2", "O:LateUpdate"}));
}

TEST_F(Routines, YieldingACoroutineWaitsForIt) {
  int frames = 0;
  Ref<Coroutine> slow = recorder->StartCoroutine([&]() -> std::optional<Any> {
    // Yields at the start and in frame 1; in frame 2 the count has reached 2 and the routine ends.
    if (frames++ < 2) return Any();
    Note("slow done");
    return std::nullopt;
  });
  recorder->StartCoroutine([this, slow, step = 0]() mutable -> std::optional<Any> {
    // Yielding the handle ties this routine to the other one's end: it resumes in frame 2 right
    // after "slow done", without losing a frame.
    if (step++ == 0) return Any(slow);
    Note("waiter" + At());
    return std::nullopt;
  });
  Ticks(3);
  EXPECT_EQ(Take(), (Journal{"O:Update", "O:LateUpdate", "O:Update", "slow done", "waiter@2", "O:LateUpdate",
                             "O:Update", "O:LateUpdate"}));
}

// An operation with no work of its own: it stays unfinished until a test calls Finish.
class TestOperation final : public AsyncOperation {
  DRUNE_CLASS("EngineTest", TestOperation, AsyncOperation);

public:
  void Finish() { Complete(); }
};

TEST_F(Routines, YieldingAnOperationWaitsUntilItIsDone) {
  auto operation = MakeRef<TestOperation>();
  recorder->StartCoroutine([this, operation, step = 0]() mutable -> std::optional<Any> {
    if (step++ == 0) return Any(operation);
    Note("loaded" + At());
    return std::nullopt;
  });
  Ticks(2);
  // Completion falls between frames 2 and 3, so the waiting routine resumes in the next tick and
  // records frame 3.
  operation->Finish();
  Ticks(1);
  EXPECT_NE(std::find(journal->begin(), journal->end(), "loaded@3"), journal->end());
}

TEST_F(Routines, StoppingByHandleNameAndAll) {
  int a = 0, b = 0, c = 0;
  // The inner lambda's reference binds to the caller's integer, so it stays valid after counter
  // returns. The routine yields an empty value each time and therefore runs until it is stopped.
  auto counter = [](int& n) { return [&n]() -> std::optional<Any> { ++n; return Any(); }; };
  Ref<Coroutine> first = recorder->StartCoroutine(counter(a));
  // A start by name gets its routine from this factory. It uses locals by reference, so the name
  // can only be started while they are in scope.
  recorder->RegisterRoutine("Loop", [&](const Any&) { return Ref<System::Object>(new LambdaRoutine(counter(b))); });
  recorder->StartCoroutine("Loop");
  recorder->StartCoroutine(counter(c));
  Ticks(1);
  recorder->StopCoroutine(first.get());
  recorder->StopCoroutine("Loop");
  Ticks(1);
  // The start and one tick give 2 for each counter; the second tick reaches only the routine that
  // was not stopped and takes c to 3.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_TRUE(first->isDone());
  recorder->StopAllCoroutines();
  Ticks(1);
  EXPECT_EQ(c, 3);
  // An unknown name yields an empty handle and a log line, not an exception.
  EXPECT_FALSE(recorder->StartCoroutine("Missing"));
  EXPECT_TRUE(log.Contains("Coroutine 'Missing' couldn't be started!"));
}

TEST_F(Routines, DeactivatingStopsRoutinesButDisablingDoesNot) {
  int n = 0;
  recorder->StartCoroutine([&]() -> std::optional<Any> { ++n; return Any(); });
  recorder->set_enabled(false);
  Ticks(1);
  // One step at the start and one in the tick after disabling: the enabled flag does not hold
  // routines back.
  EXPECT_EQ(n, 2);
  object->SetActive(false);
  // Reactivating does not revive the routine that deactivation stopped, so n stays at 2 in the
  // next tick.
  object->SetActive(true);
  Ticks(1);
  EXPECT_EQ(n, 2);
  object->SetActive(false);
  EXPECT_FALSE(recorder->StartCoroutine([&]() -> std::optional<Any> { return std::nullopt; }));
  EXPECT_TRUE(log.Contains("is inactive!"));
}

TEST_F(Routines, AFailingRoutineEndsAloneAndIsLogged) {
  int n = 0;
  Ref<Coroutine> failing = recorder->StartCoroutine([step = 0]() mutable -> std::optional<Any> {
    // Thrown on the second call, which is the first tick. The exception must not leave Tick, or
    // the other routine would miss its steps and n would not reach 3.
    if (step++ == 1) throw System::FormatException("bad step");
    return Any();
  });
  recorder->StartCoroutine([&]() -> std::optional<Any> { ++n; return Any(); });
  Ticks(2);
  EXPECT_TRUE(failing->isDone());
  EXPECT_TRUE(log.Contains("FormatException: bad step"));
  EXPECT_EQ(n, 3);
}

TEST_F(Routines, ARoutineThatDestroysItsOwnerStopsSafely) {
  SceneObject* raw = object.get();
  // With the test's references dropped, only the engine keeps the object and its recorder alive,
  // so the destroy call can free the owner while its routine is still inside a step.
  object = nullptr;
  Recorder* owner = recorder.get();
  recorder = nullptr;
  int after = 0;
  owner->StartCoroutine([raw, &after, step = 0]() mutable -> std::optional<Any> {
    if (step++ == 0) return Any();
    EngineObject::DestroyImmediate(raw);
    // Reached after the owner was destroyed, so the lambda and its captures must outlive that
    // call. The value yielded next leads to no further step: after stays 1 through the remaining
    // two ticks.
    ++after;
    return Any();
  });
  Ticks(3);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(SceneObject::Find("O"));
}

TEST_F(Routines, InvokeAndInvokeRepeatingByName) {
  recorder->RegisterMethod("Ping", [this] { Note("ping" + At()); });
  recorder->RegisterMethod("Beat", [this] { Note("beat" + At()); });
  recorder->Invoke("Ping", 0.1f);
  // Even a zero delay waits for the invoke pass of a tick, so the first beat comes in frame 1 and
  // not here.
  recorder->InvokeRepeating("Beat", 0.0f, 0.05f);
  EXPECT_TRUE(recorder->IsInvoking("Ping"));
  EXPECT_TRUE(recorder->IsInvoking());
  Ticks(5);
  // Five frames put the clock at about 0.167 s: the beat due at 0.15 s has run, and the one due at
  // 0.2 s would have come in frame 6.
  recorder->CancelInvoke("Beat");
  Ticks(2);
  EXPECT_FALSE(recorder->IsInvoking());
  Journal calls;
  for (auto& line : *journal)
    if (line.rfind("O:", 0) != 0) calls.push_back(line);
  // Beats are due at 0, 0.05, 0.1, 0.15 and 0.2 s; frames fall at multiples of 1/30 s. Invokes due in one
  // frame run in the order they were asked for.
  EXPECT_EQ(calls, (Journal{"beat@1", "beat@2", "ping@3", "beat@3", "beat@5"}));
  // In its frame, the invoke pass comes after Update and before LateUpdate.
  auto ping = std::find(journal->begin(), journal->end(), "ping@3");
  // Must be fatal, because the next lines step from this iterator and read what it points to.
  ASSERT_NE(ping, journal->end());
  EXPECT_EQ(*(ping - 1), "O:Update");
  // The place in between holds "beat@3", which ran in the same pass.
  EXPECT_EQ(*(ping + 2), "O:LateUpdate");
}

TEST_F(Routines, InvokeRefusals) {
  recorder->Invoke("Nope", 0.0f);
  EXPECT_TRUE(log.Contains("Trying to Invoke method: Recorder.Nope couldn't be called."));
  EXPECT_FALSE(recorder->IsInvoking());
  recorder->RegisterMethod("Ping", [] {});
  // A zero interval would never move the next due time forward, so it is refused before anything
  // is queued.
  EXPECT_THROW(recorder->InvokeRepeating("Ping", 0.0f, 0.0f), System::ArgumentException);
  recorder->InvokeRepeating("Ping", 0.0f, 1.0f);
  // Destroying the object drops its pending invokes. The test's own reference keeps the component
  // readable for the check that follows.
  EngineObject::DestroyImmediate(object.get());
  EXPECT_FALSE(recorder->IsInvoking());
}

class Reflective : public FrameBehaviour {
  DRUNE_CLASS("EngineTest", Reflective, FrameBehaviour);
};

TEST_F(Routines, InvokeFindsReflectedMethods) {
  int calls = 0;
  System::MemberEntry entry;
  entry.name = "Reflected";
  entry.kind = System::MemberKind::Method;
  entry.invoke = [&calls](const Any& self, std::span<const Any>) {
    // A self of the wrong kind adds 100, so the final comparison with 1 proves both a single call
    // and the right receiver.
    calls += self.Is<Ref<Reflective>>() ? 1 : 100;
    return Any();
  };
  // The entry is added to the type rather than to one component, and it refers to a local counter,
  // so it may be invoked only while this test runs.
  System::TypeOf<Reflective>()->AddMember(std::move(entry));
  auto component = object->AddComponent<Reflective>();
  component->Invoke("Reflected", 0.0f);
  Ticks(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
