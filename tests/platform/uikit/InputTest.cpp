// Injected mouse, touches and keys reaching display objects and widgets: order, bubbling, capture, clicks, drags.
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/engine/anim/AudioSource.h"
#include "platform/system/Exception.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using namespace Lumerel;
using HalvaneEngine::Input;
using HalvaneEngine::KeyCode;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using System::Ref;
using UikitTest::UikitFixture;

// A root with a composite A (0,0 400x400) holding B (50,50 100x100); the screen is 1000 x 600.
class InputTest : public UikitFixture {
protected:
  void SetUp() override {
    // The base fixture is set up before the root is asked for. B is opaque while A is not, so a
    // press lands on B's area until a test makes A opaque as well; the closing frame runs before
    // any input is injected.
    UikitFixture::SetUp();
    root = WidgetRoot::inst();
    a = Make<CompositeWidget>(0, 0, 400, 400);
    a->name = "A";
    b = Make<CompositeWidget>(50, 50, 100, 100);
    b->name = "B";
    b->opaque = true;
    a->AddChild(b.get());
    root->AddChild(a.get());
    Frames(1);
  }
  // Stage coordinates (y down) to the injected screen position (y up).
  void MouseTo(float x, float y) {
    // Injected positions count y from the bottom of the 600-high screen, so stage (75, 75) is
    // injected as (75, 525). The frame lets the stage take the position in before the next step.
    Input::InjectMousePosition(Vector3(x, 600 - y, 0));
    Frames(1);
  }
  void Down(int button = 0) {
    // Press and release run in separate frames, so the stage sees a begin and later an end, with a
    // hold time between them.
    Input::InjectMouseButtonDown(button);
    Frames(1);
  }
  void Up(int button = 0) {
    Input::InjectMouseButtonUp(button);
    Frames(1);
  }
  void Click(float x, float y) {
    MouseTo(x, y);
    Down();
    Up();
  }
  // Notes "<name>:<event>" for each of the events on the dispatcher.
  void Note(WidgetEventDispatcher* d, const std::string& label, std::initializer_list<const char*> types) {
    for (const char* t : types) {
      std::string type = t;
      // The listener outlives this loop, so label and type are captured by value. The key must
      // differ for each listener added here, which is what keyOf provides.
      d->AddEventListener(type, keyOf(d, type), [this, label, type](EventContext* c) {
        std::string s = label + ":" + type;
        // A click that continues a series carries its count, so a double click is noted as
        // "B:onClickx2" and a first click stays plain "B:onClick".
        if (c->inputEvent() != nullptr && type == "onClick" && c->inputEvent()->clickCount() > 1)
          s += "x" + std::to_string(c->inputEvent()->clickCount());
        journal.push_back(s);
      });
    }
  }
  const void* keyOf(WidgetEventDispatcher* d, const std::string& type) {
    // The key is the address of this string's characters, and callers keep it as long as the
    // listener lives. A deque leaves its elements in place when one is pushed at the back; a
    // vector could move the strings and leave earlier keys dangling.
    keys.push_back(std::to_string(reinterpret_cast<uintptr_t>(d)) + type);
    return keys.back().c_str();
  }
  WidgetRoot* root = nullptr;
  Ref<CompositeWidget> a, b;
  std::deque<std::string> keys;
};

