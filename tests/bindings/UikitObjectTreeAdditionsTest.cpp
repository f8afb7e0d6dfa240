// The composite widget's margin and XML construction, the window's content sources and the shape widget's
// native object, driven from scripts with the whole start-up interface exported.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "binding/ExportDump.h"
#include "marshal/Marshal.h"
#include "platform/uikit/WidgetPackage.h"
#include "platform/uikit/WidgetRoot.h"
#include "tests/bindings/UikitStartupFixture.h"

namespace UikitObjectTreeTest {

using Lumerel::CompositeWidget;
using Lumerel::Margin;
using System::Ref;

// A composite that keeps the XML description it was asked to build from.
class RecordingComposite : public CompositeWidget {
  // The base named here must agree with the C++ base: a case below expects a script to see this
  // object as an L.CompositeWidget although its own type is a test type.
  DRUNE_CLASS("UikitObjectTreeTest", RecordingComposite, Lumerel::CompositeWidget);

public:
  // Does not call the base method, so nothing is built and the two fields below are the whole
  // effect of a call.
  void ConstructFromXML(Lumerel::XML* xml) override {
    ++calls;
    received = xml;
  }
  int calls = 0;
  // Not owned. The test keeps its own Ref to the XML, so the pointer is still valid when it is
  // compared after the cases have run.
  Lumerel::XML* received = nullptr;
};

// A content source that loads when the test says so.
class TestSource : public System::Object, public Lumerel::IWidgetSource {
  // The interface is listed beside the base class. The window test passes this object to
  // addUISource, which refuses host objects that are not widget sources.
  DRUNE_CLASS("UikitObjectTreeTest", TestSource, System::Object, Lumerel::IWidgetSource);

public:
  explicit TestSource(bool isLoaded = false) : _loaded(isLoaded) {}
  std::string fileName() const override { return _fileName; }
  void set_fileName(const std::string& value) override { _fileName = value; }
  bool loaded() const override { return _loaded; }
  // Keeps the callback instead of calling it, which holds the window in its loading state until
  // the test calls Finish. A second call would replace the stored callback, and the counter would
  // show it.
  void Load(std::function<void()> callback) override {
    ++loads;
    _callback = std::move(callback);
  }
  // A source lets go of its callback once it has called it: the callback holds the window, which holds the source.
  void Finish() {
    // Set before the callback runs, so that code asking loaded() from inside the callback already
    // gets true.
    _loaded = true;
    // The member is emptied before the call, so a second Finish calls nothing, and a Load made
    // from inside the callback can store a new one without it being wiped afterwards.
    if (auto callback = std::exchange(_callback, nullptr)) callback();
  }
  int loads = 0;

private:
  std::string _fileName;
  bool _loaded;
  std::function<void()> _callback;
};

class UikitObjectTreeAdditions : public UikitStartupTest::UikitStartupFixture {
protected:
  // Puts a host object into the script's global scope under the given name. The Ref is converted
  // to Ref<System::Object> first, so one marshaller serves each T, which therefore has to derive
  // from System::Object.
  template <class T>
  void Global(const std::string& name, const Ref<T>& object) {
    // QuickJS returns an owned reference to the global object, hence the JS_FreeValue at the end.
    // The marshalled value is not freed here because JS_SetPropertyStr takes ownership of it.
    Quick::JSValue global = Quick::QuickJs::JS_GetGlobalObject(ctx);
    Quick::QuickJs::JS_SetPropertyStr(ctx, global, name.c_str(),
                                      Quick::Marshal<Ref<System::Object>>::ToJs(*rt, Ref<System::Object>(object)));
    Quick::QuickJs::JS_FreeValue(ctx, global);
  }
  // Returns one string per exported member, such as "getset margin" or "function constructFromXML
  // 1". The tests compare runs of neighbours, so the order of export is checked along with the
  // names.
  std::vector<std::string> Members(const char* className) {
    return Quick::ExportDump::Find(ctx, className).members;
  }
  // The members of `members` from `first` on, `count` of them.
  static std::vector<std::string> From(const std::vector<std::string>& members, const std::string& first, size_t count) {
    auto at = std::find(members.begin(), members.end(), first);
    // Too short a tail gives an empty list instead of reading past the end, so the comparison
    // fails cleanly. With 5 members, a match at index 3 and a count of 3, the tail is 2 long and
    // the result is empty.
    if (at == members.end() || static_cast<size_t>(members.end() - at) < count) return {};
    return std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(count));
  }
};

