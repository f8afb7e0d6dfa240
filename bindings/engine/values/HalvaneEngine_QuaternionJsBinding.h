// HalvaneEngine_QuaternionJsBinding: the binding class of the script class HalvaneEngine.Quaternion, the engine's rotation quaternion.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_QuaternionJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_QuaternionJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