TEST_F(InputTest, MouseEventsBubbleFromTheHitObjectThroughWidgetsUntilStopped) {
  Stage* s = Stage::inst();
  Note(b.get(), "B", {"onTouchBegin", "onTouchEnd", "onClick"});
  Note(b->displayObject(), "Bd", {"onTouchBegin", "onClick"});
  Note(a.get(), "A", {"onTouchBegin", "onTouchEnd", "onClick"});
  Note(s, "S", {"onTouchBegin", "onTouchEnd", "onClick"});
  // The expected climb is display object, its widget B, parent A, then the stage. "Bd" has no note
  // for onTouchEnd, so that part of the journal starts at B.
  Click(75, 75);
  EXPECT_EQ(journal, (std::vector<std::string>{"Bd:onTouchBegin", "B:onTouchBegin", "A:onTouchBegin",
                                               "S:onTouchBegin", "B:onTouchEnd", "A:onTouchEnd", "S:onTouchEnd",
                                               "Bd:onClick", "B:onClick", "A:onClick", "S:onClick"}));
  // The targets are still readable after the release: the stage names the display object that was
  // hit, the root names the widget that owns it.
  EXPECT_EQ(s->touchTarget(), b->displayObject());
  EXPECT_EQ(root->touchTarget(), b.get());
  EXPECT_VEC2(s->touchPosition, 75, 75);

  // A handler that stops the propagation keeps the event from the parents.
  int k = 0;
  // Stopping here ends the climb to the stage but does not silence the other listener on A itself,
  // hence one "A:onClick" and no "S:onClick" below.
  a->AddEventListener(std::string("onClick"), &k, [](EventContext* c) { c->StopPropagation(); });
  journal.clear();
  // Without this pause the next click could join the previous one as a double click. It would then
  // be noted as "A:onClickx2", and the exact match on "A:onClick" would find nothing.
  Frames(30);
  MouseTo(80, 80);
  Down();
  Up();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "S:onClick"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:onClick"), 1);

  // Nothing there: the stage itself is the target.
  journal.clear();
  // The point (900, 500) lies outside A's 400 x 400, so no widget is hit. With the stage itself as
  // target, isTouchOnUI() is false.
  Click(900, 500);
  EXPECT_EQ(journal, (std::vector<std::string>{"S:onTouchBegin", "S:onTouchEnd", "S:onClick"}));
  EXPECT_EQ(s->touchTarget(), s);
  EXPECT_FALSE(Stage::isTouchOnUI());
}

TEST_F(InputTest, TheInputEventCarriesPositionButtonHoldTimeAndModifiers) {
  // These start at values that no check below expects, so a listener that is never called fails
  // the test instead of passing by chance.
  float x = -1, y = -1, hold = -1;
  int32_t button = -1, touchId = -2, mods = -1;
  int k = 0;
  b->AddEventListener(std::string("onTouchEnd"), &k, [&](EventContext* c) {
    InputEvent* e = c->inputEvent();
    x = e->x(), y = e->y(), hold = e->holdTime(), button = e->button(), touchId = e->touchId(), mods = e->modifiers();
  });
  MouseTo(60, 70);
  // Shift is injected without a frame of its own; it is taken in by the frame that Down(1) runs
  // and is still held at the release, where the modifiers are read.
  Input::InjectKeyDown(KeyCode::LeftShift);
  Down(1);
  Frames(5);
  Up(1);
  EXPECT_FLOAT_EQ(x, 60);
  EXPECT_FLOAT_EQ(y, 70);
  EXPECT_EQ(button, 1);
  EXPECT_EQ(touchId, 0);
  EXPECT_EQ(mods, 1);
  // From the frame that sees the press to the one that sees the release there are the five waited
  // frames plus the one Up runs: 6 frames at 30 per second, or 0.2 s.
  EXPECT_NEAR(hold, 6.0f / 30, 1e-3);
}

TEST_F(InputTest, RightClickAndDoubleClick) {
  Note(b.get(), "B", {"onClick", "onRightClick"});
  MouseTo(75, 75);
  // A right click does not open a double-click series: the left click that follows at once is
  // still noted as a first click, and only the second left click gets the count 2.
  Down(1);
  Up(1);
  Down();
  Up();
  Down();
  Up();
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onRightClick", "B:onClick", "B:onClickx2"}));
  // Too slow for a double click.
  journal.clear();
  Frames(30);
  Down();
  Up();
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onClick"}));
}

TEST_F(InputTest, ClickAgainstDragPastTheSensitivity) {
  Note(b.get(), "B", {"onClick"});
  struct Case {
    float dx;
    bool clicks;
  } cases[] = {{0, true}, {2, true}, {3, false}, {40, false}};
  // The limit lies between the cases: a move of 2 still clicks, a move of 3 does not. The pointer
  // returns to x 75 before each press, so dx is the whole distance.
  for (const Case& c : cases) {
    journal.clear();
    MouseTo(75, 75);
    Down();
    MouseTo(75 + c.dx, 75);
    Up();
    Frames(30);
    EXPECT_EQ(!journal.empty(), c.clicks) << "moved " << c.dx;
  }
  // Ending outside the object it began on gives no click, and neither does a cancelled click.
  journal.clear();
  // The move to (300, 300) is about 318 long. With the limit raised to 1000 the distance no longer
  // rules out the click, so only ending outside B can.
  WidgetConfig::clickDragSensitivity = 1000;
  MouseTo(75, 75);
  Down();
  MouseTo(300, 300);
  Up();
  Frames(30);
  MouseTo(75, 75);
  Down();
  // Id 0 is the mouse's touch, the same id its events report. The release below stays on B, so the
  // cancellation alone accounts for the missing click.
  Stage::inst()->CancelClick(0);
  Up();
  EXPECT_TRUE(journal.empty());
}

