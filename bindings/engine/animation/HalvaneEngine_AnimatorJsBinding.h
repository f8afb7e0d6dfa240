// HalvaneEngine_AnimatorJsBinding: the binding class of the script class HalvaneEngine.Animator.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class HalvaneEngine_AnimatorJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_AnimatorJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
