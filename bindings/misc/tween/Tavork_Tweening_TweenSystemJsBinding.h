// Tavork_Tweening_TweenSystemJsBinding: the binding class of Tavork.Tweening.TweenSystem, the tween facade.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Tavork_Tweening_TweenSystemJsBinding : public QuickJsBinding {
public:
  explicit Tavork_Tweening_TweenSystemJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
