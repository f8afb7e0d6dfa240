// Tavork_Tweening_TweenerJsBinding: the binding class of the script class Tavork.Tweening.Tweener.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Tavork_Tweening_TweenerJsBinding : public QuickJsBinding {
public:
  explicit Tavork_Tweening_TweenerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
