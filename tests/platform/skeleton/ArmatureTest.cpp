// Armatures built by the engine factory from the fixture: global transforms down the bone chain, slot displays,
// play counts, loops, fades, layers, bone masks, seeking, events through the runtime, hit tests and disposal.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/EngineObject.h"
#include "platform/engine/render/Renderer.h"
#include "tests/platform/skeleton/SkeletonFixture.h"

namespace {

using namespace Ossivars;
using SkeletonTest::SkeletonFixture;
using System::Ref;

// Expected angles are written in degrees and multiplied by this, because bones keep their rotation
// in radians: 90 * kDeg is about 1.5708.
const float kDeg = ArmatureTransform::DEG_RAD;

// Each test gets a freshly built armature. The tests move it in one of three ways: Advance passes
// a stretch of seconds, Pose recomputes the current moment, and PlayerLoop::Tick runs engine
// frames. They then read bone transforms, slot displays and the event names that TakeEvents
// returns.
class ArmatureTest : public SkeletonFixture {
protected:
  // The base set-up runs before Build, which comes from the fixture. A failed ASSERT here makes
  // gtest skip the test body, so the tests use component and armature without checking them again.
  void SetUp() override {
    SkeletonFixture::SetUp();
    component = Build();
    ASSERT_TRUE(component);
    armature = component->armature();
    ASSERT_NE(armature, nullptr);
  }
  // The component is let go before the base fixture is torn down, the reverse of the order in
  // SetUp. The plain armature pointer must not be used after this.
  void TearDown() override {
    component = nullptr;
    SkeletonFixture::TearDown();
  }
  // This is a reference to the bone's live record, not a copy, so a value needed after a later
  // step has to be saved first, as the disposal test does with x. The bone must exist, since the
  // result of GetBone is dereferenced at once.
  const ArmatureTransform& Global(const char* bone) { return *armature->GetBone(std::string(bone))->global; }
  // Applies the current pose without moving time.
  void Pose() { armature->AdvanceTime(0.0f); }

