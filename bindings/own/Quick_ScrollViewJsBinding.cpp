// Quick.ScrollView: the recycling scroll view's settings, refresh and scroll-to.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "resources/ScrollView.h"

namespace Quick {

// Publishes the scroll view to scripts with a no-argument constructor, its settings and two
// methods, each bound directly to the ScrollView member of the same name, with no adapter code
// between.
DRUNE_JS_BINDING(Quick_ScrollViewJsBinding, ScrollView);

void Quick_ScrollViewJsBinding::Export() {
  ClassBuilder<ScrollView> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.property("poolSize", &ScrollView::poolSize);
  c.property("defaultItemSize", &ScrollView::defaultItemSize);
  c.property("itemTemplate", &ScrollView::itemTemplate);
  c.method("UpdateData", &ScrollView::UpdateData);
  c.method("ScrollTo", &ScrollView::ScrollTo);
}

}  // namespace Quick
