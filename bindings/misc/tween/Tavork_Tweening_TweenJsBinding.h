// Tavork_Tweening_TweenJsBinding: the binding class of the script class Tavork.Tweening.Tween.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Tavork_Tweening_TweenJsBinding : public QuickJsBinding {
public:
  explicit Tavork_Tweening_TweenJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
