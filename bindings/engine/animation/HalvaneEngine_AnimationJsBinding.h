// HalvaneEngine_AnimationJsBinding: the binding class of the script class HalvaneEngine.Animation.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class HalvaneEngine_AnimationJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_AnimationJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
