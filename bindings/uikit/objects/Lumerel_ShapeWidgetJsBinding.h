// Lumerel_ShapeWidgetJsBinding: the binding class of the script class Lumerel.ShapeWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_ShapeWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_ShapeWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
