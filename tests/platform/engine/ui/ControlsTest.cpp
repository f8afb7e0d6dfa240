// Controls driven by injected input: sliders, toggles and groups, input fields, scroll rects and scrollbars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;
using UI::InputField;
using UI::ScrollRect;
using UI::Slider;

// The slider and toggle tests run on this fixture, which adds nothing to UiFixture. The test
// framework builds a new fixture object for each test, so a test starts with its own boxes.
class ControlsTest : public UiFixture {};

TEST_F(ControlsTest, SliderTakesItsValueFromThePointerAndClamps) {
  // A 200 wide slider at x 100..300 whose handle area is its whole rectangle.
  auto o = Box("Slider", 100, 100, 200, 20);
  o->AddComponent<UI::Image>();
  auto slider = o->AddComponent<Slider>();
  auto fill = Box("Fill", 0, 0, 0, 0, o.get());
  auto handle = Box("Handle", 0, 0, 10, 10, o.get());
  slider->set_fillRect(RT(fill.get()));
  slider->set_handleRect(RT(handle.get()));
  // With bounds 10 and 20 the value is 10 plus ten times the pointer's share of the width. At x
  // 150 the share is (150 - 100) / 200 = 0.25, which gives 12.5.
  slider->set_minValue(10);
  slider->set_maxValue(20);
  std::vector<float> seen;
  slider->onValueChanged()->AddListener([&](float v) { seen.push_back(v); });

  MoveTo(150, 110);
  Press();
  EXPECT_FLOAT_EQ(slider->value(), 12.5f) << "a quarter along";
  // The pointer is now past the slider's right edge at 300. The drag still belongs to the slider,
  // and the share of 1.5 is held to 1, so the value stops at 20.
  MoveTo(400, 110);
  EXPECT_FLOAT_EQ(slider->value(), 20) << "dragged past the end";
  Release();
  EXPECT_EQ(RT(fill.get())->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(RT(handle.get())->anchorMin().x, 1);

  struct Case {
    const char* what;
    bool whole;
    float min, max, set, value, normalized;
  };
  // 3.6 rounds to 4, and 4 / 10 reads 0.4. With both bounds at 5 the range is zero, so the
  // normalized value has to be given as 0 rather than divided out.
  const Case cases[] = {
      {"below the least", false, 0, 10, -5, 0, 0},
      {"whole numbers round", true, 0, 10, 3.6f, 4, 0.4f},
      {"equal bounds read normalized 0", false, 5, 5, 9, 5, 0},
      {"NaN reads as the least", false, 0, 1, NAN, 0, 0},
  };
  // One slider serves every row, so each row sets all the inputs. The value goes in last, to be
  // clamped against the row's own bounds and not the previous ones.
  for (const Case& c : cases) {
    slider->set_wholeNumbers(c.whole);
    slider->set_minValue(c.min);
    slider->set_maxValue(c.max);
    slider->set_value(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.value) << c.what;
    EXPECT_FLOAT_EQ(slider->normalizedValue(), c.normalized) << c.what;
  }
  slider->set_direction(Slider::Direction::RightToLeft);
  slider->set_minValue(0);
  slider->set_maxValue(1);
  // Whole numbers must be off here, or 0.75 would be rounded. The press lies a quarter along from
  // the left, which leaves 1 - 0.25 from the right.
  slider->set_wholeNumbers(false);
  MoveTo(150, 110);
  Press();
  Release();
  EXPECT_FLOAT_EQ(slider->value(), 0.75f) << "a reversed slider grows from the right";
  EXPECT_FALSE(seen.empty());
}

TEST_F(ControlsTest, TogglesInAGroupKeepOneOn) {
  auto groupObject = Box("Group", 0, 0, 10, 10);
  auto group = groupObject->AddComponent<UI::ToggleGroup>();
  std::vector<Ref<UI::Toggle>> toggles;
  // The toggles stand 100 apart and are 50 wide, so their centres are at x 125, 225 and 325.
  for (int i = 0; i < 3; ++i) {
    auto o = Box("Toggle" + std::to_string(i), 100 + 100 * i, 100, 50, 50);
    o->AddComponent<UI::Image>();
    auto t = o->AddComponent<UI::Toggle>();
    t->set_group(group.get());
    toggles.push_back(t);
  }
  std::vector<std::string> changes;
  // The index is captured by value because the loop variable is gone when a click comes. The list
  // is shared by reference, so it shows the order of changes across the toggles.
  for (int i = 0; i < 3; ++i)
    toggles[i]->onValueChanged->AddListener([&, i](bool on) { changes.push_back(std::to_string(i) + (on ? "on" : "off")); });
  ClickAt(125, 125);
  EXPECT_TRUE(toggles[0]->isOn());
  ClickAt(225, 125);
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  Ticks(12);
  ClickAt(225, 126);
  EXPECT_TRUE(toggles[1]->isOn()) << "the group does not let its last toggle go off";
  group->set_allowSwitchOff(true);
  Ticks(12);
  ClickAt(225, 127);
  EXPECT_FALSE(group->AnyTogglesOn());
  // Clicking the group's last toggle turns it back on at once, and says so.
  EXPECT_EQ(changes, (std::vector<std::string>{"0on", "0off", "1on", "1on", "1off"}));
}

class InputFieldTest : public UiFixture {
protected:
  // Only the most derived SetUp is called, so the base one has to be run by hand before any box is
  // made.
  void SetUp() override {
    UiFixture::SetUp();
    fieldObject = Box("Field", 100, 100, 200, 30);
    fieldObject->AddComponent<UI::Image>();
    auto label = Box("Label", 0, 0, 200, 30, fieldObject.get());
    labelText = label->AddComponent<UI::Text>();
    field = fieldObject->AddComponent<InputField>();
    field->set_textComponent(labelText.get());
    field->onEndEdit()->AddListener([this](std::string t) { ended.push_back(t); });
    field->onValueChanged()->AddListener([this](std::string t) { changed.push_back(t); });
  }
  void Type(const std::string& text) {
    Input::InjectText(text);
    Ticks(1);
  }
  // The key goes down and up in separate frames, so that a whole frame sees it pressed.
  void Key(KeyCode key) {
    Input::InjectKeyDown(key);
    Ticks(1);
    Input::InjectKeyUp(key);
    Ticks(1);
  }
  Ref<SceneObject> fieldObject;
  Ref<UI::Text> labelText;
  Ref<InputField> field;
  std::vector<std::string> ended, changed;
};

TEST_F(InputFieldTest, EditsInjectedTextWhileFocusedAndEndsOnReturn) {
  Type("ignored");
  EXPECT_EQ(field->text(), "") << "not focused";
  ClickAt(150, 115);
  ASSERT_TRUE(field->isFocused());
  Type("hello");
  EXPECT_EQ(field->text(), "hello");
  EXPECT_EQ(labelText->text(), "hello");
  EXPECT_EQ(field->caretPosition(), 5);
  // After the backspace the text is "hell" with the caret at 4. The left arrow puts it at 3, so X
  // lands before the last l. Home and Delete then take the first letter away.
  Key(KeyCode::Backspace);
  Key(KeyCode::LeftArrow);
  Type("X");
  EXPECT_EQ(field->text(), "helXl");
  Key(KeyCode::Home);
  Key(KeyCode::Delete);
  EXPECT_EQ(field->text(), "elXl");
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"elXl"});
  EXPECT_EQ(changed.back(), "elXl");
}

