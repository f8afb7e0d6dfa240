// HalvaneEngine_RuntimeAnimatorControllerJsBinding: the binding class of the script class HalvaneEngine.RuntimeAnimatorController.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class HalvaneEngine_RuntimeAnimatorControllerJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_RuntimeAnimatorControllerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