  Ref<ArmatureComponent> component;
  // Borrowed from the component, with no reference of its own. Tests that dispose of the component
  // or destroy its object take a Ref<Armature> first, so that the armature outlives it for the
  // checks afterwards.
  Armature* armature = nullptr;
};

// Positions add up along the bone chain: the arm stands at x 10 and the hand 30 further out, at
// 40. The three slots give three child objects directly below the component's object, not a tree
// that copies the bones.
TEST_F(ArmatureTest, RestPoseAndSlotObjectsBelowTheComponent) {
  EXPECT_FALSE(SkeletonRuntime::yDown) << "the factory's runtime works with y pointing up";
  // The file's y points down: a bone 20 below its parent in the file stands 20 above it here.
  EXPECT_FLOAT_EQ(Global("body").y, 20.0f);
  EXPECT_FLOAT_EQ(Global("arm").x, 10.0f);
  EXPECT_FLOAT_EQ(Global("hand").x, 40.0f);
  ASSERT_EQ(armature->GetSlots().size(), 3u);
  auto* sceneObject = component->sceneObject();
  ASSERT_EQ(sceneObject->transform()->childCount(), 3);
  Slot* arm = armature->GetSlot(std::string("arm"));
  // rawDisplay holds its object without a static type, so the scene object has to be recovered by
  // a cast and checked before use. The same object then serves as the key for finding its slot and
  // its bone.
  auto* armObject = dynamic_cast<HalvaneEngine::SceneObject*>(arm->rawDisplay().ObjectPtr());
  ASSERT_NE(armObject, nullptr);
  EXPECT_EQ(arm->rawDisplay().ObjectPtr(), arm->meshDisplay().ObjectPtr());
  EXPECT_EQ(armObject->transform()->parent(), sceneObject->transform());
  EXPECT_EQ(armature->GetSlotByDisplay(System::Any(Ref<HalvaneEngine::SceneObject>(armObject))), arm);
  EXPECT_EQ(armature->GetBoneByDisplay(System::Any(Ref<HalvaneEngine::SceneObject>(armObject))), arm->parent());
  // The arm's image sits 15 along the arm bone.
  EXPECT_FLOAT_EQ(armObject->transform()->localPosition().x, 25.0f);
  // With the x above, 10 for the bone plus 15 for the image, this is a position relative to the
  // component and not to the bone.
  EXPECT_FLOAT_EQ(armObject->transform()->localPosition().y, 20.0f);
  // A bounding box shows nothing.
  auto* hit = dynamic_cast<HalvaneEngine::SceneObject*>(armature->GetSlot(std::string("hit"))->rawDisplay().ObjectPtr());
  EXPECT_FALSE(hit->activeSelf());
  EXPECT_EQ(armature->proxy(), component.get());
  EXPECT_TRUE(BaseFactory::SharedRuntime()->clock()->Contains(armature));
}

// The body lies at y -20 in the file's coordinates. With yDown false the sign is turned, giving
// 20; with yDown true it stays -20. Setting the flag touches no bone by itself: the recomputation
// in Pose brings the new sign in.
TEST_F(ArmatureTest, YDownIsReadWhenTransformsAreRecomputed) {
  SkeletonRuntime::yDown = true;
  EXPECT_FLOAT_EQ(Global("body").y, 20.0f) << "nothing recomputed yet";
  Pose();
  EXPECT_FLOAT_EQ(Global("body").y, -20.0f);
  // Frame 5 is 0.5 s at ten frames a second, where the file turns the arm by 90 degrees. It reads
  // as +90 here, while the walk test, with y pointing up, sees -90 at the same moment.
  armature->animation()->GotoAndStopByFrame(std::string("walk"), 5);
  Pose();
  EXPECT_NEAR(Global("arm").rotation, 90.0f * kDeg, 1e-5) << "angles keep the file's turn";
  // The flag is static and belongs to no single armature, so the test sets it back to false, the
  // value the other tests' numbers rest on.
  SkeletonRuntime::yDown = false;
  Pose();
  EXPECT_FLOAT_EQ(Global("body").y, 20.0f);
}

// At 0.5 s the body has moved to x 5, which puts the arm bone at (15, 20). Turned by -90 degrees
// it points straight down, so the hand, 30 along it, lands at (15, -10) and the arm's image, 15
// along it, at (15, 5).
TEST_F(ArmatureTest, WalkMovesBonesAndDisplaysDownTheChain) {
  armature->animation()->Play(std::string("walk"), -1);
  Advance(0.5f);
  EXPECT_FLOAT_EQ(Global("body").x, 5.0f);
  EXPECT_NEAR(Global("arm").rotation, -90.0f * kDeg, 1e-5);
  EXPECT_NEAR(Global("hand").x, 15.0f, 1e-4);
  EXPECT_NEAR(Global("hand").y, -10.0f, 1e-4);
  auto* armObject = dynamic_cast<HalvaneEngine::SceneObject*>(armature->GetSlot(std::string("arm"))->rawDisplay().ObjectPtr());
  EXPECT_NEAR(armObject->transform()->localPosition().x, 15.0f, 1e-4);
  EXPECT_NEAR(armObject->transform()->localPosition().y, 5.0f, 1e-4);
  // The turn of -90 degrees reads as 270 on the scene object, the same angle plus 360.
  EXPECT_NEAR(armObject->transform()->localEulerAngles().z, 270.0f, 1e-2);
  // Half a loop later, past the end: the walk loops for ever.
  Advance(0.75f);
  // 0.5 s plus 0.75 s is 1.25 s, a quarter of a second into the second loop, where the body stands
  // at 10 * 0.25 = 2.5. The play count of 1 checked below is the number of loops finished, not the
  // one now running.
  EXPECT_NEAR(Global("body").x, 2.5f, 1e-4);
  EXPECT_TRUE(armature->animation()->isPlaying());
  EXPECT_EQ(armature->animation()->lastAnimationState()->currentPlayTimes(), 1);
}

// Events are buffered while time advances and reach the listeners on a later step. The step event
// at 0.5 s is therefore missing from the first list and heads the second, which runs on to 1.375 s
// and so takes in the end of the loop at 1.0 s.
TEST_F(ArmatureTest, EventsReachListenersAtTheNextRuntimeStepInOrder) {
  armature->animation()->Play(std::string("walk"), -1);
  Advance(0.5f);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"start:walk"}) << "the step at 0.5 s waits for the next step";
  Advance(0.875f);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"frameEvent:step", "soundEvent:foot", "loopComplete:walk"}));
}

