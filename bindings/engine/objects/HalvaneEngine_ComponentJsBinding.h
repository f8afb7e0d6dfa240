// HalvaneEngine_ComponentJsBinding: the binding class of the script class HalvaneEngine.Component, the engine's component.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_ComponentJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_ComponentJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