TEST_F(InputFieldTest, EscapeRestoresTheTextAndFocusSelectsAll) {
  field->set_text("keep");
  ClickAt(150, 115);
  EXPECT_EQ(field->selectionAnchorPosition(), 0);
  EXPECT_EQ(field->selectionFocusPosition(), 4);
  Type("new");
  EXPECT_EQ(field->text(), "new") << "typing replaces the selection";
  // Escape brings back the text the field had when it took focus, not the last typed state.
  Key(KeyCode::Escape);
  EXPECT_EQ(field->text(), "keep");
  EXPECT_TRUE(field->wasCanceled());
  EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, ValidationLimitAndReadOnly) {
  struct Case {
    const char* what;
    InputField::ContentType type;
    int32_t limit;
    const char* typed;
    const char* expected;
  };
  // A second minus, point or at sign is dropped and the rest of the typing goes on. The e-mail row
  // also loses the second of two dots in a row. A limit of 0 means no limit, and the last row
  // stops at three characters although its accented letter takes two bytes in UTF-8.
  const Case cases[] = {
      {"integer", InputField::ContentType::IntegerNumber, 0, "-12-a3", "-123"},
      {"decimal, one point", InputField::ContentType::DecimalNumber, 0, "1.2.3", "1.23"},
      {"alphanumeric", InputField::ContentType::Alphanumeric, 0, "a b_c9", "abc9"},
      {"name capitalises words", InputField::ContentType::Name, 0, "jOHN smith", "John Smith"},
      {"e-mail, one at", InputField::ContentType::EmailAddress, 0, "a@b@c..d", "a@bc.d"},
      {"limit in characters", InputField::ContentType::Standard, 3, "h\u00e9llo", "h\u00e9l"},
  };
  for (const Case& c : cases) {
    // Focus is dropped first so that the click below starts a new edit under this row's rules, on
    // an empty text.
    field->DeactivateInputField();
    field->set_characterLimit(c.limit);
    field->set_contentType(c.type);
    field->set_text("");
    ClickAt(150, 115);
    Type(c.typed);
    EXPECT_EQ(field->text(), c.expected) << c.what;
    Ticks(12);
  }
  field->set_characterLimit(0);
  field->set_contentType(InputField::ContentType::Password);
  field->set_text("abc");
  EXPECT_EQ(labelText->text(), "***") << "a password shows asterisks";
  field->set_readOnly(true);
  field->DeactivateInputField();
  field->ActivateInputField();
  Type("zz");
  EXPECT_EQ(field->text(), "abc");
  field->set_characterLimit(2);
  EXPECT_EQ(field->text(), "ab") << "a lower limit cuts the text";
}

