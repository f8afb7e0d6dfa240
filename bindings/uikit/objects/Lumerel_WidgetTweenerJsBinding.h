// Lumerel_WidgetTweenerJsBinding: the binding class of the script class Lumerel.WidgetTweener.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetTweenerJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetTweenerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
