// HalvaneEngine_ShaderJsBinding: the binding class of the script class HalvaneEngine.Shader.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_ShaderJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_ShaderJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
