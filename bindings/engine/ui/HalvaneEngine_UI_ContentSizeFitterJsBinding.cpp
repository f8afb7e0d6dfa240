// HalvaneEngine.UI.ContentSizeFitter: the fit mode per axis and the two placement steps.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Layout.h"

namespace Quick {

using HalvaneEngine::UI::ContentSizeFitter;

// Exposes ContentSizeFitter to scripts as a writable fit mode for each axis and the two methods
// that apply layout along them.
DRUNE_JS_BINDING(HalvaneEngine_UI_ContentSizeFitterJsBinding, ContentSizeFitter);

void HalvaneEngine_UI_ContentSizeFitterJsBinding::Export() {
  ClassBuilder<ContentSizeFitter> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  c.property("horizontalFit", &ContentSizeFitter::horizontalFit, &ContentSizeFitter::set_horizontalFit);
  c.property("verticalFit", &ContentSizeFitter::verticalFit, &ContentSizeFitter::set_verticalFit);
  // Horizontal and vertical are separate methods, so a script calling only one leaves the other
  // axis to a later call.
  c.method("SetLayoutHorizontal", &ContentSizeFitter::SetLayoutHorizontal);
  c.method("SetLayoutVertical", &ContentSizeFitter::SetLayoutVertical);
}

}  // namespace Quick
