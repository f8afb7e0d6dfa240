// The engine shortcuts moving real transforms, the rotate modes, the jump, snapping, and the text writer.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Quaternion.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/ShortcutExtensions.h"
#include "tests/platform/tween/TweenTestSupport.h"

namespace {

using HalvaneEngine::Quaternion;
using HalvaneEngine::RectTransform;
using HalvaneEngine::SceneObject;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using System::Ref;
using Tavork::Tweening::Ease;
using Tavork::Tweening::RotateMode;
using Tavork::Tweening::ScrambleMode;
using Tavork::Tweening::ShortcutExtensions;
using Tavork::Tweening::TweenSystem;
using TweenTest::TweenFixture;

// Runs the shortcuts on real scene objects and compares positions, sizes and rotations at chosen
// frames, then does the same for the text tweens on a plain string. A frame lasts 1/30 s, so 15
// frames are the middle of a one-second tween and 31 run just past its end. Most movements are
// made linear so that the expected values can be worked out by hand. The transform tests use a
// child under a displaced parent, which keeps local and world results distinct.
class ShortcutTest : public TweenFixture {
protected:
  void SetUp() override {
    TweenFixture::SetUp();
    parent = Ref<SceneObject>(new SceneObject("Parent"));
    child = Ref<SceneObject>(new SceneObject("Child"));
    child->transform()->SetParent(parent->transform());
    // Moving the parent after attaching the child carries the child along: its local position
    // stays zero while its world x becomes 100. A local x of 5 is therefore 105 in the world.
    parent->transform()->set_position(Vector3(100, 0, 0));
  }
  Transform* T() { return child->transform(); }
  static bool Near(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-3f; }
  static bool SameRotation(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation and have a dot product of -1, so the
    // absolute value is compared.
    return std::fabs(Quaternion::Dot(a, b)) > 0.99999f;
  }
  Ref<SceneObject> parent, child;
};

TEST_F(ShortcutTest, MovesScalesAndSnaps) {
  ShortcutExtensions::VexoLocalMove(T(), Vector3(10, 0, 0), 1.0f)->SetEase(Ease::Linear);
  ShortcutExtensions::VexoScale(T(), Vector3(3, 3, 3), 1.0f)->SetEase(Ease::Linear);
  Frames(15);
  EXPECT_TRUE(Near(T()->localPosition(), Vector3(5, 0, 0)));
  EXPECT_TRUE(Near(T()->position(), Vector3(105, 0, 0)));
  // The scale starts at 1, so half way to 3 is 2.
  EXPECT_TRUE(Near(T()->localScale(), Vector3(2, 2, 2)));

  SetUp();
  ShortcutExtensions::VexoMove(T(), Vector3(110, 0, 0), 1.0f)->SetEase(Ease::Linear);
  ShortcutExtensions::VexoLocalMoveY(T(), 10.0f, 1.0f, true)->SetEase(Ease::Linear);
  Frames(4);  // x: 100 + 1.33 in world space; y: 1.33 snapped to 1
  EXPECT_NEAR(T()->position().x, 101.333f, 1e-2f);
  EXPECT_EQ(T()->localPosition().y, 1.0f);

  SetUp();
  // The object is created with a RectTransform as its transform, which is what makes the static
  // cast below valid.
  Ref<SceneObject> ui(new SceneObject("Panel", {System::TypeOf<RectTransform>()}));
  auto* rect = static_cast<RectTransform*>(ui->transform());
  ShortcutExtensions::VexoAnchorPos(rect, Vector2(20, 40), 1.0f)->SetEase(Ease::Linear);
  ShortcutExtensions::VexoSizeDelta(rect, Vector2(200, 300), 1.0f)->SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(rect->anchoredPosition().x, 10.0f, 1e-3f);
  EXPECT_NEAR(rect->anchoredPosition().y, 20.0f, 1e-3f);
  // The size starts at 100 by 100: half way to 200 by 300 is 150 by 200.
  EXPECT_NEAR(rect->sizeDelta().x, 150.0f, 1e-2f);
  EXPECT_NEAR(rect->sizeDelta().y, 200.0f, 1e-2f);
}

TEST_F(ShortcutTest, RotateModes) {
  // Fast takes the short way: 270 degrees is a quarter turn back.
  auto fast = ShortcutExtensions::VexoRotate(T(), Vector3(0, 270, 0), 1.0f, RotateMode::Fast);
  fast->SetEase(Ease::Linear);
  Frames(15);
  // Half of the quarter turn back is -45 degrees, read as 315.
  EXPECT_NEAR(T()->eulerAngles().y, 315.0f, 1e-2f);
  Frames(16);
  EXPECT_NEAR(T()->eulerAngles().y, 270.0f, 1e-2f);

  SetUp();
  // Here the angle is taken as given, over a full turn: half of 450 is 225, where the short way
  // would have turned by only 90 degrees in all.
  ShortcutExtensions::VexoRotate(T(), Vector3(0, 450, 0), 1.0f, RotateMode::FastBeyond360)->SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(T()->eulerAngles().y, 225.0f, 1e-2f);

  struct Case {
    RotateMode mode;
    bool world;
  };
  for (const Case c : {Case{RotateMode::WorldAxisAdd, true}, Case{RotateMode::LocalAxisAdd, false}}) {
    SetUp();
    // Starting a quarter turn about y makes the order of the products matter; from no rotation the
    // two modes would end alike and the test could not separate them.
    Quaternion start = Quaternion::Euler(0, 90, 0);
    T()->set_rotation(start);
    ShortcutExtensions::VexoRotate(T(), Vector3(90, 0, 0), 1.0f, c.mode);
    Frames(31);
    Quaternion add = Quaternion::Euler(90, 0, 0);
    // Adding about the world axes puts the new turn on the left of the start, adding about the
    // local axes puts it on the right. Only the end is compared, so the ease is left alone.
    EXPECT_TRUE(SameRotation(T()->rotation(), c.world ? add * start : start * add)) << static_cast<int>(c.mode);
  }
}

TEST_F(ShortcutTest, JumpSequenceAndKillCounts) {
  auto jump = ShortcutExtensions::VexoLocalJump(T(), Vector3(10, 0, 0), 2.0f, 2, 1.0f);
  EXPECT_EQ(jump->Duration(), 1.0f);
  Frames(8);  // a quarter in: the top of the first jump
  EXPECT_NEAR(T()->localPosition().x, 2.667f, 1e-2f);
  // Two jumps in one second have four legs of 0.25 s. Frame 8 is at 0.267 s, just past the top,
  // and the parabola gives 2 * (1 - 0.067 squared), about 1.99. Meanwhile x moves evenly, 10 *
  // 0.267 = 2.667.
  EXPECT_NEAR(T()->localPosition().y, 2.0f * (1.0f - std::pow(1.0f - 8.0f / 30.0f / 0.25f, 2.0f)), 2e-2f);
  Frames(23);
  EXPECT_TRUE(Near(T()->localPosition(), Vector3(10, 0, 0)));
  EXPECT_FALSE(jump->active());

  SetUp();
  ShortcutExtensions::VexoLocalMoveX(T(), 5.0f, 1.0f);
  ShortcutExtensions::VexoLocalMoveY(T(), 5.0f, 1.0f)->SetEase(Ease::Linear);
  ShortcutExtensions::VexoScale(parent->transform(), Vector3(2, 2, 2), 1.0f);
  // The parent's scale tween has another target and is not counted.
  EXPECT_EQ(ShortcutExtensions::VexoKill(T()), 2);
  EXPECT_EQ(ShortcutExtensions::VexoKill(T()), 0);
  Frames(3);
  // The tweens were killed before their first frame, so nothing was written.
  EXPECT_EQ(T()->localPosition().x, 0.0f);
  ShortcutExtensions::VexoLocalMoveX(T(), 5.0f, 1.0f);
  // With true the tween is completed before it goes, which puts x on its end value without a frame
  // having run.
  EXPECT_EQ(ShortcutExtensions::VexoKill(T(), true), 1);
  EXPECT_EQ(T()->localPosition().x, 5.0f);
  EXPECT_THROW(ShortcutExtensions::VexoScale(nullptr, Vector3::one, 1.0f), System::NullReferenceException);
}

class TextTweenTest : public TweenFixture {
protected:
  Ref<Tavork::Tweening::TextTweener> Text(std::string start, std::string end, bool rich, ScrambleMode mode,
                                          std::optional<std::string> chars = std::nullopt) {
    // The getter and setter both work on this one member, so tweens made by two calls in the same
    // test share the string.
    shown = start;
    return TweenSystem::ToText([this] { return shown; }, [this](std::string s) { shown = std::move(s); },
                               std::move(end), 1.0f, rich, mode, std::move(chars));
  }
  std::string shown;
};

TEST_F(TextTweenTest, WritesInKeepingTagsWhole) {
  struct Case {
    bool rich;
    // The fraction is of the characters to write. With tags understood, 0.25 of 8 is "Hi", and the
    // closing tag comes along with it, while at 0 the opening tag is already there. Read as raw
    // text, 0.2 of 15 is the three characters of "<b>".
    float fraction;
    const char* expected;
  };
  const Case cases[] = {
      // "Hi there" has 8 characters to write; the raw text has 15.
      {true, 0.0f, "<b>"},           {true, 0.125f, "<b>H"},   {true, 0.25f, "<b>Hi</b>"},
      {true, 0.5f, "<b>Hi</b> t"},   {true, 1.0f, "<b>Hi</b> there"},
      {false, 0.07f, "<"},           {false, 0.2f, "<b>"},     {false, 1.0f, "<b>Hi</b> there"},
  };
  for (const Case& c : cases) {
    SetUp();
    auto t = Text("", "<b>Hi</b> there", c.rich, ScrambleMode::None);
    EXPECT_EQ(t->TextAt(c.fraction), c.expected) << c.rich << " " << c.fraction;
  }
  // The part not yet written shows the rest of the old text; pairs of UTF-16 units stay whole.
  SetUp();
  auto over = Text("abcdef", "XYZ", false, ScrambleMode::None);
  Frames(1);
  // A third of three characters is one: X replaces the a, and the old text goes on from its second
  // character.
  EXPECT_EQ(over->TextAt(1.0f / 3.0f), "Xbcdef");
  auto pairs = Text("", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", false, ScrambleMode::None);
  // The two characters are four units, so half is two units, exactly the first pair.
  EXPECT_EQ(pairs->TextAt(0.5f), "\xF0\x9F\x98\x80");
}

TEST_F(TextTweenTest, ScramblesFromTheModesPoolRepeatably) {
  auto t = Text("", "abcdef", false, ScrambleMode::Numerals);
  std::string half = t->TextAt(0.5f);
  // The text has its full length from the start: 3 of 6 characters are written and 3 digits stand
  // in for the rest.
  ASSERT_EQ(half.size(), 6u);
  EXPECT_EQ(half.substr(0, 3), "abc");
  for (char ch : half.substr(3)) EXPECT_TRUE(ch >= '0' && ch <= '9') << half;
  // Asking again for the same fraction must give the same digits, so the scramble depends on more
  // than a fresh random draw.
  EXPECT_EQ(t->TextAt(0.5f), half);
  // Both tweens would write to the shared string once frames run, so the first has to go.
  t->Kill();
  auto custom = Text("", "abcd", false, ScrambleMode::Custom, "#");
  // A pool of one character makes the filling predictable: 0.25 of 4 is one written character,
  // followed by three from the pool.
  EXPECT_EQ(custom->TextAt(0.25f), "a###");
  // Driven by the clock, the setter gets the end text at the end.
  Frames(31);
  EXPECT_EQ(shown, "abcd");
}

}  // namespace
