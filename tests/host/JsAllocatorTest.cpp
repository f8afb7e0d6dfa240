// The engine's per-runtime allocator: sizes, alignment, reallocation, the accounting and limit, and scripts on it.
#include "host/runtime/JsAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/quickjs/QuickJs.h"

namespace {

using Quick::JsAllocator;
using Quick::JSMallocState;
using Quick::JSValue;
using Quick::QuickJs;

const Quick::JSMallocFunctions& F() { return JsAllocator::Functions; }

// Pools and the engine's accounting of them, as a runtime holds them.
struct Pools {
  JsAllocator allocator;
  JSMallocState state{0, 0, SIZE_MAX, &allocator};
};

void Fill(void* p, size_t n, unsigned char seed) {
  auto* bytes = static_cast<unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(seed + i);
}
bool Holds(const void* p, size_t n, unsigned char seed) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] != static_cast<unsigned char>(seed + i)) return false;
  }
  return true;
}

// The requests of the size classes' edges, of the first large one and of blocks far beyond.
constexpr size_t kSizes[] = {1, 8, 9, 24, 25, 40, 72, 200, 503, 504, 505, 4096, 1 << 20};

TEST(JsAllocatorTest, BlocksAreAlignedUsableToTheirSizeAndCounted) {
  Pools pools;
  std::vector<void*> blocks;
  size_t counted = 0;
  for (size_t size : kSizes) {
    for (int copy = 0; copy < 3; ++copy) {
      void* p = F().js_malloc(&pools.state, size);
      ASSERT_NE(p, nullptr) << size;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
      size_t usable = F().js_malloc_usable_size(p);
      EXPECT_GE(usable, size);
      // The engine's string buffers grow into what the usable size says: every byte of it is the block's.
      if (size <= JsAllocator::MaxPooled) {
        EXPECT_LT(usable, size + 16) << size;
      }
      Fill(p, usable, static_cast<unsigned char>(size + copy));
      counted += usable + 8;
      blocks.push_back(p);
    }
  }
  EXPECT_EQ(pools.state.malloc_count, blocks.size());
  EXPECT_EQ(pools.state.malloc_size, counted);
  size_t i = 0;
  for (size_t size : kSizes) {
    for (int copy = 0; copy < 3; ++copy, ++i) {
      EXPECT_TRUE(Holds(blocks[i], F().js_malloc_usable_size(blocks[i]), static_cast<unsigned char>(size + copy)))
          << size;
    }
  }
  for (void* p : blocks) F().js_free(&pools.state, p);
  EXPECT_EQ(pools.state.malloc_count, 0u);
  EXPECT_EQ(pools.state.malloc_size, 0u);
  EXPECT_EQ(F().js_malloc_usable_size(nullptr), 0u);
  F().js_free(&pools.state, nullptr);
  EXPECT_EQ(pools.state.malloc_count, 0u);
}

TEST(JsAllocatorTest, ReallocationKeepsTheContentAcrossClassesAndToMalloc) {
  Pools pools;
  struct Row {
    size_t from, to;
    bool inPlace;  // known to stay where it is
  } rows[] = {
      {20, 24, true},     {24, 20, true},    {24, 200, false},     {200, 24, false},  {100, 504, false},
      {504, 505, false},  {505, 504, false}, {600, 5000, false},   {5000, 600, false}, {1 << 20, 40, false},
      {8, 1 << 20, false}, {1, 1, true},
  };
  for (const Row& row : rows) {
    void* p = F().js_malloc(&pools.state, row.from);
    ASSERT_NE(p, nullptr);
    Fill(p, row.from, 7);
    void* q = F().js_realloc(&pools.state, p, row.to);
    ASSERT_NE(q, nullptr) << row.from << " to " << row.to;
    if (row.inPlace) {
      EXPECT_EQ(q, p) << row.from << " to " << row.to;
    }
    EXPECT_TRUE(Holds(q, row.from < row.to ? row.from : row.to, 7)) << row.from << " to " << row.to;
    size_t usable = F().js_malloc_usable_size(q);
    EXPECT_GE(usable, row.to);
    Fill(q, usable, 9);
    EXPECT_EQ(pools.state.malloc_count, 1u);
    EXPECT_EQ(pools.state.malloc_size, usable + 8) << row.from << " to " << row.to;
    F().js_free(&pools.state, q);
    EXPECT_EQ(pools.state.malloc_size, 0u);
  }
  // The engine's edges: no block and no size is nothing, no block is a new one, no size frees it.
  EXPECT_EQ(F().js_realloc(&pools.state, nullptr, 0), nullptr);
  void* p = F().js_realloc(&pools.state, nullptr, 48);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pools.state.malloc_count, 1u);
  EXPECT_EQ(F().js_realloc(&pools.state, p, 0), nullptr);
  EXPECT_EQ(pools.state.malloc_count, 0u);
  EXPECT_EQ(pools.state.malloc_size, 0u);
}

