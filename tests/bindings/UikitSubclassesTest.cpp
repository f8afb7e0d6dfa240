// Script subclasses of components: the factory binding's forms, setExtension with one class then another, the
// construct hook after the children exist, the dispose hook, one instance per child of a URL, constructors that
// throw or make no composite widget, the development hook `test`, and teardown with live instances.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "binding/NativeCall.h"
#include "bindings/manual/JsBindingManualLumerel.h"
#include "marshal/Marshal.h"
#include "platform/system/Exception.h"
#include "platform/uikit/WidgetFactory.h"
#include "platform/uikit/WidgetPackage.h"
#include "tests/bindings/UikitStartupFixture.h"

namespace {

using Lumerel::CompositeWidget;
using Lumerel::Widget;
using Lumerel::WidgetPackage;
using System::Ref;
using UikitStartupTest::UikitStartupFixture;

std::string DemoArchivePath() {
  const char* source = std::getenv("DRUNE_SOURCE_DIR");
  std::filesystem::path root = source && *source ? std::filesystem::path(source)
                                                 : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  return (std::filesystem::absolute(root) / "examples" / "demo" / "Resources" / "ui" / "Demo.bytes").string();
}

std::vector<uint8_t> DemoArchive() {
  std::ifstream in(DemoArchivePath(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UikitSubclassesTest : public UikitStartupFixture {
protected:
  void SetUp() override {
    UikitStartupFixture::SetUp();
    std::vector<uint8_t> archive = DemoArchive();
    ASSERT_FALSE(archive.empty());
    ASSERT_NE(WidgetPackage::addPackage(archive, "ui/Demo"), nullptr);
    // The development hook, reachable here whether or not the package class is bound.
    static constexpr Quick::QuickFunctionEntry probe[] = {
        Quick::QuickFunction("test", &Quick::JsBindingManualLumerel::JsWidgetPackageTest, 0),
    };
    Quick::NativeCall::DefineObject(ctx, "Quick", "Subclasses", probe);
    Run(R"(
      globalThis.made = [];
      globalThis.A = class extends L.CompositeWidget {
        onConstruct() { log.push('A:' + this.name + ':' + this.numChildren); }
        who() { return 'A'; }
      };
      globalThis.B = class extends L.ButtonWidget {
        constructor() { super(); made.push(this); }
        onConstruct() { log.push('B:' + this.name + ':' + this.numChildren + ':' + this.who()); }
        onDispose() { log.push('dispose:' + this.name); }
        who() { return 'B'; }
      };
    )");
  }
  // The host object as the script global `name`.
  template <class T>
  void Global(const std::string& name, const Ref<T>& object) {
    Quick::JSValue global = Quick::QuickJs::JS_GetGlobalObject(ctx);
    Quick::QuickJs::JS_SetPropertyStr(ctx, global, name.c_str(), Quick::Marshal<Ref<T>>::ToJs(*rt, object));
    Quick::QuickJs::JS_FreeValue(ctx, global);
  }
  // The host widget behind the script global `name`.
  Ref<CompositeWidget> HostOf(const std::string& name) {
    HostTest::Owned value(ctx, Eval(name));
    Ref<Widget> w = Quick::Marshal<Ref<Widget>>::FromJs(*rt, value.get());
    return Ref<CompositeWidget>(dynamic_cast<CompositeWidget*>(w.get()));
  }
  // A component of the demo package, built as the toolkit builds it, as the script global `name`.
  Ref<Widget> Create(const std::string& item, const std::string& name) {
    Ref<Widget> w = WidgetPackage::createObject("Demo", item);
    if (w != nullptr) Global(name, w);
    return w;
  }
};

TEST_F(UikitSubclassesTest, FactoryBindingForms) {
  Global("item", Ref<Lumerel::PackageItem>(WidgetPackage::getByName("Demo")->getItemByName("Button")));
  const Case cases[] = {
      {"L.WidgetFactory.setExtension.length + ',' + L.WidgetFactory.newObject.length + ',' + "
       "L.WidgetFactory.setPackageItemExtension.length + ',' + L.WidgetFactory.setLoaderExtension.length", "2,0,2,1"},
      {"Object.getPrototypeOf(L.WidgetFactory.prototype) === System.Object.prototype", "true"},
      {"typeof new L.WidgetFactory().newObject + ',' + typeof new L.WidgetFactory().setExtension", "undefined,undefined"},
      {"new L.WidgetFactory(1)", "error: arguments not match."},
      // By object type: a number only.
      {"L.WidgetFactory.newObject(12) instanceof L.ButtonWidget", "true"},
      {"L.WidgetFactory.newObject(9).constructor === L.CompositeWidget", "true"},
      {"L.WidgetFactory.newObject(2)", "null"},
      {"L.WidgetFactory.newObject('12')", "error: arguments not match."},
      {"L.WidgetFactory.newObject(null)", "error: arguments not match."},
      {"L.WidgetFactory.newObject(item, null, 1)", "error: arguments not match."},
      // By item and type: the item's kind, or the type given.
      {"L.WidgetFactory.newObject(item, null) instanceof L.ButtonWidget", "true"},
      {"L.WidgetFactory.newObject(item, L.LabelWidget.TypeOf())", "error: ArgumentException: *"},
      // Registered types: a composite kind for items, a loader kind for loaders.
      {"L.WidgetFactory.setPackageItemExtension('ui://Demo/Button', L.LabelWidget.TypeOf()), "
       "L.WidgetFactory.newObject(item, null) instanceof L.LabelWidget", "true"},
      {"L.WidgetFactory.setPackageItemExtension('ui://Demo/Button', L.ImageWidget.TypeOf())",
       "error: ArgumentException: *"},
      {"L.WidgetFactory.setPackageItemExtension('ui://Demo/Button')", "error: arguments not match."},
      {"L.WidgetFactory.setLoaderExtension(L.LoaderWidget.TypeOf()), L.WidgetFactory.newObject(4) instanceof "
       "L.LoaderWidget", "true"},
      {"L.WidgetFactory.setLoaderExtension()", "error: arguments not match."},
      {"L.WidgetFactory.setLoaderExtension(L.LoaderWidget.TypeOf(), 1)", "error: arguments not match."},
      {"L.WidgetFactory.clear(1)", "error: arguments not match."},
      {"L.WidgetFactory.clear(), L.WidgetFactory.newObject(item, null).constructor === L.ButtonWidget", "true"},
  };
  Check(cases);
}

TEST_F(UikitSubclassesTest, SetExtensionWithAThenBMakesBAndReleasesA) {
  Run("L.WidgetFactory.setExtension('ui://Demo/Button', A);");
  EXPECT_EQ(Quick::JsBindingManualLumerel::ScriptClassCreators(), 1u);
  Run("L.WidgetFactory.setExtension('ui://Demo/Button', B);");
  // The factory keeps one creator per URL: A's is gone with its class.
  EXPECT_EQ(Quick::JsBindingManualLumerel::ScriptClassCreators(), 1u);
  ASSERT_NE(Create("Button", "btn"), nullptr);
  const Case cases[] = {
      {"btn instanceof B && btn instanceof L.ButtonWidget && btn.who()", "B"},
      {"made.length === 1 && made[0] === btn", "true"},
      // onConstruct ran once the button's children existed, with the subclass's methods.
      {"log.join()", "B::2:B"},
      {"btn.getChild('title') !== null && btn.getController('button') !== null", "true"},
      {"btn.dispose(), btn.dispose(), log.slice(1).join()", "dispose:"},
  };
  Check(cases);
  // The widget let go of its hooks, and with them of the instance.
  Ref<CompositeWidget> host = HostOf("btn");
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->constructHook);
  EXPECT_FALSE(host->disposeHook);
  // Back to A: the next component is an A, and B's class goes once no item holds its creator.
  Run("L.WidgetFactory.setExtension('ui://Demo/Button', A);");
  ASSERT_NE(Create("Button", "again"), nullptr);
  Check(std::vector<Case>{{"again instanceof A && again.who()", "A"}});
  EXPECT_EQ(Quick::JsBindingManualLumerel::ScriptClassCreators(), 1u);
}

TEST_F(UikitSubclassesTest, SeveralChildrenWithTheURLEachGetTheirOwnInstanceAndHooks) {
  Run("L.WidgetFactory.setExtension('ui://Demo/Button', B);");
  ASSERT_NE(Create("MainWindow", "win"), nullptr);
  const Case cases[] = {
      {"win.constructor === L.CompositeWidget", "true"},
      {"win.getChild('ok') instanceof B && win.getChild('more') instanceof B", "true"},
      {"win.getChild('ok') !== win.getChild('more')", "true"},
      {"win.getChild('list').numChildren", "3"},
      {"win.getChild('list').getChildAt(0) instanceof B", "true"},
      // Two children and three list items, each constructed once, after its own children (before the parent
      // names it).
      {"made.length + ':' + log.filter(l => l === 'B::2:B').length + ':' + log.length", "5:5:5"},
      {"made.every(b => b.numChildren === 2)", "true"},
      {"new Set(made).size", "5"},
      // Disposing one child runs its hook alone.
      {"log.length = 0, win.getChild('more').dispose(), log.join()", "dispose:more"},
      // Disposing the window runs the rest, once each.
      {"log.length = 0, win.dispose(), log.filter(l => l.startsWith('dispose:')).length", "4"},
  };
  Check(cases);
}

TEST_F(UikitSubclassesTest, ClassesWithoutHooksAndConstructorsThatFail) {
  Global("item", Ref<Lumerel::PackageItem>(WidgetPackage::getByName("Demo")->getItemByName("Button")));
  Run(R"(
    globalThis.Plain = class extends L.ButtonWidget {};
    globalThis.Throws = class extends L.CompositeWidget { constructor() { super(); throw new Error('boom'); } };
    globalThis.Early = class extends L.CompositeWidget { constructor() { super(); this.who(); } who() {} };
    globalThis.NotWidget = class { };
    globalThis.NotComposite = class extends L.Widget { };
    globalThis.use = (c) => { L.WidgetFactory.setExtension('ui://Demo/Button', c);
                              return L.WidgetFactory.newObject(item, null); };
  )");
  const Case cases[] = {
      {"use(Plain) instanceof Plain", "true"},
      {"use(Throws)", "error: JsException: Error: boom"},
      // The prototype is set after the constructor returns: the subclass's own methods are not there yet.
      {"use(Early)", "error: JsException: TypeError: not a function"},
      {"use(NotWidget)", "error: Exception: [quick_class] Zero pointer exception.*"},
      {"use(NotComposite)",
       "error: InvalidCastException: The script class registered for ui://Demo/Button does not make a composite "
       "widget."},
      {"use(42)", "error: JsException: TypeError: not a function"},
      {"L.WidgetFactory.setExtension(null, Plain)", "error: ArgumentNullException: A package item URL is needed.*"},
      // The failures left nothing registered but the last class given.
      {"use(Plain) instanceof Plain", "true"},
  };
  Check(cases);
  // A script class's failure reaches a host caller as a host error naming it.
  Run("L.WidgetFactory.setExtension('ui://Demo/Button', Throws);");
  try {
    WidgetPackage::createObject("Demo", "Button");
    ADD_FAILURE() << "no error";
  } catch (const System::Exception& e) {
    EXPECT_NE(std::string(e.Message()).find("boom"), std::string::npos) << e.Message();
  }
  // Plain components made with a class without hooks are built and disposed with nothing called.
  Run("L.WidgetFactory.setExtension('ui://Demo/Button', Plain);");
  ASSERT_NE(Create("Button", "plain"), nullptr);
  const Case built[] = {
      {"plain instanceof Plain && plain.numChildren", "2"},
      {"plain.dispose(), plain.isDisposed", "true"},
  };
  Check(built);
  EXPECT_TRUE(LinesWith("CallMethod").empty());
}

TEST_F(UikitSubclassesTest, ScriptErrorsInTheHooksAreLoggedAndTheToolkitGoesOn) {
  Run(R"(
    globalThis.Noisy = class extends L.ButtonWidget {
      onConstruct() { log.push('construct'); throw new Error('in construct'); }
      onDispose() { log.push('dispose'); throw new Error('in dispose'); }
    };
    L.WidgetFactory.setExtension('ui://Demo/Button', Noisy);
  )");
  ASSERT_NE(Create("MainWindow", "win"), nullptr);
  const Case cases[] = {
      {"win.getChild('ok') instanceof Noisy && log.length", "5"},
      {"log.length = 0, win.dispose(), log.join()", "dispose,dispose,dispose,dispose,dispose"},
  };
  Check(cases);
  EXPECT_EQ(LinesWith("[CallMethod] JsException: Error: in construct").size(), 5u);
  EXPECT_EQ(LinesWith("[CallMethod] JsException: Error: in dispose").size(), 5u);
}

TEST_F(UikitSubclassesTest, TestGivesAFreshCompositeTheClassPrototypeWithoutConstructing) {
  Run("globalThis.test = Quick.Subclasses.test;");
  const Case cases[] = {
      {"globalThis.t = test(A), t instanceof A && t instanceof L.CompositeWidget", "true"},
      {"t.name + ':' + t.who() + ':' + t.numChildren", "JsCompositeWidget:A:0"},
      {"log.length", "0"},
      {"test(A) !== t", "true"},
      // Without an object-valued prototype: an argument error, nothing made.
      {"test()", "error: ArgumentException: A script class with an object as its prototype is needed.*"},
      {"test(null)", "error: ArgumentException: *"},
      {"test(42)", "error: ArgumentException: *"},
      {"test({})", "error: ArgumentException: *"},
      {"test({prototype: 1})", "error: ArgumentException: *"},
      {"test(() => 1)", "error: ArgumentException: *"},
      // A plain object with an object prototype serves as well as a class.
      {"test({prototype: {hi() { return 'hi'; }}}).hi()", "hi"},
      {"test({get prototype() { throw new Error('no'); }})", "error: no"},
  };
  Check(cases);
}

TEST_F(UikitSubclassesTest, ScriptsLoadThePackageAndBuildSubclassesThroughThePackageClass) {
  WidgetPackage::removeAllPackages();
  Run("globalThis.demoPath = '" + DemoArchivePath() + "';");
  const Case cases[] = {
      {"L.WidgetPackage.test.length + ',' + typeof L.WidgetPackage.prototype.test", "0,undefined"},
      {"L.WidgetPackage.test(A).who()", "A"},
      {"L.WidgetPackage.test(1)", "error: ArgumentException: *"},
      {"L.WidgetPackage.addPackage(demoPath).name", "Demo"},
      {"L.WidgetFactory.setExtension('ui://Demo/Button', B), "
       "globalThis.win = L.WidgetPackage.createObject('Demo', 'MainWindow'), win.getChild('ok').who()", "B"},
      {"log.length + ':' + made.length", "5:5"},
      {"L.WidgetPackage.createObjectFromURL('ui://Demo/Button') instanceof B", "true"},
      // A user class given to the package overrides the extension.
      {"L.WidgetPackage.createObject('Demo', 'Button', L.ButtonWidget.TypeOf()) instanceof B", "false"},
      // A failing constructor reaches the script that asked for the component.
      {"L.WidgetFactory.setExtension('ui://Demo/Button', class extends L.CompositeWidget { constructor() { super(); "
       "throw new RangeError('no buttons'); } }), L.WidgetPackage.createObject('Demo', 'Button')",
       "error: JsException: RangeError: no buttons"},
      {"L.WidgetPackage.createObject('Demo', 'MainWindow')", "error: JsException: RangeError: no buttons"},
      // A class that fails part-way through a window: the window fails, the instances made before stay until
      // their widgets go (here, at the teardown).
      {"globalThis.n = 0, L.WidgetFactory.setExtension('ui://Demo/Button', class extends L.ButtonWidget { "
       "constructor() { super(); if (++n > 2) throw new Error('third'); } }), "
       "L.WidgetPackage.createObject('Demo', 'MainWindow')", "error: JsException: Error: third"},
      {"n", "3"},
      {"win.getChild('ok').dispose(), log.pop()", "dispose:ok"},
  };
  Check(cases);
}

TEST_F(UikitSubclassesTest, TeardownWithLiveInstancesAndRegisteredClasses) {
  Run("L.WidgetFactory.setExtension('ui://Demo/Button', B); L.WidgetFactory.setExtension('ui://Demo/MainWindow', A);");
  Ref<Widget> kept = Create("MainWindow", "win");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Quick::JsBindingManualLumerel::ScriptClassCreators(), 2u);
  // A full teardown while the widgets and their instances live: the classes go, and the widgets outlive it.
  rt = nullptr;
  Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
  EXPECT_EQ(Quick::JsBindingManualLumerel::ScriptClassCreators(), 0u);
  EXPECT_TRUE(LinesWith("still held at teardown").empty());
  // A widget disposed afterwards has no script left to call; the factory's creators refuse clearly.
  kept->Dispose();
  EXPECT_TRUE(LinesWith("CallMethod").empty());
  EXPECT_THROW(WidgetPackage::createObject("Demo", "Button"), System::ObjectDisposedException);
  Lumerel::WidgetFactory::clear();
  kept = nullptr;
  // The fixture's own teardown finds a fresh runtime to shut down.
  Quick::JsEngine::Initialize(nullptr, nullptr);
  rt = Quick::JsEngine::defaultRuntime();
  ctx = rt->nativeContext();
}

}  // namespace
