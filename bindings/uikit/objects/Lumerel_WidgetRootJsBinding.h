// Lumerel_WidgetRootJsBinding: the binding class of the script class Lumerel.WidgetRoot.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetRootJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetRootJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
