// The object cache on its own: keys by the host's own equality, struct lookups without boxing, and its edges.
#include "marshal/ObjectCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <vector>

#include "MarshalFixture.h"
#include "marshal/HostData.h"
#include "platform/system/Box.h"

namespace MarshalTest {
namespace {

using Quick::HostData;
using Quick::ObjectCache;
using System::MakeBox;
using System::MakeRef;
using System::Object;

JSValue V(int32_t n) { return JSValue::JS_MKVAL(Quick::JSTag::Int, n); }

// The records the cache's keys point into, as script objects carry them; ended at the end of the test, after
// the cache (declared after this) let go of them. A deque keeps each record where it was made.
class Records {
public:
  HostData& Handle(Object* o) { return _records.emplace_back(HostData::NewHandle(o)); }
  template <class S>
  HostData& Copy(const S& value) {
    return _records.emplace_back(HostData::NewStructCopy(value));
  }

private:
  std::deque<HostData> _records;
};

TEST(ObjectCacheTest, NullKeysAndMissingKeys) {
  ObjectCache cache;
  JSValue v = V(1);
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
  Records records;
  ObjectCache cache;
  auto a = MakeRef<Animal>();
  HostData& first = records.Handle(a.get());
  HostData& second = records.Handle(a.get());
  int32_t before = a->RefCount();
  cache.AddRecord(first, V(1));
  // An equal key is there already: nothing changes and the second record stays uncached.
  cache.AddRecord(second, V(2));
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_TRUE(first.cached());
  EXPECT_FALSE(second.cached());
  EXPECT_EQ(a->RefCount(), before);  // the entry takes no reference of its own
  JSValue v;
  ASSERT_TRUE(cache.TryGetJSValue(a.get(), v));
  EXPECT_EQ(v, V(1));
  // The finalizer's removal: a record that got no entry takes none away; the other takes its own.
  cache.RemoveRecord(second, V(2));
  EXPECT_EQ(cache.Count(), 1u);
  cache.RemoveRecord(first, V(1));
  EXPECT_FALSE(first.cached());
  EXPECT_FALSE(cache.TryGetJSValue(a.get(), v));
  // Removal by the host object.
  cache.AddRecord(first, V(1));
  EXPECT_TRUE(cache.RemoveJSValue(a.get()));
  EXPECT_FALSE(cache.RemoveJSValue(a.get()));
  // Another object of the same kind is another key.
  auto b = MakeRef<Animal>();
  cache.AddRecord(second, V(1));
  EXPECT_FALSE(cache.TryGetJSValue(b.get(), v));
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
}

TEST(ObjectCacheTest, EqualValuesAreOneKey) {
  Records records;
  ObjectCache cache;
  cache.AddRecord(records.Copy(Vector3(1, 2, 3)), V(7));
  JSValue v;
  auto boxed = MakeBox(Vector3(1, 2, 3));
  ASSERT_TRUE(cache.TryGetJSValue(boxed.get(), v));
  EXPECT_EQ(v, V(7));
  // The same key looked up by type and value, without a box.
  Vector3 plain(1, 2, 3);
  ASSERT_TRUE(cache.TryGetValue(plain, v));
  EXPECT_EQ(v, V(7));
  EXPECT_FALSE(cache.TryGetValue(Vector3(1, 2, 4), v));
  // A value of another type is another key, even when its fields are alike.
  EXPECT_FALSE(cache.TryGetValue(Vector2(1, 2), v));
  // A boxed copy held through a handle is the same key as the struct copy.
  cache.AddRecord(records.Handle(MakeBox(Vector3(1, 2, 3)).get()), V(8));
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_TRUE(cache.RemoveJSValue(boxed.get()));
  EXPECT_EQ(cache.Count(), 0u);

  // Objects that define their own equality.
  cache.AddRecord(records.Handle(MakeRef<Money>(5).get()), V(3));
  ASSERT_TRUE(cache.TryGetJSValue(MakeRef<Money>(5).get(), v));
  EXPECT_EQ(v, V(3));
  EXPECT_FALSE(cache.TryGetJSValue(MakeRef<Money>(6).get(), v));
}

TEST(ObjectCacheTest, FloatKeysFollowTheBaseLibrarysEquality) {
  Records records;
  ObjectCache cache;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float otherNan = -std::numeric_limits<float>::signaling_NaN();
  cache.AddRecord(records.Copy(Vector3(0.0f, nan, 1)), V(1));
  JSValue v;
  EXPECT_TRUE(cache.TryGetValue(Vector3(-0.0f, otherNan, 1), v));
  EXPECT_EQ(v, V(1));
  cache.AddRecord(records.Handle(MakeBox(-0.0).get()), V(2));
  EXPECT_TRUE(cache.TryGetJSValue(MakeBox(0.0).get(), v));
  EXPECT_EQ(v, V(2));
  cache.AddRecord(records.Handle(MakeBox(std::nan("")).get()), V(3));
  EXPECT_TRUE(cache.TryGetJSValue(MakeBox(-std::nan("1")).get(), v));
  EXPECT_EQ(v, V(3));
  EXPECT_EQ(cache.Count(), 3u);
  // Boxed primitives of different types never meet.
  cache.AddRecord(records.Handle(MakeBox(uint32_t{5}).get()), V(4));
  EXPECT_FALSE(cache.TryGetJSValue(MakeBox(uint64_t{5}).get(), v));
  uint32_t five = 5;
  EXPECT_TRUE(cache.TryGetJSValue(System::TypeOf<uint32_t>(), &five, v));
  EXPECT_EQ(v, V(4));
}

TEST(ObjectCacheTest, DumpWritesTheEntryCount) {
  HalvaneEngine::LogCapture log;
  Records records;
  ObjectCache cache;
  auto a = MakeRef<Animal>();
  auto b = MakeRef<Animal>();
  cache.AddRecord(records.Handle(a.get()), V(1));
  cache.AddRecord(records.Handle(b.get()), V(2));
  cache.AddRecord(records.Copy(Vector3()), V(3));
  cache.Dump();
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text.substr(lines[0].text.find("]: ") + 3), "_rmap.count:    3");
  EXPECT_EQ(lines[0].type, HalvaneEngine::LogType::Log);
}

}  // namespace
}  // namespace MarshalTest
