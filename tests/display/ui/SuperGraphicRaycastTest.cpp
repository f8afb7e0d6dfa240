// The UI raycast filter: the counted open switch and its log, tag filtering across raycasters, hits that pass
// through, and the fresh state a scene load brings.
#include <gtest/gtest.h>

#include "display/ui/SuperGraphicRaycast.h"
#include "platform/engine/SceneManager.h"
#include "tests/display/ui/DisplayUiTestSupport.h"

namespace DisplayUiTest {
namespace {

using superGraphicRaycast::SuperGraphicRaycast;
using superGraphicRaycast::SuperGraphicRaycastScript;

// The fixture's canvas keeps its plain raycaster; a second canvas in front carries the filtering one, so the plain
// one's hits are already in the list when the filter runs.
class SuperGraphicRaycastTest : public DisplayUiFixture {
protected:
  // The button covers x 300 to 400 and the back image 0 to 200, so a click at (350, 50) or (50,
  // 50) can reach just one of them. The tick lets both canvases update before the first click.
  void SetUp() override {
    DisplayUiFixture::SetUp();
    back = ImageBox("Back", 0, 0, 200, 200);
    backProbe = back->AddComponent<ClickProbe>();
    front = MakeRef<SceneObject>("FrontCanvas");
    front->AddComponent<RectTransform>();
    auto c = front->AddComponent<Canvas>();
    c->set_sortingOrder(5);
    front->AddComponent<SuperGraphicRaycast>();
    button = Box("Button", 300, 0, 100, 100, front.get());
    button->AddComponent<UI::Image>();
    buttonProbe = button->AddComponent<ClickProbe>();
    Ticks(1);
  }
  // Returns the clicks added by this one click, so a test can click the same probe many times
  // without resetting it.
  int ClicksAfter(ClickProbe* probe, float x, float y) {
    int before = probe->clicks;
    ClickAt(x, y);
    return probe->clicks - before;
  }
  Ref<SceneObject> back, front, button;
  Ref<ClickProbe> backProbe, buttonProbe;
};

TEST_F(SuperGraphicRaycastTest, CloseRequestsCountAndOpensBeyondOneAreLogged) {
  EXPECT_EQ(ClicksAfter(buttonProbe.get(), 350, 50), 1);
  // The counter starts at 1; a close takes one off and an open adds one. The calls a, b and c lead
  // through 0 and -1 back to 0, and the canvas takes clicks only above 0, so it needs d to open
  // again.
  SuperGraphicRaycast::SetIsOpen(false, "a");
  SuperGraphicRaycast::SetIsOpen(false, "b");
  SuperGraphicRaycast::SetIsOpen(true, "c");
  EXPECT_EQ(SuperGraphicRaycastScript::Instance()->isOpen, 0);
  EXPECT_EQ(ClicksAfter(buttonProbe.get(), 350, 50), 0) << "still closed after two closes and one open";
  EXPECT_EQ(ClicksAfter(backProbe.get(), 50, 50), 1) << "only its own canvas is closed";
  SuperGraphicRaycast::SetIsOpen(true, "d");
  EXPECT_EQ(ClicksAfter(buttonProbe.get(), 350, 50), 1);
  EXPECT_FALSE(log.Contains("SuperGraphicRaycast.SetOpen error!"));

  // These two raise the counter to 2 and 3. Each is logged as an error but still counts, so the
  // single close below leaves 2 and the canvas stays open.
  SuperGraphicRaycast::SetIsOpen(true, "e");
  SuperGraphicRaycast::SetIsOpen(true, "f");
  EXPECT_EQ(SuperGraphicRaycastScript::Instance()->isOpen, 3);
  int errors = 0;
  for (const auto& line : log.Lines()) {
    if (line.text.find("SuperGraphicRaycast.SetOpen error!") != std::string::npos) {
      ++errors;
      EXPECT_EQ(line.type, LogType::Error);
    }
  }
  EXPECT_EQ(errors, 2);
  SuperGraphicRaycast::SetIsOpen(false, "g");
  EXPECT_EQ(SuperGraphicRaycastScript::Instance()->isOpen, 2);
  EXPECT_EQ(ClicksAfter(buttonProbe.get(), 350, 50), 1);
}

TEST_F(SuperGraphicRaycastTest, TagFilterAppliesToTheWholePass) {
  // The filter is on while no tag has been added, so nothing gets through.
  SuperGraphicRaycast::SetFilter(true);
  EXPECT_EQ(ClicksAfter(buttonProbe.get(), 350, 50), 0);
  EXPECT_EQ(ClicksAfter(backProbe.get(), 50, 50), 0) << "the plain raycaster's hits go too";

  button->set_tag("Tutorial");
  back->set_tag("Tutorial");
  // The tag is added twice but kept once, so the single removal below takes it out. This differs
  // from the open switch, where each call counts.
  SuperGraphicRaycast::AddFilterTag("Tutorial");
  SuperGraphicRaycast::AddFilterTag("Tutorial");
  EXPECT_EQ(SuperGraphicRaycastScript::Instance()->tagDic.size(), 1u);
  EXPECT_EQ(ClicksAfter(buttonProbe.get(), 350, 50), 1);
  EXPECT_EQ(ClicksAfter(backProbe.get(), 50, 50), 1);

  SuperGraphicRaycast::RemoveFilterTag("Tutorial");
  // Removing a tag that is not in the set does nothing.
  SuperGraphicRaycast::RemoveFilterTag("Never added");
  EXPECT_EQ(ClicksAfter(buttonProbe.get(), 350, 50), 0);
  SuperGraphicRaycast::SetFilter(false);
  EXPECT_EQ(ClicksAfter(buttonProbe.get(), 350, 50), 1);
}

TEST_F(SuperGraphicRaycastTest, AHitTakerPassesTheEventToWhatLiesBehind) {
  auto under = Box("Under", 300, 0, 100, 100, front.get());
  under->AddComponent<UI::Image>();
  auto underProbe = under->AddComponent<ClickProbe>();
  // The cover is added after Under to the same parent, so it is drawn over it and meets the
  // pointer first.
  auto cover = Box("Cover", 300, 0, 100, 100, front.get());
  cover->AddComponent<UI::Image>();
  auto taker = cover->AddComponent<Probe>();
  Ticks(1);

  EXPECT_EQ(ClicksAfter(underProbe.get(), 350, 50), 1);
  // The cover's probe can take clicks as well, yet it gets none: an object that takes hits gives
  // the click away.
  EXPECT_EQ(taker->clicks, 0);
  EXPECT_GT(taker->hits, 0) << "the cover saw the pointer";
  int hits = taker->hits;
  MoveTo(360, 60);
  EXPECT_GT(taker->hits, hits) << "every pointer event that reaches it";

  // The image of the cover still catches raycasts, and with its probe disabled nothing passes the
  // click on.
  taker->set_enabled(false);
  EXPECT_EQ(ClicksAfter(underProbe.get(), 350, 50), 0) << "a disabled taker blocks like any image";
}

TEST_F(SuperGraphicRaycastTest, ASceneLoadBringsAFreshState) {
  // Each of the three values is moved away from its starting state, so the checks after the load
  // would notice if any of them survived.
  SuperGraphicRaycast::SetIsOpen(false, "");
  SuperGraphicRaycast::SetFilter(true);
  SuperGraphicRaycast::AddFilterTag("Keep");
  SuperGraphicRaycastScript* before = SuperGraphicRaycastScript::Instance();
  EXPECT_EQ(before->sceneObject()->name(), "SuperGraphicRaycastScriptGameObject");
  SceneManager::LoadScene("Launch");
  Ticks(2);
  SuperGraphicRaycastScript* after = SuperGraphicRaycastScript::Instance();
  // The old pointer is only compared here and not followed, since its object belongs to the scene
  // that was replaced.
  EXPECT_NE(after, before);
  EXPECT_EQ(after->isOpen, 1);
  EXPECT_FALSE(after->filter);
  EXPECT_TRUE(after->tagDic.empty());
}

}  // namespace
}  // namespace DisplayUiTest
