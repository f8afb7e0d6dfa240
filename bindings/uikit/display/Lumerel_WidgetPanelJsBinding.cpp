// Lumerel.WidgetPanel: the component that shows a package component in the scene.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetRoot.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Opens WidgetPanel to scripts: they name a package and a component, call createUI, and reach the
// result through the ui and container properties. Enum settings cross as plain numbers, and
// missing names are stored as empty strings.
DRUNE_JS_BINDING(Lumerel_WidgetPanelJsBinding, WidgetPanel);

void Lumerel_WidgetPanelJsBinding::Export() {
  using P = WidgetPanel;
  ClassBuilder<WidgetPanel> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("container", &P::container);
  c.property("ui", &P::ui);
  c.property("EM_sortingOrder", &P::EM_sortingOrder);
  // The field has no null state for scripts: missing text is stored as an empty string, here and
  // in componentName.
  c.property("packageName", [](P& p) { return p.packageName; },
             [](P& p, const Text& v) { p.packageName = v.value_or(std::string()); });
  c.property("componentName", [](P& p) { return p.componentName; },
             [](P& p, const Text& v) { p.componentName = v.value_or(std::string()); });
  // The number is cast to the enum unchecked, so a value outside FitScreen is stored as it is.
  c.property("fitScreen", [](P& p) { return static_cast<int32_t>(p.fitScreen); },
             [](P& p, int32_t v) { p.fitScreen = static_cast<P::FitScreen>(v); });
  c.property("sortingOrder", &P::sortingOrder);
  c.method("createUI", &P::CreateUI);
  c.method("setSortingOrder", &P::SetSortingOrder);
  // The lambda exists to turn the script's number into a HitTestMode, again without a range check.
  c.method("setHitTestMode", [](P& p, int32_t v) { p.SetHitTestMode(static_cast<P::HitTestMode>(v)); });
  c.method("cacheNativeChildrenRenderers", &P::CacheNativeChildrenRenderers);
  c.method("applyModifiedProperties", &P::ApplyModifiedProperties);
  c.method("moveUI", &P::MoveUI);
  c.method("getUIWorldPosition", &P::GetUIWorldPosition);
  c.method("eM_BeforeUpdate", &P::EM_BeforeUpdate);
  c.method("eM_Update", &P::EM_Update);
  c.method("eM_Reload", &P::EM_Reload);
}

}  // namespace Quick
