// Lumerel_WidgetTweenJsBinding: the binding class of the script class Lumerel.WidgetTween.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Lumerel_WidgetTweenJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetTweenJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