TEST_F(UikitObjectTreeAdditions, MarginCrossesAsACopy) {
  auto a = System::MakeRef<CompositeWidget>();
  // Four different numbers, so that sides swapped on the way to or from the script would show in
  // the comparisons below.
  a->margin = Margin{1, 2, 3, 4};
  auto b = System::MakeRef<CompositeWidget>();
  Global("a", a);
  Global("b", b);
  EXPECT_EQ(From(Members("Lumerel.CompositeWidget"), "getset opaque", 3),
            (std::vector<std::string>{"getset opaque", "getset margin", "getset childrenRenderOrder"}));
  // The cases share one context and run on each other's results. The assignment b.margin =
  // a.margin leaves b with 1, 2, 3, 4, which the check after the table reads back in C++. The
  // assignments to a that follow it are all refused, whether the value is a plain object, an
  // array, a Vector2 or a widget.
  const Case cases[] = {
      {"a.margin instanceof System.Object", "true"},
      {"a.margin instanceof L.CompositeWidget", "false"},
      {"a.margin === a.margin", "true"},
      {"b.margin === new L.CompositeWidget().margin", "true"},  // equal margins, one object
      {"a.margin === b.margin", "false"},
      {"(b.margin = a.margin, b.margin === a.margin)", "true"},
      {"a.margin = {left: 1}", "error: Exception: [quick_struct] Zero pointer exception. (Type: Lumerel.Margin)"},
      {"a.margin = []", "error: Exception: [quick_struct] Zero pointer exception. (Type: Lumerel.Margin)"},
      // Another value, or a host object, is never read as a margin.
      {"a.margin = new H.Vector2(1, 2)", "error: InvalidCastException:*"},
      {"a.margin = b", "error: InvalidCastException:*"},
  };
  Check(cases);
  EXPECT_EQ(b->margin, (Margin{1, 2, 3, 4}));
  EXPECT_EQ(a->margin, (Margin{1, 2, 3, 4})) << "a refused value changes nothing";
  // Null is not refused like the values above: it stores the default margin. Both widgets hold 1,
  // 2, 3, 4 at this point, so the reset is visible on each, for null and for undefined.
  Run("a.margin = null;");
  EXPECT_EQ(a->margin, Margin{});
  Run("b.margin = undefined;");
  EXPECT_EQ(b->margin, Margin{});
}

