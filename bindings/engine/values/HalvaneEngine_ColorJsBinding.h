// HalvaneEngine_ColorJsBinding: the binding class of the script class HalvaneEngine.Color, the engine's four-float colour.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_ColorJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_ColorJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