TEST_F(InputTest, ACapturedTouchEndsAtItsCapturerOutsideIt) {
  int k = 0;
  // The touch is captured from inside its own begin event. From then on B is a monitor of the
  // touch, and the end of the touch removes it again.
  b->AddEventListener(std::string("onTouchBegin"), &k, [](EventContext* c) { c->CaptureTouch(); });
  Note(b.get(), "B", {"onTouchMove", "onTouchEnd", "onClick"});
  Note(a.get(), "A", {"onTouchMove", "onTouchEnd"});
  MouseTo(75, 75);
  Down();
  EXPECT_TRUE(Stage::inst()->IsTouchMonitoring(b.get()));
  MouseTo(700, 500);
  Up();
  // The pointer ends at (700, 500), outside both widgets, yet B still gets the move and the end. A
  // notes the same events and gets none, so delivery to a monitor does not bubble; there is no
  // click because the release is off B.
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onTouchMove", "B:onTouchEnd"}));
  EXPECT_FALSE(Stage::inst()->IsTouchMonitoring(b.get()));
  // A monitor added by hand works the same.
  b->RemoveEventListeners(std::string("onTouchBegin"));
  journal.clear();
  MouseTo(75, 75);
  Down();
  // B was pressed but no longer captures, so it notes nothing. A hears both moves and the end,
  // even though (800, 100) lies beyond its right edge at 400.
  Stage::inst()->AddTouchMonitor(0, a.get());
  MouseTo(200, 200);
  MouseTo(800, 100);
  Up();
  EXPECT_EQ(journal, (std::vector<std::string>{"A:onTouchMove", "A:onTouchMove", "A:onTouchEnd"}));
}

TEST_F(InputTest, RollOverAndOutFollowTheMouse) {
  // With A opaque its bare area counts as a hit, so at (300, 300) the pointer leaves B but remains
  // over A.
  a->opaque = true;
  Note(a.get(), "A", {"onRollOver", "onRollOut"});
  Note(b.get(), "B", {"onRollOver", "onRollOut"});
  MouseTo(75, 75);
  // Entering goes from the outside in, A before B; leaving, checked further down, goes from the
  // inside out. Moving within B from (76, 76) to (77, 77) sends nothing more.
  EXPECT_EQ(journal, (std::vector<std::string>{"A:onRollOver", "B:onRollOver"}));
  journal.clear();
  MouseTo(300, 300);
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onRollOut"}));
  journal.clear();
  MouseTo(76, 76);
  MouseTo(77, 77);
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onRollOver"}));
  journal.clear();
  MouseTo(900, 500);
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onRollOut", "A:onRollOut"}));
  b->cursor = "hand";
  MouseTo(75, 75);
  EXPECT_EQ(Stage::inst()->activeCursor(), "hand");
}

TEST_F(InputTest, TheWheelBubblesWithItsDelta) {
  float delta = 0;
  int k = 0;
  a->AddEventListener(std::string("onMouseWheel"), &k, [&](EventContext* c) { delta = c->inputEvent()->mouseWheelDelta(); });
  MouseTo(75, 75);
  // The scroll is injected as -2 and read from the event as +2, so the sign turns on the way. The
  // pointer is over B, and A receives the event by bubbling.
  Input::InjectScroll(Vector2(0, -2));
  Frames(1);
  EXPECT_FLOAT_EQ(delta, 2);
}