// The jump lasts 0.5 s, and its data asks for 2 plays, which is used when Play gets -1. Each case
// runs half a second past its end: 3 plays take 1.5 s of the 2.0 s. A finished loop reports
// loopComplete, except the last one, which reports complete.
TEST_F(ArmatureTest, PlayCountsEndInCompleteAndDataCountIsTheDefault) {
  struct Case {
    int32_t playTimes;
    float seconds;
    std::vector<std::string> events;
    int32_t currentPlayTimes;
  };
  const Case cases[] = {
      {-1, 1.5f, {"start:jump", "loopComplete:jump", "complete:jump"}, 2},
      {1, 1.0f, {"start:jump", "complete:jump"}, 1},
      {3, 2.0f, {"start:jump", "loopComplete:jump", "loopComplete:jump", "complete:jump"}, 3},
  };
  // The cases share one armature, so each Play after the first also has to restart a jump that has
  // already completed, and TakeEvents has to leave the journal empty for the next case.
  for (const auto& c : cases) {
    auto state = armature->animation()->Play(std::string("jump"), c.playTimes);
    ASSERT_TRUE(state);
    Advance(c.seconds);
    EXPECT_EQ(TakeEvents(), c.events) << c.playTimes;
    EXPECT_TRUE(state->isCompleted());
    EXPECT_FALSE(state->isPlaying());
    EXPECT_EQ(state->currentPlayTimes(), c.currentPlayTimes);
    // A completed state holds its time at the end, 0.5 s, instead of wrapping round to 0, in step
    // with the last pose staying in place.
    EXPECT_FLOAT_EQ(state->currentTime(), 0.5f);
    EXPECT_FLOAT_EQ(Global("body").y, 30.0f) << "the last pose stays";
  }
  // The jump swaps the arm's display and fades its colour.
  Slot* arm = armature->GetSlot(std::string("arm"));
  EXPECT_EQ(arm->displayIndex(), 1);
  EXPECT_FLOAT_EQ(arm->colorTransform().alphaMultiplier, 0.5f);
  // An unknown animation name gives a null state, so a caller has to check what Play returns.
  EXPECT_EQ(armature->animation()->Play(std::string("none"), 1), nullptr);
}

// FadeIn follows Play with no step between them, so walk never reports a start and the list of
// events begins with fadeOut:walk. Walk stays at x 0 while it fades. After 0.25 s of the 0.5 s
// fade both states count half: 0.5 * -10 + 0.5 * 0 = -5.
TEST_F(ArmatureTest, FadeInBlendsAgainstTheStateFadingOut) {
  armature->animation()->Play(std::string("walk"), -1);
  auto wave = armature->animation()->FadeIn(std::string("wave"), 0.5f, -1, 0, std::nullopt,
                                            AnimationFadeOutMode::SameLayerAndGroup);
  auto walk = armature->animation()->GetState(std::string("walk"));
  ASSERT_TRUE(walk);
  EXPECT_TRUE(walk->isFadeOut());
  EXPECT_TRUE(wave->isFadeIn());
  Advance(0.25f);
  EXPECT_NEAR(Global("body").x, -5.0f, 1e-4) << "half of the wave's -10 and half of the paused walk's 0";
  // 0.25 s plus 0.375 s is 0.625 s, past the end of the fade, with time left over for the closing
  // events to be delivered. The state that faded out is gone by then, so GetState no longer finds
  // walk.
  Advance(0.375f);
  EXPECT_FLOAT_EQ(Global("body").x, -10.0f);
  EXPECT_TRUE(wave->isFadeComplete());
  EXPECT_FALSE(armature->animation()->GetState(std::string("walk")));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"fadeOut:walk", "fadeIn:wave", "start:wave", "fadeInComplete:wave",
                                                    "fadeOutComplete:walk"}));
}

