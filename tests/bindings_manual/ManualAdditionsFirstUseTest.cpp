// The real table's classes that hand-written exporters add members to: still waiting after start-up, and with
// those members from their first use on.
#include <gtest/gtest.h>

#include <string>

#include "binding/BindingExporter.h"
#include "bindings/JsBindingExport.h"
#include "tests/host/HostFixture.h"

namespace {

using Quick::QuickJsBinding;

// Checks that classes in the exported table stay unfinished until a script first touches them, and
// that the hand-written members are present from that first use. The set-up exports the table into
// the host's context, Named finds a class's binding by its full type name, and the test reads its
// awaiting flag before and after running a script that uses the class.
class ManualAdditionsFirstUseTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    Quick::JsBindingExport::Export(ctx);
  }
  // Searches the constructed bindings one by one, passing over those without a type, and returns
  // null when no name matches.
  static QuickJsBinding* Named(const std::string& fullName) {
    for (QuickJsBinding* b : Quick::BindingExporter::Constructed()) {
      if (b->csType() != nullptr && b->csType()->FullName() == fullName) return b;
    }
    return nullptr;
  }
};

TEST_F(ManualAdditionsFirstUseTest, ChangedClassesWaitAndHaveTheirAdditionsAtFirstUse) {
  struct Case {
    const char* type;
    const char* script;
    const char* expected;
  };
  const Case cases[] = {
      {"HalvaneEngine.SceneObject",
       "typeof HalvaneEngine.SceneObject.Instantiate + typeof HalvaneEngine.SceneObject.prototype.GetComponent",
       "functionfunction"},
      {"HalvaneEngine.Vector3", "typeof HalvaneEngine.Vector3.Create + HalvaneEngine.Vector3.Create(1, 2, 3).z",
       "function3"},
      // The subclass brings its base's additions (the transform shortcuts) with its own.
      {"HalvaneEngine.RectTransform",
       "typeof HalvaneEngine.RectTransform.prototype.SetWidth + typeof HalvaneEngine.RectTransform.prototype.VexoMove",
       "functionfunction"},
      {"HalvaneEngine.UI.Slider", "typeof HalvaneEngine.UI.Slider.prototype.SetValueChangeHandler", "function"},
      {"Tavork.Tweening.TweenSystem", "typeof Tavork.Tweening.TweenSystem.To", "function"},
      {"Ossivars.ArmatureComponent", "typeof Ossivars.ArmatureComponent.prototype.fadeInOut", "function"},
      {"Lumerel.Widget",
       "typeof Lumerel.Widget.prototype.localToGlobal +"
       " typeof Object.getOwnPropertyDescriptor(Lumerel.Widget.prototype, 'data').get",
       "functionfunction"},
  };
  // All flags are checked before any script runs, because using one class can complete another, as
  // a subclass brings in its base.
  for (const Case& c : cases) {
    QuickJsBinding* binding = Named(c.type);
    ASSERT_NE(binding, nullptr) << c.type;
    EXPECT_TRUE(binding->awaiting()) << c.type;
  }
  // Named is used here without a null check, relying on the assertion in the loop above.
  for (const Case& c : cases) {
    EXPECT_EQ(EvalText(c.script).value_or("error"), c.expected) << c.script;
    EXPECT_FALSE(Named(c.type)->awaiting()) << c.type;
  }
}

}  // namespace
