// The base of the UI components.
#include "platform/engine/ui/UIBehaviour.h"

#include <typeinfo>

namespace HalvaneEngine::EventSystems {

RectTransform* UIBehaviour::rectTransformOrNull() const {
  Transform* t = transform();
  // Asked for on every layout and graphic change: the usual class is told by the address of its descriptor.
  if (t != nullptr && &typeid(*t) == &typeid(RectTransform)) return static_cast<RectTransform*>(t);
  return dynamic_cast<RectTransform*>(t);
}

}  // namespace HalvaneEngine::EventSystems
