// The object cache on its own: keys by the host's own equality, struct lookups without boxing, and its edges.
#include "marshal/ObjectCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MarshalFixture.h"
#include "platform/system/Box.h"

namespace MarshalTest {
namespace {

using Quick::ObjectCache;
using System::MakeBox;
using System::MakeRef;
using System::Object;

JSValue V(int32_t n) { return JSValue::JS_MKVAL(Quick::JSTag::Int, n); }

TEST(ObjectCacheTest, NullKeysAndMissingKeys) {
  ObjectCache cache;
  JSValue v = V(1);
  cache.AddJSValue(nullptr, V(2));
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_FALSE(cache.TryGetJSValue(nullptr, v));
  EXPECT_TRUE(v.IsNull());
  EXPECT_FALSE(cache.RemoveJSValue(nullptr));
  auto a = MakeRef<Animal>();
  v = V(1);
  EXPECT_FALSE(cache.TryGetJSValue(a.get(), v));
  EXPECT_EQ(v.payload, 0u);
  EXPECT_EQ(v.tag, 0);
  EXPECT_FALSE(cache.RemoveJSValue(a.get()));
}

TEST(ObjectCacheTest, TheFirstValueStaysAndRemovalEndsTheEntry) {
  ObjectCache cache;
  auto a = MakeRef<Animal>();
  int32_t before = a->RefCount();
  cache.AddJSValue(a.get(), V(1));
  cache.AddJSValue(a.get(), V(2));
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(a->RefCount(), before + 1);  // the entry keeps its key alive
  JSValue v;
  ASSERT_TRUE(cache.TryGetJSValue(a.get(), v));
  EXPECT_EQ(v, V(1));
  EXPECT_TRUE(cache.RemoveJSValue(a.get()));
  EXPECT_FALSE(cache.RemoveJSValue(a.get()));
  EXPECT_FALSE(cache.TryGetJSValue(a.get(), v));
  EXPECT_EQ(a->RefCount(), before);
  // Another object of the same kind is another key.
  auto b = MakeRef<Animal>();
  cache.AddJSValue(a.get(), V(1));
  EXPECT_FALSE(cache.TryGetJSValue(b.get(), v));
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(a->RefCount(), before);
}

TEST(ObjectCacheTest, EqualValuesAreOneKey) {
  ObjectCache cache;
  auto first = MakeBox(Vector3(1, 2, 3));
  auto second = MakeBox(Vector3(1, 2, 3));
  cache.AddJSValue(first.get(), V(7));
  JSValue v;
  ASSERT_TRUE(cache.TryGetJSValue(second.get(), v));
  EXPECT_EQ(v, V(7));
  // The same key looked up by type and value, without a box.
  Vector3 plain(1, 2, 3);
  ASSERT_TRUE(cache.TryGetValue(plain, v));
  EXPECT_EQ(v, V(7));
  EXPECT_FALSE(cache.TryGetValue(Vector3(1, 2, 4), v));
  // A value of another type is another key, even when its fields are alike.
  EXPECT_FALSE(cache.TryGetValue(Vector2(1, 2), v));
  EXPECT_TRUE(cache.RemoveJSValue(second.get()));
  EXPECT_EQ(cache.Count(), 0u);

  // Objects that define their own equality.
  cache.AddJSValue(MakeRef<Money>(5).get(), V(3));
  ASSERT_TRUE(cache.TryGetJSValue(MakeRef<Money>(5).get(), v));
  EXPECT_EQ(v, V(3));
  EXPECT_FALSE(cache.TryGetJSValue(MakeRef<Money>(6).get(), v));
}

TEST(ObjectCacheTest, FloatKeysFollowTheBaseLibrarysEquality) {
  ObjectCache cache;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float otherNan = -std::numeric_limits<float>::signaling_NaN();
  cache.AddJSValue(MakeBox(Vector3(0.0f, nan, 1)).get(), V(1));
  JSValue v;
  EXPECT_TRUE(cache.TryGetValue(Vector3(-0.0f, otherNan, 1), v));
  EXPECT_EQ(v, V(1));
  cache.AddJSValue(MakeBox(-0.0).get(), V(2));
  EXPECT_TRUE(cache.TryGetJSValue(MakeBox(0.0).get(), v));
  EXPECT_EQ(v, V(2));
  cache.AddJSValue(MakeBox(std::nan("")).get(), V(3));
  EXPECT_TRUE(cache.TryGetJSValue(MakeBox(-std::nan("1")).get(), v));
  EXPECT_EQ(v, V(3));
  EXPECT_EQ(cache.Count(), 3u);
  // Boxed primitives of different types never meet.
  cache.AddJSValue(MakeBox(uint32_t{5}).get(), V(4));
  EXPECT_FALSE(cache.TryGetJSValue(MakeBox(uint64_t{5}).get(), v));
  uint32_t five = 5;
  EXPECT_TRUE(cache.TryGetJSValue(System::TypeOf<uint32_t>(), &five, v));
  EXPECT_EQ(v, V(4));
}

TEST(ObjectCacheTest, DumpWritesTheEntryCount) {
  HalvaneEngine::LogCapture log;
  ObjectCache cache;
  auto a = MakeRef<Animal>();
  auto b = MakeRef<Animal>();
  cache.AddJSValue(a.get(), V(1));
  cache.AddJSValue(b.get(), V(2));
  cache.AddJSValue(MakeBox(Vector3()).get(), V(3));
  cache.Dump();
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text.substr(lines[0].text.find("]: ") + 3), "_rmap.count:    3");
  EXPECT_EQ(lines[0].type, HalvaneEngine::LogType::Log);
}

}  // namespace
}  // namespace MarshalTest