// Wave runs on layer 1 with the fade-out mode None, so walk keeps playing below it. A bone that
// wave takes at full weight leaves nothing for walk, while a bone outside wave's mask is left to
// walk alone.
TEST_F(ArmatureTest, LayersAndRecursiveBoneMasks) {
  armature->animation()->Play(std::string("walk"), -1);
  auto wave = armature->animation()->FadeIn(std::string("wave"), 0.0f, -1, 1, std::string("upper"),
                                            AnimationFadeOutMode::None);
  // true extends the mask to the bones below the arm, which is how the hand gets in without being
  // named.
  wave->AddBoneMask(std::string("arm"), true);
  EXPECT_TRUE(wave->ContainsBoneMask(std::string("hand")));
  EXPECT_FALSE(wave->ContainsBoneMask(std::string("body")));
  Advance(0.5f);
  EXPECT_FLOAT_EQ(Global("body").x, 5.0f) << "the body is not masked in: the walk below moves it";
  EXPECT_NEAR(Global("arm").rotation, -40.0f * kDeg, 1e-5) << "the upper layer takes the arm";
  EXPECT_NEAR(Global("hand").rotation, -60.0f * kDeg, 1e-5);
  // With false the arm leaves the mask but the hand stays in it. A mask that still holds the hand
  // would keep wave off the body, so it is emptied before the body is checked again.
  wave->RemoveBoneMask(std::string("arm"), false);
  EXPECT_TRUE(wave->ContainsBoneMask(std::string("hand")));
  wave->RemoveAllBoneMask();
  Pose();
  // An empty mask means no restriction, not no bones: wave now drives the body too, at full
  // weight.
  EXPECT_FLOAT_EQ(Global("body").x, -10.0f);
  // Half the upper layer's weight leaves the other half to the walk.
  wave->weight = 0.5f;
  Pose();
  // Walk still stands at 0.5 s, so the sum is 0.5 * -10 from wave plus 0.5 * 5 from walk, which is
  // -2.5.
  EXPECT_NEAR(Global("body").x, -2.5f, 1e-4);
}

// Walk lasts 1 s at ten frames a second and turns the arm evenly to 90 degrees at 0.5 s and back
// again. Frame 2 is thus 0.2 s and 36 degrees, progress 0.1 is 0.1 s and 18 degrees, and progress
// 0.75 is on the way back at 45.
TEST_F(ArmatureTest, GotoFormsSeekByTimeFrameAndProgress) {
  auto* animation = armature->animation();
  struct Case {
    // The seek is wrapped in a function so that it runs in its own turn of the loop, after the
    // earlier cases have been checked, and not while the table is being built.
    std::function<Ref<AnimationState>()> go;
    float armDegrees;
    bool playing;
  };
  const Case cases[] = {
      {[&] { return animation->GotoAndStopByFrame(std::string("walk"), 5); }, 90.0f, false},
      {[&] { return animation->GotoAndStopByTime(std::string("walk"), 0.25f); }, 45.0f, false},
      {[&] { return animation->GotoAndStopByProgress(std::string("walk"), 0.75f); }, 45.0f, false},
      {[&] { return animation->GotoAndPlayByTime(std::string("walk"), 0.5f, -1); }, 90.0f, true},
      {[&] { return animation->GotoAndPlayByFrame(std::string("walk"), 2, -1); }, 36.0f, true},
      {[&] { return animation->GotoAndPlayByProgress(std::string("walk"), 0.1f, -1); }, 18.0f, true},
  };
  for (const auto& c : cases) {
    auto state = c.go();
    ASSERT_TRUE(state);
    Pose();
    EXPECT_NEAR(Global("arm").rotation, -c.armDegrees * kDeg, 1e-4);
    EXPECT_EQ(state->isPlaying(), c.playing);
    Advance(0.125f);
    // A playing state has moved on by 0.125 s at this point, so the old angle is compared again
    // for stopped states only.
    if (!c.playing) {
      EXPECT_NEAR(Global("arm").rotation, -c.armDegrees * kDeg, 1e-4) << "a stopped state stays";
    }
  }
  auto state = animation->GotoAndStopByTime(std::string("walk"), 0.5f);
  // A stopped state can still be moved by hand. 0.25 s is halfway to the full turn, so the arm
  // shows 45 degrees once Pose has recomputed it.
  state->set_currentTime(0.25f);
  Pose();
  EXPECT_NEAR(Global("arm").rotation, -45.0f * kDeg, 1e-4);
  // Seven seeks to the same animation leave a single state behind: a new seek takes the place of
  // the one before instead of adding to it.
  EXPECT_EQ(animation->GetStates().size(), 1u);
}

