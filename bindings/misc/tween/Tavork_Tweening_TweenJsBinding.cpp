// Tavork.Tweening.Tween: the state, positions, ids, target and ease parameters every tween and sequence shares.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/tween/Tween.h"

namespace Quick {

using Tavork::Tweening::Tween;

// Lets scripts inspect a tween through getters and move it through one writable property:
// fullPosition is the single entry bound with a setter. The class itself cannot be constructed
// from a script.
DRUNE_JS_BINDING(Tavork_Tweening_TweenJsBinding, Tween);

void Tavork_Tweening_TweenJsBinding::Export() {
  ClassBuilder<Tween> c(*this, "Tavork.Tweening");
  c.not_instantiable();
  c.property("isRelative", &Tween::isRelative);
  c.property("active", &Tween::active);
  // Assigning this property runs Tween::set_fullPosition. Its neighbour position is bound with a
  // getter only, so it can be read but not assigned.
  c.property("fullPosition", &Tween::fullPosition, &Tween::set_fullPosition);
  c.property("playedOnce", &Tween::playedOnce);
  c.property("position", &Tween::position);
  c.property("timeScale", &Tween::timeScale);
  c.property("isBackwards", &Tween::isBackwards);
  c.property("id", &Tween::id);
  c.property("stringId", &Tween::stringId);
  c.property("intId", &Tween::intId);
  c.property("target", &Tween::target);
  c.property("easeOvershootOrAmplitude", &Tween::easeOvershootOrAmplitude);
  c.property("easePeriod", &Tween::easePeriod);
}

}  // namespace Quick
