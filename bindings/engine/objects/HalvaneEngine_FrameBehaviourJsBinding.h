// HalvaneEngine_FrameBehaviourJsBinding: the binding class of the script class HalvaneEngine.FrameBehaviour, the engine's base of code components with frame callbacks and routines.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_FrameBehaviourJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_FrameBehaviourJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
