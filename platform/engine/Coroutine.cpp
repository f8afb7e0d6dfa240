// Routine handles, the enumerator behind C++20 routines, step-function routines and real-time waits.
#include "platform/engine/Coroutine.h"

#include "platform/engine/Time.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Owns the coroutine frame of a Routine; each MoveNext resumes the body up to its next co_yield.
class CoroutineEnumerator final : public System::Object, public System::Collections::IEnumerator {
  DRUNE_CLASS("HalvaneEngine", CoroutineEnumerator, System::Object, System::Collections::IEnumerator);

public:
  explicit CoroutineEnumerator(std::coroutine_handle<Routine::promise_type> handle) : _handle(handle) {}
  ~CoroutineEnumerator() override {
    if (_handle) _handle.destroy();
  }

  bool MoveNext() override {
    if (!_handle || _handle.done()) return false;
    _handle.promise().current = System::Any();
    _handle.resume();
    if (auto error = _handle.promise().error) {
      _handle.promise().error = nullptr;
      std::rethrow_exception(error);
    }
    return !_handle.done();
  }
  System::Any Current() const override { return _handle ? _handle.promise().current : System::Any(); }
  void Reset() override { throw System::NotSupportedException("A C++ routine cannot start over."); }

private:
  std::coroutine_handle<Routine::promise_type> _handle;
};

}  // namespace

Coroutine::~Coroutine() = default;

System::Ref<System::Object> Routine::ToEnumerator() {
  if (!_handle) throw System::InvalidOperationException("The routine was already handed over.");
  return System::Ref<System::Object>(new CoroutineEnumerator(std::exchange(_handle, {})));
}

bool LambdaRoutine::MoveNext() {
  if (_ended) return false;
  std::optional<System::Any> next = _step();
  if (!next) {
    _ended = true;
    _current = System::Any();
    return false;
  }
  _current = std::move(*next);
  return true;
}

void LambdaRoutine::Reset() { throw System::NotSupportedException("A step-function routine cannot start over."); }

WaitForSecondsRealtime::WaitForSecondsRealtime(float seconds) : _waitTime(seconds) {}

bool WaitForSecondsRealtime::keepWaiting() const {
  double now = Time::RealtimeAsDouble();
  // The wait starts when the routine first asks, which is when it yields this instruction.
  if (_until < 0) _until = now + _waitTime;
  if (now + 1e-5 < _until) return true;  // the same tolerance as the other waits
  _until = -1.0;
  return false;
}

void WaitForSecondsRealtime::Reset() { _until = -1.0; }

}  // namespace HalvaneEngine
