// Stack room for scripts: the engine's stack limit fitted to the thread that runs them, and threads made with
// a stack that holds that limit.
#pragma once

#include <cstddef>
#include <functional>

namespace Quick::ThreadStack {

// Bytes of stack the calling thread has below this point; 0 when the system does not say.
size_t Remaining();

// The script stack limit for scripts that start about here: `wanted`, or less when the thread's stack cannot
// hold it together with a reserve for the native frames the engine runs between two of its checks. A limit
// above the real stack turns deep recursion into a crash instead of the engine's stack-overflow error.
size_t ScriptLimit(size_t wanted);

// The stack size of a worker thread whose scripts run under `limit`.
size_t ForScripts(size_t limit);

// A joinable thread with a stack of the given size (the system's default size when 0).
class Thread {
public:
  Thread() = default;
  Thread(size_t stackBytes, std::function<void()> body);
  ~Thread();  // a thread still joinable is detached
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool joinable() const { return _started; }
  void join();
  void detach();

private:
  unsigned long _handle = 0;  // pthread_t
  bool _started = false;
};

}  // namespace Quick::ThreadStack
