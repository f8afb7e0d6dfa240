// HalvaneEngine_CameraJsBinding: the binding class of the script class HalvaneEngine.Camera.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_CameraJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_CameraJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
