// Clocks, the runtime's buffers, listener tables and the factories' data by name without an armature on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/platform/skeleton/SkeletonFixture.h"

namespace {

using namespace Ossivars;
using SkeletonTest::SkeletonFixture;
using System::MakeRef;
using System::Ref;

// Tests clocks, event buffering, listener tables, the factory and asset descriptions through
// getters and recorded calls. A counting member adds up the time a clock passes it, so its total
// shows whether it was advanced and by how much. The clock, runtime and dispatcher tests build
// their own objects. The factory tests work on the fixture's shared factory, which is reset around
// each test, so data must be loaded there before it can be looked up, built from or replaced. The
// asset tests supply their own loaders and touch no files.
class Counter : public System::Object, public IAnimatable {
  DRUNE_CLASS("Ossivars", Counter, System::Object, IAnimatable);

public:
  float passed = 0.0f;
  void AdvanceTime(float t) override { passed += t; }
  WorldClock* clock() const override { return _clock; }
  void set_clock(WorldClock* value) override {
    WorldClock* old = _clock;
    _clock = value;
    // By the time the old clock is asked to drop this member, the member already reports its new
    // clock. Setting the same clock again, or joining from no clock, skips the call.
    if (old != nullptr && old != value) old->Remove(this);
  }
  // A plain pointer, so a member does not keep its clock alive.
  WorldClock* _clock = nullptr;
};

TEST(WorldClockTest, AdvancesMembersNestedClocksAndMovesMembersBetweenClocks) {
  auto outer = MakeRef<WorldClock>(0.0f);
  auto inner = MakeRef<WorldClock>(-1.0f);
  auto a = MakeRef<Counter>();
  outer->Add(inner.get());
  inner->Add(a.get());
  // At half scale the outer step of 2 reaches the inner clock's members as 2 * 0.5 = 1. The
  // counter therefore gets 1 and the inner time goes from -1 to 0, while the outer time moves the
  // full 2.
  inner->timeScale = 0.5f;
  outer->AdvanceTime(2.0f);
  EXPECT_FLOAT_EQ(a->passed, 1.0f);
  EXPECT_FLOAT_EQ(inner->time, 0.0f);
  EXPECT_FLOAT_EQ(outer->time, 2.0f);
  EXPECT_EQ(inner->clock(), outer.get());
  // The inner clock is already a member of the outer one, so adding the outer to the inner would
  // close a cycle in which each advances the other. Add has to refuse it.
  EXPECT_THROW(inner->Add(outer.get()), System::ArgumentException);
  // One clock at a time.
  outer->Add(a.get());
  // No Remove was called on the inner clock: joining the outer one is enough to end the old
  // membership.
  EXPECT_FALSE(inner->Contains(a.get()));
  EXPECT_TRUE(outer->Contains(a.get()));
  outer->Remove(a.get());
  EXPECT_FALSE(outer->Contains(a.get()));
  outer->Clear();
  // Clearing a clock also resets its members' own pointer to it, not just the list.
  EXPECT_EQ(inner->clock(), nullptr);
  // An armature made without data advances harmlessly.
  auto armature = MakeRef<Armature>();
  outer->Add(armature.get());
  EXPECT_EQ(armature->clock(), outer.get());
  outer->AdvanceTime(1.0f);
  // Leaving can start from the member's side as well: a null clock here must take the armature off
  // the outer clock's list.
  armature->set_clock(nullptr);
  EXPECT_FALSE(outer->Contains(armature.get()));
}

// A member that runs a step of its own when advanced: joins or removes others, or leaves, mid-advance.
class Actor : public Counter {
  DRUNE_CLASS("Ossivars", Actor, Counter);

public:
  std::function<void()> onAdvance;
  void AdvanceTime(float t) override {
    // Time is counted before the step runs, so an actor that removes itself in its step still
    // shows this advance in its total.
    Counter::AdvanceTime(t);
    if (onAdvance) {
      // The step is moved into a local before it is called, so the function object stays alive
      // during the call even if the step drops the actor or gives it another step. The tests count
      // on a step running for one advance only.
      auto step = std::move(onAdvance);
      step();
    }
  }
};

TEST(WorldClockTest, MembersJoiningAndLeavingDuringAnAdvance) {
  auto clock = MakeRef<WorldClock>(0.0f);
  std::vector<Ref<Actor>> m;
  for (int i = 0; i < 6; ++i) {
    m.push_back(MakeRef<Actor>());
    // Members are advanced in the order they were added, so the index in m is also the turn within
    // an advance.
    clock->Add(m.back().get());
  }
  auto joiner = MakeRef<Actor>();
  // 2 removes 3 (later in the list), 1 (already advanced) and itself; 4 brings a new member in, removes 5 and
  // drops the last outside reference to it (the clock keeps it alive to the end of the advance).
  m[2]->onAdvance = [&] {
    clock->Remove(m[3].get());
    clock->Remove(m[1].get());
    clock->Remove(m[2].get());
  };
  m[4]->onAdvance = [&] {
    clock->Add(joiner.get());
    clock->Remove(m[5].get());
    m[5] = nullptr;
  };
  clock->AdvanceTime(1.0f);
  std::vector<float> passed;
  // A dropped actor is written as -1, a total no advance here can give. In the expected list, 1
  // and 2 keep the step they had before leaving, 3 lost its turn to the removal made by 2, and 5
  // is gone.
  for (auto& a : m) passed.push_back(a ? a->passed : -1.0f);
  EXPECT_EQ(passed, (std::vector<float>{1, 1, 1, 0, 1, -1})) << "removed before its turn: not advanced";
  EXPECT_FLOAT_EQ(joiner->passed, 0.0f) << "joined during the advance: waits for the next one";
  for (int i : {1, 2, 3}) EXPECT_FALSE(clock->Contains(m[static_cast<size_t>(i)].get())) << i;
  EXPECT_TRUE(clock->Contains(joiner.get()));

  // The second advance shows who is still a member: 0 and 4 go from 1 to 2, 1 stays at 1, and the
  // joiner gets its first step.
  clock->AdvanceTime(1.0f);
  EXPECT_FLOAT_EQ(m[0]->passed, 2.0f);
  EXPECT_FLOAT_EQ(m[1]->passed, 1.0f);
  EXPECT_FLOAT_EQ(m[4]->passed, 2.0f);
  EXPECT_FLOAT_EQ(joiner->passed, 1.0f);

  // Removed and added again: one membership, at the end of the order, advanced once per advance.
  clock->Remove(m[0].get());
  // The order was 0, 4, joiner. Removing 0 and adding it back puts it last, and the second Add
  // finds it present, so it neither moves it nor enters it twice.
  clock->Add(m[0].get());
  clock->Add(m[0].get());
  std::vector<Actor*> order;
  // Each lambda copies the pointer a, because the loop variable is gone when the step runs. The
  // order vector is taken by reference and must outlive the advance.
  for (Actor* a : {m[0].get(), m[4].get(), joiner.get()})
    a->onAdvance = [&order, a] { order.push_back(a); };
  clock->AdvanceTime(1.0f);
  EXPECT_EQ(order, (std::vector<Actor*>{m[4].get(), joiner.get(), m[0].get()}));
  // One step from each of the three advances: a double membership would have made this 4.
  EXPECT_FLOAT_EQ(m[0]->passed, 3.0f);
  clock->Clear();
  EXPECT_EQ(m[0]->clock(), nullptr);
  EXPECT_FALSE(clock->Contains(joiner.get()));
}

// Many members come and go without the clock scanning its list per member.
TEST(WorldClockTest, ThousandsOfMembersKeepTheirOrderThroughRemovals) {
  auto clock = MakeRef<WorldClock>(0.0f);
  std::vector<Ref<Actor>> m;
  std::vector<int> order;
  for (int i = 0; i < 3000; ++i) {
    m.push_back(MakeRef<Actor>());
    clock->Add(m.back().get());
  }
  // Takes out indexes 0, 3, 6 and so on up to 2997, which is 1000 members, and leaves 2000.
  for (int i = 0; i < 3000; i += 3) clock->Remove(m[static_cast<size_t>(i)].get());
  // Removed actors get a step too, so one that was wrongly advanced would show up in the order and
  // change its size.
  for (int i = 0; i < 3000; ++i) m[static_cast<size_t>(i)]->onAdvance = [&order, i] { order.push_back(i); };
  clock->AdvanceTime(0.5f);
  ASSERT_EQ(order.size(), 2000u);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  // Index 0 was removed, so the first survivor is 1.
  EXPECT_EQ(order.front(), 1);
  EXPECT_FLOAT_EQ(m[0]->passed, 0.0f);
  EXPECT_FLOAT_EQ(m[1]->passed, 0.5f);
}

TEST(SkeletonRuntimeTest, BuffersOnceAndDispatchesBeforeTheClockMoves) {
  auto sound = MakeRef<ArmatureEventDispatcher>();
  SkeletonRuntime runtime(sound.get());
  std::vector<std::string> seen;
  // The listener writes down the clock's time at the moment it is called, which is how the test
  // sees whether dispatch comes before or after the clock moves.
  auto listener = std::make_shared<const std::function<void(const std::string&, EventObject*)>>(
      [&](const std::string& type, EventObject*) { seen.push_back(type + "@" + std::to_string(runtime.clock()->time)); });
  sound->AddTarskEventListener("soundEvent", listener);
  auto e = MakeRef<EventObject>();
  e->type = "soundEvent";
  // The same event is buffered twice and must be sent once. The null that follows must be ignored,
  // not stored or sent.
  runtime.BufferEvent(e.get());
  runtime.BufferEvent(e.get());
  runtime.BufferEvent(nullptr);
  runtime.AdvanceTime(1.0f);
  // The step is 1, yet the recorded time is still 0, so buffered events go out before the clock
  // moves. The six decimals come from std::to_string.
  EXPECT_EQ(seen, std::vector<std::string>{"soundEvent@0.000000"});
  runtime.AdvanceTime(1.0f);
  // The first advance emptied the buffer, so a second one has nothing left to send.
  EXPECT_EQ(seen.size(), 1u);
}

TEST(ArmatureEventDispatcherTest, ListenerTableAddsOnceRemovesPerTypeAndSurvivesThrows) {
  ArmatureEventDispatcher d;
  std::vector<std::string> calls;
  auto first = std::make_shared<const std::function<void(const std::string&, EventObject*)>>(
      [&](const std::string& t, EventObject*) {
        // The call is recorded before the throw. Finding "second complete" after it shows that one
        // listener's exception stops neither the rest of the dispatch nor the caller.
        calls.push_back("first " + t);
        throw System::InvalidOperationException("boom");
      });
  auto second = std::make_shared<const std::function<void(const std::string&, EventObject*)>>(
      [&](const std::string& t, EventObject*) { calls.push_back("second " + t); });
  EXPECT_FALSE(d.HasTarskEventListener(std::string("complete")));
  d.AddTarskEventListener("complete", first);
  // Adding the same shared pointer for the same type again changes nothing, so the expected calls
  // hold "first complete" once.
  d.AddTarskEventListener("complete", first);
  d.AddTarskEventListener("complete", second);
  d.AddTarskEventListener("start", second);
  d.DispatchTarskEvent(std::string("complete"), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"first complete", "second complete"}));
  d.RemoveTarskEventListener("complete", first);
  // Removal works per type: the second listener leaves "complete" here but stays registered for
  // "start".
  d.RemoveTarskEventListener("complete", second);
  EXPECT_FALSE(d.HasTarskEventListener(std::string("complete")));
  EXPECT_TRUE(d.HasTarskEventListener(std::string("start")));
  // A type with no listeners is dispatched without effect, whereas asking about a null type is an
  // error and throws.
  d.DispatchTarskEvent(std::string("none"), nullptr);
  EXPECT_THROW(d.HasTarskEventListener(std::nullopt), System::ArgumentNullException);
}

