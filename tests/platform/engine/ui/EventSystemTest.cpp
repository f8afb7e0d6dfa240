// The event system driven by injected mouse and touches: enter, press, click counts, bubbling, drags, drops,
// scrolls, hits in canvas order, through masks and canvas groups, and disabled controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Selectable.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;
using namespace HalvaneEngine::EventSystems;
using Journal = std::shared_ptr<std::vector<std::string>>;

// Notes "<object>:<event>" for every pointer event it takes, and the click count of clicks.
class PointerRecorder : public UIBehaviour,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler,
                        public IDropHandler,
                        public IScrollHandler {
  DRUNE_CLASS("UiTest", PointerRecorder, UIBehaviour);

public:
  PointerRecorder() = default;
  // Set by the test right after the component is added, before any event can arrive, since Note
  // writes straight through it.
  Journal journal;
  void OnPointerEnter(PointerEventData*) override { Note("enter"); }
  void OnPointerExit(PointerEventData*) override { Note("exit"); }
  void OnPointerDown(PointerEventData*) override { Note("down"); }
  void OnPointerUp(PointerEventData*) override { Note("up"); }
  void OnPointerClick(PointerEventData* d) override { Note("click" + std::to_string(d->clickCount())); }
  void OnBeginDrag(PointerEventData*) override { Note("beginDrag"); }
  void OnDrag(PointerEventData*) override { Note("drag"); }
  void OnEndDrag(PointerEventData*) override { Note("endDrag"); }
  void OnDrop(PointerEventData*) override { Note("drop"); }
  void OnScroll(PointerEventData* d) override { Note("scroll" + std::to_string(static_cast<int>(d->scrollDelta().y))); }

private:
  // All recorders of a test write to one journal, so it keeps the order of events across objects.
  // Object names must differ within a test for the entries to be told apart.
  void Note(const std::string& what) { journal->push_back(sceneObject()->name() + ":" + what); }
};

class EventSystemTest : public UiFixture {
protected:
  // A box with an image (the raycast target) and a recorder.
  Ref<SceneObject> Target(const std::string& name, float x, float y, float w, float h, SceneObject* parent = nullptr,
                          bool record = true) {
    auto o = Box(name, x, y, w, h, parent);
    o->AddComponent<UI::Image>();
    // Without a recorder the object is still hit, through its image, but has nothing that handles
    // the event.
    if (record) o->AddComponent<PointerRecorder>()->journal = journal;
    return o;
  }
  // Emptying the journal on each read means a check sees just what happened since the last one.
  // The vector is cleared in place, as the recorders hold the same one.
  std::vector<std::string> Take() {
    auto out = *journal;
    journal->clear();
    return out;
  }
  Journal journal = std::make_shared<std::vector<std::string>>();
};

using Events = std::vector<std::string>;

TEST_F(EventSystemTest, ClickSequenceAndClickCounts) {
  auto box = Target("Box", 100, 100, 100, 100);
  MoveTo(150, 150);
  EXPECT_EQ(Take(), Events{"Box:enter"});
  Press();
  Release();
  EXPECT_EQ(Take(), (Events{"Box:down", "Box:up", "Box:click1"}));
  Press();
  Release();
  EXPECT_EQ(Take(), (Events{"Box:down", "Box:up", "Box:click2"})) << "a second press within 0.3 s";
  // Twelve frames are longer than the 0.3 seconds that join presses into one count.
  Ticks(12);
  Press();
  Release();
  EXPECT_EQ(Take(), (Events{"Box:down", "Box:up", "Box:click1"})) << "after a pause the count starts again";
  MoveTo(500, 500);
  EXPECT_EQ(Take(), Events{"Box:exit"});
  Press();
  Release();
  EXPECT_TRUE(Take().empty()) << "a press on nothing reaches nobody";
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAndEnterExitFollowsTheHierarchy) {
  auto parent = Target("Parent", 100, 100, 200, 200);
  // Boxes are placed from their parent's corner: the child covers 110 to 160 on both axes and the
  // other 250 to 290, which is where the pointer goes below.
  auto child = Target("Child", 10, 10, 50, 50, parent.get(), false);
  auto other = Target("Other", 150, 150, 40, 40, parent.get());
  ClickAt(120, 120);  // over the child, which handles nothing
  EXPECT_EQ(Take(), (Events{"Parent:enter", "Parent:down", "Parent:up", "Parent:click1"}));
  MoveTo(260, 260);  // over the other child: the parent stays entered
  EXPECT_EQ(Take(), Events{"Other:enter"});
  // Back over the child, the pointer is still inside the parent, so no second enter is noted for
  // it.
  MoveTo(120, 120);
  EXPECT_EQ(Take(), Events{"Other:exit"});
}