// The hit slot's box reaches from x -20 to 20, so the point at x 25 misses it, and the segment at
// y 90 passes above it. The armature's lookups return the slot that was hit, or null for none.
TEST_F(ArmatureTest, HitTestsFollowFlipsInDrawOrder) {
  Slot* hit = armature->GetSlot(std::string("hit"));
  EXPECT_EQ(armature->ContainsPoint(0.0f, 40.0f), hit);
  EXPECT_EQ(armature->ContainsPoint(0.0f, -5.0f), nullptr);
  EXPECT_EQ(armature->ContainsPoint(25.0f, 40.0f), nullptr);
  Point a, b, normals;
  EXPECT_EQ(armature->IntersectsSegment(-50.0f, 40.0f, 50.0f, 40.0f, &a, &b, &normals), hit);
  EXPECT_NEAR(a.x, -20.0f, 1e-4);
  EXPECT_NEAR(b.x, 20.0f, 1e-4);
  // Asked directly, the slot returns the number of crossings, 2 for a segment that enters the box
  // and leaves it again. The output points may be null when the caller does not need them.
  EXPECT_EQ(hit->IntersectsSegment(-50.0f, 40.0f, 50.0f, 40.0f, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(armature->IntersectsSegment(-50.0f, 90.0f, 50.0f, 90.0f), nullptr);
  // The flip mirrors the hit area about y 0: the point that hit at 40 now has to be at -40. No
  // Pose stands between the flip and the lookups, so it has to take effect without a further step.
  armature->set_flipY(true);
  EXPECT_EQ(armature->ContainsPoint(0.0f, -40.0f), hit);
  EXPECT_EQ(armature->ContainsPoint(0.0f, 40.0f), nullptr);
  // A hidden slot is left out of the hit test although its box still covers this point.
  hit->set_visible(false);
  EXPECT_EQ(armature->ContainsPoint(0.0f, -40.0f), nullptr);
  EXPECT_FALSE(armature->GetSlot(std::string("body"))->ContainsPoint(0.0f, 20.0f)) << "no bounding box";
}

// The extra references keep the bones, the slot and the armature alive past the disposal so that
// they can be inspected. The parts lose their link to the armature, but the arm keeps its name,
// its parent and its last transform. Body is held too, because the arm's parent is compared with
// it.
TEST_F(ArmatureTest, DisposalLeavesHeldBonesAndSlotsDetached) {
  Ref<Bone> arm(armature->GetBone(std::string("arm")));
  Ref<Slot> slot(armature->GetSlot(std::string("arm")));
  Ref<Bone> body(armature->GetBone(std::string("body")));
  Ref<Armature> held(armature);
  armature->animation()->Play(std::string("walk"), -1);
  Advance(0.25f);
  // Saved as a number because global is a live record: comparing the record with itself later
  // would prove nothing.
  const float x = arm->global->x;
  component->Dispose(false);
  EXPECT_EQ(component->armature(), nullptr);
  EXPECT_EQ(arm->armature(), nullptr);
  EXPECT_EQ(slot->armature(), nullptr);
  EXPECT_EQ(*arm->name(), "arm");
  EXPECT_EQ(arm->global->x, x);
  EXPECT_EQ(arm->parent(), body.get());
  EXPECT_TRUE(held->GetBones().empty());
  EXPECT_FALSE(BaseFactory::SharedRuntime()->clock()->Contains(held.get()));
  Advance(0.5f);
  // Events buffered before the disposal could still arrive in the step above, so they are taken
  // and dropped here. The next step must then bring nothing.
  TakeEvents();
  Advance(0.25f);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ArmatureTest, FrameClockDrivesTheComponent) {
  armature->animation()->Play(std::string("walk"), -1);
  auto* body = dynamic_cast<HalvaneEngine::SceneObject*>(armature->GetSlot(std::string("body"))->rawDisplay().ObjectPtr());
  for (int i = 0; i < 15; ++i) HalvaneEngine::PlayerLoop::Tick();
  // The body moves 10 units a second here, so the tolerance of 0.4 allows the fifteen ticks to
  // miss 0.5 s by up to 0.04 s.
  EXPECT_NEAR(body->transform()->localPosition().x, 5.0f, 0.4f);
  EXPECT_FLOAT_EQ(body->transform()->localPosition().y, 20.0f);
  // The step event lies at 0.5 s and is delivered on a later step, so a few more frames run before
  // the events are taken.
  for (int i = 0; i < 3; ++i) HalvaneEngine::PlayerLoop::Tick();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"start:walk", "frameEvent:step"}));
  // Destroying the component's object takes the armature off the clock.
  Ref<Armature> held(armature);
  HalvaneEngine::EngineObject::Destroy(component->sceneObject());
  HalvaneEngine::PlayerLoop::Tick();
  // held keeps the armature alive, so the pointer passed to Contains is still valid after the
  // component's object is destroyed.
  EXPECT_FALSE(BaseFactory::SharedRuntime()->clock()->Contains(held.get()));
}

