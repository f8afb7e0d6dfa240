// Lumerel.WidgetFactory: extension types by package item URL and for loaders, and new widgets by kind or item.
#include "bindings/JsBindingClass.h"

#include <cstdint>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetFactory.h"

namespace Quick {

using namespace Lumerel;

DRUNE_JS_BINDING(Lumerel_WidgetFactoryJsBinding, WidgetFactory);

void Lumerel_WidgetFactoryJsBinding::Export() {
  using F = WidgetFactory;
  ClassBuilder<WidgetFactory> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // Only the forms that take a type: the creator-function forms have no script shape (setExtension stands in).
  c.static_method("setPackageItemExtension",
                  [](const std::string& url, const System::Type* type) { F::setPackageItemExtension(url, type); });
  c.static_method("setLoaderExtension", [](const System::Type* type) { F::setLoaderExtension(type); });
  c.static_method("clear", &F::clear);
  // The object type crosses as its number; only a number passes its test.
  c.static_method("newObject", [](int32_t type) { return F::newObject(static_cast<ObjectType>(type)); },
                  [](PackageItem* pi, const System::Type* userClass) { return F::newObject(pi, userClass); });
}

}  // namespace Quick
