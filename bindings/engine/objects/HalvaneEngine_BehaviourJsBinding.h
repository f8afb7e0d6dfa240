// HalvaneEngine_BehaviourJsBinding: the binding class of the script class HalvaneEngine.Behaviour, the engine's behaviour.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_BehaviourJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_BehaviourJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
