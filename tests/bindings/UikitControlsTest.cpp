// Buttons, combo boxes, labels, progress bars, sliders and loaders from scripts.
#include <gtest/gtest.h>

#include "tests/bindings/UikitWidgetKindsFixture.h"

namespace {

using UikitBindingTest::UikitWidgetKindsFixture;

// Adds the titled script helper to the widget fixture, for controls that show their text through a
// child field. Apart from the tween test, the tests are tables of script expressions and the text
// each must give. Rows build on globals and settings left by earlier rows, so moving one can
// change later results.
class UikitControlsTest : public UikitWidgetKindsFixture {
protected:
  void SetUp() override {
    // Runs before the helper is defined because Run needs the script context that the base
    // prepares.
    UikitWidgetKindsFixture::SetUp();
    // A composite with a text field named "title".
    Run("globalThis.titled = (k) => { const w = new k(); const t = new L.TextFieldWidget(); t.name = 'title';"
        "w.addChild(t); w.setSize(100, 30); return w; };");
  }
};

TEST_F(UikitControlsTest, ButtonStateNamesLiveOnTheClass) {
  // Reading titleColor gives a copy, so setting r on it changes nothing and r still reads 0;
  // assigning a whole Color does reach the text field. The volume 0.1 comes back as
  // 0.10000000149011612 because it is held as a 32-bit float and widened to a script number. Wrong
  // argument counts and a number in place of a boolean are both refused with the same error text.
  const Case cases[] = {
      {"[L.ButtonWidget.UP, L.ButtonWidget.DOWN, L.ButtonWidget.OVER, L.ButtonWidget.SELECTED_OVER, "
       "L.ButtonWidget.DISABLED, L.ButtonWidget.SELECTED_DISABLED].join()",
       "up,down,over,selectedOver,disabled,selectedDisabled"},
      {"new L.ButtonWidget().UP", "undefined"},
      {"globalThis.b = titled(L.ButtonWidget), b.fireClick(true)", "error: arguments not match."},
      {"b.fireClick(1, true)", "error: arguments not match."},
      {"b.mode = 5, b.mode", "5"},
      {"b.soundVolumeScale = 0.1, b.soundVolumeScale", "0.10000000149011612"},
      {"b.titleColor.r = 0.5, b.titleColor.r", "0"},
      {"b.titleColor = new H.Color(1, 0, 0, 1), b.titleColor.r + ',' + b.getTextField().color.r", "1,1"},
      {"b.titleFontSize = 20, b.getTextField().textFormat !== null && b.titleFontSize", "20"},
      {"b.getTextField(1)", "error: arguments not match."},
  };
  Check(cases);
}

TEST_F(UikitControlsTest, ButtonModesSelectionAndTheRelatedControllerPage) {
  // Each button names its page before it gets the controller, so b1 starts selected on page 0 and
  // b2 does not. The onChanged listener is added only after that, which keeps the initial
  // selection out of changes.
  Run("globalThis.host = C(0, 0, 500, 500); globalThis.ctl = new L.Controller();"
      "['one', 'two'].forEach(n => ctl.addPage(n)); host.addController(ctl);"
      "globalThis.b1 = titled(L.ButtonWidget); globalThis.b2 = titled(L.ButtonWidget);"
      "host.addChild(b1); host.addChild(b2); b1.mode = 2; b2.mode = 2;"
      "b1.relatedPageId = ctl.getPageId(0); b2.relatedPageId = ctl.getPageId(1);"
      "b1.relatedController = ctl; b2.relatedController = ctl;"
      "globalThis.changes = []; b2.onChanged.add(() => changes.push(b2.selected));"
      "b1.title = 'Off'; b1.selectedTitle = 'On';");
  // In mode 2 the buttons act as a group through the controller: clicking b2 moves it to page 1
  // and deselects b1, and clicking b2 again adds no second change. In mode 1 a click toggles, so
  // b1 goes from true to false and back. Mode 0 refuses selection, and changeStateOnClick = false
  // stops the toggle. The click counter stays 0 when the second fireClick argument is false.
  const Case cases[] = {
      {"b1.selected + ',' + b2.selected", "true,false"},
      {"b1.getTextField().text", "On"},
      {"b2.fireClick(false, true), ctl.selectedIndex + ',' + b1.selected + ',' + b2.selected", "1,false,true"},
      {"b1.getTextField().text + ',' + changes.join()", "Off,true"},
      {"b2.fireClick(false, true), changes.length", "1"},
      {"ctl.selectedIndex = 0, b1.selected + ',' + b2.selected", "true,false"},
      {"b1.mode = 1, b1.fireClick(false, true), b1.selected", "false"},
      {"b1.fireClick(false, true), b1.selected", "true"},
      {"b1.mode = 0, b1.selected = true, b1.selected", "false"},
      {"b1.changeStateOnClick = false, b1.mode = 1, b1.fireClick(false, true), b1.selected", "false"},
      {"globalThis.clicks = 0, b2.onClick.add(() => clicks++), b2.fireClick(true, false), clicks", "0"},
      {"b2.fireClick(true, true), clicks", "1"},
  };
  Check(cases);
}

TEST_F(UikitControlsTest, ComboBoxValuesAndTheDropdown) {
  // The box sits at y 300 so that the last row has room to open the dropdown above it.
  Run("globalThis.cb = titled(L.ComboBoxWidget); L.WidgetRoot.inst.addChild(cb); cb.y = 300;"
      "globalThis.changes = []; cb.onChanged.add(() => changes.push(cb.value));");
  // An unknown value or an index past the end clears the selection to -1. A list holding a number
  // is rejected and the old items stay. Items and itemList are copied on each read, so the pushed
  // 's' is lost and the length stays 3. With two visible items of height 20 the list is 40 high,
  // although it holds three. Only picking from the list fires onChanged: changes has length 1
  // there, after many assignments from script.
  const Case cases[] = {
      {"cb.items = ['a', 'b', 'c'], cb.selectedIndex + ',' + cb.title + ',' + cb.getTextField().text", "0,a,a"},
      {"cb.values = ['x', 'y', 'z'], cb.value", "x"},
      {"cb.value = 'z', cb.selectedIndex + ',' + cb.text", "2,c"},
      {"cb.value = 'none', cb.selectedIndex + ',' + cb.value", "-1,null"},
      {"cb.selectedIndex = 7, cb.selectedIndex + ',' + cb.value + ',' + JSON.stringify(cb.title)", "-1,null,\"\""},
      {"cb.selectedIndex = 1, cb.value", "y"},
      {"cb.items = ['a', 1, 'c']", "error: *"},
      {"cb.items.join()", "a,b,c"},
      {"cb.items = ['a', null, undefined], JSON.stringify(cb.items)", "[\"a\",null,null]"},
      {"cb.items = [], cb.items.length + ',' + cb.selectedIndex", "0,-1"},
      {"cb.items = null, cb.items", "null"},
      {"cb.items = ['p', 'q', 'r'], cb.items !== cb.items", "true"},
      {"cb.itemList.push('s'), cb.itemList.length", "3"},
      {"cb.visibleItemCount = 2, cb.visibleItemCount", "2"},
      {"cb.handleControllerChanged(null), cb.handleControllerChanged(1)", "error: arguments not match."},
      {"cb.applyListChange(1)", "error: arguments not match."},
      {"cb.onClick.call(), cb.dropdown !== null && cb.dropdown.parent === L.WidgetRoot.inst", "true"},
      {"globalThis.list = cb.dropdown.getChild('list'), list.numChildren + ',' + list.getChildAt(2).title", "3,r"},
      {"list.height + ',' + list.getChildAt(0).height", "40,20"},
      {"list.getChildAt(2).onClick.call(), cb.selectedIndex + ',' + cb.dropdown.parent + ',' + changes.length",
       "2,null,1"},
      {"cb.popupDirection = 1, cb.onClick.call(), cb.dropdown.y + cb.dropdown.height <= cb.y", "true"},
  };
  Check(cases);
}

TEST_F(UikitControlsTest, LabelsProgressBarsAndSliders) {
  // The widths present when the bars are added count as full: 200 for the progress bar and 100 for
  // the slider.
  Run("globalThis.lb = titled(L.LabelWidget); globalThis.pb = titled(L.ProgressBarWidget);"
      "globalThis.bar = W(10, 0, 200, 10); bar.name = 'bar'; pb.addChild(bar);"
      "globalThis.sl = titled(L.SliderWidget); globalThis.sbar = W(0, 0, 100, 10); sbar.name = 'bar';"
      "sl.addChild(sbar); globalThis.grip = W(0, 0, 10, 10); grip.name = 'grip'; sl.addChild(grip);");
  // The value is stored as given, while text and bar are clamped: 150 still reads 150 but shows
  // 100% and width 200. Equal min and max show 0%. Reversed, 20 of 80 is a quarter, so the width
  // is 50 and x is 10 + 200 - 50 = 160, keeping the right edge still. The slider grip is centred
  // on the end of the fill: 30 - 10 / 2 = 25.
  const Case cases[] = {
      {"lb.title = 'Hi', lb.getTextField().text + ',' + lb.text", "Hi,Hi"},
      {"lb.titleColor.g = 1, lb.titleColor.g", "0"},
      {"lb.editable", "false"},
      {"lb.getTextField(1)", "error: arguments not match."},
      {"pb.value = 30, pb.getChild('title').text", "30%"},
      {"bar.width", "60"},
      {"pb.value = 150, pb.value + ',' + pb.getChild('title').text + ',' + bar.width", "150,100%,200"},
      {"pb.value = -20, pb.getChild('title').text + ',' + bar.width", "0%,0"},
      {"pb.min = 5, pb.max = 5, pb.value = 5, pb.getChild('title').text + ',' + bar.width", "0%,0"},
      {"pb.min = 0, pb.max = 80, pb.titleType = 1, pb.value = 40, pb.getChild('title').text", "40/80"},
      {"pb.titleType = 2, pb.getChild('title').text + ',' + (pb.titleType = 3, pb.getChild('title').text)", "40,80"},
      {"pb.titleType = 0, pb.reverse = true, pb.value = 20, bar.x + ',' + bar.width", "160,50"},
      {"pb.update()", "error: arguments not match."},
      {"pb.tweenValue(1)", "error: arguments not match."},
      {"pb.getChild('title').text", "25%"},
      {"sl.value = 30, grip.x + ',' + sbar.width + ',' + sl.getChild('title').text", "25,30,30%"},
      {"sl.wholeNumbers = true, sl.value = 33.6, sl.value", "34"},
      {"sl.min = 10, sl.max = 10, sl.getChild('title').text", "0%"},
      {"sl.onChanged = null, typeof sl.onChanged.add", "function"},
      {"sl.canDrag = false, sl.changeOnClick = false, sl.canDrag + ',' + sl.changeOnClick", "false,false"},
  };
  Check(cases);
}

TEST_F(UikitControlsTest, ProgressTweenMovesOnTheFrameClock) {
  // The bar is never added to the root, so the tween has to run without being displayed.
  Run("L.WidgetRoot.inst; globalThis.pb = titled(L.ProgressBarWidget); globalThis.bar = W(0, 0, 100, 10);"
      "bar.name = 'bar'; pb.addChild(bar); pb.value = 0;"
      "globalThis.tw = pb.tweenValue(80, 1);");
  // The value jumps to its target at once; only the drawn width follows the tween.
  EXPECT_EQ(Value("pb.value + ',' + (tw instanceof L.WidgetTweener) + ',' + bar.width"), "80,true,0");
  Frames(16);
  // stoi drops any fraction of the width, and throws if the script returned text that is not a
  // number.
  int mid = std::stoi(Value("bar.width"));
  // The bounds are wide, so the check needs only a width clearly between start and end, not an
  // exact step.
  EXPECT_GT(mid, 10);
  EXPECT_LT(mid, 70);
  // With these, 36 frames have passed, enough to finish the one-second tween.
  Frames(20);
  EXPECT_EQ(Value("bar.width + ',' + pb.getChild('title').text"), "80,80%");
  // Assigning a value while a tween runs must cancel the tween.
  Run("globalThis.tw2 = pb.tweenValue(10, 1); pb.value = 50;");
  // Longer than the 36 frames that completed the first tween, so a tween still alive would have
  // brought the width to 10.
  Frames(40);
  EXPECT_EQ(Value("bar.width"), "50");
}

TEST_F(UikitControlsTest, LoaderMembersCrossAsTheirTablesSay) {
  Run("globalThis.ld = new L.LoaderWidget(); ld.setSize(100, 100);");
  // The url is kept even when nothing is found for it, and icon reads the same string. The color
  // getter returns a copy, so r stays 1 until a whole Color is assigned. A fillAmount of 3 is
  // clamped to 1. The refused dispose(1) leaves the loader usable, and the real dispose must stay
  // last.
  const Case cases[] = {
      {"ld.image === ld.movieClip && ld.image !== null", "true"},
      {"ld.url = 'ui://missing', ld.url + ',' + ld.component", "ui://missing,null"},
      {"ld.icon", "ui://missing"},
      {"ld.align = 7, ld.align", "7"},
      {"ld.color.r = 0, ld.color.r", "1"},
      {"ld.color = new H.Color(0, 1, 0, 1), ld.color.r", "0"},
      {"ld.advance(0.5), ld.advance(1), ld.advance('x')", "error: arguments not match."},
      {"ld.advance()", "error: arguments not match."},
      {"ld.advance(1, 2)", "error: arguments not match."},
      {"ld.dispose(1)", "error: arguments not match."},
      {"ld.fillAmount = 3, ld.fillAmount", "1"},
      {"ld.frame = 4, ld.frame", "4"},
      {"ld.showErrorSign = false, ld.showErrorSign", "false"},
      {"ld.texture", "null"},
      {"ld.dispose(), ld.isDisposed", "true"},
  };
  Check(cases);
}

}  // namespace
