// Ossivars.ArmatureComponent: the scene component that shows and plays one armature.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Factory.h"

namespace Quick {

using Ossivars::ArmatureComponent;

// Lets scripts drive the scene component of an armature. The armature and its animation player are
// reached as properties, the sorting and color settings go through setter functions, and the
// remaining methods cover setup, update and disposal.
DRUNE_JS_BINDING(Ossivars_ArmatureComponentJsBinding, ArmatureComponent);

void Ossivars_ArmatureComponentJsBinding::Export() {
  ClassBuilder<ArmatureComponent> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.constant("ORDER_SPACE", ArmatureComponent::ORDER_SPACE);
  c.property("armature", &ArmatureComponent::armature);
  c.property("animation", &ArmatureComponent::animation);
  // This property and the four after it pass a set_ function, so assigning from script runs the
  // component's own code. Binding a stored value directly would bypass that.
  c.property("sortingMode", &ArmatureComponent::sortingMode, &ArmatureComponent::set_sortingMode);
  c.property("sortingLayerName", &ArmatureComponent::sortingLayerName, &ArmatureComponent::set_sortingLayerName);
  c.property("sortingOrder", &ArmatureComponent::sortingOrder, &ArmatureComponent::set_sortingOrder);
  c.property("zSpace", &ArmatureComponent::zSpace, &ArmatureComponent::set_zSpace);
  c.property("color", &ArmatureComponent::color, &ArmatureComponent::set_color);
  c.property("sortingGroup", &ArmatureComponent::sortingGroup);
  c.property("halvaneData", &ArmatureComponent::halvaneData);
  c.property("armatureName", &ArmatureComponent::armatureName);
  c.property("isKanvo", &ArmatureComponent::isKanvo);
  c.property("debugDraw", &ArmatureComponent::debugDraw);
  c.property("animationName", &ArmatureComponent::animationName);
  // Clear, init and update are exported as separate calls, and the binding enforces no order among
  // them or with Dispose; a script that calls them by hand takes on that ordering itself.
  c.method("TarskClear", &ArmatureComponent::TarskClear);
  c.method("TarskInit", &ArmatureComponent::TarskInit);
  c.method("TarskUpdate", &ArmatureComponent::TarskUpdate);
  c.method("Dispose", &ArmatureComponent::Dispose);
  c.method("CloseCombineMeshs", &ArmatureComponent::CloseCombineMeshs);
}

}  // namespace Quick
