// The animator table asset: loaded from its pack entry through the catalogue, names to controllers, a repeated
// name, and a missing or unreadable table.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/system/Exception.h"
#include "resources/AnimatorFactory.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

using animatorFactoty::AnimatorControllerManager;

// The table lives in a static instance, so it is reset after each test. The first test relies on
// that when it expects no instance before loading.
class AnimatorTable : public ResourceTest::ResourceFixture {
protected:
  void TearDown() override {
    AnimatorControllerManager::ResetStatics();
    ResourceFixture::TearDown();
  }
  // Takes the whole route of a real load: catalogue, pack, Init, then ticks until the callback
  // comes. The path has to be the same in the catalogue and the pack. A failed ASSERT here returns
  // from this helper only, so the calling test goes on.
  void Load(const std::string& table) {
    // The catalogue keeps paths as packs list them: lower-cased.
    const std::string path = "assets/arts/animation/animators.asset";
    WriteCatalogue({{"anims", {{path, "TextAsset"}}, {}}});
    WritePack("anims", {{path, table}});
    InitCatalogue();
    bool called = false;
    AnimatorControllerManager::Init([&] { called = true; });
    ASSERT_TRUE(TickUntil([&] { return called; }));
  }
};

TEST_F(AnimatorTable, NamesGiveTheirControllers) {
  EXPECT_EQ(AnimatorControllerManager::Instance(), nullptr);
  Load(R"({"names": ["hero", "slime", "hero"],
           "animators": [{"clips": ["idle"]}, {"layers": [{"states": [{"name": "Bounce"}]}]}, {"clips": ["other"]}]})");
  AnimatorControllerManager* table = AnimatorControllerManager::Instance();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->GetAnimator("hero"));
  // The first of a repeated name stays.
  EXPECT_EQ(table->GetAnimator("hero")->animationClips()[0]->name(), "idle");
  EXPECT_TRUE(log.Contains("[AnimatorControllerManager] The animator name is there twice:    hero"));
  EXPECT_EQ(table->GetAnimator("slime")->layers()[0].states[0].name, "Bounce");
  EXPECT_FALSE(table->GetAnimator("none"));
  // Save replaces both lists, and the lookups are checked after InitDic has rebuilt the dictionary
  // from them. "hero" is gone then, so the rebuild drops old entries and does not merge.
  table->Save({"x"}, {table->GetAnimator("slime")});
  table->InitDic();
  EXPECT_TRUE(table->GetAnimator("x"));
  EXPECT_FALSE(table->GetAnimator("hero"));
}

TEST_F(AnimatorTable, AnUnreadableTableCallsBackWithNone) {
  // One name against no controllers. Load itself asserts that the callback came, so a bad table
  // must not leave the caller waiting.
  Load(R"({"names": ["hero"], "animators": []})");
  EXPECT_EQ(AnimatorControllerManager::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("'names' and 'animators' differ in length"));
  // The lengths agree here; what is refused is a name that is not a string and, below, layers that
  // are not a list.
  EXPECT_THROW(AnimatorControllerManager::FromJson(R"({"names": [1], "animators": [{}]})"), System::FormatException);
  EXPECT_THROW(AnimatorControllerManager::FromJson(R"({"names": ["a"], "animators": [{"layers": 3}]})"),
               System::FormatException);
}

}  // namespace
