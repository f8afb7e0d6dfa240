// HalvaneEngine_ScreenJsBinding: the binding class of the script class HalvaneEngine.Screen, the engine's screen facade.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_ScreenJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_ScreenJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