TEST_F(InputTest, TabMovesTheFocusAndKeysGoToTheFocusedObject) {
  Ref<Widget> c = Make<Widget>(200, 0, 10, 10);
  a->AddChild(c.get());
  // The cast gives both entries the type Widget*; a braced list of a CompositeWidget* and a
  // Widget* has no single element type to deduce.
  for (Widget* w : {static_cast<Widget*>(b.get()), c.get()}) {
    w->focusable = true;
    w->tabStop = true;
  }
  Note(b.get(), "B", {"onFocusIn", "onFocusOut", "onKeyDown"});
  Note(c.get(), "C", {"onFocusIn", "onFocusOut", "onKeyDown"});
  Note(a.get(), "A", {"onKeyDown"});
  Stage* s = Stage::inst();
  auto press = [&](KeyCode k) {
    Input::InjectKeyDown(k);
    Frames(1);
    Input::InjectKeyUp(k);
    Frames(1);
  };
  // With no focus, tab takes the first tab stop, B; the next goes to C, and the third wraps round
  // to B.
  press(KeyCode::Tab);
  EXPECT_EQ(s->focus(), b->displayObject());
  EXPECT_EQ(root->focus(), b.get());
  press(KeyCode::Tab);
  EXPECT_EQ(s->focus(), c->displayObject());
  press(KeyCode::Tab);
  EXPECT_EQ(s->focus(), b->displayObject());
  // The first tab finds no focus (it goes to the stage); the later ones reach the focused widget first.
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onFocusIn", "B:onKeyDown", "A:onKeyDown", "B:onFocusOut",
                                               "C:onFocusIn", "C:onKeyDown", "A:onKeyDown", "C:onFocusOut",
                                               "B:onFocusIn"}));
  // Shift-tab goes back (wrapping), and a key on the focused widget bubbles with its character.
  Input::InjectKeyDown(KeyCode::LeftShift);
  // Shift is never released in this test, so it is still held for the tab below, for the Q and for
  // the last tab.
  Frames(1);
  press(KeyCode::Tab);
  EXPECT_EQ(s->focus(), c->displayObject());
  char16_t ch = 0;
  int k = 0;
  a->AddEventListener(std::string("onKeyDown"), &k, [&](EventContext* e) { ch = e->inputEvent()->character(); });
  press(KeyCode::Q);
  EXPECT_EQ(ch, u'Q');
  // A handler that prevents the default keeps tab from moving the focus.
  c->AddEventListener(std::string("onKeyDown"), &k, [](EventContext* e) { e->PreventDefault(); });
  // Shift-tab would lead from C back to B; the focus stays on C because C's own handler prevented
  // the default first.
  press(KeyCode::Tab);
  EXPECT_EQ(s->focus(), c->displayObject());
  // Focus set on the root reaches the stage.
  root->set_focus(b.get());
  EXPECT_EQ(s->focus(), b->displayObject());
  // Disposing the focused widget must clear the stage's focus, or the stage would go on pointing
  // at a display object that is gone.
  b->Dispose();
  EXPECT_EQ(s->focus(), nullptr);
}

TEST_F(InputTest, DraggableWidgetsFollowTheTouchAfterTheSensitivity) {
  b->set_draggable(true);
  Note(b.get(), "B", {"onDragStart", "onDragMove", "onDragEnd", "onClick"});
  MouseTo(75, 75);
  Down();
  // One pixel is still within the sensitivity, so no drag starts and B stays where it is.
  MouseTo(76, 75);
  EXPECT_TRUE(journal.empty());
  MouseTo(95, 85);
  EXPECT_EQ(Widget::draggingObject(), b.get());
  // The offset is measured from the press at (75, 75), not from where the limit was passed: (50,
  // 50) + (20, 10) = (70, 60). That one move gives both onDragStart and onDragMove, and a finished
  // drag gives no click.
  EXPECT_VEC2(b->xy(), 70, 60);
  MouseTo(105, 95);
  EXPECT_VEC2(b->xy(), 80, 70);
  Up();
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onDragStart", "B:onDragMove", "B:onDragMove", "B:onDragEnd"}));
  EXPECT_EQ(Widget::draggingObject(), nullptr);
  // Drag bounds hold the whole widget.
  b->hasDragBounds = true;
  b->dragBounds = HalvaneEngine::Rect(0, 0, 200, 200);
  MouseTo(100, 100);
  Down();
  MouseTo(400, 400);
  Up();
  // The 100 x 100 widget inside bounds of 200 x 200 can reach 200 - 100 = 100 on each axis,
  // however far the pointer goes.
  EXPECT_VEC2(b->xy(), 100, 100);
}

