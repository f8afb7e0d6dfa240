// The engine's behaviour: a component that can be switched on and off.
#pragma once

#include "platform/engine/Component.h"

namespace HalvaneEngine {

class Behaviour : public Component {
  DRUNE_CLASS("HalvaneEngine", Behaviour, Component);

public:
  Behaviour();

  bool enabled() const { return _enabled; }
  // Switching an awake behaviour on an active scene object sends OnEnable or OnDisable at once.
  void set_enabled(bool value);
  // Enabled, on a scene object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  bool _enabled = true;
};

}  // namespace HalvaneEngine
