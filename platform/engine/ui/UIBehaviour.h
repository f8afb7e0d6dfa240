// The base of the UI components: a frame behaviour that tells its subclasses of rectangle and hierarchy changes.
#pragma once

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/RectTransform.h"

namespace HalvaneEngine::EventSystems {

class UIBehaviour : public FrameBehaviour {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine.EventSystems", UIBehaviour, FrameBehaviour);

public:
  // Active and enabled.
  virtual bool IsActive() const { return isActiveAndEnabled(); }
  bool IsDestroyed() const { return EngineObject::IsDestroyed(); }

  // The carrying object's rectangle transform; null when it has none.
  RectTransform* rectTransformOrNull() const;

protected:
  UIBehaviour() = default;
};

}  // namespace HalvaneEngine::EventSystems
