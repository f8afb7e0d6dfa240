// Lumerel_TweenValueJsBinding: the binding class of the script class Lumerel.TweenValue.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Lumerel_TweenValueJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_TweenValueJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
