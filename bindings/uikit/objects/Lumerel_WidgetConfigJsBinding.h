// Lumerel_WidgetConfigJsBinding: the binding class of the script class Lumerel.WidgetConfig.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetConfigJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetConfigJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
