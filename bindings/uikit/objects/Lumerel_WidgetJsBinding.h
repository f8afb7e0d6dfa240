// Lumerel_WidgetJsBinding: the binding class of the script class Lumerel.Widget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