TEST(JsAllocatorTest, TheLimitRefusesAndARefusedReallocationKeepsTheBlock) {
  Pools pools;
  pools.state.malloc_limit = 1000;
  void* a = F().js_malloc(&pools.state, 400);
  ASSERT_NE(a, nullptr);
  Fill(a, 400, 3);
  size_t held = pools.state.malloc_size;
  // As the engine's own functions: a request is refused by its size over what is counted.
  EXPECT_EQ(F().js_malloc(&pools.state, 1000 - held + 1), nullptr);
  EXPECT_EQ(F().js_realloc(&pools.state, a, 2000), nullptr);
  EXPECT_EQ(pools.state.malloc_size, held);
  EXPECT_EQ(pools.state.malloc_count, 1u);
  EXPECT_TRUE(Holds(a, 400, 3));
  void* b = F().js_malloc(&pools.state, 1000 - held);
  ASSERT_NE(b, nullptr);
  // Shrinking within the limit is always possible.
  void* c = F().js_realloc(&pools.state, a, 16);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(Holds(c, 16, 3));
  F().js_free(&pools.state, b);
  F().js_free(&pools.state, c);
  EXPECT_EQ(pools.state.malloc_size, 0u);
}

// A script's work of many block sizes on a runtime over the pools (in every build, so the sanitizer build runs them
// too), with the runtime's memory limit refusing and the runtime going on after.
TEST(JsAllocatorTest, ScriptsRunOnThePoolsWithinTheRuntimesLimit) {
  Quick::QuickJsNative::ResolveAll();
  JsAllocator allocator;
  JSRuntime* rt = QuickJs::JS_NewRuntime2(&JsAllocator::Functions, &allocator);
  ASSERT_NE(rt, nullptr);
  JSContext* ctx = QuickJs::JS_NewContext(rt);
  ASSERT_NE(ctx, nullptr);
  auto eval = [&](const char* source) {
    JSValue v = QuickJs::JS_Eval(ctx, source, Quick::SizeT(std::strlen(source)), "<test>", 0);
    std::string text = v.IsException() ? "exception" : v.ToString(ctx).value_or("?");
    QuickJs::JS_FreeValue(ctx, v);
    return text;
  };
  // Strings built piece by piece grow into their blocks' slack; objects, arrays and closures of every size come
  // and go.
  EXPECT_EQ(eval("var s = ''; for (var i = 0; i < 3000; i++) s += String.fromCharCode(48 + i % 40); s.length"),
            "3000");
  EXPECT_EQ(eval("var t = []; for (var i = 0; i < 2000; i++) t.push({ i: i, s: 'k' + i, f: function () { return i; }, "
                 "a: new Array(i % 70).fill(i) }); t.filter(function (o) { return o.a.length === 69; }).length"),
            "28");
  EXPECT_EQ(eval("JSON.parse(JSON.stringify(t)).reduce(function (n, o) { return n + o.a.length; }, 0)"), "68400");
  EXPECT_EQ(eval("t = null; s = null; 1"), "1");
  QuickJs::JS_RunGC(rt);
  Quick::JSMemoryUsage before{};
  QuickJs::JS_ComputeMemoryUsage(rt, &before);

  size_t limit = size_t(before.malloc_size) + (4u << 20);
  QuickJs::JS_SetMemoryLimit(rt, Quick::SizeT(limit));
  // Small blocks until one is refused (the error itself may find no room then); the script lets them go before
  // it ends, as nothing can be compiled in a full runtime.
  EXPECT_EQ(eval("var kept = []; var ended = false; try { for (;;) kept.push({ n: kept.length, s: 'entry ' + "
                 "kept.length }); } catch (e) { ended = true; } var n = kept.length; kept = null; ended && n > 10000"),
            "true");
  QuickJs::JS_RunGC(rt);
  // A large block refused leaves room for the error.
  EXPECT_EQ(eval("var error = ''; var big = 'x'; try { for (;;) big = big + big; } catch (e) { error = "
                 "String(e); } big = null; error"),
            "InternalError: out of memory");
  QuickJs::JS_RunGC(rt);
  Quick::JSMemoryUsage after{};
  QuickJs::JS_ComputeMemoryUsage(rt, &after);
  // What the script let go is counted free again: the pools keep it for the runtime, not in the count.
  EXPECT_LT(after.malloc_size, before.malloc_size + (64 << 10));
  EXPECT_LT(after.malloc_count, before.malloc_count + 100);
  EXPECT_EQ(eval("[1, 2, 3].map(function (x) { return 'v' + x; }).join()"), "v1,v2,v3");
  QuickJs::JS_FreeContext(ctx);
  QuickJs::JS_FreeRuntime(rt);
}

}  // namespace