TEST_F(InputTest, TheDragAgentDropsItsDataOnTheCompositeUnderThePointer) {
  Ref<CompositeWidget> target = Make<CompositeWidget>(500, 100, 100, 100);
  target->opaque = true;
  root->AddChild(target.get());
  System::Any got;
  int k = 0;
  target->onDrop()->Add(&k, [&](EventContext* c) { got = c->data; });
  MouseTo(75, 75);
  Down();
  DragDropManager::inst()->StartDrag(b.get(), std::string("ui://icon"), System::Any(std::string("payload")));
  EXPECT_TRUE(DragDropManager::inst()->dragging());
  MouseTo(550, 150);
  // The agent's local point (50, 50) sits under the pointer, and (550, 150) is inside the target,
  // which spans 500 to 600 by 100 to 200.
  Vector2 agent = DragDropManager::inst()->dragAgent()->LocalToGlobal(Vector2(50, 50));
  EXPECT_VEC2(agent, 550, 150);
  Up();
  EXPECT_FALSE(DragDropManager::inst()->dragging());
  ASSERT_FALSE(got.IsNull());
  EXPECT_EQ(got.AsString(), "payload");
  // Dropped elsewhere, nothing receives it.
  got = System::Any();
  // The data is reset above, so a leftover "payload" from the first drop cannot hide or fake a
  // second delivery.
  MouseTo(75, 75);
  Down();
  DragDropManager::inst()->StartDrag(b.get(), std::string("ui://icon"), System::Any(std::string("again")));
  MouseTo(900, 500);
  Up();
  EXPECT_TRUE(got.IsNull());
}

