// Lumerel_WidgetContentScalerJsBinding: the binding class of the script class Lumerel.WidgetContentScaler.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetContentScalerJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetContentScalerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
