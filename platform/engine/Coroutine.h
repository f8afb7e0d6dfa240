// The engine's handle of a started routine, and two ways to write routines in C++: C++20 coroutines and lambdas.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "platform/engine/IEnumerator.h"
#include "platform/engine/YieldInstruction.h"
#include "platform/system/Any.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class FrameBehaviour;
struct RoutineState;

// Returned by FrameBehaviour::StartCoroutine; give it to StopCoroutine, or yield it from another routine to wait
// for this one. Scripts cannot make one.
class Coroutine final : public YieldInstruction {
  DRUNE_CLASS("HalvaneEngine", Coroutine, YieldInstruction);

public:
  ~Coroutine() override;
  // True once the routine has ended, failed or been stopped.
  bool isDone() const { return _done; }

private:
  friend class World;
  friend class FrameBehaviour;
  Coroutine() = default;
  bool _done = false;
  RoutineState* _state = nullptr;
};

// A routine written as a C++20 coroutine:
//
//   Routine Blink(Light* light) {
//     for (int i = 0; i < 3; ++i) {
//       light->on = !light->on;
//       co_yield System::MakeRef<WaitForSeconds>(0.5f);
//     }
//   }
//   behaviour->StartCoroutine(Blink(light));
//
// `co_yield` takes what an engine routine yields (nullptr for the next frame, a yield instruction, a Coroutine,
// an AsyncOperation, another Routine to run nested); the body runs on each resume until its next co_yield. An
// exception leaving the body ends the routine and is logged. Move-only; StartCoroutine takes it over.
class Routine {
public:
  struct promise_type {
    System::Any current;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(System::Any value) {
      current = std::move(value);
      return {};
    }
    std::suspend_always yield_value(Routine&& nested) {
      current = System::Any(nested.ToEnumerator());
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  // Hands the coroutine to a new enumerator object (this Routine is empty afterwards).
  System::Ref<System::Object> ToEnumerator();

private:
  explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
  void Destroy() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  std::coroutine_handle<promise_type> _handle;
};

// A routine written as a step function: each call runs one step and returns what it yields, or nullopt to end.
//
//   int n = 0;
//   behaviour->StartCoroutine([n]() mutable -> std::optional<System::Any> {
//     if (++n > 3) return std::nullopt;
//     return System::Any();  // next frame
//   });
class LambdaRoutine final : public System::Object, public System::Collections::IEnumerator {
  DRUNE_CLASS("HalvaneEngine", LambdaRoutine, System::Object, System::Collections::IEnumerator);

public:
  using Step = std::function<std::optional<System::Any>()>;
  explicit LambdaRoutine(Step step) : _step(std::move(step)) {}

  bool MoveNext() override;
  System::Any Current() const override { return _current; }
  void Reset() override;

private:
  Step _step;
  System::Any _current;
  bool _ended = false;
};

}  // namespace HalvaneEngine
