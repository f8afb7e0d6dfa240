// The native table's resolution of every slot at once, and its one constant-initialised instance.
#include "host/quickjs/QuickJsNative.h"

#include <cstring>
#include <iterator>
#include <mutex>

#include "host/quickjs/NativeLibrary.h"

namespace Quick {
namespace {

enum : size_t {
#define QUICK_NATIVE_INDEX(member, sig) Index_##member,
#define QUICK_NATIVE_INDEX_S(member, symbol, sig) Index_##member,
  QUICK_NATIVE_FUNCTIONS(QUICK_NATIVE_INDEX, QUICK_NATIVE_INDEX_S)
#undef QUICK_NATIVE_INDEX
#undef QUICK_NATIVE_INDEX_S
      IndexCount
};

// Puts the library's entry point into one slot.
template <auto Member, class Sig>
struct Patch;

template <auto Member, class R, class... A>
struct Patch<Member, R(A...)> {
  static void Store(void* symbol) {
    R (*entry)(A...) = nullptr;
    static_assert(sizeof entry == sizeof symbol);
    std::memcpy(&entry, &symbol, sizeof entry);
    (QuickJsNativeTable.*Member).entry.store(entry, std::memory_order_release);
  }
};

using Store = void (*)(void*);
constexpr Store Stores[] = {
#define QUICK_NATIVE_STORE(member, sig) &Patch<&QuickJsNative::member, sig>::Store,
#define QUICK_NATIVE_STORE_S(member, symbol, sig) &Patch<&QuickJsNative::member, sig>::Store,
    QUICK_NATIVE_FUNCTIONS(QUICK_NATIVE_STORE, QUICK_NATIVE_STORE_S)
#undef QUICK_NATIVE_STORE
#undef QUICK_NATIVE_STORE_S
};

std::atomic<bool> resolved{false};
std::mutex resolving;

// A slot called before the start-up resolution (a tool, a test) lands here: every slot is bound, then the call
// goes on through the patched slot.
template <auto Member, class Sig>
struct Resolver;

template <auto Member, class R, class... A>
struct Resolver<Member, R(A...)> {
  static R Call(A... args) {
    QuickJsNative::ResolveAll();
    return (QuickJsNativeTable.*Member).entry.load(std::memory_order_acquire)(args...);
  }
};

}  // namespace

const char* const QuickJsNative::Symbols[] = {
#define QUICK_NATIVE_NAME(member, sig) #member,
#define QUICK_NATIVE_NAME_S(member, symbol, sig) symbol,
    QUICK_NATIVE_FUNCTIONS(QUICK_NATIVE_NAME, QUICK_NATIVE_NAME_S)
#undef QUICK_NATIVE_NAME
#undef QUICK_NATIVE_NAME_S
};
const size_t QuickJsNative::Count = IndexCount;
static_assert(std::size(Stores) == IndexCount);

void QuickJsNative::ResolveAll() {
  if (resolved.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(resolving);
  if (resolved.load(std::memory_order_relaxed)) return;
  // Every name is found before any slot changes: a missing one fails here, naming it, and nothing is half bound.
  void* found[IndexCount];
  for (size_t i = 0; i < IndexCount; ++i) found[i] = NativeLibrary::QuickJs().Symbol(Symbols[i]);
  for (size_t i = 0; i < IndexCount; ++i) Stores[i](found[i]);
  resolved.store(true, std::memory_order_release);
}

constinit QuickJsNative QuickJsNativeTable = {
#define QUICK_NATIVE_INIT(member, sig) {&Resolver<&QuickJsNative::member, sig>::Call},
#define QUICK_NATIVE_INIT_S(member, symbol, sig) {&Resolver<&QuickJsNative::member, sig>::Call},
    QUICK_NATIVE_FUNCTIONS(QUICK_NATIVE_INIT, QUICK_NATIVE_INIT_S)
#undef QUICK_NATIVE_INIT
#undef QUICK_NATIVE_INIT_S
};

}  // namespace Quick
