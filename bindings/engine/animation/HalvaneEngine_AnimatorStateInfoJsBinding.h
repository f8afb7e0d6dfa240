// HalvaneEngine_AnimatorStateInfoJsBinding: the binding class of the script class HalvaneEngine.AnimatorStateInfo.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class HalvaneEngine_AnimatorStateInfoJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_AnimatorStateInfoJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
