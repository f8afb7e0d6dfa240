// Lumerel_SliderWidgetJsBinding: the binding class of the script class Lumerel.SliderWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_SliderWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_SliderWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