// The atlas's own material is the default. A custom material covers it until
// SetCustomMaterial(nullptr) brings the default back.
TEST_F(ArmatureTest, CustomMaterialsAndTheBlendModeUpdate) {
  auto* body = dynamic_cast<RenderSlot*>(armature->GetSlot(std::string("body")));
  ASSERT_NE(body, nullptr);
  SkeletonAtlasData* atlas = body->currentTextureAtlasData();
  ASSERT_NE(atlas, nullptr);
  ASSERT_TRUE(atlas->material);
  EXPECT_EQ(body->sharedMaterial(), atlas->material.get());
  auto custom = ArmatureFactoryHelper::GenerateMaterial(std::string(ArmatureFactory::ColorMatrixShaderName),
                                                        std::string("Mine"), atlas->texture.get());
  EXPECT_EQ(custom->shader()->name(), "Sprites/ColorMatrix");
  EXPECT_EQ(custom->name(), "Mine");
  body->SetCustomMaterial(custom.get());
  EXPECT_EQ(body->sharedMaterial(), custom.get());
  // A new blend mode picks the material again: the custom one stays.
  armature->GetSlot(std::string("body"))->slotData()->blendMode = BlendMode::Add;
  // The blend mode was edited in the slot's data. InvalidUpdate asks for the update and the Pose
  // after it carries it out, so appliedBlendMode is read only then.
  armature->InvalidUpdate(std::nullopt, true);
  Pose();
  EXPECT_EQ(body->appliedBlendMode(), BlendMode::Add);
  EXPECT_EQ(body->sharedMaterial(), custom.get());
  body->SetCustomMaterial(nullptr);
  EXPECT_EQ(body->sharedMaterial(), atlas->material.get());
  // A slot without atlas content only remembers the material.
  auto* hit = dynamic_cast<RenderSlot*>(armature->GetSlot(std::string("hit")));
  hit->SetCustomMaterial(custom.get());
  EXPECT_EQ(hit->customMaterial(), custom.get());
  // sharedMaterial stays null without atlas content, even though customMaterial already has a
  // value. Clear drops the remembered material as well.
  EXPECT_EQ(hit->sharedMaterial(), nullptr);
  hit->Clear();
  EXPECT_EQ(hit->customMaterial(), nullptr);
}

// The slots' displays in the armature's draw order, each with the depth and the renderer order it was given.
std::vector<std::string> Sorting(Armature& armature) {
  std::vector<std::string> out;
  for (Slot* slot : armature.DrawOrder()) {
    auto* object = dynamic_cast<HalvaneEngine::SceneObject*>(slot->rawDisplay().ObjectPtr());
    std::string line = *slot->slotData()->name;
    if (object != nullptr) {
      // Depth and order are turned into text so that one comparison covers the whole list and a
      // mismatch prints readably. std::to_string gives six decimals and keeps the sign of a
      // negative zero.
      line += " z=" + std::to_string(object->transform()->localPosition().z);
      if (auto renderer = object->GetComponent<HalvaneEngine::MeshRenderer>())
        line += " order=" + std::to_string(renderer->sortingOrder());
    }
    out.push_back(line);
  }
  return out;
}

