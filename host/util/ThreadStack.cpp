// The calling thread's stack bounds through pthread, and threads started with a stack size of our choosing.
#include "host/util/ThreadStack.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/system/Exception.h"

namespace Quick::ThreadStack {
namespace {

// The native frames between two stack checks of the engine (host callbacks, logging, the sanitizers' larger
// frames) stay inside this.
constexpr size_t kMinReserve = 512 * 1024;

void* Run(void* raw) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
  try {
    (*body)();
  } catch (...) {
    // A thread body has nobody to hand an error to; ours catch their own.
  }
  return nullptr;
}

}  // namespace

size_t Remaining() {
  // A thread's stack stays where it is while the thread lives, and the question costs the main thread a read of
  // the process's memory map: each thread asks once (0 when the system does not say).
  thread_local const uintptr_t bottom = [] () -> uintptr_t {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* low = nullptr;
    size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    return rc != 0 ? 0 : reinterpret_cast<uintptr_t>(low);
  }();
  if (bottom == 0) return 0;
  auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here > bottom ? here - bottom : 0;
}

size_t ScriptLimit(size_t wanted) {
  size_t remaining = Remaining();
  if (remaining == 0) return wanted;
  size_t reserve = std::max(kMinReserve, remaining / 4);
  if (remaining <= reserve) return remaining / 2;
  return std::min(wanted, remaining - reserve);
}

size_t ForScripts(size_t limit) { return limit + std::max<size_t>(2 * 1024 * 1024, limit / 2); }

Thread::Thread(size_t stackBytes, std::function<void()> body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (stackBytes > 0) pthread_attr_setstacksize(&attr, std::max<size_t>(stackBytes, PTHREAD_STACK_MIN));
  auto* owned = new std::function<void()>(std::move(body));
  pthread_t handle;
  int rc = pthread_create(&handle, &attr, &Run, owned);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete owned;
    throw System::InvalidOperationException("Cannot start a thread: " + std::generic_category().message(rc));
  }
  _handle = static_cast<unsigned long>(handle);
  _started = true;
}

Thread::~Thread() { detach(); }

Thread::Thread(Thread&& other) noexcept
    : _handle(std::exchange(other._handle, 0)), _started(std::exchange(other._started, false)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    detach();
    _handle = std::exchange(other._handle, 0);
    _started = std::exchange(other._started, false);
  }
  return *this;
}

void Thread::join() {
  if (!_started) return;
  pthread_join(static_cast<pthread_t>(_handle), nullptr);
  _started = false;
}

void Thread::detach() {
  if (!_started) return;
  pthread_detach(static_cast<pthread_t>(_handle));
  _started = false;
}

}  // namespace Quick::ThreadStack
