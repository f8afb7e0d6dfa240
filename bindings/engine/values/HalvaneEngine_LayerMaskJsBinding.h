// HalvaneEngine_LayerMaskJsBinding: the binding class of the script class HalvaneEngine.LayerMask, the engine's layer bit mask and its layer-name lookups.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_LayerMaskJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_LayerMaskJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
