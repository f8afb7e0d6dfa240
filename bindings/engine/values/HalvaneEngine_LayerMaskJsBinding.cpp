// HalvaneEngine.LayerMask: the layer-name lookups and the mask value; scripts cannot construct one.
#include "bindings/JsBindingClass.h"

#include <cstdint>
#include <string>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/engine/LayerMask.h"

namespace Quick {

using HalvaneEngine::LayerMask;

DRUNE_JS_BINDING(HalvaneEngine_LayerMaskJsBinding, LayerMask);

void HalvaneEngine_LayerMaskJsBinding::Export() {
  ClassBuilder<LayerMask> c(*this, "HalvaneEngine");
  c.no_constructor();
  c.static_method("LayerToName", &LayerMask::LayerToName);
  c.static_method("NameToLayer", &LayerMask::NameToLayer);
  c.static_method("GetMask", &LayerMask::GetMask);
  // The setter runs on the receiver's copy: the shared script object never changes.
  c.property("value", &LayerMask::value, &LayerMask::set_value);
}

}  // namespace Quick