TEST_F(EventSystemTest, HitsFollowDrawingOrderTargetsGroupsMasksAndCanvasSorting) {
  auto back = Target("Back", 100, 100, 100, 100);
  auto front = Target("Front", 100, 100, 100, 100);
  ClickAt(150, 150);
  EXPECT_EQ(Take(), (Events{"Front:enter", "Front:down", "Front:up", "Front:click1"})) << "later is in front";

  front->GetComponent<UI::Image>()->set_raycastTarget(false);
  // No pause is needed here: the click lands on another object, so its count starts at 1.
  ClickAt(151, 151);
  Events got = Take();
  EXPECT_EQ(got.back(), "Back:click1") << "a graphic that takes no raycasts lets the pointer through";

  front->GetComponent<UI::Image>()->set_raycastTarget(true);
  auto group = front->AddComponent<CanvasGroup>();
  group->set_blocksRaycasts(false);
  // The next click falls on Back a second time, so without the pause it would be counted as
  // click2.
  Ticks(12);
  ClickAt(152, 152);
  EXPECT_EQ(Take().back(), "Back:click1") << "a group that does not block";
  EngineObject::DestroyImmediate(front.get());
  Take();

  // A mask hides what lies outside it from the pointer.
  auto mask = Box("Mask", 400, 100, 50, 50);
  mask->AddComponent<UI::Image>();
  mask->AddComponent<UI::Mask>();
  auto inner = Target("Inner", 0, 0, 200, 50, mask.get());
  // Inner reaches from x 400 to 600 but the mask ends at 450. At 470 the pointer is over Inner's
  // rectangle and outside the mask; at 420 it is inside both.
  ClickAt(470, 120);
  for (const auto& e : Take()) EXPECT_EQ(e.find("Inner:"), std::string::npos) << e;
  ClickAt(420, 120);
  EXPECT_EQ(Take().back(), "Inner:click1");

  // A second canvas sorted above the first takes the hit.
  auto topObject = MakeRef<SceneObject>("Top");
  topObject->AddComponent<RectTransform>();
  auto top = topObject->AddComponent<Canvas>();
  top->set_sortingOrder(5);
  topObject->AddComponent<UI::GraphicRaycaster>();
  // Cover has the same rectangle as Back, so the click at 150 could reach either.
  auto cover = Box("Cover", 100, 100, 100, 100, topObject.get());
  cover->AddComponent<UI::Image>();
  cover->AddComponent<PointerRecorder>()->journal = journal;
  Ticks(1);
  ClickAt(150, 150);
  EXPECT_EQ(Take().back(), "Cover:click1");
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndEndsWithADrop) {
  auto source = Target("Source", 100, 100, 100, 100);
  auto sink = Target("Sink", 300, 100, 100, 100);
  MoveTo(150, 150);
  Press();
  Take();
  MoveTo(155, 150);
  EXPECT_TRUE(Take().empty()) << "5 pixels is under the drag threshold";
  // At 20 pixels from the press the drag begins, and the same frame already brings the first drag
  // event.
  MoveTo(170, 150);
  EXPECT_EQ(Take(), (Events{"Source:beginDrag", "Source:drag"}));
  // The drag stays with Source although the pointer is now over Sink, and exit and enter are sent
  // before it.
  MoveTo(350, 150);
  EXPECT_EQ(Take(), (Events{"Source:exit", "Sink:enter", "Source:drag"}));
  // Up and the end of the drag go to the source, the drop goes to what lies under the pointer, and
  // no click follows.
  Release();
  EXPECT_EQ(Take(), (Events{"Source:up", "Sink:drop", "Source:endDrag"}));
}

TEST_F(EventSystemTest, WheelAndTouchesReachTheObjectUnderThem) {
  auto box = Target("Box", 100, 100, 100, 100);
  MoveTo(150, 150);
  Take();
  Input::InjectScroll(Vector2(0, 3));
  Ticks(1);
  EXPECT_EQ(Take(), Events{"Box:scroll3"});

  // The touch begins and ends in different frames so that both ends are seen. Only single entries
  // are looked for, as the other events a touch brings are not part of this check.
  Input::InjectTouchBegan(7, Vector2(120, 120));
  Ticks(1);
  Input::InjectTouchEnded(7);
  Ticks(1);
  Events got = Take();
  EXPECT_NE(std::find(got.begin(), got.end(), "Box:click1"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "Box:down"), got.end());
}

TEST_F(EventSystemTest, ButtonsClickOnlyWhileInteractable) {
  auto o = Box("Button", 100, 100, 100, 50);
  o->AddComponent<UI::Image>();
  auto button = o->AddComponent<UI::Button>();
  int clicks = 0;
  button->onClick()->AddListener([&] { ++clicks; });
  ClickAt(150, 120);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), o.get()) << "a press selects the control";

  button->set_interactable(false);
  Ticks(1);
  ClickAt(150, 121);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->currentSelectionState(), UI::Selectable::SelectionState::Disabled);

  // The button's own flag is back on, which leaves the canvas group as the sole reason for the
  // next click to be ignored.
  button->set_interactable(true);
  auto group = o->AddComponent<CanvasGroup>();
  group->set_interactable(false);
  ClickAt(150, 122);
  EXPECT_EQ(clicks, 1) << "a group that is not interactable disables the controls below";
  EXPECT_FALSE(button->IsInteractable());
  group->set_interactable(true);
  ClickAt(150, 123);
  EXPECT_EQ(clicks, 2);

  // Colour tint shows the state on the target graphic's renderer.
  auto* renderer = o->GetComponent<UI::Image>()->canvasRenderer();
  button->set_interactable(false);
  // A few frames let the colour change run its course. The disabled tint is about half
  // transparent, with an alpha of 128 / 255 or roughly 0.502.
  Ticks(5);
  EXPECT_NEAR(renderer->GetColor().a, 128.0f / 255, 1e-4);
}

TEST_F(EventSystemTest, EventTriggerCallsItsListeners) {
  auto o = Target("Trigger", 100, 100, 100, 100, nullptr, false);
  auto trigger = o->AddComponent<EventTrigger>();
  Events seen;
  trigger->AddListener(EventTrigger::EventTriggerType::PointerClick, [&](BaseEventData*) { seen.push_back("click"); });
  trigger->AddListener(EventTrigger::EventTriggerType::PointerDown, [&](BaseEventData*) { seen.push_back("down"); });
  // The click listener was added first but is called second: the order is that of the events, not
  // of registration.
  ClickAt(150, 150);
  EXPECT_EQ(seen, (Events{"down", "click"}));
}

}  // namespace
