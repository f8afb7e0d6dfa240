// Lumerel_ProgressBarWidgetJsBinding: the binding class of the script class Lumerel.ProgressBarWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_ProgressBarWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_ProgressBarWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
