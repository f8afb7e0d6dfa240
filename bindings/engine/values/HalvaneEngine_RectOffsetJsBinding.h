// HalvaneEngine_RectOffsetJsBinding: the binding class of the script class HalvaneEngine.RectOffset, the engine's rectangle offsets (a reference object).
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_RectOffsetJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_RectOffsetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