// Slot i gets the depth -i * zSpace in the first mode and the order sortingOrder + 10 * i in the
// second. For the hit slot, i = 2, that is -2 * 0.5 = -1 and 3 + 20 = 23. Changing the mode also
// puts the depth back to 0.
TEST_F(ArmatureTest, DrawOrderFollowsTheSlotsAndStaysOnTheDisplaysWhileTheyMove) {
  std::vector<std::string> names;
  for (Slot* slot : armature->DrawOrder()) names.push_back(*slot->slotData()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"body", "arm", "hit"}));
  EXPECT_EQ(&armature->DrawOrder(), &armature->DrawOrder()) << "kept, not sorted again";
  component->set_zSpace(0.5f);
  // The body's depth is a negative zero, from 0 times the spacing with its sign turned, hence the
  // minus sign in the text.
  const std::vector<std::string> byZ = {"body z=-0.000000 order=0", "arm z=-0.500000 order=0",
                                        "hit z=-1.000000 order=0"};
  EXPECT_EQ(Sorting(*armature), byZ);
  armature->animation()->Play(std::string("walk"), -1);
  for (int i = 0; i < 12; ++i) HalvaneEngine::PlayerLoop::Tick();
  EXPECT_EQ(Sorting(*armature), byZ) << "the displays move each frame and keep their depth";
  component->set_sortingMode(SortingMode::SortByOrder);
  component->set_sortingOrder(3);
  const std::vector<std::string> byOrder = {"body z=0.000000 order=3", "arm z=0.000000 order=13",
                                            "hit z=0.000000 order=23"};
  EXPECT_EQ(Sorting(*armature), byOrder);
  for (int i = 0; i < 12; ++i) HalvaneEngine::PlayerLoop::Tick();
  EXPECT_EQ(Sorting(*armature), byOrder);
  // A slot's place in the order holds while its display changes.
  armature->GetSlot(std::string("arm"))->set_displayIndex(1);
  HalvaneEngine::PlayerLoop::Tick();
  EXPECT_EQ(Sorting(*armature), byOrder);
  // Hit tests walk the same order from the top.
  EXPECT_EQ(armature->ContainsPoint(0.0f, 40.0f), armature->GetSlot(std::string("hit")));
}

// Two armatures share one runtime and its event buffer, yet each event goes to the listeners of
// its own component. Where both reach the same moment of walk, A's entry stands before B's.
TEST_F(ArmatureTest, ArmaturesSharingTheRuntimeGetTheirEventsOnceAndInOrder) {
  Ref<ArmatureComponent> second = Build();
  ASSERT_TRUE(second);
  // Both listen through the fixture's journal; the second's entries carry a mark.
  std::vector<std::string> journal;
  auto mark = [&journal](const char* who) {
    // who points at a string literal, so keeping the bare pointer is enough. The event's name is
    // added only if it has one, which is why the entries read "A start" with no animation after
    // it.
    return std::make_shared<const std::function<void(const std::string&, EventObject*)>>(
        [&journal, who](const std::string& type, EventObject* e) {
          journal.push_back(std::string(who) + type + (e != nullptr && e->name ? ":" + *e->name : std::string()));
        });
  };
  auto first = mark("A "), other = mark("B ");
  for (const char* type : SkeletonTest::AllEvents) {
    component->AddTarskEventListener(type, first);
    second->AddTarskEventListener(type, other);
  }
  armature->animation()->Play(std::string("walk"), -1);
  second->armature()->animation()->Play(std::string("walk"), -1);
  // A record buffered again while it waits is dispatched once; one buffered again by a listener as it is
  // dispatched waits for the next step.
  Ref<EventObject> extra = System::MakeRef<EventObject>();
  extra->type = std::string(EventObject::FRAME_EVENT);
  extra->name = std::string("extra");
  // The record's armature decides who hears it: B listens for the same event type but gets no
  // entry for extra.
  extra->armature = Ref<Armature>(armature);
  SkeletonRuntime* runtime = BaseFactory::SharedRuntime();
  runtime->BufferEvent(extra.get());
  runtime->BufferEvent(extra.get());
  bool again = true;
  auto rebuffer = std::make_shared<const std::function<void(const std::string&, EventObject*)>>(
      [&](const std::string&, EventObject* e) {
        // Walk's own frame events reach this listener too, so it looks for this one record. The
        // flag allows a single repeat; without it extra would be buffered again at each dispatch
        // and never leave the buffer.
        if (e == extra.get() && again) {
          again = false;
          runtime->BufferEvent(e);
        }
      });
  component->AddTarskEventListener(EventObject::FRAME_EVENT, rebuffer);
  Advance(0.05f);
  EXPECT_EQ(journal, (std::vector<std::string>{"A frameEvent:extra"}));
  journal.clear();
  Advance(0.05f);
  // The repeated extra arrives here, ahead of both start events, and does not appear in the last
  // list.
  EXPECT_EQ(journal, (std::vector<std::string>{"A frameEvent:extra", "A start", "B start"}));
  journal.clear();
  Advance(1.25f);
  EXPECT_EQ(journal, (std::vector<std::string>{"A frameEvent:step", "B frameEvent:step", "A soundEvent:foot",
                                               "B soundEvent:foot", "A loopComplete", "B loopComplete"}));
  TakeEvents();
}

}  // namespace
