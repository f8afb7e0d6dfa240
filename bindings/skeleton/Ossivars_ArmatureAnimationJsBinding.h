// Ossivars_ArmatureAnimationJsBinding: the binding class of the script class Ossivars.ArmatureAnimation.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_ArmatureAnimationJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_ArmatureAnimationJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
