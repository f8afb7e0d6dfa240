// HalvaneEngine.UI.LayoutRebuilder: immediate and deferred layout rebuilds, and the rebuild record.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Layout.h"

namespace Quick {

using HalvaneEngine::UI::LayoutRebuilder;

// Lets scripts ask for a layout rebuild, at once or deferred, through two static methods, and
// create and inspect rebuild records.
DRUNE_JS_BINDING(HalvaneEngine_UI_LayoutRebuilderJsBinding, LayoutRebuilder);

void HalvaneEngine_UI_LayoutRebuilderJsBinding::Export() {
  ClassBuilder<LayoutRebuilder> c(*this, "HalvaneEngine.UI");
  // One constructor, without arguments; transform has no setter, so a script can't assign it.
  c.constructors<Ctor<>>();
  c.static_method("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate);
  c.static_method("MarkLayoutForRebuild", &LayoutRebuilder::MarkLayoutForRebuild);
  c.property("transform", &LayoutRebuilder::transform);
  c.method("IsDestroyed", &LayoutRebuilder::IsDestroyed);
  c.method("Rebuild", &LayoutRebuilder::Rebuild);
  c.method("LayoutComplete", &LayoutRebuilder::LayoutComplete);
  c.method("GraphicUpdateComplete", &LayoutRebuilder::GraphicUpdateComplete);
  // The type test must come first: && skips As for a plain number, which gives false. The raw
  // pointer from get() is used only during the call, while obj is still alive.
  c.method("Equals", [](const LayoutRebuilder& self, const System::Any& obj) {
    // Anything but another record is unequal.
    return obj.Is<System::Ref<System::Object>>() && self.Equals(obj.As<System::Ref<System::Object>>().get());
  });
  c.method("ToString", [](const LayoutRebuilder& self) { return self.ToString(); });
}

}  // namespace Quick