TEST_F(UikitObjectTreeAdditions, ConstructFromXMLReachesTheWidgetsOwnKind) {
  auto recording = System::MakeRef<RecordingComposite>();
  auto xml = System::MakeRef<Lumerel::XML>();
  Global("recording", recording);
  Global("xml", xml);
  EXPECT_EQ(From(Members("Lumerel.CompositeWidget"), "function constructFromResource 0", 3),
            (std::vector<std::string>{"function constructFromResource 0", "function constructFromXML 1",
                                      "function setup_AfterAdd 2"}));
  // A string or a widget is turned away while the arguments are matched. An empty object gets past
  // that step and fails later, when it is converted to a host object, which is why its message
  // differs. Null is accepted as an XML reference.
  const Case cases[] = {
      {"recording instanceof L.CompositeWidget", "true"},
      {"recording.constructFromXML(xml)", "undefined"},
      {"new L.CompositeWidget().constructFromXML(xml)", "undefined"},
      {"new L.CompositeWidget().constructFromXML(null)", "undefined"},
      {"recording.constructFromXML()", "error: arguments not match."},
      {"recording.constructFromXML(xml, 1)", "error: arguments not match."},
      {"recording.constructFromXML('<component/>')", "error: arguments not match."},
      {"recording.constructFromXML(recording)", "error: arguments not match."},
      {"recording.constructFromXML({})", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
  };
  Check(cases);
  // Only the call with the one XML object gets through to the override. The refused calls on the
  // same widget must not add to the count.
  EXPECT_EQ(recording->calls, 1);
  // Compares addresses: the override receives the very object the test made, not a copy of it.
  EXPECT_EQ(recording->received, xml.get());
}

TEST_F(UikitObjectTreeAdditions, AWindowInitialisesOnceItsSourcesHaveLoaded) {
  auto window = System::MakeRef<Lumerel::Window>();
  window->SetSize(100, 50);
  auto waiting = System::MakeRef<TestSource>();
  auto ready = System::MakeRef<TestSource>(true);
  Global("win", window);
  Global("waiting", waiting);
  Global("ready", ready);
  // A host object that is no widget source, used to show that being a host object is not enough
  // for addUISource.
  Global("plainObject", System::MakeRef<Lumerel::XML>());
  EXPECT_EQ(From(Members("Lumerel.Window"), "function addUISource 1", 2),
            (std::vector<std::string>{"function addUISource 1", "function show 0"}));
  // The refused calls come first and must leave no source behind. The call with two sources is
  // refused for its argument count, although each would be accepted alone. Showing comes last,
  // once one loaded and one unloaded source have been added.
  const Case cases[] = {
      {"win.addUISource(null)", "error: arguments not match."},
      {"win.addUISource(undefined)", "error: arguments not match."},
      {"win.addUISource({fileName: 'a', loaded: true})", "error: arguments not match."},
      {"win.addUISource(plainObject)", "error: arguments not match."},
      {"win.addUISource(win)", "error: arguments not match."},
      {"win.addUISource()", "error: arguments not match."},
      {"win.addUISource(ready, waiting)", "error: arguments not match."},
      {"win.addUISource(ready)", "undefined"},
      {"win.addUISource(waiting)", "undefined"},
      {"(win.show(), win.isShowing)", "true"},
  };
  Check(cases);
  // Showing and initialising are separate: isShowing is already true here while the window still
  // waits.
  EXPECT_FALSE(window->inited()) << "it waits for the source that has not loaded";
  EXPECT_TRUE(window->loading());
  EXPECT_EQ(waiting->loads, 1);
  EXPECT_EQ(ready->loads, 0) << "a loaded source is not loaded again";
  // Hiding and showing again while the load is pending must not start a second one, since Load
  // would be called with another callback.
  Run("win.hide(); win.show();");
  EXPECT_EQ(waiting->loads, 1) << "one load while it waits";
  // Runs the callback the window handed to Load. The other source was loaded from the start, so
  // this is the last thing the window waits for.
  waiting->Finish();
  EXPECT_TRUE(window->inited());
  EXPECT_FALSE(window->loading());
  EXPECT_EQ(Value("win.isShowing"), "true");

  auto plain = System::MakeRef<Lumerel::Window>();
  Global("plain", plain);
  EXPECT_EQ(Value("(plain.show(), plain.isShowing)"), "true");
  EXPECT_TRUE(plain->inited()) << "without sources it initialises as it shows";
}

TEST_F(UikitObjectTreeAdditions, AShapeWidgetCanShowANativeObject) {
  EXPECT_EQ(From(Members("Lumerel.ShapeWidget"), "function addAfterMe 1", 3),
            (std::vector<std::string>{"function addAfterMe 1", "function setNativeObject 1", "function drawRect 5"}));
  // The size 40 by 30 and the position 5, 6 are set while first still shows its own shape. The
  // native object is given neither, so whatever it has later must have come from the widget.
  Run("globalThis.parent = C(0, 0, 200, 100); globalThis.first = new L.ShapeWidget(); first.setSize(40, 30);"
      "globalThis.second = new L.ShapeWidget(); parent.addChild(first); parent.addChild(second);"
      "globalThis.native = new L.DisplayObject(); first.setXY(5, 6);");
  // Order matters: the refusals run while first still has its shape. Box becomes an ancestor of
  // first by taking parent.container as a child, so putting box inside first would close a loop.
  // After the swap native sits at index 0 and the container still has 2 children, so it replaced
  // the shape in place. It then follows the widget from 5, 6 to 7, 8, and second cannot claim it.
  const Case cases[] = {
      {"first.shape instanceof L.DisplayObject", "true"},
      {"first.setNativeObject()", "error: arguments not match."},
      {"first.setNativeObject('object')", "error: arguments not match."},
      {"first.setNativeObject(first)", "error: arguments not match."},
      {"first.setNativeObject(null)", "error: ArgumentNullException: A display object to show is needed.*"},
      {"(globalThis.box = new L.DisplayContainer('box'), box.addChild(parent.container), first.setNativeObject(box))",
       "error: ArgumentException: A display object cannot go into its own descendant.*"},
      {"first.shape instanceof L.DisplayObject", "true"},  // refused before anything changed
      {"first.setNativeObject(native)", "undefined"},
      {"first.displayObject === native", "true"},
      {"first.shape", "null"},
      {"parent.container.getChildAt(0) === native", "true"},
      {"parent.container.numChildren", "2"},
      {"[native.width, native.height].join()", "40,30"},
      {"(first.setXY(7, 8), [native.x, native.y].join())", "7,8"},
      {"first.setNativeObject(native)", "undefined"},  // already shown: nothing changes
      {"second.setNativeObject(native)",
       "error: InvalidOperationException: The display object belongs to another widget.*"},
      {"first.drawRect(1, 1, 1, H.Color.red, H.Color.red)",
       "error: NullReferenceException: The shape widget shows a native object instead of a shape.*"},
      {"first.color", "error: NullReferenceException: The shape widget shows a native object instead of a shape.*"},
      {"second.shape instanceof L.DisplayObject", "true"},
  };
  Check(cases);
}

}  // namespace UikitObjectTreeTest
