// HalvaneEngine.RectOffset: offsets held by reference, so every script reference sees a change.
#include "bindings/JsBindingClass.h"

#include <cstdint>

#include "binding/ClassBuilder.h"
#include "platform/engine/Rect.h"
#include "platform/engine/RectOffset.h"

namespace Quick {

using HalvaneEngine::RectOffset;

// Describes a class whose objects scripts share by reference, so the setters change the object
// itself, not a copy as with the value types. Two scripts holding one offset both see a new left
// value.
DRUNE_JS_BINDING(HalvaneEngine_RectOffsetJsBinding, RectOffset);

void HalvaneEngine_RectOffsetJsBinding::Export() {
  ClassBuilder<RectOffset> c(*this, "HalvaneEngine");
  // Either no arguments or four 32-bit integers; no shorter form is registered.
  c.constructors<Ctor<>, Ctor<int32_t, int32_t, int32_t, int32_t>>();
  c.property("left", &RectOffset::left, &RectOffset::set_left);
  c.property("right", &RectOffset::right, &RectOffset::set_right);
  c.property("top", &RectOffset::top, &RectOffset::set_top);
  c.property("bottom", &RectOffset::bottom, &RectOffset::set_bottom);
  // Registered without a set function, as is vertical; scripts change the four sides instead.
  c.property("horizontal", &RectOffset::horizontal);
  c.property("vertical", &RectOffset::vertical);
  c.method("Add", &RectOffset::Add);
  c.method("Remove", &RectOffset::Remove);
  c.method("ToString", &RectOffset::ToString);
}

}  // namespace Quick
