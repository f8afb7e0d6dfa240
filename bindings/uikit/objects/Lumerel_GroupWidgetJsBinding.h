// Lumerel_GroupWidgetJsBinding: the binding class of the script class Lumerel.GroupWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_GroupWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_GroupWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
