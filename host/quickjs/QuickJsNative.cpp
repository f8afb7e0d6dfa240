// The native table's resolvers and its one constant-initialised instance.
#include "host/quickjs/QuickJsNative.h"

#include <cstring>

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

// The first call through a slot lands here: bind the symbol, patch the slot, then make the call itself.
template <size_t Index, auto Member, class Sig>
struct Resolver;

template <size_t Index, auto Member, class R, class... A>
struct Resolver<Index, Member, R(A...)> {
  static R Call(A... args) {
    void* symbol = NativeLibrary::QuickJs().Symbol(QuickJsNative::Symbols[Index]);
    R (*entry)(A...) = nullptr;
    static_assert(sizeof entry == sizeof symbol);
    std::memcpy(&entry, &symbol, sizeof entry);
    (QuickJsNativeTable.*Member).entry.store(entry, std::memory_order_release);
    return entry(args...);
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

constinit QuickJsNative QuickJsNativeTable = {
#define QUICK_NATIVE_INIT(member, sig) {&Resolver<Index_##member, &QuickJsNative::member, sig>::Call},
#define QUICK_NATIVE_INIT_S(member, symbol, sig) {&Resolver<Index_##member, &QuickJsNative::member, sig>::Call},
    QUICK_NATIVE_FUNCTIONS(QUICK_NATIVE_INIT, QUICK_NATIVE_INIT_S)
#undef QUICK_NATIVE_INIT
#undef QUICK_NATIVE_INIT_S
};

}  // namespace Quick
