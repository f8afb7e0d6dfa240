// HalvaneEngine_TransformJsBinding: the binding class of the script class HalvaneEngine.Transform, the engine's transform.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_TransformJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_TransformJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
