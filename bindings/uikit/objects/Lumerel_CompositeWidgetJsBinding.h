// Lumerel_CompositeWidgetJsBinding: the binding class of the script class Lumerel.CompositeWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_CompositeWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_CompositeWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
