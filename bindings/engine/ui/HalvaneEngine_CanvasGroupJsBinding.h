// HalvaneEngine_CanvasGroupJsBinding: the binding class of the script class HalvaneEngine.CanvasGroup, the group that fades and blocks UI elements.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_CanvasGroupJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_CanvasGroupJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