class FactoryTest : public SkeletonFixture {};

TEST_F(FactoryTest, DataByNameAutoSearchAssetsAndClear) {
  EXPECT_THROW(Factory().LoadOssivarsData(std::optional<std::string>("skeleton/none"), std::nullopt, 1.0f),
               System::FileNotFoundException);
  // A text asset, filed under its own name when none is given.
  auto text = HalvaneEngine::Resources::LoadTextAsset("skeleton/hero_ske");
  auto file = Factory().LoadOssivarsData(text.get(), std::nullopt, 1.0f);
  EXPECT_EQ(Factory().GetOssivarsData(std::string("hero")), file);
  // Loading under a name already on file returns the data held there instead of parsing the text
  // into a new object.
  EXPECT_EQ(Factory().LoadOssivarsData(text.get(), std::string("hero"), 1.0f), file) << "a known name is kept";
  // With autoSearch off, a data name that is not loaded finds nothing, even though another file
  // holds the armature. Turned on below, the same lookup falls back to the other files.
  EXPECT_FALSE(Factory().GetArmatureData(std::string("hero"), std::string("other")));
  Factory().autoSearch = true;
  EXPECT_TRUE(Factory().GetArmatureData(std::string("hero"), std::string("other")));
  EXPECT_TRUE(Factory().GetArmatureData(std::string("hero"), std::nullopt)) << "no data name searches every file";
  // Turned off again so that the later lookups by data name cannot succeed by way of another file.
  Factory().autoSearch = false;
  auto armature = Factory().BuildArmature(std::string("hero"), std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(armature);
  EXPECT_EQ(armature->GetBones().size(), 4u);
  // An armature built directly, not through BuildArmatureComponent, has no component behind it and
  // so no proxy.
  EXPECT_EQ(armature->proxy(), nullptr);

  auto asset = MakeRef<SkeletonAsset>();
  // The skeleton text is the one used above. Filing it under a second name gives a separate entry,
  // which can be removed without touching "hero".
  asset->dataName = "hero2";
  asset->ossivarsJSON = text;
  auto entry = MakeRef<SkeletonAsset::TextureAtlas>();
  entry->textureAtlasJSON = HalvaneEngine::Resources::LoadTextAsset("skeleton/hero_atlas");
  asset->textureAtlas = std::vector<Ref<SkeletonAsset::TextureAtlas>>{entry};
  auto loaded = Factory().LoadData(asset.get(), false, 1.0f, 1.0f);
  EXPECT_EQ(Factory().GetOssivarsData(std::string("hero2")), loaded);
  EXPECT_EQ(Factory().GetCacheHalvaneOssivarsData(std::string("hero2")), asset);
  ASSERT_TRUE(Factory().GetTextureAtlasData(std::string("hero2")));
  EXPECT_TRUE(entry->material) << "the entry keeps the material made for it";
  // The armature is named "hero" but comes from the data filed as "hero2", so the component must
  // point back to this asset.
  auto component = Factory().BuildArmatureComponent(std::string("hero"), std::string("hero2"), std::nullopt,
                                                    std::nullopt, nullptr, false);
  ASSERT_TRUE(component);
  EXPECT_EQ(component->halvaneData, asset);
  EXPECT_EQ(component->sceneObject()->name(), "hero");
  auto display = Factory().GetTextureDisplay(std::string("arm"), std::string("hero2"));
  ASSERT_TRUE(display);
  // An unknown texture name gives null and does not throw.
  EXPECT_FALSE(Factory().GetTextureDisplay(std::string("ghost"), std::nullopt));

  // Removing the asset takes out both its skeleton data and its atlas data.
  asset->RemoveFromFactory(true);
  EXPECT_FALSE(Factory().GetOssivarsData(std::string("hero2")));
  EXPECT_FALSE(Factory().GetTextureAtlasData(std::string("hero2")));
  Factory().Clear(true);
  EXPECT_TRUE(Factory().GetAllOssivarsData().empty());
  EXPECT_FALSE(Factory().GetCacheHalvaneOssivarsData(std::string("hero2")));
  EXPECT_EQ(BaseFactory::SharedRuntime(), ArmatureFactory().clock() ? BaseFactory::SharedRuntime() : nullptr);
}

TEST_F(FactoryTest, ReplacingDisplaysAndAnimations) {
  auto component = Build();
  Armature* armature = component->armature();
  Slot* body = armature->GetSlot(std::string("body"));
  // The qualified call picks the BaseFactory version. It takes the "arm_alt" display from the
  // source slot "arm" and puts it at index 0 of a different slot, "body".
  EXPECT_TRUE(Factory().BaseFactory::ReplaceSlotDisplay(std::string("hero"), std::string("hero"), std::string("arm"),
                                                        std::string("arm_alt"), body, 0));
  EXPECT_EQ(body->currentDisplayData()->name, "arm_alt");
  // A display name the source slot lacks makes the call return false.
  EXPECT_FALSE(Factory().BaseFactory::ReplaceSlotDisplay(std::string("hero"), std::string("hero"), std::string("arm"),
                                                         std::string("ghost"), body, 0));
  auto other = MakeRef<ArmatureData>();
  EXPECT_FALSE(Factory().ReplaceAnimation(armature, other.get(), true)) << "data without animations replaces nothing";
  auto anim = MakeRef<AnimationData>();
  anim->name = "only";
  other->AddAnimation(anim.get());
  EXPECT_TRUE(Factory().ReplaceAnimation(armature, other.get(), true));
  EXPECT_TRUE(armature->animation()->HasAnimation(std::string("only")));
  // The new set takes the place of the old one and is not merged with it, so "walk" is gone.
  EXPECT_FALSE(armature->animation()->HasAnimation(std::string("walk")));
}

}  // namespace

