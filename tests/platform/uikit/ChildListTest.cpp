// The child list: every mix of front removals, inserts anywhere and erases keeps what a vector would hold.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/uikit/ChildList.h"

namespace {

using Lumerel::ChildList;

// Elements that count themselves, so that a lost or doubled release shows.
struct Counted {
  // Each element owns its own integer, so a weak pointer to it expires exactly when the last copy
  // of the element is gone.
  explicit Counted(int v) : value(std::make_shared<int>(v)) {}
  std::shared_ptr<int> value;
};

std::vector<int> Values(const ChildList<Counted>& list) {
  std::vector<int> out;
  for (const Counted& c : list) out.push_back(*c.value);
  return out;
}

TEST(ChildListTest, EveryEditKeepsTheOrderAVectorKeeps) {
  struct Case {
    const char* what;
    int frontWeight;  // out of 10: removals from the front
    int insertWeight;  // out of 10: inserts (at the front, the back or inside)
  };
  // A roll of 0 to 9 picks the edit. In the first row 0 to 5 removes the front, 6 to 8 inserts and
  // 9 erases anywhere; the second row leaves no roll for erasing inside.
  const Case cases[] = {
      {"mostly front removals", 6, 3},
      {"a queue: in at the back, out at the front", 5, 5},
      {"mostly inserts", 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixed seed repeats the same edits on each run, so a failing step can be reached again.
    std::mt19937 random(7);
    ChildList<Counted> list;
    std::vector<int> expected;
    std::vector<std::weak_ptr<int>> released;
    int next = 0;
    for (int step = 0; step < 4000; ++step) {
      int kind = static_cast<int>(random() % 10);
      if (kind < c.frontWeight && !expected.empty()) {
        released.push_back(list.front().value);
        list.erase(list.begin());
        expected.erase(expected.begin());
      } else if (kind < c.frontWeight + c.insertWeight || expected.empty()) {
        // One third of the inserts go to the front, one third to the back and the rest to a random
        // place, the end included.
        size_t at = random() % 3 == 0 ? 0 : random() % 2 == 0 ? expected.size() : random() % (expected.size() + 1);
        auto it = list.insert(list.begin() + at, Counted(next));
        EXPECT_EQ(*it->value, next);
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), next);
        ++next;
      } else {
        // The list cannot be empty here, since the branch above inserts in that case; the modulo
        // depends on it.
        size_t at = random() % expected.size();
        released.push_back(list[at].value);
        list.erase(list.begin() + at);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
      }
      ASSERT_EQ(list.size(), expected.size());
      // Comparing the contents walks the whole list, so it is done only now and then, while the
      // size is checked at each step.
      if (step % 97 == 0) {
        ASSERT_EQ(Values(list), expected) << "step " << step;
      }
    }
    EXPECT_EQ(Values(list), expected);
    // The copied vector dies with this statement; kept longer, it would hold the elements that
    // must expire after clear.
    EXPECT_EQ(std::vector<Counted>(list).size(), expected.size());
    for (auto& w : released) EXPECT_TRUE(w.expired()) << "a removed element is released at once";
    std::vector<std::weak_ptr<int>> held;
    for (const Counted& e : list) held.emplace_back(e.value);
    list.clear();
    EXPECT_TRUE(list.empty());
    for (auto& w : held) EXPECT_TRUE(w.expired());
    list.push_back(Counted(-1));
    EXPECT_EQ(Values(list), std::vector<int>{-1});
  }
}

}  // namespace
