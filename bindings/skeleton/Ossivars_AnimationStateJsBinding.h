// Ossivars_AnimationStateJsBinding: the binding class of the script class Ossivars.AnimationState.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_AnimationStateJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_AnimationStateJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
