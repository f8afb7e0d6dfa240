// The base of the UI components.
#include "platform/engine/ui/UIBehaviour.h"

namespace HalvaneEngine::EventSystems {

RectTransform* UIBehaviour::rectTransformOrNull() const { return dynamic_cast<RectTransform*>(transform()); }

}  // namespace HalvaneEngine::EventSystems
