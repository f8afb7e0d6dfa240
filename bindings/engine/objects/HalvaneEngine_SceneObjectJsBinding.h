// HalvaneEngine_SceneObjectJsBinding: the binding class of the script class HalvaneEngine.SceneObject, the engine's scene object.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_SceneObjectJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_SceneObjectJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
