// HalvaneEngine_ApplicationJsBinding: the binding class of the script class HalvaneEngine.Application, the engine's application facade.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_ApplicationJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_ApplicationJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