namespace {

TEST(SkeletonAssetTest, DescriptionsNameTextsAndTexturesTheLoadersFind) {
  // Stands in for the resource lookup: each name but "missing" gives a text asset whose text is
  // the name itself, so the test can see which name was asked for.
  auto text = [](std::string_view name) -> Ref<HalvaneEngine::TextAsset> {
    return name == "missing" ? nullptr : MakeRef<HalvaneEngine::TextAsset>(std::string(name));
  };
  auto texture = [](std::string_view name) -> Ref<HalvaneEngine::Texture2D> {
    return name == "missing" ? nullptr : MakeRef<HalvaneEngine::Texture2D>(2, 2);
  };
  auto asset = SkeletonAsset::FromDescription(
      R"({"format": "ossivars-asset", "dataName": "hero", "ossivarsJSON": "s",
          "textureAtlas": [{"textureAtlasJSON": "a", "texture": "t"}, {"textureAtlasJSON": "b"}]})",
      text, texture);
  EXPECT_EQ(asset->dataName, "hero");
  EXPECT_EQ(asset->ossivarsJSON->text(), "s");
  ASSERT_TRUE(asset->textureAtlas);
  ASSERT_EQ(asset->textureAtlas->size(), 2u);
  EXPECT_TRUE((*asset->textureAtlas)[0]->texture);
  // An entry that names no texture is accepted and left null. Naming one that cannot be found is
  // an error, as the last fault below shows.
  EXPECT_FALSE((*asset->textureAtlas)[1]->texture);
  EXPECT_FALSE(SkeletonAsset::FromDescription(R"({"format": "ossivars-asset", "dataName": "x", "ossivarsJSON": "s"})",
                                              text, texture)
                   ->textureAtlas)
      << "no entries is null, not empty";
  // Each description is paired with a piece of the message it must cause. Only that piece is
  // compared, so the rest of the wording can change freely.
  const std::pair<const char*, const char*> faults[] = {
      {"[", "not JSON"},
      {R"({"format": "ossivars-skeleton"})", "not a skeleton asset description"},
      {R"({"format": "ossivars-asset", "ossivarsJSON": "s"})", "no dataName"},
      {R"({"format": "ossivars-asset", "dataName": "x", "ossivarsJSON": "missing"})", "no text resource \"missing\""},
      {R"({"format": "ossivars-asset", "dataName": "x", "ossivarsJSON": "s", "textureAtlas": {}})", "not a list"},
      {R"({"format": "ossivars-asset", "dataName": "x", "ossivarsJSON": "s", "textureAtlas": [{"textureAtlasJSON": "a", "texture": "missing"}]})",
       "no texture \"missing\""},
  };
  for (const auto& [description, expected] : faults) {
    try {
      SkeletonAsset::FromDescription(description, text, texture);
      // Reached only when nothing was thrown. The failure is recorded and the loop goes on to the
      // remaining descriptions.
      ADD_FAILURE() << description;
    } catch (const System::FormatException& e) {
      EXPECT_NE(e.Message().find(expected), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