TEST_F(InputTest, TouchesAreTrackedByFingerAndWindowsComeToTheFront) {
  Ref<Window> w1(new Window()), w2(new Window());
  for (auto* w : {w1.get(), w2.get()}) {
    // The temporary Ref ends with this statement, so the window has to hold the pane itself for
    // the next line to find it.
    w->set_contentPane(Make<CompositeWidget>(0, 0, 100, 100).get());
    w->contentPane()->opaque = true;
    w->SetSize(100, 100);
  }
  w1->SetXY(600, 300);
  w2->SetXY(650, 350);
  w1->Show();
  w2->Show();
  EXPECT_TRUE(w2->isTop());
  Note(b.get(), "B", {"onTouchBegin", "onClick"});
  Stage* s = Stage::inst();
  // Touches bypass MouseTo, so y is turned over by hand. Finger 3 lands on B; finger 5 at (610,
  // 310) hits w1 outside its overlap with w2, which starts at (650, 350).
  Input::InjectTouchBegan(3, Vector2(75, 600 - 75));
  Input::InjectTouchBegan(5, Vector2(610, 600 - 310));
  Frames(1);
  EXPECT_EQ(s->touchCount(), 2);
  // The array passed in has three places and stale values; the result is cut to the two ids that
  // are down.
  EXPECT_EQ(s->GetAllTouch(std::vector<int32_t>{9, 9, 9}), (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(s->GetTouchTarget(3), b->displayObject());
  EXPECT_VEC2(s->GetTouchPosition(5), 610, 310);
  EXPECT_TRUE(w1->isTop());
  EXPECT_TRUE(Stage::isTouchOnUI());
  Input::InjectTouchEnded(3);
  Input::InjectTouchEnded(5);
  Frames(2);
  EXPECT_EQ(s->touchCount(), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onTouchBegin", "B:onClick"}));
}

TEST_F(InputTest, CustomInputStandsInForTheMouse) {
  Note(b.get(), "B", {"onClick"});
  Stage* s = Stage::inst();
  // Custom input uses the same y-up screen coordinates as injected input, and ForceUpdate handles
  // it at once, without a frame. Press and release therefore need one update each.
  s->SetCustomInput(Vector2(75, 600 - 75), true);
  s->ForceUpdate();
  s->SetCustomInput(Vector2(75, 600 - 75), false);
  s->ForceUpdate();
  EXPECT_EQ(journal, (std::vector<std::string>{"B:onClick"}));
  // With the third argument true, one call followed by one frame gives a whole click. Only the
  // number of notes is checked, since this one may be noted as a double click.
  s->SetCustomInput(Vector2(75, 600 - 75), true, true);
  Frames(1);
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(InputTest, TypedTextGoesToTheFocusedInput) {
  Ref<TextInputWidget> in(new TextInputWidget());
  in->SetSize(100, 20);
  in->focusable = true;
  root->AddChild(in.get());
  in->RequestFocus();
  Stage* s = Stage::inst();
  EXPECT_EQ(s->focus(), in->displayObject());
  s->OpenKeyboard("ab", true, false, false, false, "hint", 2, false);
  auto* kb = dynamic_cast<RecordingKeyboard*>(s->keyboard());
  ASSERT_NE(kb, nullptr);
  EXPECT_TRUE(kb->isOpen());
  EXPECT_EQ(kb->textPlaceholder, "hint");
  EXPECT_EQ(kb->keyboardType, 2);
  s->InputString("hi");
  // Backspace takes back the character before it: "hi" becomes "hi!", then "hi", then "hi?".
  kb->Type("!\b?");
  Frames(1);
  EXPECT_EQ(in->text(), "hi?");
  s->CloseKeyboard();
  EXPECT_FALSE(kb->isOpen());
}

TEST_F(InputTest, TypedTextKeepsTheFieldsLimitsAndTheWheelScrollsAPane) {
  Ref<TextInputWidget> in(new TextInputWidget());
  in->SetSize(100, 20);
  in->focusable = true;
  in->set_maxLength(3);
  root->AddChild(in.get());
  in->RequestFocus();
  int changes = 0;
  in->onChanged()->Add(&changes, [&] { ++changes; });
  // Six characters against a limit of 3 leave "abc", and the whole string counts as one change
  // rather than one per character.
  Stage::inst()->InputString("abcdef");
  EXPECT_EQ(in->text(), "abc");
  EXPECT_EQ(changes, 1);
  // The backspaces are applied in order with the new text: "abc" becomes "a", then "az", which
  // fits the limit.
  Stage::inst()->InputString("\b\bz");
  EXPECT_EQ(in->text(), "az");

  // The pane scrolls A's contents. A child 2000 high inside a height of 400 gives it room to move,
  // without which posY() would stay 0.
  Ref<ScrollPane> pane(new ScrollPane(a.get()));
  a->AddChild(Make<Widget>(0, 0, 400, 2000).get());
  MouseTo(300, 300);
  Input::InjectScroll(Vector2(0, -2));
  Frames(1);
  EXPECT_GT(pane->posY(), 0) << "the wheel over the pane's owner scrolls it";
}

TEST_F(InputTest, OneShotSoundsPlayOnTheStagesSource) {
  Stage* s = Stage::inst();
  Ref<HalvaneEngine::AudioClip> clip(new HalvaneEngine::AudioClip("tap", 1));
  s->soundVolume = 0.5f;
  // The call's volume scales the stage's: 0.5 x 0.5 = 0.25 on the source.
  s->PlayOneShotSound(clip.get(), 0.5f);
  ASSERT_NE(s->audioSource(), nullptr);
  EXPECT_TRUE(s->audioSource()->isPlaying());
  EXPECT_EQ(s->audioSource()->clip(), clip.get());
  EXPECT_FLOAT_EQ(s->audioSource()->volume(), 0.25f);
  Frames(40);
  EXPECT_FALSE(s->audioSource()->isPlaying());
  // Through the root, a toolkit clip plays its engine clip.
  Ref<WidgetAudioClip> wc(new WidgetAudioClip(clip.get()));
  // The stage's volume goes back to 1 so that the 0.8 read below comes from the root's volume
  // alone.
  s->soundVolume = 1;
  root->soundVolume = 0.8f;
  root->PlayOneShotSound(wc.get());
  EXPECT_TRUE(s->audioSource()->isPlaying());
  EXPECT_FLOAT_EQ(s->audioSource()->volume(), 0.8f);
  s->DisableSound();
  // The clip started through the root may still be playing. Stopping it first means that
  // isPlaying() below tells only whether the disabled stage started a new one.
  s->audioSource()->Stop();
  s->PlayOneShotSound(clip.get());
  EXPECT_FALSE(s->audioSource()->isPlaying());
}

}  // namespace
