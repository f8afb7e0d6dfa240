// HalvaneEngine_AnimationClipJsBinding: the binding class of the script class HalvaneEngine.AnimationClip.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class HalvaneEngine_AnimationClipJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_AnimationClipJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
