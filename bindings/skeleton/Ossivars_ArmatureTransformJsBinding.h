// Ossivars_ArmatureTransformJsBinding: the binding class of the script class Ossivars.ArmatureTransform.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_ArmatureTransformJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_ArmatureTransformJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
