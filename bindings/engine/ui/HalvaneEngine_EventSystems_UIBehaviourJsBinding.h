// HalvaneEngine_EventSystems_UIBehaviourJsBinding: the binding class of the script class HalvaneEngine.EventSystems.UIBehaviour, the base of the engine's UI components.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_EventSystems_UIBehaviourJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_EventSystems_UIBehaviourJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
