// Lumerel.Relations: the relation set of one widget.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;

// Exposes a widget's relation set to scripts as Lumerel.Relations. A set is built for one owner
// widget, and relations to target widgets are then added, tested and removed on it.
DRUNE_JS_BINDING(Lumerel_RelationsJsBinding, Relations);

void Lumerel_RelationsJsBinding::Export() {
  ClassBuilder<Relations> c(*this, "Lumerel");
  // Written by hand instead of with Ctor so that the owner can be checked. The throw comes before
  // new, so a null owner leaves no Relations object behind.
  c.constructors([](Widget* owner) {
    if (owner == nullptr) throw System::ArgumentNullException("A relation set needs its owner.", "owner");
    return System::Ref<Relations>(new Relations(owner));
  });
  c.property("isEmpty", &Relations::isEmpty);
  c.property("handling", &Relations::handling);
  // The form without percent leaves that argument to the default of Add.
  c.method("add", [](Relations& r, Widget* t, RelationType type) { r.Add(t, type); },
           [](Relations& r, Widget* t, RelationType type, bool percent) { r.Add(t, type, percent); });
  c.method("remove", &Relations::Remove);
  c.method("contains", &Relations::Contains);
  c.method("clearFor", &Relations::ClearFor);
  c.method("clearAll", &Relations::ClearAll);
  c.method("copyFrom", &Relations::CopyFrom);
  c.method("dispose", &Relations::Dispose);
  c.method("onOwnerSizeChanged", &Relations::OnOwnerSizeChanged);
  c.method("setup", &Relations::Setup);
}

}  // namespace Quick
