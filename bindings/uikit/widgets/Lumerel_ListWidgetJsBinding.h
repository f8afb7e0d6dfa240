// Lumerel_ListWidgetJsBinding: the binding class of the script class Lumerel.ListWidget.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_ListWidgetJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_ListWidgetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
