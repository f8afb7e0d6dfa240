// HalvaneEngine_RendererJsBinding: the binding class of the script class HalvaneEngine.Renderer.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_RendererJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_RendererJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