class ScrollRectTest : public UiFixture {
protected:
  void SetUp() override {
    UiFixture::SetUp();
    view = Box("View", 100, 100, 200, 200);
    view->AddComponent<UI::Image>();
    scroll = view->AddComponent<ScrollRect>();
    content = Box("Content", 0, 0, 200, 600, view.get());
    // Content anchored at the top of the view, hanging down.
    RT(content.get())->set_anchorMin(Vector2(0, 1));
    RT(content.get())->set_anchorMax(Vector2(0, 1));
    RT(content.get())->set_pivot(Vector2(0, 1));
    RT(content.get())->set_anchoredPosition(Vector2::zero);
    content->AddComponent<UI::Image>();
    scroll->set_content(RT(content.get()));
    scroll->set_horizontal(false);
    Ticks(1);
  }
  // With anchor and pivot at the top, y is 0 when the content's top is in view and 400 (600 - 200)
  // when its bottom is. The normalized position runs the other way, as 1 - y / 400.
  float Y() const { return RT(content.get())->anchoredPosition().y; }
  Ref<SceneObject> view, content;
  Ref<ScrollRect> scroll;
};

TEST_F(ScrollRectTest, NormalizedPositionsAndContentThatFits) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "at the top";
  scroll->set_verticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(Y(), 400);
  scroll->set_verticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(Y(), 200);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0) << "content that fits reads 0";
  RT(content.get())->set_sizeDelta(Vector2(200, 100));
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(ScrollRectTest, DragMovesContentClampedOrElasticWithInertiaAndTheWheel) {
  scroll->set_movementType(ScrollRect::MovementType::Clamped);
  MoveTo(200, 200);
  Press();
  // The first 20 pixels take the pointer past the drag threshold, and the drag starts from 220.
  // Moving on to 260 therefore gives 40, not 60.
  MoveTo(200, 220);
  MoveTo(200, 260);
  EXPECT_FLOAT_EQ(Y(), 40) << "the content follows the pointer from where the drag began";
  MoveTo(200, 1000);
  EXPECT_FLOAT_EQ(Y(), 400) << "clamped at the bottom";
  Release();

  scroll->set_verticalNormalizedPosition(1);
  scroll->set_movementType(ScrollRect::MovementType::Elastic);
  Ticks(1);
  MoveTo(200, 200);
  Press();
  MoveTo(200, 150);
  MoveTo(200, 100);
  EXPECT_LT(Y(), 0) << "pulled past the top";
  EXPECT_GT(Y(), -100) << "but less than the pointer moved";
  Release();
  // The wait is bounded at 60 frames: a spring that never returns fails the check below instead of
  // hanging the test.
  for (int i = 0; i < 60 && Y() < -0.5f; ++i) Ticks(1);
  EXPECT_NEAR(Y(), 0, 0.5f) << "springs back";

  scroll->StopMovement();
  Ticks(1);
  MoveTo(200, 200);
  Press();
  for (int i = 1; i <= 5; ++i) MoveTo(200, 200 + 30 * i);
  Release();
  float released = Y();
  Ticks(3);
  EXPECT_GT(Y(), released) << "inertia carries the content on";
  EXPECT_GT(scroll->velocity().y, 0);

  // Leftover inertia would add to the wheel's own movement, which must be exactly 3 * 10 = 30.
  scroll->StopMovement();
  scroll->set_verticalNormalizedPosition(1);
  scroll->set_scrollSensitivity(10);
  MoveTo(200, 200);
  Input::InjectScroll(Vector2(0, -3));
  Ticks(1);
  EXPECT_FLOAT_EQ(Y(), 30) << "wheel down moves the content up";
}

TEST_F(ScrollRectTest, ScrollbarFollowsAndDrivesThePosition) {
  auto barObject = Box("Bar", 320, 100, 20, 200);
  auto bar = barObject->AddComponent<UI::Scrollbar>();
  auto area = Box("Area", 0, 0, 20, 200, barObject.get());
  RT(area.get())->set_anchorMax(Vector2(1, 1));
  RT(area.get())->set_sizeDelta(Vector2::zero);
  auto handle = Box("Handle", 0, 0, 0, 0, area.get());
  bar->set_handleRect(RT(handle.get()));
  // Bottom to top puts the bar's 1 at the upper end, as the scroll rect's normalized position has
  // it. The bar's size is the visible share, 200 of 600.
  bar->set_direction(UI::SliderDirection::BottomToTop);
  scroll->set_verticalScrollbar(bar.get());
  Ticks(2);
  EXPECT_NEAR(bar->size(), 200.0f / 600, 1e-4);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  bar->set_value(0);
  EXPECT_FLOAT_EQ(Y(), 400);
}

}  // namespace
