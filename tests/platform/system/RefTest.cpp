// Ref<T>: ownership over the intrusive count, null dereference, casts, identity and counting across threads.
#include "platform/system/Ref.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/system/Type.h"
#include "tests/platform/system/TestTypes.h"

namespace {

using namespace System;
using namespace SystemTest;

// Counts its own destruction through a pointer to the test's local int. That int has to outlive
// the last Ref, which is why each test declares it before the Refs.
class Probe : public Object {
  DRUNE_CLASS("Quick", Probe, System::Object);

public:
  explicit Probe(int* destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++*destroyed_; }
  // Wrapping a raw pointer adds a reference to the count kept in the object, so this is one more
  // owner and not a second, separate ownership.
  Ref<Probe> Self() { return Ref<Probe>(this); }
  int value = 7;

private:
  int* destroyed_;
};

TEST(RefTest, NullDereferenceThrowsNullReferenceException) {
  Ref<Probe> empty;
  EXPECT_EQ(empty.get(), nullptr);
  EXPECT_FALSE(empty);
  EXPECT_TRUE(empty == nullptr);
  try {
    (void)empty->value;
    FAIL() << "not thrown";
  } catch (const NullReferenceException& e) {
    EXPECT_EQ(e.Message(), "Object reference not set to an instance of an object.");
    EXPECT_STREQ(e.TypeName(), "NullReferenceException");
  }
  EXPECT_THROW((void)*empty, NullReferenceException);
  // The typed null goes through the raw pointer constructor, so a Ref built from a null pointer
  // has to behave like an empty one.
  Ref<Object> fromNull(static_cast<Object*>(nullptr));
  EXPECT_THROW((void)fromNull->GetType(), NullReferenceException);
}

TEST(RefTest, CountsOwnersAndDeletesWithTheLast) {
  int destroyed = 0;
  // The raw pointer constructor adds one reference, so a count of 1 here means a new object starts
  // at 0.
  Ref<Probe> a(new Probe(&destroyed));
  EXPECT_EQ(a->RefCount(), 1);
  {
    Ref<Probe> b = a;
    Ref<Object> c = b;  // converting copy
    EXPECT_EQ(a->RefCount(), 3);
    // A move hands c's reference to d. The owners are then a, b and d, so the count stays at 3
    // while c becomes null.
    Ref<Object> d = std::move(c);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(a->RefCount(), 3);
  }
  EXPECT_EQ(a->RefCount(), 1);
  {
    // A Ref made from `this` shares the existing ownership.
    Ref<Probe> self = a->Self();
    EXPECT_EQ(self, a);
    EXPECT_EQ(a->RefCount(), 2);
  }
  EXPECT_EQ(destroyed, 0);
  a.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(a, nullptr);
}

TEST(RefTest, DetachAndAdoptHandOverOneReference) {
  int destroyed = 0;
  Ref<Probe> a = MakeRef<Probe>(&destroyed);
  // After detach the count is still 1, but no Ref holds it: the raw pointer now carries that
  // reference and someone must take it back.
  Probe* raw = a.detach();
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(raw->RefCount(), 1);
  // Adopt takes over the detached reference without adding one. The ordinary constructor would
  // raise the count to 2, and the object would outlive its last Ref.
  Ref<Probe> back = Ref<Probe>::Adopt(raw);
  EXPECT_EQ(raw->RefCount(), 1);
  back = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(RefTest, CastsAndIdentity) {
  Ref<Animal> animal = MakeRef<Lion>();
  Ref<Cat> cat = RefCast<Cat>(animal);
  ASSERT_TRUE(cat);
  EXPECT_EQ(cat, animal);
  EXPECT_EQ(RefCast<Dog>(animal), nullptr);
  EXPECT_EQ(RefCast<Cat>(Ref<Animal>()), nullptr);
  EXPECT_EQ(StaticRefCast<Lion>(animal).get(), static_cast<Lion*>(animal.get()));
  // Only animal and cat still hold the lion. The temporaries from the other casts gave up their
  // references at the end of their statements.
  EXPECT_EQ(animal->RefCount(), 2);

  Ref<Animal> moved = animal;
  Ref<Dog> failed = RefCast<Dog>(std::move(moved));
  EXPECT_EQ(failed, nullptr);
  EXPECT_EQ(moved, animal);  // a failed cast leaves the source as it was
  // A successful cast from an rvalue passes the reference on, so animal, cat and taken make 3 and
  // moved is left null.
  Ref<Cat> taken = RefCast<Cat>(std::move(moved));
  EXPECT_EQ(moved, nullptr);
  EXPECT_EQ(taken, animal);
  EXPECT_EQ(animal->RefCount(), 3);

  Ref<Animal> other = MakeRef<Lion>();
  EXPECT_NE(animal, other);
  EXPECT_TRUE(animal == animal.get());
  // Animal and cat are the same object seen through different static types, so they collapse into
  // one element and the set holds two.
  std::unordered_set<Ref<Object>> set{animal, cat, other};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(std::hash<Ref<Animal>>{}(animal), std::hash<Ref<Object>>{}(Ref<Object>(cat)));
  EXPECT_TRUE((animal < other) != (other < animal));
  static_assert(sizeof(Ref<Object>) == sizeof(void*));
}

// The interface comes first, so the Object part is not at the start of the object.
class Owl : public IPet, public Object {
  DRUNE_CLASS("Quick", Owl, System::Object, IPet);
};

TEST(RefTest, IdentityIsTheObjectPartsEvenWhenItIsAtAnOffset) {
  Ref<Owl> owl = MakeRef<Owl>();
  Ref<Object> object = owl;
  // Checks that the two addresses really differ. If the Object part sat at the start, the
  // comparisons below would pass without proving anything.
  ASSERT_NE(static_cast<const void*>(owl.get()), static_cast<const void*>(object.get()));
  EXPECT_EQ(owl, object);
  EXPECT_EQ(std::hash<Ref<Owl>>{}(owl), std::hash<Ref<Object>>{}(object));
  EXPECT_EQ(owl <=> object, std::strong_ordering::equal);
  EXPECT_EQ(RefCast<Owl>(object), owl);
  EXPECT_EQ(dynamic_cast<IPet*>(object.get()), static_cast<IPet*>(owl.get()));
  EXPECT_TRUE(TypeOf<IPet>()->IsInstanceOfType(object.get()));
}

TEST(RefTest, CopiesFromManyThreadsKeepTheCountExact) {
  int destroyed = 0;
  Ref<Probe> shared = MakeRef<Probe>(&destroyed);
  // Holds the threads back until all six exist, so that their copies and releases overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) {
        std::this_thread::yield();
      }
      std::vector<Ref<Object>> held;
      for (int i = 0; i < 20000; ++i) {
        held.push_back(shared);
        // Releasing in batches of 64 mixes runs of decrements with the other threads' increments.
        // Since 20000 is 312 * 64 + 32, the last 32 references go with the vector's destructor.
        if (held.size() == 64) {
          held.clear();
        }
        Ref<Probe> copy = shared;
        Ref<Probe> moved = std::move(copy);
      }
    });
  }
  go = true;
  for (auto& t : threads) {
    t.join();
  }
  // Read only after the joins, when shared is the sole owner left. A lost decrement would leave
  // the count above 1, and a lost increment could destroy the probe early.
  EXPECT_EQ(shared->RefCount(), 1);
  EXPECT_EQ(destroyed, 0);
  shared.reset();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
