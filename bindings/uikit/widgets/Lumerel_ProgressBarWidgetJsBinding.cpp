// Lumerel.ProgressBarWidget: a value between min and max, set at once or tweened.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetTween.h"

namespace Quick {

using namespace Lumerel;

// Makes the native progress bar usable from script as Lumerel.ProgressBarWidget, with each entry
// forwarding to the widget. The range and value have paired accessors, so a script assignment runs
// the native setter.
DRUNE_JS_BINDING(Lumerel_ProgressBarWidgetJsBinding, ProgressBarWidget);

void Lumerel_ProgressBarWidgetJsBinding::Export() {
  using P = ProgressBarWidget;
  ClassBuilder<ProgressBarWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("titleType", &P::titleType, &P::set_titleType);
  c.property("min", &P::min, &P::set_min);
  c.property("max", &P::max, &P::set_max);
  c.property("value", &P::value, &P::set_value);
  c.property("reverse", &P::reverse, &P::set_reverse);
  // Bound by member pointer, which carries no C++ defaults, so the script form has the full
  // parameter list of TweenValue.
  c.method("tweenValue", &P::TweenValue);
  c.method("update", &P::Update);
  c.method("setup_AfterAdd", [](P& p, ByteBuffer* b, int32_t pos) { p.Setup_AfterAdd(b, pos); });
}

}  // namespace Quick
