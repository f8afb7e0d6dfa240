// Lumerel_LabelWidgetJsBinding: the binding class of the script class Lumerel.LabelWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_LabelWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_LabelWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
