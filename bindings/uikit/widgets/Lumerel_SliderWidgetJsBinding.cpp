// Lumerel.SliderWidget: a value between min and max moved by its grip, with change events.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;

// Makes the native slider usable from script as Lumerel.SliderWidget, with each entry forwarding
// to the widget. Range, value and wholeNumbers are assigned through native setters, so the rules
// for them stay in SliderWidget.
DRUNE_JS_BINDING(Lumerel_SliderWidgetJsBinding, SliderWidget);

void Lumerel_SliderWidgetJsBinding::Export() {
  using S = SliderWidget;
  ClassBuilder<SliderWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("onChanged", &S::onChanged);
  c.property("onGripTouchEnd", &S::onGripTouchEnd);
  c.property("titleType", &S::titleType, &S::set_titleType);
  c.property("min", &S::min, &S::set_min);
  c.property("max", &S::max, &S::set_max);
  c.property("value", &S::value, &S::set_value);
  c.property("wholeNumbers", &S::wholeNumbers, &S::set_wholeNumbers);
  c.property("changeOnClick", &S::changeOnClick);
  c.property("canDrag", &S::canDrag);
  // The buffer and position are passed on unchanged, and there is no shorter form.
  c.method("setup_AfterAdd", [](S& s, ByteBuffer* b, int32_t pos) { s.Setup_AfterAdd(b, pos); });
}

}  // namespace Quick
