// HalvaneEngine_InputJsBinding: the binding class of the script class HalvaneEngine.Input, the engine's input facade.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_InputJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_InputJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
