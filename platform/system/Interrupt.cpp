// The stop request as one lock-free atomic, safe to write from a signal handler.
#include "platform/system/Interrupt.h"

#include <atomic>

namespace System::Interrupt {
namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

}  // namespace

void Request(int signal) noexcept { g_signal.store(signal == 0 ? -1 : signal, std::memory_order_relaxed); }
bool Requested() noexcept { return g_signal.load(std::memory_order_relaxed) != 0; }
int Signal() noexcept {
  int s = g_signal.load(std::memory_order_relaxed);
  return s < 0 ? 0 : s;
}
void Clear() noexcept { g_signal.store(0, std::memory_order_relaxed); }

}  // namespace System::Interrupt
