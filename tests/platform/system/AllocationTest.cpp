// The hot-path promise: copying Refs and Anys of numbers, enums and objects allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/system/Any.h"
#include "tests/platform/system/TestTypes.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counting replacements of the global allocation functions, for this test executable only.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
// gcc pairs the `new` expressions it sees inlined with the `free` below and warns of a mismatch; the pair is
// this file's own replacement, so the warning is wrong here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace System;
using namespace SystemTest;

TEST(AllocationTest, CopiesOfRefsAndScalarAnysDoNotAllocate) {
  Ref<Object> lion = MakeRef<Lion>();
  const Any values[] = {Any(1), Any(2.0), Any(true), Any(u'c'), Any(KeyCode::A), Any(lion), Any("text"),
                        Any(Vector3{1, 2, 3})};
  const long before = allocations.load();
  for (int i = 0; i < 100; ++i) {
    Ref<Object> copy = lion;
    Ref<Lion> cast = StaticRefCast<Lion>(copy);
    for (const Any& v : values) {
      Any a = v;
      Any b = std::move(a);
      (void)b.Kind();
    }
    (void)Any(i).GetHashCode();
    (void)Any(static_cast<double>(i)).Equals(Any(1.0));
    (void)lion->GetType()->IsAssignableFrom(TypeOf<Lion>());
  }
  EXPECT_EQ(allocations.load(), before);
}

}  // namespace
