// Reading skeleton and atlas files: the fixture's contents, the single-precision records, and the faults each
// reader refuses with a clear error.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/skeleton/DataParser.h"
#include "platform/system/Exception.h"

namespace {

using namespace Ossivars;

// Returns the whole file as one string. A file that cannot be opened gives an empty string, so the
// failure shows up later, in the parser's answer.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(DRUNE_SKELETON_PACKAGE) + "/Resources/skeleton/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// At scale 2 the file's lengths come out doubled: an arm of 30 reads as 60 and a box 80 high as
// 160. The scale leaves rotations and durations alone.
TEST(DataParserTest, FixtureSkeletonGivesBonesSlotsSkinsAndAnimations) {
  DataParser parser;
  auto file = parser.ParseSkeletonData(ReadFixture("hero_ske.json"), 2.0f);
  ASSERT_EQ(file->armatureNames, std::vector<std::string>{"hero"});
  EXPECT_EQ(file->frameRate, 10u);
  auto a = file->GetArmature(std::string("hero"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->parent, file.get());
  std::vector<std::string> bones;
  for (const auto& b : a->sortedBones) bones.push_back(*b->name);
  // Each parent stands before its children in sortedBones, so a single pass over the list can work
  // out the bones from the root down.
  EXPECT_EQ(bones, (std::vector<std::string>{"root", "body", "arm", "hand"}));
  EXPECT_EQ(a->GetBone(std::string("hand"))->parent, a->GetBone(std::string("arm")));
  // Lengths and positions scale; angles are read in degrees and kept in radians.
  EXPECT_FLOAT_EQ(a->GetBone(std::string("body"))->transform->y, -40.0f);
  EXPECT_FLOAT_EQ(a->GetBone(std::string("arm"))->length, 60.0f);
  EXPECT_FLOAT_EQ(a->aabb->width, 120.0f);
  EXPECT_EQ(a->GetSlot(std::string("arm"))->parent, a->GetBone(std::string("arm")));
  // The order counts from 0, so 2 is the third and topmost slot.
  EXPECT_EQ(a->GetSlot(std::string("hit"))->zOrder, 2);
  ASSERT_TRUE(a->defaultSkin);
  const auto* arm = a->defaultSkin->GetDisplays("arm");
  ASSERT_NE(arm, nullptr);
  ASSERT_EQ(arm->size(), 2u);
  EXPECT_EQ((*arm)[1]->name, "arm_alt");
  DisplayData* hit = a->defaultSkin->GetDisplay("hit", "hitbox");
  ASSERT_NE(hit, nullptr);
  ASSERT_TRUE(hit->boundingBox);
  EXPECT_FLOAT_EQ(hit->boundingBox->height, 160.0f);
  EXPECT_EQ(a->animationNames, (std::vector<std::string>{"walk", "jump", "wave"}));
  auto walk = a->GetAnimation(std::string("walk"));
  // 0 stands for endless looping, in contrast to the jump's fixed count of 2 below.
  EXPECT_EQ(walk->playTimes, 0u);
  // Durations are kept in seconds: ten frames at the file's rate of 10 a second make 1.0.
  EXPECT_FLOAT_EQ(walk->duration, 1.0f);
  EXPECT_NEAR(walk->boneTimelines.at("arm")[1].rotation, ArmatureTransform::PI_H, 1e-6);
  ASSERT_EQ(walk->actionFrames.size(), 2u);
  EXPECT_EQ(walk->actionFrames[1].actions[0]->type, ActionType::Sound);
  EXPECT_EQ(walk->actionFrames[1].actions[0]->data->strings, std::vector<std::string>{"grass"});
  EXPECT_EQ(a->defaultAnimation, walk);
  EXPECT_EQ(a->GetAnimation(std::string("jump"))->playTimes, 2u);
}

// Each case pairs a faulty text with a piece of the message it must raise. Texts built on head
// start inside the open list of armatures, so each of them has to close the list and the file's
// object itself.
TEST(DataParserTest, FaultySkeletonFilesAreRefusedWithTheReason) {
  const std::string head = R"({"format": "ossivars-skeleton", "name": "x", "armatures": [)";
  struct Case {
    std::string text;
    std::string expected;
  };
  // Some faults are easy to miss. 1e300 is valid JSON but far above the largest float, about
  // 3.4e38. Bones b and c name each other as parent, so a walk up the chain would never end. An
  // event at frame 6 lies beyond a duration of 5, and three numbers cannot form pairs of x and y.
  const Case cases[] = {
      {"{", "not JSON"},
      {"[]", "is not an object"},
      {R"({"format": "other", "name": "x"})", "not a skeleton file"},
      {R"({"format": "ossivars-skeleton", "name": "x", "armatures": []})", "holds no armature"},
      {head + R"({"bones": []}]})", "has no name"},
      {head + R"({"name": "a", "bones": [{"name": "b", "parent": "nope"}]}]})", "unknown parent"},
      {head + R"({"name": "a", "bones": [{"name": "b", "parent": "c"}, {"name": "c", "parent": "b"}]}]})",
       "its own ancestor"},
      {head + R"({"name": "a", "bones": [{"name": "b"}, {"name": "b"}]}]})", "named twice"},
      {head + R"({"name": "a", "bones": [{"name": "b", "length": "long"}]}]})", "not a number"},
      {head + R"({"name": "a", "bones": [{"name": "b", "transform": {"x": 1e300}}]}]})", "out of range"},
      {head + R"({"name": "a", "slots": [{"name": "s", "bone": "none"}]}]})", "unknown bone"},
      {head + R"({"name": "a", "bones": [{"name": "b"}], "slots": [{"name": "s", "bone": "b", "blendMode": "glow"}]}]})",
       "not a blend mode"},
      {head + R"({"name": "a", "skins": [{"slots": [{"name": "s"}]}]}]})", "unknown slot"},
      {head + R"({"name": "a", "animations": [{"name": "w", "duration": 5, "events": [{"frame": 6, "name": "e"}]}]}]})",
       "out of range"},
      {head + R"({"name": "a", "animations": [{"name": "w", "duration": -1}]}]})", "out of range"},
      {head + R"({"name": "a", "bones": [{"name": "b"}], "animations": [{"name": "w", "duration": 5, "bones": [{"name": "b", "frames": [{"frame": 3}, {"frame": 1}]}]}]}]})",
       "goes backwards"},
      {head + R"({"name": "a", "animations": [{"name": "w", "bones": [{"name": "ghost"}]}]}]})", "names no bone"},
      {head + R"({"name": "a", "bones": [{"name": "b"}], "slots": [{"name": "s", "bone": "b"}], "skins": [{"slots": [{"name": "s", "displays": [{"type": "boundingBox", "name": "p", "shape": "polygon", "vertices": [0, 0, 1]}]}]}]}]})",
       "odd count"},
      {head + R"({"name": "a", "defaultAnimation": "none"}]})", "names no animation"},
  };
  // One parser reads all of the texts, so a refused file must not affect the next read.
  DataParser parser;
  for (const auto& c : cases) {
    try {
      parser.ParseSkeletonData(c.text, 1.0f);
      // Reached only if the parser throws nothing. It records the failure without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const System::FormatException& e) {
      // Just a piece of the message is compared, which leaves room to reword the rest. An
      // exception of an unrelated type is not caught here and fails the test.
      EXPECT_NE(e.Message().find(c.expected), std::string::npos) << e.Message() << "\nfor " << c.text;
    }
  }
  // A scale of 0 is a wrong argument and not a fault in the text, so even a good file is refused,
  // with a different exception type.
  EXPECT_THROW(parser.ParseSkeletonData(ReadFixture("hero_ske.json"), 0.0f), System::ArgumentException);
}

TEST(DataParserTest, AtlasRegionsAndFaults) {
  DataParser parser;
  TextureAtlasData atlas;
  parser.ParseTextureAtlasData(ReadFixture("hero_atlas.json"), atlas, 2.0f);
  EXPECT_EQ(atlas.name, "hero");
  EXPECT_EQ(atlas.imagePath, "hero.png");
  ASSERT_TRUE(atlas.GetTexture("arm_alt"));
  EXPECT_TRUE(atlas.GetTexture("arm_alt")->rotated);
  // The atlas scale works the other way round from the skeleton's: the body's region is 64 high in
  // the image and becomes 64 / 2 = 32.
  EXPECT_FLOAT_EQ(atlas.GetTexture("body")->region->height, 32.0f);
  // Regions point back at this very atlas object, so it has to stay in place for as long as they
  // are used.
  EXPECT_EQ(atlas.GetTexture("body")->parent, &atlas);

  const std::string head = R"({"format": "ossivars-atlas", "name": "a", "imagePath": "a.png", "width": 8, "height": 8, )";
  // The image in head is 8 by 8, so x 4 plus width 5 ends at 9, one past the edge. The two regions
  // called r have no size at all, yet it is the repeated name they are refused for.
  const std::pair<std::string, std::string> cases[] = {
      {"nope", "not JSON"},
      {R"({"format": "ossivars-skeleton", "name": "a"})", "not an atlas file"},
      {head + R"("regions": [{"name": "r", "x": 4, "width": 5}]})", "outside the image"},
      {head + R"("regions": [{"name": "r"}, {"name": "r"}]})", "named twice"},
      {head + R"("regions": [{"name": "r", "x": -1}]})", "out of range"},
      {head + R"("regions": {}})", "not a list"},
  };
  for (const auto& [text, expected] : cases) {
    TextureAtlasData into;
    // A value set beforehand shows whether a refused read has written to the target: the parser
    // must find the faults before it changes the name.
    into.name = "kept";
    try {
      parser.ParseTextureAtlasData(text, into, 1.0f);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const System::FormatException& e) {
      // rfind with position 0 can match only at the very start, so a result of 0 means that the
      // message begins with this prefix.
      EXPECT_EQ(e.Message().rfind("Atlas data: ", 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(expected), std::string::npos) << e.Message();
    }
    EXPECT_EQ(into.name, "kept") << "a refused atlas leaves the target as it was";
  }
}

// PI here is one float step above the float nearest to pi, 0x40490FDB, and a comparison with a
// tolerance would hide that. PI_D, PI_H and PI_Q have the same mantissa bits and are exactly its
// double, half and quarter.
TEST(RecordsTest, AngleConstantsAreSinglePrecision) {
  EXPECT_EQ(std::bit_cast<uint32_t>(ArmatureTransform::PI), 0x40490FDCu);
  EXPECT_EQ(static_cast<double>(ArmatureTransform::PI), 3.1415929794311523);
  EXPECT_EQ(std::bit_cast<uint32_t>(ArmatureTransform::PI_D), 0x40C90FDCu);
  EXPECT_EQ(std::bit_cast<uint32_t>(ArmatureTransform::PI_H), 0x3FC90FDCu);
  EXPECT_EQ(std::bit_cast<uint32_t>(ArmatureTransform::PI_Q), 0x3F490FDCu);
  EXPECT_EQ(std::bit_cast<uint32_t>(ArmatureTransform::RAD_DEG), 0x42652EDFu);
  EXPECT_EQ(std::bit_cast<uint32_t>(ArmatureTransform::DEG_RAD), 0x3C8EFA36u);
  // The range leaves out -PI and includes PI, so both ends come out as PI. An angle beyond it is
  // shifted by a full turn: 4 - 2 * PI is about -2.283.
  const std::pair<float, double> cases[] = {{0.0f, 0.0},
                                            {ArmatureTransform::PI, 3.1415929794311523},
                                            {-ArmatureTransform::PI, 3.1415929794311523},
                                            {4.0f, -2.2831859588623047},
                                            {-4.0f, 2.2831859588623047}};
  for (const auto& [in, out] : cases) EXPECT_EQ(static_cast<double>(ArmatureTransform::NormalizeRadian(in)), out) << in;
}

TEST(RecordsTest, TransformArithmeticTextAndMatrixRoundTrip) {
  ArmatureTransform t;
  EXPECT_EQ(t.ToString(), "[object ossivars.Transform] x:0 y:0 skew:0 rotation:0 scaleX:1 scaleY:1");
  ArmatureTransform two;
  two.scaleX = two.scaleY = 2.0f;
  two.rotation = 3.0f;
  // Add returns the transform it was called on, so calls can be chained. Scales are multiplied and
  // not summed, 1 * 2 * 2 = 4, and Minus divides them back to 1.
  EXPECT_EQ(t.Add(&two)->Add(&two), &t);
  EXPECT_FLOAT_EQ(t.scaleX, 4.0f);
  EXPECT_FLOAT_EQ(t.rotation, 6.0f) << "angles are summed, not wrapped";
  t.Minus(&two)->Minus(&two);
  EXPECT_FLOAT_EQ(t.scaleY, 1.0f);

  ArmatureTransform r;
  r.x = 3.5f, r.y = -7.25f, r.rotation = 0.5f, r.skew = 0.25f, r.scaleX = 2.0f, r.scaleY = -1.5f;
  Matrix m;
  r.ToMatrix(&m);
  ArmatureTransform back;
  // One matrix fits more than one transform: a negative scaleY gives the same numbers as a
  // positive one with the y axis turned by half a turn. FromMatrix settles this by the sign scaleY
  // had before the call, so it is set to -1 first.
  back.scaleY = -1.0f;
  back.FromMatrix(&m);
  EXPECT_EQ(back.x, 3.5f);
  EXPECT_EQ(back.y, -7.25f);
  EXPECT_NEAR(back.scaleX, 2.0f, 1e-5);
  EXPECT_NEAR(back.scaleY, -1.5f, 1e-5) << "a scale that was negative stays negative";
  Matrix again;
  back.ToMatrix(&again);
  // Turning the result back into a matrix also checks the recovered rotation and skew, which are
  // not compared directly.
  EXPECT_NEAR(again.a, m.a, 1e-5);
  EXPECT_NEAR(again.c, m.c, 1e-5);
  EXPECT_NEAR(again.d, m.d, 1e-5);
  EXPECT_THROW(t.CopyFrom(nullptr), System::NullReferenceException);
}

}  // namespace
