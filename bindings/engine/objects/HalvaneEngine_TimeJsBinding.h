// HalvaneEngine_TimeJsBinding: the binding class of the script class HalvaneEngine.Time, the engine's clock.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_TimeJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_TimeJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
