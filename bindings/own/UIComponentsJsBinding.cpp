// CS.UIComponents: the arrays of buttons, texts, images, toggles, sliders, inputs, scroll rects and objects.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "resources/UIComponents.h"

namespace Quick {

// Exposes the global UIComponents class as CS.UIComponents, each array under its host name. No
// methods are bound, so scripts use the object as a holder from which they take the elements.
DRUNE_JS_BINDING(UIComponentsJsBinding, ::UIComponents);

void UIComponentsJsBinding::Export() {
  using C = ::UIComponents;
  ClassBuilder<C> c(*this, "CS");
  c.constructors<Ctor<>>();
  // The element type of each array comes from the member pointer, so none is named here.
  c.property("buttons", &C::buttons);
  c.property("texts", &C::texts);
  c.property("images", &C::images);
  c.property("toggles", &C::toggles);
  c.property("sliders", &C::sliders);
  c.property("inputs", &C::inputs);
  c.property("scrollRects", &C::scrollRects);
  c.property("objs", &C::objs);
}

}  // namespace Quick
