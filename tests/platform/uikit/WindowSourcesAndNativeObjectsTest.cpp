// A window's content sources, including one that loads before its Load returns, and a shape widget showing a
// native display object in its shape's place.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/system/Exception.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using namespace Lumerel;
using System::Ref;
using UikitTest::UikitFixture;

// A source whose moment of loading the test chooses: within Load itself, or later through Finish.
// The callback is kept after it has run, so that Finish can be called again to imitate a source
// that reports twice.
class Source : public System::Object, public IWidgetSource {
  DRUNE_CLASS("UikitTest", Source, System::Object, IWidgetSource);

public:
  explicit Source(bool loadsAtOnce) : _atOnce(loadsAtOnce) {}
  std::string fileName() const override { return _name; }
  void set_fileName(const std::string& value) override { _name = value; }
  bool loaded() const override { return _loaded; }
  void Load(std::function<void()> callback) override {
    ++loads;
    // Stored before Finish can run, since Finish calls the stored copy. With `_atOnce` set the
    // window is therefore called back while it is still inside its own call to Load.
    _callback = std::move(callback);
    if (_atOnce) Finish();
  }
  void Finish() {
    // Set before the callback, so a window that asks loaded() from within it already gets true.
    _loaded = true;
    if (_callback) _callback();
  }
  // The callback holds its window, which holds this source: let go of it once the test is done with it.
  void Forget() { _callback = nullptr; }
  int loads = 0;

private:
  std::string _name;
  bool _atOnce;
  bool _loaded = false;
  std::function<void()> _callback;
};

// Counts the window's own steps.
class CountingWindow : public Window {
  DRUNE_CLASS("UikitTest", CountingWindow, Window);

public:
  int inits = 0, shows = 0;

protected:
  void OnInit() override { ++inits; }
  void OnShown() override { ++shows; }
};

class WindowSourcesAndNativeObjectsTest : public UikitFixture {};

TEST_F(WindowSourcesAndNativeObjectsTest, AWindowInitialisesAndShowsOnceAfterItsLastSource) {
  auto win = System::MakeRef<CountingWindow>();
  auto early = System::MakeRef<Source>(true);
  auto late = System::MakeRef<Source>(false);
  EXPECT_THROW(win->AddUISource(nullptr), System::ArgumentNullException);
  win->AddUISource(early.get());
  win->AddUISource(late.get());
  win->Show();
  // The window counts as showing from the call to Show, although OnInit and OnShown are held back
  // until the late source has called back.
  EXPECT_TRUE(win->isShowing());
  EXPECT_EQ(win->inits, 0);
  EXPECT_EQ(win->shows, 0) << "the show waits for the sources";
  EXPECT_EQ(early->loads, 1);
  late->Finish();
  EXPECT_EQ(win->inits, 1);
  EXPECT_EQ(win->shows, 1);
  late->Finish();  // a second call back changes nothing
  // Hiding and showing again repeats OnShown but not OnInit, and the sources are not waited for a
  // second time.
  win->Hide();
  win->Show();
  EXPECT_EQ(win->inits, 1);
  EXPECT_EQ(win->shows, 2);

  auto quick = System::MakeRef<CountingWindow>();
  auto atOnce = System::MakeRef<Source>(true);
  quick->AddUISource(atOnce.get());
  // The callback arrives before Show has returned, so both the callback and Show itself could go
  // on to show the window. The counts below demand that just one of them does.
  quick->Show();
  EXPECT_EQ(quick->inits, 1) << "a source that loads within Load initialises the window at once";
  EXPECT_EQ(quick->shows, 1) << "and the window shows once";
  // Left to the end because the second Finish above still needs the stored callback.
  for (Source* s : {early.get(), late.get(), atOnce.get()}) s->Forget();
}

TEST_F(WindowSourcesAndNativeObjectsTest, ANativeObjectTakesTheShapesPlace) {
  auto parent = System::MakeRef<CompositeWidget>();
  auto before = System::MakeRef<Widget>();
  auto shape = System::MakeRef<ShapeWidget>();
  auto after = System::MakeRef<Widget>();
  parent->AddChild(before.get());
  // Placed between two siblings so that the index check further down can tell taking over the
  // shape's place from being appended at the end.
  parent->AddChild(shape.get());
  parent->AddChild(after.get());
  shape->SetSize(30, 20);
  // This extra reference keeps the replaced display object alive, so its cleared owner and parent
  // can be inspected after the swap.
  Ref<DisplayObject> oldShape(shape->displayObject());
  auto native = System::MakeRef<DisplayObject>();
  shape->SetNativeObject(native.get());
  EXPECT_EQ(shape->displayObject(), native.get());
  EXPECT_EQ(native->gOwner, shape.get());
  EXPECT_EQ(oldShape->gOwner, nullptr);
  EXPECT_EQ(oldShape->parent(), nullptr);
  EXPECT_EQ(parent->container()->GetChildIndex(native.get()), 1);
  EXPECT_EQ(parent->container()->numChildren(), 3);
  // The native object takes on the size the widget had before the swap; nothing sets it
  // afterwards.
  EXPECT_EQ(native->width(), 30);
  EXPECT_EQ(shape->shape(), nullptr);
  // Drawing calls need the shape that has just been replaced, so they raise instead of quietly
  // doing nothing.
  EXPECT_THROW(shape->Clear(), System::NullReferenceException);
  EXPECT_THROW(shape->SetNativeObject(nullptr), System::ArgumentNullException);
  // The native object already belongs to `shape`, and a second widget that asks for it is refused.
  EXPECT_THROW(ShapeWidget().SetNativeObject(native.get()), System::InvalidOperationException);
  shape->SetXY(4, 5);
  EXPECT_EQ(native->x(), 4);
  parent->RemoveChild(shape.get());
  EXPECT_EQ(native->parent(), nullptr) << "the native object leaves with its widget";
}

}  // namespace
